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
    QSqlQuery query(db);
    query.exec(QStringLiteral("DROP TABLE temp"));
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
    for (;;) {
        if (!exists(db)) {
            QSqlQuery query(db);
            if (query.exec(create))
                return true;
            // Another till created it between the test and the creation:
            // wait for it like for any other holder.
            if (!exists(db)) {
                SqlStatement::report(query);
                return false;
            }
        }
        if (sleeper())
            sleeper()();
        else
            QThread::msleep(1000);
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
