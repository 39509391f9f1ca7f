/*
 * Times a till's first login in a separate process. measure() starts this program again as a till
 * for each run, waits for it, and reads the lines it wrote to a result file. runIfStarted() is the
 * other side: in the started process it opens the till to the login keypad, times one login and
 * writes the result. The two sides share only the folder, the database and the line format of that
 * file.
 */
#include "FirstLogin.h"

#include "BenchProcess.h"
#include "BenchTill.h"
#include "SqliteCounter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>

namespace {

// The name under which BenchProcess passes the folder; runIfStarted() reads it back to know that
// this process is the till.
const char* const kFolderVariable = "BROVANEL_FIRST_LOGIN";

// A till opens and logs in within seconds, on a loaded machine too.
constexpr int kTillMs = 120000;

QString resultName(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("first-login.txt"));
}

} // namespace

FirstLogin::FirstLogin(const TestDatabaseInfo& database, const QString& folder)
    : m_database(database), m_folder(folder)
{
}

Timing FirstLogin::measure(int runs)
{
    Timing timing;
    // runs+1 processes: the first is read but not counted, so 5 gives six processes and five
    // times; the first failure returns an empty Timing.
    for (int run = 0; run <= runs; ++run) {
        if (!runOnce(&timing, run > 0))
            return {};
    }
    return timing;
}

bool FirstLogin::runOnce(Timing* timing, bool counted)
{
    QDir().mkpath(m_folder);
    // An old result is removed so that a till which writes nothing is not read as a success.
    QFile::remove(resultName(m_folder));
    QProcess till;
    BenchProcess::start(&till, kFolderVariable, m_folder, m_database);
    // A till still running after two minutes is killed and counts as a failure.
    if (!till.waitForFinished(kTillMs)) {
        till.kill(); // it may be stuck at its login
        till.waitForFinished();
        m_error = QStringLiteral("the till did not log in and end");
        return false;
    }
    QFile result(resultName(m_folder));
    if (!result.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the till ended with %1 and wrote nothing").arg(till.exitCode());
        return false;
    }
    bool done = false;
    for (const QByteArray& bytes : result.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        // Each line is a keyword and the rest: "DONE 812.345 140 3 9000" gives the word DONE and
        // the rest "812.345 140 3 9000".
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (word == QLatin1String("FAILED")) {
            m_error = rest;
        } else if (word == QLatin1String("MESSAGE")) {
            m_messages << rest;
        } else if (word == QLatin1String("WIDEST")) {
            // A rest of "9000 SELECT ..." is kept as "(9000) SELECT ...".
            m_widestScan = QStringLiteral("(%1) %2").arg(rest.section(QLatin1Char(' '), 0, 0),
                                                         rest.section(QLatin1Char(' '), 1));
        } else if (word == QLatin1String("DONE")) {
            const QStringList values = rest.split(QLatin1Char(' '));
            // A DONE needs exactly four values; a counted run adds its milliseconds to the timing
            // and lists them to one decimal, 812.345 as "812.3".
            done = values.size() == 4;
            if (done && counted) {
                timing->add(values.at(0).toDouble());
                m_runs << QString::number(values.at(0).toDouble(), 'f', 1);
                timing->setCounts(values.at(1).toInt(), values.at(2).toInt());
                m_fullScanSteps = values.at(3).toLongLong();
            }
        }
    }
    // A till that ended without DONE or a FAILED line is described by its exit code.
    if (!done && m_error.isEmpty())
        m_error = QStringLiteral("the till ended with %1 before its login").arg(till.exitCode());
    return done;
}

std::optional<int> FirstLogin::runIfStarted()
{
    const QString folder = BenchProcess::folder(kFolderVariable);
    if (folder.isEmpty())
        return std::nullopt;
    return runTill(BenchProcess::database(), folder);
}

int FirstLogin::runTill(const TestDatabaseInfo& database, const QString& folder)
{
    QFile result(resultName(folder));
    // Exit codes: 2 when the result file cannot be written, 3 when the till does not open, 4 when
    // the login fails, 0 when done.
    if (!result.open(QIODevice::WriteOnly))
        return 2;
    const auto write = [&result](const QString& line) {
        // Newlines become spaces, so each record stays on one line for the reader's split.
        result.write(QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n');
    };
    // Another waiter than the timing till's: a waiter works at one till.
    BenchTill till(database, 1);
    if (!till.openToLogin()) {
        write(QStringLiteral("FAILED the till did not open: ") + till.error());
        return 3;
    }
    SqliteCounter counter;
    // Counting attaches only where the counter can, on SQLite; elsewhere the counts are written as
    // -1.
    const bool counted = counter.attach(QSqlDatabase::database());
    counter.reset();
    // The clock spans only the login; the counter is reset just before it.
    QElapsedTimer clock;
    clock.start();
    till.login();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    counter.markEnd();
    counter.detach();
    const QStringList messages = till.messages();
    // Messages are written before the login check, so a failed login still reports its boxes.
    for (const QString& message : messages)
        write(QStringLiteral("MESSAGE ") + message);
    if (!till.loggedIn()) {
        write(QStringLiteral("FAILED the waiter could not log in"));
        return 4;
    }
    write(QStringLiteral("DONE %1 %2 %3 %4")
              .arg(ms, 0, 'f', 3)
              .arg(counted ? counter.statements() : -1)
              .arg(counted ? counter.commits() : -1)
              .arg(counted ? counter.fullScanSteps() : -1));
    if (counted && counter.widestScanSteps() > 0)
        write(QStringLiteral("WIDEST %1 %2").arg(counter.widestScanSteps()).arg(counter.widestScan()));
    till.close();
    return 0;
}
