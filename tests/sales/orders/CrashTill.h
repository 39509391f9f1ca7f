#pragma once

// The till of a crash test's child: the real window on the test's database,
// its printers writing to files in the child's folder (the paper the dying
// till has printed), ANN at the till and serving the next customer.

#include "CrashRun.h"
#include "TillFixture.h"
#include "core/base/Settings.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <memory>

class CrashTill : public TillWindowFixture<Sales>
{
public:
    TestStep start(const TestDatabaseInfo& info, const QString& folder)
    {
        setUpTestApplication();
        const TestStep step = attach(info, folder + QStringLiteral("/home"), [folder] {
            printTo(folder);
            settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
        });
        if (!step.ok)
            return step;
        utility->currentUser = QStringLiteral("ANN");
        utility->setWaiter(QStringLiteral("ANN"));
        window->qtyCheck = false;
        nextCustomer = std::make_unique<WaiterAnswerer>(QStringLiteral("4321"));
        return step;
    }

    // Every printer of the till writes to <folder>/<role>.prn, at once.
    static void printTo(const QString& folder)
    {
        QDir().mkpath(folder);
        for (const char* role : {"Invoice", "Kitchen", "Label", "Receipt"}) {
            const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
            settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
            settings->writeEntry(group + QStringLiteral("Preview"), QString());
            settings->writeEntry(group + QStringLiteral("PrinterName"),
                                 folder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"));
        }
        utility->resetDocPrint();
    }

    void chooseAccount(int account, const QString& name)
    {
        utility->setAccount(account);
        window->NameComboBox->setEditText(name);
        window->tab->setEnabled(true);
    }

    // The numbers of the documents printed to <folder>/<role>.prn, each as
    // often as it was printed; `start` finds a document's number.
    static QStringList printed(const QString& folder, const QString& role, const QString& start)
    {
        QFile file(folder + QLatin1Char('/') + role + QStringLiteral(".prn"));
        QStringList numbers;
        if (!file.open(QIODevice::ReadOnly))
            return numbers;
        const QString text = QString::fromLatin1(file.readAll());
        QRegularExpressionMatchIterator match = QRegularExpression(start).globalMatch(text);
        while (match.hasNext())
            numbers << match.next().captured(1);
        return numbers;
    }

    // "RECEIPT", the printer's bold codes and blanks, the number, the date.
    static QString receiptStart() { return QStringLiteral("RECEIPT\\D*(\\d+)\\s+\\d{4}-\\d{2}-\\d{2}"); }
    // "INVOICE", the printer's bold codes and blanks, the number, "No.".
    static QString billStart() { return QStringLiteral("INVOICE\\D*(\\d+)\\s+No\\."); }

    std::unique_ptr<WaiterAnswerer> nextCustomer;
};
