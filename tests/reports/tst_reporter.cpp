// The report viewer without a database: reading report documents, the
// printed pages and their paging, Print All, the comma-separated export,
// and the chart with its axis, drawing and printing. With BROVANEL_SHOT_DIR
// set the viewer and the chart save their pictures at 800x600 there.

#include "TestEnvironment.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/widgets/ColourListItem.h"
#include "documents/VkCanvas.h"
#include "documents/VkRichText.h"
#include "reports/Plot.h"
#include "reports/Reporter.h"
#include "till/Utility.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// Exercises the Reporter viewer and the Plot chart with no database: only Settings and Utility are
// created, in a temporary home. Reports are written as XML text by the document helper and handed
// to showReport. They are then checked through the list's rows and colours, the button states, the
// pager's text and page counters, the exported file, and the chart's fields and pixels. init gives
// every test a new Reporter, resets the MessageBox hooks with automatic answers, and sets the 36
// lines a page that the paging expectations count on. Printing goes to PDF through injected
// printer set-ups, and the file chooser and chart runner are injected so no dialog blocks.
class TestReporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void reading_data();
    void reading();
    void refusedDocumentsKeepTheOldHead();
    void sortsNumbersFirst();
    void pageHtml();
    void paging_data();
    void paging();
    void printAllKeepsThePage();
    void newReportStartsAtPageOne();
    void exportWritesCsv();
    void exportFailures();
    void axisMaximum_data();
    void axisMaximum();
    void chartTakesSelectedRows();
    void chartWithoutCurrentRow();
    void chartLook();
    void chartPrints();
    void viewerLook();

private:
    // Serves as the isolated settings home and as the folder for the PDF and CSV files; its
    // validity is checked first.
    QTemporaryDir m_home;
    // Replaced in init before every test and deleted in cleanupTestCase.
    Reporter* m_viewer = nullptr;
};

namespace {

// A report document written as the builders write it: the head's
// attributes, then one item per row.
QString document(const QStringList& head, const QList<QStringList>& items, bool closed = true)
{
    // Attributes go in verbatim, so callers write their own quotes and entities such as &amp;;
    // with closed false the closing tag is left off to give a document cut short.
    QString text = QStringLiteral("<velkora>\n  <head\n");
    for (const QString& attribute : head)
        text += QStringLiteral("    ") + attribute + QLatin1Char('\n');
    text += QStringLiteral("  />\n");
    for (const QStringList& item : items) {
        text += QStringLiteral("  <item\n");
        for (const QString& attribute : item)
            text += QStringLiteral("    ") + attribute + QLatin1Char('\n');
        text += QStringLiteral("  />\n");
    }
    if (closed)
        text += QStringLiteral("</velkora>\n");
    return text;
}

QStringList reportHead(int columns, const QStringList& more = {})
{
    // For example reportHead(2) gives type report, title Test Report and columns 2, then col0
    // Column 0 and col1 Column 1 as captions, followed by any extra attributes.
    QStringList head{QStringLiteral("type=\"report\""), QStringLiteral("title=\"Test Report\""),
                     QStringLiteral("columns=\"%1\"").arg(columns)};
    for (int column = 0; column < columns; ++column)
        head << QStringLiteral("col%1=\"Column %1\"").arg(column);
    return head + more;
}

// The rows' texts, cells joined by "|", rows by "/".
QString rowsShown(const QTreeWidget* list)
{
    // Two rows of two columns with an empty second cell come out as a|x/b|; a list with no columns
    // gives an empty string for each row.
    QStringList rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->topLevelItem(row)->text(column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

QList<int> coloursShown(const QTreeWidget* list)
{
    QList<int> colours;
    // Reads each row's colour by casting it to ColourListItem, so it relies on the viewer filling
    // its list with that type.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        colours << static_cast<const ColourListItem*>(list->topLevelItem(row))->colour;
    return colours;
}

QString numberedReport(int rows)
{
    QList<QStringList> items;
    // Names are zero-padded to three digits, Row 001 up to the count, so page checks can find a
    // row's text exactly.
    for (int row = 1; row <= rows; ++row)
        items << QStringList{QStringLiteral("col0=\"Row %1\"").arg(row, 3, 10, QLatin1Char('0'))};
    return document(reportHead(1), items);
}

QPushButton* pagerButton(VkRichText* pager, const QString& text)
{
    // Matches the button text exactly, mnemonic ampersand included; null when no button has it.
    for (QPushButton* button : pager->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void savePicture(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    if (!folder.isEmpty())
        window->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
}

// Pages of a PDF written by Qt.
int pdfPages(const QString& path)
{
    QFile file(path);
    // -1 when the file cannot be opened, which no expected page count matches.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    // Page objects are counted by their type entry followed by a newline, a carriage return, > or
    // /, so the /Type /Pages tree node is left out.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page>") + pdf.count("/Type /Page/"));
}

} // namespace

void TestReporter::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The settings are isolated into the temporary home before Settings and Utility are created,
    // so both use it.
    TestEnvironment::isolateSettings(m_home.path());
    settings = new Settings;
    utility = new Utility;
}

void TestReporter::cleanupTestCase()
{
    // The viewer is deleted first, then utility and settings, each global set to null once it is
    // gone.
    delete m_viewer;
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
}

void TestReporter::init()
{
    // Each test gets a new Reporter so no rows, page or button state carries over.
    delete m_viewer;
    m_viewer = new Reporter;
    MessageBox::resetTestHooks();
    // MessageBox answers on its own so no box waits for a click; exportFailures counts on its
    // history starting empty.
    MessageBox::setAutoAnswer(true);
    // Rewritten before every test because paging writes other lengths.
    settings->writeEntry(SettingsKeys::RichTextLines, 36);
}

void TestReporter::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<int>>("colours");
    QTest::addColumn<bool>("chart");
    QTest::addColumn<bool>("exportable");

    const QStringList two = reportHead(2);
    // Without a columns attribute no column is made; the row exists but shows no cells, and both
    // buttons stay off.
    QTest::newRow("no columns: rows without cells")
        << document({QStringLiteral("type=\"report\""), QStringLiteral("title=\"T\"")},
                    {{QStringLiteral("col0=\"a\"")}})
        << 0 << QString() << QList<int>{0} << false << false;
    // The escaped \n in a cell becomes a line break and entities are decoded; numeric visual
    // values are kept as colours while red, not a number, reads as 0; chart and export enabled
    // turn both buttons on.
    QTest::newRow("line breaks and colours")
        << document(two + QStringList{QStringLiteral("sorting=\"false\""),
                                      QStringLiteral("chart=\"enabled\""),
                                      QStringLiteral("export=\"enabled\"")},
                    {{QStringLiteral("col0=\"first\\nsecond\""), QStringLiteral("col1=\"x\""),
                      QStringLiteral("visual=\"129\"")},
                     {QStringLiteral("col0=\"b\""), QStringLiteral("visual=\"4\"")},
                     {QStringLiteral("col0=\"c\""), QStringLiteral("visual=\"red\"")},
                     {QStringLiteral("col0=\"&lt;b&gt; &amp; &quot;q&quot;\"")}})
        << 2 << QStringLiteral("first\nsecond|x/b|/c|/<b> & \"q\"|") << QList<int>{129, 4, 0, 0} << true
        << true;
    // sorting false keeps the document order z, a; the missing closing tag loses no rows; chart
    // false leaves the chart button off.
    QTest::newRow("document order kept, text cut short is read as far as it goes")
        << document(two + QStringList{QStringLiteral("sorting=\"false\""), QStringLiteral("chart=\"false\"")},
                    {{QStringLiteral("col0=\"z\"")}, {QStringLiteral("col0=\"a\"")}}, false)
        << 2 << QStringLiteral("z|/a|") << QList<int>{0, 0} << false << false;
    // A head without a sorting attribute sorts by the first column on reading, and REPORT in
    // capitals is taken as a report.
    QTest::newRow("sorted by the first column at once, type in capitals")
        << document({QStringLiteral("type=\"REPORT\""), QStringLiteral("columns=\"1\""),
                     QStringLiteral("chart=\"disabled\"")},
                    {{QStringLiteral("col0=\"b\"")},
                     {QStringLiteral("col0=\"a\"")},
                     {QStringLiteral("col0=\"c\"")}})
        << 1 << QStringLiteral("a/b/c") << QList<int>{0, 0, 0} << false << false;
}

void TestReporter::reading()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QString, rows);
    QFETCH(QList<int>, colours);
    QFETCH(bool, chart);
    QFETCH(bool, exportable);
    m_viewer->showReport(text);
    QCOMPARE(m_viewer->columnCount, columns);
    QCOMPARE(m_viewer->list->columnCount(), columns);
    QCOMPARE(rowsShown(m_viewer->list), rows);
    QCOMPARE(coloursShown(m_viewer->list), colours);
    // pushButton2 is the chart button and pushButton4 the export button, as the chart and export
    // attributes steer them.
    QCOMPARE(m_viewer->pushButton2->isEnabled(), chart);
    QCOMPARE(m_viewer->pushButton4->isEnabled(), exportable);
    // showReport also shows the viewer.
    QVERIFY(m_viewer->isVisible());
}

// A document that is no report leaves the list empty; the heading stays
// that of the report before, and only a report's own head counts for it.
void TestReporter::refusedDocumentsKeepTheOldHead()
{
    m_viewer->showReport(
        document(reportHead(2, {QStringLiteral("chart=\"enabled\"")}), {{QStringLiteral("col0=\"a\"")}}));
    QCOMPARE(m_viewer->textLabel1->text(), QStringLiteral("Test Report"));

    // A root other than velkora is refused: the list loses its columns and rows, the heading
    // stays, and the chart button keeps the state the last report gave it.
    m_viewer->showReport(QStringLiteral("<other><head type=\"report\" columns=\"1\"/></other>"));
    QCOMPARE(m_viewer->list->columnCount(), 0);
    QCOMPARE(m_viewer->list->topLevelItemCount(), 0);
    QCOMPARE(m_viewer->textLabel1->text(), QStringLiteral("Test Report"));
    QVERIFY(m_viewer->pushButton2->isEnabled());

    // A velkora document of another type is refused as well, yet the buttons follow its head: with
    // no chart attribute charting goes off, and export enabled turns export on.
    m_viewer->showReport(document({QStringLiteral("type=\"invoice\""), QStringLiteral("title=\"Other\""),
                                   QStringLiteral("columns=\"2\""), QStringLiteral("export=\"enabled\"")},
                                  {{QStringLiteral("col0=\"a\"")}}));
    QCOMPARE(m_viewer->list->columnCount(), 0);
    QCOMPARE(m_viewer->list->topLevelItemCount(), 0);
    QCOMPARE(m_viewer->textLabel1->text(), QStringLiteral("Test Report"));
    QVERIFY(!m_viewer->pushButton2->isEnabled());
    QVERIFY(m_viewer->pushButton4->isEnabled());

    // A caption keeps a backslash and n as written.
    m_viewer->showReport(document({QStringLiteral("type=\"report\""), QStringLiteral("columns=\"1\""),
                                   QStringLiteral("col0=\"a\\nb\"")},
                                  {}));
    // Unlike a cell's, a caption's \n is not turned into a line break.
    QCOMPARE(m_viewer->list->headerItem()->text(0), QStringLiteral("a\\nb"));
}

// Numbers sort by value ahead of texts, both ways; a header click sorts
// only a sortable report.
void TestReporter::sortsNumbersFirst()
{
    const QList<QStringList> items{{QStringLiteral("col0=\"x\""), QStringLiteral("col1=\"10\"")},
                                   {QStringLiteral("col0=\"y\""), QStringLiteral("col1=\"9.5\"")},
                                   {QStringLiteral("col0=\"z\""), QStringLiteral("col1=\"none\"")}};
    m_viewer->showReport(document(reportHead(2), items));
    // Ascending puts 9.5 before 10 because numbers compare by value, and none, being text, comes
    // after them.
    m_viewer->list->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(rowsShown(m_viewer->list), QStringLiteral("y|9.5/x|10/z|none"));
    // Descending reverses the numbers but still leaves the text last.
    m_viewer->list->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(rowsShown(m_viewer->list), QStringLiteral("x|10/y|9.5/z|none"));

    // With sorting false the header is not clickable, and a click 5 px into the second section
    // leaves the document order.
    m_viewer->showReport(document(reportHead(2, {QStringLiteral("sorting=\"false\"")}), items));
    QVERIFY(!m_viewer->list->header()->sectionsClickable());
    QTest::mouseClick(m_viewer->list->header()->viewport(), Qt::LeftButton, {},
                      QPoint(m_viewer->list->header()->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(rowsShown(m_viewer->list), QStringLiteral("x|10/y|9.5/z|none"));
}

void TestReporter::pageHtml()
{
    m_viewer->showReport(document(
        {QStringLiteral("type=\"report\""), QStringLiteral("title=\"Stock &amp; Co\""),
         QStringLiteral("columns=\"2\""), QStringLiteral("col0=\"Name\""), QStringLiteral("col1=\"Amount\""),
         QStringLiteral("sorting=\"false\"")},
        {{QStringLiteral("col0=\"Grey large\""), QStringLiteral("col1=\"1.00\""),
          QStringLiteral("visual=\"129\"")},
         {QStringLiteral("col0=\"Green\""), QStringLiteral("col1=\"2.00\""), QStringLiteral("visual=\"4\"")},
         {QStringLiteral("col0=\"Two\\nlines\""), QStringLiteral("col1=\"&lt;b&gt;\""),
          QStringLiteral("visual=\"2\"")},
         {QStringLiteral("col0=\"Pale\""), QStringLiteral("visual=\"3\"")}}));
    // The title after Brovanel keeps its entity escaped and today's date follows it. Each row's
    // visual picks its look: 129 a grey background with large type, 4 no background with small
    // type, 2 a pink background and 3 a pale green one. The first column is plain and the others
    // are centred, a line break becomes <br>, and cell text is escaped again.
    const QString expected =
        QStringLiteral("<center><h2>Brovanel Stock &amp; Co<br>") +
        QDate::currentDate().toString(Qt::TextDate) +
        QStringLiteral(
            "</h2></center><table BORDER CELLSPACING=0 CELLPADDING=2><tr><th><b>Name</b></th>"
            "<th><b>Amount</b></th>"
            "<tr BGCOLOR=\"#CCCCCC\"><td><font size=+2>Grey large</font></td>"
            "<td align=center><font size=+2>1.00</font></td></tr>"
            "<tr><td><font size=-1>Green</font></td><td align=center><font size=-1>2.00</font></td></tr>"
            "<tr BGCOLOR=\"#FFCCCC\"><td><font size=-1>Two<br>lines</font></td>"
            "<td align=center><font size=-1>&lt;b&gt;</font></td></tr>"
            "<tr BGCOLOR=\"#C0FFCC\"><td><font size=-1>Pale</font></td>"
            "<td align=center><font size=-1></font></td></tr></table>");
    QCOMPARE(m_viewer->pageHtml(), expected);
}

void TestReporter::paging_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("length"); // 0: the setting left unset
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("lastPageFirstRow");
    // Pages hold 36 rows unless length says otherwise: 37 rows spill one row onto page two, and 25
    // rows at ten a page make three pages with the last starting at Row 021. A length of -3 is
    // written but still pages by 36, and no rows still gives one empty page.
    QTest::newRow("36 rows, one page") << 36 << 0 << 1 << "Row 001";
    QTest::newRow("37 rows, two pages") << 37 << 0 << 2 << "Row 037";
    QTest::newRow("72 rows, two pages") << 72 << 0 << 2 << "Row 037";
    QTest::newRow("no rows, one page") << 0 << 0 << 1 << "";
    QTest::newRow("ten a page") << 25 << 10 << 3 << "Row 021";
    QTest::newRow("no length is the default") << 37 << -3 << 2 << "Row 037";
}

void TestReporter::paging()
{
    QFETCH(int, rowCount);
    QFETCH(int, length);
    QFETCH(int, pages);
    QFETCH(QString, lastPageFirstRow);
    // Only a nonzero length is written; 0 keeps the 36 from init.
    if (length != 0)
        settings->writeEntry(SettingsKeys::RichTextLines, length);
    m_viewer->showReport(numberedReport(rowCount));
    // After printPage the viewer's result is 1 and the pager shows the first page, where Prev is
    // off.
    m_viewer->printPage();
    QCOMPARE(m_viewer->result(), 1);
    QVERIFY(m_viewer->pager->isVisible());
    QCOMPARE(m_viewer->pageCount, pages);
    QPushButton* prev = pagerButton(m_viewer->pager, QStringLiteral("&Prev"));
    QPushButton* next = pagerButton(m_viewer->pager, QStringLiteral("&Next"));
    QVERIFY(prev && next);
    QVERIFY(!prev->isEnabled());
    QCOMPARE(next->isEnabled(), pages > 1);
    // Every page repeats the column header.
    QVERIFY(m_viewer->pager->text().contains(QLatin1String("<th><b>Column 0</b></th>")));

    // pages - 1 clicks reach the last page; the extra click must leave currentPage, counted from
    // zero, at pages - 1.
    for (int page = 1; page < pages; ++page)
        next->click();
    next->click(); // past the last page: nothing
    QCOMPARE(m_viewer->currentPage, pages - 1);
    QCOMPARE(next->isEnabled(), false);
    QCOMPARE(prev->isEnabled(), pages > 1);
    const QString shown = m_viewer->pager->text();
    if (lastPageFirstRow.isEmpty())
        QVERIFY(!shown.contains(QLatin1String("<td>")));
    else
        QVERIFY2(shown.contains(QStringLiteral("<td><font size=-1>%1</font></td>").arg(lastPageFirstRow)),
                 qPrintable(shown));
    // Lengths of zero or below page by 36, so the last page holds the remainder: with one column,
    // 37 rows give 37 - 36 = 1 cell, and 25 rows at ten a page give 5.
    const int perPage = length > 0 ? length : 36;
    QCOMPARE(static_cast<int>(shown.count(QLatin1String("<td>"))),
             rowCount == 0 ? 0 : rowCount - (pages - 1) * perPage);
}

void TestReporter::printAllKeepsThePage()
{
    const QString pdf = m_home.filePath(QStringLiteral("all.pdf"));
    int firstPage = 0;
    int lastPage = 0;
    // The set-up receives the printer and the page range, sends the output to a PDF in the
    // temporary home and returns true to go ahead, recording the range for the check below.
    m_viewer->pager->setPrinterSetup([&](QPrinter* printer, int minPage, int maxPage) {
        firstPage = minPage;
        lastPage = maxPage;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    // 80 rows at 36 a page make three pages of 36, 36 and 8 rows.
    m_viewer->showReport(numberedReport(80));
    m_viewer->printPage();
    // Two next-page actions move to the third page, index 2.
    m_viewer->tableViewAction(reinterpret_cast<void*>(quintptr(VkRichText::NextPageCode)));
    m_viewer->tableViewAction(reinterpret_cast<void*>(quintptr(VkRichText::NextPageCode)));
    QCOMPARE(m_viewer->currentPage, 2);
    pagerButton(m_viewer->pager, QStringLiteral("Print All"))->click();
    // Print All asks for pages 1 to 3, counted from one, writes all three, and leaves the pager on
    // the page it showed.
    QCOMPARE(firstPage, 1);
    QCOMPARE(lastPage, 3);
    QCOMPARE(pdfPages(pdf), 3);
    QCOMPARE(m_viewer->currentPage, 2);
    QVERIFY(!m_viewer->pager->isPrinting());
}

// A report read while the pager shows an older one closes that pager: its
// pages were counted for other rows.
void TestReporter::newReportStartsAtPageOne()
{
    m_viewer->showReport(numberedReport(80));
    m_viewer->printPage();
    // One step to the second page of the 80-row report.
    m_viewer->tableViewAction(reinterpret_cast<void*>(quintptr(VkRichText::NextPageCode)));
    QCOMPARE(m_viewer->currentPage, 1);

    // The three-row report hides the pager and resets to page 0 of 1, so a next-page action no
    // longer moves.
    m_viewer->showReport(numberedReport(3));
    QVERIFY(!m_viewer->pager->isVisible());
    QCOMPARE(m_viewer->currentPage, 0);
    QCOMPARE(m_viewer->pageCount, 1);
    m_viewer->tableViewAction(reinterpret_cast<void*>(quintptr(VkRichText::NextPageCode)));
    QCOMPARE(m_viewer->currentPage, 0);
}

void TestReporter::exportWritesCsv()
{
    QString chosen = m_home.filePath(QStringLiteral("sales"));
    // The chooser reads chosen by reference, so changing it later changes what the next export
    // writes to.
    m_viewer->setFileChooser([&](QWidget*) { return chosen; });
    m_viewer->showReport(document(
        reportHead(3, {QStringLiteral("export=\"enabled\""), QStringLiteral("sorting=\"false\"")}),
        {{QStringLiteral("col0=\"A\""), QStringLiteral("col1=\"1\""), QStringLiteral("col2=\"-2.50\"")},
         {QStringLiteral("col0=\"say &quot;hi&quot;\""), QStringLiteral("col1=\"two\\nlines\""),
          QStringLiteral("col2=\"=SUM(A1:A9)\"")},
         {QStringLiteral("col0=\"+27 21 555\""), QStringLiteral("col1=\"@home\""),
          QStringLiteral("col2=\"-1+2\"")}}));
    // Every field is quoted, quotes are doubled and line breaks stay inside the quotes.
    // =SUM(A1:A9), +27 21 555, @home and -1+2 get a leading apostrophe while the plain number
    // -2.50 does not, and .csv is added to a name without it.
    m_viewer->exportPage();
    QFile file(chosen + QStringLiteral(".csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\"A\",\"1\",\"-2.50\"\n"
                                        "\"say \"\"hi\"\"\",\"two\nlines\",\"'=SUM(A1:A9)\"\n"
                                        "\"'+27 21 555\",\"'@home\",\"'-1+2\"\n"));
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("Export to CSV complete"));

    // A name that ends in ".CSV" gets no second suffix.
    chosen = m_home.filePath(QStringLiteral("Upper.CSV"));
    m_viewer->exportPage();
    QVERIFY(QFile::exists(chosen));
    QVERIFY(!QFile::exists(chosen + QStringLiteral(".csv")));
}

void TestReporter::exportFailures()
{
    m_viewer->showReport(numberedReport(2));
    // An empty name stands for a cancelled chooser: no file and no message box.
    m_viewer->setFileChooser([](QWidget*) { return QString(); });
    m_viewer->exportPage(); // cancelled: a beep only
    QVERIFY(MessageBox::history().isEmpty());

    const QString unwritable = m_home.filePath(QStringLiteral("no/such/folder/out.csv"));
    m_viewer->setFileChooser([&](QWidget*) { return unwritable; });
    // A path whose folders do not exist gives one Export Results box naming the path, and no file.
    m_viewer->exportPage();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Export Results"));
    QCOMPARE(MessageBox::history().last().text,
             QStringLiteral("CSV Export aborted, can't create ") + unwritable);
    QVERIFY(!QFile::exists(unwritable));
}

void TestReporter::axisMaximum_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("maximum");
    // The axis top is the largest value rounded up along 1, 2, 5, 10, 20, 50, 100, 200 and so on:
    // 7 gives 10, 12 gives 20, 35 gives 50, 51 and 100 give 100, and 101 gives 200. A value right
    // on a step keeps it, 1000.01 goes to 2000, negatives such as -20 do not count, and all zeros
    // or 0.5 still give 1.
    QTest::newRow("all zero") << QList<double>{0, 0, 0} << 1.0;
    QTest::newRow("0.5") << QList<double>{0.5} << 1.0;
    QTest::newRow("7") << QList<double>{3, 7, -20} << 10.0;
    QTest::newRow("12") << QList<double>{12} << 20.0;
    QTest::newRow("35") << QList<double>{35} << 50.0;
    QTest::newRow("51") << QList<double>{51} << 100.0;
    QTest::newRow("100") << QList<double>{100} << 100.0;
    QTest::newRow("101") << QList<double>{101} << 200.0;
    QTest::newRow("exactly 2, 5, 20, 50, 1000") << QList<double>{2} << 2.0;
    QTest::newRow("exactly 5") << QList<double>{5} << 5.0;
    QTest::newRow("exactly 20") << QList<double>{20} << 20.0;
    QTest::newRow("exactly 50") << QList<double>{50} << 50.0;
    QTest::newRow("exactly 1000") << QList<double>{1000} << 1000.0;
    QTest::newRow("1000.01") << QList<double>{1000.01} << 2000.0;
}

void TestReporter::axisMaximum()
{
    QFETCH(QList<double>, values);
    QFETCH(double, maximum);
    QCOMPARE(Plot::axisMaximumFor(values), maximum);
}

void TestReporter::chartTakesSelectedRows()
{
    Plot* shown = nullptr;
    QString title, type;
    QDate start;
    QStringList legends;
    QList<double> values;
    // The runner gets the chart dialog instead of running it and copies the fields the chart was
    // given.
    m_viewer->setChartRunner([&](QDialog* chart) {
        shown = static_cast<Plot*>(chart);
        title = shown->chartTitle;
        type = shown->chartType;
        start = shown->startDate;
        legends = shown->legends;
        values = shown->values;
    });
    // Seven columns: a description and six month captions, 2024-01 to 2024-06.
    QStringList head{QStringLiteral("type=\"report\""), QStringLiteral("title=\"Trend &amp; more\""),
                     QStringLiteral("columns=\"7\""), QStringLiteral("chart=\"enabled\""),
                     QStringLiteral("col0=\"Description\"")};
    for (int month = 1; month <= 6; ++month)
        head << QStringLiteral("col%1=\"2024-0%1\"").arg(month);
    QList<QStringList> items;
    // Each row has 1.50 in January, 12 in March and the text x in June; the other months are
    // missing.
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        items << QStringList{QStringLiteral("col0=\"%1\"").arg(QLatin1String(name)),
                             QStringLiteral("col1=\"1.50\""), QStringLiteral("col3=\"12\""),
                             QStringLiteral("col6=\"x\"")};
    m_viewer->showReport(document(head, items));
    // Rows 2 and 0 are selected, in that order, while row 1 is made current with NoUpdate so it
    // stays unselected.
    m_viewer->list->topLevelItem(2)->setSelected(true);
    m_viewer->list->topLevelItem(0)->setSelected(true);
    m_viewer->list->setCurrentItem(m_viewer->list->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    m_viewer->chartPage();
    QVERIFY(shown);
    // The title is wrapped in bold with Brovanel on its own line; the entity stays escaped.
    QCOMPARE(title, QStringLiteral("<b>Brovanel<br>Trend &amp; more</b>"));
    QCOMPARE(type, QStringLiteral("line"));
    // The start date comes from the first month caption, 2024-01.
    QCOMPARE(start, QDate(2024, 1, 1));
    // Only the selected rows are charted, in list order: neither the current row nor the selection
    // order counts.
    QCOMPARE(legends, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
    // Six values per series; missing cells and the text x read as 0.
    QCOMPARE(values, (QList<double>{1.5, 0, 12, 0, 0, 0, 1.5, 0, 12, 0, 0, 0}));

    // A two-column report charts its one figure as bars.
    m_viewer->showReport(document(reportHead(2, {QStringLiteral("chart=\"enabled\"")}),
                                  {{QStringLiteral("col0=\"a\""), QStringLiteral("col1=\"4\"")}}));
    m_viewer->list->topLevelItem(0)->setSelected(true);
    m_viewer->list->setCurrentItem(m_viewer->list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    m_viewer->chartPage();
    // With two columns the chart is bars, the lone value padded to six with zeros.
    QCOMPARE(type, QStringLiteral("bar"));
    QVERIFY(!start.isValid()); // "Column 1" is no month
    QCOMPARE(values, (QList<double>{4, 0, 0, 0, 0, 0}));
}

void TestReporter::chartWithoutCurrentRow()
{
    bool charted = false;
    m_viewer->setChartRunner([&](QDialog*) { charted = true; });
    // A fresh report with nothing selected and no current row: the runner is not called, and a
    // Graph Results box appears instead.
    m_viewer->showReport(numberedReport(3));
    m_viewer->chartPage();
    QVERIFY(!charted);
    QCOMPARE(MessageBox::history().last().caption, QStringLiteral("Graph Results"));
    QCOMPARE(MessageBox::history().last().text, QStringLiteral("You must higlight entries to chart"));
}

// Seven series: the seventh is black again; every colour shows; bars of
// a two-column report stand from the axis.
void TestReporter::chartLook()
{
    Plot chart;
    chart.setTitle(QStringLiteral("<b>Brovanel<br>Sales Personel Performance Report</b>"));
    chart.setStartDate(QDate(2023, 9, 1));
    QStringList legends;
    QList<double> values;
    // Seven series of six months, each value (series + 1) × (month + 1) × 1.5; the largest, 7 × 6
    // × 1.5 = 63, gives an axis of 100.
    for (int series = 0; series < 7; ++series) {
        legends << QStringLiteral("ITEM %1 [AN]").arg(series + 1);
        for (int month = 0; month < 6; ++month)
            values << (series + 1) * (month + 1) * 1.5;
    }
    chart.setLegends(legends);
    chart.setValues(values);
    QCOMPARE(chart.axisMaximum, 100.0);
    // Colour index 6, the seventh series, is black.
    QCOMPARE(Plot::colourName(6), QStringLiteral("black"));
    chart.resize(800, 600);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // The canvas is repainted and its buffer read back, not the screen.
    chart.Canvas->repaint();
    const QImage picture = chart.Canvas->buffer().toImage();
    QVERIFY(picture.width() > 700);
    QSet<QRgb> seen;
    // Every second pixel in each direction is sampled with alpha masked off, enough to find each
    // line's colour.
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2)
            seen.insert(picture.pixel(x, y) & 0xffffff);
    }
    for (const char* colour : {"red", "green", "blue", "magenta", "cyan"})
        QVERIFY2(seen.contains(QColor(QLatin1String(colour)).rgb() & 0xffffff), colour);
    // The print button lies within the 800x600 window.
    QVERIFY(chart.PushButton1->geometry().bottom() < chart.height());
    savePicture(&chart, "chart-lines");

    chart.setType(QStringLiteral("bar"));
    chart.setLegends({QStringLiteral("NEW CLIENTS")});
    chart.setValues({7, 0, 0, 0, 0, 0});
    chart.Canvas->repaint();
    savePicture(&chart, "chart-bars");
    const QImage bars = chart.Canvas->buffer().toImage();
    // The one bar: black, from the axis up to 7 of 10.
    int blackColumn = -1;
    // The search runs along a row 110 px above the bottom of the left half, from x 110 onward, for
    // the first black pixel.
    for (int x = 110; x < bars.width() / 2 && blackColumn < 0; ++x) {
        if ((bars.pixel(x, bars.height() - 110) & 0xffffff) == 0)
            blackColumn = x;
    }
    QVERIFY(blackColumn > 100);

    chart.setLegends({});
    chart.setValues({});
    chart.Canvas->repaint(); // no series, no bars: nothing to divide
}

void TestReporter::chartPrints()
{
    Plot chart;
    const QString pdf = m_home.filePath(QStringLiteral("chart.pdf"));
    bool landscape = false;
    // The set-up sends the output to a PDF and notes the orientation the chart had already set,
    // which must be landscape; returning true lets the print go ahead.
    chart.setPrinterSetup([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
        return true;
    });
    chart.setLegends({QStringLiteral("A")});
    chart.setValues({1, 2, 3, 4, 5, 6});
    // PushButton1 prints, giving one page.
    chart.PushButton1->click();
    QVERIFY(landscape);
    QCOMPARE(pdfPages(pdf), 1);

    // A set-up that returns false cancels; the old PDF is removed first, so its absence shows
    // nothing was written.
    chart.setPrinterSetup([](QPrinter*) { return false; });
    QFile::remove(pdf);
    chart.print();
    QVERIFY(!QFile::exists(pdf));
}

// The viewer at 800x600 with a wide report: every button in view.
void TestReporter::viewerLook()
{
    // Ten columns; the six figure columns are right-aligned through colNalign attributes, and
    // every third row has visual 2.
    QStringList head{QStringLiteral("type=\"report\""), QStringLiteral("title=\"Clients Debt Report\""),
                     QStringLiteral("columns=\"10\"")};
    const char* const titles[] = {"Client", "Account No.", "Phone No.", "Cell No.", "120+",
                                  "90",     "60",          "30",        "Current",  "Total"};
    for (int column = 0; column < 10; ++column)
        head << QStringLiteral("col%1=\"%2\"").arg(column).arg(QLatin1String(titles[column]));
    for (int column = 4; column < 10; ++column)
        head << QStringLiteral("col%1align=\"right\"").arg(column);
    QList<QStringList> items;
    for (int row = 0; row < 30; ++row)
        items << QStringList{QStringLiteral("col0=\"CLIENT %1\\nSECOND LINE\"").arg(row),
                             QStringLiteral("col1=\"%1\"").arg(100 + row),
                             QStringLiteral("col2=\"021 555 0101\""),
                             QStringLiteral("col3=\"082 555 0103\""),
                             QStringLiteral("col4=\"1234.50\""),
                             QStringLiteral("col5=\"0.00\""),
                             QStringLiteral("col6=\"50.00\""),
                             QStringLiteral("col7=\"0.00\""),
                             QStringLiteral("col8=\"20.00\""),
                             QStringLiteral("col9=\"1304.50\""),
                             QStringLiteral("visual=\"%1\"").arg(row % 3 == 0 ? 2 : 0)};
    m_viewer->resize(800, 600);
    m_viewer->showReport(document(head, items));
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer));
    // At 800x600 each of the four buttons must lie wholly inside the viewer.
    for (QPushButton* button :
         {m_viewer->pushButton1, m_viewer->pushButton2, m_viewer->pushButton4, m_viewer->pushButton3})
        QVERIFY(m_viewer->rect().contains(button->geometry()));
    // A two-line cell makes its row taller than a one-line row.
    QVERIFY(m_viewer->list->visualItemRect(m_viewer->list->topLevelItem(0)).height() >
            m_viewer->list->fontMetrics().height() * 3 / 2);
    savePicture(m_viewer, "viewer");
    // The pager is opened and sized like the viewer for its own picture.
    m_viewer->printPage();
    m_viewer->pager->resize(800, 600);
    savePicture(m_viewer->pager, "viewer-page");
}

int main(int argc, char** argv)
{
    // LC_ALL is set to C.UTF-8 before QApplication is built so locale-dependent text comes out the
    // same on every machine.
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    TestReporter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reporter.moc"
