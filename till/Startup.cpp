#include "till/Startup.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/TillPresence.h"
#include "core/widgets/ScreenFit.h"
#include "till/OpenFailureText.h"
#include "till/TillWindow.h"
#include "till/Utility.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostInfo>
#include <QLabel>
#include <QPixmap>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTranslator>

namespace {

QString appText(const char* text)
{
    return QApplication::translate("QApplication", text);
}

// An SQLite database that is not there would be created empty; the till
// must say so instead of running on an empty file.
QString defaultSqliteFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Velkora/Brovanel.db");
}

// The start-up style as a name the style factory takes back ("Fusion"):
// its class name without "Style" and without the toolkit's "Q".
QString styleKey(const QStyle* style)
{
    QString name = QString::fromLatin1(style->metaObject()->className()).remove(QStringLiteral("Style"));
    if (name.size() > 1 && name.startsWith(QLatin1Char('Q')) && name.at(1).isUpper())
        name.remove(0, 1);
    return name;
}

} // namespace

Startup::Startup(WindowFactory makeWindow) : m_makeWindow(std::move(makeWindow)) {}

int Startup::run()
{
    ScreenFit::fitEveryWindow();
    settings = new Settings;
    translator = new QTranslator;
    QCoreApplication::installTranslator(translator);
    // Whichever way the run ends, the translator goes with it.
    const auto dropTranslator = qScopeGuard([] {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    });

    const QString installDir = settings->text(SettingsKeys::InstallDir);
    settings->writeEntry(SettingsKeys::InstallDir, installDir);
    settings->sync();
    QCoreApplication::addLibraryPath(installDir + QStringLiteral("/lib"));
    (void)translator->load(QLocale::system().name(), installDir + QStringLiteral("/Brovanel/i18n"));

    QWidget* splash = showSplash(installDir);
    styleName = styleKey(splash->style());

    if (!openDatabase(splash)) {
        delete splash;
        removeDatabase();
        delete settings;
        settings = nullptr;
        return -1;
    }

    utility = new Utility;
    if (!utility->loadSysInfo(false)) {
        delete utility;
        utility = nullptr;
        delete splash;
        removeDatabase();
        delete settings;
        settings = nullptr;
        return 1;
    }

    TillWindow* window = m_makeWindow();
    salesWindow = window;
    window->show();
    splash->raise();

    QEventLoop wait;
    QTimer::singleShot(SplashMinimumMs, &wait, &QEventLoop::quit);
    wait.exec();
    delete splash;

    const QString host = QHostInfo::localHostName();
    utility->logAction(QStringLiteral("Start up"), QString(), appText("Host %1").arg(host), '3');
    // From here other tills can tell this one runs (and, later, that it
    // stopped, whichever way it ends).
    TillPresence::current().ensure();
    window->logout();
    // A window closed while the first login was still running has already
    // asked to quit, before there was a loop to leave.
    if (window->isVisible())
        QApplication::exec();

    shutDown(host);
    return 0;
}

QWidget* Startup::showSplash(const QString& installDir)
{
    auto* splash = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    splash->setObjectName(QStringLiteral("Brovanel"));
    const QPixmap picture(installDir + QStringLiteral("/share/Brovanel/splash.png"));
    splash->setPixmap(picture);
    splash->setFixedSize(picture.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        splash->move(screen->geometry().center() - splash->rect().center());
    splash->show();
    QCoreApplication::processEvents();
    return splash;
}

bool Startup::openDatabase(QWidget* splash)
{
    const QString stored = SqlDialect::storedDriverName();
    const QString driver = SqlDialect::qtDriverName(stored);
    if (driver.isEmpty() || !QSqlDatabase::isDriverAvailable(driver)) {
        MessageBox::critical(
            splash, QStringLiteral("Brovanel"),
            appText("Could not load the  database driver %1").arg(SqlDialect::storedDriverName()));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver);
    if (!db.isValid()) {
        MessageBox::critical(
            splash, QStringLiteral("Brovanel"),
            appText("Could not load the  database driver %1").arg(SqlDialect::storedDriverName()));
        return false;
    }
    const SqlDialect dialect = SqlDialect::fromDriverName(stored);
    const bool sqlite = dialect.isSqlite();
    const QString host = settings->text(SettingsKeys::DBServer);
    const int port = settings->number(SettingsKeys::DBPort);
    db.setHostName(dialect.hostToReach(host, port));
    db.setDatabaseName(sqlite ? settings->readEntry(SettingsKeys::DBName, defaultSqliteFile())
                              : settings->text(SettingsKeys::DBName));
    db.setUserName(settings->text(SettingsKeys::DBUser));
    db.setPassword(settings->text(SettingsKeys::DBPassword));
    db.setPort(port);
    // Connecting, and each answer, waits a bounded time (also when the
    // connection is opened again later).
    db.setConnectOptions(SessionLimits::connectOptions(dialect));

    if (sqlite && !QFileInfo::exists(db.databaseName())) {
        MessageBox::critical(splash, QStringLiteral("Brovanel"),
                             appText("The database file %1 does not exist").arg(db.databaseName()));
        return false;
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        const QString reason =
            OpenFailureText::reason(dialect, error, {host, port, db.userName(), db.databaseName()});
        // The till's own words, then why; the driver's message says neither.
        MessageBox::critical(splash, QStringLiteral("Brovanel"),
                             appText("Brovanel could not connect to its database.") + QStringLiteral("\n\n") +
                                 reason);
        return false;
    }
    if (!SqlDialect::prepareConnection(db))
        qWarning("Letters beyond A to Z will not compare in capitals on this SQLite connection");
    return true;
}

void Startup::removeDatabase()
{
    const QString name = QString::fromLatin1(QSqlDatabase::defaultConnection);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void Startup::shutDown(const QString& host)
{
    if (!TillWindow::sessionWasLost())
        utility->logAction(QStringLiteral("Shut Down"), QString(), appText("Host %1").arg(host), '3');
    delete salesWindow;
    salesWindow = nullptr;
    TillPresence::current().stop();
    // The Utility object goes before the settings store: its document
    // printer may still read settings while it is taken down.
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
    removeDatabase();
}
