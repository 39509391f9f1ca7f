/*
 * Builds, once, a table of the settings keys with each key's type, fixed or computed default,
 * writers and readers, and answers lookups into it. buildEntries() assembles the list through one
 * small helper per type. index() turns that list on first use into a hash from folded whole keys
 * to list positions plus a list of family positions. find() tries the hash first and then the
 * longest matching family prefix. The default functions go through knownEntry(), which checks both
 * key and type. Computed defaults read the global settings object when it exists, so they follow
 * the values stored.
 */
#include "core/base/SettingsCatalogue.h"

#include "core/base/Globals.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"

#include <QHash>

namespace {

using Entry = SettingsCatalogue::Entry;
using Type = SettingsCatalogue::Type;

// Folds exactly as the settings store does (leading slashes dropped, case folded), so the
// catalogue and the store match keys alike.
QString folded(const QString& key)
{
    QString k = key;
    while (k.startsWith(QLatin1Char('/')))
        k.remove(0, 1);
    return k.toCaseFolded();
}

// Each type helper fills in a fixed default, no compute function and family off; family() switches
// the flag on afterwards.
Entry text(const QString& key, const QString& fallback, const char* writers, const char* readers)
{
    return Entry{key, Type::Text, fallback, nullptr, writers, readers, false};
}

Entry integer(const QString& key, int fallback, const char* writers, const char* readers)
{
    return Entry{key, Type::Integer, fallback, nullptr, writers, readers, false};
}

Entry yesNo(const QString& key, bool fallback, const char* writers, const char* readers)
{
    return Entry{key, Type::YesNo, fallback, nullptr, writers, readers, false};
}

Entry decimal(const QString& key, double fallback, const char* writers, const char* readers)
{
    return Entry{key, Type::Decimal, fallback, nullptr, writers, readers, false};
}

Entry computed(const QString& key, QVariant (*compute)(), const char* writers, const char* readers)
{
    // Every computed entry is typed Text and leaves the fixed default invalid; defaultValue() then
    // calls the function each time.
    return Entry{key, Type::Text, QVariant(), compute, writers, readers, false};
}

Entry family(Entry entry)
{
    entry.family = true;
    return entry;
}

// The install folder as stored (start-up stores it at its first run), else
// the folder the program runs from.
QString installFolder()
{
    // The global settings object is null until start-up creates it, so only the running folder is
    // used then.
    return settings ? settings->readEntry(SettingsKeys::InstallDir, defaultInstallDir())
                    : defaultInstallDir();
}

QVariant installDirDefault()
{
    // The install-folder key's own default is never the stored value, only the folder the program
    // runs from.
    return defaultInstallDir();
}

QVariant printLogoDefault()
{
    // Follows a stored install folder: with "/opt/till" stored, the logo default is the logo file
    // directly inside "/opt/till".
    return installFolder() + QStringLiteral("/vadezevuv.png");
}

QVariant backupCommandDefault()
{
    return installFolder() + QStringLiteral("/backup");
}

QVariant semperTerminalDefault()
{
    // False while the settings object does not exist or the version key is absent.
    const bool newVersion = settings && settings->readBoolEntry(SettingsKeys::SemperNewVersion, false);
    return SettingsCatalogue::semperTerminal(newVersion);
}

void addPrinterRoles(QList<Entry>& list)
{
    // Five roles; each gets one entry per printer field, the key being the role's group followed
    // by the field name.
    const QLatin1String groups[] = {SettingsKeys::InvoicePrinterGroup, SettingsKeys::ReceiptPrinterGroup,
                                    SettingsKeys::MailPrinterGroup, SettingsKeys::LabelPrinterGroup,
                                    SettingsKeys::KitchenPrinterGroup};
    const char* setup = "the role's printer set-up in the preferences";
    for (const QLatin1String group : groups) {
        const QString g = group;
        list << text(g + SettingsKeys::PrinterName, QString(), setup, "the document printer")
             << integer(g + SettingsKeys::PrinterOrientation, 0, setup, "the document printer (0 portrait)")
             << integer(g + SettingsKeys::PrinterPageSize, 0, setup, "the document printer (0 A4)")
             << integer(g + SettingsKeys::PrinterColorMode, 0, setup, "the document printer (0 grey)")
             << integer(g + SettingsKeys::PrinterNumCopies, 0, setup,
                        "the document printer (at least 1 copy)")
             << decimal(g + SettingsKeys::PrinterMargin, 0.6, "none", "the document printer (inches)")
             // No mode stored prints pages without the logo, which is "page".
             << text(g + SettingsKeys::PrinterMode, QStringLiteral("page"), "the preferences",
                     "the document printer, the document builders, the kitchen dockets, the drawer kick");
        // The mail role has no preview entry, so reading that key through Settings::text() fails
        // the debug assertion and gives the empty text.
        if (group != SettingsKeys::MailPrinterGroup)
            list << text(g + SettingsKeys::PrinterPreview, QStringLiteral("OFF"), "the preferences",
                         "the document builders: exactly \"ON\" previews");
    }
}

void addSlipCodes(QList<Entry>& list)
{
    struct Code
    {
        const char* name;
        const char* slip80;
        const char* slip40;
    };
    static const Code codes[] = {
        {"BOLD", "27,69", "27,71,33"},
        {"BOLDOFF", "27,70", "27,71,32"},
        {"EMP", "27,52", "27,69,33"},
        {"EMPOFF", "27,53", "27,69,32"},
        {"INIT", "27,120,48,27,67,33,27,106,216,27,106,216,26,106,85", ""},
        {"EOP", "12", ""},
        {"DOUBLE", "27,119,1,14", "27,104,1,14"},
        {"DOUBLEOFF", "27,119,48,20", "27,104,48,20"},
        {"KICK", "27,112,48,55,121", "27,112,48,55,121"},
        {"CUT", "", "29,86,66,6"},
        {"ICUT", "", "29,86,66,6"},
        {"LOGO", "", "28,112,1,48"},
        {"BitImage", "ESC * m nL nH d1...dk", "ESC * m nL nH d1...dk"},
    };
    for (const Code& code : codes) {
        // Only ICUT is marked as never written. Each code gets two entries, one per slip width,
        // with the default for that width; an empty default means that width has no sequence.
        const bool readOnly = qstrcmp(code.name, "ICUT") == 0;
        const char* writers = readOnly ? "none" : "the preferences";
        list << text(QString(SettingsKeys::SlipCodesGroup) + QLatin1String(code.name),
                     QLatin1String(code.slip80), writers,
                     "the slip rendering and the drawer kick, 80 columns")
             << text(QString(SettingsKeys::Slip40CodesGroup) + QLatin1String(code.name),
                     QLatin1String(code.slip40), writers,
                     "the slip rendering and the drawer kick, 40 columns");
    }
}

QList<Entry> buildEntries()
{
    namespace K = SettingsKeys;
    const char* prefs = "the preferences";
    // The list's order is the order entries() returns; a whole key given twice keeps only its
    // later entry in the exact index.
    QList<Entry> list;

    // Database connection and install folder.
    list << text(K::DBDriver, QStringLiteral("QMYSQL3"), "the installer", "start-up, the SQL dialect")
         << text(K::DBServer, QStringLiteral("localhost"), "the installer", "start-up")
         // SQLite drivers: start-up falls back on the shop's data folder instead.
         << text(K::DBName, QStringLiteral("Brovanel"), "the installer", "start-up")
         << text(K::DBUser, QStringLiteral("Brovanel"), "the installer", "start-up")
         << text(K::DBPassword, QStringLiteral("wyb"), "the installer", "start-up")
         << integer(K::DBPort, -1, "none", "start-up (-1: the driver's standard port)")
         << computed(K::InstallDir, installDirDefault, "start-up, at the first run",
                     "start-up, the language loader, the document printer, the preferences");

    // Fonts and window sizes.
    list << text(K::ListFont, QStringLiteral("Arial"), "none", "the main window, the table picker")
         << integer(K::ListFontSize, 10, "none", "the main window, the table picker")
         << integer(K::ListFontWeight, 50, "none", "the main window, the table picker")
         << text(K::TouchFont, QStringLiteral("Veranda"), "none", "the touch-button pictures")
         << integer(K::TouchFontSize, 9, "none", "the touch-button pictures")
         << integer(K::TouchFontWeight, 75, "none", "the touch-button pictures")
         << text(K::RichTextFont, QStringLiteral("Sans Serif"), "none", "the report pager")
         << integer(K::TableSelectWidth, 800, "the table picker", "the table picker")
         << integer(K::TableSelectHeight, 600, "the table picker", "the table picker");

    // Per user: the prefix followed by the user's name ("noone" for the
    // waiting screen); "split/" also by a pane index.
    const char* layout = "the main window's size saving and close";
    // Called with an empty user name, giving the part every user's key begins with; that part
    // becomes the family's prefix.
    const auto personal = [](QLatin1String entry) { return K::personal(entry, QString()); };
    // Marked as families, so any user's key, or the waiting screen's, finds its entry by prefix.
    // The cash account uses its own key builder with an empty name. The mail history below removes
    // the one-digit index from its first key to get the family prefix.
    list << family(text(personal(K::GUIStyle), QStringLiteral("Default"), prefs, "the main window at login"))
         << family(yesNo(personal(K::VendPage), true, prefs,
                         "the main window, the table picker, the next-customer sequence"))
         << family(text(K::cashAccount(QString()), QStringLiteral("CASH"), "the login", "the about box"))
         << family(integer(personal(K::Left), 30, layout, "the main window"))
         << family(integer(personal(K::Top), 46, layout, "the main window"))
         << family(integer(personal(K::Width), 800, layout, "the main window"))
         << family(integer(personal(K::Height), 600, layout, "the main window"))
         << family(integer(personal(K::QtyWidth), 75, layout, "the main window's order list"))
         << family(integer(personal(K::DescriptionWidth), 195, layout, "the main window's order list"))
         << family(integer(personal(K::DiscWidth), 50, layout, "the main window's order list"))
         << family(integer(personal(K::AmountWidth), 50, layout, "the main window's order list"))
         << family(integer(personal(K::Split), -1, layout, "the main window's splitter (-1 ends the list)"));

    // The rest of the till's own keys.
    list << family(
                text(K::emailHistory(0).chopped(1), QString(), "the document mailer", "the document mailer"))
         << text(K::Initials, QString(), "the login", "the order entry")
         << text(K::Debug, QString(), "none", "the diagnostics: exactly \"ON\"");

    // Printers per role and the print logo.
    addPrinterRoles(list);
    // The writer note says start-up stores this when empty; until then the default is computed
    // from the install folder.
    list << computed(K::PrintLogo, printLogoDefault, "start-up when empty, the preferences",
                     "the document printer");

    // Slip codes of the 80- and 40-column slips.
    addSlipCodes(list);

    // Pole and drawer. "None" names no device, as an empty text does.
    const char* ports = "the site-settings loader";
    // Ports, speeds and DSR switches are all texts. The bank-note loop below adds a logo and a
    // value entry for each of the six notes, twelve entries in all.
    list << text(K::DisplayPole, QStringLiteral("None"), prefs, ports)
         << text(K::DisplaySpeed, QStringLiteral("1200"), prefs, ports)
         << text(K::DisplayDSR, QStringLiteral("No"), prefs, ports)
         << text(K::CashDraw, QStringLiteral("None"), prefs, "the site-settings loader, the drawer button")
         << text(K::CashDrawSpeed, QStringLiteral("1200"), prefs, ports)
         << text(K::CashDrawDSR, QStringLiteral("No"), prefs, ports);

    // Bank notes.
    for (int note = 1; note <= 6; ++note)
        list << text(K::bankNoteLogo(note), QString(), "the preferences, at once",
                     "the receipt tab and the change dialog")
             << decimal(K::bankNoteValue(note), 0.0, prefs, "the receipt tab and the change dialog");

    // Colours.
    list << text(K::TextColor, QStringLiteral("#000000"), prefs, "page printing, the report pager")
         << text(K::RedBg, QStringLiteral("#f8bfbf"), prefs, "the preferences only")
         << text(K::BlueBg, QStringLiteral("#98bff0"), prefs, "the preferences only")
         << text(K::DarkBlueBg, QStringLiteral("#e0e8f8"), prefs, "the preferences only")
         << integer(K::ButtonColourMode, 1, prefs, "the service object at start-up");

    // Language.
    list << text(K::Language, QStringLiteral("English"), prefs,
                 "the language loader, the document templates, the preferences");

    // Mail, backup and general switches.
    list << text(K::SmtpServer, QString(), prefs, "the mail client")
         << integer(K::SmtpPort, 25, prefs, "the mail client")
         << text(K::FromEmail, QString(), prefs, "the document mailer")
         << computed(K::BackupCmd, backupCommandDefault, prefs, "the database backup")
         << yesNo(K::QtyCheck, true, prefs, "the main window's upkeep")
         << yesNo(K::TakeOutChange, false, prefs, "the invoice printing")
         << yesNo(K::FullScreen, false, prefs, "the main window's upkeep")
         << yesNo(K::LogActions, false, prefs, "the site-settings loader")
         << yesNo(K::PrintReceipt, true, prefs, "the receipt recording");

    // Preview sizes. The heights leave room for a title bar on a screen of
    // 800x600, the smallest a till has.
    list << integer(K::PreviewFontSize, 8, prefs, "the document preview")
         << integer(K::PreviewWidth, 525, prefs, "the document preview")
         << integer(K::PreviewHeight, 540, prefs, "the document preview")
         << integer(K::RichTextFontSize, 22, prefs, "the report pager")
         << integer(K::RichTextZoom, 2, prefs, "the report pager")
         << integer(K::RichTextWidth, 652, prefs, "the report pager")
         << integer(K::RichTextHeight, 540, prefs, "the report pager")
         << integer(K::RichTextLines, 36, prefs, "the report viewer");

    // Payment links.
    list << yesNo(K::SnapScanEnabled, false, prefs, "the document printer, the slip rendering")
         << text(K::SnapScanHost, QStringLiteral("pos.snapscan.io"), prefs,
                 "the payment check, the document printer, the slip rendering")
         << text(K::SnapScanMerchantId, QString(), prefs,
                 "the payment check, the document printer, the slip rendering")
         << yesNo(K::SemperEnabled, false, prefs,
                  "receipt processing, the language loader, the receipt, cash-up and period documents")
         << text(K::SemperHost, QStringLiteral("127.0.0.1"), prefs, "the Semper exchange")
         << integer(K::SemperPort, 1600, prefs, "the Semper exchange")
         << computed(K::SemperTerm, semperTerminalDefault, prefs, "receipt processing")
         << yesNo(K::SemperNewVersion, false, prefs, "receipt processing");
    // index() keeps the only copy of this list.
    return list;
}

struct Index
{
    // Never changes once built, so the positions and entry addresses handed out stay valid for the
    // whole run.
    QList<Entry> entries;
    // Folded whole key to position in `entries`; family entries are left out.
    QHash<QString, qsizetype> exact;
    // Positions of the family entries, searched one by one by find().
    QList<qsizetype> families;
};

const Index& index()
{
    // A function-local static: built on the first call (the language makes that initialisation run
    // once even across threads) and never rebuilt.
    static const Index built = [] {
        Index idx;
        idx.entries = buildEntries();
        for (qsizetype i = 0; i < idx.entries.size(); ++i) {
            // QHash::insert replaces, so for a duplicated whole key the later entry wins.
            if (idx.entries.at(i).family)
                idx.families << i;
            else
                idx.exact.insert(folded(idx.entries.at(i).key), i);
        }
        return idx;
    }();
    return built;
}

const Entry* knownEntry(const QString& key, Type type)
{
    // The assertions act in debug builds only; a release build returns null for an unknown key or
    // a wrong type, and the callers fall back on empty, 0 or false.
    const Entry* entry = SettingsCatalogue::find(key);
    Q_ASSERT_X(entry, "SettingsCatalogue", qPrintable(QStringLiteral("unknown settings key ") + key));
    // For example, number() asked for a key catalogued as Text.
    Q_ASSERT_X(!entry || entry->type == type, "SettingsCatalogue",
               qPrintable(QStringLiteral("settings key read as another type: ") + key));
    return entry && entry->type == type ? entry : nullptr;
}

} // namespace

QVariant SettingsCatalogue::Entry::defaultValue() const
{
    // Computed on each call, so a default built on the install folder changes as soon as a
    // different folder is stored.
    return computedDefault ? computedDefault() : fixedDefault;
}

const QList<SettingsCatalogue::Entry>& SettingsCatalogue::entries()
{
    return index().entries;
}

const SettingsCatalogue::Entry* SettingsCatalogue::find(const QString& key)
{
    const Index& idx = index();
    const QString k = folded(key);
    const auto exact = idx.exact.constFind(k);
    // A whole key wins over any family whose prefix it happens to start with.
    if (exact != idx.exact.constEnd())
        return &idx.entries.at(*exact);
    const Entry* best = nullptr;
    for (const qsizetype i : idx.families) {
        const Entry& entry = idx.entries.at(i);
        const QString prefix = folded(entry.key);
        // The longest matching prefix wins: given families "a/" and "a/b/", the key "a/b/x" goes
        // to "a/b/". A key equal to a prefix, with an empty name part, matches that family too.
        if (k.startsWith(prefix) && (!best || prefix.size() > folded(best->key).size()))
            best = &entry;
    }
    return best;
}

QString SettingsCatalogue::defaultText(const QString& key)
{
    const Entry* entry = knownEntry(key, Type::Text);
    // An absent text reads as the empty text, never as a null one.
    const QString value = entry ? entry->defaultValue().toString() : QString();
    // Null text defaults, such as those given as QString(), become empty here.
    return value.isNull() ? QStringLiteral("") : value;
}

int SettingsCatalogue::defaultNumber(const QString& key)
{
    const Entry* entry = knownEntry(key, Type::Integer);
    return entry ? entry->defaultValue().toInt() : 0;
}

bool SettingsCatalogue::defaultFlag(const QString& key)
{
    const Entry* entry = knownEntry(key, Type::YesNo);
    return entry ? entry->defaultValue().toBool() : false;
}

double SettingsCatalogue::defaultDecimal(const QString& key)
{
    const Entry* entry = knownEntry(key, Type::Decimal);
    return entry ? entry->defaultValue().toDouble() : 0.0;
}

QString SettingsCatalogue::semperTerminal(bool newVersion)
{
    // The newer form's text is the older one followed by a comma.
    return newVersion ? QStringLiteral("0101,") : QStringLiteral("0101");
}
