#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// The page set-up of one printer role: the printer (this machine's default
// printer, one of its CUPS printers, or the path of a file or device that
// takes raw jobs), orientation, page size, colour mode and copies.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        QString printerName; // empty: the machine's default printer
        int orientation = 0; // 0 portrait, 1 landscape
        int pageSize = 0;    // as StoredPageSize numbers them
        int colorMode = 0;   // 0 grey scale, 1 colour
        int copies = 1;
    };

    PrinterSetupDialog(const QString& roleCaption, const Choice& current, QWidget* parent = nullptr);
    ~PrinterSetupDialog() override;

    Choice choice() const;

    // This machine's CUPS printers; tests name them instead.
    static QStringList machinePrinters();
    static void setMachinePrintersForTests(std::optional<QStringList> names);

    QComboBox* printerBox = nullptr;
    QComboBox* orientationBox = nullptr;
    QComboBox* pageSizeBox = nullptr;
    QComboBox* colourBox = nullptr;
    QSpinBox* copiesBox = nullptr;
    QDialogButtonBox* buttons = nullptr;

public slots:
    void accept() override;

private:
    QString chosenPrinter() const;
    static void select(QComboBox* box, int value);
};
