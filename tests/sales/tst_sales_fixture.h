#pragma once

// A till for one test: isolated settings, a fresh database on the chosen
// engine as the default connection, the Utility object and the main window.
// Modal dialogs are answered by ModalAnswerer; message boxes through the
// message-box helper's test hooks.

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/widgets/NumEntry.h"
#include "sales/Sales.h"
#include "core/base/Settings.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"
#include "core/TillWindow.h"
#include "core/Utility.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

// Answers the login keypad and text input dialogs as they come up.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
        m_timer.start();
    }

    QStringList codes;  // typed on the keypad, one per keypad shown
    QStringList inputs; // typed into input dialogs; a null text cancels
    int keypadsShown = 0;
    bool ranOutOfCodes = false;
    QStringList messages; // texts of the message boxes closed

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pad = qobject_cast<NumEntry*>(modal)) {
            ++keypadsShown;
            // Out of codes: log the administrator in, so a failing test
            // ends instead of waiting at the keypad for ever.
            if (codes.isEmpty())
                ranOutOfCodes = true;
            const QString code = codes.isEmpty() ? QStringLiteral("wyb") : codes.takeFirst();
            pad->lineEdit1->setText(code);
            pad->pushButton11->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            if (QAbstractButton* button = box->defaultButton() ? box->defaultButton() : box->escapeButton())
                button->click();
            else
                box->done(0);
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            const QString text = inputs.isEmpty() ? QString() : inputs.takeFirst();
            if (text.isNull()) {
                input->reject();
            } else {
                input->setTextValue(text);
                input->accept();
            }
        }
    }

    QTimer m_timer;
};

class SalesFixture
{
public:
    // Call from the test function; returns false after QSKIP/QFAIL.
    bool setUp(const QString& engineName, const std::function<void()>& beforeWindow = {})
    {
        MessageBox::resetTestHooks();
        MessageBox::setAutoAnswer(true);
        TestEnvironment::isolateSettings(m_dir.path());
        settings = new Settings;
        settings->writeEntry(QStringLiteral("/Global/InstallDir"),
                             qEnvironmentVariable("BROVANEL_STAGE_DIR"));
        settings->writeEntry(QStringLiteral("/Global/LogActions"), true);

        const TestEngine engine = TestEnvironment::engine(engineName);
        if (!engine.configured)
            return false;
        QString error;
        m_created =
            TestDatabase::create(engine, m_dir.path() + QStringLiteral("/db"),
                                 QString::fromLatin1(QSqlDatabase::defaultConnection), &m_info, &error);
        if (!m_created) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        settings->writeEntry(QStringLiteral("/Global/DBDriver"), engine.specDriver);

        utility = new Utility;
        if (!utility->loadSysInfo(false))
            return false;
        TillWindow::setSessionLostHandler([this] { ++sessionEnds; });
        if (beforeWindow)
            beforeWindow();
        window = new Sales(nullptr, "sales");
        return true;
    }

    ~SalesFixture()
    {
        delete window;
        delete utility;
        delete settings;
        window = nullptr;
        utility = nullptr;
        settings = nullptr;
        TillWindow::setSessionLostHandler({});
        MessageBox::resetTestHooks();
        if (m_otherOpen)
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
        if (m_created)
            TestDatabase::drop(m_info);
    }

    // Runs statements on a second connection, as another till would.
    bool runElsewhere(const QStringList& statements)
    {
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("other"), false);
        if (!other.isValid()) {
            other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other"));
            m_otherOpen = true;
        }
        if (!other.isOpen() && !other.open())
            return false;
        for (const QString& statement : statements) {
            QSqlQuery query(other);
            if (!query.exec(statement)) {
                qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
                return false;
            }
        }
        return true;
    }

    static QString scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query;
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return QStringLiteral("<none>");
        return query.value(0).toString();
    }

    static bool addUser(const QString& name, const QString& code)
    {
        QSqlQuery query;
        query.prepare(QStringLiteral("INSERT INTO Personel (Name, SP, Code) VALUES (?, ?, ?)"));
        query.addBindValue(name);
        query.addBindValue(name.left(2));
        query.addBindValue(code);
        return query.exec();
    }

    // Logs in through the real keypad; the codes are typed one per keypad.
    void logInWith(const QStringList& codes)
    {
        ModalAnswerer answerer;
        answerer.codes = codes;
        window->logout();
        QVERIFY2(!answerer.ranOutOfCodes, "the keypad was shown more often than expected");
    }

    Sales* window = nullptr;
    int sessionEnds = 0;

private:
    QTemporaryDir m_dir;
    TestDatabaseInfo m_info;
    bool m_created = false;
    bool m_otherOpen = false;
};

// Sets the till up on `engineName`; skips when that server is not
// configured (unless the test script requires it) and fails otherwise.
#define SET_UP(fixture, engineName, ...)                                                                     \
    if (!(fixture).setUp((engineName)__VA_OPT__(, ) __VA_ARGS__)) {                                          \
        if (!TestEnvironment::engine(engineName).configured && !TestEnvironment::serversRequired())        \
            QSKIP("database server not configured");                                                         \
        QFAIL("the till could not be set up");                                                               \
    }

inline void setUpTestApplication()
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (!translator) {
        translator = new QTranslator;
        QCoreApplication::installTranslator(translator);
    }
    styleName =
        QString::fromLatin1(QApplication::style()->metaObject()->className()).remove(QStringLiteral("Style"));
}
