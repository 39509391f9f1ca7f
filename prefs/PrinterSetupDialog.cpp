/*
 * Builds the page set-up dialog for one printer role from a current Choice and reads the edited
 * values back as a Choice. It refuses OK for a printer name that is neither a path into an
 * existing folder nor one of the machine's printers. Each combo box carries its stored number as
 * item data, so choice() returns those numbers rather than the shown texts, and select() falls
 * back to the first entry for an unknown value. The printer list comes from machinePrinters(),
 * which tests replace through a process-wide optional set by setMachinePrintersForTests.
 */
#include "prefs/PrinterSetupDialog.h"

#include "core/base/MessageBox.h"
#include "core/widgets/FormParts.h"
#include "documents/StoredPageSize.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSpinBox>

namespace {

constexpr int MaxNameLength = 255;
constexpr int MaxCopies = 99;

std::optional<QStringList>& testPrinters()
{
    // A function-local static, so the override exists once per process and is built on first use;
    // while it is empty, the real printers are asked.
    static std::optional<QStringList> names;
    return names;
}

} // namespace

PrinterSetupDialog::PrinterSetupDialog(const QString& roleCaption, const Choice& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(tr("Printer Setup - %1").arg(roleCaption));
    auto* form = new QFormLayout(this);

    printerBox = FormParts::named(new QComboBox(this), "printerBox");
    printerBox->setEditable(true);
    printerBox->lineEdit()->setMaxLength(MaxNameLength);
    // The default printer's entry carries an empty string as data, which matches a Choice whose
    // printerName is empty.
    printerBox->addItem(tr("This machine's default printer"), QString());
    for (const QString& name : machinePrinters())
        printerBox->addItem(name, name);
    // Looked up by data, not text, so an empty stored name finds the default entry even though
    // that entry's text is translated.
    int index = printerBox->findData(current.printerName);
    if (index < 0) { // a file or device, or a printer this machine no longer has
        // The unknown name is appended as its own entry and chosen, so it is shown rather than
        // replaced by the default printer.
        printerBox->addItem(current.printerName, current.printerName);
        index = printerBox->count() - 1;
    }
    printerBox->setCurrentIndex(index);
    printerBox->setToolTip(tr("A printer of this machine, or the full path of a file or device (such as "
                              "/dev/usb/lp0) that takes the slips as they are printed"));
    form->addRow(tr("Printer"), printerBox);

    orientationBox = FormParts::named(new QComboBox(this), "orientationBox");
    orientationBox->addItem(tr("Portrait"), 0);
    orientationBox->addItem(tr("Landscape"), 1);
    // Orientation and colour items carry 0 and 1 as data; an out-of-range stored value selects the
    // first item (portrait, grey scale) through select().
    select(orientationBox, current.orientation);
    form->addRow(tr("Orientation"), orientationBox);

    pageSizeBox = FormParts::named(new QComboBox(this), "pageSizeBox");
    // Each StoredPageSize number below Custom gets an entry named by its page size, with the
    // number as data; a stored Custom value is not listed and so falls back to the first entry.
    for (int stored = 0; stored < StoredPageSize::Custom; ++stored)
        pageSizeBox->addItem(StoredPageSize::toPageSize(stored).name(), stored);
    select(pageSizeBox, current.pageSize);
    form->addRow(tr("Page size"), pageSizeBox);

    colourBox = FormParts::named(new QComboBox(this), "colourBox");
    colourBox->addItem(tr("Grey scale"), 0);
    colourBox->addItem(tr("Colour"), 1);
    select(colourBox, current.colorMode);
    form->addRow(tr("Colour"), colourBox);

    copiesBox = FormParts::named(new QSpinBox(this), "copiesBox");
    copiesBox->setRange(1, MaxCopies);
    // A stored count outside 1..99 is clamped when shown: 0 shows as 1 and 150 as 99.
    copiesBox->setValue(qBound(1, current.copies, MaxCopies));
    form->addRow(tr("Copies"), copiesBox);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PrinterSetupDialog::reject);
}

PrinterSetupDialog::~PrinterSetupDialog() = default;

void PrinterSetupDialog::select(QComboBox* box, int value)
{
    const int index = box->findData(value);
    // findData gives -1 when no item has the value, and index 0 is taken then.
    box->setCurrentIndex(index >= 0 ? index : 0);
}

QStringList PrinterSetupDialog::machinePrinters()
{
    // An override, even an empty list, takes precedence over the system query.
    if (testPrinters())
        return *testPrinters();
    return QPrinterInfo::availablePrinterNames();
}

void PrinterSetupDialog::setMachinePrintersForTests(std::optional<QStringList> names)
{
    testPrinters() = std::move(names);
}

// The name as typed, or the printer of the entry whose text it is.
QString PrinterSetupDialog::chosenPrinter() const
{
    const QString typed = printerBox->currentText().trimmed();
    const int index = printerBox->findText(typed, Qt::MatchExactly);
    // Typing the exact text of a listed entry, such as the default printer's caption, maps back to
    // that entry's data (empty for the default); anything else is returned trimmed, as typed.
    return index >= 0 ? printerBox->itemData(index).toString() : typed;
}

PrinterSetupDialog::Choice PrinterSetupDialog::choice() const
{
    return Choice{chosenPrinter(), orientationBox->currentData().toInt(), pageSizeBox->currentData().toInt(),
                  colourBox->currentData().toInt(), copiesBox->value()};
}

void PrinterSetupDialog::accept()
{
    const QString name = chosenPrinter();
    // A path must lead to a device or into a folder that exists; any other
    // name must be one of this machine's printers.
    if (name.startsWith(QLatin1Char('/'))) {
        const QFileInfo target(name);
        // For /dev/usb/lp0 the device itself exists; for a new file such as /tmp/slips.txt, only
        // its folder /tmp need exist.
        if (!target.exists() && !target.dir().exists()) {
            MessageBox::warning(this, windowTitle(), tr("The folder of %1 does not exist.").arg(name));
            // Returning without QDialog::accept leaves the dialog open so the name can be
            // corrected.
            return;
        }
    } else if (!name.isEmpty() && !machinePrinters().contains(name)) {
        // Reached only for a non-empty name outside the printer list; an empty name, meaning the
        // default printer, passes both checks.
        MessageBox::warning(this, windowTitle(),
                            tr("This machine has no printer called %1. Choose one of the list, or give the "
                               "full path of a file or device.")
                                .arg(name));
        return;
    }
    QDialog::accept();
}
