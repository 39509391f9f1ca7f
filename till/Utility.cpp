/*
 * The till's shared service object. It holds the site settings read from one row, the colour
 * palettes, the pole and drawer ports, locale-aware numbers, cent rounding, escaping for SQL, XML
 * and stored pictures, the action log, and the login with its one-session rule. The constructor
 * hooks its own handlers into the static callbacks of the database layer, so failing statements
 * end in sqlError. sqlError sorts each failure by kind and shows each kind at most once per
 * action. loadSysInfo runs after construction. A login goes through loginAs, checkOneSession and
 * claimSession, in that order.
 */
#include "till/Utility.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsCatalogue.h"
#include "core/base/SettingsKeys.h"
#include "core/base/TillPalettes.h"
#include "core/db/ConnectionKeeper.h"
#include "core/db/HeldUp.h"
#include "core/db/Ledger.h"
#include "core/db/SessionLookup.h"
#include "core/db/SiteLookup.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlFailure.h"
#include "core/db/SqlNumber.h"
#include "core/db/SqlStatement.h"
#include "core/db/TableLock.h"
#include "core/db/TillPresence.h"
#include "core/db/UserLookup.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/CustomerPole.h"
#include "core/devices/DevicePorts.h"
#include "core/widgets/NumEntry.h"
#include "till/LostWriteNote.h"
#include "till/PressOutcome.h"

#include <QApplication>
#include <QBitmap>
#include <QBuffer>
#include <QDateTime>
#include <QHostInfo>
#include <QPainter>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextOption>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// Cursor changes need a GUI application; tests of other parts may run
// the services under a plain core application.
bool haveGui()
{
    // qobject_cast gives null under a plain core application, so the cursor calls below are
    // skipped there.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void setWaitCursor()
{
    if (haveGui())
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void restoreCursor()
{
    if (haveGui())
        QApplication::restoreOverrideCursor();
}

} // namespace

Utility::Utility() : currentUser(QStringLiteral("noone"))
{
    // Failures the SQL layer reports come here whether it holds the failed query or only the error
    // and the statement text; both forms end in the same sqlError.
    SqlStatement::setReporter([this](const QSqlQuery& failed) { sqlError(failed); });
    SqlStatement::setErrorReporter(
        [this](const QSqlError& error, const QString& statement) { sqlError(error, statement); });
    // A new connection after the old one was lost: this till is there
    // again, with its session lock.
    ConnectionKeeper::setReopened([](QSqlDatabase db) { TillPresence::of(db).ensure(); });
    // When another till's lock holds a statement up, HeldUp asks this object whether to wait again
    // or to give the action up.
    HeldUp::setAsker([this] { return askHeldUp(); });
    // A takeover of what a stopped till left is logged as "Take Over" with status '2'. An empty
    // host gives the wording without a till name.
    TillPresence::setTakeOverLog([this](const QString& what, const QString& fromHost) {
        const QString from = fromHost.isEmpty()
                                 ? tr("%1, left by a till that stopped").arg(what)
                                 : tr("%1, left by till %2, which stopped").arg(what, fromHost);
        logAction(QStringLiteral("Take Over"), from, QString(), '2');
    });
    buildPalettes();
    createDocPrint();
    // An empty logo setting is filled with the catalogue default. resetDocPrint then runs after
    // the write, because createDocPrint above ran while the setting was still empty.
    if (settings && settings->readEntry(SettingsKeys::PrintLogo).isEmpty()) {
        settings->writeEntry(SettingsKeys::PrintLogo,
                             SettingsCatalogue::defaultText(SettingsKeys::PrintLogo));
        resetDocPrint();
    }
}

// The reporter, reopen, asker and take-over hooks are reset before the document printer is
// destroyed and the ports close.
Utility::~Utility()
{
    SqlStatement::setReporter({});
    ConnectionKeeper::setReopened({});
    HeldUp::setAsker({});
    TillPresence::setTakeOverLog({});
    destroyDocPrint();
    closePorts();
}

void Utility::buildPalettes()
{
    // Without a settings store, the catalogue's default colour mode is used.
    const int mode = settings ? settings->number(SettingsKeys::ButtonColourMode)
                              : SettingsCatalogue::defaultNumber(SettingsKeys::ButtonColourMode);
    const TillPalettes palettes = TillPalettes::build(mode);
    // The built set becomes the current one for everyone, and each colour is also copied into this
    // object's own palette fields.
    TillPalettes::setCurrent(palettes);
    redPalette = palettes.red;
    greenPalette = palettes.green;
    bluePalette = palettes.blue;
    lightBluePalette = palettes.lightBlue;
    pinkPalette = palettes.pink;
    yellowPalette = palettes.yellow;
    purplePalette = palettes.purple;
    paleGreenPalette = palettes.paleGreen;
}

QStringList Utility::addressLines() const
{
    return {aline1, aline2, aline3, aline4, aline5, aline6, aline7};
}

void Utility::loadHostName()
{
    // The name stays "unknown" when the local name is empty or does not resolve. hostName is
    // written into Login rows and compared by checkSession, so a change here changes the
    // one-session rule.
    hostName = QStringLiteral("unknown");
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty())
        return;
    if (QHostInfo::fromName(name).error() == QHostInfo::NoError)
        hostName = name;
}

void Utility::clearSysInfo()
{
    // These are the values used when the site row is absent: empty texts, zero rates, markups,
    // rounding and interest, and tax inclusive (1).
    aline1 = aline2 = aline3 = aline4 = aline5 = aline6 = aline7 = QString();
    invFooter1 = invFooter2 = recFooter = QString();
    statementFooter1 = statementFooter2 = statementFooter3 = QString();
    tax1Name = tax2Name = handOverFooter = QString();
    tax1 = tax2 = 0.0;
    taxInclusive = 1;
    markups[0] = markups[1] = markups[2] = 0.0;
    roundingUnit = 0;
    arrearsInterest = 0.0;
    maxStatementDays = 0;
}

void Utility::readSysInfoRow(const QSqlRecord& q)
{
    // Columns are read by position, 0 to 24, so the settings row query must keep this order. The
    // order is: seven address lines, invoice and receipt footers, three statement footers, each
    // tax rate followed by its name, the hand-over footer, the tax flag, three markups, the
    // rounding unit, the arrears interest and the statement day limit.
    QString* lines[] = {&aline1, &aline2, &aline3, &aline4, &aline5, &aline6, &aline7};
    for (int i = 0; i < 7; ++i)
        *lines[i] = q.value(i).toString();
    invFooter1 = q.value(7).toString();
    invFooter2 = q.value(8).toString();
    recFooter = q.value(9).toString();
    statementFooter1 = q.value(10).toString();
    statementFooter2 = q.value(11).toString();
    statementFooter3 = q.value(12).toString();
    tax1 = SqlNumber::toDouble(q.value(13));
    tax1Name = q.value(14).toString();
    tax2 = SqlNumber::toDouble(q.value(15));
    tax2Name = q.value(16).toString();
    handOverFooter = q.value(17).toString();
    // Only "E" means tax exclusive (0). Any other value, the empty one included, counts as
    // inclusive (1).
    taxInclusive = q.value(18).toString() == QLatin1String("E") ? 0 : 1;
    markups[0] = SqlNumber::toDouble(q.value(19));
    markups[1] = SqlNumber::toDouble(q.value(20));
    markups[2] = SqlNumber::toDouble(q.value(21));
    roundingUnit = SqlNumber::toInt(q.value(22));
    arrearsInterest = SqlNumber::toDouble(q.value(23));
    maxStatementDays = SqlNumber::toInt(q.value(24));
}

bool Utility::loadSysInfo(bool requireRow)
{
    setWaitCursor();
    loadHostName();

    // With requireRow false, a database without the site row runs on cleared defaults. With
    // requireRow true, as in a session recovery, the load is refused instead.
    std::optional<QSqlRecord> row;
    if (!SiteLookup::settingsRow(&row)) // the error box takes the wait cursor off
        return false;
    if (row) {
        readSysInfoRow(*row);
    } else if (requireRow) {
        MessageBox::critical(mainWidget(), QStringLiteral("Brovanel"),
                             tr("No Resturant details were located in the database"));
        restoreCursor();
        return false;
    } else {
        clearSysInfo();
    }

    // The ports are reopened from the settings on every load, so the reload after a session
    // recovery opens them again too.
    openPorts();
    applyPreviewSettings();
    // logActions gates logAction. Without a settings store, nothing is logged.
    logActions = settings && settings->flag(SettingsKeys::LogActions);
    restoreCursor();
    return true;
}

// Serial ports ---------------------------------------------------------------

void Utility::openPorts()
{
    // Without a settings store, the port fields keep whatever they held.
    if (settings)
        DevicePorts::reopen(*settings, &polePort, &drawerPort);
}

void Utility::closePorts()
{
    DevicePorts::close(&polePort, &drawerPort);
}

// Pole and drawer -------------------------------------------------------------

void Utility::poleDisplay(const QString& line1, const QString& line2)
{
    const bool debug = settings && settings->text(SettingsKeys::Debug) == QLatin1String("ON");
    // The pole is told whether line1 is the translated "Till Closed" text that login shows, and
    // whether the Debug setting is exactly "ON".
    CustomerPole::show(polePort, line1, line2, line1 == tr("Till Closed"), debug);
}

bool Utility::hasCashDrawer() const
{
    // A serial drawer port counts as a drawer. Without one, only a drawer driven through the slip
    // printer, as the CashDraw setting names it, counts.
    if (drawerPort)
        return true;
    return settings && CashDrawer::isSlipDrawer(settings->text(SettingsKeys::CashDraw));
}

void Utility::openCashDrawer()
{
    // The second argument tells the kick whether the drawer shares its port with the pole.
    if (drawerPort)
        CashDrawer::kick(drawerPort, drawerPort == polePort);
    else if (settings && CashDrawer::isSlipDrawer(settings->text(SettingsKeys::CashDraw)))
        kickDrawerThroughPrinter();
}

// SQL, XML and numbers ------------------------------------------------------

bool Utility::sqlError(const QSqlQuery& query)
{
    return sqlError(query.lastError(), query.lastQuery());
}

bool Utility::sqlError(const QSqlError& error, const QString& statement)
{
    // The default connection is fetched without opening it, so sorting a failure never starts a
    // connection attempt.
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    // A server that did not answer within the answer limit, and a lost
    // one, are said in plain words, once for the action that met them,
    // also where the statement failed before the till knew (a statement
    // outside SqlStatement).
    switch (SqlFailure::kindOf(error, db)) {
    // A timeout and a lost server share the flag m_serverLostShown. When both happen in one
    // action, only the first of them gets a box.
    case SqlFailure::Kind::AnswerTimedOut:
        sayOnceThisAction(&m_serverLostShown, noAnswerText());
        return true;
    case SqlFailure::Kind::ServerLost:
        sayOnceThisAction(&m_serverLostShown, serverLostText());
        return true;
    case SqlFailure::Kind::HeldUp: {
        // Another till's lock held the statement up too long: said plainly,
        // and not at all once the cashier gave the action up.
        const bool inTransaction = SqlStatement::tellingHeld() || ConnectionKeeper::inTransaction(db);
        // Once the cashier has given up, only the wait cursor is taken off and no box appears.
        if (!HeldUp::givenUp())
            sayOnceThisAction(&m_heldUpShown, heldUpText(inTransaction));
        else
            restoreCursor();
        return true;
    }
    case SqlFailure::Kind::StorageRefused:
        // A full or read-only disk refuses every write alike: said once.
        sayOnceThisAction(&m_storageRefusedShown, storageRefusedText());
        return true;
    // No failure of a kind this method handles: false tells the caller that nothing was shown.
    case SqlFailure::Kind::None:
        return false;
    case SqlFailure::Kind::Other:
        break;
    }
    // Any other error shows the driver's text as the title, with the database's text and the
    // statement as the message.
    MessageBox::warning(mainWidget(), error.driverText(),
                        error.databaseText() + QLatin1Char('\n') + statement);
    restoreCursor();
    return true;
}

void Utility::sayOnceThisAction(bool* shown, const QString& text)
{
    // The flag is set before the box opens, so a failure that comes while the box's own loop runs
    // finds it already shown. The zero-time reset fires only once control is back in the event
    // loop, after the running action. The cursor is restored whether or not a box appeared.
    if (!*shown) {
        *shown = true;
        MessageBox::warning(mainWidget(), tr("Brovanel Error"), text);
        // Said again by the next action, once this one is over.
        QTimer::singleShot(0, this, [shown] { *shown = false; });
    }
    restoreCursor();
}

HeldUp::Answer Utility::askHeldUp()
{
    // The wait cursor, if any, stays for the wait that may follow.
    const int answer = MessageBox::ask(mainWidget(), QMessageBox::Question, tr("Brovanel"),
                                       tr("Another till has kept the database busy for a long time: it "
                                          "may be working, or it stopped in the middle of its work.\n\n"
                                          "Wait for it again, or give up what this till is doing? "
                                          "Nothing of it is lost from the screen."),
                                       {tr("&Wait"), tr("&Give Up")}, 0, 1);
    // Only the first button, Wait, means wait again; any other answer gives up.
    if (answer == 0)
        return HeldUp::Answer::WaitAgain;
    // The rest of this action waits for nobody; the next one asks again.
    QTimer::singleShot(0, this, [] { HeldUp::actionOver(); });
    return HeldUp::Answer::GiveUp;
}

QString Utility::heldUpText(bool inTransaction)
{
    // Outside a transaction what the action wrote before stands.
    if (!inTransaction)
        return tr("Another till kept the database busy for too long.\nPlease try again.");
    // Inside a transaction, the text also says that the action was not done.
    return tr("Another till kept the database busy for too long.\nThis was not done. Please try again.");
}

QString Utility::storageRefusedText()
{
    // The texts of the running LostWriteNotes follow on their own lines, telling what the till
    // finishes later or what did not follow.
    return LostWriteNote::withNote(
        tr("The database cannot store anything now: its disk is full, or it is read-only.\nTell the "
           "administrator; once it can store again, try again."));
}

QString Utility::serverLostText()
{
    // Four cases come from two facts: whether the default connection is still open, and whether
    // this action sent a write. Closed with no write gives "not done" with the server advice.
    // Closed after a write gives what was sent, then the network advice. Open with no write gives
    // "try again". Open after a write gives what was sent.
    const bool open = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
    const bool wrote = ConnectionKeeper::wroteThisAction();
    // Only an action that sent no write can be said not to be done: a write
    // whose answer was lost closes the connection too, after the server may
    // have done it.
    if (!open && !wrote)
        return tr("The database server cannot be reached.\nThis was not done. Check that the server runs and "
                  "that this till is on its network; the till connects again by itself at the next action.");
    // For a closed connection after a write, the notes and the press outcome sit between the first
    // line and the network advice.
    if (!open)
        return LostWriteNote::withNote(tr("The database server cannot be reached.\n") + whatWasSent()) +
               QLatin1Char('\n') + tr("Check that the server runs and that this till is on its network.");
    if (!wrote)
        return LostWriteNote::withNote(
            tr("The connection to the database server was lost.\nThe till connects again by itself: try "
               "again."));
    return LostWriteNote::withNote(tr("The connection to the database server was lost.\n") + whatWasSent());
}

QString Utility::noAnswerText()
{
    // The statement the limit cut was not sent again; a write the action
    // sent before (or the one cut) may have been done.
    if (!ConnectionKeeper::wroteThisAction())
        return tr("The database server did not answer in time.\nThis was not done. The server may be very "
                  "busy, or out of reach: try again in a moment; the till connects again by itself.");
    // After a write, the text never says "not done". It tells what the press is known to have come
    // to.
    return LostWriteNote::withNote(tr("The database server did not answer in time.\n") + whatWasSent());
}

QString Utility::whatWasSent()
{
    // What the press came to as far as the till knows, or what it learns
    // later and tells; never "try again" for what may have stood.
    const QString known = PressOutcome::text();
    if (!known.isEmpty())
        return known;
    // When no press said anything, the general warning asks the waiter to look before doing the
    // action again.
    return tr("What this till sent before the connection went may have been done: once the server answers, "
              "look whether it was before you do it again. Nothing is done twice.");
}

QString Utility::sqlQuote(QString text, bool upper) const
{
    // Upper-casing comes first. Quotes are doubled for every engine, for example O'Brien becomes
    // O''Brien. Backslashes are doubled only for MySQL. For SQLite, each newline becomes the two
    // characters backslash and n.
    if (upper)
        text = text.toUpper();
    // The dialect is read from the settings on every call.
    const SqlDialect dialect = SqlDialect::fromSettings();
    if (dialect.isMySql())
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    if (dialect.isSqlite())
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

namespace {

// Characters XML 1.0 cannot hold (control characters from scanners, stray
// surrogates) would make the whole document unreadable: drop them. Vertical
// tab and form feed are white space and become blanks below instead.
QString withoutNonXmlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A well-formed surrogate pair is kept whole and both of its halves are consumed. A lone
        // surrogate of either kind is dropped by the test below.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(++i));
            continue;
        }
        if (c.isSurrogate())
            continue;
        // Tab, line feed, vertical tab, form feed, carriage return and everything from 0x20 up are
        // kept, except U+FFFE and U+FFFF.
        const bool allowed = u == 0x09 || u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D ||
                             (u >= 0x20 && u != 0xFFFE && u != 0xFFFF);
        if (allowed)
            out.append(c);
    }
    return out;
}

} // namespace

QString Utility::xmlQuote(QString text, bool upper) const
{
    if (upper)
        text = text.toUpper();
    text = withoutNonXmlCharacters(text);
    // & is replaced first, so the entities added after it are not escaped a second time. For
    // example, a<b & c becomes a&lt;b &amp; c.
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Newlines become a literal backslash and n before simplified(), so they survive it.
    // simplified() then turns tabs, vertical tabs, form feeds and runs of blanks into single
    // spaces and trims both ends.
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text.simplified();
}

void Utility::setLocale(const QString& name)
{
    locale = QLocale(name);
    QLocale::setDefault(QLocale(name));
    setTillLocale(locale);
}

QString Utility::formatNumber(double value, int decimals) const
{
    // Fixed notation with the locale's separators; for example, 2.5 with 2 decimals gives 2.50 in
    // an English locale.
    return locale.toString(value, 'f', decimals);
}

// The locale reads "nan" and "inf" as numbers; no field can hold them, so
// they read as text that is no number.
double Utility::toDouble(const QString& text, bool* ok) const
{
    bool good = false;
    // A failed parse or a non-finite value gives 0.0 with *ok false. ok may be null.
    double value = locale.toDouble(text, &good);
    if (good && !std::isfinite(value))
        good = false;
    if (ok)
        *ok = good;
    return good ? value : 0.0;
}

QString Utility::markupText(int tier) const
{
    // Only tiers 0 to 2 exist; any other tier gives an empty text. The 'g' format with six
    // significant digits writes 12.5 as "12.5".
    if (tier < 0 || tier > 2)
        return QString();
    return QString::number(markups[tier], 'g', 6);
}

// Account, waiter, money ----------------------------------------------------

void Utility::setAccount(int account)
{
    // Any account other than 0 or 1 is taken as given. For 0 or 1, the user's cash account is used
    // instead, unless the current account is already 1, which stays as it is.
    if (account != 0 && account != 1) {
        currentAccount = account;
        return;
    }
    if (currentAccount == 1)
        return;
    std::optional<int> cash;
    // A failed lookup sets account 1. A user with no cash account gets the account passed in, so
    // setAccount(0) then leaves 0.
    if (!UserLookup::cashAccount(currentUser, &cash)) {
        currentAccount = 1;
        return;
    }
    currentAccount = cash.value_or(account);
}

int Utility::cashAccount()
{
    std::optional<int> cash;
    // A failed lookup, or a user without a cash account, gives account 1.
    if (!UserLookup::cashAccount(currentUser, &cash))
        return 1;
    return cash.value_or(1);
}

double Utility::balance(int account, bool withInterest)
{
    // A failed ledger read gives 0.0, which cannot be told apart from a zero balance.
    return Ledger::balance(account, withInterest).value_or(0.0);
}

double Utility::balanceWithout(int account, int invoice)
{
    return Ledger::balanceWithout(account, invoice).value_or(0.0);
}

namespace {

// Whole cents through a signed 32-bit count, as every stored amount is.
qint32 truncatedCents(double value)
{
    // The value is clamped to the qint32 range, and the cast truncates toward zero. For example,
    // 12.349 gives 1234.9 cents and then 1234.
    const double cents = value * 100.0;
    if (cents >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (cents <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(cents);
}

} // namespace

double Utility::centRound(double value)
{
    // Half a cent is added away from zero before truncating. For example, 1.236 becomes 1.241,
    // then 124 cents, then 1.24. And -1.236 becomes -1.241, then -124 cents, then -1.24.
    return truncatedCents(value > 0 ? value + 0.005 : value - 0.005) / 100.0;
}

double Utility::taxAmount(double amount, double rate) const
{
    // For example, 10.00 at the rate 0.15 gives 1.50.
    return centRound(amount * rate);
}

double Utility::exclusiveAmount(double amount, double rate1, double rate2) const
{
    // Takes both taxes out of an inclusive amount; for example, 115.00 with the rates 0.15 and 0
    // gives 100.00.
    return centRound(amount / (1.0 + rate1 + rate2));
}

double Utility::cashRounding(double* amount) const
{
    // First the amount is rounded to cents in place: half a cent is subtracted before truncating
    // when documentMode is 2 or the amount is negative, and added otherwise. The result is the
    // part of the amount below a whole rounding unit, in money, and the amount itself is left
    // unchanged. For example, 12.37 with unit 5 gives 1237 cents, quotient 247.4, whole 247, and
    // 1237 - 1235 = 2 cents returned as 0.02. A negative amount gives a negative remainder.
    const bool down = documentMode == 2 || *amount < 0;
    *amount = truncatedCents(down ? *amount - 0.005 : *amount + 0.005) / 100.0;
    if (roundingUnit == 0)
        return 0.0;
    // The amount is whole cents now; count them exactly.
    const qint64 cents = qRound64(*amount * 100.0);
    // The quotient is rounded to six decimals so that a whole quotient carrying floating error
    // does not truncate to one less.
    const double quotient = std::round(static_cast<double>(cents) / roundingUnit * 1e6) / 1e6;
    const qint64 whole = static_cast<qint64>(quotient);
    return static_cast<double>(cents - whole * roundingUnit) / 100.0;
}

// Action log ------------------------------------------------------------------

void Utility::logAction(const QString& action, const QString& info, QString who, char status)
{
    if (!logActions)
        return;
    // An empty who falls back to the waiter's name, and then to the current user.
    if (who.isEmpty())
        who = waiterName.isEmpty() ? currentUser : waiterName;
    // A null text would be bound as NULL; the columns want empty texts. A
    // text longer than its column (a long host name appears twice in the
    // start-up row) is cut to fit, or strict engines would refuse the row.
    const auto text = [](const QString& t, int width) {
        // Each text is upper-cased and cut to its column: action and info to 255 characters, and
        // "who : host" to 64.
        return t.isNull() ? QStringLiteral("") : t.toUpper().left(width);
    };
    m_actionLog.add({SqlDialect::dateTimeText(QDateTime::currentDateTime()), text(action, 255),
                     text(who + QStringLiteral(" : ") + hostName, 64), text(info, 255),
                     QString(QLatin1Char(status))});
}

// Pictures stored as text -----------------------------------------------------

QByteArray Utility::escapePicture(const QByteArray& png)
{
    // The output takes at most three bytes per input byte. Each listed byte becomes two
    // backslashes and a digit from 0 to 6. Any byte from 0x80 up becomes x and two lowercase hex
    // digits, so 0xC3 becomes "xc3". All other bytes pass unchanged.
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(png.size() * 3);
    for (const char ch : png) {
        const auto byte = static_cast<unsigned char>(ch);
        char code = 0;
        switch (byte) {
        case 0x00:
            code = '0';
            break;
        case 0x0A:
            code = '1';
            break;
        case 0x0D:
            code = '2';
            break;
        case 0x5C:
            code = '3';
            break;
        case 0x27:
            code = '4';
            break;
        case 0x22:
            code = '5';
            break;
        case 0x78:
            code = '6';
            break;
        default:
            break;
        }
        if (code) {
            out.append("\\\\", 2);
            out.append(code);
        } else if (byte >= 0x80) {
            out.append('x');
            out.append(hex[byte >> 4]);
            out.append(hex[byte & 0x0F]);
        } else {
            out.append(ch);
        }
    }
    return out;
}

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QByteArray Utility::unescapePicture(const char* text, int length)
{
    // The digit after the backslashes indexes this table, in the same order as escapePicture's
    // switch. Any other character after a backslash gives the byte 0x5C.
    static const char codes[] = {'\x00', '\x0A', '\x0D', '\x5C', '\x27', '\x22', '\x78'};
    QByteArray out;
    // A null text or a length of zero or less gives an empty picture.
    if (!text || length <= 0)
        return out;
    out.reserve(length);
    int i = 0;
    while (i < length) {
        const char c = text[i];
        if (c == '\\') {
            // One backslash (went through a string literal) or two (stored
            // as written); an escape cut off by the end ends the picture.
            int j = i + 1;
            // A digit preceded by two backslashes and the same digit preceded by one give the same
            // byte.
            if (j < length && text[j] == '\\')
                ++j;
            if (j >= length)
                break;
            const char code = text[j];
            out.append(code >= '0' && code <= '6' ? codes[code - '0'] : '\x5C');
            i = j + 1;
        } else if (c == 'x') {
            // An x needs two more characters before the end; one cut short ends the picture.
            if (i + 2 >= length)
                break;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            // A character that is not a lowercase hex digit counts as 0, so "xZ1" gives 0x01.
            out.append(static_cast<char>((qMax(high, 0) << 4) | qMax(low, 0)));
            i += 3;
        } else {
            out.append(c);
            ++i;
        }
    }
    return out;
}

QByteArray Utility::imageToText(const QImage& image, int depth) const
{
    QImage converted = image;
    // Depths 1, 8, 16, 24 and 32 choose a format; any other depth keeps the image as given. Depth
    // 32 keeps alpha only when the image has it.
    switch (depth) {
    case 1:
        converted = image.convertToFormat(QImage::Format_Mono);
        break;
    case 8:
        converted = image.convertToFormat(QImage::Format_Indexed8);
        break;
    case 16:
        converted = image.convertToFormat(QImage::Format_RGB16);
        break;
    case 24:
        converted = image.convertToFormat(QImage::Format_RGB888);
        break;
    case 32:
        converted =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    default:
        break;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    converted.save(&buffer, "PNG", 80);
    buffer.close();
    // The PNG bytes are escaped, so the result can be stored as text and read back by
    // unescapePicture.
    return escapePicture(png);
}

namespace {

QFont::Weight fontWeightFromScale(int weight)
{
    // The stored weights use the 0..99 scale (50 normal, 75 bold).
    if (weight >= 75)
        return QFont::Bold;
    if (weight >= 63)
        return QFont::DemiBold;
    if (weight <= 25)
        return QFont::Light;
    return QFont::Normal;
}

} // namespace

QImage Utility::textToImage(const char* text, int length, const QString& caption, int w, int h) const
{
    QImage picture;
    const bool loaded = length > 0 && picture.loadFromData(unescapePicture(text, length));

    // A decoded picture from a text longer than three bytes wins over the caption. It is scaled
    // into w by h - 20, at least 1 high, keeping its aspect ratio.
    if (loaded && length > 3)
        return picture.scaled(w, qMax(1, h - 20), Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // The caption is drawn on a pixmap in the window colour, with the touch font settings; the
    // defaults are "Veranda", 9 points and weight 75, which is bold.
    if (!caption.isEmpty() && w > 0 && h > 0) {
        QPixmap pixmap(w, h);
        pixmap.fill(QApplication::palette().color(QPalette::Active, QPalette::Window));
        QFont font(settings ? settings->readEntry(SettingsKeys::TouchFont, QStringLiteral("Veranda"))
                            : QStringLiteral("Veranda"));
        font.setPointSize(settings ? settings->readNumEntry(SettingsKeys::TouchFontSize, 9) : 9);
        font.setWeight(
            fontWeightFromScale(settings ? settings->readNumEntry(SettingsKeys::TouchFontWeight, 75) : 75));
        font.setItalic(false);
        {
            QPainter painter(&pixmap);
            painter.setFont(font);
            painter.setPen(QApplication::palette().color(QPalette::Active, QPalette::WindowText));
            // Lines break between words; a word wider than the button
            // breaks where it must.
            QTextOption layout(Qt::AlignHCenter | Qt::AlignVCenter);
            layout.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.drawText(QRectF(0, 0, w, h), caption, layout);
        }
        // The heuristic mask takes a corner's colour as background, so the window-coloured area
        // around the text becomes transparent.
        pixmap.setMask(pixmap.createHeuristicMask(true));
        return pixmap.toImage();
    }

    // A picture from three bytes or fewer is used only when there is no caption or no size.
    if (loaded)
        return picture.scaled(w, qMax(1, h - 20), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // No picture, and no caption or no size: a null image.
    return QImage();
}

QImage Utility::textToImage(const QByteArray& text, const QString& caption, int w, int h) const
{
    return textToImage(text.constData(), static_cast<int>(text.size()), caption, w, h);
}

// Login and the one-session rule -------------------------------------------------

namespace {

// kNoone is the user name of nobody logged in. Admin is exempt from the one-session rule.
const QString kAdmin = QStringLiteral("Admin");
const QString kNoone = QStringLiteral("noone");

} // namespace

bool Utility::isLoggedIn() const
{
    return currentUser != kNoone;
}

QString Utility::askCode()
{
    NumEntry pad(nullptr);
    pad.clearEntry();
    // The pad returns the typed code; login treats an empty value as a cancel or a blank ID.
    pad.setMode(0);
    pad.exec();
    return pad.value();
}

bool Utility::login()
{
    // The pole shows the closed state and the user becomes nobody before the pad opens, so a
    // cancelled login leaves nobody logged in.
    poleDisplay(tr("Till Closed"), QStringLiteral("Brovanel 1.6"));
    currentUser = kNoone;

    const QString code = askCode();
    if (code.isEmpty()) {
        logAction(QStringLiteral("Login"), QStringLiteral("Cancel or blank ID"), QStringLiteral("Failed"),
                  '2');
        return false;
    }
    return loginAs(code);
}

bool Utility::loginAs(const QString& code)
{
    QSqlQuery failed;
    std::optional<UserLookup::Row> person;
    // The order is: look up the code, check for an old session, store the initials and the cash
    // account's name in the settings, then claim the Login row under a lock. currentUser is set
    // and the login logged only after all of these succeed. Admin skips everything after the
    // lookup.
    if (!UserLookup::byCode(code, &person, &failed)) {
        sqlError(failed); // the database could not tell: said, as every failure is
        return false;
    }
    if (!person)
        return false; // unknown code: no message, and the code is never logged
    const QString name = person->name;

    if (name != kAdmin) {
        if (!checkOneSession(name))
            return false;
        settings->writeEntry(SettingsKeys::Initials, person->initials);
        std::optional<QString> cashName;
        if (!UserLookup::accountName(person->cashAccount, &cashName, &failed))
            return false;
        if (cashName)
            settings->writeEntry(SettingsKeys::cashAccount(name), *cashName);
        if (!claimSession(name))
            return false;
    }

    currentUser = name;
    logAction(QStringLiteral("Login"), QString(), QString(), '0');
    return true;
}

bool Utility::checkOneSession(const QString& name)
{
    QSqlQuery failed;
    std::optional<SessionLookup::Row> row;
    // This check takes no lock and only warns early. A failed lookup or no row leaves the decision
    // to claimSession.
    if (!SessionLookup::find(name, &row, &failed) || !row)
        return true; // the claim below checks again under a lock
    const QString rowName = row->name;
    const QString rowHost = row->host;

    // A row on another host is refused with a warning and logged as a failed login. A row naming
    // this host is a session left here, which the user may clear.
    if (rowHost != hostName) {
        const QString text = tr("%1 currently running on to %2").arg(rowName, rowHost);
        MessageBox::warning(mainWidget(), tr("Brovanel Error"), text);
        logAction(QStringLiteral("Login"), text, QStringLiteral("Failed"), '2');
        return false;
    }

    const QString question =
        tr("<font color=\"red\"><b>%1 is currently shown as running on this terminal.</b></font><p>It is "
           "possible "
           "you have experienced a power failure or system crash. You can recover from this, but be warned "
           "...<br><font color=\"red\" size=+1>Any running session will terminate</font><p>Would you like to "
           "recover ?")
            .arg(rowName);
    // Only the first button, Yes, clears the old session; any other answer leaves it and refuses
    // the login.
    const int answer = MessageBox::ask(QApplication::focusWidget(), QMessageBox::Question,
                                       QStringLiteral("Brovanel"), question, {tr("&Yes"), tr("&No")}, 1, -1);
    if (answer != 0)
        return false;

    // The row is removed by name and this host. If that fails, nobody is logged in.
    if (!SessionLookup::remove(name, hostName)) {
        currentUser = kNoone;
        return false;
    }
    MessageBox::information(QApplication::focusWidget(), QStringLiteral("Brovanel"),
                            tr("Old session for %1 cleared").arg(rowName));
    // The site settings are loaded again, this time requiring the site row.
    loadSysInfo(true);
    return true;
}

bool Utility::claimSession(const QString& name)
{
    // Check and insert under a write lock on Login, so two tills cannot both
    // find no row and both log the same user in.
    QSqlDatabase db = QSqlDatabase::database();
    TableLock lock(QStringLiteral("Login"), db);
    // A lock that cannot be taken is reported at once, and nobody is logged in.
    if (!lock.isLocked()) {
        sqlError(lock.error());
        currentUser = kNoone;
        return false;
    }

    // A failure is shown only once the lock is released.
    QSqlQuery failed;
    std::optional<SessionLookup::Row> row;
    bool ok = SessionLookup::find(name, &row, &failed, db);
    const bool taken = ok && row.has_value();
    const QString otherHost = taken ? row->host : QString();
    if (ok && !taken)
        ok = SessionLookup::insert(name, hostName, &failed, db);
    // release is told whether the row was inserted: only when the lookup and the insert succeeded
    // and no other row stood.
    const bool released = lock.release(ok && !taken);

    if (!ok || !released) {
        // A failed lookup or insert is reported with its own query; otherwise the failure is the
        // lock's release.
        sqlError(!ok ? failed : lock.error());
        currentUser = kNoone;
        return false;
    }
    if (taken) {
        const QString text = tr("%1 currently running on to %2").arg(name, otherHost);
        MessageBox::warning(mainWidget(), tr("Brovanel Error"), text);
        logAction(QStringLiteral("Login"), text, QStringLiteral("Failed"), '2');
        return false;
    }
    return true;
}

Utility::Session Utility::checkSession() const
{
    // Admin and nobody are never checked against the Login table.
    if (currentUser == kAdmin || currentUser == kNoone)
        return Session::Valid;
    QSqlQuery failed; // the upkeep skips the tick
    std::optional<SessionLookup::Row> row;
    // A failed lookup gives Unknown, which checkSessionStillOurs lets pass, so only that tick is
    // skipped.
    if (!SessionLookup::find(currentUser, &row, &failed))
        return Session::Unknown;
    if (!row)
        return Session::Lost;
    // A missing row, or a row naming another host, means the session is lost.
    return row->host == hostName ? Session::Valid : Session::Lost;
}

bool Utility::endSession()
{
    // Nobody and Admin hold no Login row, so there is nothing to remove, and the result is true.
    if (!isLoggedIn() || currentUser == kAdmin)
        return true;
    return SessionLookup::remove(currentUser);
}
