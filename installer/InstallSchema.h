#pragma once

#include "InstallDialect.h"

#include <QList>
#include <QStringList>

// The 23 tables of the database in the three dialects, and the first rows
// of a new database.
class InstallSchema
{
public:
    static QStringList sqliteSchema();
    static QStringList mysqlSchema();
    static QStringList postgresSchema(); // BEGIN, sequences and tables, COMMIT
    static QStringList schema(InstallDialect::Kind kind);

    // The five first rows: CASH, two sample tables, the site row, Admin.
    static QStringList initialRows(InstallDialect::Kind kind);

    static QStringList tableNames();
    // One table's CREATE TABLE statement, under another name when asked.
    static QString createStatement(const QString& table, InstallDialect::Kind kind,
                                   const QString& asName = {});
    // A table's columns in creation order, and one column's definition.
    static QStringList columnNames(const QString& table);
    static QString columnDefinition(const QString& table, const QString& column, InstallDialect::Kind kind);
    // The primary key column of a table (case-insensitive name), or empty.
    static QString keyColumn(const QString& table);

    struct SequenceUse
    {
        QString sequence;
        QStringList tables;  // tables whose key the sequence assigns
        QStringList columns; // the key column of each of those tables
    };
    // The PostgreSQL sequences and the keys they assign.
    static QList<SequenceUse> sequences();

    // The indexes the till's look-ups need on a year of sales (an open
    // invoice by account, the open invoices of the table picker, an
    // invoice's lines, an account's ledger, a bill's ledger row, the lines
    // and ledger rows of a report's days, the log rows of restored open
    // sales). The tables and their columns stay as they are.
    struct Index
    {
        QString name; // one name per database on SQLite and PostgreSQL
        QString table;
        QStringList columns;
    };
    static QList<Index> indexes();
    static QString createIndexStatement(const Index& index);
};
