/*
 * Checks each catalogue figure field in list order, stopping at the first that does not read as a
 * number within its limit, and points the user to that field.
 */
#include "catalogue/FigureCheck.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "till/Utility.h"

#include <QLineEdit>

#include <cmath>

bool FigureCheck::allReadable(QWidget* parent, const QString& caption, const QString& message,
                              const QList<Figure>& figures)
{
    for (const Figure& figure : figures) {
        const QString text = figure.edit->text().trimmed();
        bool ok = true;
        // A blank field counts as 0 and is accepted; any other text is parsed by the locale-aware
        // utility.
        const double value = text.isEmpty() ? 0.0 : utility->toDouble(text, &ok);
        // The limit binds negatives too: with limit 999.99, "-1000" fails. NaN fails every
        // comparison and infinity exceeds any limit, so both are refused.
        if (ok && std::abs(value) <= figure.limit)
            continue;
        // The message shows the text as typed, untrimmed, so the user sees exactly what was
        // rejected.
        MessageBox::warning(parent, caption,
                            message.arg(figure.name, figure.edit->text(),
                                        utility->formatNumber(figure.limit, figure.decimals)));
        figure.edit->setFocus();
        figure.edit->selectAll();
        return false;
    }
    return true;
}
