#pragma once

#include "documents/DocPrintGui.h"
#include "documents/QrCode.h"
#include "documents/Smtp.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QPixmap>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;

// The one document printer of the till (owned by the Utility object). A
// builder hands it a print document with loadDocument() and then calls
// run(): the document is rendered through the templates of its type into
// HTML (page printers, mail) or slip bytes (80- and 40-column printers),
// printed or mailed at once when its head asks for it, else previewed.
class DocPrint : public DocPrintGui
{
    Q_OBJECT

public:
    explicit DocPrint(const QString& name, QWidget* parent = nullptr, const char* objectName = nullptr);
    ~DocPrint() override;

    // `goAhead`, when given, is asked right before the document goes out
    // (printed, mailed, processed, or printed at once by its head): a
    // document whose paper and records must agree (a bill and its claim)
    // goes out only while they still can. A no sends nothing, closes the
    // preview and makes run() return 0; withdrawn() tells it.
    // `atPrinter`, when given, is asked once the printer is open, right
    // before the first bytes go to it: a document held since its goAhead
    // (a printer that blocks, a till frozen) goes out only while its
    // records still let it. A no withdraws it as above.
    void loadDocument(const QString& text, std::function<bool()> goAhead = {},
                      std::function<bool()> atPrinter = {});
    // The last document was stopped by its goAhead check.
    bool withdrawn() const { return m_withdrawn; }
    // 1 when the document was printed, processed, mailed or handled
    // automatically; 0 when the preview was closed.
    int run(bool viewOnly);
    void setupPrinters();
    void setZoom(int zoom);
    // The site's two tax rates, which pick the TAX1/TAX2 template folders.
    void setTaxRates(double tax1, double tax2)
    {
        m_tax1Rate = tax1;
        m_tax2Rate = tax2;
    }

    void renderPage(QString prefix, QDomElement root);
    void renderSlip(QString prefix, QDomElement root);
    static int entityExtra(const QString& value);

    // Kicks the cash drawer through the receipt printer when it is a slip
    // printer; true when the kick job went out.
    bool openDrawer();

    // A run of many documents (the statement mailing run): while it is on,
    // an automatic print or mail that fails shows neither an error box nor
    // the preview; run() returns 0 at once and lastFailure() tells why.
    void setUnattended(bool on) { m_unattended = on; }
    // Why the document's last print or mail failed; empty after success.
    QString lastFailure() const { return m_lastFailure; }
    // The document's last mail failed because the mail server did not
    // answer in time (a run of many mails stops sending after one such).
    bool lastMailTimedOut() const { return m_mailTimedOut; }
    // How long each wait for the mail server may take (tests shorten it).
    void setMailTimeoutMs(int ms) { m_mailTimeoutMs = ms; }

    // The HTML or slip preview the view shows (what page printing and mail
    // take).
    QString previewText() const { return m_previewText; }

public slots:
    void mode_activated(int item) override;
    void printPage() override;
    void emailPage() override;
    void processPage() override;
    void closePage() override;

public:
    // The state of the current document, set by loadDocument() and kept
    // until the next one. Builders read emailAddress.
    QString productName;
    QrCode qrCode;
    QPixmap qrPixmap;
    bool hasQrCode = false;
    bool slipMode = false;
    bool slip40Mode = false;
    QByteArray rawPrinterName;
    QString slipText;
    QByteArray slipBytes;
    QPixmap logoPixmap;
    double margin = 0.6;
    QString emailAddress;
    QString docTitle;
    QString docName;
    QString autoAction;
    bool autoClose = false;
    QPrinter* receiptPrinter = nullptr;
    QPrinter* invoicePrinter = nullptr;
    QPrinter* mailPrinter = nullptr;
    QPrinter* labelPrinter = nullptr;
    QPrinter* kitchenPrinter = nullptr;
    QPrinter* currentPrinter = nullptr;
    QString templatePrefix;
    QDomElement root;
    bool defaultSlipMode = false;
    bool defaultSlip40Mode = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the page's whole width in the view: a page wider than the view
    // is shown in a smaller face, no smaller than a legible floor, so no
    // column of a bill lies beyond the window's edge on a small screen.
    // Only the preview changes; a printed page keeps the view's face.
    void fitPreviewWidth();

    double m_tax1Rate = 0.0;
    double m_tax2Rate = 0.0;

    enum Role
    {
        Receipt,
        Invoice,
        Mail,
        Label,
        Kitchen,
        RoleCount
    };

    static QString roleGroup(int role);
    // The role as the preferences caption it ("Kitchen 1" for Label).
    static QString roleCaption(int role);
    QPrinter* rolePrinter(int role) const;
    QPrinter*& rolePrinterSlot(int role);
    void setUpRolePrinter(int role, const QString& defaultPrinter);
    void resetDocumentState();
    void loadLogo();
    void makeQrCode(const QDomElement& documentRoot);
    void setPreview(const QString& text);
    void writeDebugDump(const QString& path, const QString& text, const char* failure) const;
    QString templateBase(const QString& prefix, const QString& headFile) const;
    void finishAction();

    // Printing: each returns true only when the document really went out.
    bool printDocument();
    bool printRawCopies(const QByteArray& printerName);
    // `atPrinter`: asked once the printer is open (RawPrinter::printJob).
    bool printRawJob(const QByteArray& printerName, const QByteArray& bytes,
                     const std::function<bool()>& atPrinter = {});
    bool printSlipToFile();
    bool printPages();
    // Lays the preview out in pages on `device`; false after a reported failure.
    bool paintPages(QPagedPaintDevice* device, const QString& deviceName);
    bool hasConfiguredPrinter();
    void printError(const QString& text);
    // The role has no printer and the machine no default one: said once a
    // role, the preview's caption says it every time.
    void reportNoPrinter(int role);

    // Mail.
    bool chooseRecipient();
    bool sendEmail();

    // Where each role prints: its printer name, or this machine's default
    // printer when the name is empty; empty when there is neither.
    QString m_targets[RoleCount];
    int m_currentRole = Invoice;
    bool m_toldNoPrinter[RoleCount] = {};
    QString m_previewText;
    bool m_handled = false; // the automatic action of this document went out
    bool m_refused = false; // the text did not parse as a whole: nothing of it goes out
    std::function<bool()> m_goAhead;
    bool m_withdrawn = false; // the goAhead check said no: nothing went out
    // Asks the document's goAhead check; a no withdraws the document.
    bool mayGoOut();
    std::function<bool()> m_atPrinter;
    // Asks the document's atPrinter check; a no withdraws the document.
    bool stillGoesOut();
    bool m_unattended = false;
    bool m_autoActionFailed = false; // unattended: the automatic action did not go out
    QString m_lastFailure;
    bool m_mailTimedOut = false;
    int m_mailTimeoutMs = Smtp::DefaultTimeoutMs;
};
