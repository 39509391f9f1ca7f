/*
 * Builds the till's main window in code: a top band with logo, client box, transfer button and
 * large total over a tab widget holding the Sales, Receipt, Documents and Client pages, then the
 * menus, actions and keys. The constructor runs the builders in a fixed order, because each later
 * step uses pointers and texts that earlier steps set. Page keys F5 to F8, Ctrl+A and Ctrl+R are
 * window actions that click the first shown, enabled button in their list, and an event filter on
 * the editors lets those keys past the editors' own shortcuts. The slots defined at the end only
 * warn or do nothing, for the logic class to replace.
 */
#include "sales/form/SalesGui.h"

#include "core/base/MessageBox.h"
#include "core/widgets/FigureFit.h"
#include "sales/form/SalesGuiPictures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same pointer with its own type, so creating, naming and
// assigning a widget fit in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Stretch factors default to 0, which means the widget takes no extra share of spare room along
// that direction.
QSizePolicy makePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                       int horizontalStretch = 0, int verticalStretch = 0)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(verticalStretch);
    return policy;
}

// The returned item is added to a layout right away at every call site; the layout then owns it.
QSpacerItem* spacer(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

void setLayoutGaps(QLayout* layout, int margin, int spacing)
{
    // One margin is applied to all four sides.
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
}

// The layout is created without a parent; every call site adds it to a parent layout with
// addLayout or addLayout-like calls, and that parent then owns it.
template <typename Layout> Layout* namedLayout(const char* name, int margin, int spacing)
{
    auto* layout = new Layout;
    layout->setObjectName(QLatin1String(name));
    setLayoutGaps(layout, margin, spacing);
    return layout;
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // Works on a copy of the palette so only the one role changes and every other colour the
    // widget had stays.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A label's own background shows only when it fills it.
void setLabelColours(QLabel* label, const QColor& text, const QColor& background)
{
    setColour(label, QPalette::WindowText, text);
    setColour(label, QPalette::Window, background);
    label->setAutoFillBackground(true);
}

void setBold(QWidget* widget)
{
    // Copies the widget's current font so its family and size are kept and only the weight
    // changes.
    QFont font = widget->font();
    font.setWeight(QFont::Bold);
    widget->setFont(font);
}

void setPointSize(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

// The amounts are set in a fixed-pitch face; Luxi Mono is rarely installed.
void setMonospace(QWidget* widget, int points)
{
    QFont font = widget->font();
    // The families are tried in the order given; TypeWriter and fixed pitch steer the fallback to
    // a fixed-width face when none of them is found.
    font.setFamilies({QStringLiteral("Luxi Mono"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(points);
    widget->setFont(font);
}

// The six tender rows (field, keypad key, assist key) each this high at
// least. With the reference and bank-note rows and no gap between them they
// fit a window of 800x600 without one row's keys lying over the next.
constexpr int TenderRowHeight = 40;

// Wide enough for an amount of so many characters (digits and the point)
// in the field's face: a field squeezed by the layout cuts its figure.
int amountWidth(const QLineEdit* field, int characters)
{
    // In a fixed-pitch face every character has the same advance, so a run of zeros measures any
    // amount of that length; for 7 characters, such as 1234.56, the width of "0000000" is used,
    // plus a 12-pixel allowance.
    return field->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 12;
}

QLabel* rowLabel(QWidget* parent, const char* name)
{
    auto* label = named(new QLabel(parent), name);
    // Right-aligned so the caption sits against the field to its right in the grids.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit* balanceField(QWidget* parent, const char* name, const QColor& background)
{
    // Read-only: the three balance figures are only written by code, never typed by the user.
    auto* field = named(new QLineEdit(parent), name);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignRight);
    setMonospace(field, 28);
    setColour(field, QPalette::Text, Qt::white);
    setColour(field, QPalette::Base, background);
    // Fixed height with horizontal stretch 5, so the field widens with the frame but keeps the
    // height of its 28-point text.
    field->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, 5));
    // A banquet's balance is wider than the field at 800x600: drawn smaller.
    new FigureFit(field);
    return field;
}

QLineEdit* tenderField(QWidget* parent, const char* name)
{
    // Used for the six editable tender amounts on the Receipt page, all built the same way.
    auto* field = named(new QLineEdit(parent), name);
    field->setAlignment(Qt::AlignRight);
    setMonospace(field, 16);
    field->setMinimumWidth(amountWidth(field, 7));
    // Stretch 10 is larger than any other share in the tender grid, so this column takes most of
    // the spare width.
    field->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, 10));
    field->setMinimumHeight(TenderRowHeight);
    new FigureFit(field);
    return field;
}

QPushButton* padButton(QWidget* parent, const char* name, const QPixmap& picture)
{
    // Minimum and maximum width are both 40, so the pad key is exactly 40 wide and at least 40
    // high, whatever picture it carries.
    auto* button = named(new QPushButton(parent), name);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setMinimumSize(TenderRowHeight, TenderRowHeight);
    button->setMaximumWidth(40);
    return button;
}

QPushButton* assistButton(QWidget* parent, const char* name)
{
    // Only the height is fixed from below; the width follows the caption, so "C/Card" and "Cheque"
    // keys may differ in width.
    auto* button = named(new QPushButton(parent), name);
    setBold(button);
    button->setMinimumHeight(TenderRowHeight);
    return button;
}

QPushButton* commandButton(QWidget* parent, const char* name, bool tall)
{
    // Vertical stretch 5 lets a column of these buttons share the spare height, each capped at 100
    // pixels.
    auto* button = named(new QPushButton(parent), name);
    setBold(button);
    button->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred, 0, 5));
    button->setMaximumHeight(100);
    // The Documents and Client pages pass true; the Receipt page passes false and leaves the least
    // height to the toolkit.
    if (tall)
        button->setMinimumHeight(40);
    return button;
}

// The lists size their columns to the widest entry; columns that other code
// adds later are left in manual mode.
QTreeWidget* listView(QWidget* parent, const char* name, int columns)
{
    auto* list = named(new QTreeWidget(parent), name);
    list->setColumnCount(columns);
    // No root decoration: the lists are shown as flat rows without the expand markers at the left.
    list->setRootIsDecorated(false);
    // Selecting a row highlights all its columns, which matters because handlers read the number
    // from column 0 of the current row.
    list->setAllColumnsShowFocus(true);
    for (int column = 0; column < columns; ++column)
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    return list;
}

void setHeaders(QTreeWidget* list, const QStringList& headers)
{
    // Sets only as many headers as the list has texts given for; the callers give one per column
    // the list was built with.
    for (int column = 0; column < headers.size(); ++column)
        list->headerItem()->setText(column, headers.at(column));
}

QAction* plainAction(QObject* parent, const char* name)
{
    // Parented to the window, so the action lives as long as the form.
    return named(new QAction(parent), name);
}

// Members of an exclusive group are plain unless the form wants a check mark.
QAction* groupAction(QActionGroup* group, const char* name, bool checkable = false)
{
    // Passing the group as parent also makes the action a member of that group.
    auto* action = named(new QAction(group), name);
    action->setCheckable(checkable);
    return action;
}

void setMenuTexts(QAction* action, const QString& menuText, const QString& text = QString())
{
    action->setText(menuText);
    // Without a second text the icon text is left to follow the menu text.
    if (!text.isEmpty())
        action->setIconText(text);
}

} // namespace

SalesGui::SalesGui(QWidget* parent, const char* name, Qt::WindowFlags flags) : TillWindow(parent)
{
    // The window flags are only set again when the passed flags add a bit that is not already set,
    // so a call with no new flags leaves the window untouched.
    if ((windowFlags() | flags) != windowFlags())
        setWindowFlags(windowFlags() | flags);
    // A null or empty name falls back to "SalesGui".
    setObjectName(name && *name ? QLatin1String(name) : QLatin1String("SalesGui"));

    // The pictures are loaded into members before any builder runs, because the builders set them
    // on labels and buttons.
    m_windowIconPicture = SalesGuiPictures::windowIcon();
    m_logoPicture = SalesGuiPictures::logo();
    m_addArrowPicture = SalesGuiPictures::addArrow();
    m_removeArrowPicture = SalesGuiPictures::removeArrow();
    m_pendingPicture = SalesGuiPictures::pendingMark();
    m_tenderPadPicture = SalesGuiPictures::tenderPad();
    // Called for its effect of making the window's status bar exist before any code writes to it.
    statusBar();
    setWindowIcon(QIcon(m_windowIconPicture));

    setCentralWidget(named(new QWidget(this), "qt_central_widget"));
    // The central grid: row 0 holds client box, transfer button and total, row 1 the invoiced-item
    // line, row 2 the page tabs.
    SalesGuiLayout = named(new QGridLayout(centralWidget()), "SalesGuiLayout");
    setLayoutGaps(SalesGuiLayout, 2, 2);

    // Order matters: the top band creates TabWidget2, so it comes first, and the Sales page is
    // added before the Receipt page so that they are tabs 0 and 1, which tabChanged relies on.
    buildTopBand();
    buildSalesPage();
    buildReceiptPage();
    buildDocumentsPage();
    buildClientPage();
    // Actions come before menus and keys, since both fill themselves from the action pointers, and
    // keys also need the page buttons built above.
    buildActions();
    buildMenus();
    buildKeys();

    // Texts are set before the resize so minimumSizeHint counts the real captions; the window
    // opens at 811 by 712 or at that hint where it is larger.
    languageChange();
    resize(QSize(811, 712).expandedTo(minimumSizeHint()));

    // Connections, tab order and buddies need every widget in place; the editor filter goes last
    // so findChildren sees every editor, combo box line edits included.
    makeConnections();
    setFocusChain();
    setBuddies();
    claimPageKeysFromEditors();
}

SalesGui::~SalesGui() = default;

// ---------------------------------------------------------------------------
// Widgets

void SalesGui::buildTopBand()
{
    QWidget* central = centralWidget();

    invoicedItemLabel = named(new QLabel(central), "invoicedItemLabel");
    // Red text, fixed at 38 pixels high, spanning all three columns of row 1.
    setColour(invoicedItemLabel, QPalette::WindowText, QColor(255, 0, 0));
    setPointSize(invoicedItemLabel, 20);
    invoicedItemLabel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    invoicedItemLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    invoicedItemLabel->setWordWrap(true);
    invoicedItemLabel->setMinimumHeight(38);
    invoicedItemLabel->setMaximumHeight(38);
    invoicedItemLabel->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed));
    SalesGuiLayout->addWidget(invoicedItemLabel, 1, 0, 1, 3);

    layout14 = namedLayout<QVBoxLayout>("layout14", 0, 6);

    logoLabel = named(new QLabel(central), "logoLabel");
    logoLabel->setPixmap(m_logoPicture);
    // The white background shows only because autoFillBackground is set on the next line.
    setColour(logoLabel, QPalette::Window, Qt::white);
    logoLabel->setAutoFillBackground(true);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1));
    layout14->addWidget(logoLabel);

    GroupBox1 = named(new QGroupBox(central), "GroupBox1");
    // Disabled, so the client fields in the band cannot be edited here.
    GroupBox1->setEnabled(false);
    GroupBox1->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred, 1));
    auto* clientGrid = new QGridLayout(GroupBox1);
    setLayoutGaps(clientGrid, 11, 6);
    clientGrid->setAlignment(Qt::AlignTop);

    PriceComboBox = named(new QComboBox(GroupBox1), "PriceComboBox");
    clientGrid->addWidget(PriceComboBox, 0, 1);
    textLabel4 = rowLabel(GroupBox1, "textLabel4");
    clientGrid->addWidget(textLabel4, 0, 0);
    AccEdit = named(new QLineEdit(GroupBox1), "AccEdit");
    // The account field only shows the account; it is filled by code.
    AccEdit->setReadOnly(true);
    clientGrid->addWidget(AccEdit, 0, 3);
    // This spacer sits in column 2 between the pricing box and the account field and takes their
    // spare width.
    clientGrid->addItem(spacer(25, 16, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    WaiterEdit = named(new QLineEdit(GroupBox1), "WaiterEdit");
    clientGrid->addWidget(WaiterEdit, 2, 1);
    TextLabel5 = rowLabel(GroupBox1, "TextLabel5");
    clientGrid->addWidget(TextLabel5, 2, 0);
    TextLabel2 = rowLabel(GroupBox1, "TextLabel2");
    clientGrid->addWidget(TextLabel2, 1, 0);
    NameComboBox = named(new QComboBox(GroupBox1), "NameComboBox");
    NameComboBox->setEditable(true);
    // Typed text never adds a new entry to the table list.
    NameComboBox->setInsertPolicy(QComboBox::NoInsert);
    NameComboBox->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, 10));
    // The table box spans columns 1 and 2 of row 1.
    clientGrid->addWidget(NameComboBox, 1, 1, 1, 2);
    clientGrid->addItem(spacer(58, 16, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2, 1, 2);
    layout14->addWidget(GroupBox1);
    SalesGuiLayout->addLayout(layout14, 0, 0);

    pushButton30 = named(new QPushButton(central), "pushButton30");
    pushButton30->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum));
    // At least 105 pixels high; the Maximum vertical policy keeps it from growing beyond its size
    // hint.
    pushButton30->setMinimumHeight(105);
    SalesGuiLayout->addWidget(pushButton30, 0, 1);

    TotalLCD = named(new QLabel(central), "TotalLCD");
    // Green figures on black, in the label's own filled background.
    setLabelColours(TotalLCD, QColor(5, 188, 60), QColor(0, 0, 0));
    QFont totalFont = TotalLCD->font();
    totalFont.setFamily(QStringLiteral("Arial"));
    totalFont.setPointSize(72);
    TotalLCD->setFont(totalFont);
    // Plain text, so a total is never read as rich text markup.
    TotalLCD->setTextFormat(Qt::PlainText);
    TotalLCD->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TotalLCD->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1));
    // A banquet's total would widen the window past an 800x600 screen: the
    // display asks for the room of a short total, and a longer one is drawn
    // smaller to fit the room it has.
    new FigureFit(TotalLCD, QStringLiteral("0.00"));
    SalesGuiLayout->addWidget(TotalLCD, 0, 2);

    TabWidget2 = named(new QTabWidget(central), "TabWidget2");
    // The tab widget is kept at least 40 pixels high.
    TabWidget2->setMinimumHeight(40);
    SalesGuiLayout->addWidget(TabWidget2, 2, 0, 1, 3);
}

void SalesGui::buildSalesPage()
{
    tab = named(new QWidget(TabWidget2), "tab");
    tabLayout = named(new QGridLayout(tab), "tabLayout");
    setLayoutGaps(tabLayout, 2, 2);

    // The splitter holds the entry tabs on the left and the invoiced-items box on the right, in
    // the order added below.
    splitter1 = named(new QSplitter(Qt::Horizontal, tab), "splitter1");
    tabWidget3 = named(new QTabWidget(splitter1), "tabWidget3");
    // Bold before the pages exist, so every widget on them inherits it.
    setBold(tabWidget3);
    splitter1->addWidget(tabWidget3);
    // Built in this order so the item entry page is tabWidget3's index 0 and the touch pad index
    // 1, the indices F2, F3 and F11 select.
    buildItemEntryPage();
    buildTouchPadPage();
    buildInvoicedItems();
    // GroupBox2 already has the splitter as parent; adding it here puts it after tabWidget3.
    splitter1->addWidget(GroupBox2);
    tabLayout->addWidget(splitter1, 0, 0);

    TabWidget2->addTab(tab, QString());
}

void SalesGui::buildItemEntryPage()
{
    tab_2 = named(new QWidget(tabWidget3), "tab_2");
    tabLayout_2 = named(new QGridLayout(tab_2), "tabLayout_2");
    setLayoutGaps(tabLayout_2, 2, 2);

    GroupBox3 = named(new QGroupBox(tab_2), "GroupBox3");
    GroupBox3->setFlat(true);
    GroupBox3->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1));
    auto* grid = new QGridLayout(GroupBox3);
    setLayoutGaps(grid, 2, 6);
    grid->setAlignment(Qt::AlignTop);

    CodeLabel = rowLabel(GroupBox3, "CodeLabel");
    TextLabel14 = rowLabel(GroupBox3, "TextLabel14");
    tax1_tb = named(new QCheckBox(GroupBox3), "tax1_tb");
    // Both tax boxes start disabled; they only show a state until something enables them.
    tax1_tb->setEnabled(false);
    TextLabel8 = rowLabel(GroupBox3, "TextLabel8");
    stockLevelLabel = named(new QLabel(GroupBox3), "stockLevelLabel");
    // White on blue in the label's own filled background.
    setLabelColours(stockLevelLabel, QColor(255, 255, 255), QColor(0, 0, 255));
    QuantityEdit = named(new QLineEdit(GroupBox3), "QuantityEdit");
    TextLabel16 = named(new QLabel(GroupBox3), "TextLabel16");
    SalesGuiPersonEdit = named(new QLineEdit(GroupBox3), "SalesGuiPersonEdit");
    TotalEdit = named(new QLineEdit(GroupBox3), "TotalEdit");
    // The line total is white on blue; its text changes trigger vendItemChanged.
    setColour(TotalEdit, QPalette::Text, QColor(255, 255, 255));
    setColour(TotalEdit, QPalette::Base, QColor(0, 0, 255));
    TotalEdit->setAlignment(Qt::AlignRight);
    tax2_tb = named(new QCheckBox(GroupBox3), "tax2_tb");
    tax2_tb->setEnabled(false);
    codeLabel = named(new QLabel(GroupBox3), "codeLabel");
    setColour(codeLabel, QPalette::WindowText, QColor(85, 85, 0));
    codeLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LessLabel = rowLabel(GroupBox3, "LessLabel");
    ItemComboBox = named(new QComboBox(GroupBox3), "ItemComboBox");
    ItemComboBox->setEditable(true);
    // Typed text never adds an entry to the item list.
    ItemComboBox->setInsertPolicy(QComboBox::NoInsert);
    TypeComboBox = named(new QComboBox(GroupBox3), "TypeComboBox");
    // Never narrower than its longest category, whatever the pane leaves it.
    TypeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    TypeComboBox->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed));
    NotesEdit = named(new QTextEdit(GroupBox3), "NotesEdit");
    PriceLabel = rowLabel(GroupBox3, "PriceLabel");
    LessEdit = named(new QLineEdit(GroupBox3), "LessEdit");
    ItemLabel = rowLabel(GroupBox3, "ItemLabel");
    TextLabel12 = rowLabel(GroupBox3, "TextLabel12");
    PriceEdit = named(new QLineEdit(GroupBox3), "PriceEdit");
    PriceEdit->setAlignment(Qt::AlignRight);
    QuantityLabel = rowLabel(GroupBox3, "QuantityLabel");
    StockLabel = rowLabel(GroupBox3, "StockLabel");

    // The grid has six columns: row 0 waiter and category, row 1 item, row 2 code, row 3 quantity
    // and stock, row 4 discount and unit price, row 5 taxes and total, row 6 notes.
    grid->addWidget(TextLabel8, 0, 0);
    grid->addWidget(SalesGuiPersonEdit, 0, 1);
    grid->addWidget(TextLabel14, 0, 2, 1, 3);
    grid->addWidget(TypeComboBox, 0, 5);
    grid->addWidget(ItemLabel, 1, 0);
    grid->addWidget(ItemComboBox, 1, 1, 1, 5);
    grid->addWidget(CodeLabel, 2, 0);
    grid->addWidget(codeLabel, 2, 1, 1, 5);
    grid->addWidget(QuantityLabel, 3, 0);
    grid->addWidget(QuantityEdit, 3, 1);
    grid->addWidget(StockLabel, 3, 2, 1, 3);
    grid->addWidget(stockLevelLabel, 3, 5);
    grid->addWidget(LessLabel, 4, 0);
    grid->addWidget(LessEdit, 4, 1);
    grid->addWidget(TextLabel16, 4, 2);
    grid->addWidget(PriceLabel, 4, 3, 1, 2);
    grid->addWidget(PriceEdit, 4, 5);
    grid->addWidget(tax1_tb, 5, 1);
    grid->addWidget(tax2_tb, 5, 2, 1, 2);
    grid->addWidget(TextLabel12, 5, 4);
    grid->addWidget(TotalEdit, 5, 5);
    grid->addWidget(NotesEdit, 6, 1, 1, 5);
    tabLayout_2->addWidget(GroupBox3, 0, 0);

    layout8 = namedLayout<QVBoxLayout>("layout8", 0, 6);
    AddButton = named(new QPushButton(tab_2), "AddButton");
    AddButton->setIcon(QIcon(m_addArrowPicture));
    AddButton->setIconSize(m_addArrowPicture.size());
    RemoveButton = named(new QPushButton(tab_2), "RemoveButton");
    RemoveButton->setIcon(QIcon(m_removeArrowPicture));
    RemoveButton->setIconSize(m_removeArrowPicture.size());
    // Three equal expanding spacers spread the add and remove arrows down the column instead of
    // packing them at the top.
    layout8->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout8->addWidget(AddButton);
    layout8->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout8->addWidget(RemoveButton);
    layout8->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabLayout_2->addLayout(layout8, 0, 1);

    tabWidget3->addTab(tab_2, QString());
}

void SalesGui::buildTouchPadPage()
{
    tab_3 = named(new QWidget(tabWidget3), "tab_3");
    tabLayout_3 = named(new QGridLayout(tab_3), "tabLayout_3");
    setLayoutGaps(tabLayout_3, 0, 0);

    buttonGroup1Frame = named(new QFrame(tab_3), "buttonGroup1Frame");
    buttonGroup1Frame->setFrameShape(QFrame::NoFrame);
    // The group is parented to the window, since a button group is no widget; it reports each
    // key's id to touchButton.
    buttonGroup1 = named(new QButtonGroup(this), "buttonGroup1");
    auto* grid = new QGridLayout(buttonGroup1Frame);
    setLayoutGaps(grid, 0, 1);
    grid->setAlignment(Qt::AlignTop);

    QToolButton** const buttons[] = {
        &toolButton1,  &toolButton2,  &toolButton3,  &toolButton4,  &toolButton21, &toolButton5,
        &toolButton6,  &toolButton7,  &toolButton8,  &toolButton9,  &toolButton10, &toolButton11,
        &toolButton12, &toolButton13, &toolButton14, &toolButton15, &toolButton16, &toolButton17,
        &toolButton18, &toolButton19, &toolButton20};
    for (int id = 0; id < 21; ++id) {
        // Ids map to object names: ids 0 to 3 are buttons 1 to 4, id 4 is button 21 (the Qty key),
        // and ids 5 to 20 keep their own number.
        const int number = id < 4 ? id + 1 : (id == 4 ? 21 : id);
        auto* button = new QToolButton(buttonGroup1Frame);
        button->setObjectName(QStringLiteral("toolButton%1").arg(number));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        if (id == 4) {
            // The Qty key alone keeps a Minimum policy, so it does not grow like the content keys.
            button->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum, 1, 0));
        } else {
            // The first two top keys get double width share; the top row takes vertical stretch 3
            // and the content rows 4.
            const int horizontalStretch = id < 2 ? 2 : 1;
            const int verticalStretch = id < 5 ? 3 : 4;
            QSizePolicy policy = makePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding,
                                            horizontalStretch, verticalStretch);
            // A page with few entries hides the rest: the pad keeps its grid.
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            // The four keys of the top row are never narrower than their
            // captions (the toolkit's width for caption and picture, which
            // their size policy makes their least): at 800x600 the pane
            // would cut "Prev" and "Next" short.
            button->setMinimumSize(id < 4 ? 0 : 32, 32);
        }
        *buttons[id] = button;
        // The id given to the group is the array index, so touchButton receives 0 to 20 in the
        // order listed above.
        buttonGroup1->addButton(button, id);
        if (id < 5) {
            grid->addWidget(button, 0, id);
        } else {
            // Four content buttons a row: columns 0, 1, then 2-3 and 4-5.
            const int row = 1 + (id - 5) / 4;
            const int slot = (id - 5) % 4;
            if (slot < 2)
                grid->addWidget(button, row, slot);
            else
                grid->addWidget(button, row, slot == 2 ? 2 : 4, 1, 2);
        }
    }

    QtyLabel = named(new QLabel(buttonGroup1Frame), "QtyLabel");
    setPointSize(QtyLabel, 20);
    QtyLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QtyLabel->setAlignment(Qt::AlignCenter);
    QtyLabel->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1));
    // The quantity display takes column 5 of the top row, after the five top keys in columns 0 to
    // 4.
    grid->addWidget(QtyLabel, 0, 5);

    tabLayout_3->addWidget(buttonGroup1Frame, 1, 0);
    tabWidget3->addTab(tab_3, QString());
}

void SalesGui::buildInvoicedItems()
{
    GroupBox2 = named(new QGroupBox(splitter1), "GroupBox2");
    GroupBox2->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 2));
    auto* grid = new QGridLayout(GroupBox2);
    setLayoutGaps(grid, 2, 2);
    grid->setAlignment(Qt::AlignTop);

    VendListView = listView(GroupBox2, "VendListView", 4);
    grid->addWidget(VendListView, 0, 0);

    layout14_2 = namedLayout<QVBoxLayout>("layout14_2", 0, 6);
    // Builds the same bold, stretch-5, at most 100-pixel button as commandButton without the tall
    // option, parented to the items box.
    const auto orderButton = [this](const char* name) {
        auto* button = named(new QPushButton(GroupBox2), name);
        setBold(button);
        button->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred, 0, 5));
        button->setMaximumHeight(100);
        return button;
    };
    PreviewPushButton = orderButton("PreviewPushButton");
    PushButton3 = orderButton("PushButton3");
    PushButton4 = orderButton("PushButton4");
    EditPushButton = orderButton("EditPushButton");
    PendingLabel = named(new QLabel(GroupBox2), "PendingLabel");
    PendingLabel->setPixmap(m_pendingPicture);
    PendingLabel->setAlignment(Qt::AlignCenter);
    OrderButton = orderButton("OrderButton");
    PushButton5 = orderButton("PushButton5");

    layout14_2->addWidget(PreviewPushButton);
    layout14_2->addWidget(PushButton3);
    layout14_2->addWidget(PushButton4);
    layout14_2->addWidget(EditPushButton);
    layout14_2->addWidget(PendingLabel);
    // The two expanding spacers push the Order key into the middle and the Print Bill key to the
    // bottom.
    layout14_2->addItem(spacer(16, 32, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout14_2->addWidget(OrderButton);
    layout14_2->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout14_2->addWidget(PushButton5);
    grid->addLayout(layout14_2, 0, 1);
}

void SalesGui::buildReceiptPage()
{
    tab_4 = named(new QWidget(TabWidget2), "tab_4");
    tabLayout_4 = named(new QGridLayout(tab_4), "tabLayout_4");
    setLayoutGaps(tabLayout_4, 11, 6);

    Frame4 = named(new QFrame(tab_4), "Frame4");
    Frame4->setFrameStyle(QFrame::Box | QFrame::Raised);
    // Frame grid: balances at row 0 column 0, tenders at row 0 column 1, the reference line on row
    // 1 and the note keys on row 3, both spanning two columns.
    Frame4Layout = named(new QGridLayout(Frame4), "Frame4Layout");
    setLayoutGaps(Frame4Layout, 2, 2);

    layout11 = namedLayout<QGridLayout>("layout11", 0, 6);
    TextLabel18 = rowLabel(Frame4, "TextLabel18");
    // Balance and change on blue, outstanding on red.
    CurBalEdit = balanceField(Frame4, "CurBalEdit", QColor(0, 0, 255));
    TextLabel19 = rowLabel(Frame4, "TextLabel19");
    OutBalEdit = balanceField(Frame4, "OutBalEdit", QColor(255, 0, 0));
    ChangeDueLabel = rowLabel(Frame4, "ChangeDueLabel");
    ChangeEdit = balanceField(Frame4, "ChangeEdit", QColor(0, 0, 255));
    checkBox4 = named(new QCheckBox(Frame4), "checkBox4");
    // Keep Credit on this page starts disabled; its clicks recalculate the tender figures.
    checkBox4->setEnabled(false);
    layout11->addWidget(TextLabel18, 0, 0);
    layout11->addWidget(CurBalEdit, 0, 1);
    layout11->addWidget(TextLabel19, 1, 0);
    layout11->addWidget(OutBalEdit, 1, 1);
    layout11->addWidget(ChangeDueLabel, 2, 0);
    layout11->addWidget(ChangeEdit, 2, 1);
    layout11->addItem(spacer(1, 16, QSizePolicy::Preferred, QSizePolicy::Minimum), 3, 0);
    layout11->addWidget(checkBox4, 3, 1);
    Frame4Layout->addLayout(layout11, 0, 0);

    layout15 = namedLayout<QGridLayout>("layout15", 2, 2);
    TextLabel17 = rowLabel(Frame4, "TextLabel17");
    CashAmountEdit = tenderField(Frame4, "CashAmountEdit");
    pushButton32 = padButton(Frame4, "pushButton32", m_tenderPadPicture);
    CardAssistPushButton = assistButton(Frame4, "CardAssistPushButton");
    CardAmountEdit = tenderField(Frame4, "CardAmountEdit");
    pushButton33 = padButton(Frame4, "pushButton33", m_tenderPadPicture);
    ChequeAssistPushButton = assistButton(Frame4, "ChequeAssistPushButton");
    ChequeAmountEdit = tenderField(Frame4, "ChequeAmountEdit");
    pushButton34 = padButton(Frame4, "pushButton34", m_tenderPadPicture);
    textLabel6 = rowLabel(Frame4, "textLabel6");
    CouponAmountEdit = tenderField(Frame4, "CouponAmountEdit");
    pushButton35 = padButton(Frame4, "pushButton35", m_tenderPadPicture);
    EFTAssistPushButton = assistButton(Frame4, "EFTAssistPushButton");
    EFTAmountEdit = tenderField(Frame4, "EFTAmountEdit");
    pushButton36 = padButton(Frame4, "pushButton36", m_tenderPadPicture);
    textLabel1_4 = rowLabel(Frame4, "textLabel1_4");
    TipAmountEdit = tenderField(Frame4, "TipAmountEdit");
    pushButton37 = padButton(Frame4, "pushButton37", m_tenderPadPicture);
    const QList<QList<QWidget*>> tenderRows = {{TextLabel17, CashAmountEdit, pushButton32},
                                               {CardAssistPushButton, CardAmountEdit, pushButton33},
                                               {ChequeAssistPushButton, ChequeAmountEdit, pushButton34},
                                               {textLabel6, CouponAmountEdit, pushButton35},
                                               {EFTAssistPushButton, EFTAmountEdit, pushButton36},
                                               {textLabel1_4, TipAmountEdit, pushButton37}};
    // Six rows of three: column 0 a caption or assist key, column 1 the amount field, column 2 the
    // pad key.
    for (int row = 0; row < tenderRows.size(); ++row)
        for (int column = 0; column < 3; ++column)
            layout15->addWidget(tenderRows.at(row).at(column), row, column);
    Frame4Layout->addLayout(layout15, 0, 1);

    layout12 = namedLayout<QHBoxLayout>("layout12", 0, 6);
    PayRefLabel = named(new QLabel(Frame4), "PayRefLabel");
    PayRefLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // On one line: broken in two it is taller than the field beside it and
    // its first line is cut.
    PayRefLabel->setWordWrap(false);
    PayRefEdit = named(new QLineEdit(Frame4), "PayRefEdit");
    layout12->addWidget(PayRefLabel);
    layout12->addWidget(PayRefEdit);
    Frame4Layout->addLayout(layout12, 1, 0, 1, 2);

    layout7 = namedLayout<QHBoxLayout>("layout7", 0, 6);
    layout7->addItem(spacer(31, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton** const noteButtons[] = {&bankNoteButton1, &bankNoteButton2, &bankNoteButton3,
                                         &bankNoteButton4, &bankNoteButton5, &bankNoteButton6};
    // Six note keys are named bankNoteButton1 to 6 and stored through the pointer array; their
    // captions are left empty by the text pass.
    for (int note = 0; note < 6; ++note) {
        auto* button = new QPushButton(Frame4);
        button->setObjectName(QStringLiteral("bankNoteButton%1").arg(note + 1));
        *noteButtons[note] = button;
        layout7->addWidget(button);
    }
    // Expanding spacers at both ends centre the row of note keys.
    layout7->addItem(spacer(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    Frame4Layout->addLayout(layout7, 3, 0, 1, 2);
    tabLayout_4->addWidget(Frame4, 0, 0);

    PayListView = listView(tab_4, "PayListView", 2);
    // Multi-selection: each click toggles a row, and every change runs payInvChanged.
    PayListView->setSelectionMode(QAbstractItemView::MultiSelection);
    PayListView->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding, 2));
    PayListView->setMinimumWidth(132);
    // Stretched, the amount column never got narrower than the header's
    // default section and ran past the list's edge ("115.0" for 115.00).
    PayListView->header()->setStretchLastSection(false);
    tabLayout_4->addWidget(PayListView, 0, 1);

    layout15_2 = namedLayout<QVBoxLayout>("layout15_2", 0, 6);
    pushButton37_2 = named(new QPushButton(tab_4), "pushButton37_2");
    pushButton37_2->setSizePolicy(makePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred, 0, 5));
    PushButton10 = commandButton(tab_4, "PushButton10", false);
    pushButton23 = commandButton(tab_4, "pushButton23", false);
    pushButton23_2 = commandButton(tab_4, "pushButton23_2", false);
    PushButton11 = commandButton(tab_4, "PushButton11", false);
    const QList<QPushButton*> commands = {pushButton37_2, PushButton10, pushButton23, pushButton23_2,
                                          PushButton11};
    // A spacer goes between consecutive buttons, none before the first, so five buttons get four
    // gaps.
    for (int index = 0; index < commands.size(); ++index) {
        if (index > 0)
            layout15_2->addItem(spacer(16, 16, QSizePolicy::Minimum, QSizePolicy::Expanding));
        layout15_2->addWidget(commands.at(index));
    }
    tabLayout_4->addLayout(layout15_2, 0, 2);

    TabWidget2->addTab(tab_4, QString());
}

void SalesGui::buildDocumentsPage()
{
    tab_5 = named(new QWidget(TabWidget2), "tab_5");
    tabLayout_5 = named(new QGridLayout(tab_5), "tabLayout_5");
    setLayoutGaps(tabLayout_5, 2, 2);

    InvoiceListView = listView(tab_5, "InvoiceListView", 4);
    // Each of the four lists has its own background colour.
    setColour(InvoiceListView, QPalette::Base, QColor(255, 205, 205));
    ReceiptListView = listView(tab_5, "ReceiptListView", 3);
    setColour(ReceiptListView, QPalette::Base, QColor(211, 255, 219));
    QuoteListView = listView(tab_5, "QuoteListView", 3);
    setColour(QuoteListView, QPalette::Base, QColor(174, 231, 255));
    RefundListView = listView(tab_5, "RefundListView", 3);
    setColour(RefundListView, QPalette::Base, QColor(242, 228, 255));
    tabLayout_5->addWidget(InvoiceListView, 0, 0);
    tabLayout_5->addWidget(ReceiptListView, 0, 1);
    // Quotes and returns share column 2, one above the other.
    layout8_2 = namedLayout<QVBoxLayout>("layout8_2", 0, 6);
    layout8_2->addWidget(QuoteListView);
    layout8_2->addWidget(RefundListView);
    tabLayout_5->addLayout(layout8_2, 0, 2);

    layout12_2 = namedLayout<QVBoxLayout>("layout12_2", 0, 6);
    PushButton17 = commandButton(tab_5, "PushButton17", true);
    PushButton18 = commandButton(tab_5, "PushButton18", true);
    PushButton17_2 = commandButton(tab_5, "PushButton17_2", true);
    pushButton22 = commandButton(tab_5, "pushButton22", true);
    // This button alone gets black caption text set explicitly.
    setColour(pushButton22, QPalette::ButtonText, QColor(0, 0, 0));
    pushButton21 = commandButton(tab_5, "pushButton21", true);
    pushButton28 = commandButton(tab_5, "pushButton28", true);
    pushButton29 = commandButton(tab_5, "pushButton29", true);
    textLabel1_3 = named(new QLabel(tab_5), "textLabel1_3");
    comboBox5 = named(new QComboBox(tab_5), "comboBox5");
    for (QWidget* widget : QList<QWidget*>{PushButton17, PushButton18, PushButton17_2, pushButton22,
                                           pushButton21, pushButton28, pushButton29, textLabel1_3, comboBox5})
        layout12_2->addWidget(widget);
    layout12_2->addItem(spacer(21, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    tabLayout_5->addLayout(layout12_2, 0, 3);
    // The invoice list has a fourth column: at 800x600 it needs the most room.
    tabLayout_5->setColumnStretch(0, 4);
    tabLayout_5->setColumnStretch(1, 3);
    tabLayout_5->setColumnStretch(2, 3);

    TabWidget2->addTab(tab_5, QString());
}

void SalesGui::buildClientPage()
{
    tab_6 = named(new QWidget(TabWidget2), "tab_6");
    tabLayout_6 = named(new QHBoxLayout(tab_6), "tabLayout_6");
    setLayoutGaps(tabLayout_6, 2, 2);

    Frame5 = named(new QFrame(tab_6), "Frame5");
    Frame5->setFrameStyle(QFrame::Box | QFrame::Raised);
    Frame5Layout = named(new QGridLayout(Frame5), "Frame5Layout");
    setLayoutGaps(Frame5Layout, 11, 6);

    TextLabel1_2 = rowLabel(Frame5, "TextLabel1_2");
    SetNameEdit = named(new QLineEdit(Frame5), "SetNameEdit");
    CheckBox2 = named(new QCheckBox(Frame5), "CheckBox2");
    checkBox5 = named(new QCheckBox(Frame5), "checkBox5");

    GroupBox1_2 = named(new QGroupBox(Frame5), "GroupBox1_2");
    GroupBox1_2->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, 1));
    auto* discountBox = new QVBoxLayout(GroupBox1_2);
    setLayoutGaps(discountBox, 11, 6);
    auto* discountRow = new QHBoxLayout;
    discountRow->setAlignment(Qt::AlignTop);
    TextLabel3_2 = rowLabel(GroupBox1_2, "TextLabel3_2");
    SetDiscountAEdit = named(new QLineEdit(GroupBox1_2), "SetDiscountAEdit");
    // The two discount fields are fixed in size and at most 48 pixels wide.
    SetDiscountAEdit->setSizePolicy(makePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    SetDiscountAEdit->setMaximumWidth(48);
    TextLabel5_2 = rowLabel(GroupBox1_2, "TextLabel5_2");
    SetDiscountCEdit = named(new QLineEdit(GroupBox1_2), "SetDiscountCEdit");
    SetDiscountCEdit->setSizePolicy(makePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    SetDiscountCEdit->setMaximumWidth(48);
    discountRow->addWidget(TextLabel3_2);
    discountRow->addWidget(SetDiscountAEdit);
    discountRow->addWidget(TextLabel5_2);
    discountRow->addWidget(SetDiscountCEdit);
    discountBox->addLayout(discountRow);
    // The discount row is pinned to the top of its box.
    discountBox->setAlignment(discountRow, Qt::AlignTop);

    TextLabel2_2 = rowLabel(Frame5, "TextLabel2_2");
    SetEmailEdit = named(new QLineEdit(Frame5), "SetEmailEdit");
    layout38 = namedLayout<QHBoxLayout>("layout38", 0, 6);
    textLabel5 = rowLabel(Frame5, "textLabel5");
    comboBox20 = named(new QComboBox(Frame5), "comboBox20");
    layout38->addWidget(textLabel5);
    layout38->addWidget(comboBox20);
    TextLabel8_2 = rowLabel(Frame5, "TextLabel8_2");
    SetIdEdit = named(new QLineEdit(Frame5), "SetIdEdit");
    TextLabel10_2 = rowLabel(Frame5, "TextLabel10_2");
    SetPhoneEdit = named(new QLineEdit(Frame5), "SetPhoneEdit");
    SetPhoneEdit->setSizePolicy(makePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, 2));
    textLabel1 = rowLabel(Frame5, "textLabel1");
    SetFaxEdit = named(new QLineEdit(Frame5), "SetFaxEdit");
    textLabel2 = rowLabel(Frame5, "textLabel2");
    SetCellEdit = named(new QLineEdit(Frame5), "SetCellEdit");
    textLabel1_2 = named(new QLabel(Frame5), "textLabel1_2");
    SetVatEdit = named(new QLineEdit(Frame5), "SetVatEdit");
    TextLabel6_2 = rowLabel(Frame5, "TextLabel6_2");
    SetNotesText = named(new QTextEdit(Frame5), "SetNotesText");

    layout7_2 = namedLayout<QGridLayout>("layout7_2", 0, 6);
    TextLabel7_2 = named(new QLabel(Frame5), "TextLabel7_2");
    TextLabel7_2->setAlignment(Qt::AlignCenter);
    TextLabel7_2->setSizePolicy(makePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    SetPostalText = named(new QTextEdit(Frame5), "SetPostalText");
    TextLabel9_2 = named(new QLabel(Frame5), "TextLabel9_2");
    TextLabel9_2->setAlignment(Qt::AlignCenter);
    SetShippingText = named(new QTextEdit(Frame5), "SetShippingText");
    layout7_2->addWidget(TextLabel7_2, 0, 0);
    layout7_2->addWidget(SetPostalText, 0, 1);
    layout7_2->addWidget(TextLabel9_2, 1, 0);
    layout7_2->addWidget(SetShippingText, 1, 1);

    Frame5Layout->addWidget(TextLabel1_2, 0, 0);
    Frame5Layout->addWidget(SetNameEdit, 0, 1);
    Frame5Layout->addWidget(CheckBox2, 0, 2);
    Frame5Layout->addWidget(checkBox5, 0, 3);
    // The discount box spans rows 0 and 1 in column 4.
    Frame5Layout->addWidget(GroupBox1_2, 0, 4, 2, 1);
    Frame5Layout->addWidget(TextLabel2_2, 1, 0);
    Frame5Layout->addWidget(SetEmailEdit, 1, 1);
    Frame5Layout->addLayout(layout38, 1, 2, 1, 2);
    // The address block spans rows 2 to 7 and columns 2 to 4, beside the six label and field rows.
    Frame5Layout->addLayout(layout7_2, 2, 2, 6, 3);
    const QList<QPair<QLabel*, QWidget*>> rows = {{TextLabel8_2, SetIdEdit},  {TextLabel10_2, SetPhoneEdit},
                                                  {textLabel1, SetFaxEdit},   {textLabel2, SetCellEdit},
                                                  {textLabel1_2, SetVatEdit}, {TextLabel6_2, SetNotesText}};
    for (int index = 0; index < rows.size(); ++index) {
        // Rows start at 2, so index 0 (ID#) lands on row 2 and index 5 (Notes) on row 7.
        Frame5Layout->addWidget(rows.at(index).first, 2 + index, 0);
        Frame5Layout->addWidget(rows.at(index).second, 2 + index, 1);
    }
    tabLayout_6->addWidget(Frame5);

    Layout13 = namedLayout<QVBoxLayout>("Layout13", 0, 6);
    PushButton1_2 = commandButton(tab_6, "PushButton1_2", true);
    setColour(PushButton1_2, QPalette::ButtonText, QColor(0, 0, 0));
    PushButton2_2 = commandButton(tab_6, "PushButton2_2", true);
    Layout13->addWidget(PushButton1_2);
    Layout13->addItem(spacer(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    Layout13->addWidget(PushButton2_2);
    tabLayout_6->addLayout(Layout13);

    TabWidget2->addTab(tab_6, QString());
}

// ---------------------------------------------------------------------------
// Actions, menus and keys

void SalesGui::buildActions()
{
    // Group actions become members of their group through their parent; the plain actions beside
    // them are only placed in the same menus.
    fileMailActionGroup = named(new QActionGroup(this), "fileMailActionGroup");
    fileMailStatementsAction = groupAction(fileMailActionGroup, "fileMailStatementsAction");
    fileMailEmailAction = groupAction(fileMailActionGroup, "fileMailEmailAction");
    fileMailGroupRenewalsAction = plainAction(this, "fileMailGroupRenewalsAction");

    fileAdminActionGroup = named(new QActionGroup(this), "fileAdminActionGroup");
    fileBackupAction = groupAction(fileAdminActionGroup, "fileBackupAction");
    fileCashUpAction = groupAction(fileAdminActionGroup, "fileCashUpAction");
    fileMonthEndAction = groupAction(fileAdminActionGroup, "fileMonthEndAction");
    fileReceiveStockAction = groupAction(fileAdminActionGroup, "fileReceiveStockAction");
    fileAdminGroupCash_DateAction = plainAction(this, "fileAdminGroupCash_DateAction");
    fileAdminGroupReset_SequenceAction = plainAction(this, "fileAdminGroupReset_SequenceAction");
    fileAdminGroupWaiter_Cash_UpAction = plainAction(this, "fileAdminGroupWaiter_Cash_UpAction");
    fileLogoutAction = plainAction(this, "fileLogoutAction");
    fileExitAction = plainAction(this, "fileExitAction");

    editFindAction = plainAction(this, "editFindAction");
    editSerialSearchAction = plainAction(this, "editSerialSearchAction");
    editEdit_Bill_CtrlF12Action = plainAction(this, "editEdit_Bill_CtrlF12Action");
    editClientActionGroup = named(new QActionGroup(this), "editClientActionGroup");
    editClientPurgeAction = groupAction(editClientActionGroup, "editClientPurgeAction");
    editClientMergeAction = groupAction(editClientActionGroup, "editClientMergeAction");
    editManageActionGroup = named(new QActionGroup(this), "editManageActionGroup");
    editManageGroupDepartmentsAction = plainAction(this, "editManageGroupDepartmentsAction");
    editInventoryAction = groupAction(editManageActionGroup, "editInventoryAction");
    editManageGroupCompositionsAction = plainAction(this, "editManageGroupCompositionsAction");
    editManageGroupOrdersAction = plainAction(this, "editManageGroupOrdersAction");
    editManageGroupSuppliersAction = plainAction(this, "editManageGroupSuppliersAction");
    editClearAllAction = plainAction(this, "editClearAllAction");
    editPreferencesAction = plainAction(this, "editPreferencesAction");
    editReturnsAction = plainAction(this, "editReturnsAction");

    viewStatementAction = plainAction(this, "viewStatementAction");
    viewJournalAction = plainAction(this, "viewJournalAction");
    viewAuditAction = plainAction(this, "viewAuditAction");
    ViewReportsActionGroup = named(new QActionGroup(this), "ViewReportsActionGroup");
    ViewReportsGroupOutstanding_InvoicesAction =
        plainAction(this, "ViewReportsGroupOutstanding_InvoicesAction");
    ViewReportsGroupPending_OrdersAction = plainAction(this, "ViewReportsGroupPending_OrdersAction");
    viewReportsInventoryAction = groupAction(ViewReportsActionGroup, "viewReportsInventoryAction");
    viewReportsNewClientsAction = groupAction(ViewReportsActionGroup, "viewReportsNewClientsAction");
    viewReportsClientPurchasesAction =
        groupAction(ViewReportsActionGroup, "viewReportsClientPurchasesAction");
    viewReportsClientExpenditureAction =
        groupAction(ViewReportsActionGroup, "viewReportsClientExpenditureAction");
    viewReportsClientDebtAction = groupAction(ViewReportsActionGroup, "viewReportsClientDebtAction");
    // Only three report actions are checkable, so only they show a check mark within their
    // exclusive group.
    ViewReportsGroupCommisonsAction =
        groupAction(ViewReportsActionGroup, "ViewReportsGroupCommisonsAction", true);
    ViewReportsGroupStock_LevelsAction = plainAction(this, "ViewReportsGroupStock_LevelsAction");
    ViewReportsGroupRecieved_Stock_AuditAction =
        groupAction(ViewReportsActionGroup, "ViewReportsGroupRecieved_Stock_AuditAction", true);
    ViewReportsGroupActionsAction = plainAction(this, "ViewReportsGroupActionsAction");
    ViewReportsGroupSP_PerformanceAction =
        groupAction(ViewReportsActionGroup, "ViewReportsGroupSP_PerformanceAction", true);
    ViewReportsGroupPerformance_AnalysisAction =
        plainAction(this, "ViewReportsGroupPerformance_AnalysisAction");
    ViewReportsGroupPrice_ListAction = plainAction(this, "ViewReportsGroupPrice_ListAction");
    ViewReportsGroupAll_clientsAction = plainAction(this, "ViewReportsGroupAll_clientsAction");
    ViewReportsGroupReturnablesAction = plainAction(this, "ViewReportsGroupReturnablesAction");
    ViewReportsGroupDaily_Stock_SalesAction = plainAction(this, "ViewReportsGroupDaily_Stock_SalesAction");
    ViewReportsGroupVoided_documentsAction = plainAction(this, "ViewReportsGroupVoided_documentsAction");

    helpContentsAction = plainAction(this, "helpContentsAction");
    helpAboutAction = plainAction(this, "helpAboutAction");

    // Every function-key action is checkable in one group; the handlers connected to them do not
    // read the checked state.
    FKeyActionGroup = named(new QActionGroup(this), "FKeyActionGroup");
    F1Action = groupAction(FKeyActionGroup, "F1Action", true);
    F2Action = groupAction(FKeyActionGroup, "F2Action", true);
    F3Action = groupAction(FKeyActionGroup, "F3Action", true);
    F9Action = groupAction(FKeyActionGroup, "F9Action", true);
    F10Action = groupAction(FKeyActionGroup, "F10Action", true);
    F11Action = groupAction(FKeyActionGroup, "F11Action", true);
    F12Action = groupAction(FKeyActionGroup, "F12Action", true);
}

void SalesGui::buildMenus()
{
    menubar = named(new QMenuBar(this), "menubar");
    setMenuBar(menubar);

    // Menus are parented to the window; their titles are set later in retranslateActions.
    m_fileMenu = new QMenu(this);
    // The menu opens with a line above Mail; a collapsing menu would hide it.
    m_fileMenu->setSeparatorsCollapsible(false);
    m_fileMenu->addSeparator();
    m_mailMenu = new QMenu(this);
    m_fileMenu->addMenu(m_mailMenu);
    m_mailMenu->addActions({fileMailStatementsAction, fileMailEmailAction, fileMailGroupRenewalsAction});
    m_fileMenu->addSeparator();
    m_adminMenu = new QMenu(this);
    m_fileMenu->addMenu(m_adminMenu);
    m_adminMenu->addActions({fileBackupAction, fileCashUpAction, fileMonthEndAction, fileReceiveStockAction,
                             fileAdminGroupCash_DateAction, fileAdminGroupReset_SequenceAction,
                             fileAdminGroupWaiter_Cash_UpAction});
    m_fileMenu->addAction(fileLogoutAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(fileExitAction);
    // The File menu is added to the bar only after its items are in place.
    menubar->addMenu(m_fileMenu);

    m_editMenu = new QMenu(this);
    m_editMenu->addActions({editFindAction, editSerialSearchAction, editEdit_Bill_CtrlF12Action});
    m_editMenu->addSeparator();
    m_clientsMenu = new QMenu(this);
    m_editMenu->addMenu(m_clientsMenu);
    m_clientsMenu->addActions({editClientPurgeAction, editClientMergeAction});
    m_manageMenu = new QMenu(this);
    m_editMenu->addMenu(m_manageMenu);
    m_manageMenu->addActions({editManageGroupDepartmentsAction, editInventoryAction,
                              editManageGroupCompositionsAction, editManageGroupOrdersAction,
                              editManageGroupSuppliersAction});
    m_editMenu->addSeparator();
    m_editMenu->addAction(editClearAllAction);
    m_editMenu->addSeparator();
    m_editMenu->addActions({editPreferencesAction, editReturnsAction});
    menubar->addMenu(m_editMenu);

    m_viewMenu = new QMenu(this);
    m_viewMenu->addActions({viewStatementAction, viewJournalAction, viewAuditAction});
    m_viewMenu->addSeparator();
    m_reportsMenu = new QMenu(this);
    m_viewMenu->addMenu(m_reportsMenu);
    m_reportsMenu->addActions(
        {ViewReportsGroupOutstanding_InvoicesAction, ViewReportsGroupPending_OrdersAction,
         viewReportsInventoryAction, viewReportsNewClientsAction, viewReportsClientPurchasesAction,
         viewReportsClientExpenditureAction, viewReportsClientDebtAction, ViewReportsGroupCommisonsAction,
         ViewReportsGroupStock_LevelsAction, ViewReportsGroupRecieved_Stock_AuditAction,
         ViewReportsGroupActionsAction, ViewReportsGroupSP_PerformanceAction,
         ViewReportsGroupPerformance_AnalysisAction, ViewReportsGroupPrice_ListAction,
         ViewReportsGroupAll_clientsAction, ViewReportsGroupReturnablesAction,
         ViewReportsGroupDaily_Stock_SalesAction, ViewReportsGroupVoided_documentsAction});
    menubar->addMenu(m_viewMenu);

    m_helpMenu = new QMenu(this);
    m_helpMenu->addAction(helpContentsAction);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(helpAboutAction);
    menubar->addMenu(m_helpMenu);
}

// A shortcut only works while its action sits on a visible widget, and two
// live bindings of one key cancel each other. So every key lives on the
// window itself (the menu bar is hidden in touch mode), once.
void SalesGui::buildKeys()
{
    addActions({F1Action, F2Action, F3Action, F9Action, F10Action, F11Action, F12Action, editFindAction,
                editClearAllAction});

    // Each page key is a window action whose list of buttons is also recorded in m_pageKeys, so
    // isPageKey can test the same buttons that a press would click.
    const auto pageKey = [this](const char* name, const QList<QPushButton*>& buttons) {
        auto* action = plainAction(this, name);
        addAction(action);
        m_pageKeys.append({action, buttons});
        // The lambda copies the button list; a press clicks the first shown, enabled button in it.
        connect(action, &QAction::triggered, this, [this, buttons] { pressShownButton(buttons); });
        return action;
    };
    // F5 clicks Clear All on the Sales page or, when that page is hidden, Clear All on the Receipt
    // page; their shortcut keys are set later by retranslateActions.
    m_keyF5 = pageKey("F5Key", {PushButton3, pushButton37_2});
    m_keyF6 = pageKey("F6Key", {PushButton4, pushButton23});
    m_keyF7 = pageKey("F7Key", {OrderButton});
    m_keyF8 = pageKey("F8Key", {PushButton5, PushButton11});
    m_keyCtrlA = pageKey("CtrlAKey", {AddButton});
    m_keyCtrlR = pageKey("CtrlRKey", {RemoveButton});
}

bool SalesGui::pressShownButton(const QList<QPushButton*>& buttons)
{
    // Buttons are tried in list order; a button on a tab page that is not current counts as not
    // visible.
    for (QPushButton* button : buttons) {
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    // False means no button acted, so a caller such as the F3 handler can fall back to another
    // action.
    return false;
}

bool SalesGui::isPageKey(const QKeyEvent* event) const
{
    // The pressed key and its modifiers become one sequence, compared with each page key's
    // shortcut.
    const QKeySequence pressed(event->keyCombination());
    for (const PageKey& key : m_pageKeys) {
        // A disabled action, or one bound to another key, is skipped.
        if (!key.action->isEnabled() || key.action->shortcut() != pressed)
            continue;
        // The key is claimed only when a press would really click something; otherwise the editor
        // keeps it, for example Ctrl+A stays select-all off the item entry page.
        for (const QPushButton* button : key.buttons)
            if (button->isVisible() && button->isEnabled())
                return true;
    }
    return false;
}

// Text editors keep Ctrl+A (select all) for themselves; on the item entry
// page it means Add, so the window claims its page keys from them.
void SalesGui::claimPageKeysFromEditors()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Line edits, text edits, combo boxes and item views each get the window as event filter.
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QTextEdit*>(child) ||
            qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractItemView*>(child))
            child->installEventFilter(this);
    }
}

bool SalesGui::eventFilter(QObject* watched, QEvent* event)
{
    // Ignoring the shortcut override and filtering it out keeps the editor from taking the key, so
    // the window's page key action fires instead.
    if (event->type() == QEvent::ShortcutOverride && isPageKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // Every other event goes on to the base class filter.
    return TillWindow::eventFilter(watched, event);
}

void SalesGui::makeConnections()
{
    connect(WaiterEdit, &QLineEdit::returnPressed, this, &SalesGui::waiterSelected);
    connect(viewStatementAction, &QAction::triggered, this, &SalesGui::viewStatement);
    connect(viewReportsNewClientsAction, &QAction::triggered, this, &SalesGui::newClientsReport);
    connect(viewReportsInventoryAction, &QAction::triggered, this, &SalesGui::merchandiseReport);
    connect(ViewReportsGroupStock_LevelsAction, &QAction::triggered, this, &SalesGui::stockLevelReport);
    connect(ViewReportsGroupSP_PerformanceAction, &QAction::triggered, this, &SalesGui::SpPerformanceReport);
    connect(ViewReportsGroupReturnablesAction, &QAction::triggered, this, &SalesGui::returnablesReport);
    connect(ViewReportsGroupRecieved_Stock_AuditAction, &QAction::triggered, this,
            &SalesGui::stockTraceAudit);
    connect(ViewReportsGroupPrice_ListAction, &QAction::triggered, this, &SalesGui::priceList);
    connect(ViewReportsGroupPerformance_AnalysisAction, &QAction::triggered, this, &SalesGui::analysisReport);
    connect(ViewReportsGroupPending_OrdersAction, &QAction::triggered, this, &SalesGui::pendingOrders);
    connect(ViewReportsGroupOutstanding_InvoicesAction, &QAction::triggered, this,
            &SalesGui::outstandingInvoices);
    connect(ViewReportsGroupCommisonsAction, &QAction::triggered, this, &SalesGui::commissionReport);
    connect(ViewReportsGroupAll_clientsAction, &QAction::triggered, this, &SalesGui::allClientsReport);
    connect(ViewReportsGroupActionsAction, &QAction::triggered, this, &SalesGui::actionReport);
    connect(viewReportsClientPurchasesAction, &QAction::triggered, this, &SalesGui::clientPurchasesReport);
    connect(viewReportsClientExpenditureAction, &QAction::triggered, this,
            &SalesGui::clientExpenditureReport);
    connect(viewReportsClientDebtAction, &QAction::triggered, this, &SalesGui::clientDebtReport);
    connect(viewJournalAction, &QAction::triggered, this, &SalesGui::journalTrail);
    connect(viewAuditAction, &QAction::triggered, this, &SalesGui::auditTrail);
    connect(VendListView, &QTreeWidget::itemClicked, this, &SalesGui::vendListViewItemSelected);
    connect(TypeComboBox, &QComboBox::activated, this, &SalesGui::categoryChanged);
    connect(TotalEdit, &QLineEdit::textChanged, this, &SalesGui::vendItemChanged);
    // Each tender field sends its text to the string overload, which the Sales override skips for
    // a null string.
    connect(TipAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    connect(tax2_tb, &QCheckBox::clicked, this, &SalesGui::vendTaxChanged);
    connect(tax1_tb, &QCheckBox::clicked, this, &SalesGui::vendTaxChanged);
    // The tab index is turned into its page widget before tabChanged runs.
    connect(TabWidget2, &QTabWidget::currentChanged, this,
            [this](int index) { tabChanged(TabWidget2->widget(index)); });
    connect(RemoveButton, &QPushButton::clicked, this, &SalesGui::vendRemoveItem);
    connect(ReceiptListView, &QTreeWidget::itemDoubleClicked, this, &SalesGui::showPastReceipt);
    connect(QuoteListView, &QTreeWidget::itemDoubleClicked, this, &SalesGui::showPastQuote);
    connect(QuantityEdit, &QLineEdit::textChanged, this, &SalesGui::vendItemChanged);
    connect(QuantityEdit, &QLineEdit::returnPressed, this, &SalesGui::vendAddItem);
    connect(PushButton5, &QPushButton::clicked, this, &SalesGui::processInvoice);
    connect(PushButton4, &QPushButton::clicked, this, &SalesGui::F6DeleteItem);
    connect(pushButton32, &QPushButton::clicked, this, &SalesGui::cashPad);
    connect(pushButton30, &QPushButton::clicked, this, &SalesGui::transferTable);
    connect(PushButton3, &QPushButton::clicked, this, &SalesGui::F5clearAll);
    connect(pushButton29, &QPushButton::clicked, this, &SalesGui::voidInvoice);
    connect(pushButton28, &QPushButton::clicked, this, &SalesGui::voidReceipt);
    connect(pushButton23, &QPushButton::clicked, this, &SalesGui::cashDrawer);
    connect(PushButton2_2, &QPushButton::clicked, this, &SalesGui::updateAccount);
    connect(pushButton22, &QPushButton::clicked, this, &SalesGui::pullQuote);
    connect(pushButton21, &QPushButton::clicked, this, &SalesGui::showPastRefund);
    connect(PushButton18, &QPushButton::clicked, this, &SalesGui::showPastReceipt);
    connect(PushButton17_2, &QPushButton::clicked, this, &SalesGui::showPastQuote);
    connect(PushButton17, &QPushButton::clicked, this, &SalesGui::showPastInvoice);
    connect(PushButton1_2, &QPushButton::clicked, this, &SalesGui::newAccount);
    connect(PushButton11, &QPushButton::clicked, this, &SalesGui::processReceipt);
    // qOverload picks the form without an account, which uses the current one.
    connect(PushButton10, &QPushButton::clicked, this, qOverload<>(&SalesGui::refreshReceipt));
    connect(PriceEdit, &QLineEdit::textChanged, this, &SalesGui::vendItemChanged);
    connect(PriceEdit, &QLineEdit::returnPressed, this, &SalesGui::vendAddItem);
    connect(PriceComboBox, &QComboBox::activated, this, &SalesGui::vendPriceTierChanged);
    connect(PreviewPushButton, &QPushButton::clicked, this, &SalesGui::previewInvoice);
    // Any change in the paid-invoice selection recalculates through the no-argument form.
    connect(PayListView, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&SalesGui::payInvChanged));
    connect(OrderButton, &QPushButton::clicked, this, &SalesGui::orderInvoice);
    connect(NameComboBox, &QComboBox::editTextChanged, this, &SalesGui::tableTextChanged);
    // An account loads when an entry is chosen or Return is pressed, never
    // while the pointer merely passes over the list.
    connect(NameComboBox, &QComboBox::textActivated, this, qOverload<>(&SalesGui::clientDetails));
    connect(LessEdit, &QLineEdit::textChanged, this, &SalesGui::vendItemChanged);
    connect(LessEdit, &QLineEdit::returnPressed, this, &SalesGui::vendAddItem);
    connect(ItemComboBox, &QComboBox::textActivated, this, &SalesGui::itemSelected);
    connect(InvoiceListView, &QTreeWidget::itemDoubleClicked, this, &SalesGui::showPastInvoice);
    connect(helpContentsAction, &QAction::triggered, this, &SalesGui::helpContents);
    connect(helpAboutAction, &QAction::triggered, this, &SalesGui::helpAbout);
    connect(fileReceiveStockAction, &QAction::triggered, this, &SalesGui::receiveStock);
    connect(fileMonthEndAction, &QAction::triggered, this, &SalesGui::monthEnd);
    connect(fileMailStatementsAction, &QAction::triggered, this, &SalesGui::mailStatements);
    connect(fileMailGroupRenewalsAction, &QAction::triggered, this, &SalesGui::renewals);
    connect(fileMailEmailAction, &QAction::triggered, this, &SalesGui::emailRun);
    connect(fileLogoutAction, &QAction::triggered, this, &SalesGui::logout);
    // Exit closes the window instead of calling a slot of its own.
    connect(fileExitAction, &QAction::triggered, this, &QWidget::close);
    connect(fileCashUpAction, &QAction::triggered, this, &SalesGui::cashUp);
    connect(fileBackupAction, &QAction::triggered, this, &SalesGui::backup);
    connect(fileAdminGroupReset_SequenceAction, &QAction::triggered, this, &SalesGui::resetSequence);
    connect(fileAdminGroupCash_DateAction, &QAction::triggered, this, &SalesGui::cashDate);
    connect(F9Action, &QAction::triggered, this, &SalesGui::F9);
    // F3 is also the key of a button on the Sales and the Receipt page; there
    // the page's button acts, elsewhere the window's F3.
    connect(F3Action, &QAction::triggered, this, [this] {
        if (!pressShownButton({PreviewPushButton, PushButton10}))
            F3();
    });
    connect(F2Action, &QAction::triggered, this, &SalesGui::F2);
    connect(F1Action, &QAction::triggered, this, &SalesGui::F1);
    connect(F12Action, &QAction::triggered, this, &SalesGui::F12);
    connect(F11Action, &QAction::triggered, this, &SalesGui::F11);
    connect(F10Action, &QAction::triggered, this, &SalesGui::F10);
    connect(EFTAssistPushButton, &QPushButton::clicked, this, &SalesGui::eftAssist);
    connect(EFTAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    connect(editSerialSearchAction, &QAction::triggered, this, &SalesGui::serialSearch);
    connect(editReturnsAction, &QAction::triggered, this, &SalesGui::editReturns);
    connect(EditPushButton, &QPushButton::clicked, this, &SalesGui::editInvoice);
    connect(editPreferencesAction, &QAction::triggered, this, &SalesGui::preferences);
    connect(editManageGroupSuppliersAction, &QAction::triggered, this, &SalesGui::manageSuppliers);
    connect(editManageGroupOrdersAction, &QAction::triggered, this, &SalesGui::manageStockOrders);
    connect(editManageGroupDepartmentsAction, &QAction::triggered, this, &SalesGui::manageDepartments);
    connect(editManageGroupCompositionsAction, &QAction::triggered, this, &SalesGui::manageCompositions);
    connect(editInventoryAction, &QAction::triggered, this, &SalesGui::editInventory);
    connect(editFindAction, &QAction::triggered, this, &SalesGui::find);
    connect(editEdit_Bill_CtrlF12Action, &QAction::triggered, this, &SalesGui::editBill);
    connect(editClientPurgeAction, &QAction::triggered, this, &SalesGui::purgeClient);
    connect(editClientMergeAction, &QAction::triggered, this, &SalesGui::mergeClient);
    connect(editClearAllAction, &QAction::triggered, this, &SalesGui::clear);
    connect(CouponAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    connect(comboBox5, &QComboBox::activated, this, &SalesGui::historyPeriod);
    connect(ChequeAssistPushButton, &QPushButton::clicked, this, &SalesGui::chequeAssist);
    connect(ChequeAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    // Keep Credit recalculates through the no-argument form, since a click carries no text.
    connect(checkBox4, &QCheckBox::clicked, this, qOverload<>(&SalesGui::amountTenderedChanged));
    connect(CashAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    connect(CardAssistPushButton, &QPushButton::clicked, this, &SalesGui::cardAssist);
    connect(CardAmountEdit, &QLineEdit::textChanged, this,
            qOverload<const QString&>(&SalesGui::amountTenderedChanged));
    connect(buttonGroup1, &QButtonGroup::idClicked, this, &SalesGui::touchButton);
    connect(bankNoteButton6, &QPushButton::clicked, this, &SalesGui::fastCash6);
    connect(bankNoteButton5, &QPushButton::clicked, this, &SalesGui::fastCash5);
    connect(bankNoteButton4, &QPushButton::clicked, this, &SalesGui::fastCash4);
    connect(bankNoteButton3, &QPushButton::clicked, this, &SalesGui::fastCash3);
    connect(bankNoteButton2, &QPushButton::clicked, this, &SalesGui::fastCash2);
    connect(bankNoteButton1, &QPushButton::clicked, this, &SalesGui::fastCash1);
    connect(AddButton, &QPushButton::clicked, this, &SalesGui::vendAddItem);
    connect(pushButton33, &QPushButton::clicked, this, &SalesGui::cardPad);
    connect(pushButton34, &QPushButton::clicked, this, &SalesGui::chequePad);
    connect(pushButton35, &QPushButton::clicked, this, &SalesGui::couponPad);
    connect(pushButton36, &QPushButton::clicked, this, &SalesGui::eftPad);
    connect(pushButton37, &QPushButton::clicked, this, &SalesGui::tipPad);
    connect(fileAdminGroupWaiter_Cash_UpAction, &QAction::triggered, this, &SalesGui::waiterCashUp);
    connect(ViewReportsGroupDaily_Stock_SalesAction, &QAction::triggered, this, &SalesGui::dailySalesReport);
    // The Receipt page's Clear All button runs the same slot as the Sales page's.
    connect(pushButton37_2, &QPushButton::clicked, this, &SalesGui::F5clearAll);
    connect(ViewReportsGroupVoided_documentsAction, &QAction::triggered, this, &SalesGui::voidsReport);
    // The SnapScan button runs the same F12 slot as the F12 key.
    connect(pushButton23_2, &QPushButton::clicked, this, &SalesGui::F12);
    // Done last, after every other connection of the two combo boxes is made.
    connectEditableCombos();
}

// Two habits of the toolkit's editable combo boxes do not suit the till:
// completing typed text inline (a typed "TABLE 1" could become "TABLE 10"),
// and reporting an entry as chosen when the focus merely leaves a box whose
// text matches it. The boxes here complete nothing and report a choice only
// from their list; Return is handled on its own.
void SalesGui::connectEditableCombos()
{
    for (QComboBox* combo : {NameComboBox, ItemComboBox}) {
        // No completer, so typed text is never completed inline.
        combo->setCompleter(nullptr);
        // Disconnects every connection from the line edit's editingFinished to the combo box,
        // removing its choice on focus loss.
        disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    }
    // Only the table box gets its own Return handling; the item box keeps no Return link here.
    connect(NameComboBox->lineEdit(), &QLineEdit::returnPressed, this, &SalesGui::nameComboReturnPressed);
}

// Return in the table box: a text that is exactly one of the entries makes
// that entry current, then the box's account is looked up, as on a choice.
void SalesGui::nameComboReturnPressed()
{
    // An empty text does nothing.
    const QString text = NameComboBox->currentText();
    if (text.isEmpty())
        return;
    // Exact and case sensitive: typing "TABLE 1" with entries "TABLE 1" and "TABLE 10" selects
    // "TABLE 1" only.
    const int match = NameComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0)
        NameComboBox->setCurrentIndex(match);
    // Runs with no exact match too; the current index then stays where it was.
    clientDetails();
}

void SalesGui::setFocusChain()
{
    const QList<QWidget*> chain = {NameComboBox,
                                   ItemComboBox,
                                   QuantityEdit,
                                   LessEdit,
                                   PriceEdit,
                                   WaiterEdit,
                                   SetNameEdit,
                                   CheckBox2,
                                   SetDiscountAEdit,
                                   SetDiscountCEdit,
                                   SetEmailEdit,
                                   SetIdEdit,
                                   SetPhoneEdit,
                                   SetFaxEdit,
                                   SetCellEdit,
                                   SetPostalText,
                                   SetShippingText,
                                   SetNotesText,
                                   PushButton2_2,
                                   PushButton1_2,
                                   TabWidget2,
                                   SalesGuiPersonEdit,
                                   TypeComboBox,
                                   NotesEdit,
                                   RemoveButton,
                                   AddButton,
                                   VendListView,
                                   PushButton3,
                                   PushButton4,
                                   PushButton5,
                                   CashAmountEdit,
                                   PushButton10,
                                   PushButton11,
                                   InvoiceListView,
                                   ReceiptListView,
                                   PushButton17,
                                   PushButton18,
                                   tax1_tb,
                                   tax2_tb,
                                   PushButton17_2,
                                   QuoteListView,
                                   tabWidget3,
                                   TotalEdit,
                                   OrderButton,
                                   EditPushButton,
                                   bankNoteButton1,
                                   bankNoteButton2,
                                   bankNoteButton3,
                                   bankNoteButton4,
                                   bankNoteButton5,
                                   bankNoteButton6,
                                   PayListView,
                                   PayRefEdit,
                                   checkBox4,
                                   OutBalEdit,
                                   ChangeEdit,
                                   CurBalEdit,
                                   ChequeAmountEdit,
                                   CouponAmountEdit,
                                   TipAmountEdit,
                                   CardAmountEdit,
                                   ChequeAssistPushButton,
                                   EFTAssistPushButton,
                                   EFTAmountEdit,
                                   CardAssistPushButton,
                                   pushButton23,
                                   RefundListView,
                                   pushButton22,
                                   pushButton21,
                                   pushButton28,
                                   pushButton29,
                                   comboBox5,
                                   SetVatEdit};
    // Each widget is linked to the next, so Tab follows the list order across all pages, starting
    // at the table box.
    for (int index = 1; index < chain.size(); ++index)
        setTabOrder(chain.at(index - 1), chain.at(index));
}

void SalesGui::setBuddies()
{
    // A label's mnemonic, such as the W of "&Waiter #", moves focus to its buddy field.
    TextLabel5->setBuddy(WaiterEdit);
    TextLabel2->setBuddy(NameComboBox);
    TextLabel14->setBuddy(TypeComboBox);
    ItemLabel->setBuddy(ItemComboBox);
    PayRefLabel->setBuddy(PayRefEdit);
    textLabel6->setBuddy(CouponAmountEdit);
    textLabel1_4->setBuddy(TipAmountEdit);
    TextLabel17->setBuddy(CashAmountEdit);
}

// ---------------------------------------------------------------------------
// Texts

void SalesGui::languageChange()
{
    // Runs the three text passes; the constructor calls this once after all widgets, actions and
    // keys exist.
    setWindowTitle(tr("Brovanel"));
    retranslateSalesPage();
    retranslateOtherPages();
    retranslateActions();
}

void SalesGui::retranslateSalesPage()
{
    // The picture labels keep their pictures: a QLabel's text would replace them.
    GroupBox1->setTitle(tr("Client"));
    textLabel4->setText(tr("Pricing"));
    TextLabel5->setText(tr("&Waiter #"));
    TextLabel2->setText(tr("F1 &Table"));
    NameComboBox->setToolTip(tr("Enter the table number here"));
    pushButton30->setText(tr("Transfer\nTable"));
    TabWidget2->setTabText(TabWidget2->indexOf(tab), tr("F9 Sales"));

    tabWidget3->setTabText(tabWidget3->indexOf(tab_2), tr("F2"));
    tabWidget3->setTabText(tabWidget3->indexOf(tab_3), tr("F11 Department Selection"));
    // The arrow buttons carry their pictures only, so their text is emptied.
    AddButton->setText(QString());
    RemoveButton->setText(QString());
    GroupBox3->setTitle(QString());
    CodeLabel->setText(tr("Code"));
    TextLabel14->setText(tr("&Cat."));
    tax1_tb->setText(tr("VAT"));
    TextLabel8->setText(tr("Waiter"));
    TextLabel16->setText(tr("%"));
    tax2_tb->setText(tr("PST"));
    codeLabel->setText(QString());
    codeLabel->setToolTip(tr("This indicates the code for the selected Item."));
    LessLabel->setText(tr("Less"));
    // Cleared before filling, so a second run does not duplicate the categories.
    TypeComboBox->clear();
    TypeComboBox->addItems({tr("Inventory"), tr("Remarks"), tr("Pvt. Notes")});
    PriceLabel->setText(tr("Unit Price."));
    ItemLabel->setText(tr("F2 &Item"));
    TextLabel12->setText(tr("Total."));
    QuantityLabel->setText(tr("Qty."));
    StockLabel->setText(tr("Stock"));

    // Only the five top keys get captions here; the content keys on the touch pad get none.
    toolButton1->setText(tr("Top Level"));
    toolButton2->setText(tr("Delete"));
    toolButton3->setText(tr("Prev"));
    toolButton4->setText(tr("Next"));
    toolButton21->setText(tr("Qty"));
    QtyLabel->setText(QString());

    GroupBox2->setTitle(tr("Invoiced Items"));
    // Four headers for the four columns of the invoiced-items list.
    setHeaders(VendListView, {tr("Qty."), tr("Description"), tr("Disc.%"), tr("Amount")});
    PreviewPushButton->setText(tr("F3 Preview"));
    PushButton3->setText(tr("F5 Clear All"));
    PushButton4->setText(tr("F6 Delete"));
    EditPushButton->setText(tr("Edit"));
    OrderButton->setText(tr("F7 Order"));
    PushButton5->setText(tr("F8 Print Bill"));
}

void SalesGui::retranslateOtherPages()
{
    TabWidget2->setTabText(TabWidget2->indexOf(tab_4), tr("F10 Receipt"));
    TextLabel18->setText(tr("Balance"));
    TextLabel19->setText(tr("Outstanding"));
    ChangeDueLabel->setText(tr("Change Due"));
    checkBox4->setText(tr("Keep Credit"));
    PayRefLabel->setText(tr("&Ref Notes"));
    TextLabel17->setText(tr("F10 Cash"));
    CardAssistPushButton->setText(tr("C/Card"));
    ChequeAssistPushButton->setText(tr("Cheque"));
    textLabel6->setText(tr("&Coupon"));
    EFTAssistPushButton->setText(tr("EFT"));
    textLabel1_4->setText(tr("T&ip"));
    // A text pass also empties every balance and tender amount.
    for (QLineEdit* amount : {CurBalEdit, OutBalEdit, ChangeEdit, CashAmountEdit, CardAmountEdit,
                              ChequeAmountEdit, CouponAmountEdit, EFTAmountEdit, TipAmountEdit})
        amount->setText(QString());
    for (QPushButton* button :
         {pushButton32, pushButton33, pushButton34, pushButton35, pushButton36, pushButton37, bankNoteButton1,
          bankNoteButton2, bankNoteButton3, bankNoteButton4, bankNoteButton5, bankNoteButton6})
        button->setText(QString());
    // The paid-invoice list has two columns: invoice number and amount.
    setHeaders(PayListView, {tr("Inv. #"), tr("Amount")});
    pushButton37_2->setText(tr("F5 Clear All"));
    PushButton10->setText(tr("F3 Refresh"));
    pushButton23->setText(tr("F6 Cash Draw"));
    pushButton23_2->setText(tr("F12 SnapScan"));
    PushButton11->setText(tr("F8 Process"));

    TabWidget2->setTabText(TabWidget2->indexOf(tab_5), tr("&Documents"));
    // The invoice list's fourth column is the receipt number that voidInvoice checks.
    setHeaders(InvoiceListView, {tr("Invoice #"), tr("Date"), tr("Amount"), tr("Receipt #")});
    setHeaders(ReceiptListView, {tr("Receipt #"), tr("Date"), tr("Amount")});
    setHeaders(QuoteListView, {tr("Quote #"), tr("Date"), tr("Amount")});
    setHeaders(RefundListView, {tr("Return #"), tr("Date"), tr("Amount")});
    PushButton17->setText(tr("View Invoice"));
    PushButton18->setText(tr("View Receipt"));
    PushButton17_2->setText(tr("View Quote"));
    pushButton22->setText(tr("Pull Quote"));
    pushButton22->setToolTip(tr("<em>Pull</em> the selected quote into the Sales editor"));
    pushButton21->setText(tr("View Return"));
    pushButton28->setText(tr("Void Receipt"));
    pushButton29->setText(tr("Void Invoice"));
    textLabel1_3->setText(tr("History Over"));
    comboBox5->clear();
    // The order matters: historyPeriod receives the index, 0 for Today up to 4 for Forever.
    comboBox5->addItems({tr("Today"), tr("This Week"), tr("This Month"), tr("This Year"), tr("Forever")});

    TabWidget2->setTabText(TabWidget2->indexOf(tab_6), tr("Client"));
    TextLabel1_2->setText(tr("Name"));
    CheckBox2->setText(tr("Bad Debt"));
    checkBox5->setText(tr("Keep Credit"));
    GroupBox1_2->setTitle(tr("Discount"));
    TextLabel3_2->setText(tr("Inventory"));
    TextLabel5_2->setText(tr("Other"));
    TextLabel2_2->setText(tr("Email"));
    textLabel5->setText(tr("Pricing"));
    TextLabel8_2->setText(tr("ID#"));
    TextLabel10_2->setText(tr("Phone"));
    textLabel1->setText(tr("Fax"));
    textLabel2->setText(tr("Cell"));
    // The VAT caption is right-aligned through rich text markup instead of the label's alignment.
    textLabel1_2->setText(tr("<p align=\"right\">Vat#</p>"));
    TextLabel6_2->setText(tr("Notes"));
    TextLabel7_2->setText(tr("Name\nPostal\nAddress"));
    TextLabel9_2->setText(tr("Home\nAddress"));
    PushButton1_2->setText(tr("New"));
    PushButton2_2->setText(tr("Update"));
}

void SalesGui::retranslateActions()
{
    setMenuTexts(fileMailStatementsAction, tr("&Statements"));
    setMenuTexts(fileMailEmailAction, tr("&Email"));
    setMenuTexts(fileMailGroupRenewalsAction, tr("Renewals"));
    setMenuTexts(fileBackupAction, tr("&Backup"));
    setMenuTexts(fileCashUpAction, tr("&Cash Up"));
    setMenuTexts(fileMonthEndAction, tr("&Month End"));
    setMenuTexts(fileReceiveStockAction, tr("&Receive Stock"));
    setMenuTexts(fileAdminGroupCash_DateAction, tr("Cash &Date"));
    setMenuTexts(fileAdminGroupReset_SequenceAction, tr("Reset Sequence"));
    setMenuTexts(fileAdminGroupWaiter_Cash_UpAction, tr("Waiter Cash Up"));
    setMenuTexts(fileLogoutAction, tr("&Logout"));
    setMenuTexts(fileExitAction, tr("E&xit"), tr("Exit"));

    setMenuTexts(editFindAction, tr("&Find"));
    // Shortcuts go through tr, so a translation can bind another key.
    editFindAction->setShortcut(QKeySequence(tr("Ctrl+F")));
    setMenuTexts(editSerialSearchAction, tr("&Search on S/N .."));
    setMenuTexts(editEdit_Bill_CtrlF12Action, tr("Change Invoice"));
    setMenuTexts(editClientPurgeAction, tr("&Purge"));
    setMenuTexts(editClientMergeAction, tr("&Merge"));
    setMenuTexts(editManageGroupDepartmentsAction, tr("&Departments"));
    setMenuTexts(editInventoryAction, tr("&Inventory"));
    setMenuTexts(editManageGroupCompositionsAction, tr("&Compositions"));
    setMenuTexts(editManageGroupOrdersAction, tr("&Orders"));
    setMenuTexts(editManageGroupSuppliersAction, tr("&Suppliers"));
    setMenuTexts(editClearAllAction, tr("C&lear All"));
    editClearAllAction->setShortcut(QKeySequence(tr("Ctrl+L")));
    setMenuTexts(editPreferencesAction, tr("&Preferences ..."));
    setMenuTexts(editReturnsAction, tr("Returns"));

    setMenuTexts(viewStatementAction, tr("&Statement"));
    setMenuTexts(viewJournalAction, tr("&Journal"));
    setMenuTexts(viewAuditAction, tr("&Audit"));
    setMenuTexts(ViewReportsGroupOutstanding_InvoicesAction, tr("&Outstanding Invoices"));
    setMenuTexts(ViewReportsGroupPending_OrdersAction, tr("&Pending Orders"));
    setMenuTexts(viewReportsInventoryAction, tr("&Inventory Performance"));
    setMenuTexts(viewReportsNewClientsAction, tr("&New Clients"));
    setMenuTexts(viewReportsClientPurchasesAction, tr("Client &Purchases"));
    setMenuTexts(viewReportsClientExpenditureAction, tr("Client &Expenditure"));
    setMenuTexts(viewReportsClientDebtAction, tr("Client &Debt"));
    setMenuTexts(ViewReportsGroupCommisonsAction, tr("&Commissons"));
    setMenuTexts(ViewReportsGroupStock_LevelsAction, tr("Stock &Levels"));
    setMenuTexts(ViewReportsGroupRecieved_Stock_AuditAction, tr("&Recieved Stock Audit"));
    setMenuTexts(ViewReportsGroupActionsAction, tr("&Actions"));
    setMenuTexts(ViewReportsGroupSP_PerformanceAction, tr("S/P Performance"));
    setMenuTexts(ViewReportsGroupPerformance_AnalysisAction, tr("Performance Anal&ysis"));
    setMenuTexts(ViewReportsGroupPrice_ListAction, tr("Price List"));
    setMenuTexts(ViewReportsGroupAll_clientsAction, tr("All clients"));
    setMenuTexts(ViewReportsGroupReturnablesAction, tr("Returnables"));
    setMenuTexts(ViewReportsGroupDaily_Stock_SalesAction, tr("Daily Stock Sales"));
    setMenuTexts(ViewReportsGroupVoided_documentsAction, tr("&Voided documents"));

    setMenuTexts(helpContentsAction, tr("&Contents..."), tr("Contents"));
    setMenuTexts(helpAboutAction, tr("&About..."), tr("About"));

    const QList<QPair<QAction*, QString>> functionKeys = {
        {F1Action, tr("F1")},   {F2Action, tr("F2")},   {F3Action, tr("F3")},  {F9Action, tr("F9")},
        {F10Action, tr("F10")}, {F11Action, tr("F11")}, {F12Action, tr("F12")}};
    // Every function-key action has the text "Action" and its key from the table, such as F1 for
    // F1Action.
    for (const auto& [action, key] : functionKeys) {
        action->setText(tr("Action"));
        action->setShortcut(QKeySequence(key));
    }
    // The keys of the page buttons, named like the buttons' own accelerators.
    m_keyF5->setShortcut(QKeySequence(tr("F5")));
    m_keyF6->setShortcut(QKeySequence(tr("F6")));
    m_keyF7->setShortcut(QKeySequence(tr("F7")));
    m_keyF8->setShortcut(QKeySequence(tr("F8")));
    m_keyCtrlA->setShortcut(QKeySequence(tr("Ctrl+A")));
    m_keyCtrlR->setShortcut(QKeySequence(tr("Ctrl+R")));

    m_mailMenu->setTitle(tr("&Mail"));
    m_adminMenu->setTitle(tr("&Admin"));
    m_clientsMenu->setTitle(tr("&Clients"));
    m_manageMenu->setTitle(tr("&Manage"));
    m_reportsMenu->setTitle(tr("&Reports"));
    m_fileMenu->setTitle(tr("&File"));
    m_editMenu->setTitle(tr("&Edit"));
    m_viewMenu->setTitle(tr("&View"));
    m_helpMenu->setTitle(tr("&Help"));
}

// ---------------------------------------------------------------------------
// Form-level handlers

void SalesGui::tabChanged(QWidget* page)
{
    // Going to the Sales page focuses the item box; TabWidget2's index 1 is the Receipt page,
    // where the cash field gets focus.
    if (page == tab)
        ItemComboBox->setFocus();
    else if (page == TabWidget2->widget(1))
        CashAmountEdit->setFocus();
}

void SalesGui::vendTaxChanged()
{
    // A tax box click recalculates the line the same way a changed quantity or price does.
    vendItemChanged(QStringLiteral("0"));
}

void SalesGui::tableTextChanged(const QString&)
{
    // Disables the whole Sales page, children included, and clears the invoiced-item line as soon
    // as the table text is edited.
    tab->setEnabled(false);
    invoicedItemLabel->setText(QString());
}

void SalesGui::F1()
{
    WaiterEdit->clear();
    NameComboBox->setFocus();
    // Selects the whole table text so typing replaces it.
    NameComboBox->lineEdit()->selectAll();
    invoicedItemLabel->setText(QString());
}

void SalesGui::F2()
{
    TabWidget2->setCurrentWidget(tab);
    // Index 0 is the item entry page.
    tabWidget3->setCurrentIndex(0);
    ItemComboBox->setFocus();
    ItemComboBox->lineEdit()->selectAll();
}

void SalesGui::F3()
{
    // Reached only when neither Preview nor Refresh can be clicked; it selects the item entry page
    // without changing the outer tab.
    tabWidget3->setCurrentIndex(0);
    TypeComboBox->setFocus();
}

void SalesGui::F9()
{
    TabWidget2->setCurrentWidget(tab);
}

// A first F10 brings up the Receipt page; a second one there tenders the
// whole outstanding amount in cash, selected so that typing replaces it.
void SalesGui::F10()
{
    // The cash field takes the balance only when the Receipt page was already current before this
    // press.
    if (TabWidget2->currentWidget() == tab_4)
        CashAmountEdit->setText(CurBalEdit->text());
    TabWidget2->setCurrentWidget(tab_4);
    CashAmountEdit->setFocus();
    CashAmountEdit->selectAll();
}

void SalesGui::F11()
{
    TabWidget2->setCurrentWidget(tab);
    // Index 1 is the touch pad page.
    tabWidget3->setCurrentIndex(1);
}

void SalesGui::notImplemented(const QString& what)
{
    // Every warning has the same title; only the named slot changes.
    MessageBox::warning(this, QStringLiteral("Brovanel Sales"), tr("%1 Not Implemented").arg(what));
}

// ---------------------------------------------------------------------------
// Placeholders that warn until the logic class overrides them

void SalesGui::categoryChanged(int)
{
    // Each slot in this group warns with its own name until the logic class replaces it.
    notImplemented(QStringLiteral("categoryChanged ()"));
}

void SalesGui::preferences()
{
    notImplemented(QStringLiteral("preferences ()"));
}

void SalesGui::serialSearch()
{
    notImplemented(QStringLiteral("serialSearch ()"));
}

void SalesGui::logout()
{
    notImplemented(QStringLiteral("logout ()"));
}

void SalesGui::merchandiseReport()
{
    notImplemented(QStringLiteral("merchandiseReport ()"));
}

void SalesGui::newClientsReport()
{
    notImplemented(QStringLiteral("newClientsReport ()"));
}

void SalesGui::clientPurchasesReport()
{
    notImplemented(QStringLiteral("clientPurchasesReport ()"));
}

void SalesGui::clientExpenditureReport()
{
    notImplemented(QStringLiteral("clientExpenditureReport ()"));
}

void SalesGui::clientDebtReport()
{
    notImplemented(QStringLiteral("clientDebtReport ()"));
}

void SalesGui::editInventory()
{
    notImplemented(QStringLiteral("editInventory ()"));
}

void SalesGui::cashUp()
{
    notImplemented(QStringLiteral("cashUp()"));
}

void SalesGui::monthEnd()
{
    notImplemented(QStringLiteral("monthEnd ()"));
}

void SalesGui::receiveStock()
{
    notImplemented(QStringLiteral("receiveStock ()"));
}

void SalesGui::mailStatements()
{
    notImplemented(QStringLiteral("mailStatements ()"));
}

void SalesGui::emailRun()
{
    notImplemented(QStringLiteral("emailRun ()"));
}

void SalesGui::auditTrail()
{
    notImplemented(QStringLiteral("auditTrail ()"));
}

void SalesGui::journalTrail()
{
    notImplemented(QStringLiteral("journalTrail ()"));
}

void SalesGui::viewStatement()
{
    notImplemented(QStringLiteral("viewStatement ()"));
}

void SalesGui::helpAbout()
{
    notImplemented(QStringLiteral("helpAbout ()"));
}

void SalesGui::helpContents()
{
    notImplemented(QStringLiteral("helpContents ()"));
}

void SalesGui::purgeClient()
{
    notImplemented(QStringLiteral("purgeClient ()"));
}

void SalesGui::mergeClient()
{
    notImplemented(QStringLiteral("mergeClient ()"));
}

void SalesGui::backup()
{
    notImplemented(QStringLiteral("backup ()"));
}

void SalesGui::F5clearAll()
{
    notImplemented(QStringLiteral("F5clearAll ()"));
}

void SalesGui::clear()
{
    notImplemented(QStringLiteral("clear ()"));
}

void SalesGui::quoteInvoice()
{
    notImplemented(QStringLiteral("quoteInvoice ()"));
}

void SalesGui::processInvoice()
{
    notImplemented(QStringLiteral("processInvoice ()"));
}

void SalesGui::newAccount()
{
    notImplemented(QStringLiteral("newAccount ()"));
}

void SalesGui::updateAccount()
{
    notImplemented(QStringLiteral("updateAccount ()"));
}

void SalesGui::itemSelected(const QString&)
{
    notImplemented(QStringLiteral("itemSelected ()"));
}

void SalesGui::clientSearch()
{
    notImplemented(QStringLiteral("clientSearch ()"));
}

void SalesGui::clientDetails()
{
    notImplemented(QStringLiteral("clientDetails ()"));
}

void SalesGui::clientDetails(int)
{
    notImplemented(QStringLiteral("clientDetails (int)"));
}

void SalesGui::vendAddItem()
{
    notImplemented(QStringLiteral("vendAddItem ()"));
}

void SalesGui::vendRemoveItem()
{
    notImplemented(QStringLiteral("vendRemoveItem ()"));
}

void SalesGui::amountTenderedChanged(const QString&)
{
    // This text overload warns, while the no-argument form below does nothing.
    notImplemented(QStringLiteral("amountTenderedChanged ()"));
}

void SalesGui::commissionReport()
{
    notImplemented(QStringLiteral("commissionReport ()"));
}

void SalesGui::cardAssist()
{
    notImplemented(QStringLiteral("cardAssist ()"));
}

void SalesGui::chequeAssist()
{
    notImplemented(QStringLiteral("chequeAssist ()"));
}

void SalesGui::eftAssist()
{
    notImplemented(QStringLiteral("eftAssist ()"));
}

void SalesGui::badDebtAssist()
{
    notImplemented(QStringLiteral("badDebtAssist ()"));
}

// ---------------------------------------------------------------------------
// Placeholders that do nothing until the logic class overrides them

void SalesGui::manageDepartments() {}
// Each slot in this group returns without doing anything.
void SalesGui::allClientsReport() {}
void SalesGui::returnablesReport() {}
void SalesGui::editReturns() {}
void SalesGui::vendItemChanged(const QString&) {}
void SalesGui::refreshReceipt() {}
void SalesGui::processReceipt() {}
void SalesGui::showPastReceipt() {}
void SalesGui::showPastInvoice() {}
void SalesGui::showPastQuote() {}
void SalesGui::stockLevelReport() {}
void SalesGui::stockTraceAudit() {}
void SalesGui::manageStockOrders() {}
void SalesGui::manageSuppliers() {}
void SalesGui::editInvoice() {}
void SalesGui::F6DeleteItem() {}
void SalesGui::find() {}
void SalesGui::fastCash1() {}
void SalesGui::fastCash2() {}
void SalesGui::fastCash3() {}
void SalesGui::fastCash4() {}
void SalesGui::fastCash5() {}
void SalesGui::fastCash6() {}
void SalesGui::refundInvoice() {}
void SalesGui::showPastRefund() {}
void SalesGui::SpPerformanceReport() {}
void SalesGui::pullQuote() {}
void SalesGui::historyPeriod(int) {}
void SalesGui::cashDate() {}
void SalesGui::payInvChanged() {}
void SalesGui::cashDrawer() {}
void SalesGui::touchButton(int) {}
void SalesGui::amountTenderedChanged() {}
void SalesGui::analysisReport() {}
void SalesGui::resetSequence() {}
void SalesGui::priceList() {}
void SalesGui::F12() {}
void SalesGui::invoiceSearch() {}
void SalesGui::outstandingInvoices() {}
void SalesGui::voidInvoice() {}
void SalesGui::voidReceipt() {}
void SalesGui::renewals() {}
void SalesGui::vendPriceTierChanged(int) {}
void SalesGui::manageCompositions() {}
void SalesGui::orderInvoice() {}
void SalesGui::waiterSelected() {}
void SalesGui::pendingOrders() {}
void SalesGui::editBill() {}
void SalesGui::previewInvoice() {}
void SalesGui::actionReport() {}
void SalesGui::transferTable() {}
void SalesGui::vendListViewItemSelected(QTreeWidgetItem*) {}
void SalesGui::cashPad() {}
void SalesGui::cardPad() {}
void SalesGui::chequePad() {}
void SalesGui::couponPad() {}
void SalesGui::eftPad() {}
void SalesGui::tipPad() {}
void SalesGui::waiterCashUp() {}
void SalesGui::dailySalesReport() {}
void SalesGui::voidsReport() {}

void SalesGui::itemReturnPressed() {}

bool SalesGui::addComposition(QString)
{
    // Returns false, the "nothing added" answer, until overridden.
    return false;
}

void SalesGui::stickyClientSearch()
{
    // Both shorter forms pass false for the missing flags and end in the two-flag form.
    stickyClientSearch(false, false);
}

void SalesGui::stickyClientSearch(bool sticky)
{
    stickyClientSearch(sticky, false);
}

void SalesGui::stickyClientSearch(bool, bool) {}
void SalesGui::payInvChanged(int) {}
void SalesGui::refreshReceipt(int) {}
// The socket slots do nothing here; the Sales overrides hand them to its link.
void SalesGui::socketConnected() {}
void SalesGui::socketClosed() {}
void SalesGui::socketConnectionClosed() {}
void SalesGui::socketReadyRead() {}
void SalesGui::socketError(int) {}
