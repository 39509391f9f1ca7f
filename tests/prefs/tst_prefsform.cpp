// The preferences form without its logic: what each button, box and list
// reaches, and every page legible in a window of 800 x 600.

#include "TestEnvironment.h"
#include "prefs/PrefsGui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Records the commands the form's widgets reach.
class RecordingForm : public PrefsGui
{
public:
    // Names of the commands in the order they ran, with the argument after a colon for those that
    // take one.
    QStringList calls;

    // Each override only records its name and none calls PrefsGui's own command, so a click opens
    // no printer set-up, file picker or database work.
    void receiptPrinterSetup() override { calls << QStringLiteral("receiptPrinterSetup"); }
    void saveSettings() override { calls << QStringLiteral("saveSettings"); }
    void updateUser() override { calls << QStringLiteral("updateUser"); }
    void newUser() override { calls << QStringLiteral("newUser"); }
    void mailPrinterSetup() override { calls << QStringLiteral("mailPrinterSetup"); }
    void applyStyle(const QString& style) override { calls << QStringLiteral("applyStyle:") + style; }

protected:
    // Protected and private overrides are still recorded when the form's own connections reach
    // them, whatever access this class gives them.
    void invoicePrinterSetup() override { calls << QStringLiteral("invoicePrinterSetup"); }
    void applyLang(const QString& lang) override { calls << QStringLiteral("applyLang:") + lang; }
    void note1Browse() override { calls << QStringLiteral("note1Browse"); }
    void note2Browse() override { calls << QStringLiteral("note2Browse"); }
    void note3Browse() override { calls << QStringLiteral("note3Browse"); }
    void note4Browse() override { calls << QStringLiteral("note4Browse"); }
    void note5Browse() override { calls << QStringLiteral("note5Browse"); }
    void note6Browse() override { calls << QStringLiteral("note6Browse"); }
    void unlockLogin() override { calls << QStringLiteral("unlockLogin"); }
    void TextColorSelect() override { calls << QStringLiteral("TextColorSelect"); }
    void RedBgSelect() override { calls << QStringLiteral("RedBgSelect"); }
    void BlueBgSelect() override { calls << QStringLiteral("BlueBgSelect"); }
    void DarkBlueBgSelect() override { calls << QStringLiteral("DarkBlueBgSelect"); }
    void kitchenPrinterSetup() override { calls << QStringLiteral("kitchenPrinterSetup"); }
    void testPole() override { calls << QStringLiteral("testPole"); }
    void testDrawer() override { calls << QStringLiteral("testDrawer"); }

private:
    void deleteUser() override { calls << QStringLiteral("deleteUser"); }
    void labelPrinterSetup() override { calls << QStringLiteral("labelPrinterSetup"); }
    void logoBrowse() override { calls << QStringLiteral("logoBrowse"); }
    void userSelected(const QString& user) override { calls << QStringLiteral("userSelected:") + user; }
};

using Action = std::function<void(RecordingForm&)>;

// The item is appended and made current, then both signals are emitted by hand. setCurrentIndex
// alone emits neither activated nor textActivated, so without this no handler would run.
void choose(QComboBox* box, const QString& text)
{
    box->addItem(text);
    box->setCurrentIndex(box->count() - 1);
    emit box->activated(box->count() - 1);
    emit box->textActivated(text);
}

} // namespace

// Lets a std::function travel through QTest's data columns.
Q_DECLARE_METATYPE(Action)

class TestPrefsForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandsReached_data();
    void commandsReached();
    void typingReachesNothing();
    void pagesLegibleAt800x600();
};

void TestPrefsForm::initTestCase()
{
    // Keeps the application running when a test's form closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestPrefsForm::commandsReached_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("calls");
    // Each row gives an action on the form and the commands it must reach. They are compared as
    // sorted lists, so a row need not list them in the order they fire.
    QTest::newRow("OK") << Action([](RecordingForm& f) { f.PushButton12->click(); })
                        << QStringList{"saveSettings"};
    QTest::newRow("Delete") << Action([](RecordingForm& f) { f.PushButton14->click(); })
                            << QStringList{"deleteUser"};
    QTest::newRow("Update") << Action([](RecordingForm& f) { f.PushButton15->click(); })
                            << QStringList{"updateUser"};
    QTest::newRow("New") << Action([](RecordingForm& f) { f.PushButton16->click(); })
                         << QStringList{"newUser"};
    QTest::newRow("Unlock") << Action([](RecordingForm& f) { f.pushButton17->click(); })
                            << QStringList{"unlockLogin"};
    // Ticking a permission, or the touch-interface box below, updates the user at once without any
    // OK.
    QTest::newRow("a permission") << Action([](RecordingForm& f) { f.checkBox39->click(); })
                                  << QStringList{"updateUser"};
    QTest::newRow("touch interface") << Action([](RecordingForm& f) { f.checkBox34->click(); })
                                     << QStringList{"updateUser"};
    // A style choice reaches two commands, the user update and the style applied under the chosen
    // name.
    QTest::newRow("style") << Action([](RecordingForm& f) {
        choose(f.StyleComboBox, QStringLiteral("Fusion"));
    }) << QStringList{"updateUser", "applyStyle:Fusion"};
    QTest::newRow("cash account") << Action([](RecordingForm& f) {
        choose(f.CashAccComboBox, QStringLiteral("CASH"));
    }) << QStringList{"updateUser"};
    // A language choice only applies the language; unlike the style, it does not update the user.
    QTest::newRow("language") << Action([](RecordingForm& f) {
        choose(f.LangComboBox, QStringLiteral("German"));
    }) << QStringList{"applyLang:German"};
    QTest::newRow("user list") << Action([](RecordingForm& f) {
        f.ListBox1->addItem(QStringLiteral("ANN"));
        // Row 0 is the only item, so selecting it must report that user's name.
        f.ListBox1->setCurrentRow(0);
    }) << QStringList{"userSelected:ANN"};
    QTest::newRow("printer set-ups") << Action([](RecordingForm& f) {
        for (QPushButton* b :
             {f.PushButton20_2, f.PushButton20, f.PushButton21_2, f.PushButton22, f.PushButton22_2})
            b->click();
    })
                                     << QStringList{"invoicePrinterSetup", "receiptPrinterSetup",
                                                    "mailPrinterSetup", "labelPrinterSetup",
                                                    "kitchenPrinterSetup"};
    QTest::newRow("logo") << Action([](RecordingForm& f) { f.PushButton23->click(); })
                          << QStringList{"logoBrowse"};
    QTest::newRow("colours") << Action([](RecordingForm& f) {
        for (QToolButton* b : {f.TextColor, f.RedBg, f.BlueBg, f.DarkBlueBg})
            b->click();
    }) << QStringList{"TextColorSelect", "RedBgSelect", "BlueBgSelect", "DarkBlueBgSelect"};
    // The test buttons' group boxes are enabled first, because click() on a disabled button does
    // nothing.
    QTest::newRow("pole and drawer tests") << Action([](RecordingForm& f) {
        f.periphGroupBox->setEnabled(true);
        f.groupBox19->setEnabled(true);
        f.poleTestButton->click();
        f.drawerTestButton->click();
    }) << QStringList{"testDrawer", "testPole"};
    QTest::newRow("bank notes") << Action([](RecordingForm& f) {
        for (QPushButton* b : {f.bankNoteButton1, f.bankNoteButton2, f.bankNoteButton3, f.bankNoteButton4,
                               f.bankNoteButton5, f.bankNoteButton6})
            b->click();
    }) << QStringList{"note1Browse", "note2Browse", "note3Browse",
                      "note4Browse", "note5Browse", "note6Browse"};
}

void TestPrefsForm::commandsReached()
{
    QFETCH(Action, action);
    QFETCH(QStringList, calls);
    RecordingForm form;
    form.show();
    action(form);
    // A sorted copy, so the firing order does not matter.
    QStringList sorted = form.calls;
    sorted.sort();
    calls.sort();
    QCOMPARE(sorted, calls);
    // Still shown after every action: no command reached here closes the form.
    QVERIFY(form.isVisible()); // the form neither accepts nor rejects
}

void TestPrefsForm::typingReachesNothing()
{
    RecordingForm form;
    form.show();
    // Typing into text fields, setting a spin box and clicking a radio button must reach none of
    // the recorded commands.
    for (QLineEdit* field : {form.LineEdit30, form.LineEdit31, form.LineEdit32, form.ALINE1, form.Tax1})
        QTest::keyClicks(field, QStringLiteral("12"));
    form.spinBox3->setValue(12);
    form.radioButton4->click();
    QVERIFY(form.calls.isEmpty());
    // Built without a name, the form names itself PrefsGui; a name passed to the constructor
    // replaces it.
    QCOMPARE(form.objectName(), QStringLiteral("PrefsGui"));
    PrefsGui named(nullptr, "prefs");
    QCOMPARE(named.objectName(), QStringLiteral("prefs"));
}

// At 800 x 600 every page is reachable in full: a page larger than its tab
// scrolls, and no caption, field or button is squeezed below its own size.
void TestPrefsForm::pagesLegibleAt800x600()
{
    PrefsGui form;
    // Sized to exactly 800 x 600 before it is shown, and its minimum size hint must fit inside
    // that, so a layout that needs more than this screen fails here.
    form.resize(800, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.minimumSizeHint().width() <= 800);
    QVERIFY(form.minimumSizeHint().height() <= 600);
    // bottom() is the last pixel row inside the OK button, so it must lie above the form's height
    // for the button to show in full.
    QVERIFY(form.PushButton12->geometry().bottom() < form.height());
    const QString shots = qEnvironmentVariable("BROVANEL_SHOT_DIR");
    for (int page = 0; page < form.TabWidget3->count(); ++page) {
        form.TabWidget3->setCurrentIndex(page);
        // Every tab page must be a QScrollArea, so contents larger than the tab scroll instead of
        // being squeezed.
        auto* scroll = qobject_cast<QScrollArea*>(form.TabWidget3->currentWidget());
        QVERIFY(scroll);
        // Lets the newly current page lay itself out before any size is read.
        QApplication::processEvents();
        QWidget* contents = scroll->widget();
        // The scrolled contents may not be smaller than their own minimum size hint in either
        // direction; the failure names the page's contents.
        QVERIFY2(contents->width() >= contents->minimumSizeHint().width(),
                 qPrintable(contents->objectName()));
        QVERIFY2(contents->height() >= contents->minimumSizeHint().height(),
                 qPrintable(contents->objectName()));
        // Every descendant is searched, but only visible captions, buttons, combo boxes and spin
        // boxes are measured; each must be at least as wide as its minimum size hint.
        for (QWidget* widget : contents->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(contents) ||
                !(qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                  qobject_cast<QComboBox*>(widget) || qobject_cast<QSpinBox*>(widget)))
                continue;
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(widget->objectName()));
        }
        // With the picture-folder variable set, a grab of the whole form is saved for each page,
        // named by page index; an unset or empty variable saves none.
        if (!shots.isEmpty())
            form.grab().save(shots + QStringLiteral("/prefs-form-%1.png").arg(page));
    }
}

QTEST_MAIN(TestPrefsForm)
#include "tst_prefsform.moc"
