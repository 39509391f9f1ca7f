/*
 * Builds the preview dialog in code: a DocumentView on top, a raised rule under it, and a bottom
 * row with the mode box and four buttons whose pictures buttonIcon draws. Every click and mode
 * choice goes to a virtual slot that does nothing here, so only a subclass's overrides give them
 * work. The constructor calls languageChange() for all texts before sizing the dialog.
 */
#include "documents/DocPrintGui.h"

#include "documents/DocumentImages.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpacerItem>

namespace {

enum class Icon
{
    Printer,
    Process,
    Email,
    Close
};

// The four 32 x 32 button pictures, drawn once.
QIcon buttonIcon(Icon kind)
{
    // The pixmap starts transparent so only the drawn shapes cover the button face; antialiasing
    // smooths the disc, rounded corners and diagonals.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Icon::Printer:
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(9, 3, 14, 10);
        p.setBrush(QColor(120, 120, 130));
        p.drawRoundedRect(3, 12, 26, 11, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(9, 19, 14, 10);
        p.drawLine(11, 23, 21, 23);
        p.drawLine(11, 26, 19, 26);
        break;
    // A blue disc with a white right-pointing arrow; the pen is dropped before the path so the
    // arrow has no outline.
    case Icon::Process: {
        p.setPen(QPen(QColor(0, 40, 140), 1.5));
        p.setBrush(QColor(40, 100, 220));
        p.drawEllipse(2, 2, 28, 28);
        QPainterPath arrow;
        arrow.moveTo(9, 13);
        arrow.lineTo(16, 13);
        arrow.lineTo(16, 8);
        arrow.lineTo(25, 16);
        arrow.lineTo(16, 24);
        arrow.lineTo(16, 19);
        arrow.lineTo(9, 19);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    case Icon::Email:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(12, 2, 14, 18);
        p.drawLine(15, 7, 23, 7);
        p.drawLine(15, 10, 23, 10);
        p.setBrush(QColor(235, 210, 150));
        p.drawRect(3, 13, 26, 16);
        p.drawLine(3, 13, 16, 23);
        p.drawLine(29, 13, 16, 23);
        break;
    case Icon::Close:
        p.setPen(QPen(QColor(210, 0, 0), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(7, 7, 25, 25);
        p.drawLine(25, 7, 7, 25);
        break;
    }
    return QIcon(pixmap);
}

// The button is parented to the dialog, so Qt deletes it with the dialog; the 32 x 32 icon size
// matches the pixmap, so the picture is not scaled.
QPushButton* boldButton(QWidget* parent, const char* name, Icon icon)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    QFont font = button->font();
    font.setWeight(QFont::Bold);
    button->setFont(font);
    button->setIcon(buttonIcon(icon));
    button->setIconSize(QSize(32, 32));
    return button;
}

} // namespace

DocPrintGui::DocPrintGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name falls back to the class name as object name.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("DocPrintGui"));
    setModal(modal);
    setSizeGripEnabled(true);

    DocPrintGuiLayout = new QGridLayout(this);
    DocPrintGuiLayout->setObjectName(QStringLiteral("DocPrintGuiLayout"));

    view = new DocumentView(this);
    view->setObjectName(QStringLiteral("view"));
    DocPrintGuiLayout->addWidget(view, 0, 0);

    frame3 = new QFrame(this);
    frame3->setObjectName(QStringLiteral("frame3"));
    frame3->setFrameShape(QFrame::HLine);
    frame3->setFrameShadow(QFrame::Raised);
    DocPrintGuiLayout->addWidget(frame3, 1, 0);

    layout2 = new QHBoxLayout();
    layout2->setObjectName(QStringLiteral("layout2"));
    comboBox1 = new QComboBox(this);
    comboBox1->setObjectName(QStringLiteral("comboBox1"));
    comboBox1->setEditable(false);
    pushButton1 = boldButton(this, "pushButton1", Icon::Printer);
    // Print is the default button, so Enter prints; Process and Email are kept from becoming
    // default when they take focus, so Enter never processes or mails by accident.
    pushButton1->setDefault(true);
    pushButton2 = boldButton(this, "pushButton2", Icon::Process);
    pushButton2->setAutoDefault(false);
    pushButton3 = boldButton(this, "pushButton3", Icon::Email);
    pushButton3->setAutoDefault(false);
    pushButton4 = boldButton(this, "pushButton4", Icon::Close);

    // Each of the five widgets is followed by an expanding spacer of the width at the same index;
    // both arrays and the count 5 must change together.
    const int spacerWidths[] = {16, 50, 50, 50, 40};
    QWidget* row[] = {comboBox1, pushButton1, pushButton2, pushButton3, pushButton4};
    for (int i = 0; i < 5; ++i) {
        layout2->addWidget(row[i]);
        layout2->addItem(new QSpacerItem(spacerWidths[i], 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    }
    DocPrintGuiLayout->addLayout(layout2, 2, 0);

    // The texts are set before resizing so minimumSizeHint already counts the button labels; the
    // dialog opens at 683 x 718, or larger if its content needs more.
    languageChange();
    resize(QSize(683, 718).expandedTo(minimumSizeHint()));

    setTabOrder(pushButton1, pushButton2);
    setTabOrder(pushButton2, pushButton3);
    setTabOrder(pushButton3, pushButton4);
    setTabOrder(pushButton4, view);

    // The slots are virtual, so connecting through the base members still runs a subclass's
    // overrides.
    connect(pushButton1, &QPushButton::clicked, this, &DocPrintGui::printPage);
    connect(pushButton2, &QPushButton::clicked, this, &DocPrintGui::processPage);
    connect(pushButton3, &QPushButton::clicked, this, &DocPrintGui::emailPage);
    connect(pushButton4, &QPushButton::clicked, this, &DocPrintGui::closePage);
    // activated fires only when the user picks an item, not when code sets the index, so setting
    // the box in code does not call mode_activated.
    connect(comboBox1, &QComboBox::activated, this, &DocPrintGui::mode_activated);
}

DocPrintGui::~DocPrintGui() = default;

// Clearing first lets this run again for a new language without doubling the items; the item order
// fixes the index mode_activated gets: 0 Default, 1 Slip80, 2 slip40, 3 Page. The F8 and F5 keys
// go through tr() so a translation can change them too.
void DocPrintGui::languageChange()
{
    setWindowTitle(tr("Preview"));
    comboBox1->clear();
    comboBox1->addItem(tr("Default"));
    comboBox1->addItem(tr("Slip80"));
    comboBox1->addItem(tr("slip40"));
    comboBox1->addItem(tr("Page"));
    pushButton1->setText(tr("F8 Print"));
    pushButton1->setShortcut(QKeySequence(tr("F8")));
    pushButton2->setText(tr("F5 Process"));
    pushButton2->setShortcut(QKeySequence(tr("F5")));
    pushButton3->setText(tr("Email"));
    pushButton4->setText(tr("Close"));
}

void DocPrintGui::mode_activated(int) {}

void DocPrintGui::printPage() {}

void DocPrintGui::emailPage() {}

void DocPrintGui::processPage() {}

void DocPrintGui::closePage() {}
