#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class DocumentWriter;

// What the account documents (statement, journal and audit trails, renewal
// letter) share: the client's address block, the head they all open with,
// and how they write texts, money and dates.
class AccountDocument
{
    Q_DECLARE_TR_FUNCTIONS(Utility)

public:
    struct Client
    {
        QString name;
        QString postal;
        QString shipping;
        QString phone;
        QString cell;
        QString email;
        QString vatNo;
    };

    // The account's client, empty when the account has no row; nullopt
    // after a failure, which has been reported.
    static std::optional<Client> readClient(int account, QSqlDatabase db = QSqlDatabase::database());

    // Opens the head of a document for the Mail printer and writes its
    // attributes: type, logo (when the Mail printer prints it), number,
    // date, the account and its client's address, the site's address
    // lines, the print time and date, and `auto`. The caller adds its own
    // and closes it.
    static void openHead(DocumentWriter& doc, const QString& type, int account, const Client& client,
                         const QDateTime& now, const QString& autoAction);

    // A text for an attribute value; one from a client's record prints as
    // written (markup in it stays text).
    static QString quoted(const QString& text);
    static QString clientText(const QString& text);
    static QString money(double value);
    // A stored date as its day, "yyyy-MM-dd", whatever the engine hands back.
    static QString day(const QVariant& stored);
};

// The background of document rows by date: rows of one day share a colour,
// and each new day takes the other of two.
class DateBands
{
public:
    QString colourFor(const QString& day);

private:
    QString m_lastDay;
    bool m_flag = true;
};
