/*
 * Builds the report viewer's form in code: a three-row grid holding a bold centred heading, a grey
 * list, and a row of four buttons separated by fixed and stretching spacers. The constructor sets
 * every caption through languageChange and connects each button's click to a virtual slot. A
 * subclass that overrides printPage, chartPage, exportPage or closePage therefore receives the
 * clicks, while the base slots here do nothing.
 */
#include "reports/ReporterGui.h"

#include "reports/FormButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>

namespace {

// A fixed 16-pixel gap that keeps the outermost buttons away from the dialog's edges.
QSpacerItem* smallSpacer()
{
    return new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// A gap that grows with the dialog, so the four buttons spread out across its width.
QSpacerItem* expandingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

ReporterGui::ReporterGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // With no name given, the object name falls back to the class name.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("ReporterGui"));
    setModal(modal);
    setSizeGripEnabled(true);

    ReporterGuiLayout = new QGridLayout(this);
    ReporterGuiLayout->setObjectName(QStringLiteral("ReporterGuiLayout"));
    ReporterGuiLayout->setContentsMargins(2, 2, 2, 2);
    ReporterGuiLayout->setSpacing(2);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    QFont headingFont = textLabel1->font();
    headingFont.setPointSize(19);
    headingFont.setWeight(QFont::Bold);
    textLabel1->setFont(headingFont);
    textLabel1->setAlignment(Qt::AlignCenter);
    textLabel1->setTextFormat(Qt::PlainText);
    ReporterGuiLayout->addWidget(textLabel1, 0, 0);

    // The list lets the user select several rows at once. It hides the root decoration because its
    // rows are flat, and rows may differ in height.
    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("list"));
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Base, QColor(195, 195, 195));
    list->setPalette(listPalette);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setAllColumnsShowFocus(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(false);
    // Only the header's sort indicator is turned on here; sorting itself is not enabled by this
    // form.
    list->header()->setSortIndicatorShown(true);
    ReporterGuiLayout->addWidget(list, 1, 0);

    layout2 = new QHBoxLayout();
    layout2->setObjectName(QStringLiteral("layout2"));
    layout2->setContentsMargins(0, 0, 0, 0);
    layout2->setSpacing(6);
    // The buttons are created in the order 1, 2, 4, 3 and laid out as Print, Chart, Export, Close;
    // only pushButton3 (Close) gets black text.
    pushButton1 = FormButtons::bold(this, "pushButton1");
    pushButton2 = FormButtons::bold(this, "pushButton2");
    pushButton4 = FormButtons::bold(this, "pushButton4");
    pushButton3 = FormButtons::bold(this, "pushButton3");
    QPalette closePalette = pushButton3->palette();
    closePalette.setColor(QPalette::ButtonText, Qt::black);
    pushButton3->setPalette(closePalette);
    layout2->addItem(smallSpacer());
    layout2->addWidget(pushButton1);
    layout2->addItem(expandingSpacer());
    layout2->addWidget(pushButton2);
    layout2->addItem(expandingSpacer());
    layout2->addWidget(pushButton4);
    layout2->addItem(expandingSpacer());
    layout2->addWidget(pushButton3);
    layout2->addItem(smallSpacer());
    ReporterGuiLayout->addLayout(layout2, 2, 0);

    // The captions are set before resizing so that minimumSizeHint allows for them; the dialog
    // opens at 790 by 491 unless its contents need more room.
    languageChange();
    resize(QSize(790, 491).expandedTo(minimumSizeHint()));

    // The connections name the virtual slots, so each click reaches the override in the viewer.
    connect(pushButton1, &QPushButton::clicked, this, &ReporterGui::printPage);
    connect(pushButton2, &QPushButton::clicked, this, &ReporterGui::chartPage);
    connect(pushButton4, &QPushButton::clicked, this, &ReporterGui::exportPage);
    connect(pushButton3, &QPushButton::clicked, this, &ReporterGui::closePage);
}

ReporterGui::~ReporterGui() = default;

void ReporterGui::chartPage() {}

void ReporterGui::languageChange()
{
    setWindowTitle(tr("Brovanel Reporter"));
    textLabel1->setText(tr("Reporter"));
    pushButton1->setText(tr("Print"));
    pushButton2->setText(tr("Chart"));
    pushButton4->setText(tr("Export"));
    pushButton3->setText(tr("Close"));
}

void ReporterGui::printPage() {}

void ReporterGui::closePage() {}

void ReporterGui::exportPage() {}
