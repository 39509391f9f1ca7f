#pragma once

#include "prefs/PrefsGui.h"
#include "prefs/SiteDetails.h"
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
// change at once; OK writes the rest and closes the dialog. When the site
// row could not be read, OK stays off, so nothing blank is written over
// the stored settings.
class Prefs : public PrefsGui
{
    Q_OBJECT

public:
    explicit Prefs(QWidget* parent = nullptr, const char* name = nullptr);
    ~Prefs() override;

    // Whether every page was filled; only then can OK save.
    bool isLoaded() const { return m_loaded; }

public slots:
    void saveSettings() override;
    virtual void reloadData();
    void updateUser() override;
    void newUser() override;
    void applyStyle(const QString& style) override;

protected slots:
    void applyLang(const QString& lang) override;
    void unlockLogin() override;

private slots:
    void deleteUser() override;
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
    void holdUnbuiltSettings();

    // Saving.
    bool readSite(SiteDetails::Row* row);
    void recordFigureChanges(const SiteDetails::Row& row);
    void saveLanguage();

    // The personnel page.
    QString selectedUser() const;
    bool readUser(UserStore::User* user);
    void showUser(const UserStore::User& user);
    void logUserChange(const UserStore::User& before, const UserStore::User& after);
    void saveStyleAndTouch(const QString& user);
    QString rightCaption(Right right) const;

    // A refused number: the message names the field, which gets the focus.
    bool refuse(QLineEdit* field, const QString& name, const QString& bounds);

    // Language names as listed -> their codes ("German" -> "de").
    QMap<QString, QString> langCodes;
    int loadedRounding = 0;
    double loadedArrearsInterest = 0.0;
    int loadedMaxStatementDays = 0;
    QString m_loadedHandOverFooter;
    bool m_loaded = false;
    std::optional<UserStore::User> m_shownUser;
};
