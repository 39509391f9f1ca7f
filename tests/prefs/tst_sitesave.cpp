// The preferences' OK on every engine: the site row saved exactly, numbers
// refused rather than stored as 0, the figure change records, a first OK
// that changes nothing a reader sees, and no OK when the site row is gone.

#include "FaultAtStatement.h"
#include "HostileNumbers.h"
#include "ServerOutage.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlStatement.h"
#include "prefs/Prefs.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

class TestSiteSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Each of these tests runs once per engine row from the fixture; every data function must give
    // an engineName column, because init() fetches it.
    void textsAndNumbersSavedExactly_data() { TillFixture::addEngineRows(); }
    void textsAndNumbersSavedExactly();
    void unreadableNumbersRefused_data();
    void unreadableNumbersRefused();
    void largestNumbersKept_data() { TillFixture::addEngineRows(); }
    void largestNumbersKept();
    void figureChangesRecorded_data() { TillFixture::addEngineRows(); }
    void figureChangesRecorded();
    void firstOkChangesNothingAReaderSees_data() { TillFixture::addEngineRows(); }
    void firstOkChangesNothingAReaderSees();
    void noOkWithoutTheSiteRow_data() { TillFixture::addEngineRows(); }
    void noOkWithoutTheSiteRow();
    void failedOkLeavesNothing_data() { TillFixture::addEngineRows(); }
    void failedOkLeavesNothing();

private:
    static QSqlRecord siteRow();
    static QString siteColumn(const QString& column);
    static QMap<QString, QString> readerView();

    TillFixture m_fixture;
};

void TestSiteSave::initTestCase()
{
    TillFixture::isolateSettingsOnce();
    setUpTestApplication();
}

void TestSiteSave::init()
{
    // The engine comes from the current data row, so the fixture is built fresh on that engine for
    // every row.
    QFETCH(QString, engineName);
    TEST_REQUIRE(m_fixture.setUp(engineName));
    utility->currentUser = QStringLiteral("Admin");
}

void TestSiteSave::cleanup()
{
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    // Puts the locale back to C after every test, because one test switches to de_DE and later
    // tests type numbers with points.
    if (utility)
        utility->setLocale(QStringLiteral("C"));
    m_fixture.tearDown();
}

QSqlRecord TestSiteSave::siteRow()
{
    // The first SysInfo row, or an empty record when the table is empty; comparing two of these
    // compares every column at once.
    QSqlQuery q(QStringLiteral("SELECT * FROM SysInfo"));
    return q.next() ? q.record() : QSqlRecord();
}

QString TestSiteSave::siteColumn(const QString& column)
{
    // The column name is pasted into the SQL text, so only the fixed names used in these tests are
    // passed.
    return TestDatabase::scalar(QStringLiteral("SELECT %1 FROM SysInfo").arg(column)).toString();
}

// Every catalogued key as its reader sees it (a family through one member).
QMap<QString, QString> TestSiteSave::readerView()
{
    QMap<QString, QString> view;
    for (const SettingsCatalogue::Entry& entry : SettingsCatalogue::entries()) {
        // A family entry is read through one member, its key with Admin appended, the user these
        // tests run as.
        const QString key = entry.family ? entry.key + QStringLiteral("Admin") : entry.key;
        // Each entry goes through the reader for its catalogued type and is turned into text, a
        // flag as yes or no, so one map covers every type.
        switch (entry.type) {
        case SettingsCatalogue::Type::Text:
            view.insert(key, settings->text(key));
            break;
        case SettingsCatalogue::Type::Integer:
            view.insert(key, QString::number(settings->number(key)));
            break;
        case SettingsCatalogue::Type::YesNo:
            view.insert(key, settings->flag(key) ? QStringLiteral("yes") : QStringLiteral("no"));
            break;
        case SettingsCatalogue::Type::Decimal:
            view.insert(key, QString::number(settings->decimal(key)));
            break;
        }
    }
    return view;
}

void TestSiteSave::textsAndNumbersSavedExactly()
{
    // A locale that writes decimals with a comma: fields show and read in it.
    utility->setLocale(QStringLiteral("de_DE"));
    Prefs prefs;
    // In de_DE the tax shows with a comma and four decimals.
    QCOMPARE(prefs.Tax1->text(), QStringLiteral("0,1400"));
    QSignalSpy closed(&prefs, &QDialog::finished);

    prefs.ALINE1->setText(QStringLiteral("Sam's Grill"));
    // Backslash and double quotes must survive the save unchanged.
    prefs.ALINE7->setText(QStringLiteral("VAT 4\\12 \"A\""));
    prefs.Tax1->setText(QStringLiteral("0,15"));
    prefs.Tax2Name->setText(QStringLiteral("Levy"));
    prefs.Tax2->setText(QStringLiteral("0,0125"));
    prefs.lineEdit56->setText(QStringLiteral("1,2345"));
    // Typed with five decimals, the column keeps four, so 1234,56789 comes back as 1234.5679,
    // rounded up in the last place.
    prefs.lineEdit58->setText(QStringLiteral("1234,56789"));
    prefs.lineEdit59->setText(QStringLiteral("Happy hour"));
    // Index 0 is saved as E, and the till then reads taxInclusive as 0.
    prefs.TaxMode->setCurrentIndex(0);
    // Stored upper-cased, with the ampersand kept.
    prefs.HandOverFooter->setText(QStringLiteral("Handed over to Smith & Co."));
    prefs.ArrearsEdit->setText(QStringLiteral("2,5"));
    prefs.PushButton12->click();

    QCOMPARE(closed.count(), 1);
    QCOMPARE(siteColumn(QStringLiteral("ALINE1")), QStringLiteral("Sam's Grill"));
    QCOMPARE(siteColumn(QStringLiteral("ALINE7")), QStringLiteral("VAT 4\\12 \"A\""));
    QCOMPARE(siteColumn(QStringLiteral("Tax2Name")), QStringLiteral("Levy"));
    QCOMPARE(siteColumn(QStringLiteral("Tier2Name")), QStringLiteral("Happy hour"));
    QCOMPARE(siteColumn(QStringLiteral("TaxMode")), QStringLiteral("E"));
    QCOMPARE(siteColumn(QStringLiteral("HandOverFooter")), QStringLiteral("HANDED OVER TO SMITH & CO."));
    const auto number = [](const char* column) {
        // Stored figures are read in the C locale, so the column holds points whatever locale the
        // dialog used.
        return QLocale::c().toDouble(siteColumn(QLatin1String(column)));
    };
    QCOMPARE(number("Tax1"), 0.15);
    QCOMPARE(number("Tax2"), 0.0125);
    QCOMPARE(number("BaseMarkUp"), 1.2345);
    QCOMPARE(number("Tier1MarkUp"), 1234.5679);
    QCOMPARE(number("ArrearsInterest"), 2.5);

    // The till reads them back as saved.
    QVERIFY(utility->loadSysInfo(true));
    QCOMPARE(utility->aline1, QStringLiteral("Sam's Grill"));
    QCOMPARE(utility->tax1, 0.15);
    QCOMPARE(utility->taxInclusive, 0);

    // Opened again, the numbers show as the locale writes them.
    Prefs again;
    // The stored 1234.5679 shows with the de_DE group separator and decimal comma.
    QCOMPARE(again.lineEdit58->text(), QStringLiteral("1.234,5679"));
    QCOMPARE(again.ArrearsEdit->text(), QStringLiteral("2,5"));
    QCOMPARE(again.HandOverFooter->text(), QStringLiteral("HANDED OVER TO SMITH & CO."));
}

void TestSiteSave::unreadableNumbersRefused_data()
{
    QTest::addColumn<QString>("engineName");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    // Each case gives the field's object name, the text typed, and the label the refusal box must
    // begin with.
    const QList<std::tuple<const char*, const char*, const char*>> cases = {
        {"Tax1", "14%", "First tax levy"},
        {"Tax2", "-0.1", "Second tax levy"},
        {"lineEdit60", "one", "Tier 2 markup"},
        {"RoundingEdit", "5.5", "Rounding"},
        {"ArrearsEdit", "2..5", "Interest on Arrears"},
        {"MaxStatementDaysEdit", "-30", "Max statement days"},
    };
    // On SQLite only: the refusal comes before any statement.
    for (const auto& [field, typed, named] : cases)
        QTest::addRow("%s %s", field, typed) << QStringLiteral("sqlite") << QString::fromLatin1(field)
                                             << QString::fromLatin1(typed) << QString::fromLatin1(named);
    // Texts the locale reads as numbers no column holds ("nan" was stored as
    // such on SQLite and refused only by an SQL error on MariaDB), and one
    // cent (or day) beyond each field's largest.
    const QList<std::pair<const char*, const char*>> fields = {{"Tax1", "First tax levy"},
                                                               {"ArrearsEdit", "Interest on Arrears"},
                                                               {"lineEdit56", "Base price markup"},
                                                               {"RoundingEdit", "Rounding"}};
    // Each of these four fields is tried with every text HostileNumbers::notNumbers lists.
    for (const auto& [field, named] : fields) {
        for (const QString& typed : HostileNumbers::notNumbers())
            QTest::addRow("%s %s", field, qPrintable(typed))
                << QStringLiteral("sqlite") << QString::fromLatin1(field) << typed
                << QString::fromLatin1(named);
    }
    // One step past the largest each field keeps, as shown by the largestNumbersKept test:
    // 999999.9999 for Tax1, so 1000000.0000 is refused, and 9999999.999 for the arrears interest,
    // so 10000000.009.
    QTest::addRow("Tax1 beyond") << QStringLiteral("sqlite") << QStringLiteral("Tax1")
                                 << QStringLiteral("1000000.0000") << QStringLiteral("First tax levy");
    QTest::addRow("ArrearsEdit beyond")
        << QStringLiteral("sqlite") << QStringLiteral("ArrearsEdit") << QStringLiteral("10000000.009")
        << QStringLiteral("Interest on Arrears");
    // nan in two spellings on every engine, not on SQLite alone.
    for (const TestEngine& candidate : TestEnvironment::engines()) {
        const QString engine = candidate.name;
        QTest::addRow("Tax1 nan on %s", qPrintable(engine))
            << engine << QStringLiteral("Tax1") << QStringLiteral("nan") << QStringLiteral("First tax levy");
        QTest::addRow("ArrearsEdit NaN on %s", qPrintable(engine))
            << engine << QStringLiteral("ArrearsEdit") << QStringLiteral("NaN")
            << QStringLiteral("Interest on Arrears");
    }
}

// The largest each field holds is stored as typed.
void TestSiteSave::largestNumbersKept()
{
    Prefs prefs;
    prefs.Tax1->setText(QStringLiteral("999999.9999"));
    prefs.ArrearsEdit->setText(QStringLiteral("9999999.999"));
    // An empty Rounding field is saved as 0 rather than refused.
    prefs.RoundingEdit->setText(QString());
    MessageBox::clearHistory();
    prefs.PushButton12->click();
    // No box at all; on failure the first box's text is printed, and value(0) gives an empty
    // record if none exists.
    QVERIFY2(MessageBox::history().isEmpty(), qPrintable(MessageBox::history().value(0).text));
    QCOMPARE(siteColumn(QStringLiteral("Tax1")).toDouble(), 999999.9999);
    QCOMPARE(siteColumn(QStringLiteral("ArrearsInterest")).toDouble(), 9999999.999);
    QCOMPARE(siteColumn(QStringLiteral("Rounding")).toInt(), 0);
}

void TestSiteSave::unreadableNumbersRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    const QSqlRecord before = siteRow();
    Prefs prefs;
    QSignalSpy closed(&prefs, &QDialog::finished);
    // Other edits in the same OK, a site name and a language, must be dropped with the refused
    // number: the row compares equal and no Language entry appears.
    prefs.ALINE1->setText(QStringLiteral("Changed"));
    prefs.LangComboBox->setCurrentIndex(0);
    // The field is looked up by its object name from the data row.
    auto* edit = prefs.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(typed);
    MessageBox::clearHistory();
    prefs.PushButton12->click();

    QCOMPARE(closed.count(), 0);
    QCOMPARE(MessageBox::history().size(), 1);
    // The one box starts with the label, a colon and the typed text in double quotes, for example
    // Rounding: "5.5".
    QVERIFY2(MessageBox::history().first().text.startsWith(named + QStringLiteral(": \"") + typed +
                                                           QLatin1Char('"')),
             qPrintable(MessageBox::history().first().text));
    QCOMPARE(siteRow(), before);
    QVERIFY(!settings->hasEntry(SettingsKeys::Language));
}

void TestSiteSave::figureChangesRecorded()
{
    Prefs prefs;
    // 150 is what the fixture shows for the statement days, the OLD value of the second record.
    QCOMPARE(prefs.MaxStatementDaysEdit->text(), QStringLiteral("150"));
    prefs.RoundingEdit->setText(QStringLiteral("10"));
    // A cleared field is stored as 0 and recorded as NEW:'0'; emptiness is not refused as
    // unreadable.
    prefs.MaxStatementDaysEdit->clear();
    prefs.PushButton12->click();
    QSqlQuery q(QStringLiteral("SELECT Action, Info, Status FROM Actions WHERE Status='2' ORDER BY id"));
    QStringList records;
    while (q.next())
        records << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    QCOMPARE(records, (QStringList{QStringLiteral("CHANGED ROUNDING|OLD:'0' NEW:'10'"),
                                   QStringLiteral("CHANGED MAX STATEMENT DAYS|OLD:'150' NEW:'0'")}));
    QCOMPARE(siteColumn(QStringLiteral("MaxStatementDays")).toInt(), 0);
    // The newest row of the whole log, any status, must be SETTINGS SAVED, so it is written after
    // the change records.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT Info FROM Actions ORDER BY id DESC")).toString(),
             QStringLiteral("SETTINGS SAVED"));
}

void TestSiteSave::firstOkChangesNothingAReaderSees()
{
    // Snapshots taken before the dialog opens, so anything the dialog writes while loading also
    // counts as a change.
    const QMap<QString, QString> before = readerView();
    const QSqlRecord row = siteRow();
    Prefs prefs;
    QSignalSpy closed(&prefs, &QDialog::finished);
    prefs.PushButton12->click();
    QCOMPARE(closed.count(), 1);
    const QMap<QString, QString> after = readerView();
    // Only keys present before are compared, and each mismatch names the key with its old and new
    // text.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") +
                            after.value(it.key())));
    QCOMPARE(siteRow(), row);
    // An OK with nothing edited writes no change record at all.
    QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Status='2'")).toInt(),
             0);
}

void TestSiteSave::noOkWithoutTheSiteRow()
{
    // Without a SysInfo row the dialog loads nothing: OK is disabled, one box is shown and the
    // user list stays empty.
    QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM SysInfo")));
    // A stored language that a save would overwrite, so it shows whether saveSettings wrote
    // anything.
    settings->writeEntry(SettingsKeys::Language, QStringLiteral("de"));
    MessageBox::clearHistory();
    Prefs prefs;
    QVERIFY(!prefs.isLoaded());
    QVERIFY(!prefs.PushButton12->isEnabled());
    QCOMPARE(MessageBox::history().size(), 1);
    QVERIFY(prefs.ListBox1->count() == 0);
    prefs.saveSettings(); // even when reached another way, it writes nothing
    QCOMPARE(settings->text(SettingsKeys::Language), QStringLiteral("de"));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CONFIG'")).toInt(),
        0);
}

// The OK meets the database failing before it starts and at each of its
// statements in turn: the SQLite file read-only (a full disk), the server
// out of reach. The OK is done whole, or not at all and said once in the
// till's own words: the dialog stays open, and the site row, the settings
// and the action log are as they were. Once the database answers, OK
// again saves it all.
void TestSiteSave::failedOkLeavesNothing()
{
    QFETCH(QString, engineName);
    // Only a server engine gets an outage controller; on SQLite the pointer stays null and
    // FaultAtStatement is built with null.
    std::unique_ptr<ServerOutage> outage;
    if (engineName != QLatin1String("sqlite"))
        outage = std::make_unique<ServerOutage>(m_fixture.info());
    FaultAtStatement fault(outage.get());
    const auto actions = [] {
        return TestDatabase::scalar(QStringLiteral("SELECT COUNT(*) FROM Actions")).toInt();
    };
    const auto shown = [] {
        QStringList boxes;
        for (const MessageBox::Record& record : MessageBox::history())
            boxes << record.caption + QStringLiteral(": ") + record.text;
        return boxes.join(QLatin1String(" | "));
    };
    // A failure is said plainly when the box shows the till's storage-refused text or mentions the
    // database server.
    const auto saidPlainly = [](const QString& text) {
        return text == Utility::storageRefusedText() || text.contains(QLatin1String("database server"));
    };
    // One OK's changes: the site row's name, a figure with its record, a
    // setting with its record.
    const auto edit = [](Prefs& prefs, int run) {
        prefs.ALINE1->setText(QStringLiteral("SITE %1").arg(run));
        prefs.MaxStatementDaysEdit->setText(QString::number(100 + run));
        prefs.SmtpServer->setText(QStringLiteral("smtp%1.example").arg(run));
    };
    const auto saved = [](int run) {
        return siteColumn(QStringLiteral("ALINE1")) == QStringLiteral("SITE %1").arg(run) &&
               siteColumn(QStringLiteral("MaxStatementDays")).toInt() == 100 + run &&
               settings->text(SettingsKeys::SmtpServer) == QStringLiteral("smtp%1.example").arg(run);
    };

    int statements = 0;
    {
        Prefs prefs;
        edit(prefs, 0);
        // Armed at 0, this run still saves, and seen() gives the number of statements the OK sent,
        // which bounds the loop below.
        fault.arm(0);
        prefs.PushButton12->click();
        statements = fault.seen();
        fault.lift();
        QVERIFY(saved(0));
    }
    // Three edits, each with its own save and record, are expected to take at least four
    // statements.
    QVERIFY2(statements >= 4, "the OK sent fewer statements than expected");

    // Statement 0: the database fails before the OK, at the start of its transaction.
    DatabaseFault beforeOk(outage.get());
    // Run 0 makes the database fail before the OK starts, and each run from 1 to statements fails
    // at that statement of the OK, so every step of the save meets one failure.
    for (int statement = 0; statement <= statements; ++statement) {
        const QString at = QStringLiteral("fault at statement %1 of %2: ").arg(statement).arg(statements);
        // Events left from the previous run are handled before its boxes are cleared and snapshots
        // taken.
        QCoreApplication::processEvents(); // the last action is over
        MessageBox::clearHistory();
        const QSqlRecord row = siteRow();
        const QMap<QString, QString> view = readerView();
        const int logged = actions();
        Prefs prefs;
        QSignalSpy closed(&prefs, &QDialog::finished);
        edit(prefs, statement);
        if (statement == 0) {
            beforeOk.strike();
        } else {
            fault.arm(statement);
        }
        prefs.PushButton12->click();
        fault.lift();
        beforeOk.lift();
        if (outage)
            SqlStatement::scalar(QStringLiteral("SELECT 1")); // the test's reads connect again
        // A fault armed at a statement must have fired; only run 0, which strikes before the OK,
        // is exempt.
        QVERIFY2(statement == 0 || fault.fired(), qPrintable(at + "never reached"));
        const QString boxes = at + shown();
        // A closed dialog is accepted only on SQLite with no box and all three edits saved, the
        // case where the read-only file is met only at the commit.
        if (closed.count() == 1) {
            // The SQLite file made read-only only at the commit: its writes stand.
            QVERIFY2(!outage && MessageBox::history().isEmpty() && saved(statement), qPrintable(boxes));
            continue;
        }
        // Exactly one box, worded plainly, with nothing of the OK left in the site row, the
        // readers' view or the log count.
        QVERIFY2(MessageBox::history().size() == 1 && saidPlainly(MessageBox::history().first().text),
                 qPrintable(boxes));
        QCOMPARE(siteRow(), row);
        QCOMPARE(readerView(), view);
        QCOMPARE(actions(), logged);

        QCoreApplication::processEvents();
        MessageBox::clearHistory();
        // With the fault lifted, OK on the same still-open dialog must save the same edits, close
        // it and show no box.
        prefs.PushButton12->click();
        QVERIFY2(closed.count() == 1 && MessageBox::history().isEmpty(), qPrintable(at + shown()));
        QVERIFY2(saved(statement), qPrintable(at + "not saved once the database answered"));
    }
}

QTEST_MAIN(TestSiteSave)
#include "tst_sitesave.moc"
