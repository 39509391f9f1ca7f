/*
 * Declares the till's main form as a TillWindow subclass. Its widgets, layouts, actions and action
 * groups are public pointer fields, each starting null, so the logic class and the rest of the
 * program can reach them by member name. Commands arrive as virtual slots, so a signal connected
 * to a base slot runs the derived class's override. Private build, connect and retranslate helpers
 * sit beside the slots. The pictures are kept by value in QPixmap members, and PageKey entries
 * pair a window action with the buttons a key may press.
 */
#pragma once

#include "till/TillWindow.h"

#include <QList>
#include <QPixmap>

// Forward declarations are enough because every use below is a pointer or reference; the files
// that build or touch these widgets must include the full Qt headers.
class QAction;
class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The main window's form: every widget, page, action, menu and function key
// of the till, built in code under the object names the rest of the program
// uses. Every command is a virtual slot with a placeholder body; the logic
// class derives from this one and overrides them.
//
// Keys: each key has exactly one live binding in the window, so a key that
// two pages share (F3, F5, F6, F8) and the page-button keys (F7, Ctrl+A,
// Ctrl+R) are window actions that press the button of the current page that
// carries the key, provided that button is shown and enabled. The keys keep
// working while the menu bar is hidden (touch mode).
class SalesGui : public TillWindow
{
    Q_OBJECT

public:
    // explicit stops a bare QWidget pointer from turning into a new window by implicit conversion;
    // all three arguments may be left out.
    explicit SalesGui(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    // Marked override, so TillWindow's destructor is virtual and deleting this window through a
    // base pointer runs this one.
    ~SalesGui() override;

    // Top band, message band and outer pages ---------------------------------
    QGridLayout* SalesGuiLayout = nullptr;
    // Layouts are held beside the widgets they arrange; like every pointer field in the class,
    // each reads as null until something assigns it.
    QVBoxLayout* layout14 = nullptr;
    QLabel* logoLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* PriceComboBox = nullptr;
    QLabel* textLabel4 = nullptr;
    QLineEdit* AccEdit = nullptr;
    QLineEdit* WaiterEdit = nullptr;
    QLabel* TextLabel5 = nullptr;
    QLabel* TextLabel2 = nullptr;
    QComboBox* NameComboBox = nullptr;
    QPushButton* pushButton30 = nullptr;
    QLabel* TotalLCD = nullptr;
    QLabel* invoicedItemLabel = nullptr;
    QTabWidget* TabWidget2 = nullptr;

    // Sales page ---------------------------------------------------------------
    QWidget* tab = nullptr;
    QGridLayout* tabLayout = nullptr;
    QSplitter* splitter1 = nullptr;
    QTabWidget* tabWidget3 = nullptr;
    QWidget* tab_2 = nullptr;
    QGridLayout* tabLayout_2 = nullptr;
    QVBoxLayout* layout8 = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    // Member names are case-sensitive: CodeLabel here and codeLabel further down are two separate
    // labels, as are TextLabel5 and textLabel5, and textLabel1_2 and TextLabel1_2.
    QLabel* CodeLabel = nullptr;
    QLabel* TextLabel14 = nullptr;
    QCheckBox* tax1_tb = nullptr;
    QLabel* TextLabel8 = nullptr;
    QLabel* stockLevelLabel = nullptr;
    QLineEdit* QuantityEdit = nullptr;
    QLabel* TextLabel16 = nullptr;
    QLineEdit* SalesGuiPersonEdit = nullptr;
    QLineEdit* TotalEdit = nullptr;
    QCheckBox* tax2_tb = nullptr;
    QLabel* codeLabel = nullptr;
    QLabel* LessLabel = nullptr;
    QComboBox* ItemComboBox = nullptr;
    QComboBox* TypeComboBox = nullptr;
    QTextEdit* NotesEdit = nullptr;
    QLabel* PriceLabel = nullptr;
    QLineEdit* LessEdit = nullptr;
    QLabel* ItemLabel = nullptr;
    QLabel* TextLabel12 = nullptr;
    QLineEdit* PriceEdit = nullptr;
    QLabel* QuantityLabel = nullptr;
    QLabel* StockLabel = nullptr;

    // Touch pad: the buttons sit in a plain container; the group carries ids.
    QWidget* tab_3 = nullptr;
    QGridLayout* tabLayout_3 = nullptr;
    QFrame* buttonGroup1Frame = nullptr;
    // A QButtonGroup is not a widget and draws nothing; it maps each added button to an id, the
    // shape of argument that touchButton(int id) takes.
    QButtonGroup* buttonGroup1 = nullptr;
    QToolButton* toolButton1 = nullptr;
    QToolButton* toolButton2 = nullptr;
    QToolButton* toolButton3 = nullptr;
    QToolButton* toolButton4 = nullptr;
    QToolButton* toolButton5 = nullptr;
    QToolButton* toolButton6 = nullptr;
    QToolButton* toolButton7 = nullptr;
    QToolButton* toolButton8 = nullptr;
    QToolButton* toolButton9 = nullptr;
    QToolButton* toolButton10 = nullptr;
    QToolButton* toolButton11 = nullptr;
    QToolButton* toolButton12 = nullptr;
    QToolButton* toolButton13 = nullptr;
    QToolButton* toolButton14 = nullptr;
    QToolButton* toolButton15 = nullptr;
    QToolButton* toolButton16 = nullptr;
    QToolButton* toolButton17 = nullptr;
    QToolButton* toolButton18 = nullptr;
    QToolButton* toolButton19 = nullptr;
    QToolButton* toolButton20 = nullptr;
    QToolButton* toolButton21 = nullptr;
    QLabel* QtyLabel = nullptr;

    // Invoiced items --------------------------------------------------------------
    QGroupBox* GroupBox2 = nullptr;
    QTreeWidget* VendListView = nullptr;
    QVBoxLayout* layout14_2 = nullptr;
    QPushButton* PreviewPushButton = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* EditPushButton = nullptr;
    QLabel* PendingLabel = nullptr;
    QPushButton* OrderButton = nullptr;
    QPushButton* PushButton5 = nullptr;

    // Receipt page ----------------------------------------------------------------
    QWidget* tab_4 = nullptr;
    QGridLayout* tabLayout_4 = nullptr;
    QFrame* Frame4 = nullptr;
    QGridLayout* Frame4Layout = nullptr;
    QGridLayout* layout11 = nullptr;
    QGridLayout* layout15 = nullptr;
    QHBoxLayout* layout12 = nullptr;
    QHBoxLayout* layout7 = nullptr;
    QVBoxLayout* layout15_2 = nullptr;
    QLabel* TextLabel18 = nullptr;
    QLineEdit* CurBalEdit = nullptr;
    QLabel* TextLabel19 = nullptr;
    QLineEdit* OutBalEdit = nullptr;
    QLabel* ChangeDueLabel = nullptr;
    QLineEdit* ChangeEdit = nullptr;
    QCheckBox* checkBox4 = nullptr;
    QLabel* PayRefLabel = nullptr;
    QLineEdit* PayRefEdit = nullptr;
    QLabel* TextLabel17 = nullptr;
    QLineEdit* CashAmountEdit = nullptr;
    QPushButton* pushButton32 = nullptr;
    QPushButton* CardAssistPushButton = nullptr;
    QLineEdit* CardAmountEdit = nullptr;
    QPushButton* pushButton33 = nullptr;
    QPushButton* ChequeAssistPushButton = nullptr;
    QLineEdit* ChequeAmountEdit = nullptr;
    QPushButton* pushButton34 = nullptr;
    QLabel* textLabel6 = nullptr;
    QLineEdit* CouponAmountEdit = nullptr;
    QPushButton* pushButton35 = nullptr;
    QPushButton* EFTAssistPushButton = nullptr;
    QLineEdit* EFTAmountEdit = nullptr;
    QPushButton* pushButton36 = nullptr;
    QLabel* textLabel1_4 = nullptr;
    QLineEdit* TipAmountEdit = nullptr;
    QPushButton* pushButton37 = nullptr;
    // Six bank-note buttons, as many as the fastCash1 to fastCash6 slots.
    QPushButton* bankNoteButton1 = nullptr;
    QPushButton* bankNoteButton2 = nullptr;
    QPushButton* bankNoteButton3 = nullptr;
    QPushButton* bankNoteButton4 = nullptr;
    QPushButton* bankNoteButton5 = nullptr;
    QPushButton* bankNoteButton6 = nullptr;
    QTreeWidget* PayListView = nullptr;
    QPushButton* pushButton37_2 = nullptr;
    QPushButton* PushButton10 = nullptr;
    QPushButton* pushButton23 = nullptr;
    QPushButton* pushButton23_2 = nullptr;
    QPushButton* PushButton11 = nullptr;

    // Documents page -------------------------------------------------------------
    QWidget* tab_5 = nullptr;
    QGridLayout* tabLayout_5 = nullptr;
    QVBoxLayout* layout8_2 = nullptr;
    QVBoxLayout* layout12_2 = nullptr;
    // Four document lists, one for each kind that a showPast slot below is named after: invoices,
    // receipts, quotes and refunds.
    QTreeWidget* InvoiceListView = nullptr;
    QTreeWidget* ReceiptListView = nullptr;
    QTreeWidget* QuoteListView = nullptr;
    QTreeWidget* RefundListView = nullptr;
    QPushButton* PushButton17 = nullptr;
    QPushButton* PushButton18 = nullptr;
    QPushButton* PushButton17_2 = nullptr;
    QPushButton* pushButton22 = nullptr;
    QPushButton* pushButton21 = nullptr;
    QPushButton* pushButton28 = nullptr;
    QPushButton* pushButton29 = nullptr;
    QLabel* textLabel1_3 = nullptr;
    QComboBox* comboBox5 = nullptr;

    // Client page ------------------------------------------------------------------
    QWidget* tab_6 = nullptr;
    QHBoxLayout* tabLayout_6 = nullptr;
    QFrame* Frame5 = nullptr;
    QGridLayout* Frame5Layout = nullptr;
    QVBoxLayout* Layout13 = nullptr;
    QHBoxLayout* layout38 = nullptr;
    QGridLayout* layout7_2 = nullptr;
    QGroupBox* GroupBox1_2 = nullptr;
    QLabel* TextLabel1_2 = nullptr;
    QLineEdit* SetNameEdit = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* checkBox5 = nullptr;
    QLabel* TextLabel3_2 = nullptr;
    QLineEdit* SetDiscountAEdit = nullptr;
    QLabel* TextLabel5_2 = nullptr;
    QLineEdit* SetDiscountCEdit = nullptr;
    QLabel* TextLabel2_2 = nullptr;
    QLineEdit* SetEmailEdit = nullptr;
    QLabel* textLabel5 = nullptr;
    QComboBox* comboBox20 = nullptr;
    QLabel* TextLabel8_2 = nullptr;
    QLineEdit* SetIdEdit = nullptr;
    QLabel* TextLabel10_2 = nullptr;
    QLineEdit* SetPhoneEdit = nullptr;
    QLabel* textLabel1 = nullptr;
    QLineEdit* SetFaxEdit = nullptr;
    QLabel* textLabel2 = nullptr;
    QLineEdit* SetCellEdit = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QLineEdit* SetVatEdit = nullptr;
    QLabel* TextLabel6_2 = nullptr;
    QTextEdit* SetNotesText = nullptr;
    QLabel* TextLabel7_2 = nullptr;
    QTextEdit* SetPostalText = nullptr;
    QLabel* TextLabel9_2 = nullptr;
    QTextEdit* SetShippingText = nullptr;
    QPushButton* PushButton1_2 = nullptr;
    QPushButton* PushButton2_2 = nullptr;

    // Menus and actions -------------------------------------------------------
    QMenuBar* menubar = nullptr;
    // A QActionGroup makes its checkable actions mutually exclusive by default; actions that
    // cannot be checked are only gathered, so the group can, for example, enable or disable them
    // together.
    QActionGroup* fileMailActionGroup = nullptr;
    QActionGroup* fileAdminActionGroup = nullptr;
    QActionGroup* editManageActionGroup = nullptr;
    QActionGroup* ViewReportsActionGroup = nullptr;
    QActionGroup* editClientActionGroup = nullptr;
    QActionGroup* FKeyActionGroup = nullptr;

    QAction* fileMailStatementsAction = nullptr;
    QAction* fileMailEmailAction = nullptr;
    QAction* fileMailGroupRenewalsAction = nullptr;
    QAction* fileBackupAction = nullptr;
    QAction* fileCashUpAction = nullptr;
    QAction* fileMonthEndAction = nullptr;
    QAction* fileReceiveStockAction = nullptr;
    QAction* fileAdminGroupCash_DateAction = nullptr;
    QAction* fileAdminGroupReset_SequenceAction = nullptr;
    QAction* fileAdminGroupWaiter_Cash_UpAction = nullptr;
    QAction* fileLogoutAction = nullptr;
    QAction* fileExitAction = nullptr;

    QAction* editFindAction = nullptr;
    QAction* editSerialSearchAction = nullptr;
    QAction* editEdit_Bill_CtrlF12Action = nullptr;
    QAction* editClientPurgeAction = nullptr;
    QAction* editClientMergeAction = nullptr;
    QAction* editManageGroupDepartmentsAction = nullptr;
    QAction* editInventoryAction = nullptr;
    QAction* editManageGroupCompositionsAction = nullptr;
    QAction* editManageGroupOrdersAction = nullptr;
    QAction* editManageGroupSuppliersAction = nullptr;
    QAction* editClearAllAction = nullptr;
    QAction* editPreferencesAction = nullptr;
    QAction* editReturnsAction = nullptr;

    QAction* viewStatementAction = nullptr;
    QAction* viewJournalAction = nullptr;
    QAction* viewAuditAction = nullptr;
    QAction* ViewReportsGroupOutstanding_InvoicesAction = nullptr;
    QAction* ViewReportsGroupPending_OrdersAction = nullptr;
    QAction* viewReportsInventoryAction = nullptr;
    QAction* viewReportsNewClientsAction = nullptr;
    QAction* viewReportsClientPurchasesAction = nullptr;
    QAction* viewReportsClientExpenditureAction = nullptr;
    QAction* viewReportsClientDebtAction = nullptr;
    QAction* ViewReportsGroupCommisonsAction = nullptr;
    QAction* ViewReportsGroupStock_LevelsAction = nullptr;
    QAction* ViewReportsGroupRecieved_Stock_AuditAction = nullptr;
    QAction* ViewReportsGroupActionsAction = nullptr;
    QAction* ViewReportsGroupSP_PerformanceAction = nullptr;
    QAction* ViewReportsGroupPerformance_AnalysisAction = nullptr;
    QAction* ViewReportsGroupPrice_ListAction = nullptr;
    QAction* ViewReportsGroupAll_clientsAction = nullptr;
    QAction* ViewReportsGroupReturnablesAction = nullptr;
    QAction* ViewReportsGroupDaily_Stock_SalesAction = nullptr;
    QAction* ViewReportsGroupVoided_documentsAction = nullptr;

    QAction* helpContentsAction = nullptr;
    QAction* helpAboutAction = nullptr;

    // Seven function-key actions, F1 to F3 and F9 to F12, each with a slot of the same name below;
    // F5 to F8 are held in the private page-key members instead.
    QAction* F1Action = nullptr;
    QAction* F2Action = nullptr;
    QAction* F3Action = nullptr;
    QAction* F9Action = nullptr;
    QAction* F10Action = nullptr;
    QAction* F11Action = nullptr;
    QAction* F12Action = nullptr;

public slots:
    // Public, so other objects may call it directly. It takes the page widget, while
    // QTabWidget::currentChanged reports an index, so it cannot be wired straight to that signal.
    virtual void tabChanged(QWidget* page);
    virtual void manageDepartments();
    virtual void allClientsReport();
    virtual void returnablesReport();
    virtual void editReturns();

protected slots:
    // Code outside this class and its derived classes cannot call these as plain functions, but a
    // signal already connected to one still invokes it, and the derived override is the one that
    // runs.
    virtual void languageChange();
    virtual void categoryChanged(int category);
    virtual void preferences();
    virtual void serialSearch();
    // Overrides TillWindow's logout, so a logout called through a TillWindow pointer or reference
    // lands here or in a further override.
    void logout() override;
    virtual void merchandiseReport();
    virtual void newClientsReport();
    virtual void clientPurchasesReport();
    virtual void clientExpenditureReport();
    virtual void clientDebtReport();
    virtual void editInventory();
    virtual void cashUp();
    virtual void monthEnd();
    virtual void receiveStock();
    virtual void mailStatements();
    virtual void emailRun();
    virtual void auditTrail();
    virtual void journalTrail();
    virtual void viewStatement();
    virtual void helpAbout();
    virtual void helpContents();
    virtual void purgeClient();
    virtual void mergeClient();
    virtual void backup();
    virtual void F5clearAll();
    virtual void clear();
    virtual void quoteInvoice();
    virtual void processInvoice();
    virtual void newAccount();
    virtual void updateAccount();
    virtual void itemSelected(const QString& text);
    virtual void clientSearch();
    virtual void clientDetails();
    // Overloaded with clientDetails(). A function-pointer connect must choose one with qOverload
    // or a cast, or the call is ambiguous and will not compile. The same holds for
    // amountTenderedChanged, payInvChanged, refreshReceipt and stickyClientSearch.
    virtual void clientDetails(int index);
    virtual void vendItemChanged(const QString& text);
    virtual void vendTaxChanged();
    virtual void vendAddItem();
    virtual void vendRemoveItem();
    virtual void amountTenderedChanged(const QString& text);
    virtual void refreshReceipt();
    virtual void processReceipt();
    virtual void showPastReceipt();
    virtual void showPastInvoice();
    virtual void showPastQuote();
    virtual void commissionReport();
    virtual void stockLevelReport();
    virtual void stockTraceAudit();
    virtual void manageStockOrders();
    virtual void manageSuppliers();
    virtual void editInvoice();
    virtual void F6DeleteItem();
    virtual void find();
    virtual void fastCash1();
    virtual void fastCash2();
    virtual void fastCash3();
    virtual void fastCash4();
    virtual void fastCash5();
    virtual void fastCash6();
    virtual void refundInvoice();
    virtual void showPastRefund();
    virtual void SpPerformanceReport();
    virtual void pullQuote();
    virtual void historyPeriod(int period);
    virtual void cashDate();
    virtual void payInvChanged();
    virtual void cashDrawer();
    // Receives a button id of the kind buttonGroup1 assigns, not a button pointer.
    virtual void touchButton(int id);
    virtual void cardAssist();
    virtual void chequeAssist();
    virtual void eftAssist();
    virtual void badDebtAssist();
    virtual void amountTenderedChanged();
    virtual void analysisReport();
    virtual void resetSequence();
    virtual void priceList();
    virtual void F1();
    virtual void F2();
    virtual void F3();
    virtual void F9();
    virtual void F10();
    virtual void F11();
    virtual void F12();
    virtual void invoiceSearch();
    virtual void outstandingInvoices();
    virtual void voidInvoice();
    virtual void voidReceipt();
    virtual void renewals();
    virtual void vendPriceTierChanged(int tier);
    virtual void manageCompositions();
    virtual void orderInvoice();
    virtual void waiterSelected();
    virtual void pendingOrders();
    virtual void editBill();
    virtual void previewInvoice();
    virtual void actionReport();
    virtual void tableTextChanged(const QString& text);
    virtual void transferTable();
    // Handlers should allow item to be null, because QTreeWidget's current-item signals pass null
    // when no item is current.
    virtual void vendListViewItemSelected(QTreeWidgetItem* item);
    // Six pad slots, matching by name the six tender amount edits: cash, card, cheque, coupon, EFT
    // and tip.
    virtual void cashPad();
    virtual void cardPad();
    virtual void chequePad();
    virtual void couponPad();
    virtual void eftPad();
    virtual void tipPad();
    virtual void waiterCashUp();
    virtual void dailySalesReport();
    virtual void voidsReport();

    // Slots of order entry and tendering that the window's own code connects
    // or calls; placeholders until their subsystems override them.
    virtual void itemReturnPressed();
    // Takes the composition by value, so an override may alter its own copy; the bool result is
    // left for the overriding code to define.
    virtual bool addComposition(QString composition);
    virtual void stickyClientSearch();
    virtual void stickyClientSearch(bool sticky);
    // Three separate virtual overloads with no default arguments. A derived class that overrides
    // only one of them hides the other two by C++ name lookup unless it brings them back with a
    // using declaration.
    virtual void stickyClientSearch(bool sticky, bool gui);
    virtual void payInvChanged(int account);
    virtual void refreshReceipt(int account);
    virtual void socketConnected();
    virtual void socketClosed();
    virtual void socketConnectionClosed();
    virtual void socketReadyRead();
    virtual void socketError(int error);

protected:
    // The warning of a command that nothing implements yet.
    virtual void notImplemented(const QString& what);

    // If this returns true, the event is consumed before the watched object sees it; false passes
    // the event on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTopBand();
    void buildSalesPage();
    void buildItemEntryPage();
    void buildTouchPadPage();
    void buildInvoicedItems();
    void buildReceiptPage();
    void buildDocumentsPage();
    void buildClientPage();
    void buildActions();
    void buildMenus();
    void buildKeys();
    void makeConnections();
    void connectEditableCombos();
    void setFocusChain();
    void setBuddies();
    void claimPageKeysFromEditors();

    // The text-setting is split by area into three private functions; they are ordinary members,
    // while the slot named for a language change is languageChange.
    void retranslateSalesPage();
    void retranslateOtherPages();
    void retranslateActions();

    // Presses the first of `buttons` that is shown and enabled; false when
    // none is, so the key does nothing on this page.
    bool pressShownButton(const QList<QPushButton*>& buttons);
    // const, and it reads a const event, so calling it changes no member and leaves the event
    // untouched.
    bool isPageKey(const QKeyEvent* event) const;
    // Not a slot, but Qt's function-pointer connect accepts any member function, so it can still
    // be the target of a signal.
    void nameComboReturnPressed();

    // Pictures are held by value. QPixmap is implicitly shared, so handing one to a label or
    // action copies only a reference to the same pixel data.
    QPixmap m_windowIconPicture;
    QPixmap m_logoPicture;
    QPixmap m_addArrowPicture;
    QPixmap m_removeArrowPicture;
    QPixmap m_pendingPicture;
    QPixmap m_tenderPadPicture;

    // Nine menus, kept private; the menu bar they would sit in is the public menubar field.
    QMenu* m_fileMenu = nullptr;
    QMenu* m_mailMenu = nullptr;
    QMenu* m_adminMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_clientsMenu = nullptr;
    QMenu* m_manageMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_reportsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;

    // The window's keys that act through a page's button.
    struct PageKey
    {
        QAction* action = nullptr;
        // Candidate buttons in order of preference. QTabWidget hides every page but the current
        // one, so buttons on other pages are not shown. For a key used on two pages, the list
        // holds both buttons and only the current page's can qualify.
        QList<QPushButton*> buttons;
    };
    QList<PageKey> m_pageKeys;
    // Direct handles to the F5, F6, F7, F8, Ctrl+A and Ctrl+R actions, separate from the
    // m_pageKeys list; each starts null.
    QAction* m_keyF5 = nullptr;
    QAction* m_keyF6 = nullptr;
    QAction* m_keyF7 = nullptr;
    QAction* m_keyF8 = nullptr;
    QAction* m_keyCtrlA = nullptr;
    QAction* m_keyCtrlR = nullptr;
};
