/*
 * Builds and drives the installation wizard: a welcome page, driver and database choice,
 * administrator login, task choice, a progress page and a closing page. Page changes arrive queued
 * in onPageChanged, which dispatches by page title to the enter…Page handlers that check or
 * prepare what the next step needs. enterFinishPage looks at the target database with
 * DatabaseLookup to preset the tasks. enterProgressPage runs doInstall, which packs the fields
 * into an InstallRequest and hands it to DatabaseInstaller with this wizard as the observer whose
 * callbacks, at the end of the file, show phases, progress, failed statements, questions and
 * notices. m_running blocks closing while a run is on, and m_databaseIncomplete remembers a run
 * that left statements failed.
 */
#include "GUIInstall.h"

#include "DatabaseInstaller.h"
#include "DatabaseLookup.h"
#include "InstallArtwork.h"
#include "InstallDefaults.h"
#include "InstallDialect.h"
#include "InstallMessageBox.h"
#include "InstallSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWizardPage>

namespace {

// The run page has neither Back nor Next: the run itself moves on.
class ProgressPage : public QWizardPage
{
public:
    using QWizardPage::QWizardPage;
    // Returning false keeps Next and Commit disabled, so only the code's own next() and back()
    // calls move off this page.
    bool isComplete() const override { return false; }
};

// Labels built here wrap and show rich text from the top left; a caller may switch the format
// afterwards, as the progress label does.
QLabel* richLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

// Fixed to the pixmap's size so that no layout stretches or squeezes the picture.
QLabel* pictureLabel(const QPixmap& pixmap)
{
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    label->setFixedSize(pixmap.size());
    return label;
}

} // namespace

GUIInstall::GUIInstall(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QWizard(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("GuiInstall"));
    setModal(modal);
    setWizardStyle(QWizard::ClassicStyle);
    setWindowIcon(QIcon(InstallArtwork::windowIcon()));
    // The pages must exist before languageChange fills their texts, and applyTitleFont needs those
    // titles set.
    buildPages();
    languageChange();
    applyTitleFont();
    resize(QSize(663, 540).expandedTo(minimumSizeHint()));

    // Queued, so onPageChanged runs after the page change has finished and can compare the id with
    // the page really shown.
    connect(this, &QWizard::currentIdChanged, this, &GUIInstall::onPageChanged, Qt::QueuedConnection);
    // Each driver button resets the database name field to that driver's default.
    for (QAbstractButton* button : driverButtons->buttons())
        connect(button, &QAbstractButton::clicked, this, &GUIInstall::dbDriverChange);
    connect(toolButton1, &QToolButton::clicked, this, &GUIInstall::sqliteBrowse);
    // init comes last: it enables the drivers Qt has installed and overwrites the fields with
    // stored settings, which needs every widget and text in place.
    init();
}

GUIInstall::~GUIInstall() = default;

// Wraps a page's content in a white framed panel with the side picture on the left and, when
// asked, the banner underneath, then adds the page to the wizard. The outer layout has no margins
// so that the frame fills the page.
QWizardPage* GUIInstall::addFramedPage(QWizardPage* wizardPage, const char* objectName, QLayout* content,
                                       bool withBanner)
{
    wizardPage->setObjectName(QLatin1String(objectName));
    auto* frame = new QFrame(wizardPage);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);

    auto* row = new QHBoxLayout;
    auto* side = new QVBoxLayout;
    side->addWidget(pictureLabel(InstallArtwork::sidePicture()));
    side->addStretch();
    row->addLayout(side);
    // Stretch factor 1 gives the content all spare width beside the fixed-size picture.
    row->addLayout(content, 1);

    auto* column = new QVBoxLayout(frame);
    column->addLayout(row, 1);
    if (withBanner)
        column->addWidget(pictureLabel(InstallArtwork::banner()), 0, Qt::AlignHCenter);

    auto* outer = new QVBoxLayout(wizardPage);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    addPage(wizardPage);
    return wizardPage;
}

// Pages are added in the order shown, so this order is also the order of the wizard's page ids.
void GUIInstall::buildPages()
{
    // Welcome
    page = new QWizardPage(this);
    TextLabel6 = richLabel(page, "TextLabel6");
    auto* welcome = new QVBoxLayout;
    welcome->addWidget(TextLabel6, 1);
    addFramedPage(page, "page", welcome, true);

    // Server and Database Selection
    page_2 = new QWizardPage(this);
    ButtonGroup1 = new QGroupBox(page_2);
    ButtonGroup1->setObjectName(QStringLiteral("ButtonGroup1"));
    driverButtons = new QButtonGroup(ButtonGroup1);
    auto makeRadio = [this](const char* objectName) {
        auto* button = new QRadioButton(ButtonGroup1);
        button->setObjectName(QLatin1String(objectName));
        // Each driver starts disabled; init enables those whose Qt driver is installed.
        button->setEnabled(false);
        driverButtons->addButton(button);
        return button;
    };
    RadioButton1 = makeRadio("RadioButton1");
    RadioButton6 = makeRadio("RadioButton6");
    RadioButton4 = makeRadio("RadioButton4");
    RadioButton2 = makeRadio("RadioButton2");
    RadioButton3 = makeRadio("RadioButton3");
    RadioButton5 = makeRadio("RadioButton5");
    RadioButton1->setChecked(true);
    TextLabel3 = new QLabel(ButtonGroup1);
    TextLabel3->setObjectName(QStringLiteral("TextLabel3"));
    DBServerEdit = new QLineEdit(ButtonGroup1);
    DBServerEdit->setObjectName(QStringLiteral("DBServerEdit"));
    auto* driverGrid = new QGridLayout(ButtonGroup1);
    driverGrid->addWidget(RadioButton1, 0, 0);
    driverGrid->addWidget(RadioButton6, 1, 0);
    driverGrid->addWidget(RadioButton4, 2, 0);
    driverGrid->addWidget(RadioButton2, 0, 1);
    driverGrid->addWidget(RadioButton3, 1, 1);
    driverGrid->addWidget(RadioButton5, 2, 1);
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(TextLabel3);
    serverRow->addWidget(DBServerEdit, 1);
    // The server row spans both columns beneath the three rows of drivers.
    driverGrid->addLayout(serverRow, 3, 0, 1, 2);

    groupBox1 = new QGroupBox(page_2);
    groupBox1->setObjectName(QStringLiteral("groupBox1"));
    auto makeLabel = [](QWidget* parent, const char* objectName) {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(objectName));
        return label;
    };
    auto makeEdit = [](QWidget* parent, const char* objectName) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(objectName));
        return edit;
    };
    textLabel1 = makeLabel(groupBox1, "textLabel1");
    DBUserEdit = makeEdit(groupBox1, "DBUserEdit");
    textLabel2 = makeLabel(groupBox1, "textLabel2");
    DBPasswordEdit = makeEdit(groupBox1, "DBPasswordEdit");
    DBPasswordEdit->setEchoMode(QLineEdit::Password);
    TextLabel3_2 = makeLabel(groupBox1, "TextLabel3_2");
    DBNameEdit = makeEdit(groupBox1, "DBNameEdit");
    // dbDriverChange enables it only for SQLite, where it picks the database file.
    toolButton1 = new QToolButton(groupBox1);
    toolButton1->setObjectName(QStringLiteral("toolButton1"));
    toolButton1->setIcon(QIcon(InstallArtwork::browseIcon()));
    auto* databaseGrid = new QGridLayout(groupBox1);
    databaseGrid->addWidget(textLabel1, 0, 0);
    databaseGrid->addWidget(DBUserEdit, 0, 1, 1, 2);
    databaseGrid->addWidget(textLabel2, 1, 0);
    databaseGrid->addWidget(DBPasswordEdit, 1, 1, 1, 2);
    databaseGrid->addWidget(TextLabel3_2, 2, 0);
    databaseGrid->addWidget(DBNameEdit, 2, 1);
    databaseGrid->addWidget(toolButton1, 2, 2);
    TextLabel1 = richLabel(page_2, "TextLabel1");
    auto* server = new QVBoxLayout;
    server->addWidget(ButtonGroup1);
    server->addWidget(groupBox1);
    server->addWidget(TextLabel1, 1);
    addFramedPage(page_2, "page_2", server);

    // Administrator Details
    page_3 = new QWizardPage(this);
    TextLabel2 = richLabel(page_3, "TextLabel2");
    TextLabel4 = makeLabel(page_3, "TextLabel4");
    LineEdit2 = makeEdit(page_3, "LineEdit2");
    TextLabel5 = makeLabel(page_3, "TextLabel5");
    LineEdit3 = makeEdit(page_3, "LineEdit3");
    LineEdit3->setEchoMode(QLineEdit::Password);
    auto* adminGrid = new QGridLayout;
    adminGrid->addWidget(TextLabel4, 0, 0);
    adminGrid->addWidget(LineEdit2, 0, 1);
    adminGrid->addWidget(TextLabel5, 1, 0);
    adminGrid->addWidget(LineEdit3, 1, 1);
    auto* admin = new QVBoxLayout;
    admin->addWidget(TextLabel2);
    admin->addLayout(adminGrid);
    admin->addStretch();
    addFramedPage(page_3, "page_3", admin);

    // Finish: the tasks
    page_4 = new QWizardPage(this);
    TextLabel7 = richLabel(page_4, "TextLabel7");
    auto makeCheck = [](QWidget* parent, const char* objectName, bool checked) {
        auto* box = new QCheckBox(parent);
        box->setObjectName(QLatin1String(objectName));
        box->setChecked(checked);
        return box;
    };
    CheckBox1 = makeCheck(page_4, "CheckBox1", true);
    CheckBox2 = makeCheck(page_4, "CheckBox2", true);
    checkBox3 = makeCheck(page_4, "checkBox3", false);
    auto* tasks = new QVBoxLayout;
    tasks->addWidget(TextLabel7);
    tasks->addWidget(CheckBox1);
    tasks->addWidget(CheckBox2);
    tasks->addWidget(checkBox3);
    tasks->addStretch();
    addFramedPage(page_4, "page_4", tasks);
    // Once the run has started there is no way back into it.
    page_4->setCommitPage(true);

    // Progress
    page_5 = new ProgressPage(this);
    TextLabel1_2 = richLabel(page_5, "TextLabel1_2");
    TextLabel1_2->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(page_5);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    auto* progress = new QVBoxLayout;
    progress->addWidget(TextLabel1_2);
    progress->addWidget(ProgressBar1);
    progress->addStretch();
    addFramedPage(page_5, "page_5", progress);
    // A commit page too, so Back is disabled on the closing page and the run page cannot be
    // reached again.
    page_5->setCommitPage(true);

    // Congratulations
    page_6 = new QWizardPage(this);
    TextLabel1_3 = richLabel(page_6, "TextLabel1_3");
    auto* done = new QVBoxLayout;
    done->addWidget(TextLabel1_3, 1);
    addFramedPage(page_6, "page_6", done, true);
    page_6->setFinalPage(true);
}

void GUIInstall::applyTitleFont()
{
    // The wizard draws the page titles in labels of its own, outside the pages.
    const QFont titleFont(QStringLiteral("Helvetica"), 16);
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (QLabel* label : labels) {
        bool onPage = false;
        for (QWidget* ancestor = label->parentWidget(); ancestor && !onPage;
             ancestor = ancestor->parentWidget())
            onPage = qobject_cast<QWizardPage*>(ancestor) != nullptr;
        // Bold labels outside every page are taken for the wizard's own title labels in the
        // classic style; labels inside pages keep their fonts.
        if (!onPage && label->font().bold())
            label->setFont(titleFont);
    }
}

// Sets the visible texts. The driver buttons' texts are the driver names that checkedDriver and
// InstallDialect::forDriver read, so they stay untranslated.
void GUIInstall::languageChange()
{
    setWindowTitle(tr("Brovanel Database Setup"));
    page->setTitle(tr("Welcome"));
    page_2->setTitle(tr("Server and Database Selection"));
    page_3->setTitle(tr("Administrator Details"));
    page_4->setTitle(tr("Finish"));
    page_5->setTitle(tr("Progress"));
    page_6->setTitle(tr("Congratulations"));
    // The commit button is given Next's label, so the task page reads like any other step.
    setButtonText(QWizard::CommitButton, buttonText(QWizard::NextButton));

    ButtonGroup1->setTitle(tr("Server and Driver"));
    RadioButton1->setText(QStringLiteral("QMYSQL3"));
    RadioButton1->setToolTip(tr("MySQL or MariaDB (Recomended Server)"));
    RadioButton6->setText(QStringLiteral("QSQLITE"));
    RadioButton4->setText(QStringLiteral("QSQLITE3"));
    RadioButton2->setText(QStringLiteral("QPSQL7"));
    RadioButton2->setToolTip(tr("PostgreSQL"));
    RadioButton3->setText(QStringLiteral("QODBC3"));
    RadioButton3->setToolTip(tr("Open Database Connectivity (ODBC)"));
    RadioButton5->setText(QStringLiteral("QTDS7"));
    RadioButton5->setToolTip(tr("Sybase Adaptive Server and Microsoft SQL Server"));
    TextLabel3->setText(tr("Server"));
    groupBox1->setTitle(tr("Database"));
    textLabel1->setText(tr("User"));
    textLabel2->setText(tr("Password"));
    TextLabel3_2->setText(tr("Name"));

    TextLabel1->setText(
        tr("<p>\nChoose the datasbase server type you will be using\nwith <b>Brovanel</b>, and enter the "
           "hostname or IP running this server. (Not used for QSQLITE)\n<p><font "
           "color=\"#ff0000\">\nOnly MySQL, PostgreSQL, and SQLite have been tested.\n</font>"));
    TextLabel2->setText(
        tr("<p>\nYou now need to enter the <b>Name</b> and\n<b>Password</b> of your database "
           "administrator.\n<p>\nThe Brovanel database and tables will be created\nusing the "
           "administrator details you provide here.\n<p>\nThese fields are ignored when using "
           "SQLite."));
    TextLabel4->setText(tr("Administrator Name"));
    TextLabel5->setText(tr("Administrator Password"));
    // Preset to the MySQL administrator; enterAdministratorPage replaces it to suit the chosen
    // server each time that page is entered.
    LineEdit2->setText(InstallDefaults::mysqlAdministrator);
    TextLabel7->setText(
        tr("<p>\nYou must now select the tasks you would like the wizard\nto perform.\n<p>\nAfter "
           "this your <b>Brovanel</b> installation is complete"));
    CheckBox1->setText(tr("Create the Brovanel Database"));
    CheckBox2->setText(tr("Update  configuration files"));
    checkBox3->setText(tr("Restore data from backup"));
    TextLabel1_2->clear();
    TextLabel1_3->setText(
        tr("<p>\nYou have succesfully Installed your <b>Brovanel</b>\ndatabase.\n<p>\nWhen you first run "
           "<b>Brovanel</b> you  must use the default <b>admin</b> password of <b><i>%1</i></b>\n<p>\n<font "
           "color=\"#ff0000\">Select <b><u>E</u>dit , Preferences</b> to add Personel and  fine tune your "
           "Brovanel instalation.</font>\n<p>\nClick Finish to close this dialog.")
            .arg(InstallDefaults::adminLoginCode));
}

// Shows the welcome text, enables the installed drivers and fills the fields from stored settings,
// falling back to the defaults where no entry is stored.
void GUIInstall::init()
{
    setOption(QWizard::HaveHelpButton, false);

    TextLabel6->setText(
        tr("<p>\nThis wizard will assist you in getting your database anddatabase connection for "
           "<b>Brovanel</b> up "
           "and running.<p>In addition you will be able to install some sample data or <b><i>restore a "
           "backup</i></b>,and begin to experience <b>Brovanel</b> right away.<br><font "
           "color=\"#1020ff\"><em>You "
           "can also use this wizard to configure Brovanel to use existing an existing "
           "database.</em></font><hr>\n"
           "<h2>Creating the database</h2>\nThis wizard creates the database on MySQL or MariaDB "
           "(QMYSQL3), PostgreSQL (QPSQL7) and SQLite (QSQLITE, QSQLITE3). With ODBC (QODBC3) the database "
           "must first be made with the tools of its database system; the wizard then creates its "
           "tables."));

    const QString configured =
        InstallSettings::readEntry(QStringLiteral("/Global/DBDriver"), InstallDefaults::driver);
    const QList<QRadioButton*> inOrder = {RadioButton1, RadioButton2, RadioButton3,
                                          RadioButton4, RadioButton5, RadioButton6};
    const QStringList installed = QSqlDatabase::drivers();
    // For each driver Qt reports as installed, every button whose dialect maps to it is enabled;
    // only a button whose text equals the stored driver is asked to be checked.
    for (const QString& driver : installed) {
        for (QRadioButton* button : inOrder) {
            if (InstallDialect::forDriver(button->text()).qtDriver() != driver)
                continue;
            button->setEnabled(true);
            button->setChecked(button->text() == configured);
            // Called for each match, so the name field holds the checked driver's default before
            // the stored name is read below.
            dbDriverChange();
        }
    }

    DBNameEdit->setToolTip(
        tr("<p>When using SQLite this is the absolute pathname of the database file. In most other cases it "
           "is the "
           "name of the database to use. By default the user will be <b>Brovanel</b> and the password "
           "<b>%1</b><p>When using ODBC3 this must be the DSN, a DSN filename or a connection string.<br>For "
           "example..<p>DRIVER={PostgreSQL Unicode};SERVER=localhost;DATABASE=brovanel<p>If using "
           "a DSN "
           "filename, the file must have a .dsn extension")
            .arg(InstallDefaults::databasePassword));

    DBServerEdit->setText(
        InstallSettings::readEntry(QStringLiteral("/Global/DBServer"), InstallDefaults::server));
    // Without a stored name the field keeps what the driver choice put there:
    // the SQLite file's default path, or the default database name.
    DBNameEdit->setText(InstallSettings::readEntry(QStringLiteral("/Global/DBName"), DBNameEdit->text()));
    DBPasswordEdit->setText(
        InstallSettings::readEntry(QStringLiteral("/Global/DBPassword"), InstallDefaults::databasePassword));
    DBUserEdit->setText(
        InstallSettings::readEntry(QStringLiteral("/Global/DBUser"), InstallDefaults::databaseUser));
}

// The checked button's text is the driver name the rest of the wizard works with; empty when no
// button is checked.
QString GUIInstall::checkedDriver() const
{
    QAbstractButton* checked = driverButtons->checkedButton();
    return checked ? checked->text() : QString();
}

bool GUIInstall::sqliteChecked() const
{
    return InstallDialect::forDriver(checkedDriver()).isSqlite();
}

// A SQLite name is a file path picked with the browse button, so the field is read-only then;
// server drivers take a typed name. Either way the field is reset to the default, dropping what
// was typed.
void GUIInstall::dbDriverChange()
{
    if (sqliteChecked()) {
        DBNameEdit->setText(InstallSettings::defaultSqlitePath());
        toolButton1->setEnabled(true);
        DBNameEdit->setReadOnly(true);
    } else {
        DBNameEdit->setText(InstallDefaults::databaseName);
        toolButton1->setEnabled(false);
        DBNameEdit->setReadOnly(false);
    }
}

// The dialog starts at the current path; cancelling it returns an empty string and leaves the
// field unchanged.
void GUIInstall::sqliteBrowse()
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Choose a filename for the SQLITE database"),
                                                        DBNameEdit->text(), tr("Sqlite db file (*.db)"));
    if (!chosen.isEmpty())
        DBNameEdit->setText(chosen);
}

void GUIInstall::onPageChanged(int id)
{
    // Reapplied on every page change so that each title shown gets the larger font.
    applyTitleFont();
    // Several pages stepped back over at once: only the page shown counts.
    if (id != currentId())
        return;
    // Dispatch goes by title, so checkSettings relies on the page titles being distinct.
    if (QWizardPage* shown = QWizard::page(id))
        checkSettings(shown->title());
}

// Steps back one page at a time until the target is shown; it stops on the first visited page, so
// a target never visited leaves the wizard there.
void GUIInstall::returnTo(QWizardPage* target)
{
    while (currentPage() != target && visitedIds().size() > 1)
        back();
}

void GUIInstall::checkSettings(const QString& title)
{
    // Only these three pages have entry checks; the others need none.
    if (title == page_3->title())
        enterAdministratorPage();
    else if (title == page_4->title())
        enterFinishPage();
    else if (title == page_5->title())
        enterProgressPage();
}

void GUIInstall::enterAdministratorPage()
{
    LineEdit3->setFocus();
    const QString driver = checkedDriver();
    const InstallDialect::Creation creation = InstallDialect::forDriver(driver).creation();
    // The administrator's name is reset to the server's usual administrator on each entry,
    // replacing what was typed; other drivers keep the field as it is.
    if (creation == InstallDialect::Creation::MySqlServer)
        LineEdit2->setText(InstallDefaults::mysqlAdministrator);
    else if (creation == InstallDialect::Creation::PostgresServer)
        LineEdit2->setText(InstallDefaults::postgresAdministrator);

    // The default connection is replaced by one for the chosen driver, which proves the driver
    // loads before going on; doInstall later gives DatabaseInstaller this connection's name.
    if (QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)))
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    const QString qtDriver = InstallDialect::forDriver(driver).qtDriver();
    // An empty Qt driver name means the dialect knows no driver for this button, which counts as
    // not loaded.
    const bool loaded = !qtDriver.isEmpty() && QSqlDatabase::addDatabase(qtDriver).isValid();
    if (!loaded) {
        InstallMessageBox::show(this, QMessageBox::Critical, tr("Brovanel"),
                                tr("Could not load the database driver %1").arg(driver));
        // Back to the driver page so that another driver can be chosen.
        back();
        return;
    }
    // SQLite needs no administrator, so both fields are disabled for it.
    const bool serverFields = !sqliteChecked();
    LineEdit2->setEnabled(serverFields);
    LineEdit3->setEnabled(serverFields);
}

void GUIInstall::enterFinishPage()
{
    const InstallDialect dialect = InstallDialect::forDriver(checkedDriver());
    // The port comes only from stored settings; a missing entry converts to 0.
    const int port = InstallSettings::readEntry(QStringLiteral("/Global/DBPport"), QString()).toInt();
    const QString name = DBNameEdit->text();
    DatabaseLookup lookup(dialect, DBServerEdit->text(), port);
    // On a server the administrator sees every database, whatever the
    // tills' password typed; the tills' login is the way in without it.
    const bool onServer = dialect.creation() == InstallDialect::Creation::MySqlServer ||
                          dialect.creation() == InstallDialect::Creation::PostgresServer;
    DatabaseLookup::Found found = DatabaseLookup::Found::Unknown;
    QStringList reasons;
    // Example: MySQL with a wrong administrator password gives Unknown, keeps that reason and
    // tries again with the tills' login; SQLite and ODBC start straight at the tills' login.
    if (onServer) {
        found = lookup.asAdministrator(name, LineEdit2->text(), LineEdit3->text());
        if (found == DatabaseLookup::Found::Unknown)
            reasons << tr("With the administrator's name and password: %1").arg(lookup.reason());
    }
    if (found == DatabaseLookup::Found::Unknown) {
        found = lookup.atLogin(name, DBUserEdit->text(), DBPasswordEdit->text());
        if (found == DatabaseLookup::Found::Unknown)
            reasons << tr("With the user and password the tills use: %1").arg(lookup.reason());
    }
    // A database with tables is offered for reuse: creation is unticked, so the run only writes
    // settings or restores.
    if (found == DatabaseLookup::Found::HoldsTables) {
        const int answer = InstallMessageBox::show(this, QMessageBox::Information, tr("Create Database"),
                                                   tr("The Brovanel database already exists, should "
                                                      "we\ncontinue and use it ? Or should we exit this "
                                                      "wizard ?"),
                                                   {tr("Continue"), tr("Exit")}, 0, 1);
        // Answer 1 is Exit: the wizard closes with nothing done.
        if (answer == 1) {
            reject();
            return;
        }
        // A restore the manager ticked stays ticked: it is refused over sales.
        CheckBox1->setChecked(false);
        return;
    }
    // Off a server an Unknown falls through to the lines below, and the database is taken for new.
    if (found == DatabaseLookup::Found::Unknown && onServer) {
        // Taken for new, a database that exists would be made again, and
        // the tills' user given the password typed here.
        InstallMessageBox::show(
            this, QMessageBox::Warning, tr("Create Database"),
            tr("The wizard could not see whether the Brovanel database %1 already exists on the server, "
               "so it goes no further.\n"
               "Give the server administrator's name and password, or check the details under Server "
               "and Database Selection.\n\n%2")
                .arg(name, reasons.join(QLatin1Char('\n'))),
            {}, 0, -1, Qt::PlainText);
        // Back to the administrator page, where the name and password can be corrected.
        back();
        return;
    }
    // A new database: create it and record it; a restore stays one tick away,
    // so a first installation only needs Next.
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
}

void GUIInstall::enterProgressPage()
{
    if (checkBox3->isChecked()) {
        // The backup is asked for only now, when the tasks are fixed; cancelling the file dialog
        // steps back to the task page.
        m_backupFile = QFileDialog::getOpenFileName(
            this, tr("Choose a backup"), InstallSettings::documentsFolder(), tr("Brovanel Backup (*.qbk)"));
        if (m_backupFile.isEmpty()) {
            back();
            return;
        }
    }
    // On success the run moves on to the closing page. On failure, unless a fatal outcome already
    // closed the wizard, it goes back to the page doInstall picked, the task page by default.
    if (doInstall())
        next();
    else if (isVisible())
        returnTo(m_returnPage ? m_returnPage : page_4);
}

void GUIInstall::reject()
{
    // Escape and the window's close button end up here too, not only Cancel.
    if (!m_running)
        QWizard::reject();
}

// Returns true only on Done; every other outcome shows a message and returns false, with
// m_returnPage telling enterProgressPage where to go back to.
bool GUIInstall::doInstall()
{
    InstallRequest request;
    request.driverName = checkedDriver();
    request.server = DBServerEdit->text();
    request.port = InstallSettings::readEntry(QStringLiteral("/Global/DBPport"), QString()).toInt();
    request.databaseName = DBNameEdit->text();
    request.user = DBUserEdit->text();
    request.password = DBPasswordEdit->text();
    request.adminName = LineEdit2->text();
    request.adminPassword = LineEdit3->text();
    request.create = CheckBox1->isChecked();
    request.updateSettings = CheckBox2->isChecked();
    request.restore = checkBox3->isChecked();
    request.backupFile = m_backupFile;

    // The task page is the default way back; only a refused run changes it.
    m_returnPage = page_4;
    // Names and passwords the driver's statements cannot hold stop here, before anything is
    // touched.
    const QString problem = DatabaseInstaller::validate(request);
    if (!problem.isEmpty()) {
        InstallMessageBox::show(this, QMessageBox::Warning, tr("Create Database"), problem, {}, 0, -1,
                                Qt::PlainText);
        return false;
    }
    // m_databaseIncomplete comes from a StatementsFailed run earlier in this session of the
    // wizard.
    if (m_databaseIncomplete && !request.create && !request.restore) {
        // Only reconnecting would record the broken database for the tills.
        InstallMessageBox::show(this, QMessageBox::Critical, tr("Create Database"),
                                tr("The Brovanel database is not complete: an earlier run failed.\n"
                                   "Create or restore it again; the connection settings were not changed."),
                                {}, 0, -1, Qt::PlainText);
        return false;
    }

    // Cancel is disabled and m_running set for the whole run, because progressValue processes
    // events and could otherwise deliver a Cancel or a close in the middle of it.
    QAbstractButton* cancel = button(QWizard::CancelButton);
    cancel->setEnabled(false);
    m_running = true;
    // The wizard is the observer that receives progress, failed statements and questions during
    // run().
    DatabaseInstaller installer(QLatin1String(QSqlDatabase::defaultConnection), this);
    const DatabaseInstaller::Outcome outcome = installer.run(request);
    m_running = false;
    cancel->setEnabled(true);

    switch (outcome) {
    case DatabaseInstaller::Outcome::Done:
        m_databaseIncomplete = false;
        return true;
    case DatabaseInstaller::Outcome::StatementsFailed:
        // Kept until a later run ends Done, and until then a settings-only run is refused.
        m_databaseIncomplete = true;
        InstallMessageBox::show(this, QMessageBox::Critical, tr("Create Database"),
                                tr("The Brovanel database is not complete: %n statement(s) failed.\n"
                                   "The connection settings were not changed.",
                                   nullptr, installer.failedStatements()),
                                {}, 0, -1, Qt::PlainText);
        return false;
    case DatabaseInstaller::Outcome::Refused:
        // Nothing was done: back to where the database's name and the
        // tills' password are typed, the tasks as they were.
        InstallMessageBox::show(this, QMessageBox::Warning, installer.fatalCaption(), installer.fatalText(),
                                {}, 0, -1, Qt::PlainText);
        m_returnPage = page_2;
        return false;
    case DatabaseInstaller::Outcome::Fatal:
        break;
    }
    // Only Fatal reaches this point; m_running is false again, so reject() closes the wizard after
    // the message.
    InstallMessageBox::show(this, QMessageBox::Critical, installer.fatalCaption(), installer.fatalText(), {},
                            0, -1, Qt::PlainText);
    reject();
    return false;
}

void GUIInstall::phaseChanged(const QString& text)
{
    // The label was set to plain text, so server words are shown as typed.
    TextLabel1_2->setText(text);
}

void GUIInstall::progressTotal(int total)
{
    ProgressBar1->setRange(0, total);
}

void GUIInstall::progressValue(int value)
{
    ProgressBar1->setValue(value);
    // Processing events lets the label and bar repaint during the blocking run; reject() drops any
    // close request that arrives meanwhile.
    QApplication::processEvents();
}

void GUIInstall::statementFailed(const QString& caption, const QString& text, const QString& statement)
{
    // A backup line may hold a picture of a megabyte: its start tells which.
    constexpr int shown = 400;
    // Example: a statement of 10,000 characters shows its first 400 followed by " ...".
    const QString shownStatement =
        statement.size() > shown ? statement.left(shown) + QStringLiteral(" ...") : statement;
    InstallMessageBox::show(this, QMessageBox::Warning, caption,
                            text + QStringLiteral("\n\n") + shownStatement, {}, 0, -1, Qt::PlainText);
}

bool GUIInstall::confirm(const QString& caption, const QString& text)
{
    // True only when Yes, the first button, is chosen; any other answer counts as No.
    return InstallMessageBox::show(this, QMessageBox::Question, caption, text, {tr("&Yes"), tr("&No")}, 1, 1,
                                   Qt::PlainText) == 0;
}

void GUIInstall::notice(const QString& caption, const QString& text)
{
    // The notice is rich text; keep its line breaks.
    QString html = text;
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    InstallMessageBox::show(this, QMessageBox::Information, caption, html, {}, 0, -1, Qt::RichText);
}
