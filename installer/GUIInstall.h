#pragma once

#include "InstallObserver.h"

#include <QWizard>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QToolButton;
class QWizardPage;

// The database installer wizard: welcome, driver and server, administrator,
// tasks, the run and the closing page. Form and logic are one class.
class GUIInstall : public QWizard, protected InstallObserver
{
    Q_OBJECT

public:
    explicit GUIInstall(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags flags = {});
    ~GUIInstall() override;

    QString backupFileName() const { return m_backupFile; }

    QWizardPage* page;
    QWizardPage* page_2;
    QWizardPage* page_3;
    QWizardPage* page_4;
    QWizardPage* page_5;
    QWizardPage* page_6;

    QLabel* TextLabel6;
    QGroupBox* ButtonGroup1;
    QButtonGroup* driverButtons;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QLabel* TextLabel3;
    QLineEdit* DBServerEdit;
    QGroupBox* groupBox1;
    QLabel* textLabel1;
    QLineEdit* DBUserEdit;
    QLabel* textLabel2;
    QLineEdit* DBPasswordEdit;
    QLabel* TextLabel3_2;
    QLineEdit* DBNameEdit;
    QToolButton* toolButton1;
    QLabel* TextLabel1;
    QLabel* TextLabel2;
    QLabel* TextLabel4;
    QLineEdit* LineEdit2;
    QLabel* TextLabel5;
    QLineEdit* LineEdit3;
    QLabel* TextLabel7;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* checkBox3;
    QLabel* TextLabel1_2;
    QProgressBar* ProgressBar1;
    QLabel* TextLabel1_3;

public slots:
    // Ignored while the run is busy: it cannot stop half-way.
    void reject() override;
    virtual void init();
    virtual bool doInstall();
    virtual void checkSettings(const QString& title);
    virtual void dbDriverChange();
    virtual void sqliteBrowse();

protected slots:
    virtual void languageChange();

protected:
    // Progress of the run, shown on the "Progress" page.
    void phaseChanged(const QString& text) override;
    void progressTotal(int total) override;
    void progressValue(int value) override;
    void statementFailed(const QString& caption, const QString& text, const QString& statement) override;
    void notice(const QString& caption, const QString& text) override;
    bool confirm(const QString& caption, const QString& text) override;

private:
    void buildPages();
    QWizardPage* addFramedPage(QWizardPage* wizardPage, const char* objectName, QLayout* content,
                               bool withBanner = false);
    void applyTitleFont();
    QString checkedDriver() const;
    bool sqliteChecked() const;
    void onPageChanged(int id);
    // Steps back until `target` is shown.
    void returnTo(QWizardPage* target);
    void enterAdministratorPage();
    void enterFinishPage();
    void enterProgressPage();

    QString m_backupFile;
    // Where a run that did not succeed goes back to.
    QWizardPage* m_returnPage = nullptr;
    QString m_defaultConnection;
    bool m_running = false;
    // A run ended with failed statements: until a later run creates or
    // restores the database completely, it is not recorded as installed.
    bool m_databaseIncomplete = false;
};
