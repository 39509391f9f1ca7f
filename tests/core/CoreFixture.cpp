#include "CoreFixture.h"

#include "Globals.h"
#include "NumEntry.h"
#include "Settings.h"
#include "Utility.h"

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
    static QTemporaryDir folder;
    static bool done = false;
    if (!done) {
        TestEnvironment::isolateSettings(folder.path());
        done = true;
    }
}

void CoreFixture::addEngineRows()
{
    QTest::addColumn<QString>("engineName");
    for (const TestEngine& engine : TestEnvironment::engines())
        QTest::newRow(qPrintable(engine.name)) << engine.name;
}

void CoreFixture::clearSettings()
{
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velkora"),
                  QStringLiteral("Brovanel"));
    raw.clear();
    raw.sync();
}

bool CoreFixture::setUp(const QString& engineName, QString* reason, bool* skip)
{
    TestEngine engine;
    for (const TestEngine& candidate : TestEnvironment::engines()) {
        if (candidate.name == engineName)
            engine = candidate;
    }
    if (!engine.configured) {
        *skip = !TestEnvironment::serversRequired();
        *reason = engineName + QStringLiteral(" server not started");
        return false;
    }
    *skip = false;
    clearSettings();
    if (!TestDatabase::create(engine, m_dir.path(), QString::fromLatin1(QSqlDatabase::defaultConnection),
                              &m_info, reason))
        return false;
    m_created = true;
    TestDatabase::writeConnectionSettings(m_info);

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

QVariant CoreFixture::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

bool CoreFixture::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(QSqlDatabase::database());
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}
