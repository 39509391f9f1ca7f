/*
 * Builds the preferences dialog's widgets, captions and signal wiring, and leaves the work to
 * virtual slots. The constructor puts an OK button row under a four-tab widget, calls one build
 * method per page and wraps each page in a scroll area through addPage. languageChange then sets
 * every visible text through tr(), one caption method per page, and runs again whenever a
 * LanguageChange event arrives. makeConnections binds buttons, lists and combo boxes to the
 * virtual slots, whose bodies here are empty, so only an override such as Prefs acts on them. The
 * order is fixed: the build methods must create the widgets before the caption and connection
 * steps dereference their pointers.
 */
#include "prefs/PrefsGui.h"

#include "core/widgets/FormParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The bit-image command the slip printer understands: the stored code, and
// the text the combo boxes show for it.
const char* const BitImageCommand = "ESC * m nL nH d1...dk";

// The picture image0 starts with: a light grey 126 by 32 field inside a darker one-pixel frame.
QPixmap placeholderLogo()
{
    QPixmap picture(126, 32);
    picture.fill(QColor(238, 238, 238));
    QPainter painter(&picture);
    painter.setPen(QColor(149, 149, 149));
    // Width and height are one less than the picture's because a one-pixel pen draws from 0
    // through 125 and 0 through 31, so the frame lands on the outermost pixel row and column.
    painter.drawRect(0, 0, 125, 31);
    return picture;
}

} // namespace

// image0 gets the placeholder in the initializer list, so it exists before any page is built.
PrefsGui::PrefsGui(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl), image0(placeholderLogo())
{
    // A null name falls back to "PrefsGui", so the dialog always has an object name.
    setObjectName(name ? QLatin1String(name) : QLatin1String("PrefsGui"));
    setModal(modal);

    PrefsGuiLayout = FormParts::layout<QGridLayout>("PrefsGuiLayout", 2, 2);
    setLayout(PrefsGuiLayout);
    layout6 = FormParts::layout<QHBoxLayout>("layout6", 0, 4);
    PushButton12 = FormParts::named(new QPushButton(this), "PushButton12");
    FormParts::setBold(PushButton12);
    layout6->addWidget(PushButton12);
    // The button goes in first and the expanding spacer takes the rest of the width, which keeps
    // OK at the left edge.
    layout6->addItem(new QSpacerItem(745, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Row 1 holds the button row and row 0 holds the tab widget, so OK sits under the tabs.
    PrefsGuiLayout->addLayout(layout6, 1, 0);
    TabWidget3 = FormParts::named(new QTabWidget(this), "TabWidget3");

    // Each build must come before its addPage, and the four addPage calls fix the tab indices 0 to
    // 3 that languageChange names by index; reordering them would put the captions on the wrong
    // tabs.
    buildSitePage();
    addPage(tab);
    buildPersonnelPage();
    addPage(tab_2);
    buildPrintersPage();
    addPage(tab_3);
    buildMiscPage();
    addPage(TabPage);
    PrefsGuiLayout->addWidget(TabWidget3, 0, 0);

    // Captions run only after every page exists, because each caption method dereferences that
    // page's widget pointers.
    languageChange();
    // expandedTo keeps the larger value in each dimension: a minimum size hint of 900 by 500 gives
    // a starting size of 900 by 602.
    resize(QSize(837, 602).expandedTo(minimumSizeHint()));
    // The connections come last, once every sender pointer they use has been created.
    makeConnections();
}

PrefsGui::~PrefsGui() = default;

// A page scrolls inside its tab when the window is smaller than the page.
void PrefsGui::addPage(QWidget* page)
{
    // The scroll area takes over the page and the tab widget takes over the scroll area, so both
    // are deleted with the dialog.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    // A resizable widget lets the page stretch to fill the tab, and scroll bars appear only when
    // the tab is smaller than the page needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    // The tab title starts empty; languageChange fills it by index.
    TabWidget3->addTab(scroll, QString());
}

// Each lambda calls a virtual member, so the override in a subclass such as Prefs runs, not the
// empty base body.
void PrefsGui::makeConnections()
{
    connect(PushButton20, &QPushButton::clicked, this, [this] { receiptPrinterSetup(); });
    connect(PushButton12, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(PushButton14, &QPushButton::clicked, this, [this] { deleteUser(); });
    connect(PushButton15, &QPushButton::clicked, this, [this] { updateUser(); });
    connect(PushButton16, &QPushButton::clicked, this, [this] { newUser(); });
    connect(PushButton21_2, &QPushButton::clicked, this, [this] { mailPrinterSetup(); });
    connect(PushButton22, &QPushButton::clicked, this, [this] { labelPrinterSetup(); });
    connect(PushButton23, &QPushButton::clicked, this, [this] { logoBrowse(); });
    // currentTextChanged passes the list item's text and also fires when code changes the current
    // item, not only on a click.
    connect(ListBox1, &QListWidget::currentTextChanged, this,
            [this](const QString& user) { userSelected(user); });
    connect(PushButton20_2, &QPushButton::clicked, this, [this] { invoicePrinterSetup(); });
    // Both StyleComboBox connections hang on the same activation, and Qt calls slots in connection
    // order, so applyStyle runs before updateUser.
    connect(StyleComboBox, &QComboBox::textActivated, this,
            [this](const QString& style) { applyStyle(style); });
    // The style combo, the cash account combo, the permissions group and the touch checkbox all
    // lead to updateUser, so a change to any of them goes straight to the shown user.
    connect(StyleComboBox, &QComboBox::activated, this, [this] { updateUser(); });
    connect(CashAccComboBox, &QComboBox::activated, this, [this] { updateUser(); });
    connect(GroupB12Buttons, &QButtonGroup::idClicked, this, [this] { updateUser(); });
    connect(pushButton17, &QPushButton::clicked, this, [this] { unlockLogin(); });
    connect(bankNoteButton1, &QPushButton::clicked, this, [this] { note1Browse(); });
    connect(bankNoteButton3, &QPushButton::clicked, this, [this] { note3Browse(); });
    connect(bankNoteButton2, &QPushButton::clicked, this, [this] { note2Browse(); });
    connect(bankNoteButton4, &QPushButton::clicked, this, [this] { note4Browse(); });
    connect(bankNoteButton5, &QPushButton::clicked, this, [this] { note5Browse(); });
    connect(bankNoteButton6, &QPushButton::clicked, this, [this] { note6Browse(); });
    connect(TextColor, &QToolButton::clicked, this, [this] { TextColorSelect(); });
    connect(RedBg, &QToolButton::clicked, this, [this] { RedBgSelect(); });
    connect(BlueBg, &QToolButton::clicked, this, [this] { BlueBgSelect(); });
    connect(DarkBlueBg, &QToolButton::clicked, this, [this] { DarkBlueBgSelect(); });
    connect(LangComboBox, &QComboBox::textActivated, this, [this](const QString& lang) { applyLang(lang); });
    connect(PushButton22_2, &QPushButton::clicked, this, [this] { kitchenPrinterSetup(); });
    connect(checkBox34, &QCheckBox::clicked, this, [this] { updateUser(); });
    connect(poleTestButton, &QPushButton::clicked, this, [this] { testPole(); });
    connect(drawerTestButton, &QPushButton::clicked, this, [this] { testDrawer(); });
}

// Only LanguageChange is handled here; every event still goes on to QDialog.
void PrefsGui::changeEvent(QEvent* event)
{
    // A translation loaded while the window is open shows at once.
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QDialog::changeEvent(event);
}

// Each caption method sets its page's texts before its tab title is set; tab indices 0 to 3 follow
// the addPage order in the constructor.
void PrefsGui::languageChange()
{
    setWindowTitle(tr("Brovanel Preferences"));
    PushButton12->setText(tr("OK"));
    TabWidget3->setToolTip(tr("2"));
    captionSitePage();
    TabWidget3->setTabText(0, tr("&SysInfo"));
    captionPersonnelPage();
    TabWidget3->setTabText(1, tr("&Personnel"));
    captionPrintersPage();
    TabWidget3->setTabText(2, tr("Printers && &Email"));
    captionMiscPage();
    TabWidget3->setTabText(3, tr("&Misc"));
}

// Plain captions and tooltips for the site page; the right-aligned labels use rich text for their
// alignment.
void PrefsGui::captionSitePage()
{
    groupBox20->setTitle(tr("Resturant"));
    ALINE1->setToolTip(tr("Enter you business name here"));
    GroupBox5->setTitle(tr("Address"));
    ALINE2->setToolTip(tr("Enter you co. registration number here"));
    ALINE6->setToolTip(tr("Enter your phone number here"));
    ALINE7->setToolTip(tr("Enter you VAT registration number here"));
    GroupBox7->setTitle(tr("Receipt Footer"));
    GroupBox8->setTitle(tr("Invoice Footers"));
    GroupBox9->setTitle(tr("Statement Footers"));
    groupBox14->setTitle(tr("Hand Over Footer"));
    groupBox18_3->setTitle(tr("Language"));
    GroupBox6->setTitle(tr("Tax"));
    textLabel1_11->setText(tr("<p align=\"right\">Mode</p>"));
    TextLabel1->setText(tr("<p align=\"right\">Levy</p>"));
    TextLabel2->setText(tr("<p align=\"right\">Name</p>"));
    textLabel1->setText(tr("<p align=\"right\">Levy</p>"));
    textLabel2->setText(tr("<p align=\"right\">Name</p>"));
    groupBox21->setTitle(tr("Price Categories"));
    groupBox22->setTitle(tr("Base Price"));
    groupBox22_2->setTitle(tr("Tier 1"));
    groupBox22_3->setTitle(tr("Tier 2"));
    // The three price categories share one Name caption and one Markup caption.
    for (QLabel* label : {textLabel1_15, textLabel1_15_2, textLabel1_15_3})
        label->setText(tr("Name"));
    for (QLabel* label : {textLabel2_8, textLabel2_8_2, textLabel2_8_3})
        label->setText(tr("Markup"));
}

void PrefsGui::captionPersonnelPage()
{
    GroupBox10->setTitle(tr("Users"));
    TextLabel3->setText(tr("S/P"));
    TextLabel4->setText(tr("Code"));
    PushButton14->setText(tr("Delete"));
    PushButton15->setText(tr("Update"));
    PushButton16->setText(tr("New"));
    GroupBox11->setTitle(tr("Commision"));
    LineEdit32->setToolTip(tr("The <b>Update<b> button must be activated after changing this value."));
    TextLabel5->setText(tr("%"));
    RadioButton1->setText(tr("Gross"));
    RadioButton2->setText(tr("Nett."));
    groupBox16->setTitle(tr("Cash Account"));
    groupBox17->setTitle(tr("GUI Style"));
    checkBox34->setText(tr("Touch Interface"));
    checkBox34->setToolTip(tr("Check this option to show the touch interface by default"));
    pushButton17->setText(tr("Unlock"));
    GroupB12->setTitle(tr("Permissions"));
    CheckBox2->setText(tr("Mail Statements"));
    CheckBox3->setText(tr("Email Runs"));
    CheckBox4->setText(tr("Backup Database"));
    CheckBox5->setText(tr("Cash Up"));
    checkBox29->setText(tr("Cash Date"));
    CheckBox6->setText(tr("Month End"));
    checkBox32->setText(tr("Add/Modify Clients"));
    CheckBox9->setText(tr("Merge Clients"));
    CheckBox8->setText(tr("Purge Clients"));
    CheckBox10->setText(tr("Manage Inventory"));
    CheckBox11->setText(tr("Manage Departments"));
    CheckBox22->setText(tr("Manage Suppliers"));
    checkBox33->setText(tr("Access Documents"));
    CheckBox27->setText(tr("View Action Report"));
    CheckBox12->setText(tr("View Reports"));
    checkBox38->setText(tr("Void Invoices"));
    CheckBox13->setText(tr("View Audit Trails"));
    CheckBox14->setText(tr("View Journal Trails"));
    CheckBox15->setText(tr("View Statements"));
    CheckBox21->setText(tr("Discount Sales"));
    CheckBox16->setText(tr("Modify Preferences"));
    CheckBox24->setText(tr("Tax Control"));
    CheckBox25->setText(tr("Price Overide"));
    CheckBox26->setText(tr("Allow Unvalidated Items"));
    checkBox37->setText(tr("Sticky Cash Acc"));
    CheckBox28->setText(tr("Select only Table/Room"));
    CheckBox29->setText(tr("Allow Refunds"));
    CheckBox23->setText(tr("Order Stock"));
    CheckBox7->setText(tr("Receive Stock"));
    checkBox35->setText(tr("Adjust Rec. Stock Prices"));
    checkBox36->setText(tr("View Stock Prices"));
    checkBox39->setText(tr("Void Receipts"));
}

// The five printer groups share captions through loops; each list names the widgets that take the
// same text.
void PrefsGui::captionPrintersPage()
{
    InvoiceGroupBox->setTitle(tr("Invoice"));
    GroupBox13->setTitle(tr("Receipt"));
    GroupBox14->setTitle(tr("Mailing"));
    GroupBox14->setToolTip(
        tr("This printer is used for <em>Statements</em> and other documents that get mailed."));
    GroupBox15->setTitle(tr("Kitchen 1"));
    GroupBox15_2->setTitle(tr("Kitchen 2"));
    for (QLabel* label : {InvoicePrLabel, ReceiptPrLabel, MailPrLabel, LabelPrLabel, KitchenPrLabel})
        label->setText(tr("Printer"));
    for (QLabel* label :
         {InvoiceModeLabel, ReceiptModeLabel, MailModeLabel, LabelModeLabel, KitchenModeLabel})
        label->setText(tr("Mode"));
    for (QPushButton* button : {PushButton20_2, PushButton20, PushButton21_2, PushButton22, PushButton22_2})
        button->setText(tr("Setup .."));
    // Only three of the printer groups offer Logo and two offer Off; the others have just Page,
    // Slip80 and Slip40.
    for (QRadioButton* radio : {radioButton3, radioButton6, radioButton6_2})
        radio->setText(tr("Logo"));
    for (QRadioButton* radio : {radioButton21, radioButton21_2})
        radio->setText(tr("Off"));
    for (QRadioButton* radio :
         {radioButton4, radioButton7, radioButton7_2, radioButton7_2_2, radioButton7_2_2_2})
        radio->setText(tr("Page"));
    for (QRadioButton* radio :
         {radioButton5, radioButton8, radioButton8_2, radioButton8_2_2, radioButton8_2_2_2})
        radio->setText(tr("Slip80"));
    for (QRadioButton* radio :
         {radioButton27, radioButton28, radioButton29, radioButton29_2, radioButton29_2_2})
        radio->setText(tr("Slip40"));
    for (QCheckBox* preview : {checkBox27, checkBox28, checkBox28_2, checkBox28_2_2})
        preview->setText(tr("Preview"));
    checkBox27->setToolTip(tr("Enable this to <b>Preview</b> your invoices before printing.<p>You need this "
                              "enabled if you require email support."));
    for (QCheckBox* preview : {checkBox28, checkBox28_2, checkBox28_2_2})
        preview->setToolTip(tr("Enable this to <b>Preview</b> your receipts before printing.<p>You need this "
                               "enabled if you require email support."));
    GroupBox16->setTitle(tr("Company Logo"));
    PushButton23->setText(tr("Browse .."));
    groupBox15->setTitle(tr("Email"));
    textLabel1_2->setText(tr("SMTP Server"));
    textLabel2_2->setText(tr("SMTP Port"));
    textLabel3->setText(tr("Email Address"));
    groupBox13->setTitle(tr("Page Colors"));
    textLabel1_8_2->setText(tr("<p align=\"center\">Text</p>"));
    textLabel2_3_2->setText(tr("<p align=\"center\">Red<br>Background</p>"));
    textLabel3_3_2->setText(tr("<p align=\"center\">Blue<br>Background</p>"));
    textLabel4_2->setText(tr("<p align=\"center\">Dark Blue<br>Background</p>"));
    for (QToolButton* swatch : {TextColor, RedBg, BlueBg, DarkBlueBg})
        swatch->setText(QString());
    // tabWidget3 holds the two slip code pages, distinct from the dialog's TabWidget3: index 0 is
    // Slip40 and index 1 is Slip80, the same indices captionSlipPage takes.
    tabWidget3->setTabText(0, tr("Slip40 Codes"));
    tabWidget3->setTabText(1, tr("Slip80 Codes"));
    captionSlipPage(0);
    captionSlipPage(1);
}

// Labels the slip code page at index page from m_slipCaptions[page], in list order.
void PrefsGui::captionSlipPage(int page)
{
    // The escaped brackets make a label show the tag itself, styled like the tag: the first one
    // shows the text <b> in bold.
    const QString captions[12] = {tr("<b>&lt;b&gt;</b>"),
                                  tr("&lt;/b&gt;"),
                                  tr("<font size=\"+2\">&lt;d&gt;</font>"),
                                  tr("<font size=\"+2\">&lt;/d&gt;</font>"),
                                  tr("<i>&lt;em&gt;</i>"),
                                  tr("&lt;/em&gt;"),
                                  tr("Printer Init"),
                                  tr("End of page"),
                                  tr("Cash Draw"),
                                  tr("Paper Cut"),
                                  tr("Logo (NV)"),
                                  tr("Bit Image")};
    // Both bounds hold: a list of 10 labels gets captions 0 to 9 and leaves out "Logo (NV)" and
    // "Bit Image", while labels past the twelfth keep their text.
    for (int i = 0; i < 12 && i < m_slipCaptions[page].size(); ++i)
        m_slipCaptions[page].at(i)->setText(captions[i]);

    // The one command offered: its text follows the language, while the
    // item keeps the command itself, which is what gets stored.
    QComboBox* bitImage = page == 0 ? comboBox9 : comboBox10;
    // The item is added only on the first call, so later language changes rename it and never add
    // a second one.
    if (bitImage->count() == 0)
        bitImage->addItem(QString(), QLatin1String(BitImageCommand));
    // Only the shown text goes through tr(); the item data is reset to the untranslated command
    // every time, so a translation can't change what gets stored.
    bitImage->setItemText(0, tr("ESC * m nL nH d1...dk"));
    bitImage->setItemData(0, QLatin1String(BitImageCommand));
}

// Captions for the misc page, from the option checkboxes to the peripherals, payment services and
// bank notes.
void PrefsGui::captionMiscPage()
{
    checkBox37_2->setText(tr("Qty Check"));
    checkBox40->setText(tr("Take Out Change"));
    checkBox40->setToolTip(tr("Check this to add a change taken amount to Invoices for take away concerns."));
    checkBox42->setText(tr("FullScreen"));
    checkBox43->setText(tr("Log Actions"));
    checkBox45->setText(tr("Print Receipt"));
    textLabel1_3->setText(tr("Backup App."));
    // The tooltip is built from two translated pieces with the tool name between them left
    // untranslated; the %1 is meant to appear literally in the tooltip, since no arg() fills it.
    BackupEdit->setToolTip(tr("This is the application that will be used to copy your database backup to a "
                              "backup medium. In the "
                              "command a <b>%1</b> will be replaced with the backup file name.<p>Brovanel "
                              "provides some tools, for "
                              "example <b>/opt/marnoki/bin/") +
                           QStringLiteral("floppycopy") +
                           tr(" %1</b> will, on Linux, copy the image to floppy or stiffy disk. "));
    textLabel1_5->setText(tr("Rounding"));
    textLabel2_3->setText(tr("Interest on Arrears"));
    textLabel1_6->setText(tr("Max statement days"));
    groupBox17_2_2->setTitle(tr("Report Preview"));
    textLabel1_8_3->setText(tr("Font Size"));
    textLabel1_13->setText(tr("Scaling"));
    textLabel2_5_3->setText(tr("Width"));
    textLabel3_3_3->setText(tr("Height"));
    textLabel1_14->setText(tr("Lines"));
    groupBox17_2->setTitle(tr("Preview Window"));
    textLabel1_8->setText(tr("Font Size"));
    textLabel2_5->setText(tr("Width"));
    textLabel3_3->setText(tr("Height"));
    buttonModeGroup->setTitle(tr("Button Colour Mode"));
    butColRadio0->setText(tr("No Colours"));
    butColRadio1->setText(tr("Text Colours"));
    butColRadio2->setText(tr("Button Colours"));
    periphGroupBox->setTitle(tr("Epson DM-D Display Pole"));
    textLabel1_9->setText(tr("Serial Port"));
    textLabel1_10->setText(tr("Speed"));
    checkBox30->setText(tr("DTR-DSR"));
    poleTestButton->setText(tr("Test"));
    // The test buttons' tooltips state that they use the port, speed and handshake chosen on this
    // page.
    poleTestButton->setToolTip(
        tr("Shows a line on the pole through the port, speed and handshake chosen here"));
    groupBox19->setTitle(tr("Cash Drawer"));
    textLabel2_6->setText(tr("Port"));
    textLabel2_7->setText(tr("Speed"));
    checkBox31->setText(tr("DTR-DSR"));
    drawerTestButton->setText(tr("Test"));
    drawerTestButton->setToolTip(tr("Opens the drawer through the port, speed and handshake chosen here"));
    groupBoxSnapScan->setTitle(tr("SnapScan"));
    textLabel1_17_2->setText(tr("Server"));
    textLabel3_4_2->setText(tr("Merchant Id"));
    groupBox27->setTitle(tr("Semper"));
    textLabel1_17->setText(tr("Server"));
    textLabel2_10->setText(tr("Port"));
    textLabel3_4->setText(tr("Terminal Id"));
    semperVers->setText(tr("Ver 6.1+"));
    groupBox18_2->setTitle(tr("Bank Notes"));
    for (QLabel* label :
         {textLabel1_4, textLabel1_4_2, textLabel1_4_3, textLabel1_4_4, textLabel1_4_5, textLabel1_4_6})
        label->setText(tr("Value"));
    // The six bank note buttons get an empty text.
    for (QPushButton* note : {bankNoteButton1, bankNoteButton2, bankNoteButton3, bankNoteButton4,
                              bankNoteButton5, bankNoteButton6})
        note->setText(QString());
}

// ---------------------------------------------------------------------------
// The commands; the preferences logic does their work.

void PrefsGui::receiptPrinterSetup() {}
// PushButton12, the OK button, calls only this slot, so with this empty body OK neither saves nor
// closes; Prefs overrides it to save.
void PrefsGui::saveSettings() {}
// updateUser is reached from the Update button and from the style, cash account, permission and
// touch controls; the base body does nothing with them.
void PrefsGui::updateUser() {}
void PrefsGui::newUser() {}
void PrefsGui::mailPrinterSetup() {}
void PrefsGui::applyStyle(const QString&) {}
void PrefsGui::invoicePrinterSetup() {}
void PrefsGui::applyLang(const QString&) {}
void PrefsGui::note1Browse() {}
void PrefsGui::note2Browse() {}
void PrefsGui::note3Browse() {}
void PrefsGui::note4Browse() {}
void PrefsGui::note5Browse() {}
void PrefsGui::note6Browse() {}
void PrefsGui::unlockLogin() {}
void PrefsGui::TextColorSelect() {}
void PrefsGui::RedBgSelect() {}
void PrefsGui::BlueBgSelect() {}
void PrefsGui::DarkBlueBgSelect() {}
void PrefsGui::kitchenPrinterSetup() {}
void PrefsGui::testPole() {}
void PrefsGui::testDrawer() {}
// The delete, label printer, logo and user selection slots are private here and still virtual, so
// Prefs overrides them the same way.
void PrefsGui::deleteUser() {}
void PrefsGui::labelPrinterSetup() {}
void PrefsGui::logoBrowse() {}
// Receives the selected list item's text.
void PrefsGui::userSelected(const QString&) {}
