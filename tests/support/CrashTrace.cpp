/*
 * Turns each statement a whole run sent into a Step of three facts (its upper-cased first word,
 * whether a transaction was open, and the bytes on paper before it). The Steps are written to a
 * tab-separated file in the child and read back in the test process. distinctPoints then walks
 * them once in order, looking back and ahead one Step, to choose the statement numbers to die
 * before.
 */
#include "CrashTrace.h"

#include "core/db/ConnectionKeeper.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kCommit = QStringLiteral("COMMIT");

bool isCommit(const CrashTrace::Step& step)
{
    // kindOf upper-cases the verb, so a statement sent as "commit" also matches here.
    return step.kind == kCommit;
}

// The commit belongs to the transaction it ends.
bool inTransaction(const CrashTrace::Step& step)
{
    return step.inTransaction || isCommit(step);
}

} // namespace

void CrashTrace::note(const QString& statement, bool inTransaction, qint64 paper)
{
    m_steps.append({kindOf(statement), inTransaction, paper});
}

bool CrashTrace::save(const QString& file) const
{
    QFile out(file);
    // Truncate lets a rerun in the same folder replace an older trace rather than append to it.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // One line per Step, flag first, then paper, then kind; an INSERT in a transaction with 120
    // bytes printed before it becomes "1\t120\tINSERT".
    for (const Step& step : m_steps)
        out.write(QStringLiteral("%1\t%2\t%3\n")
                      .arg(step.inTransaction ? 1 : 0)
                      .arg(step.paper)
                      .arg(step.kind)
                      .toUtf8());
    return out.flush();
}

CrashTrace CrashTrace::load(const QString& file)
{
    CrashTrace trace;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return trace;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A single malformed line discards the whole trace, so size() is 0, which runEveryPoint
        // reports as a fault.
        if (fields.size() != 3)
            return {};
        trace.m_steps.append({fields.at(2), fields.at(0) == QLatin1String("1"), fields.at(1).toLongLong()});
    }
    return trace;
}

QString CrashTrace::kindOf(const QString& statement)
{
    static const QRegularExpression verb(QStringLiteral("^\\s*(\\w+)"));
    const QRegularExpressionMatch match = verb.match(statement);
    // A statement that starts with no word gets an empty kind, which still counts as one kind of
    // its own.
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

QList<int> CrashTrace::deathPoints() const
{
    if (qEnvironmentVariableIntValue("BROVANEL_CRASH_EVERY_STATEMENT") == 1) {
        QList<int> every;
        for (int statement = 1; statement <= size(); ++statement)
            every << statement;
        return every;
    }
    return distinctPoints();
}

QList<int> CrashTrace::distinctPoints() const
{
    const int count = size();
    QSet<int> chosen;
    // Out-of-range numbers are ignored, so the "statement after" the last one adds nothing.
    const auto take = [&](int statement) {
        if (statement >= 1 && statement <= count)
            chosen.insert(statement);
    };
    take(1);
    take(count);
    QSet<QString> kinds;
    for (int statement = 1; statement <= count; ++statement) {
        const Step& step = m_steps.at(statement - 1);
        const Step* before = statement > 1 ? &m_steps.at(statement - 2) : nullptr;
        const Step* after = statement < count ? &m_steps.at(statement) : nullptr;
        if (!kinds.contains(step.kind)) {
            kinds.insert(step.kind);
            take(statement);
        }
        if (inTransaction(step)) {
            // For SELECT(out), INSERT(in), UPDATE(in), COMMIT, the INSERT is first because the
            // SELECT before it is outside any transaction. A statement right after a commit also
            // starts a new transaction.
            const bool first = !before || !inTransaction(*before) || isCommit(*before);
            const bool last = isCommit(step) || !after || !inTransaction(*after);
            if (first)
                take(statement);
            if (last) {
                take(statement);
                take(statement + 1);
            }
        } else if (!ConnectionKeeper::onlyReads(step.kind)) {
            take(statement + 1);
        }
        // Paper grew between the previous statement and this one, so dying here leaves the print
        // behind.
        if (before && before->paper != step.paper)
            take(statement);
    }
    // The set removes duplicates from several rules; sorting makes the same trace give the same
    // ascending list.
    QList<int> points(chosen.cbegin(), chosen.cend());
    std::sort(points.begin(), points.end());
    return points;
}
