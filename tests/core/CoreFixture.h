#pragma once

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QDialog;
class QSqlQuery;

// A till's core on a fresh database: isolated settings naming the engine,
// the database as the default connection, and the Utility object with its
// site settings loaded (the globals `settings` and `utility` are set).
class CoreFixture
{
public:
    // Once per test program, before any settings object exists.
    static void isolateSettingsOnce();
    // Every engine by name, for _data() tables.
    static void addEngineRows();
    // Empties the settings store.
    // Makes a fresh database on the engine called `engineName`, opened under
    // `connectionName`, and writes its connection settings. False (with the
    // reason) when the engine is not available or the database could not be
    // made; `skip` tells whether that is allowed.
    static bool createDatabase(const QString& engineName, const QString& folder,
                               const QString& connectionName, TestDatabaseInfo* info, QString* reason,
                               bool* skip);

    // False (with the reason) when the engine is not available or the
    // database could not be made; `skip` tells whether that is allowed.
    bool setUp(const QString& engineName, QString* reason, bool* skip);
    void tearDown();

    const TestDatabaseInfo& info() const { return m_info; }
    // A second connection to the same database, as another till has it.
    QSqlDatabase openSecondConnection(const QString& connectionName) const;

    // Answers the next login keypad with `code`, typed on its line edit.
    static void answerKeypad(const QString& code, bool pressOk = true);
    // Runs a statement on the default connection and returns the first
    // value of its first row.
    static QVariant scalar(const QString& sql, const QVariantList& values = {});
    static bool exec(const QString& sql, const QVariantList& values = {});

private:
    static bool execBound(QSqlQuery& query, const QString& sql, const QVariantList& values);

    QTemporaryDir m_dir;
    TestDatabaseInfo m_info;
    bool m_created = false;
};

// Runs `step`, a call that fills `reason_` and `skip_`, and skips or fails
// the test as the environment asks when it returns false.
#define CORE_REQUIRE(step)                                                                                   \
    do {                                                                                                     \
        QString reason_;                                                                                     \
        bool skip_ = false;                                                                                  \
        if (!(step)) {                                                                                       \
            if (skip_)                                                                                       \
                QSKIP(qPrintable(reason_));                                                                  \
            QFAIL(qPrintable(reason_));                                                                      \
        }                                                                                                    \
    } while (false)

// Sets up the fixture for the engine of the current data row, or skips or
// fails the test as the environment asks.
#define CORE_SETUP(fixture, engineName) CORE_REQUIRE((fixture).setUp(engineName, &reason_, &skip_))
