/*
 * Turns one XML document into output. loadDocument repairs stray ampersands, parses the text,
 * picks the role printer named by the head's printer attribute, and renders through the role's
 * templates either an HTML page or slip text. It may then print or mail at once, and run() either
 * shows the preview dialog or returns early. The five role printers are rebuilt from settings for
 * every document, and per-document state lives in members that resetDocumentState clears first.
 * Every output path shares the m_goAhead and m_atPrinter callbacks, and one refusal sets
 * m_withdrawn, which stops every later attempt for that document. Errors go to a message box, or
 * only to m_lastFailure when unattended.
 */
#include "documents/DocPrint.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"
#include "core/base/TillPalettes.h"
#include "documents/DebugDump.h"
#include "documents/DefaultPrinter.h"
#include "documents/DocumentImages.h"
#include "documents/DocumentMail.h"
#include "documents/PageTemplate.h"
#include "documents/PrintFile.h"
#include "documents/RawPrinter.h"
#include "documents/SlipCodes.h"
#include "documents/SlipTemplate.h"
#include "documents/Smtp.h"
#include "documents/StoredPageSize.h"
#include "documents/TemplateFolder.h"
#include "documents/VkBase64.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QInputDialog>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTime>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

// Settings read with their catalogued defaults (the document printer also
// runs before the till's settings object exists, in the tests of this layer).
QString setting(const QString& key)
{
    return settings ? settings->text(key) : SettingsCatalogue::defaultText(key);
}

int numSetting(const QString& key)
{
    return settings ? settings->number(key) : SettingsCatalogue::defaultNumber(key);
}

bool boolSetting(const QString& key)
{
    return settings ? settings->flag(key) : SettingsCatalogue::defaultFlag(key);
}

double doubleSetting(const QString& key)
{
    return settings ? settings->decimal(key) : SettingsCatalogue::defaultDecimal(key);
}

QString installDir()
{
    return setting(SettingsKeys::InstallDir);
}

bool debugOn()
{
    return setting(SettingsKeys::Debug) == QLatin1String("ON");
}

QDomElement firstBelow(const QDomElement& root, const QString& tag)
{
    // The first element with the tag at any depth. With none, the result is a null element, whose
    // attributes read as empty strings.
    return root.elementsByTagName(tag).item(0).toElement();
}

bool isFilePath(const QString& name)
{
    // Only an absolute path counts as a file; anything else is taken as a print queue name.
    return name.startsWith(QLatin1Char('/'));
}

// A printer of its own for one page job, with the settings of `from`: a
// printer whose job failed stays active and takes no further settings (a
// file chosen in the set-up dialog among them), so a role's printer is
// never painted on.
std::unique_ptr<QPrinter> jobPrinter(const QPrinter& from)
{
    auto job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!from.printerName().isEmpty())
        job->setPrinterName(from.printerName()); // first: a new printer brings its own defaults
    job->setOutputFormat(from.outputFormat());
    job->setOutputFileName(from.outputFileName());
    job->setPageLayout(from.pageLayout());
    job->setCopyCount(from.copyCount());
    job->setCollateCopies(from.collateCopies());
    job->setColorMode(from.colorMode());
    job->setDuplex(from.duplex());
    job->setPageOrder(from.pageOrder());
    job->setFullPage(from.fullPage());
    job->setDocName(from.docName());
    job->setCreator(from.creator());
    return job;
}

const QString snapScanImage = QStringLiteral("SnapScanQR");
const QString printLogoImage = QStringLiteral("PrintLogo");

} // namespace

DocPrint::DocPrint(const QString& name, QWidget* parent, const char* objectName)
    : DocPrintGui(parent, objectName, false)
{
    setWindowTitle(name);
    productName = name;
    // The logo is read here in the constructor, not per document.
    loadLogo();
    setupPrinters();
    // The view's inner width is known only once the view has laid itself
    // out, after the dialog's own resize.
    view->viewport()->installEventFilter(this);
}

DocPrint::~DocPrint()
{
    // The role printers are raw pointers owned by this dialog; setUpRolePrinter replaces them and
    // this destructor frees them.
    delete receiptPrinter;
    delete invoicePrinter;
    delete mailPrinter;
    delete labelPrinter;
    delete kitchenPrinter;
}

void DocPrint::loadLogo()
{
    const QString path = setting(SettingsKeys::PrintLogo);
    if (path.isEmpty())
        return;
    // The pixmap serves as the mail's inline logo, and the registered image lets templates show it
    // by name.
    logoPixmap = QPixmap(path);
    DocumentImages::set(printLogoImage, logoPixmap.toImage());
}

QString DocPrint::roleGroup(int role)
{
    switch (role) {
    case Receipt:
        return SettingsKeys::ReceiptPrinterGroup;
    case Mail:
        return SettingsKeys::MailPrinterGroup;
    case Label:
        return SettingsKeys::LabelPrinterGroup;
    case Kitchen:
        return SettingsKeys::KitchenPrinterGroup;
    default:
        // The Invoice role and any unknown role share the invoice group.
        return SettingsKeys::InvoicePrinterGroup;
    }
}

QString DocPrint::roleCaption(int role)
{
    switch (role) {
    case Receipt:
        return tr("Receipt");
    case Mail:
        return tr("Mailing");
    case Label:
        // In messages the Label role is captioned "Kitchen 1" and Kitchen "Kitchen 2".
        return tr("Kitchen 1");
    case Kitchen:
        return tr("Kitchen 2");
    default:
        return tr("Invoice");
    }
}

QPrinter* DocPrint::rolePrinter(int role) const
{
    // The cast lets the const lookup reuse the slot switch; only the pointer's value is returned.
    return const_cast<DocPrint*>(this)->rolePrinterSlot(role);
}

QPrinter*& DocPrint::rolePrinterSlot(int role)
{
    // Returns the member itself, so setUpRolePrinter can delete and replace the printer in place.
    switch (role) {
    case Receipt:
        return receiptPrinter;
    case Mail:
        return mailPrinter;
    case Label:
        return labelPrinter;
    case Kitchen:
        return kitchenPrinter;
    default:
        return invoicePrinter;
    }
}

void DocPrint::setupPrinters()
{
    // Asked once for all roles, and only when a role leaves its name empty.
    std::optional<QString> defaultPrinter;
    // Example: if Receipt names a printer and Invoice does not, CUPS is asked once at Invoice, and
    // that answer is reused for Mail, Label and Kitchen wherever they too are empty.
    const int order[] = {Receipt, Invoice, Mail, Label, Kitchen};
    for (int role : order) {
        if (!defaultPrinter && setting(roleGroup(role) + SettingsKeys::PrinterName).isEmpty())
            defaultPrinter = DefaultPrinter::name();
        setUpRolePrinter(role, defaultPrinter.value_or(QString()));
    }
    // Must follow the rebuild, because the printer currentPrinter pointed at has just been
    // deleted.
    currentPrinter = rolePrinter(m_currentRole);
}

// Every document gets new printers from the settings as they are now: a
// printer that failed, or that a set-up dialog changed, for an earlier
// document passes nothing on.
void DocPrint::setUpRolePrinter(int role, const QString& defaultPrinter)
{
    const QString group = roleGroup(role);
    QPrinter*& printer = rolePrinterSlot(role);
    delete printer;
    printer = new QPrinter(QPrinter::HighResolution);
    const QString name = setting(group + SettingsKeys::PrinterName);
    // The effective target is remembered per role. Raw printing, the configured-printer check and
    // printPages' own-path test all compare against it.
    m_targets[role] = name.isEmpty() ? defaultPrinter : name;
    const QString& target = m_targets[role];
    if (isFilePath(target)) {
        // A path: raw slips are written there, pages as PDF.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(target);
    } else if (!target.isEmpty()) {
        // An empty target leaves the printer at the toolkit's default. Printing through it is
        // later refused by hasConfiguredPrinter or reportNoPrinter.
        printer->setPrinterName(target);
    }
    const int orientation = numSetting(group + SettingsKeys::PrinterOrientation);
    // Orientation 1 is landscape and colour 1 is colour; any other stored value gives portrait or
    // grey. A copy count below 1 is raised to 1.
    printer->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageSize(StoredPageSize::toPageSize(numSetting(group + SettingsKeys::PrinterPageSize)));
    const int colour = numSetting(group + SettingsKeys::PrinterColorMode);
    printer->setColorMode(colour == 1 ? QPrinter::Color : QPrinter::GrayScale);
    printer->setCopyCount(qMax(1, numSetting(group + SettingsKeys::PrinterNumCopies)));
}

void DocPrint::setZoom(int zoom)
{
    // Zero or negative sizes are ignored, and the font stays as it is.
    if (zoom <= 0)
        return;
    QFont font = view->font();
    font.setPointSize(zoom);
    view->setFont(font);
    fitPreviewWidth();
}

void DocPrint::fitPreviewWidth()
{
    constexpr int SmallestLegiblePoints = 6;
    QFont face = view->font();
    QTextDocument* page = view->document();
    // Starts from the view's own font, not the page's, so shrinking done for a narrow view does
    // not carry over once the view is wider again.
    page->setDefaultFont(face);
    if (face.pointSize() <= 0 || m_previewText.isEmpty())
        return; // nothing shown yet, or a face set in pixels: left as it is
    // The view lays its page out a piece at a time; a copy laid out whole
    // tells the page's width.
    ImageTextDocument copy;
    copy.setDefaultStyleSheet(page->defaultStyleSheet());
    copy.setDocumentMargin(page->documentMargin());
    copy.setHtml(m_previewText);
    const int available = view->viewport()->width();
    // Example: from 10 points, too wide at 10 and 9 but fitting at 8, the page gets 8. From 7 the
    // face drops to 6 and the loop ends without measuring, so 6 is used whether or not it fits.
    for (int points = face.pointSize(); points > SmallestLegiblePoints; --points) {
        copy.setDefaultFont(face);
        if (copy.idealWidth() <= available)
            break;
        face.setPointSize(points - 1);
    }
    page->setDefaultFont(face);
}

bool DocPrint::eventFilter(QObject* watched, QEvent* event)
{
    // Re-fits on every viewport resize, then lets the base class handle the event as usual.
    if (watched == view->viewport() && event->type() == QEvent::Resize)
        fitPreviewWidth();
    return DocPrintGui::eventFilter(watched, event);
}

void DocPrint::resetDocumentState()
{
    // Clears every per-document field so nothing of the previous document carries over. The margin
    // of 0.6 holds only until loadDocument reads the role's own. m_toldNoPrinter and m_unattended
    // are left alone, so the no-printer box appears at most once per role for this dialog's life.
    hasQrCode = false;
    slipMode = slip40Mode = false;
    defaultSlipMode = defaultSlip40Mode = false;
    rawPrinterName.clear();
    slipText.clear();
    slipBytes.clear();
    margin = 0.6;
    emailAddress.clear();
    docTitle.clear();
    docName.clear();
    autoAction.clear();
    autoClose = false;
    m_currentRole = Invoice;
    currentPrinter = invoicePrinter;
    templatePrefix.clear();
    root = QDomElement();
    m_previewText.clear();
    m_handled = false;
    m_refused = false;
    m_goAhead = nullptr;
    m_atPrinter = nullptr;
    m_withdrawn = false;
    m_autoActionFailed = false;
    m_lastFailure.clear();
    m_mailTimedOut = false;
    pushButton3->setPalette(QPalette());
    pushButton4->setEnabled(true);
    setWindowTitle(productName);
}

void DocPrint::writeDebugDump(const QString& path, const QString& text, const char* failure) const
{
    // A failed dump is only logged; the document goes on.
    if (!DebugDump::write(path, text.toUtf8()))
        qDebug("%s", failure);
}

void DocPrint::setPreview(const QString& text)
{
    // Printing and mail use this stored text, not the view's HTML.
    m_previewText = text;
    view->setHtml(text);
    fitPreviewWidth();
}

void DocPrint::loadDocument(const QString& text, std::function<bool()> goAhead,
                            std::function<bool()> atPrinter)
{
    // Index 0 makes printDocument use the role's printer without the set-up dialog.
    comboBox1->setCurrentIndex(0);
    resetDocumentState();
    // The callbacks are stored after the reset, which clears them.
    m_goAhead = std::move(goAhead);
    m_atPrinter = std::move(atPrinter);
    setupPrinters();

    static const QRegularExpression strayAmpersand(QStringLiteral("&(?!\\b(amp|lt|gt)\\b;)"));
    QString repaired = text;
    // Example: "Fish & Chips" becomes "Fish &amp; Chips", while "&lt;" and "&amp;" stay as they
    // are.
    repaired.replace(strayAmpersand, QStringLiteral("&amp;"));
    // The dump holds the repaired text, as it goes to the parser.
    if (debugOn())
        writeDebugDump(QStringLiteral("/tmp/velkora.xml"), repaired, "Debug document parsing failed...");

    QDomDocument document(QStringLiteral("velkora"));
    QString parseError;
    int errorLine = 0;
    int errorColumn = 0;
    const bool parsed = document.setContent(repaired, &parseError, &errorLine, &errorColumn);
    // root is kept even when parsing failed. Its tag is then empty, which stops mode_activated
    // from re-rendering.
    root = document.documentElement();
    view->clear();
    m_previewText.clear();
    // A well-formed text with another root only shows the message in the preview. Nothing is
    // refused, so run() still opens the dialog.
    if (!parsed || root.tagName() != QLatin1String("velkora")) {
        setPreview(QStringLiteral("<b>Not a valid Velkora Document</b>"));
        if (!parsed) {
            // Truncated, with junk after its end or with a character XML
            // does not allow: what parsed before the fault is no document.
            m_refused = true;
            printError(tr("The document could not be read: %1 (line %2, column %3).\n"
                          "Nothing of it is printed or sent.")
                           .arg(parseError, QString::number(errorLine), QString::number(errorColumn)));
        }
        return;
    }

    const QDomElement head = firstBelow(root, QStringLiteral("head"));
    emailAddress = head.attribute(QStringLiteral("email"));
    // With no address in the head, pushButton3, the button sendEmail disables after a failed send,
    // turns red.
    if (emailAddress.isEmpty())
        pushButton3->setPalette(TillPalettes::current().red);

    // Made before rendering so the tail element already carries the attribute the templates read.
    makeQrCode(root);

    const QString type = head.attribute(QStringLiteral("type"));
    // Example: product "Till", type "waiter3" and no number attribute give "Till_waiter3";
    // printPages uses it as the job name.
    docName = productName + QLatin1Char('_') + type + head.attribute(QStringLiteral("number"));
    docTitle = type + QStringLiteral(" - ") + head.attribute(QStringLiteral("aline1"));
    autoAction = head.attribute(QStringLiteral("auto"));
    // A head with "nocancel" disables pushButton4 for this document; the reset enables it again.
    pushButton4->setEnabled(autoAction != QLatin1String("nocancel"));
    autoClose = head.attribute(QStringLiteral("autoclose")) == QLatin1String("true");

    const QString printer = head.attribute(QStringLiteral("printer"));
    // A missing or unknown printer attribute falls to the Invoice role.
    int role = Invoice;
    if (printer == QLatin1String("Mail"))
        role = Mail;
    else if (printer == QLatin1String("Receipt"))
        role = Receipt;
    else if (printer == QLatin1String("Label"))
        role = Label;
    else if (printer == QLatin1String("Kitchen"))
        role = Kitchen;
    const QString group = roleGroup(role);
    m_currentRole = role;
    currentPrinter = rolePrinter(role);
    margin = doubleSetting(group + SettingsKeys::PrinterMargin);
    // The raw target is the role's effective target, a queue name or a file path, in the local
    // 8-bit encoding.
    rawPrinterName = m_targets[role].toLocal8Bit();
    const QString mode = setting(group + SettingsKeys::PrinterMode);
    slipMode = mode == QLatin1String("slip");
    slip40Mode = mode == QLatin1String("slip40");
    // Kept so that choosing item 0 in mode_activated restores the role's own mode.
    defaultSlipMode = slipMode;
    defaultSlip40Mode = slip40Mode;

    // A head altlang of "Y" selects the alternative template prefix.
    templatePrefix =
        TemplateFolder::prefixFor(type, head.attribute(QStringLiteral("altlang")) == QLatin1String("Y"));

    if (slipMode || slip40Mode)
        renderSlip(templatePrefix, root);
    else
        renderPage(templatePrefix, root);
    // Runs after rendering, because printing reads slipText or m_previewText.
    finishAction();
}

void DocPrint::finishAction()
{
    bool done = false;
    // Only "print", or "email" with an address from the head, acts at once; any other value leaves
    // everything to the dialog.
    if (autoAction == QLatin1String("print"))
        done = printDocument();
    else if (autoAction == QLatin1String("email") && !emailAddress.isEmpty())
        done = sendEmail();
    else
        return;
    if (done) {
        // m_handled lets run() return 1 without showing the dialog, unless run() is called
        // view-only.
        m_handled = true;
        setResult(autoClose ? 0 : 1);
    } else {
        // Nothing went out: run() shows the preview so it can be done by
        // hand, unless nobody is there to do it.
        m_autoActionFailed = m_unattended;
        // Clearing it also makes a later manual send ask for the recipient.
        autoAction.clear();
    }
}

void DocPrint::makeQrCode(const QDomElement& documentRoot)
{
    // Acts only when the QR payment setting is on and the tail carries snapinfo. The encoded URL
    // is the configured host and merchant id, with that info as the query string.
    if (!boolSetting(SettingsKeys::SnapScanEnabled))
        return;
    QDomElement tail = firstBelow(documentRoot, QStringLiteral("tail"));
    const QString info = tail.attribute(QStringLiteral("snapinfo"));
    if (info.isEmpty())
        return;
    const QString url = QStringLiteral("https://") + setting(SettingsKeys::SnapScanHost) +
                        QStringLiteral("/qr/") + setting(SettingsKeys::SnapScanMerchantId) +
                        QLatin1Char('?') + info;
    const QrCode code = QrCode::encode(url.toUtf8());
    // An empty code leaves hasQrCode as it was and adds no image.
    if (code.isNull())
        return;
    qrCode = code;
    hasQrCode = true;
    qrPixmap = QPixmap::fromImage(qrCode.image(4));
    // Registered under the same name the inserted img tag refers to, so a template that prints the
    // snapscan attribute shows the code.
    DocumentImages::set(snapScanImage, qrPixmap.toImage());
    tail.setAttribute(QStringLiteral("snapscan"), QStringLiteral("<img src=SnapScanQR><br>SnapScan"));
}

int DocPrint::run(bool viewOnly)
{
    pushButton1->setEnabled(!viewOnly);
    pushButton2->setEnabled(!viewOnly);
    pushButton3->setEnabled(!viewOnly);
    pushButton1->setPalette(TillPalettes::current().paleGreen);
    pushButton4->setPalette(TillPalettes::current().red);
    // The order matters. A refused or withdrawn document returns 0 even when view-only. A handled
    // one returns 1 only when not view-only. A failed unattended auto action returns 0 without
    // showing the dialog.
    if (m_refused || m_withdrawn)
        return 0;
    if (!viewOnly && m_handled)
        return 1;
    if (m_autoActionFailed)
        return 0;
    return exec();
}

void DocPrint::processPage()
{
    // Closes with 0 when the go-ahead check refuses; otherwise the result is 0 with autoClose and
    // 1 without it.
    if (!mayGoOut()) {
        done(0);
        return;
    }
    done(autoClose ? 0 : 1);
}

bool DocPrint::mayGoOut()
{
    // m_withdrawn is sticky: after one refusal, neither check asks again for this document.
    // mayGoOut asks before output is set up; stillGoesOut asks right before bytes or pages leave.
    if (m_withdrawn)
        return false;
    if (!m_goAhead || m_goAhead())
        return true;
    m_withdrawn = true;
    return false;
}

bool DocPrint::stillGoesOut()
{
    if (m_withdrawn)
        return false;
    if (!m_atPrinter || m_atPrinter())
        return true;
    m_withdrawn = true;
    return false;
}

void DocPrint::closePage()
{
    done(0);
}

void DocPrint::mode_activated(int item)
{
    // Item 1 is slip, 2 is slip40, 3 is page, and 0 or any other item is the role's own mode.
    switch (item) {
    case 1:
        slipMode = true;
        slip40Mode = false;
        break;
    case 2:
        slipMode = false;
        slip40Mode = true;
        break;
    case 3:
        slipMode = slip40Mode = false;
        break;
    default:
        slipMode = defaultSlipMode;
        slip40Mode = defaultSlip40Mode;
        break;
    }
    // Re-renders only a document that loaded with the right root.
    if (root.tagName() != QLatin1String("velkora"))
        return;
    if (slipMode || slip40Mode)
        renderSlip(templatePrefix, root);
    else
        renderPage(templatePrefix, root);
}

// Rendering ------------------------------------------------------------------

int DocPrint::entityExtra(const QString& value)
{
    return PageTemplate::entityExtra(value);
}

QString DocPrint::templateBase(const QString& prefix, const QString& headFile) const
{
    // The template folder depends on the install dir, product, language and both tax rates, so any
    // one of them can select other templates.
    TemplateFolder::Place place;
    place.installDir = installDir();
    place.product = productName;
    place.language = setting(SettingsKeys::Language);
    place.tax1 = m_tax1Rate;
    place.tax2 = m_tax2Rate;
    return TemplateFolder::basePath(place, prefix, headFile);
}

void DocPrint::renderPage(QString prefix, QDomElement documentRoot)
{
    const QString base = templateBase(prefix, QStringLiteral("Head.html"));
    QString html;
    QString part;
    // A missing head template is reported and rendering goes on; a missing item or tail template
    // is skipped without a message.
    if (PageTemplate::renderFile(base + QStringLiteral("Head.html"),
                                 firstBelow(documentRoot, QStringLiteral("head")), &part))
        html += part;
    else
        MessageBox::critical(this, tr("%1 Error").arg(productName),
                             tr("Instalation Error: %1Head.html").arg(base));

    const QDomNodeList items = documentRoot.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i) {
        if (PageTemplate::renderFile(base + QStringLiteral("Item.html"), items.item(i).toElement(), &part))
            html += part;
    }
    if (PageTemplate::renderFile(base + QStringLiteral("Tail.html"),
                                 firstBelow(documentRoot, QStringLiteral("tail")), &part))
        html += part;

    if (debugOn())
        writeDebugDump(QStringLiteral("/tmp/velkora.html"), html, "Debug document printing failed...");
    setPreview(html);
}

void DocPrint::renderSlip(QString prefix, QDomElement documentRoot)
{
    const bool snapScan = boolSetting(SettingsKeys::SnapScanEnabled);
    // Forty-column mode reads template files with a "40" suffix, such as Item.slip40.
    const QString width = slip40Mode ? QStringLiteral("40") : QString();
    const QString headFile = QStringLiteral("Head.slip") + width;
    const QString base = templateBase(prefix, headFile);
    slipText.clear();
    // The code is rebuilt here so that a re-render from mode_activated has it too.
    makeQrCode(documentRoot);

    QString part;
    if (SlipTemplate::renderFile(base + headFile, firstBelow(documentRoot, QStringLiteral("head")),
                                 SlipTemplate::Section::Head, &part))
        slipText += part;
    else
        MessageBox::critical(this, tr("%1 Error").arg(productName),
                             tr("Instalation Error: %1").arg(base + headFile));

    const QString itemFile = base + QStringLiteral("Item.slip") + width;
    const QDomNodeList items = documentRoot.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i) {
        if (SlipTemplate::renderFile(itemFile, items.item(i).toElement(), SlipTemplate::Section::Item, &part))
            slipText += part;
    }
    if (SlipTemplate::renderFile(base + QStringLiteral("Tail.slip") + width,
                                 firstBelow(documentRoot, QStringLiteral("tail")),
                                 SlipTemplate::Section::Tail, &part))
        slipText += part;

    const bool withImage = snapScan && hasQrCode;
    // The preview is made from the template text before any printer codes are added.
    const QString preview = SlipTemplate::preview(slipText, withImage);
    if (debugOn())
        writeDebugDump(QStringLiteral("/tmp/velkora.html"), preview, "Debug document printing failed...");
    setPreview(preview);

    const bool forty = slip40Mode;
    // Printer codes are read from the settings group for the chosen width.
    const SlipCodes codes(forty, [forty](const QString& name, const QString&) {
        return setting(SlipCodes::group(forty) + name);
    });
    // From here on slipText holds the printer's text, and the raw jobs send its Latin-1 bytes.
    slipText =
        SlipTemplate::printerText(slipText, codes, withImage, withImage ? qrCode.bitImage() : QByteArray());
    slipBytes = slipText.toLatin1();
}

// Printing -------------------------------------------------------------------

void DocPrint::printError(const QString& text)
{
    m_lastFailure = text;
    // Unattended runs keep the text in m_lastFailure only.
    if (!m_unattended)
        MessageBox::critical(this, tr("%1 Error").arg(productName), text);
}

void DocPrint::printPage()
{
    // A withdrawn document closes the dialog with 0; any other failure leaves it open so the print
    // can be tried again.
    if (printDocument())
        done(autoClose ? 0 : 1);
    else if (m_withdrawn)
        done(0);
}

bool DocPrint::printDocument()
{
    const bool slip = slipMode || slip40Mode;
    QByteArray target = rawPrinterName;
    // A non-zero combo index opens the set-up dialog on the role printer itself. Its changes last
    // until loadDocument rebuilds the printers.
    if (comboBox1->currentIndex() != 0) {
        const QString before = currentPrinter->printerName();
        const QString fileBefore = currentPrinter->outputFileName();
        QPrintDialog setup(currentPrinter, this);
        if (setup.exec() != QDialog::Accepted)
            return false; // a cancelled set-up prints nothing
        // A changed queue or file becomes the target, with a file taking precedence; unchanged
        // settings keep the role's target.
        if (currentPrinter->printerName() != before || currentPrinter->outputFileName() != fileBefore)
            target = currentPrinter->outputFileName().isEmpty()
                         ? currentPrinter->printerName().toLocal8Bit()
                         : currentPrinter->outputFileName().toLocal8Bit();
        // A slip sent to a file chosen in the dialog is written there as raw bytes, not as a PDF.
        if (!currentPrinter->outputFileName().isEmpty() && slip)
            return mayGoOut() && printSlipToFile();
    }
    // Asked last, once the printer is known: a print cannot be taken back.
    if (slip && target == rawPrinterName) {
        if (target.isEmpty()) {
            reportNoPrinter(m_currentRole);
            return false;
        }
        return mayGoOut() && printRawCopies(target);
    }
    // Reached by pages, and by a slip whose target the dialog changed to another queue; such a
    // slip is painted from its preview. The role printer is checked only when the dialog was not
    // used.
    if (comboBox1->currentIndex() == 0 && !hasConfiguredPrinter())
        return false;
    return mayGoOut() && printPages();
}

// The toolkit ignores a printer name it does not know and keeps its
// previous (or default) printer: report the configured name instead of
// printing somewhere else.
bool DocPrint::hasConfiguredPrinter()
{
    const QString& target = m_targets[m_currentRole];
    if (target.isEmpty()) {
        reportNoPrinter(m_currentRole);
        return false;
    }
    // A file path always passes; a queue passes only if the toolkit kept the configured name.
    if (isFilePath(target) || currentPrinter->printerName() == target)
        return true;
    printError(tr("Error openeing printer %1").arg(target));
    return false;
}

void DocPrint::reportNoPrinter(int role)
{
    const QString caption = roleCaption(role);
    setWindowTitle(tr("%1 - no printer for %2").arg(productName, caption));
    const QString text =
        tr("No printer is chosen for \"%1\" and this computer has no default printer.\n\n"
           "Choose one under Edit > Preferences, page Printers & Email, group \"%1\", "
           "or make a printer this computer's default.\n\n"
           "To keep this document as a PDF file, choose Page in the preview, press Print and "
           "choose Print to File (PDF).")
            .arg(caption);
    // Each role's box appears once; later reports only update m_lastFailure.
    if (m_toldNoPrinter[role]) {
        m_lastFailure = text;
        return;
    }
    m_toldNoPrinter[role] = true;
    printError(text);
}

bool DocPrint::printRawJob(const QByteArray& printerName, const QByteArray& bytes,
                           const std::function<bool()>& atPrinter)
{
    RawPrinter::Step failed = RawPrinter::Step::None;
    if (RawPrinter::printJob(printerName, bytes, &failed, atPrinter))
        return true;
    if (failed == RawPrinter::Step::Withdrawn)
        return false; // nothing went out, and nothing failed
    const QString name = QString::fromLocal8Bit(printerName);
    // Each failed step has its own message; write, close and any other step share the writing
    // error.
    switch (failed) {
    case RawPrinter::Step::Open:
        printError(tr("Error openeing printer %1").arg(name));
        break;
    case RawPrinter::Step::StartDocument:
        printError(tr("Error starting printout"));
        break;
    case RawPrinter::Step::StartPage:
        printError(tr("Error starting a new page"));
        break;
    case RawPrinter::Step::EndPage:
        printError(tr("Error on end of printing"));
        break;
    case RawPrinter::Step::EndDocument:
        printError(tr("Error on end of page"));
        break;
    case RawPrinter::Step::Write:
    case RawPrinter::Step::Close:
    case RawPrinter::Step::None:
    case RawPrinter::Step::Withdrawn:
        printError(tr("Error writing to printer %1").arg(name));
        break;
    }
    return false;
}

bool DocPrint::printRawCopies(const QByteArray& printerName)
{
    // Copies come from the role setting or from the set-up dialog.
    const int copies = qMax(1, currentPrinter->copyCount());
    const QByteArray bytes = slipText.toLatin1();
    // Asked before the first copy only: once one is on paper, the rest
    // follow it.
    const auto atPrinter = [this] { return stillGoesOut(); };
    for (int copy = 0; copy < copies; ++copy) {
        // A failed copy stops the loop and returns false; copies already printed stay printed.
        if (!printRawJob(printerName, bytes, copy == 0 ? atPrinter : std::function<bool()>()))
            return false;
    }
    return true;
}

bool DocPrint::printSlipToFile()
{
    const QString fileName = currentPrinter->outputFileName();
    QFile file(fileName);
    slipBytes = slipText.toLatin1();
    // Asked before the file is opened, so a withdrawal leaves an existing file untouched; an
    // accepted write replaces its contents.
    if (!stillGoesOut())
        return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(slipBytes) != slipBytes.size() ||
        !file.flush()) {
        printError(tr("Error creating slip printer file %1").arg(fileName));
        return false;
    }
    file.close();
    return true;
}

bool DocPrint::printPages()
{
    currentPrinter->setCreator(tr("%1 point of sale").arg(productName));
    currentPrinter->setDocName(docName);
    currentPrinter->setFullPage(true);
    const QString fileName = currentPrinter->outputFileName();
    // Anything but a PDF file goes to a queue.
    if (fileName.isEmpty() || currentPrinter->outputFormat() != QPrinter::PdfFormat) {
        if (currentPrinter->printerName().isEmpty()) {
            reportNoPrinter(m_currentRole);
            return false;
        }
        // The job runs on a fresh printer built by jobPrinter, so a failure does not leave the
        // role printer unusable.
        const std::unique_ptr<QPrinter> job = jobPrinter(*currentPrinter);
        return stillGoesOut() && paintPages(job.get(), job->printerName());
    }

    // A PDF file goes through a file of our own: the printer's own file
    // output never says that a write failed (a full disk). The role's own
    // path keeps every document (PrintFile); a file chosen in the set-up
    // dialog is the one the user named.
    if (!stillGoesOut())
        return false;
    QFile file;
    const bool rolePath = fileName == m_targets[m_currentRole];
    file.setFileName(fileName);
    // Only the role's own path goes through PrintFile::openNext; a file picked in the dialog is
    // overwritten.
    if (rolePath ? !PrintFile::openNext(fileName, &file)
                 : !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        printError(tr("Error openeing printer %1").arg(fileName));
        return false;
    }
    bool painted = false;
    {
        // Painting ends inside paintPages, and the writer is gone at the end of this block, before
        // the file's flush and error are read.
        QPdfWriter pdf(&file);
        QPageLayout layout = currentPrinter->pageLayout();
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF()); // the whole paper, as the printer's full-page mode
        pdf.setPageLayout(layout);
        // Uses the printer's resolution, so margins and page heights come out as they would on
        // paper.
        pdf.setResolution(currentPrinter->resolution());
        pdf.setCreator(currentPrinter->creator());
        pdf.setTitle(currentPrinter->docName());
        painted = paintPages(&pdf, fileName);
    }
    if (!painted)
        return false;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        printError(tr("Error writing to printer %1").arg(file.fileName()));
        return false;
    }
    return true;
}

bool DocPrint::paintPages(QPagedPaintDevice* device, const QString& deviceName)
{
    QPainter painter;
    if (!painter.begin(device)) {
        printError(tr("Error openeing printer %1").arg(deviceName));
        return false;
    }
    // margin is in inches. Example: 0.6 at 1200 dpi gives m = 720. An A4 page 14031 units high
    // then leaves a body of 12591 and a step of 12231, keeping half a margin below each slice for
    // the footer.
    const int m = int(device->logicalDpiY() * margin);
    const int bodyWidth = painter.device()->width() - 2 * m;
    const int bodyHeight = painter.device()->height() - 2 * m;
    const int step = bodyHeight - m / 2;
    // A margin that leaves no room is refused before any painting.
    if (bodyWidth <= 0 || step <= 0) {
        painter.end();
        printError(tr("The page margin leaves no room to print on"));
        return false;
    }

    ImageTextDocument text;
    // Laid out for the output device, so text metrics match the output rather than the screen.
    text.documentLayout()->setPaintDevice(device);
    text.setDefaultFont(view->font());
    text.setDefaultStyleSheet(view->document()->defaultStyleSheet());
    text.setHtml(m_previewText);
    text.setPageSize(QSizeF(bodyWidth, step));
    const qreal textHeight = text.size().height();

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Text takes its colour from the settings, and links print black.
    context.palette.setColor(QPalette::Text, QColor(setting(SettingsKeys::TextColor)));
    context.palette.setColor(QPalette::Link, Qt::black);

    const QFontMetrics metrics(painter.font(), device);
    // The footer line sits just below each page's slice.
    const int baseline = m + step + metrics.ascent() + 5;
    for (int page = 1;; ++page) {
        // Page n shows the slice of the document from (n-1)×step down one step, moved up to the
        // top margin and clipped to it.
        const qreal top = qreal(page - 1) * step;
        painter.save();
        painter.translate(m, m - top);
        context.clip = QRectF(0, top, bodyWidth, step);
        painter.setClipRect(context.clip);
        text.documentLayout()->draw(&painter, context);
        painter.restore();

        // A one-page document gets no footer. Longer ones get "Page n" on every page and
        // "Continued on page n+1" at the right on every page but the last.
        const bool last = top + step >= textHeight;
        if (last && page == 1)
            break;
        painter.drawText(m, baseline, tr("Page %1").arg(page));
        if (last)
            break;
        const QString next = tr("Continued on page %1").arg(page + 1);
        painter.drawText(m + bodyWidth - metrics.horizontalAdvance(next), baseline, next);
        // A failed new page ends the painter before the error is reported.
        if (!device->newPage()) {
            painter.end();
            printError(tr("Error starting a new page"));
            return false;
        }
    }
    if (!painter.end()) {
        printError(tr("Error on end of printing"));
        return false;
    }
    return true;
}

bool DocPrint::openDrawer()
{
    // Only a receipt printer in a slip mode can open the drawer; the kick codes come from the slip
    // codes group for its width.
    const QString mode = setting(QString(SettingsKeys::ReceiptPrinterGroup) + SettingsKeys::PrinterMode);
    if (mode != QLatin1String("slip") && mode != QLatin1String("slip40"))
        return false;
    const bool forty = mode == QLatin1String("slip40");
    const QString list = setting(SlipCodes::group(forty) + QStringLiteral("KICK"));
    // This overwrites the loaded document's raw target and slip text with the kick bytes.
    rawPrinterName = m_targets[Receipt].toLocal8Bit();
    // Every listed byte goes out, 0 included: the standard kick holds one.
    slipBytes = SlipCodes::parseList(list);
    slipText = QString::fromLatin1(slipBytes);
    if (rawPrinterName.isEmpty()) {
        reportNoPrinter(Receipt);
        return false;
    }
    // No at-printer callback is passed, so the drawer opens without the withdrawal check.
    return printRawJob(rawPrinterName, slipBytes);
}

// Mail -----------------------------------------------------------------------

void DocPrint::emailPage()
{
    if (sendEmail())
        done(autoClose ? 0 : 1);
    else if (m_withdrawn)
        done(0);
}

bool DocPrint::chooseRecipient()
{
    QStringList choices;
    // The head's address comes first, then the stored history up to its first empty key. The
    // dialog is editable, so any address can be typed.
    if (!emailAddress.isEmpty())
        choices << emailAddress;
    for (int i = 0; i < DocumentMail::HistorySize; ++i) {
        const QString address = setting(SettingsKeys::emailHistory(i));
        if (address.isEmpty())
            break;
        choices << address;
    }
    bool accepted = false;
    const QString chosen =
        QInputDialog::getItem(this, tr("%1 Document Email").arg(productName),
                              tr("Enter the required Email address"), choices, 0, true, &accepted);
    // emailAddress takes the dialog's text even when the dialog was cancelled.
    emailAddress = chosen;
    if (!accepted)
        return false;
    if (!Smtp::isAcceptableAddress(chosen)) {
        MessageBox::critical(this, tr("Email Error"),
                             tr("The address %1 cannot be used for e-mail.").arg(chosen));
        return false;
    }
    QStringList history;
    // History is written only when a settings object exists and addToHistory reports a new list.
    // Keys past the new list's end, up to HistorySize+1, are blanked where they exist.
    if (settings && DocumentMail::addToHistory(choices, chosen, &history)) {
        for (int i = 0; i < history.size(); ++i)
            settings->writeEntry(SettingsKeys::emailHistory(i), history.at(i));
        // The history ends at its first empty key.
        for (int i = int(history.size()); i <= DocumentMail::HistorySize + 1; ++i) {
            const QString key = SettingsKeys::emailHistory(i);
            if (settings->hasEntry(key))
                settings->writeEntry(key, QString());
        }
    }
    return true;
}

bool DocPrint::sendEmail()
{
    // The recipient is asked for on any manual send, or when no address is known. An automatic
    // send to an unusable address fails without asking and keeps the reason.
    if (emailAddress.isEmpty() || autoAction != QLatin1String("email")) {
        if (!chooseRecipient())
            return false;
    } else if (!Smtp::isAcceptableAddress(emailAddress)) {
        m_lastFailure = tr("The address %1 cannot be used for e-mail.").arg(emailAddress);
        if (!m_unattended)
            MessageBox::critical(this, tr("Email Error"), m_lastFailure);
        autoAction.clear();
        return false;
    }
    // Asked once the recipient is settled, before the message is built.
    if (!mayGoOut())
        return false;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Without a logo the encoded image is empty.
    if (!logoPixmap.isNull())
        logoPixmap.save(&buffer, "PNG");
    const QString body = DocumentMail::mimeBody(VkBase64().encode(png), m_previewText);

    // The dialog is disabled and repainted before the wait. A one-second timer then puts the clock
    // after the address in the window title while the wait lasts.
    setEnabled(false);
    QCoreApplication::processEvents();
    setWindowTitle(emailAddress);
    bool sent = false;
    {
        Smtp smtp(setting(SettingsKeys::FromEmail), emailAddress, docTitle, body, m_mailTimeoutMs,
                  !m_unattended);
        QTimer clock;
        connect(&clock, &QTimer::timeout, this, [this] {
            setWindowTitle(emailAddress + QStringLiteral(" - ") +
                           QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        });
        clock.start(1000);
        sent = smtp.waitForFinished();
        // The time-out is kept apart from the error text, so callers can tell a time-out from
        // other failures.
        m_mailTimedOut = smtp.hasTimedOut();
        if (!sent)
            m_lastFailure = smtp.errorText();
    }
    setEnabled(true);
    // A failed send clears the automatic action and disables pushButton3 until run() enables it
    // again.
    if (!sent) {
        autoAction.clear();
        pushButton3->setEnabled(false);
        return false;
    }
    return true;
}
