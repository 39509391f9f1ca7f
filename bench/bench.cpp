// Times the till's actions on an empty database and on a busy restaurant's
// year, on each engine named, against the bare statements of each action,
// and prints one table row per engine and action.
//
//   brovanel-bench [--engines sqlite,mysql,pgsql] [--runs 7] [--days 365] [--seed 25] [--no-header]
//                  [--actions till,reports,cash-up,backup,during-backup or their keys] [--no-backup]
//
// Run with BROVANEL_BENCH_TRACE naming a file, it writes there every
// statement an action ran on SQLite (see SqliteCounter).
//
// MariaDB and PostgreSQL come from the BROVANEL_TEST_* variables, as for the
// tests; bench/run starts both servers and runs every engine.

#include "BackupBench.h"
#include "BackupLoop.h"
#include "BareStatements.h"
#include "BenchTill.h"
#include "CashUpBench.h"
#include "FirstLogin.h"
#include "QuietPlatform.h"
#include "ReportBench.h"
#include "SqliteCounter.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "TillFixture.h"
#include "Timing.h"
#include "YearGenerator.h"
#include "core/base/MessageBox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Result
{
    Timing program;
    Timing bare;
    QString note; // for the last column
};

// The till's actions, in the order of the table; the first five carry the
// till's goals. Each has a key for --actions.
const QStringList kActions = {QStringLiteral("F7, a 10-line order"),
                              QStringLiteral("F8, the bill"),
                              QStringLiteral("payment"),
                              QStringLiteral("login"),
                              QStringLiteral("history \"Forever\""),
                              QStringLiteral("start-up to the keypad"),
                              QStringLiteral("backup (bare: the engine's dump)"),
                              QStringLiteral("its replay (bare: the engine's restore)")};
const QStringList kTillKeys = {QStringLiteral("f7"),     QStringLiteral("f8"),      QStringLiteral("payment"),
                               QStringLiteral("login"),  QStringLiteral("history"), QStringLiteral("startup"),
                               QStringLiteral("backup"), QStringLiteral("replay")};

// A till process's first login, in a process started for each run: it
// looks once for the sales a restore left to be named, as later logins do
// not. Its goals are the till's.
const QString kFirstLogin = QStringLiteral("first login of a till process");
const QString kFirstLoginKey = QStringLiteral("first-login");

// F7, F8 and the payment again while a second till on the same database
// backs it up over and over, and those backups' own times. The tills must
// go on selling meanwhile: none of the three waits for a backup to end.
const QStringList kDuringBackup = {
    QStringLiteral("F7 while another till backs up"), QStringLiteral("F8 while another till backs up"),
    QStringLiteral("payment while another till backs up"), QStringLiteral("backup, looped beside the till")};
const QStringList kDuringKeys = {QStringLiteral("f7-during-backup"), QStringLiteral("f8-during-backup"),
                                 QStringLiteral("payment-during-backup")};

// Every action of the table in its order: the till's, the reports and the
// month end, the backup and its replay, the till's during backups.
QStringList allActions()
{
    QStringList names = kActions.mid(0, 4);
    names << kFirstLogin << kActions.mid(4, 2);
    for (const ReportBench::Action& report : ReportBench::actions())
        names << QLatin1String(report.name);
    return names << QLatin1String(CashUpBench::name) << kActions.mid(6) << kDuringBackup;
}

// The keys --actions names, with its groups spelt out.
QSet<QString> chosenKeys(const QString& list)
{
    QSet<QString> keys;
    for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = word.trimmed();
        if (key == QLatin1String("all") || key == QLatin1String("till")) {
            for (int i = 0; i < 6; ++i)
                keys << kTillKeys.at(i);
            keys << kFirstLoginKey;
        }
        if (key == QLatin1String("all") || key == QLatin1String("reports")) {
            for (const ReportBench::Action& report : ReportBench::actions())
                keys << QLatin1String(report.key);
        }
        if (key == QLatin1String("all"))
            keys << QLatin1String(CashUpBench::key);
        if (key == QLatin1String("all") || key == QLatin1String("backup"))
            keys << QStringLiteral("backup") << QStringLiteral("replay");
        if (key == QLatin1String("all") || key == QLatin1String("during-backup")) {
            for (const QString& during : kDuringKeys)
                keys << during;
        }
        keys << key;
    }
    return keys;
}

bool reportAction(const QString& action)
{
    for (const ReportBench::Action& report : ReportBench::actions()) {
        if (action == QLatin1String(report.name))
            return true;
    }
    return false;
}

// The runs of one report stop after this many milliseconds (at least three
// counted): a year's action log takes seconds a run.
constexpr double kReportBudgetMs = 20000.0;

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// How one of the till's actions is timed: its preparation up to `step`
// (not timed), then the action through the till and through the bare
// statements.
struct TillSteps
{
    std::function<void(int step)> tillUpTo;
    std::function<void(int step)> bareUpTo;
    QList<std::function<void()>> till;
    QList<std::function<void()>> bare;
};

// F7, F8 and the payment (as far as `wanted`) while a second till loops the
// backup on the same database, the runs of each begun at even steps through
// a backup's course; then the backups' own times.
void measureDuringBackup(const TestDatabaseInfo& info, const QString& folder, int runs,
                         const QList<int>& wanted, const TillSteps& steps, SqliteCounter* counted,
                         QMap<QString, Result>* results)
{
    BackupLoop loop(info, QDir(folder).filePath(QStringLiteral("loop")));
    if (!loop.start()) {
        say(QStringLiteral("the backup loop did not start: ") + loop.error());
        return;
    }
    bool told = false;
    const auto inBackup = [&](int step, const std::function<void(int)>& upTo) {
        return [&, step, upTo, run = 0]() mutable {
            upTo(step);
            // The first run is Timing's uncounted one; the counted begin at
            // 0, 1/runs, ... of a backup.
            const double phase = double(std::max(0, run++ - 1)) / runs;
            if (!loop.waitForBackup(phase) && !told) {
                say(QStringLiteral("the backup loop ended: ") + loop.error());
                told = true;
            }
        };
    };
    for (int step : wanted) {
        const QString action = kDuringBackup.at(step);
        Result& result = (*results)[action];
        const QString program = action + QStringLiteral(" program");
        const QString bare = action + QStringLiteral(" bare");
        result.program = Timing::measure(runs, inBackup(step, steps.tillUpTo),
                                         loop.watched(program, steps.till.at(step)), counted);
        result.bare = Timing::measure(runs, inBackup(step, steps.bareUpTo),
                                      loop.watched(bare, steps.bare.at(step)), counted);
    }
    if (!loop.stop())
        say(QStringLiteral("the backup loop failed: ") + loop.error());
    // Counted once the last backup has ended.
    for (int step : wanted) {
        const QString action = kDuringBackup.at(step);
        const QString program = action + QStringLiteral(" program");
        const QString bare = action + QStringLiteral(" bare");
        (*results)[action].note = QStringLiteral("runs that ended within their backup: %1/%2, bare %3/%4")
                                      .arg(loop.callsInside(program))
                                      .arg(loop.calls(program))
                                      .arg(loop.callsInside(bare))
                                      .arg(loop.calls(bare));
    }
    const QStringList messages = loop.messages();
    for (const QString& message : messages)
        say(QStringLiteral("message box at the backing-up till: ") + message);
    Result& backups = (*results)[kDuringBackup.at(3)];
    backups.program = loop.backups();
    backups.note = QStringLiteral("%1 backups, file %2 MB")
                       .arg(loop.backups().count())
                       .arg(double(loop.fileBytes()) / 1e6, 0, 'f', 1);
}

// One data set on one engine: every action, the program and the bare
// statements. Empty on failure (told).
QMap<QString, Result> measure(const TestDatabaseInfo& info, const QString& folder, int busiestClient,
                              int runs, const QSet<QString>& chosen)
{
    const auto wanted = [&chosen](const QString& key) { return chosen.contains(key); };
    QMap<QString, Result> results;
    BenchTill till(info);
    if (!till.open()) {
        say(QStringLiteral("The till did not open: ") + till.error());
        return {};
    }
    BareStatements bare;
    SqliteCounter counter;
    SqliteCounter* counted = counter.attach(QSqlDatabase::database()) ? &counter : nullptr;
    const auto check = [&](bool ok) {
        if (!ok)
            say(QStringLiteral("bare statements failed: ") + bare.error());
    };
    const QString waiter = till.waiterName();
    int account = 0;
    int invoice = 0;

    // Each run starts at a new table: the order rung up and saved through
    // the till, or written by the bare statements, as far as the action
    // needs it.
    const auto tillUpTo = [&](int step) {
        account = till.newTable();
        till.choose(account);
        till.ringUpOrder();
        if (step > 0) {
            till.order();
            till.choose(account);
        }
        if (step > 1) {
            till.bill();
            till.loadPayment(account);
        }
    };
    QString amount;
    const auto bareUpTo = [&](int step) {
        account = till.newTable();
        if (step > 0) {
            check(bare.order(account, till.orderLines(), waiter));
            invoice = till.lastInvoice(account);
        }
        if (step > 1) {
            check(bare.bill(account, invoice));
            amount = till.owed(account);
        }
    };

    if (wanted(QStringLiteral("f7"))) {
        results[kActions[0]].program = Timing::measure(
            runs, [&] { tillUpTo(0); }, [&] { till.order(); }, counted);
        results[kActions[0]].bare = Timing::measure(
            runs, [&] { bareUpTo(0); }, [&] { check(bare.order(account, till.orderLines(), waiter)); },
            counted);
    }
    if (wanted(QStringLiteral("f8"))) {
        results[kActions[1]].program = Timing::measure(
            runs, [&] { tillUpTo(1); }, [&] { till.bill(); }, counted);
        results[kActions[1]].bare = Timing::measure(
            runs, [&] { bareUpTo(1); }, [&] { check(bare.bill(account, invoice)); }, counted);
    }
    if (wanted(QStringLiteral("payment"))) {
        results[kActions[2]].program = Timing::measure(
            runs, [&] { tillUpTo(2); }, [&] { till.pay(); }, counted);
        results[kActions[2]].bare = Timing::measure(
            runs, [&] { bareUpTo(2); }, [&] { check(bare.payment(account, invoice, amount, waiter)); },
            counted);
    }

    QList<int> during;
    for (int step = 0; step < kDuringKeys.size(); ++step) {
        if (wanted(kDuringKeys.at(step)))
            during << step;
    }
    if (!during.isEmpty()) {
        const TillSteps steps{tillUpTo,
                              bareUpTo,
                              {[&] { till.order(); }, [&] { till.bill(); }, [&] { till.pay(); }},
                              {[&] { check(bare.order(account, till.orderLines(), waiter)); },
                               [&] { check(bare.bill(account, invoice)); },
                               [&] { check(bare.payment(account, invoice, amount, waiter)); }}};
        measureDuringBackup(info, folder, runs, during, steps, counted, &results);
    }

    // Login
    const QString host = till.hostName();
    if (wanted(QStringLiteral("login"))) {
        results[kActions[3]].program = Timing::measure(
            runs, {}, [&] { till.login(); }, counted);
        results[kActions[3]].bare = Timing::measure(
            runs, {}, [&] { check(bare.login(waiter, YearGenerator::waiterCode(0), host)); }, counted);
    }
    // The first login, against a login's bare statements (taken in this
    // process).
    if (wanted(kFirstLoginKey)) {
        FirstLogin first(info, QDir(folder).filePath(QStringLiteral("first-login")));
        Result& result = results[kFirstLogin];
        result.program = first.measure(runs);
        if (result.program.isEmpty())
            say(QStringLiteral("the first login failed: ") + first.error());
        else
            say(QStringLiteral("the first login's runs (ms): ") + first.runs().join(QStringLiteral(", ")));
        for (const QString& message : first.messages())
            say(QStringLiteral("message box at the first login: ") + message);
        if (first.fullScanSteps() >= 0)
            result.note = QStringLiteral("%1 rows read in full scans, the most %2")
                              .arg(first.fullScanSteps())
                              .arg(first.widestScan().replace(QLatin1Char('|'), QLatin1Char('/')));
        result.bare = Timing::measure(
            runs, {}, [&] { check(bare.login(waiter, YearGenerator::waiterCode(0), host)); }, counted);
    }

    // History
    if (wanted(QStringLiteral("history"))) {
        results[kActions[4]].program = Timing::measure(
            runs, [&] { till.findClient(busiestClient); }, [&] { till.showHistory(); }, counted);
        results[kActions[4]].bare = Timing::measure(
            runs, {}, [&] { check(bare.history(busiestClient)); }, counted);
    }

    // The reports and the month end, as the waiter who holds every right a
    // manager needs (the action log's too).
    ReportBench reports(&till, QDate::currentDate());
    {
        QSqlQuery manager;
        manager.prepare(QStringLiteral("UPDATE Personel SET ViewActions='Y' WHERE Name=?"));
        manager.addBindValue(waiter);
        manager.exec();
    }
    for (const ReportBench::Action& report : ReportBench::actions()) {
        const QString key = QLatin1String(report.key);
        if (!wanted(key))
            continue;
        Result& result = results[QLatin1String(report.name)];
        result.program = Timing::measure(
            runs, [&] { till.collectBoxes(); }, [&] { reports.run(key); }, counted, kReportBudgetMs);
        result.bare = Timing::measure(
            runs, {}, [&] { check(reports.runBare(key, &bare)); }, counted, kReportBudgetMs);
    }
    till.collectBoxes();

    // Start-up (fewer runs: each takes a second of splash picture)
    if (wanted(QStringLiteral("startup")))
        results[kActions[5]].bare =
            Timing::measure(runs, {}, [&] { check(bare.startUp(QStringLiteral("bare"))); });
    // Backup and replay, against the engine's own dump and restore
    // (fewer runs: a year takes a while).
    BackupBench backups(info, folder);
    const auto add = [&](Timing* timing, double ms) {
        if (ms < 0)
            say(QStringLiteral("backup step failed: ") + backups.error());
        else
            timing->add(ms);
    };
    for (int run = 0; wanted(QStringLiteral("backup")) && run < std::max(1, runs / 3); ++run) {
        add(&results[kActions[6]].program, backups.backup(till.window()));
        add(&results[kActions[6]].bare, backups.engineDump());
        if (!wanted(QStringLiteral("replay")))
            continue;
        add(&results[kActions[7]].program, backups.replay());
        add(&results[kActions[7]].bare, backups.engineRestore());
    }

    counter.detach(); // start-up closes the connection
    Timing startUp;
    for (int run = 0; wanted(QStringLiteral("startup")) && run < std::max(3, runs / 2); ++run) {
        const double ms = till.startUp();
        if (ms < 0) {
            say(QStringLiteral("start-up failed: ") + till.error());
            break;
        }
        startUp.add(ms);
    }
    results[kActions[5]].program = startUp;

    // The cash up of the last day, last: it cashes up the days before.
    if (wanted(QLatin1String(CashUpBench::key))) {
        // On the connection the start-up opened afresh.
        counted = counter.attach(QSqlDatabase::database()) ? &counter : nullptr;
        BareStatements cashUpBare(QSqlDatabase::database());
        CashUpBench cashUp(&till);
        const auto restored = [&] {
            till.collectBoxes();
            if (!cashUp.restore())
                say(QStringLiteral("the cash up's day was not put back: ") + cashUp.error());
        };
        if (!cashUp.prepare(QDate::currentDate())) {
            say(QStringLiteral("the cash up's day was not made: ") + cashUp.error());
        } else {
            Result& result = results[QLatin1String(CashUpBench::name)];
            result.program = Timing::measure(
                runs, restored, [&] { cashUp.run(); }, counted);
            result.bare = Timing::measure(
                runs, restored,
                [&] {
                    if (!cashUp.runBare(&cashUpBare))
                        say(QStringLiteral("bare statements failed: ") + cashUpBare.error());
                },
                counted);
            restored();
        }
        counter.detach();
    }

    const QStringList messages = till.messages();
    for (const QString& message : messages)
        say(QStringLiteral("message box during the run: ") + message);
    return results;
}

// The database's size on disk in MB: SQLite's file, PostgreSQL's database,
// MariaDB's table files (read as the administrator).
double databaseMegabytes(const TestDatabaseInfo& info)
{
    if (info.engine.name == QLatin1String("sqlite"))
        return double(QFileInfo(info.databaseName).size()) / 1e6;
    double bytes = 0.0;
    TestDatabase::withAdministrator(info, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (info.engine.name == QLatin1String("mysql")) {
            query.prepare(QStringLiteral("SELECT SUM(ALLOCATED_SIZE) FROM "
                                         "information_schema.INNODB_SYS_TABLESPACES WHERE NAME LIKE ?"));
            query.addBindValue(info.databaseName + QStringLiteral("/%"));
        } else {
            query.prepare(QStringLiteral("SELECT pg_database_size(current_database())"));
        }
        if (!query.exec() || !query.next())
            return false;
        bytes = query.value(0).toDouble();
        return true;
    });
    return bytes / 1e6;
}

// The generated data written out by the server before any timing: else
// MariaDB's page cleaner and PostgreSQL's next checkpoint write back the
// generator's pages for a minute while the first actions run, and every
// commit waits behind them, as no till meets in service. Told how long it
// took; false when the server could not be asked.
bool writeOut(const TestDatabaseInfo& info)
{
    if (info.engine.name == QLatin1String("sqlite"))
        return true; // its commits wrote the file through
    QElapsedTimer clock;
    clock.start();
    const bool done = TestDatabase::withAdministrator(info, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (info.engine.name == QLatin1String("pgsql"))
            return query.exec(QStringLiteral("CHECKPOINT"));
        if (!query.exec(QStringLiteral("SELECT @@GLOBAL.innodb_max_dirty_pages_pct")) || !query.next())
            return false;
        const QString kept = query.value(0).toString();
        query.exec(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct=0"));
        bool clean = false;
        while (!clean && clock.elapsed() < 120000) {
            clean = query.exec(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                                              "WHERE VARIABLE_NAME='INNODB_BUFFER_POOL_PAGES_DIRTY'")) &&
                    query.next() && query.value(0).toInt() == 0;
            if (!clean)
                QThread::msleep(100);
        }
        query.exec(QStringLiteral("SET GLOBAL innodb_max_dirty_pages_pct=") + kept);
        return clean;
    });
    say(info.engine.name + (done ? QStringLiteral(": the data written out in %1 s")
                                  : QStringLiteral(": the data was not written out (%1 s)"))
                               .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1));
    return done;
}

QString ms(double value)
{
    return QString::number(value, 'f', value < 10 ? 1 : 0);
}

// "program statements/commits, bare statements/commits" of a year run, as
// far as they were counted (SQLite).
QString countsOf(const Result& result)
{
    if (result.program.commits() < 0)
        return {};
    return QStringLiteral("%1/%2, %3/%4")
        .arg(result.program.statements())
        .arg(result.program.commits())
        .arg(result.bare.statements())
        .arg(result.bare.commits());
}

bool tillAction(const QString& action)
{
    const qsizetype index = kActions.indexOf(action);
    return (index >= 0 && index < 5) || action == kFirstLogin;
}

bool backupAction(const QString& action)
{
    return kActions.indexOf(action) >= 6;
}

bool duringBackupAction(const QString& action)
{
    const qsizetype index = kDuringBackup.indexOf(action);
    return index >= 0 && index < kDuringKeys.size();
}

// An action timed during a backup was held by it when its slowest run took
// half a backup longer than its slowest run alone (where that was timed).
bool heldByBackup(const QMap<QString, Result>& year, const QString& action)
{
    const double backup = year.value(kDuringBackup.at(3)).program.median();
    const double alone = year.value(kActions.at(kDuringBackup.indexOf(action))).program.max();
    return year.value(action).program.max() - alone > backup / 2;
}

// The last column: the counts of a year run and what else it tells.
QString lastColumn(const Result& year)
{
    QStringList parts = {countsOf(year), year.note};
    parts.removeAll(QString());
    return parts.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietPlatform);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    TestEnvironment::isolateSettings(home.path());
    QApplication app(argc, argv);
    setUpTestApplication();
    MessageBox::setAutoAnswer(true);
    if (const std::optional<int> loop = BackupLoop::runIfStarted())
        return *loop;
    if (const std::optional<int> first = FirstLogin::runIfStarted())
        return *first;

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption enginesOption(QStringLiteral("engines"), QStringLiteral("Engines to run."),
                                           QStringLiteral("list"), QStringLiteral("sqlite,mysql,pgsql"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per action."),
                                        QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption daysOption(QStringLiteral("days"),
                                        QStringLiteral("Days of trade in the full data set."),
                                        QStringLiteral("n"), QStringLiteral("365"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the generator."),
                                        QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption noHeader(QStringLiteral("no-header"), QStringLiteral("Rows only."));
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      QStringLiteral("Leave out the backup, its replay (a year's replay "
                                                     "takes long on a server) and the actions timed "
                                                     "during backups."));
    const QCommandLineOption actionsOption(
        QStringLiteral("actions"),
        QStringLiteral("Actions to time: groups (till, reports, backup, during-backup, all) or keys (f7, f8, "
                       "payment, login, first-login, history, startup, backup, replay, %1, cash-up, f7-during-backup, "
                       "f8-during-backup, payment-during-backup).")
            .arg([] {
                QStringList keys;
                for (const ReportBench::Action& report : ReportBench::actions())
                    keys << QLatin1String(report.key);
                return keys.join(QStringLiteral(", "));
            }()),
        QStringLiteral("list"), QStringLiteral("all"));
    parser.addOptions({enginesOption, runsOption, daysOption, seedOption, noHeader, noBackup, actionsOption});
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int days = parser.value(daysOption).toInt();
    QSet<QString> chosen = chosenKeys(parser.value(actionsOption));
    if (parser.isSet(noBackup)) {
        chosen -= QSet<QString>{QStringLiteral("backup"), QStringLiteral("replay")};
        for (const QString& during : kDuringKeys)
            chosen.remove(during);
    }

    QTextStream out(stdout);
    if (!parser.isSet(noHeader)) {
        out << "| engine | action | empty ms | year ms | year spread | bare ms (year) | × bare | year ÷ "
               "empty "
               "| goals | SQLite statements/commits, bare |\n"
               "|---|---|---:|---:|---:|---:|---:|---:|---|---|\n";
        out.flush();
    }
    int failures = 0;
    for (const QString& engineName :
         parser.value(enginesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const TestEngine engine = TestEnvironment::engine(engineName);
        if (!engine.configured) {
            say(QStringLiteral("%1: no server named, skipped").arg(engineName));
            ++failures;
            continue;
        }
        QMap<QString, Result> sets[2];
        double generated = 0.0;
        double megabytes = 0.0;
        YearGenerator::Counts counts;
        for (int set = 0; set < 2; ++set) {
            QTemporaryDir folder;
            TestDatabaseInfo info;
            QString error;
            if (!TestDatabase::create(engine, folder.path(), QLatin1String(QSqlDatabase::defaultConnection),
                                      &info, &error)) {
                say(engineName + QStringLiteral(": the database was not made: ") + error);
                ++failures;
                break;
            }
            int busiest = 0;
            {
                YearGenerator::Options options;
                options.seed = parser.value(seedOption).toULongLong();
                options.days = set == 0 ? 0 : days;
                options.progress = [&](const QString& text) {
                    say(engineName + QStringLiteral(": ") + text);
                };
                YearGenerator generator(QSqlDatabase::database(), options);
                QElapsedTimer clock;
                clock.start();
                if (!generator.run()) {
                    say(engineName + QStringLiteral(": the generator failed: ") + generator.error());
                    ++failures;
                    TestDatabase::release(QLatin1String(QSqlDatabase::defaultConnection), &info);
                    break;
                }
                if (set == 1) {
                    generated = double(clock.elapsed());
                    counts = generator.counts();
                    megabytes = databaseMegabytes(info);
                }
                busiest = generator.busiestClient();
            }
            QSqlDatabase::database().close();
            QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
            writeOut(info);
            say(engineName + (set == 0 ? QStringLiteral(": timing on the empty database")
                                       : QStringLiteral(": timing on the year")));
            sets[set] = measure(info, folder.path(), busiest, runs, chosen);
            TestDatabase::drop(info);
            if (sets[set].isEmpty()) {
                ++failures;
                break;
            }
        }
        if (sets[0].isEmpty() || sets[1].isEmpty())
            continue;
        for (const QString& action : allActions()) {
            const Result& empty = sets[0].value(action);
            const Result& year = sets[1].value(action);
            if (year.program.isEmpty())
                continue; // left out (--no-backup) or failed, as told above
            const double ratio = year.bare.median() > 0 ? year.program.median() / year.bare.median() : 0.0;
            const double growth =
                empty.program.median() > 0 ? year.program.median() / empty.program.median() : 0.0;
            QStringList misses;
            if (tillAction(action)) {
                if (ratio > 1.5)
                    misses << QStringLiteral("× bare");
                if (growth > 1.5)
                    misses << QStringLiteral("growth");
                if (engineName == QLatin1String("sqlite") && year.program.median() > 100)
                    misses << QStringLiteral("> 100 ms");
            }
            if (backupAction(action) && ratio > 2.0)
                misses << QStringLiteral("× engine");
            if (reportAction(action)) {
                if (ratio > 2.0)
                    misses << QStringLiteral("× bare");
                if (engineName == QLatin1String("sqlite") && year.program.median() > 1000)
                    misses << QStringLiteral("> 1 s");
            }
            if (duringBackupAction(action) && heldByBackup(sets[1], action))
                misses << QStringLiteral("held");
            const bool hasGoals = tillAction(action) || backupAction(action) || reportAction(action) ||
                                  duringBackupAction(action);
            out << "| " << engineName << " | " << action << " | " << ms(empty.program.median()) << " | "
                << ms(year.program.median()) << " | " << year.program.spread() << " | "
                << (year.bare.isEmpty() ? QString() : ms(year.bare.median())) << " | "
                << (year.bare.isEmpty() ? QString() : QString::number(ratio, 'f', 1)) << " | "
                << QString::number(growth, 'f', 2) << " | "
                << (hasGoals ? (misses.isEmpty() ? QStringLiteral("met") : misses.join(QStringLiteral(", ")))
                             : QStringLiteral("-"))
                << " | " << lastColumn(year) << " |\n";
        }
        out << "| " << engineName << " | generate the year | | " << ms(generated) << " | | | | | | "
            << QStringLiteral("%1 bills, %2 lines (%3 archived), %4 receipts, %5 log rows; %6 MB")
                   .arg(counts.invoices)
                   .arg(counts.lines)
                   .arg(counts.archivedLines)
                   .arg(counts.receipts)
                   .arg(counts.actions)
                   .arg(megabytes, 0, 'f', 1)
            << " |\n";
        out.flush();
    }
    return failures == 0 ? 0 : 1;
}
