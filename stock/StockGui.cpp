/*
 * Builds the receive-stock dialog's widgets in code and leaves their behaviour to a subclass. The
 * constructor makes a horizontal splitter with the entry frame on the left and the line list on
 * the right, and puts the Process and Cancel row beneath it. It then sets all texts through
 * languageChange, connects the buttons and fields to the virtual slots, and fixes the tab order.
 * The slots are empty here, so the dialog does nothing until a subclass such as Stock overrides
 * them and works on the widget members directly.
 */
#include "stock/StockGui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A 16 x 17 arrow: a dark green triangle with a light edge, pointing right
// or left.
QPixmap arrow(bool right)
{
    QPixmap pixmap(16, 17);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF pointingRight({QPointF(2, 1.5), QPointF(14.5, 8.5), QPointF(2, 15.5)});
    QPolygonF shape = pointingRight;
    // The right-pointing shape is mirrored by mapping x to 16 - x, so its tip at (14.5, 8.5)
    // becomes (1.5, 8.5).
    if (!right) {
        for (QPointF& point : shape)
            point.setX(16 - point.x());
    }
    painter.setPen(QPen(QColor(200, 230, 200), 1));
    painter.setBrush(QColor(0, 110, 40));
    painter.drawPolygon(shape);
    return pixmap;
}

QLabel* caption(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// An editable choice whose typed text never becomes an entry; no
// completion puts another entry's text into the field while typing (an
// item is looked up on Return).
QComboBox* typedChoice(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // NoInsert keeps a typed text such as a code from being added as an entry when Return is
    // pressed.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

// The price fields: bold white text on blue.
QLineEdit* priceField(QWidget* parent, const char* name, bool rightAligned)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0, 24, 202));
    palette.setColor(QPalette::Text, Qt::white);
    edit->setPalette(palette);
    QFont font = edit->font();
    font.setBold(true);
    edit->setFont(font);
    if (rightAligned)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QPushButton* boldButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Neither button becomes the default, so Return in the item or quantity field reaches that
    // field's own handler instead of pressing Process.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

StockGui::StockGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setModal(modal);
    // Without a name the dialog is called "StockGui".
    setObjectName(name ? QLatin1String(name) : QLatin1String("StockGui"));
    // Both arrows are drawn before buildEntryArea, which sets them as the tool buttons' icons.
    m_rightArrow = arrow(true);
    m_leftArrow = arrow(false);

    StockGuiLayout = new QGridLayout(this);
    StockGuiLayout->setObjectName(QStringLiteral("StockGuiLayout"));
    StockGuiLayout->setContentsMargins(2, 2, 2, 2);
    StockGuiLayout->setSpacing(2);

    splitter3 = new QSplitter(Qt::Horizontal, this);
    splitter3->setObjectName(QStringLiteral("splitter3"));
    // The entry frame is added to the splitter before the list, which puts it on the left.
    buildEntryArea();
    buildList();
    StockGuiLayout->addWidget(splitter3, 0, 0);
    // The button row goes in grid row 1, below the splitter in row 0.
    buildButtons();

    // languageChange needs every widget built, because it sets texts on all of them.
    languageChange();
    resize(QSize(710, 316).expandedTo(minimumSizeHint()));

    connect(pushButton1, &QPushButton::clicked, this, &StockGui::ok);
    connect(pushButton2, &QPushButton::clicked, this, &StockGui::cancel);
    connect(toolButton1, &QToolButton::clicked, this, &StockGui::addItem);
    connect(toolButton2, &QToolButton::clicked, this, &StockGui::removeItem);
    // textActivated fires only when the user picks or enters an entry, not when code changes the
    // current index.
    connect(ItemComboBox, &QComboBox::textActivated, this, &StockGui::itemSelected);
    // The combo reports Return only for a text that names one of its
    // entries; a code or part of a description is looked up too.
    connect(ItemComboBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        const QString text = ItemComboBox->currentText();
        if (!text.isEmpty())
            itemSelected(text);
    });
    // Return in the quantity adds the line, as the right arrow does.
    connect(QuantityEdit, &QLineEdit::returnPressed, this, &StockGui::addItem);

    setTabOrder(SupplierComboBox, ItemComboBox);
    setTabOrder(ItemComboBox, QuantityEdit);
    setTabOrder(QuantityEdit, textEdit1);
    setTabOrder(textEdit1, pushButton1);
    setTabOrder(pushButton1, pushButton2);
    setTabOrder(pushButton2, listView1);

    // The ampersand in each caption lets Alt plus that letter focus the buddy. The code caption
    // has neither an ampersand nor a buddy.
    textLabel4->setBuddy(textEdit1);
    textLabel1->setBuddy(SupplierComboBox);
    textLabel3->setBuddy(ItemComboBox);
    textLabel2->setBuddy(QuantityEdit);
}

StockGui::~StockGui() = default;

void StockGui::buildEntryArea()
{
    frame3 = new QFrame(splitter3);
    frame3->setObjectName(QStringLiteral("frame3"));
    frame3->setFrameShape(QFrame::StyledPanel);
    frame3->setFrameShadow(QFrame::Raised);
    frame3Layout = new QGridLayout(frame3);
    frame3Layout->setObjectName(QStringLiteral("frame3Layout"));
    frame3Layout->setContentsMargins(11, 11, 11, 11);
    frame3Layout->setSpacing(6);

    textLabel4 = caption(frame3, "textLabel4");
    textLabel4->setAlignment(Qt::AlignRight | Qt::AlignTop);
    textEdit1 = new QTextEdit(frame3);
    textEdit1->setObjectName(QStringLiteral("textEdit1"));
    textEdit1->setAcceptRichText(false);
    // Tab moves on to the next widget instead of being typed into the notes.
    textEdit1->setTabChangesFocus(true);
    // The grid has five columns: captions in column 0, fields in 1 to 3, and the arrow buttons in
    // 4. The notes caption spans rows 0 and 1.
    frame3Layout->addWidget(textLabel4, 0, 0, 2, 1);
    frame3Layout->addWidget(textEdit1, 0, 1, 1, 3);
    // The fixed spacer in row 1 keeps a gap under the notes field.
    frame3Layout->addItem(new QSpacerItem(16, 16, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);

    textLabel1 = caption(frame3, "textLabel1");
    SupplierComboBox = typedChoice(frame3, "SupplierComboBox");
    frame3Layout->addWidget(textLabel1, 2, 0);
    frame3Layout->addWidget(SupplierComboBox, 2, 1, 1, 3);

    textLabel3 = caption(frame3, "textLabel3");
    ItemComboBox = typedChoice(frame3, "ItemComboBox");
    ItemComboBox->setDuplicatesEnabled(false);
    frame3Layout->addWidget(textLabel3, 3, 0);
    frame3Layout->addWidget(ItemComboBox, 3, 1, 1, 3);

    textLabel1_4 = caption(frame3, "textLabel1_4");
    codeLabel = new QLabel(frame3);
    codeLabel->setObjectName(QStringLiteral("codeLabel"));
    codeLabel->setFrameShape(QFrame::Panel);
    codeLabel->setFrameShadow(QFrame::Sunken);
    codeLabel->setMargin(2);
    checkBox2 = new QCheckBox(frame3);
    checkBox2->setObjectName(QStringLiteral("checkBox2"));
    frame3Layout->addWidget(textLabel1_4, 4, 0);
    frame3Layout->addWidget(codeLabel, 4, 1);
    // The prices checkbox sits beside the code, across columns 2 and 3.
    frame3Layout->addWidget(checkBox2, 4, 2, 1, 2);

    textLabel2 = caption(frame3, "textLabel2");
    QuantityEdit = new QLineEdit(frame3);
    QuantityEdit->setObjectName(QStringLiteral("QuantityEdit"));
    unitsLabel = new QLabel(frame3);
    unitsLabel->setObjectName(QStringLiteral("unitsLabel"));
    adjustCheckBox = new QCheckBox(frame3);
    adjustCheckBox->setObjectName(QStringLiteral("adjustCheckBox"));
    QFont small = adjustCheckBox->font();
    // The two-line adjustment caption is set at 7 points so it fits the row.
    small.setPointSize(7);
    adjustCheckBox->setFont(small);
    frame3Layout->addWidget(textLabel2, 5, 0);
    frame3Layout->addWidget(QuantityEdit, 5, 1);
    frame3Layout->addWidget(unitsLabel, 5, 2);
    frame3Layout->addWidget(adjustCheckBox, 5, 3);

    layout2 = new QHBoxLayout;
    layout2->setObjectName(QStringLiteral("layout2"));
    layout2->setSpacing(6);
    textLabel1_3 = caption(frame3, "textLabel1_3");
    costEdit = priceField(frame3, "costEdit", true);
    textLabel2_2 = caption(frame3, "textLabel2_2");
    markUpEdit = priceField(frame3, "markUpEdit", false);
    textLabel3_2 = caption(frame3, "textLabel3_2");
    priceEdit = priceField(frame3, "priceEdit", true);
    for (QWidget* widget : {static_cast<QWidget*>(textLabel1_3), static_cast<QWidget*>(costEdit),
                            static_cast<QWidget*>(textLabel2_2), static_cast<QWidget*>(markUpEdit),
                            static_cast<QWidget*>(textLabel3_2), static_cast<QWidget*>(priceEdit)})
        layout2->addWidget(widget);
    // Cost, markup and price share row 6 across columns 0 to 3, so hiding some of them leaves the
    // others in line.
    frame3Layout->addLayout(layout2, 6, 0, 1, 4);

    layout8 = new QVBoxLayout;
    layout8->setObjectName(QStringLiteral("layout8"));
    toolButton1 = new QToolButton(frame3);
    toolButton1->setObjectName(QStringLiteral("toolButton1"));
    toolButton1->setFixedSize(25, 25);
    toolButton1->setIcon(QIcon(m_rightArrow));
    toolButton2 = new QToolButton(frame3);
    toolButton2->setObjectName(QStringLiteral("toolButton2"));
    toolButton2->setFixedSize(25, 25);
    toolButton2->setIcon(QIcon(m_leftArrow));
    // Expanding spacers above, between and below the buttons keep the two arrows apart as the
    // frame grows.
    layout8->addItem(new QSpacerItem(20, 70, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout8->addWidget(toolButton1);
    layout8->addItem(new QSpacerItem(20, 50, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout8->addWidget(toolButton2);
    layout8->addItem(new QSpacerItem(20, 65, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The arrow column spans all seven rows of the entry.
    frame3Layout->addLayout(layout8, 0, 4, 7, 1);
}

void StockGui::buildList()
{
    listView1 = new QTreeWidget(splitter3);
    listView1->setObjectName(QStringLiteral("listView1"));
    // Nine columns, one per Stock::Column, titled in languageChange.
    listView1->setColumnCount(9);
    listView1->setRootIsDecorated(false);
    listView1->setAllColumnsShowFocus(true);
    // Single selection keeps exactly one line current for removeItem to take back.
    listView1->setSelectionMode(QAbstractItemView::SingleSelection);
    listView1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StockGui::buildButtons()
{
    layout1 = new QHBoxLayout;
    layout1->setObjectName(QStringLiteral("layout1"));
    pushButton1 = boldButton(this, "pushButton1");
    pushButton2 = boldButton(this, "pushButton2");
    // Fixed spacers at the ends and an expanding one between them put Process near the left and
    // Cancel near the right.
    layout1->addItem(new QSpacerItem(81, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout1->addWidget(pushButton1);
    layout1->addItem(new QSpacerItem(560, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout1->addWidget(pushButton2);
    layout1->addItem(new QSpacerItem(51, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    StockGuiLayout->addLayout(layout1, 1, 0);
}

void StockGui::languageChange()
{
    setWindowTitle(tr("Brovanel - Recieve Stock"));
    textLabel4->setText(tr("&Notes"));
    textEdit1->setToolTip(tr("These notes only get added when <b>Process</b> is pressed"));
    textLabel1->setText(tr("&Supplier"));
    textLabel3->setText(tr("&Item"));
    textLabel1_4->setText(tr("Code"));
    codeLabel->setText(QString());
    checkBox2->setText(tr("Adjust prices if required"));
    textLabel2->setText(tr("&Quantity"));
    unitsLabel->setText(QString());
    adjustCheckBox->setText(tr("Stock evel\nAdjustment"));
    textLabel1_3->setText(tr("Cost"));
    textLabel2_2->setText(tr("Markup"));
    textLabel3_2->setText(tr("Price"));
    toolButton1->setText(QString());
    toolButton2->setText(QString());
    // The headers follow the Column order, and Stock sets widths and texts by those indexes.
    listView1->setHeaderLabels({tr("Qty."), tr("UOM"), tr("Item"), tr("Supplier"), tr("Adjustment"),
                                tr("Price"), tr("Markup"), tr("Cost"), tr("Code")});
    pushButton1->setText(tr("Process"));
    pushButton2->setText(tr("Cancel"));
}

// Empty defaults: each slot is virtual and is overridden by the dialog built on this class.
void StockGui::addItem() {}
void StockGui::removeItem() {}
void StockGui::ok() {}
void StockGui::cancel() {}
void StockGui::itemSelected(const QString&) {}
