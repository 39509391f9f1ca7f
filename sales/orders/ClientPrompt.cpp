/*
 * Asks for a client by name or account number through input dialogs and returns the chosen
 * account. Text that reads as an integer is searched as an account number, any other text as a
 * name. One match is returned at once and several are listed for the user to pick. Cancelling, an
 * empty entry, no match or a failed statement gives nullopt.
 */
#include "sales/orders/ClientPrompt.h"

#include "core/base/MessageBox.h"
#include "sales/orders/ClientSearch.h"

#include <QInputDialog>
#include <QStringList>

std::optional<int> ClientPrompt::ask(QWidget* parent)
{
    const QString caption = tr("Brovanel - Choose Client");
    bool accepted = false;
    const QString typed = QInputDialog::getText(parent, caption, tr("Client name or account number"),
                                                QLineEdit::Normal, QString(), &accepted)
                              .trimmed();
    if (!accepted || typed.isEmpty())
        return std::nullopt;

    bool isNumber = false;
    typed.toInt(&isNumber);
    using Field = ClientSearch::Field;
    const std::optional<QList<ClientSearch::Match>> matches =
        ClientSearch::find(ClientSearch::condition(isNumber ? Field::Account : Field::Name, typed));
    if (!matches)
        return std::nullopt; // reported
    if (matches->isEmpty()) {
        MessageBox::warning(parent, tr("Error"), tr("Could not find any match for search"));
        return std::nullopt;
    }
    if (matches->size() == 1)
        return matches->first().account;

    QStringList entries;
    for (const ClientSearch::Match& match : *matches)
        entries << tr("%1 (account %2)").arg(match.name, QString::number(match.account));
    const QString chosen =
        QInputDialog::getItem(parent, caption, tr("Choose the client"), entries, 0, false, &accepted);
    // The pick is mapped back by its text; identical entries have the same name and account, so
    // the first index still names the right account.
    const qsizetype index = entries.indexOf(chosen);
    if (!accepted || index < 0)
        return std::nullopt;
    return matches->at(index).account;
}
