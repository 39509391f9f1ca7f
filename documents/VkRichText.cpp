/*
 * Shows one HTML page read-only in a dialog with Print, Print All, Close, Prev and Next buttons,
 * and prints either that page or a paged job the owner feeds. Prev, Next and Print All only emit
 * signals carrying a code. The owner answers with setText() and setNavigation(), or with
 * beginPrint() followed by printPage() calls. The paged job's printer and painter live in members
 * from beginPrint() until the last page in range or the destructor, and drawPage() renders every
 * sheet, single or paged, the same way. Font, zoom and window size come from the shared settings
 * when they exist, else from a local Settings object.
 */
#include "documents/VkRichText.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtMath>

namespace {

const char* const CreatorName = "Brovanel by Velkora";

// Reads through the shared settings object when it is set, and otherwise through a Settings built
// for this one read and dropped afterwards.
template <typename Read> auto readRichTextSetting(Read read)
{
    if (settings)
        return read(*settings);
    const Settings local;
    return read(local);
}

QString readText(const QString& key)
{
    return readRichTextSetting([&](const Settings& s) { return s.text(key); });
}

int readNumber(const QString& key)
{
    return readRichTextSetting([&](const Settings& s) { return s.number(key); });
}

// The wait cursor for as long as the object lives.
class WaitCursor
{
public:
    // Qt stacks override cursors, so each object pushes exactly one and its destructor pops it; an
    // early return after construction still restores the cursor, and copying is deleted so one
    // push never meets two pops.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

VkRichText::VkRichText(QWidget* parent, const char* name, bool modal) : QDialog(parent)
{
    // A null name leaves the dialog's default object name.
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);

    m_view = new QTextEdit(this);
    m_view->setReadOnly(true);
    layout->addWidget(m_view);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(0);
    buttons->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(buttons);

    m_print = new QPushButton(tr("&Print"), this);
    m_printAll = new QPushButton(tr("Print All"), this);
    m_close = new QPushButton(tr("&Close"), this);
    m_prev = new QPushButton(tr("&Prev"), this);
    m_next = new QPushButton(tr("&Next"), this);
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addStretch(1);
    buttons->addStretch(1);
    buttons->addWidget(m_printAll);
    // Close, Prev and Next each get a stretch before them, and the stretch after the loop closes
    // the row, so the buttons spread evenly.
    for (QPushButton* button : {m_close, m_prev, m_next}) {
        buttons->addStretch(1);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &VkRichText::close);
    connect(m_print, &QPushButton::clicked, this, &VkRichText::print);
    connect(m_printAll, &QPushButton::clicked, this, &VkRichText::printAll);
    connect(m_prev, &QPushButton::clicked, this, &VkRichText::prev);
    connect(m_next, &QPushButton::clicked, this, &VkRichText::next);

    // Runs last because it sets the font of m_view, which must already exist.
    readSettings();
}

VkRichText::~VkRichText()
{
    // Closes a paged job the owner left open, so its painter ends before its printer is freed.
    endJob();
}

void VkRichText::readSettings()
{
    const int fontSize = readNumber(SettingsKeys::RichTextFontSize);
    // The preferences keep the divisor within 1 to 8; a stored 0 or less
    // must not divide by zero.
    const int zoom = qMax(1, readNumber(SettingsKeys::RichTextZoom));
    QFont font = m_view->font();
    font.setFamily(readText(SettingsKeys::RichTextFont));
    // With a size of 20 and zoom 2 the font is 10 pt; with 3 and 8 the quotient 0 is raised to 1.
    font.setPointSize(qMax(1, fontSize / zoom));
    m_view->setFont(font);
    // The window size is taken straight from the settings.
    resize(readNumber(SettingsKeys::RichTextWidth), readNumber(SettingsKeys::RichTextHeight));
}

void VkRichText::setText(const char* html)
{
    setText(QString::fromLatin1(html));
}

void VkRichText::setText(const QString& html)
{
    // Kept apart from the view, because print() and text() use this HTML as it was given.
    m_html = html;
    m_view->setHtml(html);
}

void VkRichText::setNavigation(bool prev, bool next)
{
    m_prev->setEnabled(prev);
    m_next->setEnabled(next);
}

void VkRichText::fitToContents()
{
    const QSizeF contents = m_view->document()->size();
    // Adds 60 pixels each way to the laid-out size, rounded up: 400.2 by 300 gives 461 by 360.
    resize(qCeil(contents.width()) + 60, qCeil(contents.height()) + 60);
}

void VkRichText::setPrinterSetup(PrinterSetup setup)
{
    m_printerSetup = std::move(setup);
}

bool VkRichText::runPrinterSetup(QPrinter* printer, int minPage, int maxPage)
{
    // An installed setup replaces the dialog entirely and decides alone whether printing goes
    // ahead.
    if (m_printerSetup)
        return m_printerSetup(printer, minPage, maxPage);
    QPrintDialog dialog(printer, this);
    // A maxPage of 0, as print() passes, offers no page range.
    if (maxPage > 0) {
        dialog.setMinMax(minPage, maxPage);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    }
    return dialog.exec() == QDialog::Accepted;
}

// Lays the HTML out at the page's width in the view's font and draws what
// fits on the first sheet, with text that has no colour of its own in
// "/Global/TextColor" and links black without underline.
void VkRichText::drawPage(QPainter* painter, const QString& html) const
{
    QPaintDevice* device = painter->device();
    const QRectF page(0, 0, device->width(), device->height());

    QTextDocument document;
    // Lays the text out in the printer's resolution, so fonts are measured for the sheet and not
    // for the screen.
    document.documentLayout()->setPaintDevice(device);
    document.setDefaultFont(m_view->font());
    document.setDefaultStyleSheet(QStringLiteral("a { color: #000000; text-decoration: none; }"));
    document.setHtml(html);
    document.setPageSize(page.size());

    QColor textColour(readText(SettingsKeys::TextColor));
    if (!textColour.isValid())
        textColour = Qt::black;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, textColour);
    context.palette.setColor(QPalette::Link, Qt::black);
    context.clip = page;

    // The clip is saved and restored because m_painter is reused for every page of a paged job.
    painter->save();
    painter->setClipRect(page);
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

void VkRichText::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // A single sheet: no page range is offered.
    if (!runPrinterSetup(&printer, 0, 0))
        return;
    WaitCursor wait;
    QPainter painter;
    // If the printer cannot be opened, nothing is drawn and nothing is reported.
    if (!painter.begin(&printer))
        return;
    drawPage(&painter, m_html);
    painter.end();
}

void VkRichText::printAll()
{
    emit printAllPages(codePointer(PrintAllCode));
}

void VkRichText::close()
{
    accept();
}

void VkRichText::prev()
{
    emit prevPage(codePointer(PrevPageCode));
}

void VkRichText::next()
{
    emit nextPage(codePointer(NextPageCode));
}

void VkRichText::beginPrint(int pages)
{
    // While a job is open a second Print All is ignored.
    if (m_printer)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setCreator(QString::fromLatin1(CreatorName));
    // A page count of 0 or less is treated as one page.
    const int lastPage = qMax(1, pages);
    // When cancelled the printer is dropped, m_printer stays null, and every later printPage() is
    // ignored.
    if (!runPrinterSetup(printer.get(), 1, lastPage))
        return;

    // "All pages" comes back as the range 0 to 0: print the whole job then,
    // and keep a chosen range within the pages there are, so the job ends
    // with the last page the owner sends.
    m_fromPage = printer->fromPage() > 0 ? printer->fromPage() : 1;
    m_toPage = printer->toPage() > 0 ? qMin(printer->toPage(), lastPage) : lastPage;
    // For 5 pages and a chosen range of 4 to 9 the job prints 4 to 5; a range of 7 to 9 gives 7 >
    // 5, so no job opens.
    if (m_fromPage > m_toPage)
        return;
    if (!m_painter.begin(printer.get()))
        return;
    // Only from here does the job count as open for isPrinting() and printPage().
    m_printer = std::move(printer);
}

void VkRichText::printPage(int page, const char* html)
{
    printPage(page, QString::fromLatin1(html));
}

void VkRichText::printPage(int page, const QString& html)
{
    // Pages outside the chosen range are dropped silently, so the owner may send every page from 1
    // on.
    if (!m_printer || page < m_fromPage || page > m_toPage)
        return;
    WaitCursor wait;
    drawPage(&m_painter, html);
    // For the range 2 to 4, pages 2 and 3 are each followed by a new sheet, and page 4 closes the
    // job.
    if (page < m_toPage)
        m_printer->newPage();
    else
        endJob();
}

void VkRichText::endJob()
{
    // Ending the painter completes the printed output before the printer is freed.
    if (m_painter.isActive())
        m_painter.end();
    m_printer.reset();
}
