/*
 * Runs the preferences dialog: it loads the site row, the cash accounts, the users and each
 * section's settings into the form, and on OK it reads and checks every field before it writes
 * anything. It then writes the site row, the sections' settings and their change records in one
 * database transaction, and it restores the in-memory settings snapshot when any step fails. The
 * sections are helper objects built on the same form, and the dialog calls each one in a fixed
 * order. The personnel page loads, updates, adds, unlocks and deletes one user at a time through
 * UserStore and logs each action. Language and style are applied to the running program only while
 * the logged-in user is selected.
 */
#include "prefs/Prefs.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/base/TillPalettes.h"
#include "core/db/SqlStatement.h"
#include "core/db/TransactionGuard.h"
#include "prefs/ChangeRecord.h"
#include "prefs/LanguageFiles.h"
#include "prefs/NumberField.h"
#include "till/Utility.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTranslator>

#include <array>
#include <cmath>
#include <functional>

namespace {

// This user cannot be deleted and keeps the preferences right when updated.
const QString kAdmin = QStringLiteral("Admin");
// newUser refuses this name.
const QString kNobody = QStringLiteral("noone");
// Appended after the styles Qt offers; choosing it applies styleName instead.
const QString kDefaultStyle = QStringLiteral("Default");

// The permission boxes and the rights they stand for.
struct RightBox
{
    // A pointer to member lets one constant table serve any Prefs object for showing, reading and
    // naming rights.
    QCheckBox* PrefsGui::*box;
    Right right;
};
// The array holds Rights::Count entries, so a longer initializer list fails to compile.
constexpr std::array<RightBox, Rights::Count> rightBoxes = {{
    {&PrefsGui::CheckBox2, Right::MailStatement},   {&PrefsGui::CheckBox3, Right::EmailRuns},
    {&PrefsGui::CheckBox4, Right::Backup},          {&PrefsGui::CheckBox5, Right::CashUp},
    {&PrefsGui::checkBox29, Right::CashDate},       {&PrefsGui::CheckBox6, Right::MonthEnd},
    {&PrefsGui::CheckBox7, Right::ReceiveStock},    {&PrefsGui::CheckBox8, Right::PurgeClient},
    {&PrefsGui::CheckBox9, Right::MergeClient},     {&PrefsGui::CheckBox10, Right::Inventory},
    {&PrefsGui::CheckBox11, Right::Departments},    {&PrefsGui::CheckBox22, Right::Suppliers},
    {&PrefsGui::CheckBox23, Right::Stock},          {&PrefsGui::CheckBox12, Right::Reports},
    {&PrefsGui::CheckBox13, Right::AuditTrail},     {&PrefsGui::CheckBox14, Right::JornalTrail},
    {&PrefsGui::CheckBox15, Right::ViewStatement},  {&PrefsGui::CheckBox21, Right::Discount},
    {&PrefsGui::CheckBox16, Right::Preferences},    {&PrefsGui::CheckBox24, Right::TaxControl},
    {&PrefsGui::CheckBox25, Right::PriceOveride},   {&PrefsGui::CheckBox26, Right::AllowUnValidated},
    {&PrefsGui::CheckBox27, Right::ViewActions},    {&PrefsGui::CheckBox28, Right::CashOnlyLock},
    {&PrefsGui::CheckBox29, Right::Refunds},        {&PrefsGui::checkBox32, Right::ModifyClient},
    {&PrefsGui::checkBox33, Right::ViewDocuments},  {&PrefsGui::checkBox35, Right::StockPriceAdjust},
    {&PrefsGui::checkBox36, Right::StockPriceView}, {&PrefsGui::checkBox37, Right::StickyCash},
    {&PrefsGui::checkBox38, Right::VoidInvoice},    {&PrefsGui::checkBox39, Right::VoidReceipt},
}};

// The bounds of the site row's number columns.
constexpr double MaxRate = 999999.9999;     // DECIMAL(10,4)
constexpr double MaxInterest = 9999999.999; // DECIMAL(10,3)
// The largest 32-bit signed int, used for the whole-number fields.
constexpr int MaxWhole = 2147483647;

QString installDir()
{
    return settings->text(SettingsKeys::InstallDir);
}

// The C-locale form of a figure in the action log: 10, 2.5.
QString logged(double value)
{
    // Six significant digits: 10 gives "10", 2.5 gives "2.5" and 1234567 gives "1.23457e+06".
    return QString::number(value, 'g', 6);
}

} // namespace

Prefs::Prefs(QWidget* parent, const char* name)
    : PrefsGui(parent, name, false, {}), m_printers(*this), m_slipCodes(*this), m_ports(*this),
      m_notes(*this), m_colours(*this), m_general(*this), m_links(*this)
{
    // langCodes is still empty here, so applyLang skips its user check and uses the stored code as
    // it is, before any text is filled.
    applyLang(settings->text(SettingsKeys::Language));
    const TillPalettes& palettes = TillPalettes::current();
    pushButton17->setPalette(palettes.red);
    PushButton14->setPalette(palettes.red);
    PushButton15->setPalette(palettes.yellow);
    PushButton16->setPalette(palettes.green);
    // The tax-mode texts are added again in the language just applied.
    fillTaxModes();
    m_ports.fillLists();

    // Without the site row or the cash accounts nothing more is filled, and
    // OK stays off so the blank fields are never saved.
    m_loaded = loadSite() && loadCashAccounts();
    PushButton12->setEnabled(m_loaded);
    if (!m_loaded)
        return;
    m_printers.fill();
    m_general.fillMail();
    m_slipCodes.fill();
    m_colours.fill();
    m_ports.fillValues();
    buildStyleList();
    buildLanguageList();
    m_notes.fill();
    m_general.fillPreviews();
    m_links.fill();
    // This runs last: it selects the stored language and a user, whose cash account and style
    // boxes must already be filled.
    reloadData();
}

Prefs::~Prefs() = default;

// ---------------------------------------------------------------------------
// Loading

void Prefs::fillTaxModes()
{
    // The chosen mode survives the refill; an empty box gives -1, which becomes 0.
    const int current = std::max(0, TaxMode->currentIndex());
    TaxMode->clear();
    TaxMode->addItem(tr("Exclusive"));
    TaxMode->addItem(tr("Inclusive"));
    TaxMode->setCurrentIndex(current);
}

QList<std::pair<QLineEdit*, QString>> Prefs::siteTextFields() const
{
    const QList<QLineEdit*> fields = {ALINE1,           ALINE2,     ALINE3,           ALINE4,
                                      ALINE5,           ALINE6,     ALINE7,           InvFooter1,
                                      InvFooter2,       RecFooter,  StatementFooter1, StatementFooter2,
                                      StatementFooter3, Tax1Name,   Tax2Name,         HandOverFooter,
                                      lineEdit55,       lineEdit57, lineEdit59};
    // The pairs are made by position, so the two lists must keep the same order, and the loop
    // reads one column for each field.
    const QStringList& columns = SiteDetails::textColumns(); // in the same order
    QList<std::pair<QLineEdit*, QString>> pairs;
    for (qsizetype i = 0; i < fields.size(); ++i)
        pairs.append({fields.at(i), columns.at(i)});
    return pairs;
}

bool Prefs::loadSite()
{
    SiteDetails::Row row;
    const SiteDetails::Load result = SiteDetails::load(&row);
    // A failed load returns without a message here; only a missing row is explained.
    if (result == SiteDetails::Load::Failed)
        return false;
    if (result == SiteDetails::Load::Missing) {
        MessageBox::warning(this, tr("Brovanel - Preferences"),
                            tr("The site details are missing from the database, so the preferences cannot be "
                               "saved. Run the database installer to set the database up again."));
        return false;
    }
    for (const auto& [field, column] : siteTextFields())
        field->setText(row.texts.value(column));
    // readSite compares against this text to tell whether the footer was edited.
    m_loadedHandOverFooter = HandOverFooter->text();
    Tax1->setText(NumberField::show(row.tax1, 4));
    Tax2->setText(NumberField::show(row.tax2, 4));
    // 'E' selects Exclusive at index 0; any other mode selects Inclusive.
    TaxMode->setCurrentIndex(row.taxMode == QLatin1Char('E') ? 0 : 1);
    lineEdit56->setText(NumberField::show(row.baseMarkup, 4));
    lineEdit58->setText(NumberField::show(row.tier1Markup, 4));
    lineEdit60->setText(NumberField::show(row.tier2Markup, 4));
    // The loaded figures are kept so that recordFigureChanges logs only real changes.
    loadedRounding = row.rounding;
    loadedArrearsInterest = row.arrearsInterest;
    loadedMaxStatementDays = row.maxStatementDays;
    RoundingEdit->setText(QString::number(loadedRounding));
    // Shown short, for example 2.5 rather than 2.500, while the rates show all four places.
    ArrearsEdit->setText(NumberField::showShort(loadedArrearsInterest, 3));
    MaxStatementDaysEdit->setText(QString::number(loadedMaxStatementDays));
    return true;
}

bool Prefs::loadCashAccounts()
{
    QList<UserStore::CashAccount> accounts;
    if (!UserStore::cashAccounts(&accounts))
        return false;
    CashAccComboBox->clear();
    for (const UserStore::CashAccount& account : accounts)
        CashAccComboBox->addItem(account.name, account.number);
    return true;
}

void Prefs::buildStyleList()
{
    StyleComboBox->clear();
    StyleComboBox->addItems(QStyleFactory::keys());
    StyleComboBox->addItem(kDefaultStyle);
}

void Prefs::buildLanguageList()
{
    LangComboBox->clear();
    langCodes.clear();
    const QString folder = LanguageFiles::folder(installDir());
    for (const LanguageFiles::Language& language : LanguageFiles::list(folder)) {
        LangComboBox->addItem(language.name);
        langCodes.insert(language.name, language.code);
    }
}

void Prefs::selectStoredLanguage()
{
    const QString stored = settings->text(SettingsKeys::Language);
    for (int i = 0; i < LangComboBox->count(); ++i) {
        // Each item is matched by the code its name maps to, not by its text.
        if (langCodes.value(LangComboBox->itemText(i)) == stored) {
            LangComboBox->setCurrentIndex(i);
            return;
        }
    }
    // A language whose file has gone stays chosen, so OK keeps it.
    const QString name = LanguageFiles::nameOf(stored) + QStringLiteral(" [") + stored + QLatin1Char(']');
    LangComboBox->addItem(name);
    langCodes.insert(name, stored);
    LangComboBox->setCurrentIndex(LangComboBox->count() - 1);
}

void Prefs::reloadData()
{
    selectStoredLanguage();
    // The user selected before the reload, or the logged-in user when the list is still empty.
    QString remembered = selectedUser();
    if (remembered.isEmpty())
        remembered = utility->currentUser;
    ListBox1->setFocus();

    QStringList names;
    if (!UserStore::names(&names))
        return;
    {
        // The list emits no signals while it is refilled; userSelected is called once afterwards
        // for the final row.
        const QSignalBlocker quiet(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(names);
        const qsizetype found = names.lastIndexOf(remembered);
        // A remembered name that is no longer listed selects the first row.
        ListBox1->setCurrentRow(found >= 0 ? static_cast<int>(found) : 0);
    }
    userSelected(selectedUser());
}

// ---------------------------------------------------------------------------
// Saving

void Prefs::saveSettings()
{
    // Without loaded data, OK writes nothing and the dialog stays open.
    if (!m_loaded)
        return;
    // Every field is read first: a refused one leaves everything as it was.
    SiteDetails::Row row;
    if (!readSite(&row))
        return;
    for (const std::optional<FieldRefusal>& refusal :
         {m_slipCodes.check(), m_ports.check(), m_notes.check(), m_general.check()}) {
        if (refusal)
            return (void)refuse(*refusal);
    }
    // A write that fails leaves the settings as they were and commits
    // nothing: the failure has been said, as in every action, and the
    // dialog stays open for OK again.
    const Settings::Snapshot before = settings->snapshot();
    if (!writeSettings(row)) {
        settings->restore(before);
        return;
    }
    // The next comparison in readSite starts from the footer just saved.
    m_loadedHandOverFooter = row.texts.value(QStringLiteral("HandOverFooter"));
    settings->sync();
    utility->resetDocPrint();
    done(0);
}

bool Prefs::writeSettings(const SiteDetails::Row& row)
{
    // A write whose failure is said but not returned (a record's log row)
    // shows in the count of failures said.
    const quint64 failuresBefore = SqlStatement::reportedFailures();
    const auto failed = [failuresBefore] { return SqlStatement::reportedFailures() != failuresBefore; };
    // The site row and the records of what this OK changed are one set: a
    // till stopping half-way leaves neither. The records are written in the
    // transaction, so they commit with the settings they record.
    TransactionGuard transaction;
    if (!transaction.isActive()) {
        // The error is reported only when nothing was reported since the count was taken, so one
        // failure is not said twice.
        if (!failed()) // a lost server or a busy database is said already
            SqlStatement::report(transaction.error());
        return false;
    }
    // The site row first: when it fails, nothing else is written either.
    if (!SiteDetails::save(row))
        return false;
    // The chosen language takes over once it is stored and the main
    // window reloads it.
    restoreStoredLanguage();
    // The steps run in this order; after each one the failure count is checked, and the first
    // failure returns false without a commit, so the later steps do not run.
    const std::function<void()> steps[] = {
        [this] { m_general.saveMail(); },
        [this] { m_slipCodes.save(); },
        [this] { m_colours.save(); },
        [this] { m_printers.save(); },
        [this] { m_notes.save(); },
        [this, &row] { recordFigureChanges(row); },
        [this] { m_general.savePreviews(); },
        [this] { m_ports.save(); },
        [this] { saveLanguage(); },
        [this] { m_links.save(); },
        [] {
            utility->logAction(QStringLiteral("Config"), QStringLiteral("Settings saved"),
                               utility->currentUser, '0');
        },
    };
    for (const std::function<void()>& step : steps) {
        step();
        if (failed())
            return false;
    }
    // A commit that fails is said by the transaction itself.
    return transaction.commit();
}

bool Prefs::refuse(const FieldRefusal& refusal)
{
    MessageBox::warning(this, tr("Brovanel - Preferences"), refusal.message);
    // The parents are walked up to the first scroll area, which is taken as the tab page to show;
    // a field outside any scroll area leaves the tab as it is.
    for (QWidget* page = refusal.field; page; page = page->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(page)) {
            TabWidget3->setCurrentWidget(scroll);
            break;
        }
    }
    refusal.field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(refusal.field))
        edit->selectAll();
    // It always returns false so that a caller can return its result directly.
    return false;
}

bool Prefs::refuse(QLineEdit* field, const QString& name, const QString& bounds)
{
    return refuse(
        FieldRefusal{field, tr("%1: \"%2\" is not a number from %3.").arg(name, field->text(), bounds)});
}

bool Prefs::readSite(SiteDetails::Row* row)
{
    for (const auto& [field, column] : siteTextFields())
        row->texts.insert(column, field->text());
    // The hand-over footer is kept in capitals once it has been edited.
    if (HandOverFooter->text() != m_loadedHandOverFooter) {
        const QString upper = HandOverFooter->text().toUpper();
        // The length is checked after toUpper because capitals can be longer, for example "ß"
        // becoming "SS".
        if (upper.size() > SiteDetails::textLength(QStringLiteral("HandOverFooter"))) {
            MessageBox::warning(this, tr("Brovanel - Preferences"),
                                tr("The hand over footer is too long once written in capitals."));
            HandOverFooter->setFocus();
            return false;
        }
        row->texts.insert(QStringLiteral("HandOverFooter"), upper);
    }

    // The bounds are written in the same locale as the fields, so the message matches what may be
    // typed.
    const QString rateBounds = tr("%1 to %2").arg(NumberField::show(0.0, 0), NumberField::show(MaxRate, 4));
    const auto rate = [&](QLineEdit* field, const QString& name, double* value) {
        const std::optional<double> read = NumberField::decimal(field->text(), 0.0, MaxRate);
        if (!read)
            return refuse(field, name, rateBounds);
        *value = *read;
        return true;
    };
    // The || stops at the first refused rate, so the later rate fields are neither read nor
    // refused.
    if (!rate(Tax1, tr("First tax levy"), &row->tax1) || !rate(Tax2, tr("Second tax levy"), &row->tax2) ||
        !rate(lineEdit56, tr("Base price markup"), &row->baseMarkup) ||
        !rate(lineEdit58, tr("Tier 1 markup"), &row->tier1Markup) ||
        !rate(lineEdit60, tr("Tier 2 markup"), &row->tier2Markup))
        return false;
    row->taxMode = TaxMode->currentIndex() == 0 ? QLatin1Char('E') : QLatin1Char('I');

    // The whole bounds use QString::number, so they show plain digits with no locale grouping.
    const QString wholeBounds = tr("%1 to %2").arg(QStringLiteral("0"), QString::number(MaxWhole));
    const std::optional<int> rounding = NumberField::whole(RoundingEdit->text(), 0, MaxWhole);
    if (!rounding)
        return refuse(RoundingEdit, tr("Rounding"), wholeBounds);
    const std::optional<double> interest = NumberField::decimal(ArrearsEdit->text(), 0.0, MaxInterest);
    if (!interest)
        return refuse(ArrearsEdit, tr("Interest on Arrears"),
                      tr("%1 to %2").arg(NumberField::show(0.0, 0), NumberField::show(MaxInterest, 3)));
    const std::optional<int> days = NumberField::whole(MaxStatementDaysEdit->text(), 0, MaxWhole);
    if (!days)
        return refuse(MaxStatementDaysEdit, tr("Max statement days"), wholeBounds);
    // The three figures are stored only after all three have been read, so a refusal leaves them
    // untouched.
    row->rounding = *rounding;
    row->arrearsInterest = *interest;
    row->maxStatementDays = *days;
    return true;
}

void Prefs::recordFigureChanges(const SiteDetails::Row& row)
{
    if (row.rounding != loadedRounding)
        ChangeRecord::write(tr("Changed Rounding"), QString::number(loadedRounding),
                            QString::number(row.rounding));
    // The interest is kept to three places.
    if (std::llround(row.arrearsInterest * 1000) != std::llround(loadedArrearsInterest * 1000))
        ChangeRecord::write(tr("Changed Arrears Interest"), logged(loadedArrearsInterest),
                            logged(row.arrearsInterest));
    if (row.maxStatementDays != loadedMaxStatementDays)
        ChangeRecord::write(tr("Changed Max Statement days"), QString::number(loadedMaxStatementDays),
                            QString::number(row.maxStatementDays));
}

void Prefs::restoreStoredLanguage()
{
    const QString stored = settings->text(SettingsKeys::Language);
    if (translator && (stored.isEmpty() || !translator->load(stored + QStringLiteral(".qm"),
                                                             LanguageFiles::folder(installDir()))))
        (void)translator->load(QString()); // the program's own texts
}

void Prefs::saveLanguage()
{
    // A current text missing from langCodes gives an empty code, which writes nothing.
    const QString code = langCodes.value(LangComboBox->currentText());
    const QString stored = settings->text(SettingsKeys::Language);
    if (code.isEmpty() || code == stored)
        return;
    ChangeRecord::write(tr("Changed Language"), stored, code);
    settings->writeEntry(SettingsKeys::Language, code);
}

// ---------------------------------------------------------------------------
// Language and style

void Prefs::applyLang(const QString& lang)
{
    // The running program follows only the logged-in user's own choices.
    if (langCodes.contains(lang) && selectedUser() != utility->currentUser)
        return;
    // value(lang, lang) turns a listed name into its code and takes anything else as a code
    // already.
    const QString code = langCodes.value(lang, lang);
    if (translator) {
        if (code.isEmpty() ||
            !translator->load(code + QStringLiteral(".qm"), LanguageFiles::folder(installDir())))
            (void)translator->load(QString()); // empties it: the program's own texts
    }
    // The tax-mode texts are refilled so that they follow the newly loaded translation.
    fillTaxModes();
}

void Prefs::applyStyle(const QString&)
{
    if (selectedUser() != utility->currentUser)
        return;
    QString wanted = StyleComboBox->currentText();
    if (wanted == kDefaultStyle)
        wanted = styleName;
    for (const QString& key : QStyleFactory::keys()) {
        // The match ignores case and also allows a leading "Q", so "qwindows" selects the
        // "Windows" key; when nothing matches, the style stays as it is.
        if (key.compare(wanted, Qt::CaseInsensitive) == 0 ||
            (QStringLiteral("Q") + key).compare(wanted, Qt::CaseInsensitive) == 0) {
            QApplication::setStyle(key);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// The personnel page

QString Prefs::selectedUser() const
{
    const QListWidgetItem* item = ListBox1->currentItem();
    return item ? item->text() : QString();
}

QString Prefs::rightCaption(Right right) const
{
    for (const RightBox& entry : rightBoxes) {
        if (entry.right == right)
            return (this->*entry.box)->text().remove(QLatin1Char('&'));
    }
    return Rights::column(right);
}

void Prefs::userSelected(const QString& user)
{
    if (user.isEmpty())
        return;
    std::optional<UserStore::User> loaded;
    // When the load fails or the user is gone, the fields and m_shownUser keep the previous user.
    if (!UserStore::load(user, &loaded) || !loaded)
        return; // the fields keep what they showed
    showUser(*loaded);
    m_shownUser = loaded;
}

void Prefs::showUser(const UserStore::User& user)
{
    LineEdit30->setText(user.initials);
    LineEdit31->setText(user.code);
    LineEdit32->setText(NumberField::show(user.commission, 2));
    RadioButton1->setChecked(true);
    for (const RightBox& entry : rightBoxes)
        (this->*entry.box)->setChecked(user.has(entry.right));
    // A cash account or style that is not offered shows as none, and stays
    // as stored until one is chosen.
    CashAccComboBox->setCurrentIndex(CashAccComboBox->findData(user.cashAccount));
    const QString style = settings->text(SettingsKeys::personal(SettingsKeys::GUIStyle, user.name));
    // A stored style that is not listed gives -1, and saveStyleAndTouch then writes no style.
    StyleComboBox->setCurrentIndex(StyleComboBox->findText(style, Qt::MatchExactly));
    checkBox34->setChecked(settings->flag(SettingsKeys::personal(SettingsKeys::VendPage, user.name)));
}

bool Prefs::readUser(UserStore::User* user)
{
    const QString caption = tr("Update User");
    user->initials = LineEdit30->text().trimmed();
    user->code = UserStore::storedCode(LineEdit31->text());
    if (user->code.isEmpty()) {
        MessageBox::warning(this, caption, tr("A user needs a login code."));
        LineEdit31->setFocus();
        return false;
    }
    QString holder;
    // A failed lookup returns without a message; a non-empty holder means another user has the
    // code.
    if (!UserStore::codeHolder(user->code, user->name, &holder))
        return false;
    if (!holder.isEmpty()) {
        MessageBox::warning(this, caption, tr("Another user already has this login code."));
        LineEdit31->setFocus();
        return false;
    }
    // Commission must be read between 0 and 100.
    const std::optional<double> commission = NumberField::decimal(LineEdit32->text(), 0.0, 100.0);
    if (!commission)
        return refuse(LineEdit32, tr("Commision"),
                      tr("%1 to %2").arg(NumberField::show(0.0, 0), NumberField::show(100.0, 0)));
    user->commission = *commission;
    for (const RightBox& entry : rightBoxes)
        user->set(entry.right, (this->*entry.box)->isChecked());
    const QVariant account = CashAccComboBox->currentData();
    // With no account selected, the account copied from the loaded user stays.
    if (account.isValid())
        user->cashAccount = account.toInt();
    return true;
}

void Prefs::updateUser()
{
    const QString name = selectedUser();
    if (name.isEmpty()) {
        MessageBox::warning(this, tr("Update User"),
                            tr("You must have a user selected to perform an update"));
        return;
    }
    // The box is ticked again and the update goes on, so the Administrator cannot lose this right.
    if (name == kAdmin && !CheckBox16->isChecked()) {
        MessageBox::warning(this, tr("Update User"),
                            tr("The Administrator keeps the right to modify the preferences."));
        CheckBox16->setChecked(true);
    }
    std::optional<UserStore::User> before;
    if (!UserStore::load(name, &before))
        return;
    if (!before) {
        MessageBox::warning(this, tr("Update User"), tr("The user %1 is no longer in the system.").arg(name));
        return;
    }
    // The form is read over a fresh copy of the stored user, so values the form does not show keep
    // their stored values.
    UserStore::User after = *before;
    if (!readUser(&after))
        return;
    if (!UserStore::update(after))
        return;
    // The fields show the code and commission as they were stored.
    LineEdit31->setText(after.code);
    LineEdit32->setText(NumberField::show(after.commission, 2));
    logUserChange(*before, after);
    m_shownUser = after;
    saveStyleAndTouch(name);
}

// Names what changed, never the login code itself.
void Prefs::logUserChange(const UserStore::User& before, const UserStore::User& after)
{
    QStringList changes;
    if (before.initials != after.initials)
        changes << tr("S/P %1 to %2").arg(before.initials, after.initials);
    if (before.code != after.code)
        changes << tr("login code");
    // Commission is compared at two places, so a difference below a hundredth is not logged.
    if (std::llround(before.commission * 100) != std::llround(after.commission * 100))
        changes << tr("commision %1 to %2").arg(logged(before.commission), logged(after.commission));
    if (before.cashAccount != after.cashAccount)
        changes << tr("cash account %1 to %2").arg(before.cashAccount).arg(after.cashAccount);
    QStringList granted;
    QStringList withdrawn;
    for (int i = 0; i < Rights::Count; ++i) {
        const auto right = static_cast<Right>(i);
        if (before.has(right) != after.has(right))
            (after.has(right) ? granted : withdrawn) << rightCaption(right);
    }
    if (!granted.isEmpty())
        changes << tr("granted %1").arg(granted.join(QStringLiteral(", ")));
    if (!withdrawn.isEmpty())
        changes << tr("withdrawn %1").arg(withdrawn.join(QStringLiteral(", ")));
    QString detail = tr("User %1 updated").arg(after.name);
    if (!changes.isEmpty())
        detail += QStringLiteral(": ") + changes.join(QStringLiteral("; "));
    utility->logAction(QStringLiteral("Personel"), detail, utility->currentUser, '0');
}

void Prefs::saveStyleAndTouch(const QString& user)
{
    const QString styleKey = SettingsKeys::personal(SettingsKeys::GUIStyle, user);
    // An unselected style, that is a stored style not offered, leaves the stored one alone.
    if (StyleComboBox->currentIndex() >= 0) {
        const QString stored = settings->text(styleKey);
        const QString chosen = StyleComboBox->currentText();
        if (stored != chosen) {
            ChangeRecord::write(tr("Changed GUI Style for %1").arg(user), stored, chosen);
            settings->writeEntry(styleKey, chosen);
        }
    }
    const QString touchKey = SettingsKeys::personal(SettingsKeys::VendPage, user);
    // The touch flag is written without a change record, only when it differs.
    if (settings->flag(touchKey) != checkBox34->isChecked())
        settings->writeEntry(touchKey, checkBox34->isChecked());
}

void Prefs::newUser()
{
    const QString caption = QStringLiteral("New User");
    // Cancelling and an empty answer both end the operation with the same message.
    const auto ask = [&](const QString& label, QLineEdit::EchoMode echo, QString* answer) {
        bool ok = false;
        *answer = QInputDialog::getText(nullptr, caption, label, echo, QString(), &ok).trimmed();
        if (ok && !answer->isEmpty())
            return true;
        MessageBox::information(this, caption, tr("Operation cancelled"));
        return false;
    };
    const auto refused = [&](const QString& why) {
        MessageBox::warning(this, caption, why);
        return;
    };

    QString name;
    if (!ask(tr("Enter the new users name"), QLineEdit::Normal, &name))
        return;
    // Each length is checked before the database is asked anything.
    if (name.size() > UserStore::NameLength)
        return refused(tr("A name has at most %1 characters.").arg(UserStore::NameLength));
    if (name == kNobody)
        return refused(tr("The name %1 is kept for the till while nobody is logged in.").arg(name));
    bool exists = false;
    if (!UserStore::nameExists(name, &exists))
        return;
    if (exists)
        return refused(tr("There is already a user called %1.").arg(name));

    QString initials;
    if (!ask(tr("Enter the users SP initials"), QLineEdit::Normal, &initials))
        return;
    if (initials.size() > UserStore::InitialsLength)
        return refused(tr("Initials have at most %1 characters.").arg(UserStore::InitialsLength));

    QString code;
    if (!ask(tr("Enter the user Login code"), QLineEdit::Password, &code))
        return;
    if (code.size() > UserStore::CodeLength)
        return refused(tr("A login code has at most %1 characters.").arg(UserStore::CodeLength));
    QString holder;
    // No name is passed, so any user holding the code refuses it.
    if (!UserStore::codeHolder(code, QString(), &holder))
        return;
    if (!holder.isEmpty())
        return refused(tr("Another user already has this login code."));

    if (!UserStore::insert(name, initials, code))
        return;
    utility->logAction(QStringLiteral("Personel"), tr("New user %1 added to system").arg(name),
                       utility->currentUser, '0');
    // The reload keeps the previously selected user selected rather than the new one.
    reloadData();
}

void Prefs::unlockLogin()
{
    const QString caption = tr("Unlock User");
    const QString name = selectedUser();
    if (name.isEmpty()) {
        MessageBox::warning(this, caption, tr("You must have a user selected to perform an unlock"));
        return;
    }
    if (!MessageBox::confirm(
            this, caption,
            tr("Confirm that you will unlock user '%1', this will result in their sessions terminating")
                .arg(name)))
        return;
    // A failed unlock returns with no log row and no reload.
    if (!UserStore::unlock(name))
        return;
    utility->logAction(QStringLiteral("Personel"), tr("Unlock user %1").arg(name), utility->currentUser, '0');
    reloadData();
}

void Prefs::deleteUser()
{
    const QString caption = tr("Delete User");
    const QString name = selectedUser();
    if (name.isEmpty()) {
        MessageBox::warning(this, caption, tr("You must have a user selected to perform a delete"));
        return;
    }
    if (name == kAdmin) {
        MessageBox::warning(this, caption, tr("You may not delete the Administrator"));
        return;
    }
    if (!MessageBox::confirm(this, caption,
                             tr("Confirm that you will remove user '%1' from the system").arg(name)))
        return;
    if (!UserStore::remove(name))
        return;
    utility->logAction(QStringLiteral("Personel"), tr("User %1 deleted from system").arg(name),
                       utility->currentUser, '0');
    reloadData(); // the deleted name is gone, so the first user is shown
}

// ---------------------------------------------------------------------------
// Printers, bank notes, colours, pole and drawer

void Prefs::invoicePrinterSetup()
{
    // Each printer button only passes its role to the printers section.
    m_printers.setUp(PrinterRoles::Invoice);
}

void Prefs::receiptPrinterSetup()
{
    m_printers.setUp(PrinterRoles::Receipt);
}

void Prefs::mailPrinterSetup()
{
    m_printers.setUp(PrinterRoles::Mail);
}

void Prefs::labelPrinterSetup()
{
    m_printers.setUp(PrinterRoles::Label);
}

void Prefs::kitchenPrinterSetup()
{
    m_printers.setUp(PrinterRoles::Kitchen);
}

void Prefs::logoBrowse()
{
    m_printers.chooseLogo();
}

void Prefs::note1Browse()
{
    // The bank-note buttons pass their slot, 1 to 6.
    m_notes.browse(1);
}

void Prefs::note2Browse()
{
    m_notes.browse(2);
}

void Prefs::note3Browse()
{
    m_notes.browse(3);
}

void Prefs::note4Browse()
{
    m_notes.browse(4);
}

void Prefs::note5Browse()
{
    m_notes.browse(5);
}

void Prefs::note6Browse()
{
    m_notes.browse(6);
}

void Prefs::TextColorSelect()
{
    // The colour buttons pass their index: 0 text, 1 red, 2 blue, 3 dark blue.
    m_colours.pick(0);
}

void Prefs::RedBgSelect()
{
    m_colours.pick(1);
}

void Prefs::BlueBgSelect()
{
    m_colours.pick(2);
}

void Prefs::DarkBlueBgSelect()
{
    m_colours.pick(3);
}

void Prefs::testPole()
{
    // Both tests use the form's current choices through the ports section, before anything is
    // saved.
    m_ports.testPole();
}

void Prefs::testDrawer()
{
    m_ports.testDrawer();
}
