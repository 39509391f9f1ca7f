// An action's mark, on every engine: found by the action's own key whatever
// the till's token has become since (another till found it stopped and it
// started afresh), and removed once the till knows the outcome, or once no
// till can ask for it any more.

#include "TillFixture.h"
#include "core/base/MessageBox.h"
#include "core/db/CommitMark.h"
#include "core/db/SqlDialect.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"
#include "core/db/UnsureActions.h"

#include <QSqlQuery>
#include <QThread>
#include <QtTest>

class TestCommitMark : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TillFixture::isolateSettingsOnce(); }
    void init();
    void cleanup();

    void foundByKeyAfterTakeOver_data() { TillFixture::addEngineRows(); }
    void foundByKeyAfterTakeOver();
    void marksGoOnceKnown_data() { TillFixture::addEngineRows(); }
    void marksGoOnceKnown();
    void untoldPastTheKeep_data() { TillFixture::addEngineRows(); }
    void untoldPastTheKeep();

private:
    TillFixture m_fixture;
};

namespace {

const QString kOrderSave = QStringLiteral("order save");

// Writes the mark of `key` for `item` in a transaction of its own, which
// commits or (`commit` false) is undone.
bool writeMark(const QString& key, int item, bool commit = true)
{
    TransactionGuard transaction;
    if (!transaction.isActive() || !CommitMark::write(key, kOrderSave, item))
        return false;
    if (!commit) {
        transaction.rollback();
        return true;
    }
    return transaction.commit();
}

QStringList marks()
{
    QStringList keys;
    QSqlQuery rows(QStringLiteral("SELECT ActionKey FROM tillactions ORDER BY ActionKey"));
    while (rows.next())
        keys << rows.value(0).toString();
    return keys;
}

UnsureActions::Entry unsure(const QString& key)
{
    UnsureActions::Entry entry;
    entry.kind = kOrderSave;
    entry.key = key;
    return entry;
}

} // namespace

void TestCommitMark::init()
{
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QVERIFY(TillPresence::current().ensure());
}

void TestCommitMark::cleanup()
{
    QSqlDatabase::database(QStringLiteral("other"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    m_fixture.tearDown();
}

// A save whose answer was lost, then another till counts this one stopped
// and removes its presence: the till asks for the mark by the save's key
// and finds it, with the token it ran under then; the look leaves the
// till's presence alone. A key never written finds nothing.
void TestCommitMark::foundByKeyAfterTakeOver()
{
    TillPresence& till = TillPresence::current();
    const QString before = till.token();
    const QString key = CommitMark::newKey();
    QVERIFY(writeMark(key, 42));
    UnsureActions::keep(unsure(key));
    const QString never = CommitMark::newKey();
    UnsureActions::keep(unsure(never));

    const QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("other"));
    QVERIFY(TillFixture::ageBeat(before, other));
    QVERIFY(TillPresence::isStopped(before, other));

    std::optional<UnsureActions::Entry> saved = UnsureActions::find(kOrderSave);
    QVERIFY(saved);
    QCOMPARE(saved->key, key);
    QVERIFY(UnsureActions::learn(&*saved));
    QCOMPARE(saved->stood, std::optional<bool>(true));
    QCOMPARE(saved->item, 42);
    QCOMPARE(saved->till, before);
    QCOMPARE(till.token(), before);
    QCOMPARE(UnsureActions::find(kOrderSave, 42)->key, key); // kept as learnt

    UnsureActions::Entry unwritten = unsure(never);
    QVERIFY(UnsureActions::learn(&unwritten));
    QCOMPARE(unwritten.stood, std::optional<bool>(false));

    // Started afresh under a new token, the till still finds it.
    QVERIFY(till.ensure());
    QVERIFY(till.token() != before);
    QCOMPARE(CommitMark::look(key)->item, 42);
}

// A mark whose outcome the till has learnt goes with the next mark's
// writing, only once that writing stands; one no till learnt goes once it
// is older than the keep by the database's clock.
void TestCommitMark::marksGoOnceKnown()
{
    const QString first = CommitMark::newKey();
    const QString undone = CommitMark::newKey();
    const QString second = CommitMark::newKey();
    const QString third = CommitMark::newKey();
    QVERIFY(writeMark(first, 1));
    CommitMark::settled(first, true);

    QVERIFY(writeMark(undone, 2, false));
    CommitMark::settled(undone, false);
    QCOMPARE(marks(), QStringList{first});

    QVERIFY(writeMark(second, 3));
    QCOMPARE(marks(), QStringList{second});

    QVERIFY(writeMark(third, 4));
    // Aged on the database's clock, as it wrote them.
    const QString aged = QStringLiteral("UPDATE tillactions SET Made=%1 WHERE ActionKey=?")
                             .arg(SqlDialect::fromDatabase().utcDateTimeBefore());
    QVERIFY(TestDatabase::exec(aged, {CommitMark::keepSeconds() - 60, third}));
    QVERIFY(TestDatabase::exec(aged, {CommitMark::keepSeconds() + 60, second}));
    CommitMark::removeOld();
    QCOMPARE(marks(), QStringList{third});
}

// A mark not found says the action's writes did not stand only while the
// action has been unsure for less than the keep (less its margin): later,
// the mark may have been removed, and the look tells nothing. A mark found
// tells at any age.
void TestCommitMark::untoldPastTheKeep()
{
    const struct KeepBack
    {
        ~KeepBack() { CommitMark::setKeepForTests(0); }
    } keepBack;
    CommitMark::setKeepForTests(1);
    const QString written = CommitMark::newKey();
    QVERIFY(writeMark(written, 7));
    UnsureActions::keep(unsure(written));
    UnsureActions::Entry young = unsure(CommitMark::newKey());
    QVERIFY(UnsureActions::learn(&young));
    QCOMPARE(young.stood, std::optional<bool>(false));
    QVERIFY(!young.untold);

    UnsureActions::Entry old = unsure(CommitMark::newKey());
    UnsureActions::keep(old);
    QThread::msleep(1100);
    QVERIFY(UnsureActions::learn(&old));
    QVERIFY(old.untold);
    QCOMPARE(old.stood, std::nullopt);
    QVERIFY(UnsureActions::findKey(old.key)->untold); // kept as learnt
    std::optional<UnsureActions::Entry> found = UnsureActions::findKey(written);
    QVERIFY(UnsureActions::learn(&*found));
    QCOMPARE(found->stood, std::optional<bool>(true));
    QCOMPARE(found->item, 7);
    QVERIFY(!found->untold);
}

QTEST_MAIN(TestCommitMark)
#include "tst_commitmark.moc"
