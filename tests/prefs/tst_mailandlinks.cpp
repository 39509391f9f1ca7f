// The preferences' mail, switches, previews and payment links: a mail sent
// with the settings OK stored, the change records of the links with their
// credentials kept out of the log, and every key the dialog writes read
// back by its reader as it was set.

#include "SmtpTestServer.h"
#include "TillFixture.h"
#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "documents/Smtp.h"
#include "prefs/Prefs.h"
#include "till/Utility.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

// Drives the preferences dialog against a fixture database and checks what its OK button,
// PushButton12, leaves behind. It checks three places: the settings store, the Actions rows with
// Status '2' that records() lists in id order, and the boxes kept by MessageBox. Each test opens a
// Prefs in its own block so the dialog is gone before the store is read, edits fields, clicks OK,
// then compares stored keys and change records. init() gives every test a fresh SQLite fixture
// with Admin as the current user, and cleanup() prints a failed test's boxes before tearDown. One
// test sends through a local SmtpTestServer, one checks that the two payment links record their
// ids without values, and one sets every field, saves once, and reads each key back from the store
// and from a reopened dialog.
class TestMailAndLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mailSettingsUsedBySend();
    void paymentLinkRecords();
    void everyKeyReadBack();

private:
    static QStringList records();
    TillFixture m_fixture;
};

void TestMailAndLinks::initTestCase()
{
    // Settings isolation comes before the application set-up, and both run once for all the tests
    // of the case.
    TillFixture::isolateSettingsOnce();
    setUpTestApplication();
}

void TestMailAndLinks::init()
{
    // A fresh SQLite fixture for every test, so each test's records() starts from the fixture's
    // own rows and not from an earlier test's saves.
    TEST_REQUIRE(m_fixture.setUp(QStringLiteral("sqlite")));
    utility->currentUser = QStringLiteral("Admin");
}

void TestMailAndLinks::cleanup()
{
    // Only a failed test dumps the message-box history, so the caption and text of any box the
    // dialog showed sit next to the failure while passing tests stay quiet.
    if (QTest::currentTestFailed()) {
        for (const MessageBox::Record& r : MessageBox::history())
            qWarning("box: %s | %s", qPrintable(r.caption), qPrintable(r.text));
    }
    m_fixture.tearDown();
}

QStringList TestMailAndLinks::records()
{
    QStringList rows;
    // The tests treat Status '2' rows as the change records; ordering by id gives them in the
    // order OK wrote them, which matters because whole lists are compared.
    QSqlQuery q(QStringLiteral("SELECT Action, Info FROM Actions WHERE Status='2' ORDER BY id"));
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return rows;
}

void TestMailAndLinks::mailSettingsUsedBySend()
{
    SmtpTestServer server;
    // The server must be listening before its port can be typed into the dialog.
    QVERIFY(server.listen());
    {
        // The dialog lives in this block so it is destroyed before the mail client reads the
        // settings.
        Prefs prefs;
        // 25 is what the port box shows with no port stored, and it reappears as the OLD value of
        // the port record below.
        QCOMPARE(prefs.SmtpPort->value(), 25);
        prefs.SmtpServer->setText(QStringLiteral("127.0.0.1"));
        prefs.SmtpPort->setValue(server.port());
        // An address with a space and angle brackets must be refused by OK with a box naming the
        // sender's mail address.
        prefs.EmailAddress->setText(QStringLiteral("till@grill <x>"));
        // Cleared just before the click so first() is the box raised by this OK and not one left
        // from loading.
        MessageBox::clearHistory();
        prefs.PushButton12->click();
        QVERIFY(MessageBox::history().first().text.contains(QStringLiteral("sender's mail address")));
        // After the refusal the dialog is still open, so the second OK saves the corrected address
        // together with the server and port typed earlier.
        prefs.EmailAddress->setText(QStringLiteral("till@grill.example"));
        prefs.PushButton12->click();
    }
    // As the document printer mails: the sender from the settings, the
    // server and port read by the mail client.
    Smtp mail(settings->text(SettingsKeys::FromEmail), QStringLiteral("guest@mail.example"),
              QStringLiteral("Statement"), QStringLiteral("Hello"), 5000, false);
    // On failure the client's own error text is shown; 5000 is the timeout handed to Smtp.
    QVERIFY2(mail.waitForFinished(), qPrintable(mail.errorText()));
    // commands() holds what the server received in order, and index 1, the command after the
    // first, must carry the stored sender; value() yields an empty array rather than failing if
    // fewer arrived.
    QCOMPARE(server.commands().value(1), QByteArray("MAIL FROM: <till@grill.example>"));
    QCOMPARE(records(),
             (QStringList{QStringLiteral("CHANGED SMTP SERVER|OLD:'' NEW:'127.0.0.1'"),
                          QStringLiteral("CHANGED SMTP PORT|OLD:'25' NEW:'%1'").arg(server.port()),
                          QStringLiteral("CHANGED EMAIL ADDRESS|OLD:'' NEW:'TILL@GRILL.EXAMPLE'")}));
}

void TestMailAndLinks::paymentLinkRecords()
{
    {
        Prefs prefs;
        // The host shown when none is stored, which becomes the OLD value of the server record.
        QCOMPARE(prefs.snapScanServer->text(), QStringLiteral("pos.snapscan.io")); // what the link uses
        // Ticking the group box is itself recorded, as ENABLED, ahead of the records of the fields
        // inside it.
        prefs.groupBoxSnapScan->setChecked(true);
        prefs.snapScanServer->setText(QStringLiteral("pay.example"));
        // Both ids carry SECRET so the scan at the end can catch either of them reaching the log.
        prefs.snapScanMerchantId->setText(QStringLiteral("M-SECRET-42"));
        prefs.groupBox27->setChecked(true);
        prefs.semperPort->setValue(1700);
        prefs.semperTerm->setText(QStringLiteral("T-SECRET-7,"));
        prefs.PushButton12->click();
    }
    // For each link the switch comes first, then its fields in order. Server and port record OLD
    // and NEW, and the port's OLD of 1600 is the value shown with nothing stored. The merchant and
    // terminal ids are recorded only as changed.
    QCOMPARE(records(),
             (QStringList{QStringLiteral("ENABLED SNAPSCAN INTERFACE|"),
                          QStringLiteral("CHANGED SNAPSCAN SERVER|OLD:'POS.SNAPSCAN.IO' NEW:'PAY.EXAMPLE'"),
                          QStringLiteral("CHANGED SNAPSCAN MERCHANT ID|CHANGED, NOT SHOWN"),
                          QStringLiteral("ENABLED SEMPER INTERFACE|"),
                          QStringLiteral("CHANGED SEMPER PORT|OLD:'1600' NEW:'1700'"),
                          QStringLiteral("CHANGED SEMPER TERMINAL ID|CHANGED, NOT SHOWN")}));
    // The ids themselves are stored exactly as typed, trailing comma included, even though the log
    // hides them.
    QCOMPARE(settings->text(SettingsKeys::SnapScanMerchantId), QStringLiteral("M-SECRET-42"));
    // The port is read through its literal key path rather than a SettingsKeys name.
    QCOMPARE(settings->number(QStringLiteral("/Global/Semper/Port")), 1700);
    QCOMPARE(settings->text(SettingsKeys::SemperTerm), QStringLiteral("T-SECRET-7,"));
    // The host nobody changed keeps following its default.
    QVERIFY(!settings->hasEntry(SettingsKeys::SemperHost));

    // Unticked: only the switch is saved, the fields' edits are not.
    {
        // The terminal id is edited and the group box unticked in the same OK.
        Prefs prefs;
        prefs.semperTerm->setText(QStringLiteral("T-OTHER"));
        prefs.groupBox27->setChecked(false);
        prefs.PushButton12->click();
    }
    // Only the switch adds a record, and the edited id is neither recorded nor stored, so the
    // earlier id stays.
    QCOMPARE(records().last(), QStringLiteral("DISABLED SEMPER INTERFACE|"));
    QCOMPARE(settings->text(SettingsKeys::SemperTerm), QStringLiteral("T-SECRET-7,"));

    // Every row of the whole log, of any status, is scanned; no Action or Info may contain either
    // id's SECRET marker.
    QSqlQuery all(QStringLiteral("SELECT Action, Info FROM Actions"));
    while (all.next()) {
        const QString row = all.value(0).toString() + all.value(1).toString();
        QVERIFY2(!row.contains(QStringLiteral("SECRET")), qPrintable(row));
    }
}

// Every field set to a value other than what it showed; after OK each key's
// reader gets that value, and the dialog shows it again.
void TestMailAndLinks::everyKeyReadBack()
{
    using Check = std::function<void(Prefs&)>;
    // Each case pairs a setter with a check. The setters all run on one dialog before a single OK,
    // and the checks run on a dialog reopened after it.
    QList<std::pair<Check, Check>> cases; // set in the dialog, then checked on reopening and in the store
    // A member pointer lets one helper serve any QLineEdit of Prefs; the lambdas capture the
    // pointer, key and value by copy, so they outlive the helper call.
    const auto text = [&](QLineEdit* Prefs::*field, const QString& key, const QString& value) {
        cases.append({[=](Prefs& p) { (p.*field)->setText(value); },
                      [=](Prefs& p) {
                          QCOMPARE(settings->text(key), value);
                          QCOMPARE((p.*field)->text(), value);
                      }});
    };
    const auto number = [&](QSpinBox* Prefs::*box, const QString& key, int value) {
        cases.append({[=](Prefs& p) { (p.*box)->setValue(value); },
                      [=](Prefs& p) {
                          QCOMPARE(settings->number(key), value);
                          QCOMPARE((p.*box)->value(), value);
                      }});
    };
    // The target is the opposite of what the store holds when the case is built, before any dialog
    // opens, so every box has to change; a key stored as yes is tested by saving no.
    const auto flag = [&](QCheckBox* Prefs::*box, const QString& key) {
        const bool value = !settings->flag(key);
        cases.append({[=](Prefs& p) { (p.*box)->setChecked(value); },
                      [=](Prefs& p) {
                          QCOMPARE(settings->flag(key), value);
                          QCOMPARE((p.*box)->isChecked(), value);
                      }});
    };
    text(&Prefs::SmtpServer, SettingsKeys::SmtpServer, QStringLiteral("mail.example"));
    number(&Prefs::SmtpPort, SettingsKeys::SmtpPort, 587);
    text(&Prefs::EmailAddress, SettingsKeys::FromEmail, QStringLiteral("till@shop.example"));
    text(&Prefs::BackupEdit, SettingsKeys::BackupCmd, QStringLiteral("/usr/bin/cp %1 /media/usb"));
    flag(&Prefs::checkBox37_2, SettingsKeys::QtyCheck);
    flag(&Prefs::checkBox40, SettingsKeys::TakeOutChange);
    flag(&Prefs::checkBox42, SettingsKeys::FullScreen);
    flag(&Prefs::checkBox43, SettingsKeys::LogActions);
    flag(&Prefs::checkBox45, SettingsKeys::PrintReceipt);
    number(&Prefs::spinBox3, SettingsKeys::PreviewFontSize, 12);
    number(&Prefs::spinBox4, SettingsKeys::PreviewWidth, 600);
    number(&Prefs::spinBox5, SettingsKeys::PreviewHeight, 500);
    number(&Prefs::spinBox3_2, SettingsKeys::RichTextFontSize, 30);
    number(&Prefs::spinBox9, SettingsKeys::RichTextZoom, 3);
    number(&Prefs::spinBox4_2, SettingsKeys::RichTextWidth, 700);
    number(&Prefs::spinBox5_2, SettingsKeys::RichTextHeight, 800);
    number(&Prefs::spinBox10, SettingsKeys::RichTextLines, 40);
    // Keys given by path rather than by a SettingsKeys name; the values are compared as text
    // exactly as typed.
    text(&Prefs::printerInitEdit_2, QStringLiteral("/Slip40Codes/INIT"), QStringLiteral("27,64"));
    text(&Prefs::lineEdit97, QStringLiteral("/SlipCodes/KICK"), QStringLiteral("27,112,0,25,250"));
    // Widgets without a key of their own are set together and checked through what they store,
    // such as mode words, a colour mode number and a speed string, and through the reopened dialog
    // showing them again.
    cases.append({[](Prefs& p) {
                      p.groupBoxSnapScan->setChecked(true);
                      p.snapScanMerchantId->setText(QStringLiteral("M1"));
                      p.groupBox27->setChecked(true);
                      p.semperServer->setText(QStringLiteral("rooms.example"));
                      p.semperVers->setChecked(true);
                      p.radioButton29->setChecked(true);
                      p.checkBox28_2->setChecked(true);
                      p.butColRadio2->setChecked(true);
                      // The speed entry is found by its item data, not its shown text, and the
                      // store must then hold that data string.
                      p.comboBox6->setCurrentIndex(p.comboBox6->findData(QStringLiteral("57600")));
                      p.checkBox31->setChecked(true);
                      // Typed in the till's own number format, so the text parses in the current
                      // locale; the store must then give 100.0 and the reopened field the same
                      // formatted text.
                      p.Value4Edit->setText(utility->formatNumber(100, 2));
                  },
                  [](Prefs& p) {
                      QVERIFY(settings->flag(SettingsKeys::SnapScanEnabled) &&
                              p.groupBoxSnapScan->isChecked());
                      QCOMPARE(settings->text(SettingsKeys::SnapScanMerchantId), QStringLiteral("M1"));
                      QCOMPARE(settings->text(SettingsKeys::SemperHost), QStringLiteral("rooms.example"));
                      QVERIFY(settings->flag(SettingsKeys::SemperNewVersion) && p.semperVers->isChecked());
                      QCOMPARE(settings->text(QStringLiteral("/MailPrinter/Mode")), QStringLiteral("slip40"));
                      QCOMPARE(settings->text(QStringLiteral("/LabelPrinter/Preview")), QStringLiteral("ON"));
                      QCOMPARE(settings->number(SettingsKeys::ButtonColourMode), 2);
                      QCOMPARE(settings->text(SettingsKeys::DisplaySpeed), QStringLiteral("57600"));
                      QCOMPARE(settings->text(SettingsKeys::CashDrawDSR), QStringLiteral("Yes"));
                      QCOMPARE(settings->decimal(SettingsKeys::bankNoteValue(4)), 100.0);
                      QVERIFY(p.radioButton29->isChecked() && p.checkBox28_2->isChecked());
                      QCOMPARE(p.Value4Edit->text(), utility->formatNumber(100, 2));
                  }});
    {
        Prefs prefs;
        // Setters run in the order the cases were added, and one OK saves them all.
        for (const auto& [set, check] : cases)
            set(prefs);
        prefs.PushButton12->click();
    }
    // After a reload, the till's logActions must follow the stored flag that the checkBox43 case
    // inverted.
    QVERIFY(utility->loadSysInfo(true));
    QCOMPARE(utility->logActions, settings->flag(SettingsKeys::LogActions));
    Prefs reopened;
    for (const auto& [set, check] : cases) {
        check(reopened);
        // A failed QCOMPARE inside a check returns only from that lambda, so the loop stops here
        // rather than running the remaining checks.
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestMailAndLinks)
#include "tst_mailandlinks.moc"
