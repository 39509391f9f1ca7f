// A till held up by another till's lock, through the real window. The
// holder is a second connection in a write transaction it does not end, as
// a till frozen in the middle of its work: on SQLite that locks the whole
// file; on a server it holds the tables it locked. The till waits within a
// limit and then asks one plain question, Wait or Give Up, for the log row
// of an item as for an order's save: never the driver's text, never a box
// per statement, and what is on the screen stays.

#include "OrderTill.h"
#include "core/db/HeldUp.h"
#include "core/db/LockWaitLimit.h"
#include "core/db/SqlStatement.h"
#include "core/db/TillPresence.h"
#include "core/db/TransactionGuard.h"

#include <memory>

#include <QMessageBox>
#include <QSqlError>
#include <QTimer>

class TestHeldUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }
    void cleanup() { MessageBox::resetTestHooks(); }

    void givenUpActionKeepsTheScreen_data() { TestEnvironment::addEngineRows("engine"); }
    void givenUpActionKeepsTheScreen();
    void waitedOutActionIsDone_data() { TestEnvironment::addEngineRows("engine"); }
    void waitedOutActionIsDone();
    void heldUpInTransactionSaidOnceUndone_data();
    void heldUpInTransactionSaidOnceUndone();
};

namespace {

const QString kQuestion = QStringLiteral("Another till has kept the database busy");
constexpr int kGiveUp = 1;

// The lock another till holds and does not let go: on SQLite the file's
// write lock, on a server the order tables' (as a save holds them).
QStringList holdingStatements(const QString& engine)
{
    if (engine == QLatin1String("sqlite"))
        return {QStringLiteral("BEGIN IMMEDIATE")};
    if (engine == QLatin1String("mysql"))
        return {QStringLiteral("SET autocommit=0"), QStringLiteral("LOCK TABLES Invoice WRITE")};
    return {QStringLiteral("BEGIN"), QStringLiteral("LOCK TABLE Invoice IN SHARE ROW EXCLUSIVE MODE")};
}

class Holder
{
public:
    Holder(OrderTill& till, const QString& engine)
        : m_db(till.openSecondConnection(QStringLiteral("frozenTill"))), m_engine(engine)
    {
        for (const QString& statement : holdingStatements(engine)) {
            QSqlQuery query(m_db);
            m_holds = query.exec(statement);
            if (!m_holds) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                return;
            }
        }
    }
    ~Holder() { letGo(); }
    bool holds() const { return m_holds; }
    void letGo()
    {
        if (!m_holds)
            return;
        m_holds = false;
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("ROLLBACK"));
        if (m_engine == QLatin1String("mysql"))
            query.exec(QStringLiteral("UNLOCK TABLES"));
    }

private:
    QSqlDatabase m_db;
    QString m_engine;
    bool m_holds = false;
};

// The till's waits for another till's lock, a second instead of half a
// minute: SQLite's and MariaDB's for the connection, PostgreSQL's for the
// session (as the till sets it when it connects).
std::unique_ptr<LockWaitLimit> shortWaits(const QString& engine)
{
    if (engine == QLatin1String("pgsql"))
        QSqlQuery().exec(QStringLiteral("SET lock_timeout='1s'"));
    return std::make_unique<LockWaitLimit>(QSqlDatabase::database(), 1000);
}

int questionsAsked()
{
    int asked = 0;
    for (const MessageBox::Record& record : MessageBox::history())
        asked += record.text.startsWith(kQuestion) ? 1 : 0;
    return asked;
}

} // namespace

// Given up, the item's log row and the order's save each cost one
// question; the line stays on the screen and nothing is saved. Once the
// holder has let go, the same order is saved.
void TestHeldUp::givenUpActionKeepsTheScreen()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    utility->logActions = true;
    const auto limit = shortWaits(engine);
    // A till at work has long been registered when another freezes.
    QVERIFY(TillPresence::current().ensure());
    Holder holder(till, engine);
    QVERIFY(holder.holds());
    MessageBox::setAutoAnswer(false);
    for (int question = 0; question < 10; ++question)
        MessageBox::setNextAnswer(kGiveUp);

    // The item is on the screen; its log row waits for the file (SQLite).
    till.enter(QStringLiteral("B1"));
    QCoreApplication::processEvents(); // the action is over
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    const int askedForItem = questionsAsked();
    QVERIFY2(askedForItem <= 1, qPrintable(OrderTill::shownBoxes()));

    till.window->orderInvoice();
    QCoreApplication::processEvents();
    QVERIFY2(questionsAsked() == askedForItem + 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(MessageBox::history().size() == questionsAsked(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    holder.letGo();
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem"), QStringLiteral("0"));

    MessageBox::resetTestHooks();
    MessageBox::clearHistory();
    MessageBox::setAutoAnswer(true);
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
}

// Answered Wait while the holder lets go, the order is saved at once: one
// question, no other box.
void TestHeldUp::waitedOutActionIsDone()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.enter(QStringLiteral("B1"));
    const auto limit = shortWaits(engine);
    // A till at work has long been registered when another freezes.
    QVERIFY(TillPresence::current().ensure());
    Holder holder(till, engine);
    QVERIFY(holder.holds());
    MessageBox::setAutoAnswer(false);
    QTimer answerer;
    answerer.setInterval(20);
    connect(&answerer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->text().startsWith(kQuestion))
            return;
        holder.letGo();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QLatin1String("&Wait"))
                button->click();
    });
    answerer.start();
    till.window->orderInvoice();
    answerer.stop();

    QVERIFY2(questionsAsked() == 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(OrderTill::shownBoxes()));
    QCOMPARE(OrderTill::scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 0);
}

void TestHeldUp::heldUpInTransactionSaidOnceUndone_data()
{
    QTest::addColumn<QString>("engine");
    for (const char* engine : {"mysql", "pgsql"})
        QTest::newRow(engine) << QString::fromLatin1(engine);
}

// A statement held up inside a transaction (a server's row or table lock;
// SQLite takes its lock at the start) fails; the box comes once the
// transaction is undone, so no box waits with this till's locks held, and
// only then says that this was not done. Held up outside a transaction
// with nobody to ask, what the action wrote before stands: the box does not
// say it was not done.
void TestHeldUp::heldUpInTransactionSaidOnceUndone()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    const auto limit = shortWaits(engine);
    QVERIFY(TillPresence::current().ensure());
    Holder holder(till, engine);
    QVERIFY(holder.holds());
    const QString write = QStringLiteral("UPDATE Invoice SET Status='P' WHERE MyNumber=0");
    {
        TransactionGuard transaction;
        QVERIFY(transaction.isActive());
        QVERIFY(!SqlStatement::run(write));
        QVERIFY2(MessageBox::history().isEmpty(), qPrintable(OrderTill::shownBoxes()));
    }
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(MessageBox::history().first().text.contains(QLatin1String("This was not done")),
             qPrintable(OrderTill::shownBoxes()));

    QCoreApplication::processEvents(); // the action is over
    MessageBox::clearHistory();
    const HeldUp::AskedByCaller nobodyAsks;
    QVERIFY(!SqlStatement::run(write));
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(
        MessageBox::history().first().text.startsWith(QLatin1String("Another till kept the database busy")),
        qPrintable(OrderTill::shownBoxes()));
    QVERIFY2(!MessageBox::history().first().text.contains(QLatin1String("not done")),
             qPrintable(OrderTill::shownBoxes()));
}

QTEST_MAIN(TestHeldUp)
#include "tst_heldup.moc"
