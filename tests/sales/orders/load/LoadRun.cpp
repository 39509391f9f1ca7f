/*
 * Drives a multi-till run from the parent process. setUp builds the shop and one user per till.
 * start launches this same executable once per till, handing each its settings through environment
 * variables, and finish waits for them all against one shared deadline. finish then calls
 * readLogs, which turns each till folder's log and printer files into the Logs that check passes
 * to LoadChecks, so check means something only after finish. A till that timed out, exited
 * abnormally, left no log or did not end on "DONE" is added to unfinished, and that makes finish
 * return false.
 */
#include "LoadRun.h"

#include "LoadShop.h"
#include "OrderTill.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

LoadRun::LoadRun(const QString& engine, int tills, int orders, const QString& folder)
    : m_engine(engine), m_tills(tills), m_orders(orders), m_folder(folder),
      m_shop(std::make_unique<OrderTill>())
{
}

// A test that stopped half-way leaves no till selling on.
LoadRun::~LoadRun()
{
    // Processes are only left here when finish never ran, because finish empties the list; each is
    // killed and reaped, with a bounded wait, before deletion.
    for (QProcess* process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished(5000);
    }
    qDeleteAll(m_processes);
}

TestStep LoadRun::setUp()
{
    TestStep step = m_shop->setUpShop(m_engine);
    if (!step.ok)
        return step;
    m_shop->nextCustomer.reset();
    // Both statements must succeed; the two colas start at startingStock each so that no run sells
    // them out.
    if (!SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"),
                           {QStringLiteral("TABLE 3")}) ||
        !SqlStatement::run(QStringLiteral("UPDATE Inventory SET Quantity=? WHERE Code IN ('K1','K2')"),
                           {SqlNumber::quantity(LoadShop::startingStock)}))
        return TestStep::failed(QStringLiteral("the shop could not be stocked"));
    // One user per till, named and coded by LoadShop, so the code each child's waiter uses exists
    // in the database.
    for (int index = 0; index < m_tills; ++index) {
        if (!TillFixture::addUser(LoadShop::tillName(index), LoadShop::tillCode(index)))
            return TestStep::failed(QStringLiteral("no user for ") + LoadShop::tillName(index));
    }
    return TestStep::done();
}

bool LoadRun::run(int timeoutMs)
{
    start();
    return finish(timeoutMs);
}

void LoadRun::start()
{
    const TestDatabaseInfo info = m_shop->info();
    // Started before the first launch, so elapsedMs includes starting the tills.
    m_clock.start();
    for (int index = 0; index < m_tills; ++index) {
        // Index 0 gives "<folder>/till1"; readLogs rebuilds the same path, so the two must agree.
        const QString folder = m_folder + QStringLiteral("/till%1").arg(index + 1);
        QDir().mkpath(folder);
        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A child recognizes itself by this variable: LoadTill::runIfStarted returns nullopt when
        // it is empty, and the program then runs as the test.
        environment.insert(QStringLiteral("BROVANEL_TILL_INDEX"), QString::number(index));
        environment.insert(QStringLiteral("BROVANEL_TILL_ORDERS"), QString::number(m_orders));
        environment.insert(QStringLiteral("BROVANEL_TILL_FOLDER"), folder);
        environment.insert(QStringLiteral("BROVANEL_TILL_ENGINE"), m_engine);
        environment.insert(QStringLiteral("BROVANEL_TILL_DATABASE"), info.databaseName);
        environment.insert(QStringLiteral("BROVANEL_TILL_USER"), info.user);
        environment.insert(QStringLiteral("BROVANEL_TILL_PASSWORD"), info.password);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QCoreApplication::applicationFilePath(), {});
        m_processes << process;
    }
    m_logs.tills = m_tills;
}

bool LoadRun::running() const
{
    // The wait, however short, takes note of a till that has ended.
    return std::any_of(m_processes.cbegin(), m_processes.cend(), [](QProcess* process) {
        process->waitForFinished(0);
        return process->state() != QProcess::NotRunning;
    });
}

bool LoadRun::finish(int timeoutMs)
{
    // One deadline for every till, not one each: a till waited for later gets only what time is
    // left.
    const QDeadlineTimer deadline(timeoutMs);
    for (int index = 0; index < m_processes.size(); ++index) {
        QProcess* process = m_processes.at(index);
        const QString name = LoadShop::tillName(index);
        // One that running() saw end has no end left to wait for.
        const bool ended = process->state() == QProcess::NotRunning ||
                           process->waitForFinished(int(qMax<qint64>(1, deadline.remainingTime())));
        if (!ended) {
            m_logs.unfinished << name + QStringLiteral(" did not finish in time");
            // Killed and then reaped, so the process has ended before qDeleteAll deletes it.
            process->kill();
            process->waitForFinished(5000);
        } else if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            m_logs.unfinished << name + QStringLiteral(" ended with %1").arg(process->exitCode());
        }
    }
    m_elapsedMs = m_clock.elapsed();
    qDeleteAll(m_processes);
    m_processes.clear();
    // Logs are read even when a till failed, so check still sees what the other tills left;
    // readLogs also sets m_error.
    return readLogs() && m_logs.unfinished.isEmpty();
}

bool LoadRun::readLogs()
{
    // "INVOICE", the printer's bold codes and blanks, the number, "No.".
    const QString billStart = QStringLiteral("INVOICE\\D*(\\d+)\\s+No\\.");
    const QString docketStart = QStringLiteral("ORDER (\\d+)");
    // "RECEIPT", the printer's bold codes and blanks, the number, the date.
    const QString receiptStart = QStringLiteral("RECEIPT\\D*(\\d+)\\s+\\d{4}-\\d{2}-\\d{2}");
    for (int index = 0; index < m_tills; ++index) {
        const QString folder = m_folder + QStringLiteral("/till%1").arg(index + 1);
        QFile log(folder + QStringLiteral("/log.txt"));
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text)) {
            m_logs.unfinished << LoadShop::tillName(index) + QStringLiteral(" left no log");
            continue;
        }
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.value(lines.size() - 1) != QLatin1String("DONE"))
            m_logs.unfinished << LoadShop::tillName(index) + QStringLiteral(" stopped after: ") +
                                     lines.value(lines.size() - 1);
        for (const QString& line : lines) {
            // Everything after the first space: "HOLD 100 250" gives "100 250", a hold from 100 to
            // 250.
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (line.startsWith(QLatin1String("ORDER ")))
                m_logs.orders << rest;
            else if (line.startsWith(QLatin1String("MESSAGE ")))
                m_logs.messages.append({index, rest});
            else if (line.startsWith(QLatin1String("SILENT ")))
                m_logs.silent.append({index, rest});
            else if (line.startsWith(QLatin1String("HOLD ")))
                m_logs.holds.append({index, rest.section(QLatin1Char(' '), 0, 0).toLongLong(),
                                     rest.section(QLatin1Char(' '), 1, 1).toLongLong()});
        }
        m_logs.bills << LoadChecks::documentsIn(folder + QStringLiteral("/Invoice.prn"), billStart);
        m_logs.receipts << LoadChecks::documentsIn(folder + QStringLiteral("/Receipt.prn"), receiptStart);
        // Kitchen and label dockets go into one list, so the docket check sees both printers
        // together.
        for (const char* role : {"Kitchen", "Label"})
            m_logs.dockets << LoadChecks::documentsIn(
                folder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"), docketStart);
    }
    if (!m_logs.unfinished.isEmpty())
        m_error = m_logs.unfinished.join(QStringLiteral("; "));
    return m_logs.unfinished.isEmpty();
}

QList<LoadChecks::Result> LoadRun::check() const
{
    // LoadChecks keeps a reference to m_logs, so the checks read the logs as they are now and must
    // finish before this object changes.
    const LoadChecks checks(m_logs);
    return {checks.lines(),        checks.numbers(),         checks.ledger(), checks.dockets(),
            checks.scratchTable(), checks.noSilentFailure(), checks.boxes()};
}
