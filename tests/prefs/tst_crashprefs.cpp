// A till that dies in the middle of the preferences' OK, at every statement,
// on every engine: the site row and the records of the figures it changed
// are saved together or not at all, and the next OK then goes through.

#include "CrashRun.h"
#include "TillFixture.h"
#include "core/db/SqlStatement.h"
#include "prefs/Prefs.h"
#include "till/Utility.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each crash point gets its own site name, for example point 3 gives "SITE 3". The check can then
// tell whether this point's OK reached SysInfo.
QString siteName(int point)
{
    return QStringLiteral("SITE %1").arg(point);
}

QString statementDays(int point)
{
    // Point 3 gives "103"; the number changes with each point, so the change record for one point
    // cannot be mistaken for another's.
    return QString::number(100 + point);
}

// The OK of the preferences with `point`'s site name and statement days;
// whether the dialog closed.
bool pressOk(int point)
{
    Prefs prefs;
    QSignalSpy closed(&prefs, &QDialog::finished);
    prefs.ALINE1->setText(siteName(point));
    prefs.MaxStatementDaysEdit->setText(statementDays(point));
    // The run is armed only for a positive point, so with point zero the OK runs to its end
    // unarmed.
    if (CrashRun::point() > 0)
        CrashRun::arm();
    prefs.PushButton12->click();
    // finished is emitted once when OK goes through and the dialog closes; a refused or
    // interrupted OK leaves the count at zero.
    return closed.count() == 1;
}

} // namespace

class TestCrashPrefs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestApplication(); }

    void okDiesAnywhere_data() { TillFixture::addEngineRows(); }
    void okDiesAnywhere();

public:
    // Maps an action name to the code a child process runs. Unknown names give an empty action.
    // The child returns 3 when it cannot attach to the database, 5 when OK did not close the
    // dialog, and 0 otherwise.
    static CrashRun::ChildAction child(const QString& name);

private:
    QTemporaryDir m_dir;
};

CrashRun::ChildAction TestCrashPrefs::child(const QString& name)
{
    if (name != QLatin1String("ok"))
        return {};
    return [](const TestDatabaseInfo& info, const QString& folder) {
        setUpTestApplication();
        TillFixture till;
        // The child attaches to the database the parent prepared, using its own home folder under
        // the run's folder.
        if (!till.attach(info, folder + QStringLiteral("/home")).ok)
            return 3;
        // This is the same user the parent sets, so the child and the later repeat OK in the
        // parent run as the same user.
        utility->currentUser = QStringLiteral("Admin");
        const bool closed = pressOk(CrashRun::point());
        till.tearDown();
        return closed ? 0 : 5;
    };
}

void TestCrashPrefs::okDiesAnywhere()
{
    QFETCH(QString, engineName);
    TillFixture till;
    TEST_REQUIRE(till.setUp(engineName));
    utility->currentUser = QStringLiteral("Admin");
    // prepare stores this count before each point, so check compares only the "SETTINGS SAVED"
    // rows that the point itself added.
    const auto saves = [] {
        return CrashRun::count(QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Info='SETTINGS SAVED'"));
    };
    // For point 3 the pattern is "%NEW:'103'", which matches only records of this point's new
    // statement days.
    const auto recorded = [](int point) {
        return CrashRun::count(
            QStringLiteral("SELECT COUNT(*) FROM Actions WHERE Action='CHANGED MAX STATEMENT DAYS' "
                           "AND Info LIKE ?"),
            {QStringLiteral("%NEW:'") + statementDays(point) + QLatin1Char('\'')});
    };
    int savesBefore = 0;
    CrashRun::Action ok;
    ok.name = QStringLiteral("ok");
    ok.prepare = [&](int) {
        savesBefore = saves();
        return true;
    };
    // finished reports whether the child ran to its end. A finished run must have saved, the two
    // SysInfo fields must both be new or both be old, and the change record and the "Settings
    // saved" row must each number 1 when saved and 0 when not.
    ok.check = [&](int point, bool finished) {
        QStringList faults;
        const bool saved = CrashRun::text(QStringLiteral("SELECT ALINE1 FROM SysInfo")) == siteName(point);
        if (finished && !saved)
            faults << QStringLiteral("the whole OK did not save the site row");
        const QString days = CrashRun::text(QStringLiteral("SELECT MaxStatementDays FROM SysInfo"));
        if (saved != (days == statementDays(point)))
            faults << QStringLiteral("the site row is half saved");
        faults << CrashRun::expect(QStringLiteral("the records of the changed statement days"),
                                   QString::number(recorded(point)), QString::number(saved ? 1 : 0));
        faults << CrashRun::expect(QStringLiteral("the 'Settings saved' rows"),
                                   QString::number(saves() - savesBefore), QString::number(saved ? 1 : 0));
        // The next OK, at this till: saves what is missing, records each
        // change once.
        if (!pressOk(point))
            return faults << QStringLiteral("the next OK did not close");
        faults << CrashRun::expect(QStringLiteral("the site row after the next OK"),
                                   CrashRun::text(QStringLiteral("SELECT ALINE1 FROM SysInfo")),
                                   siteName(point));
        // Exactly one record is expected in both cases, so the repeat OK records the change only
        // when the first one did not.
        faults << CrashRun::expect(QStringLiteral("the records after the next OK"),
                                   QString::number(recorded(point)), QStringLiteral("1"));
        return faults;
    };
    // Each engine gets its own folder under the temporary directory.
    CrashRun run(till.info(), m_dir.filePath(engineName));
    QVERIFY2(run.runEveryPoint(ok), qPrintable(run.error()));
    qInfo("preferences OK on %s: %d crash points", qPrintable(engineName), run.points());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // When this yields a value, the process is running one child action and exits with that
    // action's code instead of running the tests.
    if (const std::optional<int> child = CrashRun::runIfStarted(&TestCrashPrefs::child))
        return *child;
    TestCrashPrefs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashprefs.moc"
