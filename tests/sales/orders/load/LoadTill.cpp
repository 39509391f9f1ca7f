#include "LoadTill.h"

#include "LoadShop.h"
#include "LoadWaiter.h"
#include "OrderTill.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/ScratchTable.h"
#include "sales/Sales.h"
#include "till/Utility.h"

#include <QMenuBar>
#include <QTextEdit>
#include <QThread>

#include <chrono>

namespace {

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LoadTill::LoadTill(int index, int orders, const QString& folder)
    : m_index(index), m_orders(orders), m_folder(folder), m_log(folder + QStringLiteral("/log.txt"))
{
}

LoadTill::~LoadTill() = default;

std::optional<int> LoadTill::runIfStarted()
{
    const QString index = qEnvironmentVariable("BROVANEL_TILL_INDEX");
    if (index.isEmpty())
        return std::nullopt;
    setUpTestApplication();
    TestDatabaseInfo info;
    info.engine = TestEnvironment::engine(qEnvironmentVariable("BROVANEL_TILL_ENGINE"));
    info.databaseName = qEnvironmentVariable("BROVANEL_TILL_DATABASE");
    info.user = qEnvironmentVariable("BROVANEL_TILL_USER");
    info.password = qEnvironmentVariable("BROVANEL_TILL_PASSWORD");
    return LoadTill(index.toInt(), qEnvironmentVariable("BROVANEL_TILL_ORDERS").toInt(),
                    qEnvironmentVariable("BROVANEL_TILL_FOLDER"))
        .run(info);
}

int LoadTill::run(const TestDatabaseInfo& info)
{
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    const TestStep ready = m_till.attach(info, m_folder + QStringLiteral("/home"), [this] {
        for (const char* role : {"Invoice", "Kitchen", "Label", "Receipt"}) {
            const QString group = QStringLiteral("/%1Printer/").arg(QLatin1String(role));
            settings->writeEntry(group + QStringLiteral("Mode"), QStringLiteral("slip"));
            // Bills and dockets are looked at before they print.
            if (qstrcmp(role, "Receipt") != 0)
                settings->writeEntry(group + QStringLiteral("Preview"), QStringLiteral("ON"));
            settings->writeEntry(group + QStringLiteral("PrinterName"),
                                 m_folder + QLatin1Char('/') + QLatin1String(role) + QStringLiteral(".prn"));
        }
        settings->writeEntry(QStringLiteral("/Global/QtyCheck"), false);
        utility->resetDocPrint();
    });
    if (!ready.ok) {
        write(QStringLiteral("FAILED ") + ready.reason);
        return 3;
    }
    // The wait for the scratch table, shortened so the run stays short.
    ScratchTable::setSleeper([] { QThread::msleep(50); });
    recordHolds();
    w = m_till.window;
    w->qtyCheck = false;
    const QString name = LoadShop::tillName(m_index);
    utility->currentUser = name;
    utility->setWaiter(name);
    // Item entry by code, not the touch pages: the next customer then asks
    // for the waiter alone, and the till picks its next account.
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::VendPage, name), false);
    w->menuBar()->show();
    MessageBox::setAutoAnswer(false); // every box comes up, and the waiter answers it
    LoadWaiter waiter(LoadShop::tillCode(m_index));

    const QStringList tables = LoadShop::tables();
    QRandomGenerator random(quint32(1000 + m_index));
    for (int order = 0; order < m_orders; ++order) {
        const bool cash = random.bounded(4) == 0;
        const QString account = cash ? QStringLiteral("CASH") : tables.at(random.bounded(int(tables.size())));
        const QString mark = QStringLiteral("T%1O%2").arg(m_index + 1).arg(order, 3, 10, QLatin1Char('0'));
        ringUp(random, account, mark);
        w->orderInvoice(); // F7
        bool told = noteMessages();
        if (cash || random.bounded(2) == 0)
            told = billAndPay(account) || told;
        // A table's lines are written as they are rung up, a cash sale's by
        // its bill at the latest: without its mark in the database, the
        // till must have said why.
        if (!told && OrderTill::scalar(QStringLiteral("SELECT COUNT(*) FROM InvoiceItem WHERE Description=?"),
                                       {mark}) == QLatin1String("0"))
            write(QStringLiteral("SILENT order %1 not saved").arg(mark));
    }
    // Whatever is still open on the tables and the cash account.
    for (const QString& account : tables + QStringList{QStringLiteral("CASH")})
        billAndPay(account);
    ScratchTable::setHoldObserver({});
    write(QStringLiteral("DONE"));
    m_log.close();
    m_till.tearDown();
    return 0;
}

void LoadTill::write(const QString& line)
{
    m_log.write(line.toUtf8() + '\n');
    m_log.flush();
}

bool LoadTill::noteMessages()
{
    const QList<MessageBox::Record> boxes = MessageBox::history();
    for (const MessageBox::Record& box : boxes)
        write(QStringLiteral("MESSAGE ") + QString(box.text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    MessageBox::clearHistory();
    return !boxes.isEmpty();
}

// The times this till held the scratch table: from just after it took the
// table to just before it gave it up, so each logged hold lies within the
// real one and two logged holds that overlap are two tills holding it.
void LoadTill::recordHolds()
{
    ScratchTable::setHoldObserver([this, since = qint64(0)](bool held) mutable {
        if (held) {
            since = steadyNow();
        } else if (since != 0) { // a release without a hold gives nothing up
            write(QStringLiteral("HOLD %1 %2").arg(since).arg(steadyNow()));
            since = 0;
        }
    });
}

void LoadTill::choose(const QString& name)
{
    const int account =
        OrderTill::scalar(QStringLiteral("SELECT AccountNumber FROM Clients WHERE Name=?"), {name}).toInt();
    utility->setAccount(account);
    w->NameComboBox->setEditText(name);
    w->tab->setEnabled(true);
}

void LoadTill::enter(const QString& code, int quantity)
{
    w->QuantityEdit->setText(QString::number(quantity));
    w->ItemComboBox->setEditText(code);
    w->itemReturnPressed();
}

// One to three lines, the last a dish for the kitchen, and the order's mark
// as a remark after them.
void LoadTill::ringUp(QRandomGenerator& random, const QString& name, const QString& mark)
{
    choose(name);
    const QStringList sides = LoadShop::sides();
    const QStringList mains = LoadShop::mains();
    QStringList rung;
    const int count = int(random.bounded(3));
    for (int i = 0; i <= count; ++i) {
        const QString code = i == count ? mains.at(random.bounded(int(mains.size())))
                                        : sides.at(random.bounded(int(sides.size())));
        const int quantity = 1 + int(random.bounded(2));
        enter(code, quantity);
        rung << QStringLiteral("%1:%2").arg(code).arg(quantity);
    }
    w->TypeComboBox->setCurrentIndex(1);
    w->NotesEdit->setPlainText(mark);
    w->vendAddItem();
    w->TypeComboBox->setCurrentIndex(0);
    write(QStringLiteral("ORDER %1 %2 %3").arg(mark, QString(name).remove(QLatin1Char(' ')), rung.join(' ')));
}

// F8, then the payment of what the account owes; whether a box came up.
bool LoadTill::billAndPay(const QString& name)
{
    choose(name);
    w->processInvoice();
    const bool told = noteMessages();
    choose(name);
    w->refreshReceipt(utility->account());
    if (utility->toDouble(w->OutBalEdit->text()) > 0) {
        w->CashAmountEdit->setText(w->OutBalEdit->text());
        w->processReceipt();
    }
    return noteMessages() || told;
}
