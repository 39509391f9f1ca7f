// The personnel page on every engine, driven through its widgets as the
// administrator drives it: new users, codes, rights, deletes and unlocks.

#include "FaultAtStatement.h"
#include "ServerOutage.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SessionLookup.h"
#include "core/db/SqlStatement.h"
#include "core/db/UserLookup.h"
#include "prefs/Prefs.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Each private slot runs once per engine row, because its matching _data function fills the row
// table through TillFixture::addEngineRows and init then reads that row's engine name.
class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Every test slot needs a _data twin like this one, because init calls QFETCH on engineName
    // and would find no such column otherwise.
    void newUserWithDefaultRights_data() { TillFixture::addEngineRows(); }
    void newUserWithDefaultRights();
    void newUserRefusals_data() { TillFixture::addEngineRows(); }
    void newUserRefusals();
    void rightsChangeLogged_data() { TillFixture::addEngineRows(); }
    void rightsChangeLogged();
    void adminKeepsPreferencesAndStays_data() { TillFixture::addEngineRows(); }
    void adminKeepsPreferencesAndStays();
    void unlockEndsTheOtherTillsSession_data() { TillFixture::addEngineRows(); }
    void unlockEndsTheOtherTillsSession();
    void deleteRemovesUserAndSessions_data() { TillFixture::addEngineRows(); }
    void deleteRemovesUserAndSessions();
    void failedDeleteSaidPlainly_data() { TillFixture::addEngineRows(); }
    void failedDeleteSaidPlainly();
    void cashAccountAndStyleOnlyWhenChosen_data() { TillFixture::addEngineRows(); }
    void cashAccountAndStyleOnlyWhenChosen();

private:
    std::unique_ptr<Prefs> openPrefs();
    static void select(Prefs& prefs, const QString& name);
    static QString column(const QString& name, const QString& column);
    static QStringList actionInfos();

    // Set up afresh in init for each engine row and torn down in cleanup, so no test sees another
    // test's users, sessions or log rows.
    TillFixture m_fixture;
};

void TestUsers::initTestCase()
{
    // Runs once before all rows, so every engine shares the same isolated settings and test
    // application.
    TillFixture::isolateSettingsOnce();
    setUpTestApplication();
}

void TestUsers::init()
{
    QFETCH(QString, engineName);
    // If the engine cannot be set up, the whole row stops here before the test body runs.
    TEST_REQUIRE(m_fixture.setUp(engineName));
    // Every change made through the page is then logged under the administrator, which is why the
    // tests expect log rows whose Who part begins "ADMIN : ".
    utility->currentUser = QStringLiteral("Admin");
}

void TestUsers::cleanup()
{
    // The message box history is dumped only for a failed row, and before teardown, so the
    // captions and texts the till showed help explain the failure.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    m_fixture.tearDown();
}

std::unique_ptr<Prefs> TestUsers::openPrefs()
{
    // The page is built fresh for each call, and the caller's unique_ptr destroys it when the test
    // scope ends.
    auto prefs = std::make_unique<Prefs>();
    return prefs;
}

void TestUsers::select(Prefs& prefs, const QString& name)
{
    // Matching is exact, so "ANN" will not pick "Ann O'Neil".
    const QList<QListWidgetItem*> found = prefs.ListBox1->findItems(name, Qt::MatchExactly);
    // QVERIFY2 inside this helper records the failure and returns only from the helper, so the
    // calling test goes on with the old selection.
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    prefs.ListBox1->setCurrentItem(found.first());
}

QString TestUsers::column(const QString& name, const QString& column)
{
    // The column name is spliced into the SQL text while the user name is bound, so quotes such as
    // in "Ann O'Neil" are passed safely. The result is trimmed so padded values compare equal.
    return TestDatabase::scalar(QStringLiteral("SELECT %1 FROM Personel WHERE Name=?").arg(column), {name})
        .toString()
        .trimmed();
}

QStringList TestUsers::actionInfos()
{
    QStringList infos;
    // Reads through the default connection, in id order, so last() is the newest log row.
    QSqlQuery q(QStringLiteral("SELECT Action, Who, Info FROM Actions ORDER BY id"));
    while (q.next())
        infos << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                     q.value(2).toString();
    return infos;
}

void TestUsers::newUserWithDefaultRights()
{
    const auto prefs = openPrefs();
    // A fresh page opens with the administrator selected.
    QCOMPARE(prefs->ListBox1->currentItem()->text(), QStringLiteral("Admin"));
    {
        ModalAnswerer answerer;
        // Answers the three prompts in turn: name, the short form stored as SP, then login code.
        answerer.inputs = {QStringLiteral("Ann O'Neil"), QStringLiteral("AN"), QStringLiteral("abc1")};
        prefs->PushButton16->click();
        // An empty queue shows that the click asked all three questions.
        QVERIFY(answerer.inputs.isEmpty());
    }
    QCOMPARE(column(QStringLiteral("Ann O'Neil"), QStringLiteral("SP")), QStringLiteral("AN"));
    // Kept in capitals, found whichever way it is typed at the keypad.
    QCOMPARE(column(QStringLiteral("Ann O'Neil"), QStringLiteral("Code")), QStringLiteral("ABC1"));
    std::optional<UserLookup::Row> found;
    // The code is looked up in lower case but stored as "ABC1", so the lookup must ignore case.
    QVERIFY(UserLookup::byCode(QStringLiteral("abc1"), &found));
    QVERIFY(found.has_value());
    QCOMPARE(found->name, QStringLiteral("Ann O'Neil"));

    // The list keeps the administrator shown, and has the new user.
    QCOMPARE(prefs->ListBox1->currentItem()->text(), QStringLiteral("Admin"));
    select(*prefs, QStringLiteral("Ann O'Neil"));
    // For a new user, these five rights are the only ones left unchecked.
    const QList<QCheckBox*> withheld = {prefs->CheckBox24, prefs->CheckBox25, prefs->CheckBox26,
                                        prefs->CheckBox27, prefs->CheckBox28};
    const QList<QCheckBox*> boxes = prefs->GroupB12->findChildren<QCheckBox*>();
    // With 32 boxes, a missing or extra checkbox in the group fails here before the per-box check.
    QCOMPARE(boxes.size(), 32);
    for (QCheckBox* box : boxes)
        QVERIFY2(box->isChecked() != withheld.contains(box), qPrintable(box->objectName()));
    // A new user's commission is zero, shown through the till's own two-decimal number format.
    QCOMPARE(prefs->LineEdit32->text(), utility->formatNumber(0, 2));
    QCOMPARE(prefs->CashAccComboBox->currentText(), QStringLiteral("CASH"));
    QCOMPARE(prefs->StyleComboBox->currentText(), QStringLiteral("Default"));
    QVERIFY(prefs->checkBox34->isChecked());

    const QStringList actions = actionInfos();
    QVERIFY2(actions.last().startsWith(QStringLiteral("PERSONEL|ADMIN : ")), qPrintable(actions.last()));
    QVERIFY(actions.last().endsWith(QStringLiteral("|NEW USER ANN O'NEIL ADDED TO SYSTEM")));
    // The login code must not appear in any log row, not only in the newest one.
    for (const QString& row : actions)
        QVERIFY2(!row.contains(QStringLiteral("ABC1")), qPrintable(row));
}

void TestUsers::newUserRefusals()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("Bob"), QStringLiteral("B22")));
    const auto prefs = openPrefs();
    // Counted after Bob is added, so the check at the end proves that none of the refused attempts
    // stored a row.
    const int people = TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt();
    struct Case
    {
        QStringList inputs;
        QString message;
    };
    // Each case answers only the prompts reached before the refusal. "b22" clashes with Bob's
    // "B22" because codes ignore case. A null answer at the second prompt and an empty code at the
    // third both count as cancelling.
    const QList<Case> cases = {
        {{QStringLiteral("Bob")}, QStringLiteral("There is already a user called Bob.")},
        {{QString(61, QLatin1Char('x'))}, QStringLiteral("A name has at most 60 characters.")},
        {{QStringLiteral("noone")},
         QStringLiteral("The name noone is kept for the till while nobody is logged in.")},
        {{QStringLiteral("Cy"), QStringLiteral("CY"), QStringLiteral("b22")},
         QStringLiteral("Another user already has this login code.")},
        {{QStringLiteral("Cy"), QStringLiteral("CY"), QStringLiteral("12345678901")},
         QStringLiteral("A login code has at most 10 characters.")},
        {{QStringLiteral("Cy"), QString()}, QStringLiteral("Operation cancelled")},
        {{QStringLiteral("Cy"), QStringLiteral("CY"), QStringLiteral("")},
         QStringLiteral("Operation cancelled")},
    };
    for (const Case& c : cases) {
        MessageBox::clearHistory();
        ModalAnswerer answerer;
        answerer.inputs = c.inputs;
        prefs->PushButton16->click();
        // Each refused attempt shows exactly one box and nothing else.
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().text, c.message);
    }
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel")).toInt(), people);
}

void TestUsers::rightsChangeLogged()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    // A waiter is serving: the change is still the administrator's.
    utility->setWaiter(QStringLiteral("ANN"));
    const auto prefs = openPrefs();
    select(*prefs, QStringLiteral("ANN"));
    // ANN starts with "Cash Up" granted, so the click below withdraws it.
    QVERIFY(prefs->CheckBox5->isChecked());

    prefs->CheckBox5->click(); // "Cash Up" withdrawn, stored at once
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("CashUp")), QStringLiteral("N"));
    QString last = actionInfos().last();
    QVERIFY2(last.startsWith(QStringLiteral("PERSONEL|ADMIN : ")), qPrintable(last));
    QVERIFY2(last.endsWith(QStringLiteral("USER ANN UPDATED: WITHDRAWN CASH UP")), qPrintable(last));

    // The code is stored in capitals and never written to the log.
    prefs->LineEdit31->setText(QStringLiteral("xy9"));
    prefs->LineEdit32->setText(utility->formatNumber(12.5, 2));
    prefs->CheckBox24->click(); // "Tax Control" granted
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("Code")), QStringLiteral("XY9"));
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("TaxControl")), QStringLiteral("Y"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Commision FROM Personel WHERE Name='ANN'")).toDouble(),
        12.5);
    last = actionInfos().last();
    QVERIFY2(last.endsWith(
                 QStringLiteral("USER ANN UPDATED: LOGIN CODE; COMMISION 0 TO 12.5; GRANTED TAX CONTROL")),
             qPrintable(last));
    // Checks every row for both the new code and ANN's first code, "1234".
    for (const QString& row : actionInfos())
        QVERIFY2(!row.contains(QStringLiteral("XY9")) && !row.contains(QStringLiteral("1234")),
                 qPrintable(row));

    // A commission the locale cannot read is refused, naming the field, and
    // nothing of the update is stored.
    prefs->LineEdit32->setText(QStringLiteral("12%"));
    MessageBox::clearHistory();
    // This click would grant "Cash Up" again, but the unreadable commission refuses the whole
    // update.
    prefs->CheckBox5->click();
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(MessageBox::history().first().text.startsWith(QStringLiteral("Commision: \"12%\"")));
    // CashUp is still "N", so the refused update left even the toggled right unstored.
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("CashUp")), QStringLiteral("N"));
}

void TestUsers::adminKeepsPreferencesAndStays()
{
    const auto prefs = openPrefs();
    select(*prefs, QStringLiteral("Admin"));
    MessageBox::clearHistory();
    prefs->CheckBox16->click(); // tries to take "Modify Preferences" away
    // The box snaps back to checked, and the database keeps "Y".
    QVERIFY(prefs->CheckBox16->isChecked());
    QCOMPARE(column(QStringLiteral("Admin"), QStringLiteral("Preferences")), QStringLiteral("Y"));
    QCOMPARE(MessageBox::history().first().text,
             QStringLiteral("The Administrator keeps the right to modify the preferences."));

    MessageBox::clearHistory();
    // The delete button, used on the administrator.
    prefs->PushButton14->click();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("You may not delete the Administrator"));
    // The administrator's row is still there after the refused delete.
    QCOMPARE(column(QStringLiteral("Admin"), QStringLiteral("Name")), QStringLiteral("Admin"));
}

void TestUsers::unlockEndsTheOtherTillsSession()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    // The session is written through a second connection, so it belongs to another till.
    QSqlDatabase other = m_fixture.openSecondConnection(QStringLiteral("otherTill"));
    QVERIFY(SessionLookup::insert(QStringLiteral("ANN"), QStringLiteral("bar-till"), nullptr, other));

    const auto prefs = openPrefs();
    select(*prefs, QStringLiteral("ANN"));
    MessageBox::setNextAnswer(1); // "&No": nothing happens
    prefs->pushButton17->click();
    std::optional<SessionLookup::Row> session;
    // Read through the other till's connection, so the refusal is checked where that till would
    // look.
    QVERIFY(SessionLookup::find(QStringLiteral("ANN"), &session, nullptr, other));
    QVERIFY(session.has_value());

    // Answer 0 confirms the unlock, which removes the other till's session.
    MessageBox::setNextAnswer(0);
    prefs->pushButton17->click();
    QVERIFY(SessionLookup::find(QStringLiteral("ANN"), &session, nullptr, other));
    QVERIFY(!session.has_value());
    // What the other till's upkeep then finds: its session is gone.
    utility->currentUser = QStringLiteral("ANN");
    utility->hostName = QStringLiteral("bar-till");
    QCOMPARE(utility->checkSession(), Utility::Session::Lost);
    // Switched back so that later steps and the log check run as the administrator again.
    utility->currentUser = QStringLiteral("Admin");
    QVERIFY(actionInfos().last().endsWith(QStringLiteral("|UNLOCK USER ANN")));
}

void TestUsers::deleteRemovesUserAndSessions()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    QVERIFY(SessionLookup::insert(QStringLiteral("ANN"), QStringLiteral("bar-till")));
    const auto prefs = openPrefs();
    select(*prefs, QStringLiteral("ANN"));
    // Confirms the delete, which removes the user and ANN's Login rows.
    MessageBox::setNextAnswer(0);
    prefs->PushButton14->click();
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel WHERE Name='ANN'")).toInt(),
             0);
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='ANN'")).toInt(), 0);
    // After the delete, the list selects its first row.
    QCOMPARE(prefs->ListBox1->currentRow(), 0);
    QVERIFY(actionInfos().last().endsWith(QStringLiteral("|USER ANN DELETED FROM SYSTEM")));
}

// A delete that meets the database failing at each of its statements in
// turn (the SQLite file read-only, the server out of reach) is done whole,
// or not at all and said once in the till's own words.
void TestUsers::failedDeleteSaidPlainly()
{
    QFETCH(QString, engineName);
    std::unique_ptr<ServerOutage> outage;
    // Only server engines get a ServerOutage; for SQLite the pointer stays null, and
    // FaultAtStatement is given null.
    if (engineName != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(m_fixture.info());
    FaultAtStatement fault(outage.get());
    const auto users = [] {
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Personel WHERE Name='ANN'")).toInt();
    };
    const auto sessions = [] {
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Login WHERE Name='ANN'")).toInt();
    };
    // Each pass fails one statement in turn, so the delete is tested with each failure point.
    for (int statement = 1; statement <= 3; ++statement) { // two deletes and the commit
        const QString at = QStringLiteral("fault at statement %1: ").arg(statement);
        // Each pass builds its own user, session and page, because the previous pass deleted them
        // or cleaned them up.
        QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
        QVERIFY(SessionLookup::insert(QStringLiteral("ANN"), QStringLiteral("bar-till")));
        const auto prefs = openPrefs();
        select(*prefs, QStringLiteral("ANN"));
        QCoreApplication::processEvents(); // the last action is over
        MessageBox::clearHistory();
        MessageBox::setNextAnswer(0);
        // Armed only around the click and lifted at once, so the test's own checks afterwards are
        // not faulted.
        fault.arm(statement);
        prefs->PushButton14->click();
        fault.lift();
        if (outage)
            SqlStatement::scalar(QStringLiteral("SELECT 1")); // the test's reads connect again
        // A fault that never fired would make the pass prove nothing.
        QVERIFY2(fault.fired(), qPrintable(at + "never reached"));
        // The question, then the failure in plain words.
        QStringList texts;
        for (const MessageBox::Record& record : MessageBox::history())
            texts << record.text;
        // Exactly two boxes are expected: the delete question, then one failure message, either
        // the till's storage-refused text or one naming the database server.
        QVERIFY2(texts.size() == 2 && (texts.last() == Utility::storageRefusedText() ||
                                       texts.last().contains(QLatin1String("database server"))),
                 qPrintable(at + texts.join(QLatin1Char('|'))));
        if (users() == 0) {
            // The SQLite file made read-only only at the commit: the deletes
            // stand, and the log row after them is what failed.
            QVERIFY2(!outage && statement == 3 && sessions() == 0, qPrintable(at));
            continue;
        }
        // In every other outcome nothing was deleted, so the session must still be there.
        QCOMPARE(sessions(), 1);
        // Removed by hand so the next pass's addUser does not meet an existing ANN.
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Login WHERE Name='ANN'")));
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM Personel WHERE Name='ANN'")));
    }
}

void TestUsers::cashAccountAndStyleOnlyWhenChosen()
{
    QVERIFY(TillFixture::addUser(QStringLiteral("ANN"), QStringLiteral("1234")));
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('TILL 2')")));
    // "CASHEW SUPPLIES" begins like "CASH", so any match that was not exact could pick the wrong
    // account.
    QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO Clients (Name) VALUES ('CASHEW SUPPLIES')")));
    // "TABLE 1" is read from the fixture's Clients table and set as ANN's cash account below.
    const int table1 =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='TABLE 1'"))
            .toInt();
    const int till2 =
        TestDatabase::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name='TILL 2'")).toInt();
    // A table is no cash account; a style this till does not offer.
    QVERIFY(TestDatabase::exec(QStringLiteral("UPDATE Personel SET CashAcc=? WHERE Name='ANN'"), {table1}));
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::GUIStyle, QStringLiteral("ANN")),
                         QStringLiteral("FusionPlus"));

    const auto prefs = openPrefs();
    select(*prefs, QStringLiteral("ANN"));
    // Neither the table account nor the style "FusionPlus" is offered, so both combo boxes show no
    // choice.
    QCOMPARE(prefs->CashAccComboBox->currentIndex(), -1);
    QCOMPARE(prefs->StyleComboBox->currentIndex(), -1);
    // Storing a right must leave an unchosen cash account and style as they were, not write an
    // empty choice.
    prefs->CheckBox5->click();
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("CashAcc")).toInt(), table1);
    QCOMPARE(settings->text(SettingsKeys::personal(SettingsKeys::GUIStyle, QStringLiteral("ANN"))),
             QStringLiteral("FusionPlus"));

    // Chosen: the very account picked, also where names start alike.
    prefs->CashAccComboBox->setCurrentIndex(prefs->CashAccComboBox->findText(QStringLiteral("TILL 2")));
    // PushButton15 stores the page's choices, the account here and the style below.
    prefs->PushButton15->click();
    QCOMPARE(column(QStringLiteral("ANN"), QStringLiteral("CashAcc")).toInt(), till2);
    prefs->StyleComboBox->setCurrentIndex(prefs->StyleComboBox->findText(QStringLiteral("Default")));
    prefs->PushButton15->click();
    QCOMPARE(settings->text(SettingsKeys::personal(SettingsKeys::GUIStyle, QStringLiteral("ANN"))),
             QStringLiteral("Default"));
    // The style change is logged with its old and new values in capitals.
    QVERIFY(actionInfos().last().endsWith(QStringLiteral("|OLD:'FUSIONPLUS' NEW:'DEFAULT'")));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
