/*
 * Gives each core test a fresh database and application objects for one engine, and helpers for
 * running SQL and answering the keypad dialog. setUp clears settings, builds the database on the
 * default connection, then creates Settings and Utility. tearDown reverses this: it frees those
 * objects, closes and removes every connection, then drops the database only if setUp created one.
 */
#include "CoreFixture.h"

#include "core/base/Globals.h"
#include "core/widgets/NumEntry.h"
#include "core/base/Settings.h"
#include "core/Utility.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

void CoreFixture::isolateSettingsOnce()
{
    // Static so that the folder outlives every test in the process and settings are redirected
    // only on the first call.
    static QTemporaryDir folder;
    static bool done = false;
    if (!done) {
        TestEnvironment::isolateSettings(folder.path());
        done = true;
    }
}

void CoreFixture::addEngineRows()
{
    TestEnvironment::addEngineRows();
}

bool CoreFixture::createDatabase(const QString& engineName, const QString& folder,
                                 const QString& connectionName, TestDatabaseInfo* info, QString* reason,
                                 bool* skip)
{
    const TestEngine engine = TestEnvironment::engine(engineName);
    *skip = !engine.configured && !TestEnvironment::serversRequired();
    if (!engine.configured) {
        *reason = engineName + QStringLiteral(" server not started");
        return false;
    }
    if (!TestDatabase::create(engine, folder, connectionName, info, reason))
        return false;
    TestDatabase::writeConnectionSettings(*info);
    return true;
}

bool CoreFixture::setUp(const QString& engineName, QString* reason, bool* skip)
{
    TestEnvironment::clearSettings();
    m_created = createDatabase(engineName, m_dir.path(), QString::fromLatin1(QSqlDatabase::defaultConnection),
                               &m_info, reason, skip);
    if (!m_created)
        return false;

    settings = new Settings;
    settings->writeEntry(QStringLiteral("/Global/LogActions"), true);
    utility = new Utility;
    if (!utility->loadSysInfo(false)) {
        *reason = QStringLiteral("site settings did not load");
        return false;
    }
    return true;
}

void CoreFixture::tearDown()
{
    delete utility;
    // Utility is freed before the Settings it was created after.
    utility = nullptr;
    delete settings;
    settings = nullptr;
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (m_created)
        TestDatabase::drop(m_info);
    m_created = false;
}

QSqlDatabase CoreFixture::openSecondConnection(const QString& connectionName) const
{
    QSqlDatabase db =
        QSqlDatabase::cloneDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection), connectionName);
    // The result of open is not returned, so callers must check isOpen themselves.
    db.open();
    return db;
}

void CoreFixture::answerKeypad(const QString& code, bool pressOk)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, code, pressOk] {
        auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        if (!pad)
            return;
        timer->stop();
        timer->deleteLater();
        QTest::keyClicks(pad->lineEdit1, code);
        if (pressOk)
            pad->pushButton11->click();
        else
            pad->reject();
    });
    timer->start();
}

bool CoreFixture::execBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    query.prepare(sql);
    // Values bind by position in list order, one for each placeholder.
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

QVariant CoreFixture::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database());
    if (!execBound(q, sql, values))
        return {};
    // Returns the first column of the first row; a failed query and an empty result both give an
    // invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

bool CoreFixture::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database());
    return execBound(q, sql, values);
}
