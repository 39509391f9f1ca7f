#pragma once

#include "prefs/BankNotes.h"
#include "prefs/ColourSwatches.h"
#include "prefs/FieldRefusal.h"
#include "prefs/GeneralSettings.h"
#include "prefs/PaymentLinks.h"
#include "prefs/PeripheralPorts.h"
#include "prefs/PrefsGui.h"
#include "prefs/PrinterRoles.h"
#include "prefs/SiteDetails.h"
#include "prefs/SlipCodeFields.h"
#include "prefs/UserStore.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

class QLineEdit;
class QWidget;

// The preferences dialog: fills the form from the site row, the users and
// the settings store, and writes them back. The personnel page writes each
// change at once; OK writes the rest and closes the dialog, or, when a
// write fails, leaves the site row and the settings as they were and stays
// open. When the site row could not be read, OK stays off, so nothing blank
// is written over the stored settings.
class Prefs : public PrefsGui
{
    Q_OBJECT

public:
    explicit Prefs(QWidget* parent = nullptr, const char* name = nullptr);
    ~Prefs() override;

    // Whether every page was filled; only then can OK save.
    bool isLoaded() const { return m_loaded; }

public slots:
    void receiptPrinterSetup() override;
    void saveSettings() override;
    virtual void reloadData();
    void updateUser() override;
    void newUser() override;
    void mailPrinterSetup() override;
    void applyStyle(const QString& style) override;

protected slots:
    void invoicePrinterSetup() override;
    void applyLang(const QString& lang) override;
    void note1Browse() override;
    void note2Browse() override;
    void note3Browse() override;
    void note4Browse() override;
    void note5Browse() override;
    void note6Browse() override;
    void unlockLogin() override;
    void TextColorSelect() override;
    void RedBgSelect() override;
    void BlueBgSelect() override;
    void DarkBlueBgSelect() override;
    void kitchenPrinterSetup() override;
    void testPole() override;
    void testDrawer() override;

private slots:
    void deleteUser() override;
    void labelPrinterSetup() override;
    void logoBrowse() override;
    void userSelected(const QString& user) override;

private:
    // Loading, in the order the pages are filled; false stops the filling.
    void fillTaxModes();
    bool loadSite();
    // The site row's text fields with their columns.
    QList<std::pair<QLineEdit*, QString>> siteTextFields() const;
    bool loadCashAccounts();
    void buildStyleList();
    void buildLanguageList();
    void selectStoredLanguage();

    // Saving.
    bool readSite(SiteDetails::Row* row);
    // The site row, the settings and the records of their changes, in one
    // transaction; false once a write failed (said).
    bool writeSettings(const SiteDetails::Row& row);
    void recordFigureChanges(const SiteDetails::Row& row);
    void saveLanguage();
    // The translation of the stored language back in force, so that a save
    // records its changes in the site's language of until now: a language
    // just chosen would write them in the new one, and the audit trail
    // would no longer read alike.
    void restoreStoredLanguage();

    // The personnel page.
    QString selectedUser() const;
    bool readUser(UserStore::User* user);
    void showUser(const UserStore::User& user);
    void logUserChange(const UserStore::User& before, const UserStore::User& after);
    void saveStyleAndTouch(const QString& user);
    QString rightCaption(Right right) const;

    // A refused value: the message names the field, which gets the focus.
    bool refuse(const FieldRefusal& refusal);
    bool refuse(QLineEdit* field, const QString& name, const QString& bounds);

    // Language names as listed -> their codes ("German" -> "de").
    QMap<QString, QString> langCodes;
    int loadedRounding = 0;
    double loadedArrearsInterest = 0.0;
    int loadedMaxStatementDays = 0;
    QString m_loadedHandOverFooter;
    bool m_loaded = false;
    std::optional<UserStore::User> m_shownUser;

    // The groups of settings the pages hold.
    PrinterRoles m_printers;
    SlipCodeFields m_slipCodes;
    PeripheralPorts m_ports;
    BankNotes m_notes;
    ColourSwatches m_colours;
    GeneralSettings m_general;
    PaymentLinks m_links;
};
