#pragma once

#include "BareStatements.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class Sales;

// Answers what the till asks while an action runs, at once (a timer that
// fires on every pass of the dialog's event loop, so the answer adds no
// wait): a waiter's code on the code keypad, the first free table in the
// table picker, the next of `dates` in the date picker, Print in the report
// viewer (its first page in the pager) and in the document preview (to the
// printer's file), the default button of a message box (remembered, since a
// benchmark run expects none).
class TillAnswerer : public QObject
{
public:
    explicit TillAnswerer(const QString& code);
    QStringList messages;
    QList<QDate> dates;

private:
    void poll();
    void pickTable(QDialog* picker);
    QString m_code;
    QPointer<QDialog> m_picker;
    QTimer m_timer;
};

// The till's main window on a database the way the program opens it, with
// the printers writing to files, logged in as one of the generated year's
// waiters (the first unless told: a waiter works at one till at a time);
// and the actions the benchmarks time.
class BenchTill
{
public:
    explicit BenchTill(const TestDatabaseInfo& database, int waiter = 0);
    ~BenchTill();
    BenchTill(const BenchTill&) = delete;
    BenchTill& operator=(const BenchTill&) = delete;

    // Opens the database, the services and the window, and logs in.
    bool open();
    // The same up to the login keypad: the till as a process has it before
    // its first login.
    bool openToLogin();
    bool loggedIn() const;
    void close();
    QString error() const { return m_error; }
    // Message boxes that came up; a clean run has none.
    QStringList messages() const;

    // A new table account for one run, so each order starts afresh.
    int newTable();
    // The account chosen at the till, as a waiter picks a table.
    void choose(int account);
    void ringUpOrder(); // ten lines
    void order();       // F7
    void bill();        // F8 with the order saved
    void loadPayment(int account);
    void pay();   // F8 on the receipt tab
    void login(); // log-out, then log-in and next customer
    // The client found by account number, as a cashier finds one (the
    // history lists the client the window has found).
    void findClient(int account);
    void showHistory(); // "Forever"
    // Start-up to the login keypad, in milliseconds; the till is closed
    // before and opened again after. Negative after a failure.
    double startUp();

    QWidget* window() const;
    Sales* sales() const { return m_window; }
    // The dates the next date pickers are answered with, in order.
    void answerDates(const QList<QDate>& dates);
    // Boxes whose text holds one of these are what an action asks (the
    // cash up's mode, the offer to empty the log): not told as messages.
    void expectBoxes(const QStringList& fragments) { m_expected += fragments; }
    // Moves the boxes shown so far to messages() (those expected left out).
    void collectBoxes();
    QList<BareStatements::Line> orderLines() const { return m_lines; }
    QString waiterName() const;
    QString hostName() const;
    // The money owed on the open or last bill of an account.
    QString owed(int account) const;
    int lastInvoice(int account) const;

private:
    TestDatabaseInfo m_database;
    QTemporaryDir m_printed;
    Sales* m_window = nullptr;
    TillAnswerer* m_answerer = nullptr;
    QList<BareStatements::Line> m_lines;
    QStringList m_messages;
    QStringList m_expected;
    QString m_error;
    int m_tables = 0;
    int m_waiter = 0;
};
