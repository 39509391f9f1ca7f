/*
 * Builds a top-level help window around a text browser, with Back, Forward, Contents and Close
 * buttons and an Escape shortcut. The browser's signals drive the window. Back and Forward follow
 * whether history exists in that direction, and each new source retitles the window from the
 * page's document title. showPage checks the file first and points the browser's search path at
 * the page's folder. It then loads the page and shows, raises and activates the window, so a
 * viewer hidden behind other windows comes to the front.
 */
#include "sales/HelpViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("helpViewer");
    setWindowTitle(tr("Brovanel Help"));
    resize(640, 560);

    m_back = new QPushButton(tr("&Back"), this);
    m_forward = new QPushButton(tr("&Forward"), this);
    m_home = new QPushButton(tr("&Contents"), this);
    m_close = new QPushButton(tr("Close"), this);
    // Both start disabled because the history is empty until a second page is visited;
    // backwardAvailable and forwardAvailable enable them later.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(m_home);
    buttons->addStretch();
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QPushButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes it, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WindowShortcut limits Escape to the window that holds this shortcut, which is this help
    // window, not the window it was opened from.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl&) {
        setWindowTitle(tr("Brovanel Help - %1").arg(m_browser->documentTitle()));
    });
}

bool HelpViewer::showPage(const QString& path)
{
    const QFileInfo page(path);
    if (!page.isFile() || !page.isReadable())
        return false;
    // Relative links and images in the page resolve against its own folder.
    m_browser->setSearchPaths({page.absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    show();
    raise();
    activateWindow();
    return true;
}

bool HelpViewer::isOpen() const
{
    return isVisible();
}

QString HelpViewer::currentPage() const
{
    return m_browser->source().toLocalFile();
}
