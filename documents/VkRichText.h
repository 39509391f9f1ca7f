#pragma once

#include <QDialog>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QPushButton;
class QTextEdit;

// A page-at-a-time preview of HTML with Prev, Next, Print, Print All and
// Close. It holds no pages itself: Prev, Next and Print All emit signals
// carrying the codes below as pointer values, and the owner answers with
// setText()/setNavigation(), or for Print All with beginPrint() followed by
// printPage() for every page in order.
class VkRichText : public QDialog
{
    Q_OBJECT

public:
    enum Code
    {
        PrevPageCode = 10,
        NextPageCode = 11,
        PrintAllCode = 12
    };

    // Asks the user for a printer (and, for a paged job, a page range within
    // minPage..maxPage); false when cancelled. Tests set one that prints to
    // a file.
    using PrinterSetup = std::function<bool(QPrinter* printer, int minPage, int maxPage)>;

    explicit VkRichText(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false);
    ~VkRichText() override;

    // The integer code carried by a signal's pointer argument.
    static int codeOf(void* code) { return static_cast<int>(reinterpret_cast<quintptr>(code)); }

    void readSettings();
    void setText(const char* html); // Latin-1
    void setText(const QString& html);
    QString text() const { return m_html; }
    void setNavigation(bool prev, bool next);
    void fitToContents();

    void beginPrint(int pages);
    void printPage(int page, const char* html); // Latin-1
    void printPage(int page, const QString& html);
    bool isPrinting() const { return m_printer != nullptr; }

    void setPrinterSetup(PrinterSetup setup);
    QTextEdit* view() const { return m_view; }

signals:
    void nextPage(void* code);
    void prevPage(void* code);
    void printAllPages(void* code);

public slots:
    void print();
    void printAll();
    void close();
    void prev();
    void next();

private:
    static void* codePointer(Code code) { return reinterpret_cast<void*>(static_cast<quintptr>(code)); }
    bool runPrinterSetup(QPrinter* printer, int minPage, int maxPage);
    void drawPage(QPainter* painter, const QString& html) const;
    void endJob();

    QTextEdit* m_view = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_printAll = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    std::unique_ptr<QPrinter> m_printer; // of the open paged job
    QPainter m_painter;                  // of the open paged job
    int m_fromPage = 0;
    int m_toPage = 0;
    QString m_html;
    PrinterSetup m_printerSetup;
};
