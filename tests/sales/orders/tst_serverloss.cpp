// A till whose database server went away, through the real window on the
// server engines: its session ended by the server (as a restart or a cut
// network ends it), and the server out of reach for a while. The till
// connects again by itself and is a running till again; while it cannot,
// each action says so once, in plain words, and nothing is taken for "not
// found".

#include "OrderTill.h"
#include "OrdersFixture.h"
#include "ServerOutage.h"
#include "core/db/TillPresence.h"

#include <QTimer>

class TestServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }
    void init() { MessageBox::clearHistory(); }

    void connectsAgainAfterSessionEnded_data();
    void connectsAgainAfterSessionEnded();
    void saysServerCannotBeReached_data() { TestEnvironment::addEngineRows("engine"); }
    void saysServerCannotBeReached();
    void waiterKeypadLeftWhenServerLost_data() { TestEnvironment::addEngineRows("engine"); }
    void waiterKeypadLeftWhenServerLost();
    void clientSearchReportsLostServer_data() { TestEnvironment::addEngineRows("engine"); }
    void clientSearchReportsLostServer();
};

namespace {

QString scalar(const QString& sql, const QVariantList& values = {})
{
    return OrderTill::scalar(sql, values);
}

QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBox::Record& record : MessageBox::history())
        texts << record.text;
    return texts;
}

// Each box as "caption: text", for a failure's message.
QString shownBoxes()
{
    QStringList boxes;
    for (const MessageBox::Record& record : MessageBox::history())
        boxes << record.caption + QStringLiteral(": ") + record.text.left(60);
    return boxes.join(QLatin1String(" | "));
}

bool saysServerLost(const QString& text)
{
    return text.contains(QLatin1String("database server cannot be reached"));
}

#define SKIP_WITHOUT_SERVER(engine)                                                                          \
    if ((engine) == QLatin1String("sqlite"))                                                                 \
    QSKIP("SQLite has no server to lose")

// Whether the till of the default connection counts as running when
// another till looks, on a connection of its own.
bool runsForOtherTills(OrderTill& till)
{
    const QSqlDatabase other = till.openSecondConnection(QStringLiteral("lookingTill"));
    return !TillPresence::isStopped(TillPresence::current().token(), other);
}

} // namespace

void TestServerLoss::connectsAgainAfterSessionEnded_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("typedAfterCut");
    for (const char* engine : {"mysql", "pgsql"}) {
        // The first statement after the cut is the item look-up (outside a
        // transaction), or the start of the order's own transaction.
        QTest::newRow(qPrintable(QStringLiteral("%1 item typed").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 order saved").arg(QLatin1String(engine))))
            << QString::fromLatin1(engine) << false;
    }
}

void TestServerLoss::connectsAgainAfterSessionEnded()
{
    QFETCH(QString, engine);
    QFETCH(bool, typedAfterCut);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    QVERIFY(TillPresence::current().ensure());
    ServerOutage outage(till.info());

    if (!typedAfterCut)
        till.enter(QStringLiteral("B1"));
    QVERIFY(outage.cutSession());
    QVERIFY(!runsForOtherTills(till)); // its session lock went with the session
    if (typedAfterCut)
        till.enter(QStringLiteral("B1"));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1);
    till.window->orderInvoice();

    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    QVERIFY(till.printed(QStringLiteral("Kitchen")).contains(QLatin1String("BURGER")));
    // Back as a running till, its session lock taken again.
    QVERIFY(runsForOtherTills(till));
}

void TestServerLoss::saysServerCannotBeReached()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    ServerOutage outage(till.info());
    till.enter(QStringLiteral("B1"));
    QVERIFY(outage.takeDown());

    // Each action meets the server gone once, and says so once.
    till.enter(QStringLiteral("C1"));
    QVERIFY2(MessageBox::history().size() == 1, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().first().text), qPrintable(shownTexts().first()));
    QCoreApplication::processEvents(); // the action is over
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().size() == 2, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(MessageBox::history().last().text), qPrintable(shownTexts().last()));
    QCOMPARE(till.window->VendListView->topLevelItemCount(), 1); // the order stays on the screen

    outage.bringBack();
    QCoreApplication::processEvents();
    MessageBox::clearHistory();
    till.window->orderInvoice();
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(scalar("SELECT COUNT(*) FROM InvoiceItem WHERE Code='B1'"), QStringLiteral("1"));
    QVERIFY(runsForOtherTills(till));
}

// The waiter's keypad asks again for a code that does not exist; a server
// that cannot tell is said once, and the keypad is left.
void TestServerLoss::waiterKeypadLeftWhenServerLost()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    till.nextCustomer.reset(); // this test answers the keypad
    ServerOutage outage(till.info());
    QVERIFY(outage.takeDown());

    ModalAnswerer answerer;
    answerer.codes = {QStringLiteral("4321"), QStringLiteral("4321"), QStringLiteral("4321")};
    // Should the keypad come back, the server does too: the test ends
    // instead of the keypad looping.
    QTimer restore;
    connect(&restore, &QTimer::timeout, this, [&] {
        if (answerer.keypadsShown > 1)
            outage.bringBack();
    });
    restore.start(5);
    till.window->selectWaiterForOrder();

    QCOMPARE(answerer.keypadsShown, 1);
    const QStringList texts = shownTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(saysServerLost(texts.first()), qPrintable(texts.first()));
}

void TestServerLoss::clientSearchReportsLostServer()
{
    QFETCH(QString, engine);
    SKIP_WITHOUT_SERVER(engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    ServerOutage outage(till.info());
    QVERIFY(outage.takeDown());

    till.window->NameComboBox->setEditText(QStringLiteral("TABLE 1"));
    till.window->stickyClientSearch(false, true);
    const QStringList texts = shownTexts();
    QVERIFY2(texts.size() == 1, qPrintable(shownBoxes()));
    QVERIFY2(saysServerLost(texts.first()), qPrintable(texts.first()));
    QVERIFY(!texts.join(QLatin1Char('|')).contains(QLatin1String("Could not find")));
}

QTEST_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
