#pragma once

#include "TillFixture.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <initializer_list>

// Rows of a shop's trading for the day-end tests, on every engine. Keys are
// given explicitly, so no test depends on how an engine numbers new rows.
class DayEndRows
{
public:
    static bool client(int account, const QString& name);
    static bool invoice(int number, int account, const QString& status, const QString& date,
                        const QString& waiter = QStringLiteral("ANN"), double rate1 = 0.0,
                        double rate2 = 0.0);
    // An invoice line; `cashUp` its counted mark.
    static bool line(int number, int invoice, const QString& description, double quantity, double price,
                     double cost = 0.0, const QString& taxes = QStringLiteral("NN"),
                     const QString& date = QString(), int cashUp = 0, bool archived = false);
    static bool ledger(int account, const QString& code, double amount, int number, const QString& date,
                       double rounding = 0.0, const QString& status = QString(), int crossRef = 0,
                       bool archived = false);
    // A Receipt row with its six tenders in the order cash, card, cheque,
    // coupon, EFT, bad debt.
    static bool receipt(int number, int account, const QString& date, const QList<double>& tenders,
                        double tip = 0.0, const QString& waiter = QStringLiteral("ANN"));

    static int count(const QString& table, const QString& where = QStringLiteral("1=1"),
                     const QVariantList& values = {});
    static QString text(const QString& sql, const QVariantList& values = {});

    // Every row of the till's tables but Login, as sorted texts per table.
    static QMap<QString, QStringList> allRows();
};

// Money as the documents write it, in the till's way of writing numbers.
QString money(double value);
QStringList moneyList(std::initializer_list<double> values);

// One print document read back: the head's, each item's and the tail's
// attributes, as the characters they print.
struct PrintedDocument
{
    QMap<QString, QString> head;
    QList<QMap<QString, QString>> items;
    QMap<QString, QString> tail;

    static PrintedDocument parse(const QString& text);
    static PrintedDocument fromRoot(const QDomElement& root);
    QString type() const { return head.value(QStringLiteral("type")); }
    // The items' values of one attribute, in order.
    QStringList column(const QString& attribute) const;
};

// Answers every preview of the document printer with Process (or Close),
// keeping what each showed; `shown` runs first, with the count so far.
class PreviewKeeper : public QObject
{
public:
    explicit PreviewKeeper(bool close = false);
    QList<PrintedDocument> documents;
    std::function<void(int)> shown;

private:
    QTimer m_timer;
    bool m_close;
};
