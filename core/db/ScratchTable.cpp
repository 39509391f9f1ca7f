#include "core/db/ScratchTable.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/db/SqlStatement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QThread>

namespace {

std::function<void()>& sleeper()
{
    static std::function<void()> stored;
    return stored;
}

bool haveGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Restores the wait cursor on every way out (a reported SQL error has
// already taken it off; restoring then is harmless).
class WaitCursor
{
public:
    WaitCursor()
    {
        if (haveGui())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (haveGui() && QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Utility", text);
}

bool askToForce()
{
    const QString text = tr(
        "Brovanel has been waiting quite a long time for\na temporary system resource.\n\nShould I force its "
        "use or wait longer ?\n\nYou should only use Force if you know\nthere was an application crash and "
        "no\nother stations are busy !");
    const int answer = MessageBox::ask(mainWidget(), QMessageBox::Information, tr("Brovanel"), text,
                                       {tr("Force"), tr("Wait")}, 0, 1);
    return answer != 1;
}

} // namespace

bool ScratchTable::exists(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM temp"));
}

void ScratchTable::release(QSqlDatabase db)
{
    // A drop refused for a moment (a busy SQLite file) would leave every
    // till waiting for a table nobody holds: try again while it stands.
    for (int attempt = 1;; ++attempt) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("DROP TABLE temp")) || attempt == FailedCreations || !exists(db))
            return;
        pause();
    }
}

void ScratchTable::setSleeper(std::function<void()> newSleeper)
{
    sleeper() = std::move(newSleeper);
}

bool ScratchTable::acquire(const QString& columns, QSqlDatabase db)
{
    WaitCursor cursor;
    const QString create = QStringLiteral("CREATE TABLE temp (") + columns + QLatin1Char(')');
    int attempts = 0;
    int failedCreations = 0;
    for (;;) {
        if (!exists(db)) {
            QSqlQuery query(db);
            if (query.exec(create))
                return true;
            // Lost the race: another till created the table between the test
            // and the creation (and may have dropped it again already), or
            // the engine was busy. Both mean waiting like for any holder;
            // only a creation that keeps failing with no table in the way is
            // a fault.
            if (!exists(db) && ++failedCreations == FailedCreations) {
                SqlStatement::report(query);
                return false;
            }
        } else {
            failedCreations = 0;
        }
        pause();
        if (attempts == AskAfter) {
            attempts = 0;
            if (askToForce()) {
                QSqlQuery drop(db);
                if (!drop.exec(QStringLiteral("DROP TABLE temp")))
                    SqlStatement::report(drop);
                attempts = AfterForce;
            }
        }
        ++attempts;
    }
}

void ScratchTable::pause()
{
    if (sleeper())
        sleeper()();
    else
        QThread::msleep(1000);
}
