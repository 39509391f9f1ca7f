// The load test: on each engine named, a fresh database and `tills` tills,
// each the real window in a process of its own with its own connection,
// ringing up, sending to the kitchen, billing and paying `orders` orders
// each on shared tables at once; then every check of what they left. Prints
// one table: per engine the orders done, the time, and each check's result.
//
//   brovanel-load [--engines sqlite,mysql,pgsql] [--tills 8] [--orders 200] [--minutes 60]
//
// MariaDB and PostgreSQL come from the BROVANEL_TEST_* variables, as for the
// tests; bench/load starts both servers and runs every engine. The tills are
// this program started again (LoadTill::runIfStarted).

#include "LoadRun.h"
#include "LoadTill.h"
#include "QuietPlatform.h"
#include "TillFixture.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString cell(QString text)
{
    return text.replace(QLatin1Char('|'), QLatin1Char('/'));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietPlatform);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const std::optional<int> till = LoadTill::runIfStarted())
        return *till;
    setUpTestApplication();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption enginesOption(QStringLiteral("engines"), QStringLiteral("Engines to run."),
                                           QStringLiteral("list"), QStringLiteral("sqlite,mysql,pgsql"));
    const QCommandLineOption tillsOption(QStringLiteral("tills"), QStringLiteral("Tills at once."),
                                         QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption ordersOption(QStringLiteral("orders"), QStringLiteral("Orders per till."),
                                          QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption minutesOption(QStringLiteral("minutes"),
                                           QStringLiteral("Longest wait for the tills of one engine."),
                                           QStringLiteral("n"), QStringLiteral("60"));
    parser.addOptions({enginesOption, tillsOption, ordersOption, minutesOption});
    parser.process(app);
    const int tills = std::max(1, parser.value(tillsOption).toInt());
    const int orders = std::max(1, parser.value(ordersOption).toInt());
    const int minutes = std::max(1, parser.value(minutesOption).toInt());

    QTextStream out(stdout);
    out << "| engine | tills × orders | orders done | minutes | check | result | counted |\n"
           "|---|---|---:|---:|---|---|---|\n";
    out.flush();
    int failures = 0;
    for (const QString& engine : parser.value(enginesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QTemporaryDir folder;
        LoadRun run(engine, tills, orders, folder.path());
        const TestStep ready = run.setUp();
        if (!ready.ok) {
            say(QStringLiteral("%1: %2").arg(engine, ready.reason));
            ++failures;
            continue;
        }
        say(QStringLiteral("%1: %2 tills x %3 orders...").arg(engine).arg(tills).arg(orders));
        if (!run.run(minutes * 60000))
            say(QStringLiteral("%1: %2").arg(engine, run.error()));
        const QString head = QStringLiteral("| %1 | %2 × %3 | %4 | %5 |")
                                 .arg(engine)
                                 .arg(tills)
                                 .arg(orders)
                                 .arg(run.ordersDone())
                                 .arg(double(run.elapsedMs()) / 60000.0, 0, 'f', 1);
        for (const LoadChecks::Result& result : run.check()) {
            out << head << ' ' << result.name << " | " << (result.ok() ? "holds" : "BROKEN") << " | "
                << cell(result.note) << " |\n";
            out.flush();
            if (!result.ok()) {
                ++failures;
                for (const QString& fault : result.faults)
                    say(QStringLiteral("%1: %2: %3").arg(engine, result.name, fault));
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
