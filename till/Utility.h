#pragma once

#include "core/db/ActionLog.h"
#include "core/db/HeldUp.h"

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class AccountsService;
class DayEndService;
class DocPrint;
class InvoicingService;
class ReportsService;
class StockService;
class TenderService;
class QSerialPort;

// The one service object of the till (global `utility`): site settings,
// SQL and XML quoting, locale numbers, the action log, current account and
// waiter, tax and cash rounding, pictures stored as text, the login, and
// the customer display pole and cash drawer. GUI thread only.
class Utility : public QObject
{
    Q_OBJECT

public:
    explicit Utility();
    ~Utility() override;

    // Site settings --------------------------------------------------------
    // Reloads the host name, the SysInfo row, the pole and drawer ports, the
    // preview size and the action-log switch. False after an SQL error or,
    // with requireRow, when the site has no SysInfo row.
    bool loadSysInfo(bool requireRow);
    // Replaces the document printer; fetch `docPrint` anew at each use.
    void resetDocPrint();
    // The seven site address lines aline1..aline7.
    QStringList addressLines() const;

    // Login ----------------------------------------------------------------
    // Asks for a code on the keypad and logs that user in on this till,
    // keeping the one-session rule for every user but Admin.
    bool login();

    enum class Session
    {
        Valid,
        Lost,
        Unknown
    };
    // Whether the logged-in user's Login row still names this till. Admin
    // and "noone" are always Valid; a failing statement gives Unknown (skip
    // the tick); only Lost means the session was taken over or cleared.
    Session checkSession() const;
    // Deletes the logged-in user's Login row of this till (log-out).
    bool endSession();

    // SQL, XML and numbers -------------------------------------------------
    // False when the query carries no error; else shows the error box and
    // restores the override cursor once, and returns true.
    bool sqlError(const QSqlQuery& query);
    // The same for a failure that has no query (a commit).
    bool sqlError(const QSqlError& error, const QString& statement);
    // What the till says while its database server cannot be reached. It
    // says the action was not done only when nothing of it can have reached
    // the server: no write or commit of the action was sent. It never asks
    // to try again what may have been done.
    static QString serverLostText();
    // What the till says when the server did not answer a statement within
    // the answer limit (SessionLimits): the statement is not sent again.
    static QString noAnswerText();
    // What those two say of an action that sent a write: what its press
    // has done for sure, or what the till learns of it later and tells
    // (PressOutcome); else that it may have been done.
    static QString whatWasSent();
    // What the till says when another till's lock held a statement up for
    // longer than the engine waits, where it could not ask (HeldUp). Only a
    // statement inside a transaction, which was undone with it, says that
    // this was not done.
    static QString heldUpText(bool inTransaction);
    // What the till says when the database refused a write because its
    // disk is full or it is read-only.
    static QString storageRefusedText();
    // Text for the inside of an SQL string literal (only where statement
    // text must be produced, e.g. the backup file; everything else binds).
    QString sqlQuote(QString text, bool upper = false) const;
    // Text for a double-quoted XML attribute value.
    QString xmlQuote(QString text, bool upper = false) const;
    void setLocale(const QString& name);
    QString formatNumber(double value, int decimals) const;
    // A number typed in the till's locale; text that is no number, and
    // "nan" or an infinity, read as 0 with *ok false.
    double toDouble(const QString& text, bool* ok = nullptr) const;
    QString markupText(int tier) const;

    // Account, waiter, document kind ---------------------------------------
    int account() const { return currentAccount; }
    void setAccount(int account);
    int cashAccount();
    // What the account owes by its ledger (0 after a failed statement,
    // which has been reported).
    double balance(int account, bool withInterest);
    double balanceWithout(int account, int invoice);
    void setWaiter(const QString& name) { waiterName = name; }
    QString waiter() const { return waiterName.isEmpty() ? currentUser : waiterName; }
    void setQuoteMode(bool on) { documentMode = on ? 1 : 0; }
    void setRefundMode(bool on) { documentMode = on ? 2 : 0; }
    void setOrderMode(bool on) { documentMode = on ? 3 : 0; }

    // Money ----------------------------------------------------------------
    // Round half away from zero to whole cents through a 32-bit cent count.
    static double centRound(double value);
    double taxAmount(double amount, double rate) const;
    double exclusiveAmount(double amount, double rate1, double rate2) const;
    double tax1Rate() const { return tax1; }
    double tax2Rate() const { return tax2; }
    // Rounds *amount to cents in place; returns the part below the rounding
    // unit (with the amount's sign), 0 when there is no rounding unit.
    double cashRounding(double* amount) const;

    // Pictures stored as text ----------------------------------------------
    QByteArray imageToText(const QImage& image, int depth) const;
    QImage textToImage(const char* text, int length, const QString& caption, int w, int h) const;
    QImage textToImage(const QByteArray& text, const QString& caption, int w, int h) const;
    // The picture text is plain ASCII: bind it as QString::fromLatin1(text)
    // so it is stored exactly as written on every engine. The reader takes
    // an escape with one backslash or two, whichever way it was stored.
    static QByteArray escapePicture(const QByteArray& png);
    static QByteArray unescapePicture(const char* text, int length);

    // Action log -----------------------------------------------------------
    // Writes the row at once (ActionLog): in the transaction that stands,
    // else committed on its own.
    void logAction(const QString& action, const QString& info, QString who, char status);

    // Invoices (the work is order entry's, installed with setInvoicing) ----
    // Prints (or, computeOnly, only totals) and posts a saved invoice; true
    // when the document was printed.
    bool printInvoice(int invoice, bool reprint, double* total = nullptr, double* tax1 = nullptr,
                      double* tax2 = nullptr, bool computeOnly = false);
    // The invoice's print document (draws no sequence number).
    QString invoiceDocument(int invoice, bool reprint, double tendered = 0.0, double* total = nullptr,
                            double* tax1 = nullptr, double* tax2 = nullptr);
    void previewBill(int invoice);
    // Waits for the scratch table `temp` and copies the invoice's lines in.
    bool makeTemp(int invoice, bool withArchive);
    // Voids a posted invoice or receipt after asking the reason (the user's
    // VoidInvoice or VoidReceipt right is checked).
    void voidInvoice(int invoice);
    void voidReceipt(int receipt);
    // Turns a posted bill no receipt has paid back into an open order and
    // makes its account and waiter current; false when it was not reopened.
    bool reopenInvoice(int invoice);
    void setInvoicing(InvoicingService* service) { m_invoicing = service; }

    // Receipts (the work is the tender library's, installed with
    // setTenderService) ---------------------------------------------------
    // The print document of a receipt; empty when it cannot be read. A new
    // receipt shows the caller's tendered, change and tip and puts tendered
    // and change on the pole.
    QString receiptDocument(int number, bool isNew, double tendered, double change, double tip);
    // Prints a receipt. A reprint (isNew false) writes nothing and gives
    // false. A new receipt is one a payment has just written (its rows and
    // ledger row together): it stands, true, once printed or when receipts
    // are not printed; a preview closed without printing takes it back,
    // rows and all, false.
    bool recordReceipt(int number, bool isNew, double tendered, double change, double tip, bool semperPosted);
    void setTenderService(TenderService* service) { m_tender = service; }

    // Stock documents (the work is stock handling's, installed with
    // setStockService) ------------------------------------------------------
    // Previews an order form for each supplier with items to re-order and
    // books what was printed, processed or mailed as on order.
    void orderForms();
    // Previews the stock received in a month the user picks, a receipt a page.
    void stockTrace();
    void setStockService(StockService* service) { m_stock = service; }

    // Client accounts (the work is the accounts library's, installed with
    // setAccountsService) ---------------------------------------------------
    // The statement of the current account: mode 0 previews, 1 prints, 2
    // mails it.
    void statement(int mode);
    // The statement of every client owing more than 1.00, in one mode.
    void mailStatements();
    // The renewal letters of the reminders falling due.
    void mailRenewals();
    // Charges the current account this month's interest on arrears.
    void updateInterest();
    // The current account's ledger rows and invoice lines, previewed.
    void journalTrail();
    void auditTrail();
    void setAccountsService(AccountsService* service) { m_accounts = service; }

    // Day end (the work is the day end's, installed with setDayEndService) --
    // The daily cash up, the replay of a past day, a waiter's day.
    void cashUp();
    void cashDateReports();
    void waiterCashUp();
    void setDayEndService(DayEndService* service) { m_dayEnd = service; }

    // Period reports (the work is the reports library's, installed with
    // setReportsService) ----------------------------------------------------
    // Ask for a month, or for a first and a last day, then print the period
    // documents; both days are "yyyy-MM-dd".
    void monthEnd();
    void analysis();
    void periodReports(QString firstDay, QString lastDay);
    void setReportsService(ReportsService* service) { m_reports = service; }

    // Pole and drawer (the work is done by core/devices) -------------------
    void poleDisplay(const QString& line1, const QString& line2);
    bool hasCashDrawer() const;
    void openCashDrawer();

    // Members (read directly by the windows; changed only through the
    // operations of this object).
    double markups[3] = {0.0, 0.0, 0.0};
    int roundingUnit = 0;
    double arrearsInterest = 0.0;
    int maxStatementDays = 0;
    double tax1 = 0.0;
    double tax2 = 0.0;
    QString currentUser;
    QString aline1, aline2, aline3, aline4, aline5, aline6, aline7;
    QString tax1Name;
    QString tax2Name;
    int taxInclusive = 1;
    QString invFooter1;
    QString invFooter2;
    QString recFooter;
    QString statementFooter1, statementFooter2, statementFooter3;
    QString handOverFooter;
    QString waiterName;
    bool logActions = false;
    int currentAccount = -1;
    QString hostName;
    int documentMode = 0;
    DocPrint* docPrint = nullptr;
    QLocale locale;
    QSerialPort* polePort = nullptr;
    QSerialPort* drawerPort = nullptr;
    QPalette redPalette, greenPalette, bluePalette, lightBluePalette, pinkPalette, yellowPalette,
        purplePalette, paleGreenPalette;

private:
    ActionLog m_actionLog;
    // The lost server was said during this action: its later statements
    // meet the same server, and are not said again.
    bool m_serverLostShown = false;
    // The same for another till's lock that held a statement up too long,
    // and for a database that cannot store (a full or read-only disk).
    bool m_heldUpShown = false;
    bool m_storageRefusedShown = false;
    // Shows `text` unless *shown says it was shown during this action.
    void sayOnceThisAction(bool* shown, const QString& text);
    // The question when another till's lock held a statement up (HeldUp).
    HeldUp::Answer askHeldUp();
    InvoicingService* m_invoicing = nullptr;
    StockService* m_stock = nullptr;
    AccountsService* m_accounts = nullptr;
    DayEndService* m_dayEnd = nullptr;
    ReportsService* m_reports = nullptr;
    TenderService* m_tender = nullptr;

    void buildPalettes();
    void loadHostName();
    void readSysInfoRow(const QSqlRecord& row);
    void clearSysInfo();
    void openPorts();
    void closePorts();

    // Document printer hand-offs (kept apart: they need the documents library).
    void createDocPrint();
    void destroyDocPrint();
    void applyPreviewSettings();
    void kickDrawerThroughPrinter();

    // Login steps.
    QString askCode();
    bool loginAs(const QString& code);
    bool checkOneSession(const QString& name);
    bool claimSession(const QString& name);
    bool isLoggedIn() const;
};
