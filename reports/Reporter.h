#pragma once

#include "reports/ReporterGui.h"

#include <QString>

#include <functional>

class QTreeWidgetItem;
class VkRichText;
class QXmlStreamAttributes;

// The one report viewer of the till: reads a report document into its
// coloured, sortable list (showReport), prints the list as pages of an HTML
// table through its pager, writes it to a comma-separated file and charts
// the selected rows. Every report builder hands its document to the same
// viewer, which replaces whatever it showed before.
class Reporter : public ReporterGui
{
    Q_OBJECT

public:
    explicit Reporter(QWidget* parent = nullptr, const char* name = nullptr);
    ~Reporter() override;

    // Reads a report document into the viewer without showing it (a
    // caller runs it modally with exec()).
    void loadReport(const QString& text);
    // loadReport(), then shows the viewer (not modally).
    void showReport(const QString& text);
    // The HTML of page currentPage.
    QString pageHtml();

    // The export's destination; empty when the user chose none. Tests set
    // one that names a file; by default the save-file dialog asks.
    using FileChooser = std::function<QString(QWidget* parent)>;
    void setFileChooser(FileChooser chooser);
    // Runs instead of the chart dialog's modal loop (tests look at the chart
    // there); by default the dialog runs modally.
    using ChartRunner = std::function<void(QDialog* chart)>;
    void setChartRunner(ChartRunner runner);

    VkRichText* pager = nullptr;
    int columnCount = 0;
    int currentPage = 0;
    int pageCount = 0;

public slots:
    void chartPage() override;
    void printPage() override;
    void closePage() override;
    void exportPage() override;
    void tableViewAction(void* action);

private:
    void clearList();
    void applyHead(const QXmlStreamAttributes& head);
    bool readColumns(const QXmlStreamAttributes& head);
    // A row of the list; the first is inserted, the others are the caller's
    // to add.
    QTreeWidgetItem* makeRow(const QXmlStreamAttributes& item, bool first);
    void finishList();
    // Rows per printed page ("/Misc/RichTextLines"), read afresh.
    static int pageLength();
    int countPages() const;
    void showPage();

    QList<Qt::Alignment> m_alignments;
    bool m_sorting = true;
    FileChooser m_fileChooser;
    ChartRunner m_chartRunner;
};
