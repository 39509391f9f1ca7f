/*
 * Finds client accounts from whichever field of the sales form the cashier is in, lists the
 * matches in the name box and shows the first one's summary and details on the client and receipt
 * tabs. Both searches, stickyClientSearch() and clientDetails(), go through
 * loadClientSearchResult(), which runs ClientSearch::find() and passes the first match to
 * showSummary() and then showDetails(). The selected flag is the caller's own bool, held by
 * reference, and moves together with utility's account: noAccount() clears both. Results come back
 * as std::optional<bool>: nullopt when an error box was shown, false when nothing matched.
 */
#include "sales/orders/ClientDesk.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/Ledger.h"
#include "sales/form/SalesGui.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Tab indices in TabWidget2 whose captions setCaption() changes.
constexpr int kReceiptPage = 1;
constexpr int kClientPage = 3;
// A balance up to half a cent counts as settled: 0.004 leaves the receipt tab plain, 0.006 marks
// it.
constexpr double kSettled = 0.005;

// A red exclamation mark, 16 x 16, on a transparent ground.
QIcon markIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 20, 20));
    painter.drawRoundedRect(QRectF(6, 1, 4, 10), 2, 2);
    painter.drawEllipse(QRectF(6, 12, 4, 4));
    return QIcon(picture);
}

// Addresses and notes stored under SQLite carry line breaks as \n.
QString withLineBreaks(QString text)
{
    // The pattern is a backslash followed by n or N, so the two stored characters become one real
    // line break.
    static const QRegularExpression escaped(QStringLiteral("\\\\[nN]"));
    return text.replace(escaped, QStringLiteral("\n"));
}

// A flag is set only when its first character is above a space (code 32): "Y" is set, while "", "
// " or a control character are not.
bool markedFlag(const QString& flag)
{
    return !flag.isEmpty() && flag.at(0).unicode() > 32;
}

} // namespace

// `clientSelected` is the window's own flag, so every change made here is seen by the caller.
ClientDesk::ClientDesk(SalesGui& gui, QStatusBar* statusBar, bool& clientSelected, Hooks hooks)
    : m_gui(gui), m_statusBar(statusBar), m_clientSelected(clientSelected), m_hooks(std::move(hooks))
{
}

int ClientDesk::selectedAccountNumber() const
{
    // With no client selected, the account comes from utility rather than from the field.
    return m_clientSelected ? m_gui.AccEdit->text().toInt() : utility->account();
}

// Goes through the fields in a fixed order and searches the first that holds focus or contains the
// focused widget. `sticky` always searches by account. The condition gets the trimmed text and the
// log detail the whole text. Nullopt means no field qualified.
std::optional<ClientDesk::Choice> ClientDesk::focusedSearch(bool sticky) const
{
    using Field = ClientSearch::Field;
    const auto has = [](QWidget* widget) {
        return widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
    };
    const auto choose = [](Field field, const QString& text, const QString& detail, double number = 0.0) {
        return Choice{ClientSearch::condition(field, text, number), detail};
    };
    if (sticky || has(m_gui.AccEdit))
        return choose(Field::Account, m_gui.AccEdit->text(), m_gui.AccEdit->text());
    if (has(m_gui.NameComboBox))
        return choose(Field::Name, m_gui.NameComboBox->currentText(), m_gui.NameComboBox->currentText());
    const struct
    {
        QLineEdit* edit;
        Field field;
    } lines[] = {{m_gui.SetEmailEdit, Field::Email}, {m_gui.SetIdEdit, Field::IdNo},
                 {m_gui.SetPhoneEdit, Field::Phone}, {m_gui.SetFaxEdit, Field::Fax},
                 {m_gui.SetCellEdit, Field::Cell},   {m_gui.SetVatEdit, Field::VatNo}};
    for (const auto& line : lines) {
        if (has(line.edit))
            return choose(line.field, line.edit->text(), line.edit->text());
    }
    const struct
    {
        QTextEdit* edit;
        Field field;
    } texts[] = {{m_gui.SetNotesText, Field::Notes},
                 {m_gui.SetPostalText, Field::Postal},
                 {m_gui.SetShippingText, Field::Shipping}};
    for (const auto& text : texts) {
        if (has(text.edit)) {
            const QString whole = text.edit->toPlainText();
            return choose(text.field, whole.trimmed(), whole);
        }
    }
    if (has(m_gui.SetDiscountAEdit))
        return choose(Field::DiscountA, QString(), m_gui.SetDiscountAEdit->text(),
                      utility->toDouble(m_gui.SetDiscountAEdit->text()));
    if (has(m_gui.SetDiscountCEdit))
        return choose(Field::DiscountC, QString(), m_gui.SetDiscountCEdit->text(),
                      utility->toDouble(m_gui.SetDiscountCEdit->text()));
    // A checked box counts even without focus, so a ticked bad-debt box wins over a ticked
    // keep-credit box.
    if (has(m_gui.CheckBox2) || m_gui.CheckBox2->isChecked())
        return choose(Field::BadDebt, QString(), QString());
    if (has(m_gui.checkBox5) || m_gui.checkBox5->isChecked())
        return choose(Field::KeepCredit, QString(), QString());
    return std::nullopt;
}

void ClientDesk::noAccount()
{
    m_clientSelected = false;
    utility->setAccount(-1);
}

// `gui` false is the fallback from clientDetails(): it shows a status message and searches the
// focused field. With `gui` true and not sticky, the name box text is searched as a touch table
// instead.
void ClientDesk::stickyClientSearch(bool sticky, bool gui)
{
    if (!gui)
        m_statusBar->showMessage(tr("Searching for Table ..."));
    std::optional<Choice> choice;
    if (sticky || !gui)
        choice = focusedSearch(sticky);
    else
        choice = Choice{
            ClientSearch::condition(ClientSearch::Field::TouchTable, m_gui.NameComboBox->currentText()),
            m_gui.NameComboBox->currentText()};
    if (!choice) {
        noAccount();
        m_gui.WaiterEdit->setEnabled(false);
        return;
    }

    // The condition names its own log action, which is translated before it is logged.
    utility->logAction(tr(qPrintable(choice->condition.logAction)), choice->detail, QString(), '0');
    const std::optional<bool> found = loadClientSearchResult(choice->condition, true);
    if (!found) { // the error was shown; the search found nothing either way
        noAccount();
        m_statusBar->clearMessage();
        m_gui.WaiterEdit->setEnabled(false);
        return;
    }
    if (*found) {
        m_clientSelected = true;
        utility->setAccount(selectedAccountNumber());
        m_statusBar->clearMessage();
        m_gui.WaiterEdit->setFocus();
        // In touch mode the tab is enabled and the label names the client and waiter; otherwise
        // the label asks for a waiter.
        const bool touch = m_hooks.touchMode();
        m_gui.TabWidget2->setTabEnabled(m_gui.TabWidget2->indexOf(m_gui.tab), touch);
        m_hooks.pendingTotal();
        utility->logAction(tr("Found client match"), QString(), QString(), '0');
        m_gui.invoicedItemLabel->setText(
            touch ? QStringLiteral("<center>") + m_gui.NameComboBox->currentText() +
                        tr(" - Served by %1").arg(utility->waiter()) + QStringLiteral("</center>")
                  : QStringLiteral("<center>") + tr("Please select waiter") + QStringLiteral("</center>"));
        m_gui.WaiterEdit->setEnabled(true);
        return;
    }

    noAccount();
    // Fields the cashier is still typing in keep their text; only the others are cleared.
    if (!m_gui.NameComboBox->hasFocus()) {
        m_gui.NameComboBox->clear();
        m_gui.NameComboBox->clearEditText();
    }
    if (!m_gui.AccEdit->hasFocus())
        m_gui.AccEdit->clear();
    utility->logAction(tr("Could not find client"), QString(), QString(), '0');
    MessageBox::warning(&m_gui, tr("Error"), tr("Could not find any match for search"));
    m_statusBar->clearMessage();
    m_gui.WaiterEdit->setEnabled(false);
}

// When `index` is a valid entry whose text still matches what is typed, that entry's account is
// loaded and the list is left as it is. Otherwise an exact name is tried, then a word of the name.
// If both find nothing, it falls back to a search on the focused field.
void ClientDesk::clientDetails(int index)
{
    const QString typed = m_gui.NameComboBox->currentText();
    std::optional<bool> found;
    if (index >= 0 && index < accountNumbers.size() && m_gui.NameComboBox->itemText(index) == typed) {
        found = loadClientSearchResult(
            ClientSearch::condition(ClientSearch::Field::Account, accountNumbers.at(index)), false);
    } else {
        found = loadClientSearchResult(ClientSearch::condition(ClientSearch::Field::ExactName, typed), true);
        // The word search runs only when the exact search worked and matched nothing; after a
        // failure it is skipped.
        if (found && !*found)
            found =
                loadClientSearchResult(ClientSearch::condition(ClientSearch::Field::NameWord, typed), true);
    }
    if (!found) { // the error was shown
        noAccount();
        m_gui.WaiterEdit->setEnabled(false);
        return;
    }
    utility->logAction(tr("Search for Table"), typed, QString(), '0');
    if (*found) {
        utility->logAction(tr("Search for Table"), QStringLiteral("found"), QString(), '0');
        m_clientSelected = true;
        utility->setAccount(selectedAccountNumber());
        m_hooks.pendingTotal();
        m_hooks.updateClientLock();
    } else {
        noAccount();
        stickyClientSearch(false, false);
    }
    m_gui.WaiterEdit->setEnabled(m_clientSelected);
}

// A marked caption also gets the red exclamation icon; unmarking removes any icon.
void ClientDesk::setCaption(int page, const QString& text, bool marked)
{
    m_gui.TabWidget2->setTabText(page, text);
    m_gui.TabWidget2->setTabIcon(page, marked ? markIcon() : QIcon());
}

void ClientDesk::showSummary(const ClientSearch::Match& match)
{
    m_gui.AccEdit->setText(QString::number(match.account));
    m_gui.comboBox20->setCurrentIndex(match.priceTier);
    m_gui.PriceComboBox->setCurrentIndex(match.priceTier);
    // Price tier 1 turns the box pink and tier 2 red; any other tier uses the application palette.
    m_gui.PriceComboBox->setPalette(match.priceTier == 1   ? utility->pinkPalette
                                    : match.priceTier == 2 ? utility->redPalette
                                                           : QApplication::palette());
    const bool badDebt = markedFlag(match.badDebt);
    setCaption(kClientPage, tr("&Client"), badDebt);
    if (badDebt)
        QApplication::beep();
    m_hooks.setDiscounts(match.merchDiscount, match.otherDiscount);
    m_hooks.clearTenderFields();
    // A balance lookup that fails counts as 0, so the tab is shown as settled. An open balance
    // marks the receipt tab and beeps; otherwise the view switches to the main tab.
    if (Ledger::balance(match.account, true).value_or(0.0) > kSettled) {
        setCaption(kReceiptPage, tr("F10 Receipt"), true);
        m_hooks.refreshReceipt(match.account);
        QApplication::beep();
    } else {
        setCaption(kReceiptPage, tr("&Receipt"), false);
        m_gui.TabWidget2->setCurrentWidget(m_gui.tab);
    }
}

bool ClientDesk::showDetails(int account)
{
    // The outer optional is empty on failure, which returns false. The inner one is empty when the
    // account no longer exists.
    const std::optional<std::optional<ClientSearch::Details>> found = ClientSearch::details(account);
    if (!found)
        return false;
    // An account removed between the two statements leaves the tab as it was.
    if (*found) {
        const ClientSearch::Details& d = **found;
        m_gui.SetNameEdit->setText(d.name);
        m_gui.SetShippingText->setPlainText(withLineBreaks(d.shipping));
        m_gui.SetPostalText->setPlainText(withLineBreaks(d.postal));
        m_gui.SetEmailEdit->setText(d.email);
        m_gui.SetIdEdit->setText(d.idNo);
        m_gui.SetPhoneEdit->setText(d.phone);
        m_gui.SetFaxEdit->setText(d.fax);
        m_gui.SetCellEdit->setText(d.cell);
        m_gui.SetNotesText->setPlainText(withLineBreaks(d.notes));
        m_gui.SetVatEdit->setText(d.vatNo);
        m_gui.CheckBox2->setChecked(markedFlag(d.badDebt));
        m_gui.SetDiscountAEdit->setText(utility->formatNumber(d.merchDiscount, 3));
        m_gui.SetDiscountCEdit->setText(utility->formatNumber(d.otherDiscount, 3));
        m_gui.comboBox20->setCurrentIndex(d.priceTier);
        m_gui.PriceComboBox->setCurrentIndex(d.priceTier);
        // Keep-credit is set by any value starting with 'Y'. The second box can only be changed
        // while that value is set.
        const bool keepCredit = d.keepCredit.startsWith(QLatin1Char('Y'));
        m_gui.checkBox5->setChecked(keepCredit);
        m_gui.checkBox4->setChecked(keepCredit);
        m_gui.checkBox4->setEnabled(keepCredit);
    }
    // These hooks run even when the account was gone and the fields kept their old values.
    m_hooks.clearTenderFields();
    m_hooks.refreshReceipt(account);
    m_hooks.clearDocumentLists();
    m_hooks.historyPeriod();
    return true;
}

// `fill` replaces the name box list with the matches. Without it, details are shown only when the
// first match is already the last client shown and a client is selected.
std::optional<bool> ClientDesk::loadClientSearchResult(const ClientSearch::Condition& condition, bool fill)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QList<ClientSearch::Match>> matches = ClientSearch::find(condition);
    // On failure this returns without restoring the override cursor.
    if (!matches) // the error box has taken the wait cursor away
        return std::nullopt;
    // An empty result leaves the previous list and account numbers in place.
    if (fill && !matches->isEmpty()) {
        m_gui.NameComboBox->clear();
        m_gui.NameComboBox->clearEditText();
        accountNumbers.clear();
    }
    for (const ClientSearch::Match& match : *matches) {
        if (fill) {
            m_gui.NameComboBox->addItem(match.name);
            accountNumbers << QString::number(match.account);
            lastClientShown = match.account;
            m_clientSelected = true;
            utility->setAccount(selectedAccountNumber());
        }
        // Only the first match is shown; the others only fill the list. With `fill`, each later
        // match moves lastClientShown on, so it ends at the last match's account.
        if (&match != &matches->first())
            continue;
        showSummary(match);
        if (lastClientShown == match.account && m_clientSelected && !showDetails(match.account))
            return std::nullopt;
        lastClientShown = match.account;
    }
    m_gui.WaiterEdit->setEnabled(m_clientSelected);
    m_hooks.categoryChanged(m_gui.TypeComboBox->currentIndex());
    m_hooks.pendingTotal();
    QApplication::restoreOverrideCursor();
    // True only when at least one account matched.
    return !matches->isEmpty();
}
