#pragma once

#include <QWidget>

class QTextBrowser;
class QPushButton;

// A small window that shows the installed HTML help pages. It follows the
// links between the pages and keeps a back and forward history; Close and
// Escape close it.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Shows the page at `path`; false when the file cannot be read, in
    // which case the viewer stays closed.
    bool showPage(const QString& path);
    bool isOpen() const;
    QString currentPage() const;
    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QPushButton* m_home = nullptr;
    QPushButton* m_close = nullptr;
};
