/*
 * Gives each till test its own database, settings store and site services, and answers the modal
 * dialogs the till opens. setUp() and attach() run a database stage (settings isolated and
 * cleared, automatic message-box answers, database created or opened on the default connection and
 * readied as at start-up), then build Settings and Utility. tearDown(), also run by the
 * destructor, removes every connection and drops only a database this fixture created. A second
 * connection named "other" acts as another till, and timer-driven answerers poll every 10 ms for
 * the active modal widget and fill it in.
 */
#include "TillFixture.h"

#include "core/base/MessageBox.h"
#include "core/db/ScratchTable.h"
#include "core/db/SessionLimits.h"
#include "core/db/SqlDialect.h"
#include "core/db/TillPresence.h"
#include "core/db/UnsureActions.h"
#include "core/widgets/NumEntry.h"
#include "core/widgets/ScreenFit.h"
#include "till/Utility.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTranslator>
#include <QtTest>

namespace {

const QString kOther = QStringLiteral("other");

QString defaultConnection()
{
    return QString::fromLatin1(QSqlDatabase::defaultConnection);
}

} // namespace

TillFixture::~TillFixture()
{
    tearDown();
}

void TillFixture::isolateSettingsOnce()
{
    // Every fixture in the process shares one temporary folder, isolated once; later fixtures rely
    // on clearSettings() to empty the store instead.
    static QTemporaryDir folder;
    static bool done = false;
    if (!done) {
        TestEnvironment::isolateSettings(folder.path());
        done = true;
    }
}

void TillFixture::addEngineRows()
{
    TestEnvironment::addEngineRows();
}

TestStep TillFixture::createDatabase(const QString& engineName, const QString& folder,
                                     const QString& connectionName, TestDatabaseInfo* info)
{
    // Availability is checked first, so an absent server becomes a skip or failure rather than a
    // connection error; on success the connection keys are written so the till's start-up finds
    // this database.
    const TestEngine engine = TestEnvironment::engine(engineName);
    TestStep step = TestStep::engineAvailable(engine);
    if (!step.ok)
        return step;
    QString error;
    if (!TestDatabase::create(engine, folder, connectionName, info, &error))
        return TestStep::failed(error);
    TestDatabase::writeConnectionSettings(*info);
    return step;
}

TestStep TillFixture::setUp(const QString& engineName)
{
    TestStep step = setUpDatabase(engineName);
    if (!step.ok)
        return step;
    // Settings is built only after the database stage succeeded; on failure it and utility stay
    // null, which tearDown() deletes without effect.
    settings = new Settings;
    return setUpServices();
}

TestStep TillFixture::setUpDatabase(const QString& engineName)
{
    isolateSettingsOnce();
    TestEnvironment::clearSettings();
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    const TestStep step = createDatabase(engineName, m_dir.path(), defaultConnection(), &m_info);
    // Set as soon as creation succeeds, so the database is dropped even when readying the
    // connection then fails.
    m_created = step.ok;
    // Readied as the till's start-up readies its connection.
    if (step.ok && !SqlDialect::prepareConnection(QSqlDatabase::database()))
        return TestStep::failed(QStringLiteral("the connection could not be readied"));
    return step;
}

TestStep TillFixture::attach(const TestDatabaseInfo& info, const QString& settingsFolder)
{
    const TestStep step = attachDatabase(info, settingsFolder);
    if (!step.ok)
        return step;
    settings = new Settings;
    return setUpServices();
}

TestStep TillFixture::attachDatabase(const TestDatabaseInfo& info, const QString& settingsFolder)
{
    // Used for a second till on a database another fixture made: it gets its own settings folder,
    // and m_created stays false so only the creating fixture drops it.
    TestEnvironment::isolateSettings(settingsFolder);
    TestEnvironment::clearSettings();
    MessageBox::resetTestHooks();
    MessageBox::setAutoAnswer(true);
    QString error;
    if (!TestDatabase::open(info, defaultConnection(), &error))
        return TestStep::failed(error);
    if (!SqlDialect::prepareConnection(QSqlDatabase::database()))
        return TestStep::failed(QStringLiteral("the connection could not be readied"));
    m_info = info;
    m_created = false; // the fixture that made it drops it
    TestDatabase::writeConnectionSettings(info);
    return TestStep::done();
}

TestStep TillFixture::setUpServices()
{
    // Action logging is switched on in the settings before Utility is built and loads the site's
    // information.
    settings->writeEntry(SettingsKeys::LogActions, true);
    utility = new Utility;
    if (!utility->loadSysInfo(false))
        return TestStep::failed(QStringLiteral("site settings did not load"));
    return TestStep::done();
}

void TillFixture::tearDown()
{
    // Utility and Settings go first, while the connections still exist; a second call finds null
    // pointers and m_created false and only removes connections again.
    delete utility;
    utility = nullptr;
    delete settings;
    settings = nullptr;
    MessageBox::resetTestHooks();
    // What this till's actions left unsettled is the database's just dropped.
    UnsureActions::clearForTests();
    const QStringList names = QSqlDatabase::connectionNames();
    // Every connection, including "other" and any clone, is closed inside its own block so the
    // handle is gone before removeDatabase(); the drop comes last, when this process holds no
    // session.
    for (const QString& name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    if (m_created)
        TestDatabase::drop(m_info);
    m_created = false;
}

QSqlDatabase TillFixture::openSecondConnection(const QString& connectionName) const
{
    // The clone copies the default connection's driver, host, user and password; whether it opened
    // is seen through the returned handle's isOpen().
    QSqlDatabase db = QSqlDatabase::cloneDatabase(defaultConnection(), connectionName);
    db.open();
    return db;
}

// Reconnects an existing connection on another port, for example a TcpForwarder's, with connect
// options recomputed from its dialect; true only when it opens and is readied.
bool TillFixture::reconnectOn(QSqlDatabase db, int port)
{
    db.close();
    db.setPort(port);
    db.setConnectOptions(SessionLimits::connectOptions(SqlDialect::fromDatabase(db)));
    return db.open() && SqlDialect::prepareConnection(db);
}

bool TillFixture::runElsewhere(const QStringList& statements)
{
    // The "other" connection is cloned from the default one on first use and kept until
    // tearDown(). The loop stops at the first failing statement; an empty list only makes sure the
    // connection is open, which holdScratchElsewhere() relies on.
    QSqlDatabase other = QSqlDatabase::database(kOther, false);
    if (!other.isValid())
        other = QSqlDatabase::cloneDatabase(defaultConnection(), kOther);
    if (!other.isOpen() && !other.open())
        return false;
    for (const QString& statement : statements) {
        if (!TestDatabase::exec(statement, {}, kOther))
            return false;
    }
    return true;
}

bool TillFixture::holdScratchElsewhere(const QString& columns)
{
    if (!runElsewhere({}))
        return false;
    return ScratchTable::acquire(columns, QSqlDatabase::database(kOther, false));
}

void TillFixture::releaseScratchElsewhere()
{
    ScratchTable::release(QSqlDatabase::database(kOther, false));
}

bool TillFixture::addUser(const QString& name, const QString& code)
{
    return TestDatabase::exec(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES (?, ?, ?)"),
                              {name, name.left(2), code});
}

bool TillFixture::waitUntilStopped(const QString& token, const QSqlDatabase& db)
{
    if (!ageBeatPastFreeLock(token, db))
        return false;
    // Polls every 20 ms for up to 30 s; the final check decides the result, so a stop seen right
    // at the deadline still counts.
    const QDeadlineTimer deadline(30000); // a loaded server takes its time
    while (!TillPresence::isStopped(token, db) && !deadline.hasExpired())
        QTest::qWait(20);
    return TillPresence::isStopped(token, db);
}

bool TillFixture::ageBeatPastFreeLock(const QString&, const QSqlDatabase& db)
{
    // Only dialects with session locks need the test clock moved past FreeLockAfter, by 5 seconds
    // more; others succeed at once.
    if (!SqlDialect::fromDatabase(db).hasSessionLocks())
        return true;
    return watchBeatStandStill(db, TillPresence::FreeLockAfter + 5);
}

bool TillFixture::ageBeat(const QString&, const QSqlDatabase& db)
{
    return watchBeatStandStill(db, TillPresence::staleAfter() + 5);
}

bool TillFixture::watchBeatStandStill(const QSqlDatabase& db, int seconds)
{
    // No real time passes: the beats are watched and the test clock advanced by `seconds`; false
    // only when the connection is closed.
    if (!db.isOpen())
        return false;
    TillPresence::watchBeats(db);
    TillPresence::advanceClockForTests(seconds);
    return true;
}

bool TillFixture::addActionRows(int count)
{
    QSqlDatabase db = QSqlDatabase::database();
    // All rows go in one transaction; a failed insert rolls back, so no partial set remains. Info
    // holds the row number, 0 to count-1.
    if (!db.transaction())
        return false;
    for (int row = 0; row < count; ++row) {
        if (!TestDatabase::exec(QStringLiteral("INSERT INTO Actions (MyDate,Action,Who,Info,Status) VALUES "
                                               "('2024-02-29 10:00:00','ADD ITEM','ANN',?,'0')"),
                                {QString::number(row)})) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

void TillFixture::answerKeypad(const QString& code, bool pressOk)
{
    // The timer has no parent and deletes itself once it finds the keypad; until then it keeps
    // polling every 10 ms. With pressOk false the keypad is rejected instead.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, code, pressOk] {
        auto* pad = qobject_cast<NumEntry*>(QApplication::activeModalWidget());
        if (!pad)
            return;
        timer->stop();
        timer->deleteLater();
        QTest::keyClicks(pad->lineEdit1, code);
        if (pressOk)
            pad->pushButton11->click();
        else
            pad->reject();
    });
    timer->start();
}

const QString ModalAnswerer::NewTable = QStringLiteral("<New Table>");

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The order matters: keypad, then message box, then a table picker only when picks remain or
    // cancelsExtraPickers is set, then an input dialog; any other modal is left alone.
    if (auto* pad = qobject_cast<NumEntry*>(modal)) {
        ++keypadsShown;
        // Out of codes: log the administrator in, so a failing test ends
        // instead of waiting at the keypad for ever.
        if (codes.isEmpty())
            ranOutOfCodes = true;
        const QString code = codes.isEmpty() ? QStringLiteral("wyb") : codes.takeFirst();
        pad->lineEdit1->setText(code);
        pad->pushButton11->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        messages << box->text();
        answerWithDefault(box);
    } else if (modal && modal->inherits("TableEntry") && (!picks.isEmpty() || cancelsExtraPickers)) {
        answerPicker(qobject_cast<QDialog*>(modal));
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
        // With no queued input the text is null and the dialog is rejected.
        const QString text = inputs.isEmpty() ? QString() : inputs.takeFirst();
        if (text.isNull()) {
            input->reject();
        } else {
            input->setTextValue(text);
            input->accept();
        }
    }
}

void ModalAnswerer::answerPicker(QDialog* picker)
{
    ++pickersShown;
    if (picks.isEmpty())
        ranOutOfPicks = true;
    // With no pick left, a null pick goes to pickInTablePicker(), which clicks pushButton2.
    if (!pickInTablePicker(picker, picks.isEmpty() ? QString() : picks.takeFirst()))
        ranOutOfPicks = true; // no such table in view: the test expected another list
}

void answerWithDefault(QMessageBox* box)
{
    // The default button is clicked, else the escape button; a box with neither is closed with
    // result 0.
    if (QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->escapeButton())
        button->click();
    else
        box->done(0);
}

// The picker is known by its class and its widgets' names: this fixture
// sits below the order entry that builds it.
bool pickInTablePicker(QDialog* picker, const QString& pick)
{
    const auto button = [picker](const char* name) {
        return picker->findChild<QPushButton*>(QLatin1String(name));
    };
    // A null pick clicks pushButton2, and NewTable clicks pushButton1; any other pick is matched
    // against the items' tooltips, selected and confirmed with Return.
    if (pick.isNull()) {
        button("pushButton2")->click();
        return true;
    }
    if (pick == ModalAnswerer::NewTable) {
        button("pushButton1")->click();
        return true;
    }
    auto* pictures = picker->findChild<QListWidget*>(QStringLiteral("iconView1"));
    for (int row = 0; row < pictures->count(); ++row) {
        if (pictures->item(row)->toolTip() == pick) {
            pictures->setCurrentRow(row);
            QTest::keyClick(pictures, Qt::Key_Return);
            return true;
        }
    }
    // When no item matches, pushButton2 is clicked and false tells the caller the pick was not
    // found.
    button("pushButton2")->click();
    return false;
}

WaiterAnswerer::WaiterAnswerer(const QString& code, const QString& table) : m_code(code), m_table(table)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &WaiterAnswerer::poll);
    m_timer.start();
}

void WaiterAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* pad = qobject_cast<NumEntry*>(modal);
    // Only the code keypad hides what is typed; amounts are left alone.
    if (pad && pad->lineEdit1->echoMode() == QLineEdit::Password) {
        ++keypadsShown;
        pad->lineEdit1->setText(m_code);
        pad->pushButton11->click();
    } else if (modal && modal->inherits("TableEntry")) {
        // Each refill queues NewTable and then the table, so the picker shown now gets NewTable
        // and the next one the table; pickersShown counts refills, so two pickers in a row count
        // once.
        if (m_picks.isEmpty()) {
            ++pickersShown;
            m_picks = QStringList{ModalAnswerer::NewTable, m_table};
        }
        pickInTablePicker(qobject_cast<QDialog*>(modal), m_picks.takeFirst());
    }
}

void setUpTestApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    ScreenFit::fitEveryWindow();
    // The translator is made and installed once per process; later calls find it set.
    if (!translator) {
        translator = new QTranslator;
        QCoreApplication::installTranslator(translator);
    }
    // The style's class name with "Style" removed: QFusionStyle gives "QFusion".
    styleName =
        QString::fromLatin1(QApplication::style()->metaObject()->className()).remove(QStringLiteral("Style"));
}
