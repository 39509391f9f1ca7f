/*
 * A minimal till main window: a large centred label shows the till's state, a File menu offers
 * log-out and exit, and a one-second timer checks that this till still holds its session. logout()
 * ends the current user's session and then keeps showing the login keypad until a login succeeds,
 * so it returns only with someone logged in.
 */
#include "StandInWindow.h"

#include "core/base/Globals.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

StandInWindow::StandInWindow(QWidget* parent) : TillWindow(parent)
{
    setObjectName(QStringLiteral("sales"));
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPointSize(font.pointSize() * 2);
    m_label->setFont(font);
    setCentralWidget(m_label);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* logoutAction = file->addAction(tr("&Logout"));
    connect(logoutAction, &QAction::triggered, this, &StandInWindow::logout);
    QAction* quitAction = file->addAction(tr("E&xit"));
    connect(quitAction, &QAction::triggered, this, &QWidget::close);

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &StandInWindow::upkeep);
    m_timer->start();
    resize(800, 600);
}

StandInWindow::~StandInWindow() = default;

void StandInWindow::logout()
{
    // "noone" is the name Utility holds when nobody is logged in; only a real user has a session
    // to end and a log-out to record.
    const bool wasLoggedIn = utility->currentUser != QLatin1String("noone");
    // The style saved at login is restored even when nobody was logged in.
    if (!styleName.isEmpty())
        QApplication::setStyle(styleName);
    if (wasLoggedIn) {
        if (translator)
            (void)translator->load(QString());
        utility->logAction(QStringLiteral("Logout"), QString(), QString(), '1');
        utility->endSession();
    }
    setWindowTitle(tr("Brovanel - Waiting for login"));
    m_label->setText(utility->aline1 + QStringLiteral(" - ") + tr("Till Closed"));
    menuBar()->hide();

    // Each refused attempt stamps the title with its time, and the keypad comes back at once.
    while (!utility->login()) {
        setWindowTitle(tr("Brovanel - Bad login attempt at ") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    setWindowTitle(tr("Brovanel - ") + utility->currentUser + tr(" Logged in at ") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_label->setText(utility->aline1 + QStringLiteral("\n") + utility->currentUser);
    menuBar()->show();
    QCoreApplication::processEvents();
}

void StandInWindow::upkeep()
{
    checkSessionStillOurs();
}
