#pragma once

// What the tests see of the other tills and of the document previews: a
// till on its own connection that holds a table lock a moment, and an
// answerer for every preview that comes up.

#include "core/db/LockedTransaction.h"
#include "documents/DocPrint.h"

#include <QApplication>
#include <QAtomicInt>
#include <QList>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <functional>

// Presses Print (or Close) in every document preview that comes up; with
// `prints` given, one answer a preview in turn (true prints), then the
// constructor's answer.
class PreviewAnswerer : public QObject
{
public:
    explicit PreviewAnswerer(bool print) : m_print(print)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget())) {
                ++shown;
                texts << preview->previewText();
                QString document;
                QTextStream stream(&document);
                preview->root.save(stream, 1);
                documents << document;
                const bool print = prints.isEmpty() ? m_print : prints.takeFirst();
                (print ? preview->pushButton1 : preview->pushButton4)->click();
            }
        });
        m_timer.start();
    }
    QList<bool> prints;
    int shown = 0;
    QStringList texts;
    QStringList documents; // each preview's print document, as parsed

private:
    bool m_print;
    QTimer m_timer;
};

// Runs `meanwhile` once, the first time a document preview is up, then
// prints it (or closes it).
class WhilePreviewShows : public QObject
{
public:
    WhilePreviewShows(std::function<void()> meanwhile, bool print = true)
        : m_meanwhile(std::move(meanwhile)), m_print(print)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* preview = qobject_cast<DocPrint*>(QApplication::activeModalWidget());
            if (!preview || m_busy)
                return;
            m_busy = true;
            if (shown++ == 0)
                m_meanwhile();
            (m_print ? preview->pushButton1 : preview->pushButton4)->click();
            m_busy = false;
        });
        m_timer.start();
    }
    int shown = 0;

private:
    std::function<void()> m_meanwhile;
    bool m_print;
    bool m_busy = false;
    QTimer m_timer;
};

// Another till on a connection of its own: takes the lock of `tables` (the
// first one locked against other tills), runs its statements, holds the
// lock a moment and commits. start() returns once the statements ran, so
// what this till does next meets the lock.
class TillHoldingLock : public QThread
{
public:
    TillHoldingLock(const QStringList& tables, const QStringList& statements)
        : m_model(QSqlDatabase::database()), m_tables(tables), m_statements(statements)
    {
    }
    ~TillHoldingLock() override { wait(); }

    void start()
    {
        QThread::start();
        while (locked == 0 && !isFinished())
            QThread::msleep(5);
    }
    QAtomicInt locked;
    QAtomicInt failed;

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_model, QStringLiteral("otherTill"));
            if (db.open()) {
                LockedTransaction lock(m_tables, db);
                for (const QString& statement : m_statements) {
                    QSqlQuery query(db);
                    if (!query.exec(statement))
                        failed = 1;
                }
                locked = 1;
                QThread::msleep(400);
                if (!lock.commit())
                    failed = 1;
            } else {
                failed = 1;
            }
            locked = 2;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otherTill"));
    }

private:
    QSqlDatabase m_model;
    QStringList m_tables;
    QStringList m_statements;
};
