/*
 * Builds the main sales window on top of its form. It wires widgets, validators, the order-list
 * column fitting, the status-bar clock and the payment socket. It also creates the order desk,
 * client desk, next-customer, touch pad, accounts and report objects that do most of the work, and
 * hands them hooks back into this class. Most slots check a right and forward to one of these
 * objects or to utility. A one-second timer runs updateGuiControls, which checks the session,
 * keeps screen mode and clock, and reapplies rights every fifth tick or when forced.
 */
#include "sales/Sales.h"

#include "accounts/AccountCommands.h"
#include "accounts/AccountHistory.h"
#include "accounts/Accounts.h"
#include "catalogue/CompTable.h"
#include "catalogue/DepTable.h"
#include "catalogue/VendTable.h"
#include "dayend/BackupRun.h"
#include "dayend/DayEnd.h"
#include "prefs/Prefs.h"
#include "reports/PeriodReports.h"
#include "reports/ReportCommands.h"
#include "reports/Reporter.h"
#include "sales/orders/ClaimRecovery.h"
#include "sales/orders/InvoicePosting.h"
#include "sales/orders/OrderDesk.h"
#include "sales/tender/Change.h"
#include "sales/tender/ReceiptRecorder.h"
#include "sales/tender/ReceiptStore.h"
#include "stock/Stock.h"
#include "stock/StockDocuments.h"
#include "stock/Supplier.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/db/SqlStatement.h"
#include "core/db/UnsureActions.h"
#include "core/widgets/MoneyValidator.h"
#include "core/widgets/ScreenFit.h"
#include "sales/ColumnAlignDelegate.h"
#include "sales/HelpViewer.h"
#include "sales/OrderColumnsFit.h"
#include "sales/orders/ChangeInvoiceCommand.h"
#include "sales/orders/ClientDesk.h"
#include "sales/orders/ClientPrompt.h"
#include "sales/orders/InvoiceSearchCommand.h"
#include "sales/orders/NextCustomer.h"
#include "sales/orders/QuotePull.h"
#include "sales/orders/ReturnsCommand.h"
#include "sales/orders/TouchPad.h"
#include "till/Utility.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>

namespace {

// The user name that utility holds while no one is logged in; the login, logout and rights code
// compares against it, and closeEvent also saves a layout under it.
const QString kNobody = QStringLiteral("noone");
const QString kAdmin = QStringLiteral("Admin");
const QString kProductLine = QStringLiteral("Brovanel 1.6");
const QString kMakerAddress = QStringLiteral("www.velkora.example");
// Rights are reread on every fifth upkeep tick, that is every five seconds with the one-second
// timer, unless an update is forced.
constexpr int kRightsEvery = 5;
// Order lines carry 15 columns, of which only the first four are shown.
constexpr int kOrderListColumns = 15;
constexpr int kShownOrderColumns = 4;
// A saved column width of 9 pixels or less is written as 0, the same limit OrderColumnsFit uses
// for a closed column.
constexpr int kSmallWidth = 9;

// Settings keep the old 0..99 font weights (50 normal, 75 bold).
QFont::Weight fontWeight(int storedWeight)
{
    // Example: 50 gives 50*12-200 = 400, QFont::Normal, and 75 gives 700, QFont::Bold;
    // out-of-range results are clamped to 100..900.
    return static_cast<QFont::Weight>(qBound(100, storedWeight * 12 - 200, 900));
}

void setEnabledOf(QObject* target, bool enabled)
{
    // Action and action group are tried before QWidget; a target of none of the three kinds is
    // left as it is.
    if (auto* action = qobject_cast<QAction*>(target))
        action->setEnabled(enabled);
    else if (auto* group = qobject_cast<QActionGroup*>(target))
        group->setEnabled(enabled);
    else if (auto* widget = qobject_cast<QWidget*>(target))
        widget->setEnabled(enabled);
}

QPalette whiteOnBlue()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, Qt::blue);
    return palette;
}

QString dateTimeText()
{
    return QDateTime::currentDateTime().toString(Qt::TextDate);
}

QPixmap aboutPicture()
{
    QPixmap picture(162, 105);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(15, 56, 128), 3));
    painter.setBrush(QColor(185, 185, 164));
    painter.drawRoundedRect(QRectF(4, 4, 154, 97), 14, 14);
    QFont font = painter.font();
    font.setPointSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(15, 56, 128));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Brovanel"));
    return picture;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and teardown

Sales::Sales(QWidget* parent, const char* name) : SalesGui(parent, name, Qt::Window)
{
    // touchKeys starts as a list of 21 empty strings.
    touchKeys = QStringList(21);
    installDir = settings->text(SettingsKeys::InstallDir);

    // The window starts in the logged-out look: no client box, no menu, the logo shown;
    // updateGuiControls sets the user's look once someone is logged in.
    GroupBox1->hide();
    menuBar()->hide();
    logoLabel->show();

    statusBarWidget = statusBar();
    statusBarWidget->setFont(QFont(QStringLiteral("Arial"), 20));

    setUpButtons();
    pushButton23->hide();

    touchDepartment.clear();
    touchFirstIndex = 0;
    // Matches a literal backslash followed by n or N.
    lineBreakPattern = QRegularExpression(QStringLiteral("\\\\[nN]"));

    helpClient = new HelpViewer(this);
    reporter = new Reporter(this);
    setUpTouchPad();

    keptInvoiceNumber = -1;
    keptReceiptNumber = -1;
    setUpOrderList();
    TotalLCD->setText(utility->formatNumber(0, 2));
    // Each service created here is registered with utility; the destructor clears every
    // registration before the object it names is deleted or released.
    m_orderDesk = new OrderDesk(this, this);
    m_invoicing = new InvoicePosting;
    // When posting an invoice needs the change amount, it is asked through Change::getAmount.
    m_invoicing->setChangeAsker([] { return Change::getAmount(); });
    utility->setInvoicing(m_invoicing);
    m_stockDocuments = new StockDocuments;
    utility->setStockService(m_stockDocuments);
    m_accountsService = std::make_unique<Accounts>(this);
    utility->setAccountsService(m_accountsService.get());
    m_dayEnd = std::make_unique<DayEnd>(this);
    utility->setDayEndService(m_dayEnd.get());

    itemLoaded = false;
    accountFound = false;
    utility->setAccount(-1);

    // The touch page choice is read for the logged-out name here; after a login, updateGuiControls
    // reads it for that user.
    const bool touchMode = settings->flag(SettingsKeys::personal(SettingsKeys::VendPage, kNobody));
    tabWidget3->setCurrentIndex(touchMode ? 1 : 0);
    utility->poleDisplay(kMakerAddress, kProductLine);

    if (utility->hasCashDrawer())
        pushButton23->show();

    semperSocket = new QTcpSocket(this);
    setUpTender();
    upkeepTimer = new QTimer(this);
    setUpStatusBar();

    // This restores the column widths before connectSignals builds OrderColumnsFit, so the
    // restored widths become its chosen widths; it also leaves layout saving off.
    restorePersonalSettings();
    setUpValidators();
    loadPriceTierNames();

    // itemLineEdit must be set before connectSignals connects its signals.
    itemLineEdit = ItemComboBox->lineEdit();
    setUpClientDesk();
    setUpAccounts();
    setUpTouchPages();
    setUpNextCustomer();
    m_reports = std::make_unique<ReportCommands>(this, reporter, statusBarWidget);
    m_periodReports = std::make_unique<PeriodReports>(this);
    utility->setReportsService(m_periodReports.get());
    connectSignals();
    // The timer starts only after connectSignals has tied it to checkGuiPerms and every object a
    // tick reaches has been created.
    upkeepTimer->start(1000);

    WaiterEdit->setEnabled(accountFound);
}

Sales::~Sales()
{
    // The sources of further calls (form watching, the timer, the socket) are stopped before the
    // services they could reach are unregistered and deleted.
    m_orderDesk->stopWatchingForm();
    upkeepTimer->stop();
    closeSemperSocket();
    UnsureActions::setFinisher(QString::fromLatin1(ReceiptStore::PaymentKind), {});
    utility->setInvoicing(nullptr);
    delete m_invoicing;
    utility->setStockService(nullptr);
    delete m_stockDocuments;
    utility->setAccountsService(nullptr);
    utility->setDayEndService(nullptr);
    utility->setReportsService(nullptr);
    utility->setTenderService(nullptr);
}

void Sales::closeSemperSocket()
{
    // abort drops any connection at once; socketClosed runs whether or not one was open.
    if (semperSocket->state() != QAbstractSocket::UnconnectedState)
        semperSocket->abort();
    socketClosed();
}

void Sales::setUpButtons()
{
    // Each palette is bound by reference to utility's member and copied into its button by
    // setPalette.
    const struct
    {
        QPushButton* button;
        const QPalette& palette;
    } colours[] = {
        {pushButton30, utility->pinkPalette},      {PreviewPushButton, utility->bluePalette},
        {PushButton3, utility->redPalette},        {PushButton4, utility->yellowPalette},
        {OrderButton, utility->pinkPalette},       {EditPushButton, utility->redPalette},
        {PushButton5, utility->paleGreenPalette},  {pushButton37_2, utility->redPalette},
        {PushButton10, utility->pinkPalette},      {pushButton23, utility->lightBluePalette},
        {PushButton11, utility->paleGreenPalette}, {PushButton17, utility->pinkPalette},
        {PushButton18, utility->paleGreenPalette}, {PushButton17_2, utility->lightBluePalette},
        {pushButton22, utility->bluePalette},      {pushButton21, utility->purplePalette},
        {pushButton28, utility->redPalette},       {pushButton29, utility->redPalette},
        {PushButton1_2, utility->greenPalette},    {PushButton2_2, utility->yellowPalette},
    };
    for (const auto& colour : colours)
        colour.button->setPalette(colour.palette);
}

void Sales::setUpTouchPad()
{
    const struct
    {
        QToolButton* button;
        const char* file;
    } icons[] = {
        {toolButton1, "/share/Brovanel/dep.png"},  {toolButton2, "/share/Brovanel/delete.png"},
        {toolButton21, "/share/Brovanel/qty.png"}, {toolButton3, "/share/Brovanel/prev.png"},
        {toolButton4, "/share/Brovanel/next.png"},
    };
    // Icon files are looked up under the install folder read in the constructor; a file that
    // cannot be read gives a null pixmap and so an empty icon.
    for (const auto& icon : icons)
        icon.button->setIcon(QIcon(QPixmap(installDir + QLatin1String(icon.file))));

    const int itemPage = tabWidget3->indexOf(tab_2);
    tabWidget3->setTabIcon(itemPage,
                           QIcon(QPixmap(installDir + QStringLiteral("/share/Brovanel/keyboard.png"))));
    tabWidget3->setTabText(itemPage, QStringLiteral("F2"));
}

void Sales::setUpOrderList()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (QTreeWidget* list : {InvoiceListView, ReceiptListView, QuoteListView, RefundListView}) {
        // Column 2 of each history list is drawn right-aligned; the delegate is parented to its
        // list, which deletes it.
        list->setItemDelegateForColumn(2, new ColumnAlignDelegate(right, list));
        // A stretched last column would claim a default width the narrow
        // lists do not have; each column takes what its texts need, in a
        // face a little smaller than the window's, so at 800x600 every
        // column stays in view beside a scroll bar.
        list->header()->setStretchLastSection(false);
        QFont font = list->font();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        list->setFont(font);
    }
    PayListView->setItemDelegateForColumn(1, new ColumnAlignDelegate(right, PayListView));
    VendListView->setItemDelegateForColumn(2, new ColumnAlignDelegate(right, VendListView));
    VendListView->setItemDelegateForColumn(3, new ColumnAlignDelegate(right, VendListView));

    // Order entry keeps the further fields of each line in hidden columns.
    QStringList headers;
    // The four shown columns keep the form's headers; the eleven hidden ones get empty titles.
    for (int column = 0; column < kOrderListColumns; ++column)
        headers << (column < kShownOrderColumns ? VendListView->headerItem()->text(column) : QString());
    VendListView->setColumnCount(kOrderListColumns);
    VendListView->setHeaderLabels(headers);
    for (int column = kShownOrderColumns; column < kOrderListColumns; ++column)
        VendListView->setColumnHidden(column, true);
    // With sorting off, lines stay in the order they were added.
    VendListView->setSortingEnabled(false);
    QHeaderView* header = VendListView->header();
    header->setStretchLastSection(false);
    // A minimum section size of 0 lets a column be narrowed to nothing, so a saved width of 0 can
    // be shown.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(QHeaderView::Interactive);

    // The list font comes from settings, with its weight in the old scale that fontWeight
    // converts.
    const int weight = settings->number(SettingsKeys::ListFontWeight);
    QFont font(settings->text(SettingsKeys::ListFont), settings->number(SettingsKeys::ListFontSize),
               fontWeight(weight), false);
    VendListView->setFont(font);
}

void Sales::setUpStatusBar()
{
    // 17 digits fit showClock's text: ten date characters, two spaces and five time characters.
    clockDisplay = new QLCDNumber(17, statusBarWidget);
    clockDisplay->setMode(QLCDNumber::Dec);
    clockDisplay->setSegmentStyle(QLCDNumber::Flat);
    clockDisplay->setFrameShape(QFrame::NoFrame);
    QPalette palette = clockDisplay->palette();
    palette.setColor(QPalette::WindowText, QColor(15, 56, 128));
    palette.setColor(QPalette::Window, QColor(185, 185, 164));
    clockDisplay->setPalette(palette);
    clockDisplay->setAutoFillBackground(true);
    statusBarWidget->addPermanentWidget(clockDisplay, 0);
    // The time is shown at once because updateClock redraws only at second 0.
    showClock();
}

void Sales::setUpValidators()
{
    for (QLineEdit* field : {CashAmountEdit, CardAmountEdit, ChequeAmountEdit, CouponAmountEdit,
                             EFTAmountEdit, TotalEdit, PriceEdit})
        field->setValidator(new MoneyValidator(this));
    // Quantities take 0 to 999999 with at most three decimals, discounts 0 to 100 with at most
    // four; standard notation rejects exponents.
    auto* quantity = new QDoubleValidator(0, 999999, 3, QuantityEdit);
    quantity->setNotation(QDoubleValidator::StandardNotation);
    QuantityEdit->setValidator(quantity);
    auto* discount = new QDoubleValidator(0, 100, 4, LessEdit);
    discount->setNotation(QDoubleValidator::StandardNotation);
    LessEdit->setValidator(discount);
}

void Sales::connectSignals()
{
    connect(semperSocket, &QTcpSocket::connected, this, &Sales::socketConnected);
    connect(semperSocket, &QTcpSocket::disconnected, this, &Sales::socketConnectionClosed);
    connect(semperSocket, &QTcpSocket::readyRead, this, &Sales::socketReadyRead);
    // errorOccurred passes the enum, which socketError takes as an int.
    connect(semperSocket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { socketError(static_cast<int>(error)); });

    // Each tick runs checkGuiPerms, which is an unforced updateGuiControls.
    connect(upkeepTimer, &QTimer::timeout, this, &Sales::checkGuiPerms);

    // The layout on disk follows each drag of a column border, but only
    // while a user is logged in and not while a layout is being restored;
    // the description giving way to a narrow list is no drag.
    m_columnsFit = new OrderColumnsFit(VendListView);
    connect(VendListView->header(), &QHeaderView::sectionResized, this,
            [this](int section, int oldSize, int newSize) {
                // Widths the fit sets itself reach neither the chosen widths nor the saved layout.
                if (m_columnsFit->fitting())
                    return;
                m_columnsFit->sectionResized(section, newSize);
                // m_saveLayoutOnResize stays false from restorePersonalSettings until logout has
                // restored and forced the new user's controls, so restored widths are not written
                // straight back.
                if (m_saveLayoutOnResize)
                    doSizeChanges(section, oldSize, newSize);
            });

    connect(itemLineEdit, &QLineEdit::textChanged, this, &Sales::itemCleanup);
    connect(itemLineEdit, &QLineEdit::returnPressed, this, [this] { itemReturnPressed(); });
    connect(CashAmountEdit, &QLineEdit::returnPressed, this, [this] { processReceipt(); });

    auto* editBillKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12), this);
    connect(editBillKey, &QShortcut::activated, this, [this] { editBill(); });

    // An account is loaded when the user chooses an entry of the table and
    // client list, never while the pointer merely passes over the entries.
    disconnect(NameComboBox, &QComboBox::highlighted, this, nullptr);
}

// ---------------------------------------------------------------------------
// Language

void Sales::loadLanguage()
{
    const QString language = settings->text(SettingsKeys::Language);
    if (!language.isEmpty()) {
        const QString folder = settings->text(SettingsKeys::InstallDir);
        // A stored language sets the locale and loads the matching .qm file from i18n under the
        // install folder; the result of load is not checked.
        utility->setLocale(language);
        (void)translator->load(language + QStringLiteral(".qm"), folder + QStringLiteral("/i18n/Brovanel/"));
    }

    categoryNames.clear();
    // categoryNames maps each category label, as translated for the form, back to its untranslated
    // name.
    for (const char* category : {"Inventory", "Remarks", "Pvt. Notes"})
        categoryNames.insert(QCoreApplication::translate("SalesGui", category),
                             QString::fromLatin1(category));

    const bool semper = settings->flag(SettingsKeys::SemperEnabled);
    // With SettingsKeys::SemperEnabled set, the EFT button reads On Acc instead.
    EFTAssistPushButton->setText(semper ? tr("On Acc") : tr("EFT"));
}

// ---------------------------------------------------------------------------
// Log-out, log-in and the personal layout

bool Sales::loggedIn() const
{
    return utility->currentUser != kNobody;
}

void Sales::doSizeChanges(int, int, int)
{
    // The arguments are ignored: any resize saves the whole layout for the current user, with the
    // small-width rule on.
    saveLayout(utility->currentUser, true);
}

void Sales::saveLayout(const QString& user, bool smallWidthRule)
{
    const QRect frame = geometry();
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::Left, user), frame.x());
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::Top, user), frame.y());
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::Width, user), frame.width());
    settings->writeEntry(SettingsKeys::personal(SettingsKeys::Height, user), frame.height());

    const QLatin1String widthKeys[kShownOrderColumns] = {SettingsKeys::QtyWidth,
                                                         SettingsKeys::DescriptionWidth,
                                                         SettingsKeys::DiscWidth, SettingsKeys::AmountWidth};
    for (int column = 0; column < kShownOrderColumns; ++column) {
        // As its user chose it, not as the list fits it to the screen.
        int width = m_columnsFit->chosenWidth(column);
        // Example: a column chosen at 7 pixels is written as 0; one at 10 is written as 10.
        if (smallWidthRule && width <= kSmallWidth)
            width = 0;
        settings->writeEntry(SettingsKeys::personal(widthKeys[column], user), width);
        // A discount column narrowed below ten pixels closes completely.
        if (smallWidthRule && column == 2 && VendListView->columnWidth(column) != width) {
            // Saving is switched off while the discount column is narrowed, so the sectionResized
            // handler does not call back into saveLayout from inside it.
            const bool saving = m_saveLayoutOnResize;
            m_saveLayoutOnResize = false;
            VendListView->setColumnWidth(column, width);
            m_saveLayoutOnResize = saving;
        }
    }

    // Pane sizes are written as the split key followed by the pane index; restorePersonalSettings
    // reads them back until the first missing index.
    const QList<int> panes = splitter1->sizes();
    for (int pane = 0; pane < panes.size(); ++pane)
        settings->writeEntry(SettingsKeys::personal(SettingsKeys::Split, user) + QString::number(pane),
                             panes.at(pane));
}

void Sales::restorePersonalSettings()
{
    const QString user = utility->currentUser;
    const QString style = settings->text(SettingsKeys::personal(SettingsKeys::GUIStyle, user));
    // A style named Default keeps the current application style.
    if (style != QLatin1String("Default"))
        QApplication::setStyle(style);

    // Layout saving stays off from here until logout turns it on, so the widths set below are not
    // saved again as they are applied.
    m_saveLayoutOnResize = false;
    loadLanguage();

    const struct
    {
        QLatin1String key;
        int fallback;
    } widths[kShownOrderColumns] = {{SettingsKeys::QtyWidth, 75},
                                    {SettingsKeys::DescriptionWidth, 195},
                                    {SettingsKeys::DiscWidth, 50},
                                    {SettingsKeys::AmountWidth, 50}};
    // Missing width keys fall back to 75, 195, 50 and 50 pixels for quantity, description,
    // discount and amount.
    for (int column = 0; column < kShownOrderColumns; ++column)
        VendListView->setColumnWidth(column,
                                     settings->readNumEntry(SettingsKeys::personal(widths[column].key, user),
                                                            widths[column].fallback));

    const int height = settings->number(SettingsKeys::personal(SettingsKeys::Height, user));
    const int width = settings->number(SettingsKeys::personal(SettingsKeys::Width, user));
    const int top = settings->number(SettingsKeys::personal(SettingsKeys::Top, user));
    const int left = settings->number(SettingsKeys::personal(SettingsKeys::Left, user));
    ScreenFit::place(this, QRect(left, top, width, height));

    QList<int> panes;
    // Reads indexes 0, 1, 2 and so on until a key reads as -1; example: two saved keys give two
    // panes, and the loop stops at index 2.
    for (int pane = 0;; ++pane) {
        const int size = settings->readNumEntry(
            SettingsKeys::personal(SettingsKeys::Split, user) + QString::number(pane), -1);
        if (size == -1)
            break;
        panes << size;
    }
    // With no layout of the user's own, the order list gets the room its
    // four columns need at 800x600, so the amounts stay in view.
    if (panes.isEmpty())
        panes = {275, 525};
    splitter1->setSizes(panes);
}

void Sales::showWaitingState()
{
    setWindowTitle(QStringLiteral("Brovanel - Waiting for login"));
    invoicedItemLabel->setText(QStringLiteral("<center>") + utility->aline1 + QStringLiteral(" - ") +
                               tr("Till Closed") + QStringLiteral("</center>"));
    GroupBox1->hide();
    menuBar()->hide();
    logoLabel->show();
}

void Sales::logout()
{
    const QString user = utility->currentUser;
    // Nothing of this customer stays behind the login keypad; an order
    // still on the list is dropped only when the user agrees.
    if (user != kNobody && !m_nextCustomer->emptyForLogout())
        return;
    // A logged-in user's layout is saved before the login keypad appears.
    if (user != kNobody)
        doSizeChanges();
    // A non-empty styleName is applied before the next user's own style is chosen.
    if (!styleName.isEmpty())
        QApplication::setStyle(styleName);

    if (user != kNobody) {
        (void)translator->load(QString()); // empties it: no language until the next login loads one
        utility->logAction(tr("Logout"), QString(), QString(), '1');
        utility->endSession();
    }

    showWaitingState();
    // Login is retried until it succeeds; each failure puts the time of the attempt in the title.
    while (!utility->login())
        setWindowTitle(tr("Brovanel - Bad login attempt at ") + dateTimeText());

    setWindowTitle(QStringLiteral("Brovanel - ") + utility->currentUser + tr(" Logged in at ") +
                   dateTimeText());
    // Order matters: the new layout is restored with saving off, the controls are forced so rights
    // apply at once, and only then is resize saving turned back on.
    restorePersonalSettings();
    updateGuiControls(true);
    m_saveLayoutOnResize = true;
    // The next customer's dialogs are open while the window might go.
    const QPointer<Sales> window(this);
    clear();
    // clear may lead to this window being destroyed; the QPointer is then null, and nothing below
    // touches the window.
    if (!window)
        return;
    QCoreApplication::processEvents();
    refreshTouchPad();
}

void Sales::closeEvent(QCloseEvent* event)
{
    // Only answer 0, the Yes button, closes the window; any other answer ignores the close event.
    const int answer = MessageBox::ask(this, QMessageBox::Question, QStringLiteral("Brovanel"),
                                       tr("Have you done your cash up ?\nAre you sure you wish to quit ?"),
                                       {tr("&Yes"), tr("&No")}, 1);
    if (answer != 0) {
        event->ignore();
        return;
    }

    // m_closing makes every later updateGuiControls return at once while the window goes.
    m_closing = true;
    upkeepTimer->stop();
    m_orderDesk->discardTakenOrder(true);
    doSizeChanges();
    // The layout is also saved under the logged-out name, without the small-width rule, so that
    // name holds the last window layout too.
    saveLayout(kNobody, false);
    utility->endSession();
    utility->poleDisplay(tr("Till Closed"), kProductLine);
    // sync writes pending settings before the close is accepted.
    settings->sync();
    event->accept();
}

void Sales::preferences()
{
    if (!checkRight(Right::Preferences))
        return;
    {
        // The dialog is scoped so it is gone before the system info, tier names and language it
        // may have changed are reloaded.
        Prefs dialog(this);
        dialog.exec();
    }
    utility->loadSysInfo(true);
    // The cash-drawer button follows a possibly changed preference.
    pushButton23->setVisible(utility->hasCashDrawer());
    loadPriceTierNames();
    loadLanguage();
}

// ---------------------------------------------------------------------------
// Upkeep and rights

void Sales::checkGuiPerms()
{
    updateGuiControls(false);
}

void Sales::updateGuiControls()
{
    updateGuiControls(false);
}

void Sales::updateGuiControls(bool force)
{
    // Nothing runs once closing has started or the session is known to be lost.
    if (m_closing || TillWindow::sessionWasLost())
        return;
    // A forced application that a failing statement kept from running is
    // still owed; the next tick that can read the rights makes it.
    force = force || m_rightsOwed;
    const QString user = utility->currentUser;

    // Admin gets the menu and logo but no client box; touch mode gets neither menu nor client box
    // but the logo; everyone else gets menu and client box without the logo.
    const bool admin = user == kAdmin;
    const bool touchMode = !admin && settings->flag(SettingsKeys::personal(SettingsKeys::VendPage, user));
    menuBar()->setVisible(!touchMode);
    GroupBox1->setVisible(!admin && !touchMode);
    logoLabel->setVisible(admin || touchMode);

    statusBarWidget->setFont(QFont(QStringLiteral("Arial"), 20));

    // Only a session row that is really gone or names another till ends the
    // program; a statement that fails skips this tick.
    switch (utility->checkSession()) {
    case Utility::Session::Lost:
        endLostSession();
        return;
    case Utility::Session::Unknown:
        // A forced update cannot leave rights as the previous user had them, so they are withheld;
        // an unforced tick just waits for the next one.
        if (force)
            withholdRights();
        return;
    case Utility::Session::Valid:
        break;
    }

    keepFullScreen();
    updateClock();
    ClaimRecovery::recoverNowAndThen();

    // Rights are reread only when the countdown runs out or the update is forced; with no one
    // logged in there is nothing to read, and the debt is simply cleared.
    if (!runRightsTick(force))
        return;
    if (user == kNobody) {
        m_rightsOwed = false;
        return;
    }
    // A successful read clears the debt; a failed forced read withholds rights, so m_rightsOwed
    // stays set and later ticks retry as forced.
    if (applyRights())
        m_rightsOwed = false;
    else if (force)
        withholdRights();
}

// Rights that cannot be read when they must be applied (right after a login)
// are not left as the previous user had them: until they can be read, the
// user holds none.
void Sales::withholdRights()
{
    m_rightsOwed = true;
    // Applying a default-built Rights turns off everything applyRightValues governs.
    applyRightValues(Rights());
    // Admin keeps the Preferences action enabled even with rights withheld.
    if (utility->currentUser == kAdmin)
        editPreferencesAction->setEnabled(true);
}

bool Sales::runRightsTick(bool force)
{
    // Example: with the countdown at 5, four ticks bring it to 4, 3, 2 and 1 and return only
    // force; the fifth reaches 0, resets it to 5 and returns true.
    --m_rightsCountdown;
    if (m_rightsCountdown == 0) {
        m_rightsCountdown = kRightsEvery;
        return true;
    }
    return force;
}

void Sales::keepFullScreen()
{
    // The full-screen setting is followed every tick, so a changed preference takes effect within
    // about a second.
    const bool fullScreen = settings->flag(SettingsKeys::FullScreen);
    if (fullScreen && !isFullScreen())
        showFullScreen();
    else if (!fullScreen && isFullScreen())
        showNormal();
}

void Sales::showClock()
{
    clockDisplay->display(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh:mm")));
}

// The clock moves on at each full minute; a minute whose second 0 falls on
// no tick keeps the previous time until the next one.
void Sales::updateClock()
{
    if (QTime::currentTime().second() == 0)
        showClock();
}

bool Sales::applyRights()
{
    QSqlQuery skipped; // a failing statement only skips this tick
    // Rights::read gives no value when its statement fails; then nothing is changed and the caller
    // decides whether to withhold.
    const std::optional<Rights> rights = Rights::read(utility->currentUser, &skipped);
    if (!rights)
        return false;
    applyRightValues(*rights);

    // Tax boxes, bank notes and the quantity check are refreshed on the same schedule as the
    // rights.
    applyTaxBoxes();
    applyBankNotes();
    if (utility->currentUser == kAdmin)
        editPreferencesAction->setEnabled(true);
    qtyCheck = settings->flag(SettingsKeys::QtyCheck);
    return true;
}

// Which widget or switch each right governs. Refunds is read with the others;
// nothing here depends on it.
void Sales::applyRightValues(const Rights& rights)
{
    const struct
    {
        Right right;
        QObject* target; // an action, an action group or a widget
    } enabledBy[] = {
        {Right::MailStatement, fileMailStatementsAction},
        {Right::EmailRuns, fileMailEmailAction},
        {Right::Backup, fileBackupAction},
        {Right::CashUp, fileCashUpAction},
        {Right::MonthEnd, fileMonthEndAction},
        {Right::ReceiveStock, fileReceiveStockAction},
        {Right::PurgeClient, editClientPurgeAction},
        {Right::MergeClient, editClientMergeAction},
        {Right::Inventory, editInventoryAction},
        {Right::Departments, editManageGroupDepartmentsAction},
        {Right::Suppliers, editManageGroupSuppliersAction},
        {Right::Stock, editManageGroupOrdersAction},
        {Right::Reports, ViewReportsActionGroup},
        {Right::AuditTrail, viewAuditAction},
        {Right::JornalTrail, viewJournalAction},
        {Right::ViewStatement, viewStatementAction},
        {Right::Discount, LessEdit},
        {Right::Discount, SetDiscountAEdit},
        {Right::Discount, SetDiscountCEdit},
        {Right::Preferences, editPreferencesAction},
        {Right::TaxControl, tax1_tb},
        {Right::TaxControl, tax2_tb},
        {Right::PriceOveride, PriceEdit},
        {Right::ViewActions, ViewReportsGroupActionsAction},
        {Right::CashDate, fileAdminGroupCash_DateAction},
        {Right::VoidReceipt, pushButton28},
        {Right::VoidInvoice, pushButton29},
    };
    // Several entries can share a right, such as Discount over three edits; each target follows
    // its own entry.
    for (const auto& entry : enabledBy)
        setEnabledOf(entry.target, rights.has(entry.right));

    const struct
    {
        Right right;
        QWidget* page;
    } pagesBy[] = {
        {Right::ModifyClient, tab_6},
        {Right::ViewDocuments, tab_5},
    };
    // Each page's index is looked up at the time, so the order of the tabs does not matter.
    for (const auto& entry : pagesBy)
        TabWidget2->setTabEnabled(TabWidget2->indexOf(entry.page), rights.has(entry.right));

    const struct
    {
        Right right;
        bool Sales::*flag;
    } flagsBy[] = {
        {Right::AllowUnValidated, &Sales::allowUnValidated},
        {Right::CashOnlyLock, &Sales::cashOnlyLock},
        {Right::StockPriceAdjust, &Sales::stockPriceAdjust},
        {Right::StockPriceView, &Sales::stockPriceView},
        {Right::StickyCash, &Sales::stickyCash},
    };
    for (const auto& entry : flagsBy)
        this->*entry.flag = rights.has(entry.right);
}

void Sales::applyTaxBoxes()
{
    QSqlQuery skipped;
    std::optional<SiteLookup::TaxNames> names;
    // The boxes are only hidden, and only when the lookup succeeds; a failing statement leaves
    // them as they are.
    if (SiteLookup::taxNames(&names, &skipped))
        hideUnnamedTaxBoxes(names);
}

// A tax without a name (or a site without its row) has no tick box.
void Sales::hideUnnamedTaxBoxes(const std::optional<SiteLookup::TaxNames>& names)
{
    // This only hides; categoryChanged shows both boxes again before calling it.
    if (!names || names->tax1.isEmpty())
        tax1_tb->hide();
    if (!names || names->tax2.isEmpty())
        tax2_tb->hide();
}

void Sales::applyBankNotes()
{
    QPushButton* const buttons[] = {bankNoteButton1, bankNoteButton2, bankNoteButton3,
                                    bankNoteButton4, bankNoteButton5, bankNoteButton6};
    // The six buttons map in order to bank-note settings 1 to 6.
    for (int note = 0; note < 6; ++note) {
        QPushButton* button = buttons[note];
        const QString file = settings->text(SettingsKeys::bankNoteLogo(note + 1));
        if (file.isEmpty()) {
            button->hide();
            continue;
        }
        const QPixmap picture(file);
        // Each button is sized to its picture, both as a fixed size and as the icon size.
        button->setFixedSize(picture.size());
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->show();
    }
}

bool Sales::hasRight(Right right, bool* failed) const
{
    // Asks Rights for the current user at the moment of the call, apart from the values last
    // applied to the window.
    return Rights::held(utility->currentUser, right, failed);
}

bool Sales::checkRight(Right right)
{
    return Rights::check(this, utility->currentUser, right);
}

// ---------------------------------------------------------------------------
// Menu commands handed to other subsystems. Where the subsystem is not built
// yet, the form's placeholder of the same slot stands in for its operation.

void Sales::runWithStatus(const QString& status, const std::function<void()>& work)
{
    // The status text shows only while work runs and is cleared afterwards, whatever work left on
    // the bar.
    statusBarWidget->showMessage(status);
    work();
    statusBarWidget->clearMessage();
}

void Sales::logManage(const QString& manager)
{
    utility->logAction(manager, tr("Manage"), QString(), '0');
}

void Sales::cashUp()
{
    if (checkRight(Right::CashUp))
        runWithStatus(tr("Performing Cash Up ..."), [] { utility->cashUp(); });
}

void Sales::cashDate()
{
    if (checkRight(Right::CashDate))
        runWithStatus(tr("Recalling Cash Up ..."), [] { utility->cashDateReports(); });
}

void Sales::waiterCashUp()
{
    runWithStatus(tr("Performing Waiter Cash Up ..."), [] { utility->waiterCashUp(); });
}

void Sales::backup()
{
    if (!checkRight(Right::Backup))
        return;
    // BackupRun reports its progress through this callback on the status bar.
    BackupRun run(this, [this](const QString& text) { statusBarWidget->showMessage(text); });
    run.run();
}

void Sales::monthEnd()
{
    if (checkRight(Right::MonthEnd))
        runWithStatus(tr("Performing Month End ..."), [] { utility->monthEnd(); });
}

void Sales::mailStatements()
{
    if (checkRight(Right::MailStatement))
        runWithStatus(tr("Mailing Statements ..."), [] { utility->mailStatements(); });
}

void Sales::auditTrail()
{
    // Both the right and a chosen client are needed; chooseClient may prompt for one.
    if (checkRight(Right::AuditTrail) && chooseClient())
        runWithStatus(tr("Building Audit Trail ..."), [] { utility->auditTrail(); });
}

void Sales::journalTrail()
{
    if (checkRight(Right::JornalTrail) && chooseClient())
        runWithStatus(tr("Building Journal Trail ..."), [] { utility->journalTrail(); });
}

void Sales::viewStatement()
{
    if (checkRight(Right::ViewStatement) && chooseClient())
        utility->statement(0); // preview
}

void Sales::stockTraceAudit()
{
    if (checkRight(Right::Reports))
        utility->stockTrace();
}

void Sales::analysisReport()
{
    utility->analysis();
}

// ---------------------------------------------------------------------------
// Reports. The reports of the reports group need the Reports right; the
// action log its own.

void Sales::newClientsReport()
{
    if (checkRight(Right::Reports))
        m_reports->newClients();
}

void Sales::SpPerformanceReport()
{
    if (checkRight(Right::Reports))
        m_reports->salesPersonPerformance();
}

void Sales::merchandiseReport()
{
    if (checkRight(Right::Reports))
        m_reports->merchandise();
}

void Sales::categoryPerformanceReport(const QString& table, bool sumQuantities)
{
    m_reports->categoryPerformance(table, sumQuantities);
}

void Sales::clientPurchasesReport()
{
    if (checkRight(Right::Reports))
        m_reports->clientPurchases();
}

void Sales::clientExpenditureReport()
{
    if (checkRight(Right::Reports))
        m_reports->clientExpenditure();
}

void Sales::clientDebtReport()
{
    if (checkRight(Right::Reports))
        m_reports->clientDebt();
}

void Sales::commissionReport()
{
    if (checkRight(Right::Reports))
        m_reports->commission();
}

void Sales::stockLevelReport()
{
    m_reports->stockLevels();
}

void Sales::dailySalesReport()
{
    m_reports->dailySales();
}

void Sales::voidsReport()
{
    m_reports->voids();
}

void Sales::actionReport()
{
    if (checkRight(Right::ViewActions))
        m_reports->actions();
}

void Sales::priceList()
{
    QStringList tierNames;
    // The report gets the tier names in the order and wording loadPriceTierNames put in the box.
    for (int tier = 0; tier < comboBox20->count(); ++tier)
        tierNames << comboBox20->itemText(tier);
    m_reports->priceList(tierNames);
}

void Sales::allClientsReport()
{
    m_reports->allClients();
}

void Sales::outstandingInvoices()
{
    m_reports->outstandingInvoices();
}

void Sales::returnablesReport()
{
    m_reports->returnables();
}

void Sales::pendingOrders()
{
    m_reports->pendingOrders();
}

void Sales::manageStockOrders()
{
    if (checkRight(Right::Stock))
        utility->orderForms();
}

void Sales::renewals()
{
    utility->mailRenewals();
}

void Sales::editInventory()
{
    if (!checkRight(Right::Inventory))
        return;
    logManage(tr("Inventory"));
    // The inventory table is built once and kept; each time it is opened it is cleared and reloads
    // the Inventory table.
    if (!vendTable)
        vendTable = new VendTable(this);
    vendTable->clear();
    vendTable->loadTable(QStringLiteral("Inventory"));
    vendTable->exec();
}

void Sales::manageDepartments()
{
    if (!checkRight(Right::Departments))
        return;
    logManage(tr("Departments"));
    {
        DepTable manager(this);
        manager.exec();
    }
    if (vendTable)
        vendTable->clear(); // its department boxes follow the changes
    // The touch pad rereads its departments after the dialog closes.
    refreshTouchPad();
}

void Sales::manageCompositions()
{
    logManage(tr("Compositions"));
    {
        CompTable manager(this);
        manager.exec();
    }
    refreshTouchPad();
}

void Sales::manageSuppliers()
{
    if (!checkRight(Right::Suppliers))
        return;
    logManage(tr("Suppliers"));
    Supplier manager(this);
    manager.exec();
}

void Sales::receiveStock()
{
    if (!checkRight(Right::ReceiveStock))
        return;
    utility->logAction(tr("Stock Receieved"), QString(), QString(), '0');
    // The stock dialog gets the two price rights as they are read at this moment.
    Stock receiving(hasRight(Right::StockPriceAdjust), hasRight(Right::StockPriceView), this);
    receiving.exec();
}

void Sales::resetSequence()
{
    // Sets SequenceNo to 1 in every SysInfo row.
    SqlStatement::run(QStringLiteral("UPDATE SysInfo set SequenceNo=1"));
}

void Sales::emailRun()
{
    if (checkRight(Right::EmailRuns))
        SalesGui::emailRun();
}

void Sales::F3()
{
    previewInvoice();
}

// ---------------------------------------------------------------------------
// About and help

void Sales::helpContents()
{
    // An open viewer stays on its current page instead of going back to the contents.
    if (helpClient->isOpen())
        return;
    // The result of showPage is dropped; a missing index leaves the viewer closed.
    helpClient->showPage(installDir + QStringLiteral("/share/Brovanel/help/index.html"));
}

void Sales::helpAbout()
{
    const QString product =
        QStringLiteral("Brovanel Ver 1.5<br>Velkora, 2003-2026<br>Support through your dealer<br>") +
        kMakerAddress + QStringLiteral("<br>Linux Release");
    const QString user = utility->currentUser;
    const QString cashAccount = settings->text(SettingsKeys::cashAccount(user));
    // User, host and cash account are HTML-escaped because the box shows rich text.
    const QString text = QStringLiteral("<h3>") + tr("Brovanel - Resturant Point Of Sale") +
                         QStringLiteral("</h3>") + product + QStringLiteral("<P>") + tr("You are <b><em>") +
                         user.toHtmlEscaped() + QStringLiteral("</em></b>") + tr(" on <b><em>") +
                         utility->hostName.toHtmlEscaped() + QStringLiteral("</em></b><br>") +
                         tr("Your Cash account is <b><em>") + cashAccount.toHtmlEscaped() +
                         QStringLiteral("</em></b>");

    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Brovanel"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::RichText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setIconPixmap(aboutPicture());
    box.exec();
}

// ---------------------------------------------------------------------------
// Entry area resets and item field helpers

void Sales::itemCleanup(const QString& text)
{
    // Runs only while the item field has focus, so text set by code elsewhere leaves the other
    // fields alone.
    if (!ItemComboBox->hasFocus() && !(itemLineEdit && itemLineEdit->hasFocus()))
        return;
    // Quantity resets to 1 only when the field is emptied and no barcode gave a quantity; the
    // price is cleared unless a barcode gave it.
    if (!quantityFromBarcode && text.isEmpty()) {
        QuantityEdit->setText(QStringLiteral("1"));
        QtyLabel->setText(QStringLiteral("1"));
    }
    if (!priceFromBarcode)
        PriceEdit->clear();
    TotalEdit->clear();
    codeLabel->clear();
    stockLevelLabel->clear();
    // Each tax box ends up ticked exactly when it is enabled.
    tax1_tb->setChecked(tax1_tb->isEnabled());
    tax2_tb->setChecked(tax2_tb->isEnabled());
    itemLoaded = false;
}

void Sales::categoryChanged(int category)
{
    QWidget* const itemWidgets[] = {QuantityLabel, QuantityEdit, LessLabel,  LessEdit,  TextLabel16,
                                    TextLabel12,   TotalEdit,    PriceLabel, PriceEdit, CodeLabel,
                                    codeLabel,     tax1_tb,      tax2_tb};
    // Category 0 is item entry: the item widgets show and the tax boxes are checked again; any
    // other category shows the notes editor instead.
    if (category == 0) {
        StockLabel->hide();
        stockLevelLabel->hide();
        NotesEdit->hide();
        ItemLabel->show();
        ItemComboBox->show();
        ItemComboBox->clear();
        for (QWidget* widget : itemWidgets)
            widget->show();

        QSqlQuery failed; // then both boxes hide
        std::optional<SiteLookup::TaxNames> names;
        SiteLookup::taxNames(&names, &failed);
        hideUnnamedTaxBoxes(names);
        // Items take the client's merchandise discount; the other categories take the other
        // discount.
        LessEdit->setText(clientMerchDiscount);
        return;
    }

    QPalette palette = QApplication::palette();
    // Category 2 gets white-on-blue notes, a status warning and a beep; other note categories use
    // the application palette.
    if (category == 2) {
        palette = whiteOnBlue();
        statusBarWidget->showMessage(tr("Notes DO NOT appear on the Invoice"));
        QApplication::beep();
    }
    NotesEdit->setPalette(palette);
    NotesEdit->show();
    StockLabel->hide();
    stockLevelLabel->hide();
    ItemLabel->hide();
    ItemComboBox->hide();
    for (QWidget* widget : itemWidgets)
        widget->hide();
    LessEdit->setText(clientOtherDiscount);
}

void Sales::clearClientForm()
{
    SetNameEdit->clear();
    SetShippingText->clear();
    SetPostalText->clear();
    SetEmailEdit->clear();
    SetIdEdit->clear();
    SetPhoneEdit->clear();
    SetFaxEdit->clear();
    SetCellEdit->clear();
    SetNotesText->clear();
    SetVatEdit->clear();
    CheckBox2->setChecked(false);
    checkBox5->setChecked(false);
    // The discounts reset to a zero formatted with two decimals, not to empty text.
    SetDiscountAEdit->setText(utility->formatNumber(0, 2));
    SetDiscountCEdit->setText(utility->formatNumber(0, 2));
}

void Sales::clearTenderFields()
{
    m_tender->clearFields();
}

void Sales::clearDocumentLists()
{
    for (QTreeWidget* list : {InvoiceListView, ReceiptListView, QuoteListView, RefundListView})
        list->clear();
}

void Sales::updateClientLock()
{
    // While the order has lines, the client box is locked and pushButton30 enabled; an empty order
    // frees the client choice.
    const bool hasLines = VendListView->topLevelItemCount() > 0;
    pushButton30->setEnabled(hasLines);
    NameComboBox->setEnabled(!hasLines);
}

void Sales::loadPriceTierNames()
{
    comboBox20->clear();
    PriceComboBox->clear();
    QSqlQuery failed; // the tiers then keep their default names
    std::optional<SiteLookup::TierNames> names;
    SiteLookup::tierNames(&names, &failed);
    const QString base = names ? names->base : QString();
    const QString tier1 = names ? names->tier1 : QString();
    const QString tier2 = names ? names->tier2 : QString();

    for (QComboBox* tiers : {comboBox20, PriceComboBox})
        tiers->addItem(base.isEmpty() ? tr("Base") : base);
    for (const QString& tier : {tier1, tier2}) {
        if (tier.isEmpty())
            continue;
        comboBox20->addItem(tier);
        PriceComboBox->addItem(tier);
    }
}

// ---------------------------------------------------------------------------
// Touch pad

void Sales::refreshTouchPad()
{
    m_touchPad->refreshDepartments();
}

void Sales::setUpTouchPages()
{
    TouchPad::Hooks hooks;
    hooks.itemReturnPressed = [this] { itemReturnPressed(); };
    hooks.vendRemoveItem = [this] { vendRemoveItem(); };
    hooks.updateClientLock = [this] { updateClientLock(); };
    hooks.categoryChanged = [this](int category) { categoryChanged(category); };
    // The hooks capture this, so the touch pad must not outlive the window; the unique_ptr member
    // ends it with the window.
    m_touchPad = std::make_unique<TouchPad>(
        *this, installDir, TouchPad::State{touchDepartment, touchFirstIndex, touchKeys, qtyCheck}, hooks);
}

void Sales::touchButton(int id)
{
    m_touchPad->touchButton(id);
}

// ---------------------------------------------------------------------------
// Serial number search

bool Sales::searchSerial(const QString& table, const QString& serial, int* invoice, bool* failed)
{
    // The status text goes before the error box shows the failure.
    QSqlQuery failure;
    // The table name is joined into the statement text; the serial goes in as a bound value.
    SqlStatement query(QStringLiteral("SELECT InvoiceNumber FROM ") + table +
                           QStringLiteral(" WHERE SerialNo = ?"),
                       {serial});
    query.keepFailureIn(&failure);
    // On failure the status text is cleared before the error box, and failed is set so the caller
    // stops searching.
    if (!query.exec()) {
        statusBarWidget->clearMessage();
        utility->sqlError(failure);
        *failed = true;
        return false;
    }
    // No row, or a null number, counts as not found, with failed left untouched.
    if (!query.next() || query.value(0).isNull())
        return false;
    *invoice = query.value(0).toInt();
    return true;
}

void Sales::serialSearch()
{
    statusBarWidget->showMessage(tr("Searching for serial number ..."));
    bool confirmed = false;
    const QString serial = QInputDialog::getText(this, QStringLiteral("Brovanel"), tr("Enter serial number."),
                                                 QLineEdit::Normal, QString(), &confirmed);
    if (!confirmed || serial.isEmpty()) {
        statusBarWidget->clearMessage();
        return;
    }

    int invoice = 0;
    bool failed = false;
    // Current invoice lines are searched first, and the archive only when that search found
    // nothing and did not fail.
    bool found = searchSerial(QStringLiteral("InvoiceItem"), serial, &invoice, &failed);
    if (!found && !failed)
        found = searchSerial(QStringLiteral("InvoiceItemArchive"), serial, &invoice, &failed);
    // A failing statement has already been reported, so nothing more is shown.
    if (failed)
        return;
    if (!found) {
        MessageBox::warning(this, tr("Error"),
                            tr("Could not find any matching serial number %1").arg(serial));
        statusBarWidget->clearMessage();
        return;
    }

    // Quote mode is turned off so the reprint uses the invoice kind.
    utility->setQuoteMode(false);
    reprintInvoice(invoice);
    statusBarWidget->clearMessage();
}

void Sales::reprintInvoice(int invoice)
{
    // Printed again in the document kind set by the caller, without the
    // change question or dockets; an invoice already posted is not posted again.
    utility->printInvoice(invoice, true);
}

// ---------------------------------------------------------------------------
// Order entry commands

void Sales::editReturns()
{
    if (checkRight(Right::Refunds))
        ReturnsCommand(this, statusBarWidget).run();
}

// ---------------------------------------------------------------------------
// Order entry: the order desk does the work.

void Sales::clear()
{
    m_nextCustomer->clear();
}

void Sales::F5clearAll()
{
    m_nextCustomer->F5clearAll();
}

void Sales::itemSelected(const QString& text)
{
    m_orderDesk->itemSelected(text);
}

void Sales::vendItemChanged(const QString& text)
{
    m_orderDesk->vendItemChanged(text);
}

void Sales::vendAddItem()
{
    m_orderDesk->vendAddItem();
}

void Sales::vendRemoveItem()
{
    m_orderDesk->vendRemoveItem();
}

void Sales::editInvoice()
{
    m_orderDesk->editInvoice();
}

void Sales::F6DeleteItem()
{
    m_orderDesk->F6DeleteItem();
}

void Sales::quoteInvoice()
{
    m_orderDesk->quoteInvoice();
    // The history lists are emptied after a quote.
    clearDocumentLists();
}

void Sales::processInvoice()
{
    m_orderDesk->processInvoice();
}

void Sales::refundInvoice()
{
    m_orderDesk->refundInvoice();
}

void Sales::vendPriceTierChanged(int tier)
{
    m_orderDesk->vendPriceTierChanged(tier);
}

void Sales::orderInvoice()
{
    m_orderDesk->orderInvoice();
}

void Sales::waiterSelected()
{
    m_orderDesk->waiterSelected();
}

void Sales::previewInvoice()
{
    m_orderDesk->previewInvoice();
}

void Sales::vendListViewItemSelected(QTreeWidgetItem* line)
{
    m_orderDesk->vendListViewItemSelected(line);
}

void Sales::itemReturnPressed()
{
    m_orderDesk->itemReturnPressed();
}

bool Sales::addComposition(QString composition)
{
    return m_orderDesk->addComposition(composition);
}

void Sales::pullQuote()
{
    QuotePull::Hooks hooks;
    hooks.addMessageLine = [this] { addMessageLine(); };
    hooks.itemSelected = [this](const QString& code) { itemSelected(code); };
    hooks.itemReturnPressed = [this] { itemReturnPressed(); };
    QuotePull(*this, *this, hooks).pullQuote();
}

// The argument is not used: the box's current period counts, so callers
// that set the box first (the invoice search) and those that only refresh
// both get what the box shows.
void Sales::historyPeriod(int)
{
    clearDocumentLists();
    // The wait cursor is pushed here and popped below only when the history was shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AccountHistory::Lists lists{InvoiceListView, ReceiptListView, QuoteListView, RefundListView};
    if (!AccountHistory(lists).show(selectedAccountNumber(),
                                    AccountHistory::periodOf(comboBox5->currentIndex()),
                                    QDate::currentDate()))
        return; // the error box has taken the wait cursor away
    WaiterEdit->setFocus();
    pendingTotal(nullptr, nullptr); // restores the open bill's waiter and served-by header
    QApplication::restoreOverrideCursor();
}

void Sales::setUpAccounts()
{
    AccountCommands::Hooks hooks;
    hooks.selectedAccountNumber = [this] { return selectedAccountNumber(); };
    hooks.nextCustomer = [this] { clear(); };
    hooks.viewStatement = [this] { viewStatement(); };
    m_accounts = std::make_unique<AccountCommands>(*this, statusBarWidget, std::move(hooks));
}

void Sales::newAccount()
{
    // The Discount right is read at this moment and handed to the account command.
    if (checkRight(Right::ModifyClient))
        m_accounts->newAccount(hasRight(Right::Discount));
}

void Sales::updateAccount()
{
    if (checkRight(Right::ModifyClient))
        m_accounts->updateAccount(hasRight(Right::Discount));
}

void Sales::purgeClient()
{
    if (checkRight(Right::PurgeClient))
        m_accounts->purgeClient();
}

void Sales::mergeClient()
{
    if (checkRight(Right::MergeClient))
        m_accounts->mergeClient();
}

void Sales::addMessageLine()
{
    m_orderDesk->addMessageLine();
}

void Sales::editMessageLines()
{
    m_orderDesk->editMessageLines();
}

void Sales::showOrderState(bool open)
{
    m_orderDesk->showOrderState(open);
}

void Sales::resetOrderEntry()
{
    // Clear All, log out and the next customer: an order still taken apart
    // is dropped with the lines on the screen.
    m_orderDesk->discardTakenOrder();
    m_orderDesk->resetOrderEntry();
}

double Sales::pendingTotal(double* tax1, double* tax2)
{
    return m_orderDesk->pendingTotal(tax1, tax2);
}

void Sales::saveOrder()
{
    m_orderDesk->saveOrder();
}

void Sales::placeOrder(bool clearAfter)
{
    m_orderDesk->placeOrder(clearAfter);
}

void Sales::nextCustomer()
{
    clear();
}

void Sales::showDocumentHistory()
{
    historyPeriod(comboBox5->currentIndex());
}

void Sales::showReceiptFor(int account)
{
    // The receipt is shown on document tab 1, with the period box set to its first entry before
    // the lists are filled.
    refreshReceipt(account);
    TabWidget2->setCurrentIndex(1);
    comboBox5->setCurrentIndex(0);
    historyPeriod(0);
}

void Sales::lockClientChoice()
{
    updateClientLock();
}

void Sales::switchCategory(int category)
{
    categoryChanged(category);
}

bool Sales::touchMode() const
{
    // The menu is hidden in touch mode, and also while no one is logged in.
    return menuBar()->isHidden();
}

void Sales::editBill()
{
    ChangeInvoiceCommand::Hooks hooks;
    // An order counts as in progress while the order list has any line.
    hooks.orderInProgress = [this] { return VendListView->topLevelItemCount() > 0; };
    hooks.openAccount = [this](int account) { openAccount(account); };
    hooks.loadOpenOrder = [this](int invoice, const PostedBill& posted) {
        m_orderDesk->editChangedBill(invoice, posted);
    };
    ChangeInvoiceCommand(this, statusBarWidget, hooks).run();
}

// ---------------------------------------------------------------------------
// Client and table search

void Sales::setUpClientDesk()
{
    ClientDesk::Hooks hooks;
    hooks.pendingTotal = [this] { pendingTotal(nullptr, nullptr); };
    hooks.refreshReceipt = [this](int account) { refreshReceipt(account); };
    hooks.historyPeriod = [this] { historyPeriod(comboBox5->currentIndex()); };
    hooks.categoryChanged = [this](int category) { categoryChanged(category); };
    hooks.clearTenderFields = [this] { clearTenderFields(); };
    hooks.clearDocumentLists = [this] { clearDocumentLists(); };
    hooks.updateClientLock = [this] { updateClientLock(); };
    hooks.touchMode = [this] { return menuBar()->isHidden(); };
    // The client desk hands back both discounts; categoryChanged later puts one of them in the
    // discount field.
    hooks.setDiscounts = [this](const QString& merchandise, const QString& other) {
        clientMerchDiscount = merchandise;
        clientOtherDiscount = other;
    };
    m_clientDesk = std::make_unique<ClientDesk>(*this, statusBarWidget, accountFound, hooks);
}

int Sales::selectedAccountNumber() const
{
    return m_clientDesk->selectedAccountNumber();
}

void Sales::stickyClientSearch()
{
    stickyClientSearch(false, false);
}

void Sales::stickyClientSearch(bool sticky)
{
    stickyClientSearch(sticky, false);
}

void Sales::stickyClientSearch(bool sticky, bool gui)
{
    m_clientDesk->stickyClientSearch(sticky, gui);
}

void Sales::clientDetails()
{
    clientDetails(NameComboBox->currentIndex());
}

void Sales::clientDetails(int index)
{
    m_clientDesk->clientDetails(index);
}

void Sales::clientSearch()
{
    stickyClientSearch();
}

void Sales::find()
{
    // Without the client box (the administrator's window) there is no field
    // to search by: the client is asked for instead.
    if (GroupBox1->isHidden()) {
        if (const std::optional<int> account = ClientPrompt::ask(this))
            openAccount(*account);
        return;
    }
    stickyClientSearch();
}

bool Sales::chooseClient()
{
    // The cash account is current for a user locked to cash, or after the
    // next-customer reset: it is the client only when the user names it.
    const int current = utility->account();
    // Example: for a user locked to cash, the current account equals the cash account, so the
    // prompt is always shown.
    if (accountFound && current >= 0 && current != utility->cashAccount())
        return true;
    const std::optional<int> account = ClientPrompt::ask(this);
    if (!account)
        return false;
    openAccount(*account);
    // After the account is opened, the search's outcome, seen in accountFound, decides the answer.
    return accountFound;
}

void Sales::openAccount(int account)
{
    AccEdit->setText(QString::number(account));
    // The number is put in AccEdit and a sticky search loads it, as if the number had been typed.
    stickyClientSearch(true, false);
}

// ---------------------------------------------------------------------------
// Tables: transfer and the invoice search

void Sales::setUpNextCustomer()
{
    NextCustomer::Hooks hooks;
    hooks.resetOrderEntry = [this] { resetOrderEntry(); };
    hooks.pendingTotal = [this] { pendingTotal(nullptr, nullptr); };
    hooks.touchButton = [this](int id) { touchButton(id); };
    hooks.stickyClientSearch = [this](bool sticky, bool gui) { stickyClientSearch(sticky, gui); };
    hooks.searchInvoiceNumber = [this] { return searchInvoiceNumber(); };
    hooks.historyPeriod = [this] { historyPeriod(comboBox5->currentIndex()); };
    hooks.logout = [this] { logout(); };
    hooks.clearClientForm = [this] { clearClientForm(); };
    hooks.clearTenderFields = [this] { clearTenderFields(); };
    hooks.clearDocumentLists = [this] { clearDocumentLists(); };
    hooks.updateClientLock = [this] { updateClientLock(); };
    hooks.putBackTakenOrder = [this](int account) { return m_orderDesk->putBackTakenOrder(account); };
    hooks.settleBeforeClear = [this] { return m_orderDesk->settleBeforeClear(); };
    m_nextCustomer = std::make_unique<NextCustomer>(
        *this, statusBarWidget, NextCustomer::State{accountFound, cashOnlyLock, stickyCash, touchFirstIndex},
        hooks);
}

void Sales::transferTable()
{
    m_nextCustomer->transferTable();
}

void Sales::selectWaiterForOrder()
{
    // Cancelling the waiter pick clears everything, as F5 does.
    if (m_nextCustomer->selectWaiterForOrder() == NextCustomer::Picked::Cancelled)
        F5clearAll();
}

void Sales::selectTable()
{
    // Cancelling the table pick also clears everything.
    if (m_nextCustomer->selectTable() == NextCustomer::Picked::Cancelled)
        F5clearAll();
}

void Sales::invoiceSearch()
{
    searchInvoiceNumber();
}

bool Sales::searchInvoiceNumber()
{
    InvoiceSearchCommand::Hooks hooks;
    hooks.touchMode = [this] { return menuBar()->isHidden(); };
    hooks.openAccount = [this](int account) {
        AccEdit->setText(QString::number(account));
        // Unlike openAccount, this search is run with gui set to true.
        stickyClientSearch(true, true);
    };
    hooks.payInvChanged = [this] { payInvChanged(); };
    hooks.historyPeriod = [this](int period) { historyPeriod(period); };
    // orderEntryOff clears accountFound and disables the order tab and the waiter field.
    hooks.orderEntryOff = [this] {
        accountFound = false;
        TabWidget2->setTabEnabled(TabWidget2->indexOf(tab), false);
        WaiterEdit->setEnabled(false);
    };
    return InvoiceSearchCommand(*this, statusBarWidget, hooks).run();
}
