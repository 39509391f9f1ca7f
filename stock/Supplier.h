#pragma once

#include "stock/SupplierGui.h"
#include "stock/SupplierStore.h"

#include <QRegularExpression>

// The supplier manager: lists the suppliers, shows the chosen one in the
// fields, and adds, updates and deletes suppliers, each change confirmed,
// logged and followed by a fresh list.
class Supplier : public SupplierGui
{
    Q_OBJECT

public:
    explicit Supplier(QWidget* parent = nullptr, const char* name = nullptr);
    ~Supplier() override;

    void loadSuppliers();

    // A backslash and n (or N), as line breaks are stored on SQLite.
    QRegularExpression lineBreakExp;

public slots:
    void saveSettings() override;
    void newSupplier() override;
    void updateSupplier() override;
    void deleteSupplier() override;
    void supplierSelected(QTreeWidgetItem* item) override;

private slots:
    void clearSupplier() override;

private:
    void fitColumns();
    void showSupplier(const QTreeWidgetItem* row);
    SupplierStore::Record fields() const;
    // The chosen supplier's row, or a warning under `caption` and null.
    QTreeWidgetItem* chosenRow(const QString& caption);
    // Whether the fields can be stored; else a warning under `caption`.
    bool fieldsFit(const QString& caption);
    bool confirm(const QString& caption, const QString& question);
};
