// The preferences' printers, slip codes, pole and drawer, bank notes and
// colours, driven through the dialog: what OK stores, what the readers make
// of it, and the devices reached through a pseudo-terminal and a file.

#include "PtyPair.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/devices/CustomerPole.h"
#include "documents/DocPrint.h"
#include "documents/SlipCodes.h"
#include "prefs/Prefs.h"
#include "prefs/PrinterSetupDialog.h"
#include "till/Utility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Does `answer` to the next modal dialog of type `Dialog`, again at each
// tick while that dialog stays open (a busy machine may not have taken the
// first answer), and stops once it has gone. The caller keeps the timer for
// as long as the dialog may come: a dialog that never came leaves no timer
// behind to answer a later one.
template <typename Dialog>
[[nodiscard]] std::unique_ptr<QTimer> answerNext(std::function<void(Dialog*)> answer)
{
    // The dialog is polled every 20 ms.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    // This is shared by every copy of the slot. It stays empty until the first matching dialog is
    // found, then holds a QPointer that turns null if that dialog is deleted.
    auto answered = std::make_shared<std::optional<QPointer<Dialog>>>();
    QTimer* ticks = timer.get();
    // The timer is the connection's context, so the slot goes away with the timer when the caller
    // drops or replaces the returned pointer.
    QObject::connect(ticks, &QTimer::timeout, ticks, [ticks, answer, answered] {
        if (*answered) {
            QPointer<Dialog>& dialog = **answered;
            // Once the answered dialog is gone or hidden, the timer stops for good and never picks
            // up another dialog.
            if (dialog.isNull() || !dialog->isVisible())
                ticks->stop();
            else
                answer(dialog.data());
            return;
        }
        // qobject_cast gives null for a modal widget of any other type, so other dialogs are left
        // alone and the timer keeps waiting.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            *answered = QPointer<Dialog>(dialog);
            answer(dialog);
        }
    });
    timer->start();
    return timer;
}

QString testPicture()
{
    // canonicalFilePath resolves links and dot segments, and gives an empty string when the file
    // is missing.
    return QFileInfo(qEnvironmentVariable("BROVANEL_TEST_DATA") + QStringLiteral("/documents/logo.png"))
        .canonicalFilePath();
}

// Types the whole path into the file dialog's name field and accepts.
void chooseFile(QFileDialog* dialog, const QString& path)
{
    // Without that field, accept runs with whatever selection the dialog already holds.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
    // accept is invoked by name through the meta-object system.
    QMetaObject::invokeMethod(dialog, "accept");
}

// Rows with Status '2' are returned in id order as "Action|Info", for example "CHANGED PRINTER
// RED|OLD:'#F8BFBF' NEW:'#123456'".
QStringList changeRecords()
{
    QStringList records;
    QSqlQuery q(QStringLiteral("SELECT Action, Info FROM Actions WHERE Status='2' ORDER BY id"));
    while (q.next())
        records << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return records;
}

} // namespace

class TestDeviceSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slipCodesSavedExactly();
    void refusedSlipCode();
    void codesStoredWhateverTheLanguage();
    void poleAndDrawerTestsThroughALine();
    void filePrinterForARole();
    void bankNotesWithAndWithoutPictures();
    void coloursChosenAndKept();

private:
    TillFixture m_fixture;
    QTemporaryDir m_dir;
};

void TestDeviceSettings::initTestCase()
{
    // The settings are isolated once for the whole test case, before the application is set up.
    TillFixture::isolateSettingsOnce();
    setUpTestApplication();
}

void TestDeviceSettings::init()
{
    // Each test starts from a fresh SQLite till.
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    settings->writeEntry(SettingsKeys::InstallDir, qEnvironmentVariable("BROVANEL_STAGE_DIR"));
    utility->currentUser = QStringLiteral("Admin");
    // The printer dialog sees a single printer, "Counter", instead of the machine's own; cleanup
    // restores it by passing nullopt.
    PrinterSetupDialog::setMachinePrintersForTests(QStringList{QStringLiteral("Counter")});
}

void TestDeviceSettings::cleanup()
{
    // After a failure, every message box shown during the test is logged, so the log shows what
    // the dialog said.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    PrinterSetupDialog::setMachinePrintersForTests(std::nullopt);
    // Loading an empty name drops any translation a test caused to be loaded, so the next test
    // sees untranslated texts.
    if (translator)
        (void)translator->load(QString());
    m_fixture.tearDown();
}

void TestDeviceSettings::slipCodesSavedExactly()
{
    {
        // The scope closes this dialog before the stored values are checked; a second dialog is
        // opened further down.
        Prefs prefs;
        QCOMPARE(prefs.boldEdit->text(), QStringLiteral("27,69"));
        QCOMPARE(prefs.lineEdit69->text(), QString()); // no 80-column cut by default
        prefs.boldEdit_2->setText(QStringLiteral("27,71,1"));
        // The spaces are kept in the stored text exactly as typed.
        prefs.lineEdit69->setText(QStringLiteral("29, 86,66, 0"));
        // A cleared field is stored as an empty entry rather than removed, as the hasEntry check
        // below shows.
        prefs.printerInitEdit->clear();
        prefs.doubleEdit_2->setText(QStringLiteral("27,104,2,14"));
        prefs.PushButton12->click();
    }
    QCOMPARE(settings->text(QStringLiteral("/Slip40Codes/BOLD")), QStringLiteral("27,71,1"));
    QCOMPARE(settings->text(QStringLiteral("/SlipCodes/CUT")), QStringLiteral("29, 86,66, 0"));
    QCOMPARE(settings->text(QStringLiteral("/SlipCodes/INIT")), QString());
    QVERIFY(settings->hasEntry(QStringLiteral("/SlipCodes/INIT")));
    // The slip printer reads the bytes the dialog shows.
    const SlipCodes slip80(false, [](const QString& name, const QString&) {
        return settings->text(SlipCodes::group(false) + name);
    });
    // The decimal list "29, 86,66, 0" becomes the bytes 0x1d 0x56 0x42 0x00; the spaces are
    // ignored and the zero byte is kept.
    QCOMPARE(slip80.code(QStringLiteral("CUT")), QByteArray("\x1d\x56\x42\x00", 4));
    QCOMPARE(slip80.code(QStringLiteral("INIT")), QByteArray());
    // Only the bold and emphasis codes are recorded.
    QCOMPARE(changeRecords(),
             QStringList{QStringLiteral("CHANGED SLIP40 PRINTER BOLD CODES|OLD:'27,71,33' NEW:'27,71,1'")});

    // Opened again and saved untouched: nothing more is recorded.
    Prefs again;
    QCOMPARE(again.lineEdit69->text(), QStringLiteral("29, 86,66, 0"));
    again.PushButton12->click();
    // The count stays at 1.
    QCOMPARE(changeRecords().size(), 1);
}

void TestDeviceSettings::refusedSlipCode()
{
    settings->writeEntry(QStringLiteral("/SlipCodes/LOGO"),
                         QStringLiteral("27;69")); // set outside the dialog
    Prefs prefs;
    QSignalSpy closed(&prefs, &QDialog::finished);
    // The value 300 does not fit in a byte, so OK is refused and the box names the group, the
    // field and the text.
    prefs.lineEdit67->setText(QStringLiteral("29,86,300"));
    MessageBox::clearHistory();
    prefs.PushButton12->click();
    QCOMPARE(closed.count(), 0);
    QVERIFY2(MessageBox::history().first().text.startsWith(
                 QStringLiteral("Slip40 Codes: Paper Cut: \"29,86,300\"")),
             qPrintable(MessageBox::history().first().text));
    // After the refused OK, the stored cut code still holds its earlier value.
    QCOMPARE(settings->text(QStringLiteral("/Slip40Codes/CUT")), QStringLiteral("29,86,66,6"));

    // A stored list left alone passes as it is.
    prefs.lineEdit67->setText(QStringLiteral("29,86,66,6"));
    prefs.PushButton12->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(settings->text(QStringLiteral("/SlipCodes/LOGO")), QStringLiteral("27;69"));
}

void TestDeviceSettings::codesStoredWhateverTheLanguage()
{
    // The dialog is set to German, while the stored codes stay untranslated.
    settings->writeEntry(SettingsKeys::Language, QStringLiteral("de"));
    settings->writeEntry(SettingsKeys::DisplayPole, QStringLiteral("COM1"));
    settings->writeEntry(QStringLiteral("/Slip40Codes/BitImage"), QStringLiteral("GS v 0"));
    Prefs prefs;
    // The combo shows a translated label; the selection below goes by the item data "SLIP80", so
    // it works in any language.
    QCOMPARE(prefs.comboBox5->currentText(), QStringLiteral("Keine"));
    QCOMPARE(prefs.comboBox4->currentText(), QStringLiteral("COM1")); // shown and kept as it is
    QCOMPARE(prefs.comboBox9->currentText(), QStringLiteral("GS v 0"));
    prefs.comboBox5->setCurrentIndex(prefs.comboBox5->findData(QStringLiteral("SLIP80")));
    prefs.comboBox10->setCurrentIndex(0);
    prefs.PushButton12->click();
    QCOMPARE(settings->text(SettingsKeys::DisplayPole), QStringLiteral("COM1"));
    QCOMPARE(settings->text(SettingsKeys::CashDraw), QStringLiteral("SLIP80"));
    QCOMPARE(settings->text(QStringLiteral("/Slip40Codes/BitImage")), QStringLiteral("GS v 0"));
    QCOMPARE(settings->text(QStringLiteral("/SlipCodes/BitImage")), SlipCodes::DefaultBitImage);
    // The pole keeps its port; only the drawer changed.
    QVERIFY(!changeRecords().join(QLatin1Char(' ')).contains(QStringLiteral("COM1")));
    // The record's wording is German, but the values inside it stay the stored codes "NONE" and
    // "SLIP80".
    QVERIFY(changeRecords().contains(QStringLiteral("KASSENLADE GEÄNDERT|ALT:'NONE' NEU:'SLIP80'")));
}

void TestDeviceSettings::poleAndDrawerTestsThroughALine()
{
    // PtyPair needs socat to make the pseudo-terminal pair.
    if (!PtyPair::socatInstalled())
        QSKIP("socat is not installed");
    PtyPair line;
    QVERIFY(line.open());
    Prefs prefs;
    prefs.comboBox4->setEditText(line.tillEnd());
    prefs.comboBox6->setCurrentIndex(prefs.comboBox6->findData(QStringLiteral("9600")));
    prefs.poleTestButton->click();
    const QByteArray shown =
        CustomerPole::frame(QStringLiteral("Brovanel"), QStringLiteral("Pole test"), false);
    // As many bytes as the frame holds are read from the other end of the line.
    QCOMPARE(line.read(int(shown.size())), shown);

    // The drawer on the pole's line: the pole is switched over first.
    prefs.comboBox5->setEditText(line.tillEnd());
    prefs.drawerTestButton->click();
    QCOMPARE(line.read(12), QByteArray("\x1b\x3d\x00\x1b\x3d\x01\r\r\r\r\r\r", 12));

    // Saved, the till opens the line as chosen.
    prefs.PushButton12->click();
    QCOMPARE(settings->text(SettingsKeys::DisplayPole), line.tillEnd());
    QCOMPARE(settings->text(SettingsKeys::DisplaySpeed), QStringLiteral("9600"));
    // Reloading the SysInfo settings opens the pole port with the stored speed.
    QVERIFY(utility->loadSysInfo(true));
    QVERIFY(utility->polePort && utility->polePort->isOpen());
    QCOMPARE(utility->polePort->baudRate(), 9600);
    utility->poleDisplay(QStringLiteral("Cola"), QStringLiteral("12.50"));
    QVERIFY(line.read(12).endsWith("Cola" + QByteArray(15, ' ') + "12.50"));

    // A port that is no port is refused.
    Prefs again;
    // "printer" names no port, so OK is refused with a message.
    again.comboBox4->setEditText(QStringLiteral("printer"));
    MessageBox::clearHistory();
    again.PushButton12->click();
    QVERIFY(MessageBox::history().first().text.startsWith(QStringLiteral("\"printer\" is no port")));
}

void TestDeviceSettings::filePrinterForARole()
{
    const QString target = m_dir.filePath(QStringLiteral("receipt.prn"));
    Prefs prefs;
    QVERIFY(prefs.ReceiptPr->text().isEmpty()); // the role has no printer yet

    // Cancelled: nothing stored.
    auto answering = answerNext<PrinterSetupDialog>([](PrinterSetupDialog* d) { d->reject(); });
    prefs.PushButton20->click();
    QVERIFY(!settings->hasEntry(QStringLiteral("/ReceiptPrinter/PrinterName")));

    // A name that is neither a printer nor a path is refused in the dialog.
    answering = answerNext<PrinterSetupDialog>([](PrinterSetupDialog* d) {
        d->printerBox->setEditText(QStringLiteral("Kitchen printer"));
        MessageBox::clearHistory();
        d->accept();
        // The refused accept leaves the dialog visible; reject then closes it, so the click
        // returns.
        QVERIFY(d->isVisible());
        d->reject();
    });
    prefs.PushButton20->click();
    QVERIFY(
        MessageBox::history().first().text.startsWith(QStringLiteral("This machine has no printer called")));

    // A path is taken as a file printer, and the copy count is stored with it.
    answering = answerNext<PrinterSetupDialog>([target](PrinterSetupDialog* d) {
        d->printerBox->setEditText(target);
        d->copiesBox->setValue(2);
        d->accept();
    });
    prefs.PushButton20->click();
    QCOMPARE(settings->text(QStringLiteral("/ReceiptPrinter/PrinterName")), target);
    QCOMPARE(settings->number(QStringLiteral("/ReceiptPrinter/NumCopies")), 2);
    QCOMPARE(prefs.ReceiptPr->text(), target);
    // Only the receipt role was configured; the invoice role still has no printer.
    QVERIFY(!settings->hasEntry(QStringLiteral("/InvoicePrinter/PrinterName")));
    QCOMPARE(
        TestDatabase::scalar(QStringLiteral("SELECT Info FROM Actions WHERE Action='CONFIG'")).toString(),
        QStringLiteral("RECEIPT PRINTER CONFIG"));

    prefs.radioButton8->click(); // Slip80
    prefs.PushButton12->click();
    // The Slip80 radio button is stored as the mode "slip".
    QCOMPARE(settings->text(QStringLiteral("/ReceiptPrinter/Mode")), QStringLiteral("slip"));

    // A receipt printed after OK goes to the file as 80-column slip bytes,
    // twice.
    utility->docPrint->loadDocument(
        QStringLiteral("<velkora><head type=\"receipt\" printer=\"Receipt\" auto=\"print\" number=\"7\"/>"
                       "<item description=\"Tea\" payment=\"12.50\"/><tail/></velkora>"));
    // run(false) returns 1 for this document.
    QCOMPARE(utility->docPrint->run(false), 1);
    QFile printed(target);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    const QByteArray init = SlipCodes::parseList(SlipCodes::defaultValue(false, QStringLiteral("INIT")));
    QVERIFY(bytes.startsWith(init));
    QVERIFY(bytes.contains("Tea"));
    // Each copy starts with the default 80-column INIT code, so two occurrences mean two copies
    // were printed.
    QCOMPARE(bytes.count(init), 2);
}

void TestDeviceSettings::bankNotesWithAndWithoutPictures()
{
    settings->writeEntry(SettingsKeys::bankNoteLogo(1), testPicture());
    settings->writeEntry(SettingsKeys::bankNoteValue(1), 50.0);
    // Note 2 points at a file that does not exist, so it has a value but no picture.
    settings->writeEntry(SettingsKeys::bankNoteLogo(2), m_dir.filePath(QStringLiteral("gone.png")));
    settings->writeEntry(SettingsKeys::bankNoteValue(2), 20.0);
    Prefs prefs;
    QCOMPARE(prefs.Value1Edit->text(), utility->formatNumber(50, 2));
    QVERIFY(!prefs.bankNoteButton1->icon().isNull());
    QCOMPARE(prefs.Value2Edit->text(), utility->formatNumber(20, 2)); // kept without its picture
    QVERIFY(prefs.bankNoteButton2->icon().isNull());
    // The button keeps a width even without an icon, so it can still be clicked to choose a
    // picture.
    QVERIFY(prefs.bankNoteButton2->width() > 0);

    // A picture is stored as soon as it is chosen.
    auto answering = answerNext<QFileDialog>([](QFileDialog* d) { chooseFile(d, testPicture()); });
    prefs.bankNoteButton3->click();
    QCOMPARE(settings->text(SettingsKeys::bankNoteLogo(3)), testPicture());
    // Cancelling the chooser offers to take the note off the till.
    answering = answerNext<QFileDialog>([](QFileDialog* d) { d->reject(); });
    // Answer 0 accepts the offer, so note 1 loses its picture at once.
    MessageBox::setNextAnswer(0);
    prefs.bankNoteButton1->click();
    QCOMPARE(settings->text(SettingsKeys::bankNoteLogo(1)), QString());
    QVERIFY(prefs.bankNoteButton1->icon().isNull());

    prefs.Value5Edit->setText(utility->formatNumber(12.5, 2));
    prefs.Value6Edit->setText(QStringLiteral("ten"));
    MessageBox::clearHistory();
    prefs.PushButton12->click();
    // The box names the note by its number, 6, and quotes the rejected text.
    QCOMPARE(MessageBox::history().first().text, QStringLiteral("Bank note 6: \"ten\" is not an amount."));
    prefs.Value6Edit->clear();
    prefs.PushButton12->click();
    QCOMPARE(settings->decimal(SettingsKeys::bankNoteValue(2)), 20.0);
    QCOMPARE(settings->decimal(SettingsKeys::bankNoteValue(5)), 12.5);
    // The cleared field is stored as 0.
    QCOMPARE(settings->decimal(SettingsKeys::bankNoteValue(6)), 0.0);
    QSqlQuery q(QStringLiteral(
        "SELECT Info FROM Actions WHERE Action='CONFIG' AND Info LIKE 'BANKNOTE%' ORDER BY id"));
    QStringList notes;
    while (q.next())
        notes << q.value(0).toString();
    // Each change record holds the path in capitals. Removing a picture records nothing after "TO
    // ".
    QCOMPARE(notes, (QStringList{QStringLiteral("BANKNOTE3 CHANGED TO ") + testPicture().toUpper(),
                                 QStringLiteral("BANKNOTE1 CHANGED TO ")}));
}

void TestDeviceSettings::coloursChosenAndKept()
{
    // A colour already stored in capitals is left alone and records no change.
    settings->writeEntry(SettingsKeys::BlueBg, QStringLiteral("#98BFF0")); // capitals: the same colour
    settings->writeEntry(SettingsKeys::ButtonColourMode, 7);
    Prefs prefs;
    // Mode 7 matches no button, so none is checked, and the stored 7 is still kept on save.
    QCOMPARE(prefs.buttonModeButtons->checkedId(), -1);
    auto answering = answerNext<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    prefs.RedBg->click();
    answering = answerNext<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(Qt::white);
        // The rejected dialog leaves the text colour at its stored "#000000", so no record is made
        // for it.
        d->reject();
    });
    prefs.TextColor->click();
    prefs.PushButton12->click();
    QCOMPARE(settings->text(SettingsKeys::RedBg), QStringLiteral("#123456"));
    QCOMPARE(settings->text(SettingsKeys::TextColor), QStringLiteral("#000000"));
    QCOMPARE(settings->text(SettingsKeys::BlueBg), QStringLiteral("#98BFF0"));
    QCOMPARE(settings->number(SettingsKeys::ButtonColourMode), 7);
    QCOMPARE(changeRecords(), QStringList{QStringLiteral("CHANGED PRINTER RED|OLD:'#F8BFBF' NEW:'#123456'")});
}

QTEST_MAIN(TestDeviceSettings)
#include "tst_devicesettings.moc"
