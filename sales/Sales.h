#pragma once

#include "core/db/Rights.h"
#include "core/db/SiteLookup.h"
#include "sales/form/SalesGui.h"
#include "sales/orders/OrderWindow.h"
#include "sales/tender/SemperSession.h"
#include "sales/tender/TenderPanel.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AccountCommands;
class Accounts;
class DayEnd;
class ClientDesk;
class PeriodReports;
class ReportCommands;
class Reporter;
class HelpViewer;
class NextCustomer;
class TouchPad;
class VendTable;
class InvoicePosting;
class OrderDesk;
class OrderColumnsFit;
class QCloseEvent;
class QLCDNumber;
class QLineEdit;
class QStatusBar;
class QTcpSocket;
class QTimer;
class ReceiptRecorder;
class SemperLink;
class StockDocuments;

// The till's main window: the logic on the form SalesGui. It owns the
// window's long-lived objects, runs log-out and log-in with each user's
// layout, applies the user's rights once every few seconds, ends the program
// when the user's session is taken over, and hands the back-office commands
// to the subsystems that do the work.
class Sales : public SalesGui, public OrderWindow
{
    Q_OBJECT

public:
    explicit Sales(QWidget* parent = nullptr, const char* name = nullptr);
    ~Sales() override;

    void loadLanguage();
    void restorePersonalSettings();
    void loadPriceTierNames();

    // Resets of the entry areas, used by order entry and the account code.
    void clearClientForm();
    void clearTenderFields();
    void clearDocumentLists();
    void updateClientLock();

    // Closes the Semper connection; the destructor's first step.
    void closeSemperSocket();
    // Sends semperRequest to the Semper server and adds the answer to
    // semperReply (empty after a failure, which has been shown).
    void semperExchange();
    void verifySnapScanPayment();

    // Lists the departments on the touch pad again when the department page
    // shows; an item page is left as it is (nothing on it is removed).
    void refreshTouchPad();

    // Whether the logged-in user holds `right`, read afresh (Rights::held).
    bool hasRight(Right right, bool* failed = nullptr) const;
    // hasRight(), and a refusal box when the right is missing.
    bool checkRight(Right right);

    // State shared with the slots of order entry, tendering and accounts
    // (the item-entry state is OrderWindow's).
    QString installDir;
    QLineEdit* itemLineEdit = nullptr;
    QTcpSocket* semperSocket = nullptr;
    QString semperRequest;
    QString semperReply;
    int keptReceiptNumber = -1;
    bool accountFound = false;
    bool stockPriceAdjust = false;
    bool stockPriceView = false;
    bool cashOnlyLock = false;
    bool stickyCash = false;
    QStatusBar* statusBarWidget = nullptr;
    QRegularExpression lineBreakPattern;
    QString touchDepartment;
    QStringList touchKeys;
    int touchFirstIndex = 0;

    // The account typed in the client box once one was found (accountFound),
    // else the current account.
    int selectedAccountNumber() const;

    HelpViewer* helpClient = nullptr;
    // The one inventory manager, made at its first use and kept.
    VendTable* vendTable = nullptr;
    // The one report viewer, kept for the whole run.
    Reporter* reporter = nullptr;
    QTimer* upkeepTimer = nullptr;
    QLCDNumber* clockDisplay = nullptr;

public slots:
    void logout() override;
    void preferences() override;
    void doSizeChanges(int section = 0, int oldSize = 0, int newSize = 0);

    void checkGuiPerms();
    void updateGuiControls();
    void updateGuiControls(bool force);

    void itemCleanup(const QString& text);
    void categoryChanged(int category) override;

    void cashUp() override;
    void cashDate() override;
    void waiterCashUp() override;
    void backup() override;
    void monthEnd() override;
    void mailStatements() override;
    void auditTrail() override;
    void journalTrail() override;
    void viewStatement() override;
    void stockTraceAudit() override;
    void analysisReport() override;
    void manageStockOrders() override;
    void renewals() override;
    void editInventory() override;
    void manageDepartments() override;
    void manageCompositions() override;
    void manageSuppliers() override;
    void receiveStock() override;
    void resetSequence() override;
    void emailRun() override;
    void F3() override;

    // Order entry: each hands its work to the order desk.
    void clear() override;
    void F5clearAll() override;
    void itemSelected(const QString& text) override;
    void vendItemChanged(const QString& text) override;
    void vendAddItem() override;
    void vendRemoveItem() override;
    void editInvoice() override;
    void F6DeleteItem() override;
    void quoteInvoice() override;
    void processInvoice() override;
    void refundInvoice() override;
    void vendPriceTierChanged(int tier) override;
    void orderInvoice() override;
    void waiterSelected() override;
    void previewInvoice() override;
    void vendListViewItemSelected(QTreeWidgetItem* line) override;
    void itemReturnPressed() override;
    bool addComposition(QString composition) override;
    void pullQuote() override;

    // The Documents tab's lists for the period of the "History Over" box.
    void historyPeriod(int period) override;

    // Client accounts (the work is the accounts library's).
    void newAccount() override;
    void updateAccount() override;
    void purgeClient() override;
    void mergeClient() override;

    // Reports: each hands its work to the report commands.
    void newClientsReport() override;
    void SpPerformanceReport() override;
    void merchandiseReport() override;
    void clientPurchasesReport() override;
    void clientExpenditureReport() override;
    void clientDebtReport() override;
    void commissionReport() override;
    void stockLevelReport() override;
    void dailySalesReport() override;
    void voidsReport() override;
    void actionReport() override;
    void priceList() override;
    void allClientsReport() override;
    void outstandingInvoices() override;
    void returnablesReport() override;
    void pendingOrders() override;

public:
    void categoryPerformanceReport(const QString& table, bool sumQuantities);
    ReportCommands* reportCommands() const { return m_reports.get(); }
    PeriodReports* periodReports() const { return m_periodReports.get(); }

    // Order entry's entries that the Parts name as window members.
    void addMessageLine();
    void editMessageLines();
    void showOrderState(bool open);
    void resetOrderEntry();
    double pendingTotal(double* tax1 = nullptr, double* tax2 = nullptr);
    void saveOrder();
    void placeOrder(bool clearAfter);
    OrderDesk* orderDesk() const { return m_orderDesk; }

    // The window's operations that order steps lead to.
    void nextCustomer() override;
    void showDocumentHistory() override;
    void showReceiptFor(int account) override;
    void lockClientChoice() override;
    void switchCategory(int category) override;
    bool touchMode() const override;

    void helpAbout() override;
    void helpContents() override;
    void serialSearch() override;

    void editReturns() override;
    void editBill() override;

    // Client and table search.
    void stickyClientSearch() override;
    void stickyClientSearch(bool sticky) override;
    void stickyClientSearch(bool sticky, bool gui) override;
    void clientDetails() override;
    void clientDetails(int index) override;
    void clientSearch() override;
    void find() override;

    void touchButton(int id) override;

    void transferTable() override;
    // The waiter's code, then in touch mode the table; a cancelled picker
    // clears everything and asks again.
    void selectWaiterForOrder();
    void selectTable();
    void invoiceSearch() override;
    // Opens the account of a posted bill found by its number; true when it did.
    bool searchInvoiceNumber();

    // The receipt tab (the work is the tender library's).
    void amountTenderedChanged() override;
    void amountTenderedChanged(const QString& text) override;
    void refreshReceipt() override;
    void refreshReceipt(int account) override;
    void payInvChanged() override;
    void payInvChanged(int account) override;
    void processReceipt() override;
    void cashPad() override;
    void cardPad() override;
    void chequePad() override;
    void eftPad() override;
    void couponPad() override;
    void tipPad() override;
    void cardAssist() override;
    void chequeAssist() override;
    void eftAssist() override;
    void badDebtAssist() override;
    void fastCash1() override;
    void fastCash2() override;
    void fastCash3() override;
    void fastCash4() override;
    void fastCash5() override;
    void fastCash6() override;
    void cashDrawer() override;
    void F12() override;
    void showPastInvoice() override;
    void showPastRefund() override;
    void showPastQuote() override;
    void showPastReceipt() override;
    void voidInvoice() override;
    void voidReceipt() override;
    void socketConnected() override;
    void socketClosed() override;
    void socketConnectionClosed() override;
    void socketReadyRead() override;
    void socketError(int error) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A command that acts on one client acts on the one chosen in the
    // client box, or on the one the user names now (ClientPrompt); never on
    // the cash account just because it is current. False when none was
    // chosen.
    bool chooseClient();
    // Loads the account into the client box, as a search by its number.
    void openAccount(int account);

    void setUpButtons();
    void setUpTouchPad();
    void setUpOrderList();
    void setUpStatusBar();
    void setUpValidators();
    void connectSignals();
    void setUpClientDesk();
    void setUpAccounts();
    void setUpTouchPages();
    void setUpNextCustomer();

    void showWaitingState();
    void showUserLayout(const QString& user);
    void saveLayout(const QString& user, bool smallWidthRule);
    bool applyRights();
    void withholdRights();
    void applyRightValues(const Rights& rights);
    void applyTaxBoxes();
    void hideUnnamedTaxBoxes(const std::optional<SiteLookup::TaxNames>& names);
    void applyBankNotes();
    void showClock();
    void updateClock();
    void keepFullScreen();
    bool runRightsTick(bool force);

    void runWithStatus(const QString& status, const std::function<void()>& work);
    void logManage(const QString& manager);
    bool searchSerial(const QString& table, const QString& serial, int* invoice, bool* failed);
    void reprintInvoice(int invoice);
    bool loggedIn() const;

    void setUpTender();
    void takePayment(bool fromSnapScan);

    std::unique_ptr<TenderPanel> m_tender;
    std::unique_ptr<ReceiptRecorder> m_receipts;
    SemperLink* m_semperLink = nullptr;
    std::unique_ptr<SemperSession> m_semperSession;

    OrderDesk* m_orderDesk = nullptr;
    InvoicePosting* m_invoicing = nullptr;
    StockDocuments* m_stockDocuments = nullptr;
    int m_rightsCountdown = 5;
    bool m_rightsOwed = false;
    bool m_saveLayoutOnResize = false;
    OrderColumnsFit* m_columnsFit = nullptr;
    bool m_closing = false;
    std::unique_ptr<ClientDesk> m_clientDesk;
    std::unique_ptr<AccountCommands> m_accounts;
    std::unique_ptr<TouchPad> m_touchPad;
    std::unique_ptr<NextCustomer> m_nextCustomer;
    std::unique_ptr<ReportCommands> m_reports;
    std::unique_ptr<PeriodReports> m_periodReports;
    std::unique_ptr<Accounts> m_accountsService;
    std::unique_ptr<DayEnd> m_dayEnd;
};
