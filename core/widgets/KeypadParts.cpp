/*
 * Makes the pieces of a touch keypad. Every widget is parented to the dialog passed in, so the
 * dialog owns and deletes it. The row layouts have no parent until the caller adds them to its
 * grid. All keys share the look from makeButton: at least 56 pixels tall, in the key font. Only OK
 * is auto-default, so Return presses OK rather than whichever key last had focus.
 */
#include "core/widgets/KeypadParts.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void KeypadParts::initPictures()
{
    // The lambda runs once per process, on the first call, because a function-local static is
    // initialised only once.
    static const bool done = [] {
        Q_INIT_RESOURCE(keypads);
        return true;
    }();
    // done exists only to hold that once-run result.
    Q_UNUSED(done);
}

QGridLayout* KeypadParts::makeGrid(QWidget* dialog, const QString& objectName)
{
    auto* grid = new QGridLayout(dialog);
    grid->setObjectName(objectName);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    return grid;
}

QFont KeypadParts::keyFont(const QWidget* dialog)
{
    QFont font = dialog->font();
    // The dialog's own font family, at 22 points and bold.
    font.setPointSize(22);
    font.setWeight(QFont::Bold);
    return font;
}

void KeypadParts::setTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QPushButton* KeypadParts::makeButton(QWidget* dialog, const QString& objectName, const QFont& font)
{
    auto* button = new QPushButton(dialog);
    button->setObjectName(objectName);
    button->setMinimumSize(0, 56);
    button->setFont(font);
    return button;
}

void KeypadParts::addDigitGrid(QWidget* dialog, QGridLayout* grid, const QFont& font,
                               DigitButtons& digitButtons)
{
    for (int digit = 1; digit <= 9; ++digit) {
        QPushButton* button = makeButton(dialog, QStringLiteral("pushButton%1").arg(digit), font);
        button->setAutoDefault(false);
        // Digit 1 goes to row 1, column 0; digit 5 to row 2, column 1; digit 9 to row 3, column 2.
        grid->addWidget(button, 1 + (digit - 1) / 3, (digit - 1) % 3);
        digitButtons[digit] = button;
    }
}

QPushButton* KeypadParts::makeZeroKey(QWidget* dialog, const QFont& font)
{
    QPushButton* button = makeButton(dialog, QStringLiteral("pushButton10"), font);
    button->setAutoDefault(false);
    return button;
}

QPushButton* KeypadParts::makeOkKey(QWidget* dialog, const QFont& font)
{
    QPushButton* button = makeButton(dialog, QStringLiteral("pushButton11"), font);
    button->setAutoDefault(true);
    // Green text on OK; CLR gets red in makeEntryRow.
    setTextColour(button, QPalette::ButtonText, QColor(16, 134, 0));
    return button;
}

KeypadParts::CaptionRow KeypadParts::makeCaptionRow(QWidget* dialog)
{
    // Value-initialised, so all three pointers start null.
    CaptionRow row{};
    row.layout = new QHBoxLayout;
    row.layout->setObjectName(QStringLiteral("layout2"));
    // No margins of its own; the row sits inside the grid's 11-pixel margins.
    row.layout->setContentsMargins(0, 0, 0, 0);
    row.layout->setSpacing(6);

    row.logo = new QLabel(dialog);
    row.logo->setObjectName(QStringLiteral("logoLable"));
    row.logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row.layout->addWidget(row.logo);

    row.text = new QLabel(dialog);
    row.text->setObjectName(QStringLiteral("textLabel1"));
    // Without an auto-filled background the Window colour set below would not be painted behind
    // the label text.
    row.text->setAutoFillBackground(true);
    QPalette captionPalette = row.text->palette();
    captionPalette.setColor(QPalette::WindowText, QColor(255, 255, 255));
    captionPalette.setColor(QPalette::Window, QColor(8, 0, 167));
    row.text->setPalette(captionPalette);
    QFont captionFont = dialog->font();
    captionFont.setPointSize(14);
    row.text->setFont(captionFont);
    row.text->setAlignment(Qt::AlignCenter);
    row.layout->addWidget(row.text);
    return row;
}

KeypadParts::EntryRow KeypadParts::makeEntryRow(QWidget* dialog, const QFont& font)
{
    EntryRow row{};
    row.layout = new QHBoxLayout;
    row.layout->setObjectName(QStringLiteral("layout3"));
    row.layout->setContentsMargins(0, 0, 0, 0);
    row.layout->setSpacing(6);

    row.clear = makeButton(dialog, QStringLiteral("pushButton12"), font);
    row.clear->setAutoDefault(false);
    setTextColour(row.clear, QPalette::ButtonText, QColor(222, 0, 4));
    row.layout->addWidget(row.clear);

    row.entry = new QLineEdit(dialog);
    row.entry->setObjectName(QStringLiteral("lineEdit1"));
    row.entry->setFont(font);
    // Turning dragging off stops text being dragged out of the entry line.
    row.entry->setDragEnabled(false);
    row.layout->addWidget(row.entry);
    return row;
}

void KeypadParts::setKeyTabOrder(QLineEdit* entry, const DigitButtons& digitButtons, QPushButton* ok,
                                 QPushButton* clear)
{
    // Each call links one pair, which gives the chain entry, 1 to 9, then digitButtons[0], OK and
    // CLR.
    QWidget::setTabOrder(entry, digitButtons[1]);
    for (int digit = 1; digit < 9; ++digit)
        QWidget::setTabOrder(digitButtons[digit], digitButtons[digit + 1]);
    QWidget::setTabOrder(digitButtons[9], digitButtons[0]);
    QWidget::setTabOrder(digitButtons[0], ok);
    QWidget::setTabOrder(ok, clear);
}
