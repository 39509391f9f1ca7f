#pragma once

#include <QList>
#include <QString>

#include <optional>

// The statements of the supplier manager on the Supply table, which has no
// key: a supplier is known by its company as stored. Every text is stored
// in capitals; on SQLite a line break is stored as a backslash and n.
class SupplierStore
{
public:
    struct Record
    {
        QString company;
        QString contact;
        QString email;
        QString phone;
        QString fax;
        QString cell;
        QString notes;
        QString postal;
        QString physical;
    };

    // Every supplier by company, texts as stored.
    static std::optional<QList<Record>> list();
    static bool add(const Record& record);
    // Every supplier whose company is exactly `company` takes the values.
    static bool update(const QString& company, const Record& record);
    // One supplier whose company is exactly `company` goes.
    static bool remove(const QString& company);

    // The record as it would be stored, and the first field that would not
    // fit its column (its index in Record order, -1 when all fit).
    static Record storedForm(const Record& record);
    static int tooLong(const Record& stored);
    static int width(int field);
};
