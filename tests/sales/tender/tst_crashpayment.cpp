// A till that dies in the middle of a payment (F8 on the receipt tab), at
// every statement, on every engine: the payment is whole (its receipt, the
// bill it settles and its ledger row) or absent, a receipt on paper is a
// posted one, and the next till then takes the payment.

#include "CrashTill.h"
#include "OrderTill.h"
#include "core/db/SqlStatement.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Gives each crash point a client of its own, so one point's bill and receipts are never confused
// with an earlier point's.
QString payer(int point)
{
    return QStringLiteral("PAYER %1").arg(point);
}

int accountOf(const QString& name)
{
    // The query yields the account number itself, so count serves here as a reader of one integer,
    // as it does with MAX and CrossRef below.
    return CrashRun::count(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name});
}

// Pays what `account` owes in cash at `window`.
void payInFull(Sales* window, int account)
{
    utility->setAccount(account);
    window->refreshReceipt(account);
    // Tenders exactly the outstanding balance shown, so a whole payment leaves the account owing
    // 0.
    window->CashAmountEdit->setText(window->OutBalEdit->text());
    window->amountTenderedChanged();
    // Arming happens only at a positive point and only after the panel is filled, right before
    // processReceipt.
    if (CrashRun::point() > 0)
        CrashRun::arm();
    window->processReceipt();
}

} // namespace

class TestCrashPayment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void paymentDiesAnywhere_data() { TestEnvironment::addEngineRows("engine"); }
    void paymentDiesAnywhere();

public:
    static CrashRun::ChildAction child(const QString& name);

private:
    QTemporaryDir m_dir;
};

CrashRun::ChildAction TestCrashPayment::child(const QString& name)
{
    if (name != QLatin1String("payment"))
        return {};
    // The child's action: start a till on the shared database, pay this point's client, and exit 0
    // only when the account has exactly one receipt; 3 means the till did not start and 5 means a
    // wrong receipt count.
    return [](const TestDatabaseInfo& info, const QString& folder) {
        CrashTill till;
        if (!till.start(info, folder).ok)
            return 3;
        const int account = accountOf(payer(CrashRun::point()));
        payInFull(till.window, account);
        return CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE AccountNumber=?"),
                               {account}) == 1
                   ? 0
                   : 5;
    };
}

void TestCrashPayment::paymentDiesAnywhere()
{
    QFETCH(QString, engine);
    OrderTill till;
    SET_UP_SHOP(till, engine);
    CrashTill::printTo(m_dir.filePath(engine));
    CrashRun run(till.info(), m_dir.filePath(engine));
    int account = 0;
    int invoice = 0;
    CrashRun::Action payment;
    payment.name = QStringLiteral("payment");
    // A client owing one posted bill.
    payment.prepare = [&](int point) {
        if (!SqlStatement::run(QStringLiteral("INSERT INTO Clients (Name) VALUES (?)"), {payer(point)}))
            return false;
        account = accountOf(payer(point));
        if (!SqlStatement::run(
                QStringLiteral("INSERT INTO Invoice (MyDate, AccountNumber, Status) VALUES (?, ?, 'C')"),
                {QStringLiteral("2026-12-12 12:00:00"), account}))
            return false;
        invoice = CrashRun::count(QStringLiteral("SELECT MAX(MyNumber) FROM Invoice WHERE AccountNumber=?"),
                                  {account});
        return SqlStatement::run(
            QStringLiteral("INSERT INTO Journal (AccountNumber, Description, MyDate, Amount, MyNumber) "
                           "VALUES (?, 'I', '2026-12-12 12:00:00', '45.50', ?)"),
            {account, invoice});
    };
    // Whole: one receipt, its ledger row and the bill marked with its
    // number; absent: none of them.
    const auto state = [&]() -> std::optional<int> {
        const int receipts =
            CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Receipt WHERE AccountNumber=?"), {account});
        const int number = CrashRun::count(
            QStringLiteral("SELECT MAX(MyNumber) FROM Receipt WHERE AccountNumber=?"), {account});
        const int ledger = CrashRun::count(
            QStringLiteral("SELECT COUNT(*) FROM Journal WHERE AccountNumber=? AND Description='R'"),
            {account});
        const int settledBy = CrashRun::count(
            QStringLiteral("SELECT CrossRef FROM Journal WHERE Description='I' AND MyNumber=?"), {invoice});
        // All three at zero is the absent payment, given as 0.
        if (receipts == 0 && ledger == 0 && settledBy == 0)
            return 0;
        // The whole payment needs the counts and the invoice's CrossRef to agree with the receipt
        // number, and exactly one 'R' row to carry that number; the number is then returned.
        if (receipts == 1 && ledger == 1 && settledBy == number &&
            CrashRun::count(
                QStringLiteral("SELECT COUNT(*) FROM Journal WHERE Description='R' AND MyNumber=?"),
                {number}) == 1)
            return number;
        // Any other mix is half a payment: the figures are logged and nullopt makes check report
        // it.
        qWarning("receipts %d (last %d), receipt ledger rows %d, bill settled by %d", receipts, number,
                 ledger, settledBy);
        return std::nullopt;
    };
    payment.check = [&](int point, bool finished) {
        QStringList faults;
        const std::optional<int> paid = state();
        if (!paid)
            return faults << QStringLiteral("the payment is half taken");
        // Receipt numbers the child printed in its folder; each must equal the posted receipt's
        // number, so a receipt that reached paper but was rolled back is reported.
        const QStringList paper =
            CrashTill::printed(run.childFolder(point), QStringLiteral("Receipt"), CrashTill::receiptStart());
        for (const QString& number : paper) {
            if (number.toInt() != *paid)
                faults << QStringLiteral("receipt %1 is on paper but not posted").arg(number);
        }
        // When finished is true, there must be a posted payment and exactly one printed receipt.
        if (finished && (*paid == 0 || paper.size() != 1))
            faults << QStringLiteral("the whole run printed %1 receipts").arg(paper.size());
        if (*paid == 0) {
            // An absent payment is taken by the parent's own till and must then read as whole.
            payInFull(till.window, account);
            if (state().value_or(0) == 0)
                faults << QStringLiteral("the next payment was not taken");
        }
        // In every case the account ends owing nothing, paid by the child or by the retry above.
        if (utility->balance(account, true) != 0.0)
            faults << QStringLiteral("the account still owes %1").arg(utility->balance(account, true));
        return faults;
    };
    QVERIFY2(run.runEveryPoint(payment), qPrintable(run.error()));
    qInfo("payment on %s: %d crash points", qPrintable(engine), run.points());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // When runIfStarted yields a code, the process acts as a child and exits with that code
    // without running any test.
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashPayment::child))
        return *child;
    TestCrashPayment test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashpayment.moc"
