#pragma once

#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

// The figures a catalogue form stores: each must be blank (read as 0) or a
// number its column holds. Text the locale cannot read, "nan" and the
// infinities are refused, never stored as 0 or as no number at all.
class FigureCheck
{
public:
    struct Figure
    {
        QLineEdit* edit;
        QString name;
        double limit;
        int decimals = 2; // of the limit, as the message shows it
    };

    // True when every figure reads. Else warns with `message` (%1 the
    // figure's name, %2 the text typed, %3 its limit), selects that field
    // and returns false.
    static bool allReadable(QWidget* parent, const QString& caption, const QString& message,
                            const QList<Figure>& figures);
};
