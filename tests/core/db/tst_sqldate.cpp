// Stored dates read as a day and a time of day agree with the same values
// read as a date-time, in every form the engines hand back.

#include "core/db/SqlDate.h"

#include <QtTest>

class TestSqlDate : public QObject
{
    Q_OBJECT

private slots:
    void dayAndTimeAgree_data();
    void dayAndTimeAgree();
};

// Each row pairs a stored value with the day and time it should read as. An unreadable value
// expects a null QDate and a null QTime.
void TestSqlDate::dayAndTimeAgree_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    const QDate day(2026, 3, 29);
    QTest::newRow("SQLite text") << QVariant(QStringLiteral("2026-03-29 14:05:09")) << day << QTime(14, 5, 9);
    QTest::newRow("text with blanks")
        << QVariant(QStringLiteral(" 2026-03-29 14:05:09 ")) << day << QTime(14, 5, 9);
    QTest::newRow("text, a date alone") << QVariant(QStringLiteral("2026-03-29")) << day << QTime(0, 0);
    QTest::newRow("ISO text") << QVariant(QStringLiteral("2026-03-29T14:05:09")) << day << QTime(14, 5, 9);
    QTest::newRow("date-time") << QVariant(QDateTime(day, QTime(23, 59, 59))) << day << QTime(23, 59, 59);
    QTest::newRow("date") << QVariant(day) << day << QTime(0, 0);
    // A bad month or a letter in the day fails the whole value: neither the day nor the time
    // survives alone.
    QTest::newRow("no month 13") << QVariant(QStringLiteral("2026-13-01 10:00:00")) << QDate() << QTime();
    QTest::newRow("letters") << QVariant(QStringLiteral("2026-0x-01 10:00:00")) << QDate() << QTime();
    QTest::newRow("empty") << QVariant() << QDate() << QTime();
}

void TestSqlDate::dayAndTimeAgree()
{
    QFETCH(QVariant, stored);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    const SqlDate::DayAndTime read = SqlDate::toDayAndTime(stored);
    QCOMPARE(read.day, day);
    QCOMPARE(read.time, time);
    // Reading the same value as one date-time must give the same parts. On the failing rows,
    // whole.date() and whole.time() are null too.
    const QDateTime whole = SqlDate::toDateTime(stored);
    QCOMPARE(read.day, whole.date());
    QCOMPARE(read.time, whole.time());
}

QTEST_GUILESS_MAIN(TestSqlDate)
#include "tst_sqldate.moc"
