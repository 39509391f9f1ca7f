/*
 * Replays a backup file, one SQL line at a time, into the database in batches of m_batchLines
 * lines, each batch inside a transaction. When a batch fails, it is rolled back and the same lines
 * are run again one by one, each under a savepoint. Each line is decoded, then either parsed as a
 * reversal by ReversalLine or checked and rewritten for the target server by BackupLine. The first
 * row written to a table empties that table first, and m_replaced remembers which tables have been
 * emptied. run() must set m_backslash before any line is checked. After the last line,
 * RestoredNumbering moves the counters past the restored rows.
 */
#include "BackupReplay.h"

#include "InstallObserver.h"
#include "InstallSchema.h"
#include "RestoredNumbering.h"
#include "ReversalLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("GUIInstall", text);
}

QString reversalWords()
{
    return tr("A changed bill's reversal that the backup carries could not be restored.");
}

// The lines of the file, and whether any carries a reversal (ReversalLine).
int countLines(QFile& file, bool* carriesReversals)
{
    int lines = 0;
    bool pendingText = false;
    const QByteArray marker = ReversalLine::marker();
    QByteArray tail; // the end of the last chunk, for a marker cut in two
    *carriesReversals = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 20);
        if (chunk.isEmpty())
            break;
        lines += int(chunk.count('\n'));
        pendingText = !chunk.endsWith('\n');
        if (!*carriesReversals)
            *carriesReversals = (tail + chunk).contains(marker);
        tail = chunk.right(marker.size() - 1);
    }
    return pendingText ? lines + 1 : lines;
}

// For each table whose key a sequence counts, the statement that moves the
// sequence past the keys of every table it numbers (the keys RestoredNumbering
// follows); nothing moves while those tables hold no key.
QHash<QString, QString> passKeyStatements()
{
    QHash<QString, QString> statements;
    // Keys above NumberLimit are left out of the maximum.
    const QString limit = QString::number(RestoredNumbering::NumberLimit);
    for (const InstallSchema::SequenceUse& use : InstallSchema::sequences()) {
        QStringList highest;
        for (qsizetype i = 0; i < use.tables.size(); ++i)
            highest << QStringLiteral("SELECT MAX(%1) AS top FROM %2 WHERE %1<=%3")
                           .arg(use.columns.at(i), use.tables.at(i), limit);
        // With two tables numbered by one sequence, the maximum keys of both are joined with UNION
        // ALL, and setval takes the larger. HAVING skips setval entirely while both tables are
        // empty or hold no key above 0.
        const QString statement =
            QStringLiteral("SELECT setval('%1', MAX(top)) FROM (%2) AS keys HAVING MAX(top)>0")
                .arg(use.sequence, highest.join(QStringLiteral(" UNION ALL ")));
        for (const QString& table : use.tables)
            statements.insert(table, statement);
    }
    return statements;
}

} // namespace

BackupReplay::BackupReplay(const QSqlDatabase& database, const InstallDialect& dialect,
                           InstallObserver* observer, int batchLines)
    : m_database(database), m_dialect(dialect), m_observer(observer), m_batchLines(std::max(1, batchLines))
{
    // Only PostgreSQL gets these statements, so passRestoredKeys() does nothing on other engines.
    if (m_dialect.isPostgres())
        m_passKeys = passKeyStatements();
}

QString BackupReplay::statementOf(const QByteArray& line)
{
    qsizetype length = line.size();
    // Strips a final "\n" or "\r\n"; a "\r" without a "\n" after it stays.
    if (length > 0 && line.at(length - 1) == '\n') {
        --length;
        if (length > 0 && line.at(length - 1) == '\r')
            --length;
    }
    const QByteArrayView bytes(line.constData(), length);
    // Older backups were written in Latin-1: a line that is not valid UTF-8
    // is read that way, so no character is lost.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

bool BackupReplay::run(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // The fallback spares the null checks here; reportFailure() checks m_observer itself.
    InstallObserver fallback;
    InstallObserver* observer = m_observer ? m_observer : &fallback;

    observer->phaseChanged(tr("Analysing backup %1").arg(path));
    // Must run before the replay, because replayBatch() parses reversals only when
    // m_carriesReversals is set.
    const int total = countLines(file, &m_carriesReversals);
    file.seek(0);
    QString failure;
    // The failure is reported, but the replay goes on; each reversal line will then fail on its
    // own.
    if (m_carriesReversals && !ReversalLine::ensureTable(m_database, &failure))
        reportFailure(reversalWords(), failure, QStringLiteral("billreversals"));
    observer->phaseChanged(tr("Populating Database with backup %1").arg(path));
    observer->progressTotal(total);

    // Set before any line is read, because escapeTextRule() and runnableOf() depend on it.
    m_backslash = backslashRule();
    while (!file.atEnd()) {
        const qint64 start = file.pos();
        const int firstLine = m_linesRead;
        // When a batch fails, the file and the line counter are rewound to its start, and the same
        // lines are run again line by line.
        if (replayBatch(file, observer, Pass::Batch))
            continue;
        file.seek(start);
        m_linesRead = firstLine;
        replayBatch(file, observer, Pass::EachLine);
    }
    advanceNumbering();
    observer->progressValue(m_linesRead);
    // True however many lines failed; false only when the file could not be opened.
    return true;
}

bool BackupReplay::replayBatch(QIODevice& file, InstallObserver* observer, Pass pass)
{
    // A batch rolled back gives the tables it emptied their rows back.
    const QSet<QString> replacedBefore = m_replaced;
    // A captured copy: a batch rolled back must empty those tables again on its next pass.
    const bool inTransaction = m_database.transaction();
    // Without a transaction every statement stands at once: nothing could
    // be run again.
    const bool eachLine = pass == Pass::EachLine || !inTransaction;
    // Refusals are held back during a batch pass and reported only after a commit. A batch that is
    // rolled back thus reports them once, on its line-by-line pass.
    QStringList refusals;
    for (int lines = 0; lines < m_batchLines && !file.atEnd(); ++lines) {
        const QByteArray line = file.readLine();
        // Reported before the increment, so the value is the number of lines already finished.
        observer->progressValue(m_linesRead);
        ++m_linesRead;
        const QString statement = statementOf(line);
        if (statement.trimmed().isEmpty())
            continue;
        // A reversal carried as a log line is made as the reversal it is.
        const std::optional<QVariantList> reversal =
            m_carriesReversals ? ReversalLine::parse(statement) : std::nullopt;
        QString table;
        bool keyless = false;
        const QString sql =
            reversal ? statement : runnableOf(statement, eachLine ? nullptr : &refusals, &table, &keyless);
        // A refused line has already been recorded or reported and is simply skipped.
        if (sql.isEmpty())
            continue;
        const auto run = [&](bool report) {
            return reversal ? addReversal(*reversal, report) : executeRow(sql, table, keyless, report);
        };
        if (!eachLine) {
            // The first failing statement in a batch pass rolls back the whole batch without
            // reporting it; the line-by-line pass reports it.
            if (run(false))
                continue;
            m_database.rollback();
            m_replaced = replacedBefore;
            return false;
        }
        // A failed statement undoes itself alone (on PostgreSQL it would
        // spoil the whole transaction).
        const bool savepoint = inTransaction && execute(QStringLiteral("SAVEPOINT line"), true);
        if (run(true)) {
            if (savepoint)
                execute(QStringLiteral("RELEASE SAVEPOINT line"), true);
        } else if (savepoint) {
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT line"), true);
        }
    }
    // A failed commit in a batch pass sends the lines back for a line-by-line pass. In that pass,
    // the failure is counted once and the batch's rows are lost.
    if (inTransaction && !m_database.commit()) {
        m_database.rollback();
        m_replaced = replacedBefore;
        if (!eachLine)
            return false;
        ++m_failures;
    }
    for (const QString& refused : std::as_const(refusals))
        reportRefused(refused);
    return true;
}

BackupLine::Backslash BackupReplay::backslashRule() const
{
    QSqlQuery query(m_database);
    if (m_dialect.isMySql()) {
        // MySQL reads backslashes as escapes unless the session mode turns them off; if the mode
        // cannot be read, escapes are assumed.
        const bool known = query.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) && query.next();
        return known && query.value(0).toString().contains(QLatin1String("NO_BACKSLASH_ESCAPES"))
                   ? BackupLine::Backslash::Plain
                   : BackupLine::Backslash::Escape;
    }
    if (m_dialect.isPostgres()) {
        const bool known = query.exec(QStringLiteral("SHOW standard_conforming_strings")) && query.next();
        // PostgreSQL takes backslashes literally only when the setting reads exactly "on".
        return known && query.value(0).toString() == QLatin1String("on") ? BackupLine::Backslash::Plain
                                                                         : BackupLine::Backslash::Escape;
    }
    // Any other engine, SQLite among them, takes backslashes literally.
    return BackupLine::Backslash::Plain;
}

BackupLine::EscapeText BackupReplay::escapeTextRule() const
{
    if (m_dialect.isPostgres())
        return BackupLine::EscapeText::Native;
    // Relies on m_backslash, so it is valid only after run() has set it.
    return m_backslash == BackupLine::Backslash::Escape ? BackupLine::EscapeText::WithoutPrefix
                                                        : BackupLine::EscapeText::Decoded;
}

QString BackupReplay::runnableOf(const QString& statement, QStringList* refusals, QString* table,
                                 bool* keyless)
{
    QString runnable;
    if (BackupLine::accept(statement, {m_backslash, escapeTextRule(), m_dialect.kind()}, &runnable, table,
                           keyless))
        return m_dialect.backupStatement(runnable);
    // With no list to hold the refusal, as in a line-by-line pass, it is reported at once.
    if (refusals)
        refusals->append(statement);
    else
        reportRefused(statement);
    // Empty means refused; replayBatch() then skips the line.
    return {};
}

void BackupReplay::reportRefused(const QString& statement)
{
    reportFailure(tr("A line of the backup was not restored: a backup line may only be REPLACE INTO or "
                     "INSERT INTO one of the Brovanel tables, with a column list and a VALUES list."),
                  QString(), statement);
}

bool BackupReplay::executeRow(const QString& sql, const QString& table, bool keyless, bool report)
{
    // For two lines into one table, the first deletes the table's rows and inserts; the second
    // only inserts. An empty table name never triggers a delete.
    const bool first = !table.isEmpty() && !m_replaced.contains(table);
    // The names are the schema's own, never the file's.
    if (first && !execute(QStringLiteral("DELETE FROM ") + table, report))
        return false;
    // Runs before the insert, so the counter has already passed the keys restored so far when it
    // fills this row's key.
    if (keyless && !passRestoredKeys(table, report))
        return false;
    if (!execute(sql, report))
        return false; // its savepoint or batch, rolled back, gives the rows back
    // Marked only after the insert succeeds: a rolled-back first row gives the rows back, so the
    // next row must delete them again.
    if (first)
        m_replaced.insert(table);
    return true;
}

bool BackupReplay::passRestoredKeys(const QString& table, bool report)
{
    const auto statement = m_passKeys.constFind(table);
    // A table without a statement, as every table is on other engines, needs nothing.
    return statement == m_passKeys.cend() || execute(*statement, report);
}

bool BackupReplay::execute(const QString& sql, bool report)
{
    QSqlQuery query(m_database);
    if (query.exec(sql))
        return true;
    if (report)
        reportFailure(tr("A line of the backup could not be restored."),
                      InstallDialect::serverAnswer(query.lastError()), sql);
    return false;
}

bool BackupReplay::addReversal(const QVariantList& values, bool report)
{
    QString failure;
    if (ReversalLine::add(m_database, values, &failure))
        return true;
    if (report)
        reportFailure(reversalWords(), failure, QStringLiteral("billreversals"));
    return false;
}

void BackupReplay::reportFailure(const QString& words, const QString& answer, const QString& statement)
{
    // Counted even when no observer is listening.
    ++m_failures;
    if (m_observer)
        m_observer->statementFailed(tr("Restore Database"),
                                    answer.isEmpty() ? words : words + QLatin1Char('\n') + answer, statement);
}

void BackupReplay::advanceNumbering()
{
    RestoredNumbering numbering(m_database, m_dialect);
    QList<RestoredNumbering::Failure> failures;
    // The counters are moved only when reading succeeded, and failures from both steps are
    // reported.
    if (numbering.read(&failures))
        numbering.advance(&failures);
    for (const RestoredNumbering::Failure& failure : std::as_const(failures))
        reportFailure(tr("The numbering of restored rows could not be moved past them."), failure.answer,
                      failure.statement);
    // The notice appears only when every step succeeded and some bill is held only in part.
    if (!failures.isEmpty() || !numbering.passesPartialBills() || !m_observer)
        return;
    // The numbers the rows name, and the last whole one where there is one.
    const auto upTo = [](const QString& kind, qlonglong named, qlonglong held) {
        const QString words = tr("%1 up to # %2").arg(kind).arg(named);
        // Invoices 120 with 118 held gives "invoices up to # 120 (the last one the backup holds
        // whole: # 118)"; with 0 held, only "invoices up to # 120".
        return held > 0 ? words + tr(" (the last one the backup holds whole: # %1)").arg(held) : words;
    };
    QStringList passed;
    if (numbering.invoices() > numbering.heldInvoices())
        passed << upTo(tr("invoices"), numbering.invoices(), numbering.heldInvoices());
    if (numbering.receipts() > numbering.heldReceipts())
        passed << upTo(tr("receipts"), numbering.receipts(), numbering.heldReceipts());
    m_observer->notice(tr("Restore Database"),
                       tr("The backup holds order lines or ledger rows of bills it holds only in part: %1.\n"
                          "It was made while the tills sold. New invoices and receipts are numbered above "
                          "them, so no new bill takes their rows.")
                           .arg(passed.join(tr(", and "))));
}
