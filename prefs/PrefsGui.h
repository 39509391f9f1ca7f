/*
 * Declares the preferences dialog: public pointers to the widgets of its four pages, grouped by
 * page, plus virtual command slots and the private builders and captioners. The page members stay
 * null until their builder in PrefsGuiPages.cpp creates the widgets and stores them. The builders
 * leave captions and tab titles empty, and languageChange() supplies the texts afterwards.
 * buildPrintersPage calls buildSlipCodes itself, which fills m_slipCaptions, and it hands image0
 * to the logo label, so image0 has to hold its picture before that builder runs.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>

// Forward declarations are enough here because the class holds only pointers to these types
// (QEvent appears only as a parameter); PrefsGuiPages.cpp includes the full headers so it can
// construct them.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEvent;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

// The preferences window's form: four pages (site details, personnel,
// printers and mail, miscellaneous) built in code under the object names
// the preferences logic uses. Every command is a virtual slot that does
// nothing here; the logic class derives from this one and overrides them.
// A page that does not fit the window scrolls.
class PrefsGui : public QDialog
{
    Q_OBJECT

public:
    explicit PrefsGui(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~PrefsGui() override;

    // Frame -----------------------------------------------------------------
    QGridLayout* PrefsGuiLayout = nullptr;
    // TabWidget3 is a separate widget from tabWidget3, the inner slip-code tab widget that
    // buildSlipCodes creates on the printers page; the two names differ only in the case of their
    // first letter.
    QTabWidget* TabWidget3 = nullptr;
    QHBoxLayout* layout6 = nullptr;
    QPushButton* PushButton12 = nullptr;

    // Site details ("&SysInfo") ---------------------------------------------
    QWidget* tab = nullptr;
    // The site page's grid: column 0 holds six text groups in rows 0 to 5, and column 1 holds
    // layout10, which spans all six rows.
    QGridLayout* tabLayout = nullptr;
    QGroupBox* groupBox20 = nullptr;
    // ALINE1 to ALINE7 each accept at most 255 characters; ALINE1 sits alone in groupBox20, and
    // ALINE2 to ALINE7 stack top to bottom in GroupBox5.
    QLineEdit* ALINE1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLineEdit* ALINE2 = nullptr;
    QLineEdit* ALINE3 = nullptr;
    QLineEdit* ALINE4 = nullptr;
    QLineEdit* ALINE5 = nullptr;
    QLineEdit* ALINE6 = nullptr;
    QLineEdit* ALINE7 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    // The footer fields share the 255-character limit of the address lines: one receipt line, two
    // invoice lines, three statement lines and one hand-over line.
    QLineEdit* RecFooter = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLineEdit* InvFooter1 = nullptr;
    QLineEdit* InvFooter2 = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    QLineEdit* StatementFooter1 = nullptr;
    QLineEdit* StatementFooter2 = nullptr;
    QLineEdit* StatementFooter3 = nullptr;
    QGroupBox* groupBox14 = nullptr;
    QLineEdit* HandOverFooter = nullptr;
    // layout10 stacks the language group, the tax group and the price tiers above a stretch that
    // keeps them at the top of the column.
    QVBoxLayout* layout10 = nullptr;
    QGroupBox* groupBox18_3 = nullptr;
    QComboBox* LangComboBox = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QLabel* textLabel1_11 = nullptr;
    // TaxMode heads the tax grid. Tax1 and Tax2 have no length limit, while Tax1Name and Tax2Name
    // stop at 25 characters; all four fields are at most 100 pixels wide.
    QComboBox* TaxMode = nullptr;
    QLabel* TextLabel1 = nullptr;
    QLineEdit* Tax1 = nullptr;
    QLabel* TextLabel2 = nullptr;
    QLineEdit* Tax1Name = nullptr;
    QLabel* textLabel1 = nullptr;
    QLineEdit* Tax2 = nullptr;
    QLabel* textLabel2 = nullptr;
    QLineEdit* Tax2Name = nullptr;
    QGroupBox* groupBox21 = nullptr;
    QGroupBox* groupBox22 = nullptr;
    QLabel* textLabel1_15 = nullptr;
    // Each tier pairs a name field (lineEdit55, 57 or 59), limited to 25 characters, with a
    // right-aligned field (lineEdit56, 58 or 60) that has no length limit, inside its own group
    // within groupBox21.
    QLineEdit* lineEdit55 = nullptr;
    QLabel* textLabel2_8 = nullptr;
    QLineEdit* lineEdit56 = nullptr;
    QGroupBox* groupBox22_2 = nullptr;
    QLabel* textLabel1_15_2 = nullptr;
    QLineEdit* lineEdit57 = nullptr;
    QLabel* textLabel2_8_2 = nullptr;
    QLineEdit* lineEdit58 = nullptr;
    QGroupBox* groupBox22_3 = nullptr;
    QLabel* textLabel1_15_3 = nullptr;
    QLineEdit* lineEdit59 = nullptr;
    QLabel* textLabel2_8_3 = nullptr;
    QLineEdit* lineEdit60 = nullptr;

    // Personnel ---------------------------------------------------------------
    QWidget* tab_2 = nullptr;
    QGridLayout* tabLayout_2 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    // ListBox1 takes the spare height of GroupBox10, which is capped at 150 pixels wide.
    QListWidget* ListBox1 = nullptr;
    QGridLayout* Layout5 = nullptr;
    QLabel* TextLabel3 = nullptr;
    // LineEdit30 and LineEdit31 each accept up to 10 characters; LineEdit31 draws its text in
    // grey.
    QLineEdit* LineEdit30 = nullptr;
    QLabel* TextLabel4 = nullptr;
    QLineEdit* LineEdit31 = nullptr;
    // The three bold buttons stack under the initials and code fields in GroupBox10.
    QPushButton* PushButton14 = nullptr;
    QPushButton* PushButton15 = nullptr;
    QPushButton* PushButton16 = nullptr;
    QGroupBox* GroupBox11 = nullptr;
    // LineEdit32 is at most 100 pixels wide and shares a row with RadioButton1 and RadioButton2,
    // which are built disabled with RadioButton1 checked.
    QLineEdit* LineEdit32 = nullptr;
    QLabel* TextLabel5 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QGroupBox* groupBox16 = nullptr;
    QComboBox* CashAccComboBox = nullptr;
    QGroupBox* groupBox17 = nullptr;
    QComboBox* StyleComboBox = nullptr;
    QCheckBox* checkBox34 = nullptr;
    // pushButton17 sits under the style group with black button text.
    QPushButton* pushButton17 = nullptr;
    // The permissions: the group box and the (not exclusive) group of its
    // 32 check boxes, whose clicks all reach updateUser().
    QGroupBox* GroupB12 = nullptr;
    // Each check box is added without an id, so the group assigns it an automatic negative one.
    QButtonGroup* GroupB12Buttons = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* checkBox29 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* checkBox32 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox22 = nullptr;
    QCheckBox* checkBox33 = nullptr;
    QCheckBox* CheckBox27 = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    // checkBox38 spans rows 15 and 16, so the left column ends at row 16.
    QCheckBox* checkBox38 = nullptr;
    QCheckBox* CheckBox13 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QCheckBox* CheckBox15 = nullptr;
    QCheckBox* CheckBox21 = nullptr;
    QCheckBox* CheckBox16 = nullptr;
    QCheckBox* CheckBox24 = nullptr;
    QCheckBox* CheckBox25 = nullptr;
    QCheckBox* CheckBox26 = nullptr;
    QCheckBox* checkBox37 = nullptr;
    QCheckBox* CheckBox28 = nullptr;
    QCheckBox* CheckBox29 = nullptr;
    QCheckBox* CheckBox23 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* checkBox35 = nullptr;
    // checkBox36 spans rows 14 and 15, which puts checkBox39 on row 16, level with the lower half
    // of checkBox38.
    QCheckBox* checkBox36 = nullptr;
    QCheckBox* checkBox39 = nullptr;

    // Printers and e-mail ("Printers && &Email") ------------------------------
    QWidget* tab_3 = nullptr;
    // The printers page grid: the five role groups and the mail group fill rows 0 to 5 of column
    // 0. The logo takes rows 0 and 1 of column 1 and the slip codes take rows 2 to 5. The colour
    // row spans both columns on row 6.
    QGridLayout* tabLayout_3 = nullptr;
    // One group per printer role; its radios are exclusive within it.
    QGroupBox* InvoiceGroupBox = nullptr;
    // InvoiceModes gives its four radios ids 0 to 3 in the order they are declared, so checkedId()
    // reports the chosen mode as that index; the other four mode groups are built the same way.
    QButtonGroup* InvoiceModes = nullptr;
    QLabel* InvoicePrLabel = nullptr;
    // Each printer field is read-only, takes no focus and has a grey base, so its text changes
    // only from code.
    QLineEdit* InvoicePr = nullptr;
    QPushButton* PushButton20_2 = nullptr;
    QLabel* InvoiceModeLabel = nullptr;
    QRadioButton* radioButton3 = nullptr;
    QRadioButton* radioButton4 = nullptr;
    QRadioButton* radioButton5 = nullptr;
    QRadioButton* radioButton27 = nullptr;
    // The preview boxes of the invoice, receipt, label and kitchen roles all start checked.
    QCheckBox* checkBox27 = nullptr;
    QGroupBox* GroupBox13 = nullptr;
    QButtonGroup* ReceiptModes = nullptr;
    QLabel* ReceiptPrLabel = nullptr;
    QLineEdit* ReceiptPr = nullptr;
    QPushButton* PushButton20 = nullptr;
    QLabel* ReceiptModeLabel = nullptr;
    QRadioButton* radioButton6 = nullptr;
    QRadioButton* radioButton7 = nullptr;
    QRadioButton* radioButton8 = nullptr;
    QRadioButton* radioButton28 = nullptr;
    QCheckBox* checkBox28 = nullptr;
    QGroupBox* GroupBox14 = nullptr;
    // The mail role is built without a preview box, so the third column of its mode row stays
    // empty.
    QButtonGroup* MailModes = nullptr;
    QLabel* MailPrLabel = nullptr;
    QLineEdit* MailPr = nullptr;
    QPushButton* PushButton21_2 = nullptr;
    QLabel* MailModeLabel = nullptr;
    QRadioButton* radioButton6_2 = nullptr;
    QRadioButton* radioButton7_2 = nullptr;
    QRadioButton* radioButton8_2 = nullptr;
    QRadioButton* radioButton29 = nullptr;
    QGroupBox* GroupBox15 = nullptr;
    // The label and kitchen roles start with their fourth radio (id 3) checked; the invoice,
    // receipt and mail roles start with their first radio (id 0).
    QButtonGroup* LabelModes = nullptr;
    QLabel* LabelPrLabel = nullptr;
    QLineEdit* LabelPr = nullptr;
    QPushButton* PushButton22 = nullptr;
    QLabel* LabelModeLabel = nullptr;
    QRadioButton* radioButton21 = nullptr;
    QRadioButton* radioButton7_2_2 = nullptr;
    QRadioButton* radioButton8_2_2 = nullptr;
    QRadioButton* radioButton29_2 = nullptr;
    QCheckBox* checkBox28_2 = nullptr;
    QGroupBox* GroupBox15_2 = nullptr;
    QButtonGroup* KitchenModes = nullptr;
    QLabel* KitchenPrLabel = nullptr;
    QLineEdit* KitchenPr = nullptr;
    QPushButton* PushButton22_2 = nullptr;
    QLabel* KitchenModeLabel = nullptr;
    QRadioButton* radioButton21_2 = nullptr;
    QRadioButton* radioButton7_2_2_2 = nullptr;
    QRadioButton* radioButton8_2_2_2 = nullptr;
    QRadioButton* radioButton29_2_2 = nullptr;
    QCheckBox* checkBox28_2_2 = nullptr;
    QGroupBox* GroupBox16 = nullptr;
    // PixmapLabel1 shows image0 centred and unscaled, and PushButton23 sits centred beneath it.
    QLabel* PixmapLabel1 = nullptr;
    QPushButton* PushButton23 = nullptr;
    QGroupBox* groupBox15 = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QLineEdit* SmtpServer = nullptr;
    QLabel* textLabel2_2 = nullptr;
    // SmtpPort accepts 1 to 65535 and starts at 25.
    QSpinBox* SmtpPort = nullptr;
    QLabel* textLabel3 = nullptr;
    QLineEdit* EmailAddress = nullptr;
    QGroupBox* groupBox13 = nullptr;
    QLabel* textLabel1_8_2 = nullptr;
    // Each colour tool button is at least 56 pixels wide and fills its own background, so a
    // palette colour set on it is visible.
    QToolButton* TextColor = nullptr;
    QLabel* textLabel2_3_2 = nullptr;
    QToolButton* RedBg = nullptr;
    QLabel* textLabel3_3_2 = nullptr;
    QToolButton* BlueBg = nullptr;
    QLabel* textLabel4_2 = nullptr;
    QToolButton* DarkBlueBg = nullptr;

    // Slip codes: the inner tab widget with a page for each slip width.
    QTabWidget* tabWidget3 = nullptr;
    QWidget* tab_4 = nullptr; // 40 columns
    // The 40-column page's fields in grid order: three pairs of codes on rows 0 to 2, then
    // printerInitEdit_2, endOfPageEdit_2, lineEdit96, lineEdit67 and lineEdit68 one per row, then
    // comboBox9.
    QLineEdit* boldEdit_2 = nullptr;
    QLineEdit* boldOffEdit_2 = nullptr;
    QLineEdit* doubleEdit_2 = nullptr;
    QLineEdit* doubleOffEdit_2 = nullptr;
    QLineEdit* empEdit_2 = nullptr;
    QLineEdit* empOffEdit_2 = nullptr;
    QLineEdit* printerInitEdit_2 = nullptr;
    QLineEdit* endOfPageEdit_2 = nullptr;
    QLineEdit* lineEdit96 = nullptr;
    QLineEdit* lineEdit67 = nullptr;
    QLineEdit* lineEdit68 = nullptr;
    QComboBox* comboBox9 = nullptr;
    QWidget* tab_5 = nullptr; // 80 columns
    // The 80-column page has the same layout. Its fields drop the _2 suffix, and lineEdit97,
    // lineEdit69, lineEdit70 and comboBox10 fill the last rows.
    QLineEdit* boldEdit = nullptr;
    QLineEdit* boldOffEdit = nullptr;
    QLineEdit* doubleEdit = nullptr;
    QLineEdit* doubleOffEdit = nullptr;
    QLineEdit* empEdit = nullptr;
    QLineEdit* empOffEdit = nullptr;
    QLineEdit* printerInitEdit = nullptr;
    QLineEdit* endOfPageEdit = nullptr;
    QLineEdit* lineEdit97 = nullptr;
    QLineEdit* lineEdit69 = nullptr;
    QLineEdit* lineEdit70 = nullptr;
    QComboBox* comboBox10 = nullptr;

    // Miscellaneous ("&Misc") -------------------------------------------------
    QWidget* TabPage = nullptr;
    // The misc page grid: the switches, the backup line, the figures and the report group fill
    // rows 0 to 3 across both columns. Row 4 places groupBox17_2 beside buttonModeGroup. Rows 5 to
    // 9 hold periphGroupBox, groupBox19, groupBoxSnapScan, groupBox27 and groupBox18_2, and row 10
    // stretches.
    QGridLayout* TabPageLayout = nullptr;
    QGroupBox* groupBox17_2_2 = nullptr;
    QLabel* textLabel1_8_3 = nullptr;
    // spinBox3_2 runs 8 to 96 and starts at 22; spinBox9 runs 1 to 8 from 2; spinBox4_2 and
    // spinBox5_2 run 256 to 1280 from 652 and 702; spinBox10 runs 5 to 99 from 36.
    QSpinBox* spinBox3_2 = nullptr;
    QLabel* textLabel1_13 = nullptr;
    QSpinBox* spinBox9 = nullptr;
    QLabel* textLabel2_5_3 = nullptr;
    QSpinBox* spinBox4_2 = nullptr;
    QLabel* textLabel3_3_3 = nullptr;
    QSpinBox* spinBox5_2 = nullptr;
    QLabel* textLabel1_14 = nullptr;
    QSpinBox* spinBox10 = nullptr;
    QGroupBox* buttonModeGroup = nullptr;
    // buttonModeButtons is exclusive, with ids 0, 1 and 2 for butColRadio0 to butColRadio2, and
    // starts with butColRadio2 checked.
    QButtonGroup* buttonModeButtons = nullptr;
    QRadioButton* butColRadio0 = nullptr;
    QRadioButton* butColRadio1 = nullptr;
    QRadioButton* butColRadio2 = nullptr;
    QGroupBox* groupBox17_2 = nullptr;
    QLabel* textLabel1_8 = nullptr;
    // spinBox3 runs 8 to 16 and starts at 10; spinBox4 and spinBox5 run 256 to 1280 from 590 and
    // 480.
    QSpinBox* spinBox3 = nullptr;
    QLabel* textLabel2_5 = nullptr;
    QSpinBox* spinBox4 = nullptr;
    QLabel* textLabel3_3 = nullptr;
    QSpinBox* spinBox5 = nullptr;
    QHBoxLayout* layout5 = nullptr;
    QLabel* textLabel1_5 = nullptr;
    // RoundingEdit, ArrearsEdit and MaxStatementDaysEdit are each fixed at 60 pixels wide and have
    // no validator or length limit.
    QLineEdit* RoundingEdit = nullptr;
    QLabel* textLabel2_3 = nullptr;
    QLineEdit* ArrearsEdit = nullptr;
    QLabel* textLabel1_6 = nullptr;
    QLineEdit* MaxStatementDaysEdit = nullptr;
    // periphGroupBox and groupBox19 are built disabled, which also disables their combo boxes,
    // check box and test button.
    QGroupBox* periphGroupBox = nullptr;
    QLabel* textLabel1_9 = nullptr;
    QComboBox* comboBox4 = nullptr;
    QLabel* textLabel1_10 = nullptr;
    QComboBox* comboBox6 = nullptr;
    QCheckBox* checkBox30 = nullptr;
    QPushButton* poleTestButton = nullptr; // shows a line on the pole as chosen
    QGroupBox* groupBox19 = nullptr;
    QLabel* textLabel2_6 = nullptr;
    QComboBox* comboBox5 = nullptr;
    QLabel* textLabel2_7 = nullptr;
    QComboBox* comboBox7 = nullptr;
    QCheckBox* checkBox31 = nullptr;
    QPushButton* drawerTestButton = nullptr; // opens the drawer as chosen
    QGroupBox* groupBox18_2 = nullptr;
    // bankNoteButton1 and 2 share row 0, 3 and 4 share row 1, and 5 and 6 share row 2.
    // Odd-numbered notes use columns 0 to 2 and even-numbered notes use columns 4 to 6.
    QPushButton* bankNoteButton1 = nullptr;
    QPushButton* bankNoteButton2 = nullptr;
    QPushButton* bankNoteButton3 = nullptr;
    QPushButton* bankNoteButton4 = nullptr;
    QPushButton* bankNoteButton5 = nullptr;
    QPushButton* bankNoteButton6 = nullptr;
    QLabel* textLabel1_4 = nullptr;
    QLabel* textLabel1_4_2 = nullptr;
    QLabel* textLabel1_4_3 = nullptr;
    QLabel* textLabel1_4_4 = nullptr;
    QLabel* textLabel1_4_5 = nullptr;
    QLabel* textLabel1_4_6 = nullptr;
    QLineEdit* Value1Edit = nullptr;
    QLineEdit* Value2Edit = nullptr;
    QLineEdit* Value3Edit = nullptr;
    QLineEdit* Value4Edit = nullptr;
    QLineEdit* Value5Edit = nullptr;
    QLineEdit* Value6Edit = nullptr;
    // groupBox27 is checkable and starts unchecked, which disables its fields; semperPort accepts
    // 1 to 65535 and starts at 1600.
    QGroupBox* groupBox27 = nullptr;
    QLabel* textLabel1_17 = nullptr;
    QLineEdit* semperServer = nullptr;
    QLabel* textLabel2_10 = nullptr;
    QSpinBox* semperPort = nullptr;
    QLabel* textLabel3_4 = nullptr;
    QLineEdit* semperTerm = nullptr;
    QCheckBox* semperVers = nullptr;
    // groupBoxSnapScan is also checkable and also starts unchecked.
    QGroupBox* groupBoxSnapScan = nullptr;
    QLabel* textLabel1_17_2 = nullptr;
    QLineEdit* snapScanServer = nullptr;
    QLabel* textLabel3_4_2 = nullptr;
    QLineEdit* snapScanMerchantId = nullptr;
    QHBoxLayout* layout12_2 = nullptr;
    // The five switch boxes share one row, with a stretch before each box and one after the last,
    // which spreads them evenly.
    QCheckBox* checkBox37_2 = nullptr;
    QCheckBox* checkBox40 = nullptr;
    QCheckBox* checkBox42 = nullptr;
    QCheckBox* checkBox43 = nullptr;
    QCheckBox* checkBox45 = nullptr;
    QLabel* textLabel1_3 = nullptr;
    // BackupEdit takes all remaining width on its own row beside textLabel1_3.
    QLineEdit* BackupEdit = nullptr;

public slots:
    virtual void receiptPrinterSetup();
    virtual void saveSettings();
    virtual void updateUser();
    virtual void newUser();
    virtual void mailPrinterSetup();
    virtual void applyStyle(const QString& style);

protected:
    void changeEvent(QEvent* event) override;

    // The 126 x 32 picture the logo label shows until a logo is loaded.
    QPixmap image0;

protected slots:
    // languageChange sets the captions and tool tips that the builders leave empty, including the
    // two slip-tab titles, which are added as empty strings.
    virtual void languageChange();
    virtual void invoicePrinterSetup();
    virtual void applyLang(const QString& lang);
    virtual void note1Browse();
    virtual void note2Browse();
    virtual void note3Browse();
    virtual void note4Browse();
    virtual void note5Browse();
    virtual void note6Browse();
    virtual void unlockLogin();
    virtual void TextColorSelect();
    virtual void RedBgSelect();
    virtual void BlueBgSelect();
    virtual void DarkBlueBgSelect();
    virtual void kitchenPrinterSetup();
    virtual void testPole();
    virtual void testDrawer();

private slots:
    virtual void deleteUser();
    virtual void labelPrinterSetup();
    virtual void logoBrowse();
    virtual void userSelected(const QString& user);

private:
    // Each builder allocates fresh widgets and overwrites the member pointers, so a second call
    // would replace the pointers with a new set of widgets.
    void buildSitePage();
    void buildPersonnelPage();
    // buildPrintersPage calls buildSlipCodes before it places tabWidget3 in its grid, and it gives
    // image0 to the logo label.
    void buildPrintersPage();
    void buildSlipCodes();
    void buildMiscPage();
    // The builders create their page widgets with no parent, so a page has no owner until it is
    // placed in the window.
    void addPage(QWidget* page);
    void makeConnections();
    void captionSitePage();
    void captionPersonnelPage();
    void captionPrintersPage();
    void captionSlipPage(int page);
    void captionMiscPage();

    // Entry 0 is filled from the 40-column page tab_4 and entry 1 from the 80-column page tab_5.
    // Each list holds its labels in grid order: the six paired attribute captions row by row, left
    // before right, then the five full-width rows, then the bit-image row.
    QList<QLabel*> m_slipCaptions[2]; // the twelve captions of the 40- and 80-column pages
};
