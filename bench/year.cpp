// Makes a database with the installer and fills it with a busy restaurant's
// year, timing the generator.
//
//   brovanel-bench-year [--engine sqlite|mysql|pgsql] [--days 365] [--seed 25] [--keep]
//
// With --keep the database stays (an SQLite file in the current folder, or a
// server database) and its connection is printed; otherwise it is dropped.

#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "YearGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption engineOption(QStringLiteral("engine"), QStringLiteral("sqlite, mysql or pgsql."),
                                          QStringLiteral("name"), QStringLiteral("sqlite"));
    const QCommandLineOption daysOption(QStringLiteral("days"), QStringLiteral("Days of trade."),
                                        QStringLiteral("n"), QStringLiteral("365"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed."), QStringLiteral("n"),
                                        QStringLiteral("25"));
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the database."));
    parser.addOptions({engineOption, daysOption, seedOption, keepOption});
    parser.process(app);

    const TestEngine engine = TestEnvironment::engine(parser.value(engineOption));
    if (!engine.configured) {
        std::fprintf(stderr, "No server named for %s\n", qPrintable(parser.value(engineOption)));
        return 1;
    }
    QTemporaryDir scratch;
    const QString folder = parser.isSet(keepOption) ? QDir::currentPath() : scratch.path();
    TestDatabaseInfo info;
    QString error;
    if (!TestDatabase::create(engine, folder, QStringLiteral("year"), &info, &error)) {
        std::fprintf(stderr, "The database was not made: %s\n", qPrintable(error));
        return 1;
    }
    YearGenerator::Options options;
    options.days = parser.value(daysOption).toInt();
    options.seed = parser.value(seedOption).toULongLong();
    options.progress = [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    bool done = false;
    {
        YearGenerator generator(QSqlDatabase::database(QStringLiteral("year")), options);
        QElapsedTimer clock;
        clock.start();
        done = generator.run();
        const qint64 elapsed = clock.elapsed();
        if (!done)
            std::fprintf(stderr, "The generator failed: %s\n", qPrintable(generator.error()));
        const YearGenerator::Counts& c = generator.counts();
        std::printf(
            "%s: %lld bills, %lld lines (%lld archived), %lld receipts, %lld ledger rows (%lld archived), "
            "%lld log rows in %.1f s; busiest client %d\n",
            qPrintable(engine.name), c.invoices, c.lines, c.archivedLines, c.receipts,
            c.journal + c.journalArchive, c.journalArchive, c.actions, elapsed / 1000.0,
            generator.busiestClient());
    }
    if (parser.isSet(keepOption)) {
        std::printf("kept: %s (user %s)\n", qPrintable(info.databaseName), qPrintable(info.user));
        QSqlDatabase::removeDatabase(QStringLiteral("year"));
    } else {
        TestDatabase::release(QStringLiteral("year"), &info);
    }
    return done ? 0 : 1;
}
