/*
 * Implements the report viewer dialog. loadReport parses the report XML into the tree list: the
 * head sets the title, buttons and columns, and each item becomes a row. The pager signals then
 * turn the rows into HTML pages for showing and printing. Export writes the rows as CSV, and Chart
 * plots the selected rows. columnCount, m_alignments, m_sorting, currentPage and pageCount are
 * shared between loading, paging and printing, and loadReport resets them. The file chooser and
 * the chart runner can be replaced, for tests.
 */
#include "reports/Reporter.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"
#include "core/widgets/ColourListItem.h"
#include "documents/DebugDump.h"
#include "documents/VkRichText.h"
#include "reports/CsvLine.h"
#include "reports/Plot.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace {

// A report has at most this many columns; a larger count is no report.
constexpr int MostColumns = 256;

QString attribute(const QXmlStreamAttributes& attributes, const QString& name)
{
    // A missing attribute gives an empty string.
    return attributes.value(name).toString();
}

QString columnAttribute(int column, const char* suffix = "")
{
    // For example, column 3 with "align" gives "col3align", the key ReportFormat::addColumns
    // writes.
    return QStringLiteral("col") + QString::number(column) + QLatin1String(suffix);
}

Qt::Alignment alignmentOf(const QString& value)
{
    if (value == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (value == QLatin1String("center"))
        return Qt::AlignCenter;
    // Any other value, including an empty one, aligns left.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString rowStart(int state)
{
    // Only the low four bits choose the background, and values other than 1 to 3 give a plain row.
    // State 18 (16 + 2), for example, takes case 2's background, and its higher bit enlarges the
    // font in pageHtml.
    switch (state & 15) {
    case 1:
        return QStringLiteral("<tr BGCOLOR=\"#CCCCCC\">");
    case 2:
        return QStringLiteral("<tr BGCOLOR=\"#FFCCCC\">");
    case 3:
        return QStringLiteral("<tr BGCOLOR=\"#C0FFCC\">");
    default:
        return QStringLiteral("<tr>");
    }
}

// Cell text on the page: shown as written, its line breaks as lines.
QString pageText(const QString& text)
{
    // The text is escaped before the <br> tags are inserted, so the tags themselves are not
    // escaped.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

QString chooseExportFile(QWidget* parent)
{
    return QFileDialog::getSaveFileName(
        parent, QCoreApplication::translate("Reporter", "Choose a destination file"), documentsFolder(),
        QCoreApplication::translate("Reporter", "Export as CSV (*.csv)"));
}

} // namespace

Reporter::Reporter(QWidget* parent, const char* name) : ReporterGui(parent, name, false)
{
    // Without a utility object, the buttons keep their default palettes.
    if (utility) {
        pushButton1->setPalette(utility->paleGreenPalette);
        pushButton3->setPalette(utility->redPalette);
    }
    pager = new VkRichText(this);
    // All three pager signals go to tableViewAction, which tells them apart by the action's code.
    connect(pager, &VkRichText::nextPage, this, &Reporter::tableViewAction);
    connect(pager, &VkRichText::prevPage, this, &Reporter::tableViewAction);
    connect(pager, &VkRichText::printAllPages, this, &Reporter::tableViewAction);
    m_fileChooser = chooseExportFile;
    m_chartRunner = [](QDialog* chart) { chart->exec(); };
}

Reporter::~Reporter() = default;

void Reporter::setFileChooser(FileChooser chooser)
{
    m_fileChooser = std::move(chooser);
}

void Reporter::setChartRunner(ChartRunner runner)
{
    m_chartRunner = std::move(runner);
}

// ---------------------------------------------------------------------------
// Reading a report

void Reporter::showReport(const QString& text)
{
    loadReport(text);
    // Unlike run's exec(), this shows the viewer without a modal loop.
    show();
}

void Reporter::loadReport(const QString& text)
{
    pager->readSettings();
    if (settings && settings->text(SettingsKeys::Debug) == QLatin1String("ON") &&
        !DebugDump::write(QStringLiteral("/tmp/velkora.xml"), text.toUtf8()))
        qDebug("document parsing failed...");

    // Clears the rows, the columns and the alignments, but not the title or the button states;
    // those change only when a head is read.
    clearList();
    // The pages counted at the last Print belong to the report shown then:
    // the pager of an old report closes, and the new one starts at page 1.
    pager->hide();
    currentPage = 0;

    // Read as far as the text is well formed: what was read before an
    // error counts, and nothing is reported.
    QXmlStreamReader reader(text);
    bool rootSeen = false;
    bool isVelkora = false;
    bool headSeen = false;
    bool isReport = false;
    QList<QTreeWidgetItem*> rows;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The first start element must be the expected root; if it is anything else, reading stops
        // and the list stays empty.
        if (!rootSeen) {
            rootSeen = true;
            isVelkora = reader.name() == QLatin1String("velkora");
            if (!isVelkora) {
                qDebug("Not a valid velkora document");
                break;
            }
            continue;
        }
        // Only the first head counts; any later head is ignored.
        if (reader.name() == QLatin1String("head") && !headSeen) {
            headSeen = true;
            const QXmlStreamAttributes head = reader.attributes();
            applyHead(head);
            isReport = readColumns(head);
            // If the head is not a report's, reading stops, leaving the cleared columns and an
            // empty list.
            if (!isReport)
                break;
        } else if (reader.name() == QLatin1String("item") && isReport) {
            // `rows.isEmpty()` is true only for the first item, which makeRow inserts into the
            // list directly.
            rows << makeRow(reader.attributes(), rows.isEmpty());
        }
    }
    if (isVelkora && !headSeen) {
        // A root with no head still resets the buttons: empty attributes switch sorting on and
        // Chart and Export off.
        applyHead({});
        qDebug("Not a valid report definition");
    }
    // Added at once: a row inserted after another looks that one up, which
    // on a year's action log takes hours.
    list->addTopLevelItems(rows.mid(1));
    finishList();
    pageCount = countPages();
}

void Reporter::clearList()
{
    // Sorting is switched off before rows go in, so the list does not re-sort on each insertion;
    // finishList switches it back on.
    list->setSortingEnabled(false);
    list->clear();
    list->setColumnCount(0);
    columnCount = 0;
    m_alignments.clear();
}

// Sorting and the Chart and Export buttons follow the head at once,
// whether or not it is a report's.
void Reporter::applyHead(const QXmlStreamAttributes& head)
{
    // Sorting stays on unless the head says exactly "false"; a missing attribute means sorting is
    // on.
    m_sorting = attribute(head, QStringLiteral("sorting")) != QLatin1String("false");
    pushButton2->setEnabled(attribute(head, QStringLiteral("chart")) == QLatin1String("enabled"));
    pushButton4->setEnabled(attribute(head, QStringLiteral("export")) == QLatin1String("enabled"));
}

bool Reporter::readColumns(const QXmlStreamAttributes& head)
{
    // The type is compared case-insensitively, so "Report" also counts.
    if (attribute(head, QStringLiteral("type")).toLower() != QLatin1String("report")) {
        qDebug("Not a valid report definition");
        return false;
    }
    textLabel1->setText(attribute(head, QStringLiteral("title")));
    bool ok = false;
    const int count = attribute(head, QStringLiteral("columns")).toInt(&ok);
    // For example, columns="300" gives 256, while "-2" gives 0 and "abc", which does not parse,
    // gives 0.
    columnCount = ok ? qBound(0, count, MostColumns) : 0;
    QStringList captions;
    for (int column = 0; column < columnCount; ++column) {
        captions << attribute(head, columnAttribute(column));
        // One alignment is stored per column, and makeRow indexes this list for every cell.
        m_alignments << alignmentOf(attribute(head, columnAttribute(column, "align")));
    }
    list->setColumnCount(columnCount);
    list->setHeaderLabels(captions);
    return true;
}

QTreeWidgetItem* Reporter::makeRow(const QXmlStreamAttributes& item, bool first)
{
    // The first row goes into the list at once and sets up its cell
    // painter; the others are added together when all are read.
    ColourListItem* row = first ? new ColourListItem(list, nullptr) : new ColourListItem(nullptr);
    row->setMultiLinesEnabled(true);
    for (int column = 0; column < columnCount; ++column) {
        QString cell = attribute(item, columnAttribute(column));
        // A literal backslash followed by "n" in the attribute becomes a real line break in the
        // cell.
        cell.replace(QLatin1String("\\n"), QLatin1String("\n"));
        row->setText(column, cell);
        row->setTextAlignment(column, m_alignments.at(column));
    }
    if (item.hasAttribute(QStringLiteral("visual")))
        row->setColour(attribute(item, QStringLiteral("visual")).toInt());
    return row;
}

void Reporter::finishList()
{
    QHeaderView* header = list->header();
    // With sorting off, the headers can't be clicked and show no indicator.
    header->setSectionsClickable(m_sorting);
    header->setSortIndicatorShown(m_sorting);
    // Enabling sorts by the indicator: set to the first column first, the
    // list is sorted once (a year's purchases took a second a sort).
    header->setSortIndicator(0, Qt::AscendingOrder);
    list->setSortingEnabled(m_sorting);
    for (int column = 0; column < columnCount; ++column)
        list->resizeColumnToContents(column);
}

void Reporter::closePage()
{
    done(0);
}

// ---------------------------------------------------------------------------
// Pages and printing

int Reporter::pageLength()
{
    // The stored setting is used when settings exist; otherwise the catalogue default is used.
    const int fallback = SettingsCatalogue::defaultNumber(SettingsKeys::RichTextLines);
    const int length = settings ? settings->number(SettingsKeys::RichTextLines) : fallback;
    // A page holds at least one row; a stored 0 or less is no length.
    return length >= 1 ? length : fallback;
}

int Reporter::countPages() const
{
    const int rows = list->topLevelItemCount();
    const int length = pageLength();
    // For example, 45 rows at 20 a page give (45 + 19) / 20 = 3 pages, and an empty list still
    // counts as 1 page.
    return qMax(1, (rows + length - 1) / length);
}

QString Reporter::pageHtml()
{
    const int length = pageLength();
    QString html = QStringLiteral("<center><h2>Brovanel ") + pageText(textLabel1->text()) +
                   QStringLiteral("<br>") + QDate::currentDate().toString(Qt::TextDate) +
                   QStringLiteral("</h2></center>") +
                   QStringLiteral("<table BORDER CELLSPACING=0 CELLPADDING=2>") + QStringLiteral("<tr>");
    for (int column = 0; column < columnCount; ++column)
        html += QStringLiteral("<th><b>") + pageText(list->headerItem()->text(column)) +
                QStringLiteral("</b></th>");

    // For example, page 2 at 20 rows a page covers rows 40 to 59, cut short at the last row.
    const int first = currentPage * length;
    const int end = qMin(list->topLevelItemCount(), first + length);
    for (int index = first; index < end; ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        const auto* colourRow = dynamic_cast<const ColourListItem*>(row);
        const int state = colourRow ? colourRow->colour : 0;
        // If any of the bits 16 to 128 is set, the row gets a larger font; otherwise it gets a
        // smaller one.
        const QString size = (state & 240) ? QStringLiteral("+2") : QStringLiteral("-1");
        html += rowStart(state);
        for (int column = 0; column < columnCount; ++column) {
            // On the page, the first column is left-aligned and the others are centred, whatever
            // alignment the list uses.
            html += column == 0 ? QStringLiteral("<td>") : QStringLiteral("<td align=center>");
            html += QStringLiteral("<font size=") + size + QStringLiteral(">") + pageText(row->text(column)) +
                    QStringLiteral("</font></td>");
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void Reporter::showPage()
{
    pager->setText(pageHtml());
    // Previous is enabled except on the first page, and Next except on the last.
    pager->setNavigation(currentPage > 0, currentPage < pageCount - 1);
    pager->show();
}

void Reporter::printPage()
{
    // Printing always starts from page 1 with a fresh page count. done(1) then ends the viewer's
    // modal loop while the pager stays shown.
    currentPage = 0;
    pageCount = countPages();
    showPage();
    done(1);
}

void Reporter::tableViewAction(void* action)
{
    // The rows may have changed since the pages were counted.
    pageCount = countPages();
    // The current page is clamped into the new range; pageCount is at least 1, so the bounds are
    // valid.
    currentPage = qBound(0, currentPage, pageCount - 1);
    switch (VkRichText::codeOf(action)) {
    case VkRichText::PrevPageCode:
        if (currentPage == 0)
            return;
        --currentPage;
        showPage();
        break;
    case VkRichText::NextPageCode:
        if (currentPage >= pageCount - 1)
            return;
        ++currentPage;
        showPage();
        break;
    case VkRichText::PrintAllCode: {
        // pageHtml reads currentPage, so printing steps it through every page and then restores
        // the page that was shown.
        const int shown = currentPage;
        pager->beginPrint(pageCount);
        for (int page = 0; page < pageCount; ++page) {
            currentPage = page;
            pager->printPage(page + 1, pageHtml());
        }
        currentPage = shown;
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Export

void Reporter::exportPage()
{
    QString name = m_fileChooser ? m_fileChooser(this) : QString();
    // A missing chooser or a cancelled dialog gives an empty name; the export then only beeps.
    if (name.isEmpty()) {
        QApplication::beep();
        return;
    }
    // For example, "sales" becomes "sales.csv", while "x.CSV" is kept as it is.
    if (!name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        name += QLatin1String(".csv");

    QString text;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        QStringList cells;
        for (int column = 0; column < columnCount; ++column)
            cells << row->text(column);
        text += CsvLine::line(cells);
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLocal8Bit()) < 0 || !file.commit()) {
        QApplication::beep();
        MessageBox::warning(this, QStringLiteral("Export Results"),
                            tr("CSV Export aborted, can't create %1").arg(name));
        return;
    }
    MessageBox::information(this, tr("Export Results"), tr("Export to CSV complete"));
}

// ---------------------------------------------------------------------------
// Chart

void Reporter::chartPage()
{
    // A current item is required, but only the selected rows are plotted.
    if (!list->currentItem()) {
        MessageBox::warning(this, QStringLiteral("Graph Results"),
                            QStringLiteral("You must higlight entries to chart"));
        return;
    }
    Plot chart(nullptr, nullptr, false);
    chart.setTitle(QStringLiteral("<b>Brovanel<br>") + textLabel1->text().toHtmlEscaped() +
                   QStringLiteral("</b>"));
    // A two-column report is drawn as bars; any other width is drawn as lines.
    chart.setType(columnCount == 2 ? QStringLiteral("bar") : QStringLiteral("line"));
    chart.setStartDate(Plot::monthOf(list->headerItem()->text(1)));

    QStringList legends;
    QList<double> values;
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
        const QTreeWidgetItem* row = list->topLevelItem(index);
        if (!row->isSelected())
            continue;
        legends << row->text(0);
        // Every selected row adds six values, from columns 1 to 6. Missing columns give 0, so a
        // three-column report reads columns 1 and 2 and pads four zeros.
        for (int column = 1; column <= 6; ++column)
            values << (column < columnCount && utility ? utility->toDouble(row->text(column)) : 0.0);
    }
    chart.setLegends(legends);
    chart.setValues(values);
    // By default the runner calls exec(), so the chart runs modally on top of the viewer.
    m_chartRunner(&chart);
}
