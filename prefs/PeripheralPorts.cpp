/*
 * Handles the display pole and cash drawer lines of the preferences. Each Line bundles a port box,
 * a speed box and a handshake box with their settings keys and untranslated record captions.
 * fillLists fills the boxes with "None", this machine's serial ports and, for the drawer, two slip
 * codes; fillValues then selects the stored codes; check refuses a port code that is none of
 * these; save writes and records what changed. The tests open a line as it is chosen in the form,
 * with the till's own pole and drawer ports closed meanwhile and reopened afterwards from the
 * stored settings.
 */
#include "prefs/PeripheralPorts.h"

#include "core/base/Globals.h"
#include "core/base/MessageBox.h"
#include "core/base/Settings.h"
#include "core/base/SettingsKeys.h"
#include "core/devices/CashDrawer.h"
#include "core/devices/CustomerPole.h"
#include "core/devices/DevicePorts.h"
#include "core/devices/SerialLine.h"
#include "documents/DocPrint.h"
#include "prefs/ChangeRecord.h"
#include "prefs/PrefsGui.h"
#include "till/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <memory>

namespace {

namespace K = SettingsKeys;

// The stored code for no port. The list shows a translated caption but keeps this text as item
// data, so the stored value does not depend on the language.
const QString kNone = QStringLiteral("None");
// Each speed is both the shown text and the stored code.
const char* const kSpeeds[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// The till's own ports are closed while a test uses a line and opened
// again from the stored settings afterwards.
class TillPortsAside
{
public:
    TillPortsAside() { DevicePorts::close(&utility->polePort, &utility->drawerPort); }
    // As a scope object this reopens the ports on every exit from useLine, including the early
    // return after a port fails to open.
    ~TillPortsAside() { DevicePorts::reopen(*settings, &utility->polePort, &utility->drawerPort); }
    TillPortsAside(const TillPortsAside&) = delete;
    TillPortsAside& operator=(const TillPortsAside&) = delete;
};

// "Yes" and "No" are the stored forms of the handshake flag; fillValues and save treat any stored
// text but "No" as on.
QString flowText(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

// The record captions are kept untranslated and translated only when a change is written.
PeripheralPorts::PeripheralPorts(PrefsGui& form)
    : m_form(form), m_pole{form.comboBox4,
                           form.comboBox6,
                           form.checkBox30,
                           K::DisplayPole,
                           K::DisplaySpeed,
                           K::DisplayDSR,
                           QT_TRANSLATE_NOOP("Prefs", "Display Pole Changed"),
                           QT_TRANSLATE_NOOP("Prefs", "Display Pole Speed Changed"),
                           QT_TRANSLATE_NOOP("Prefs", "Display Pole DTR-DSR Changed")},
      m_drawer{form.comboBox5,
               form.comboBox7,
               form.checkBox31,
               K::CashDraw,
               K::CashDrawSpeed,
               K::CashDrawDSR,
               QT_TRANSLATE_NOOP("Prefs", "Cash Drawer Changed"),
               QT_TRANSLATE_NOOP("Prefs", "Cash Draw Speed Changed"),
               QT_TRANSLATE_NOOP("Prefs", "Cas Drawer DTR-DSR Changed")}
{
}

void PeripheralPorts::fillPorts(QComboBox* box, bool drawer)
{
    box->clear();
    // Editable so that a path can be typed; NoInsert keeps typed text out of the list, so portCode
    // reads it from the current text.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItem(QCoreApplication::translate("Prefs", "None"), kNone);
    // Text and data are both the system location, so such a port is stored as its path.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        box->addItem(port.systemLocation(), port.systemLocation());
    if (drawer) {
        box->addItem(QCoreApplication::translate("Prefs", "SLIP40"), QStringLiteral("SLIP40"));
        box->addItem(QCoreApplication::translate("Prefs", "SLIP80"), QStringLiteral("SLIP80"));
    }
    box->setToolTip(QCoreApplication::translate(
        "Prefs", "A serial port of this machine, or the path of one such as /dev/ttyUSB0"));
}

void PeripheralPorts::fillLists()
{
    fillPorts(m_form.comboBox4, false);
    fillPorts(m_form.comboBox5, true);
    for (QComboBox* speed : {m_form.comboBox6, m_form.comboBox7}) {
        speed->clear();
        for (const char* rate : kSpeeds)
            speed->addItem(QLatin1String(rate), QLatin1String(rate));
    }
    m_form.periphGroupBox->setEnabled(true);
    m_form.groupBox19->setEnabled(true);
}

// A stored value the list lacks is added as it is, so it is shown and kept.
void PeripheralPorts::selectCode(QComboBox* box, const QString& code)
{
    // A stored "COM3" that this machine does not list is appended with text and data "COM3" and
    // selected, so saving unchanged stores "COM3" again.
    int index = box->findData(code);
    if (index < 0) {
        box->addItem(code, code);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void PeripheralPorts::fillValues()
{
    for (const Line* line : {&m_pole, &m_drawer}) {
        selectCode(line->port, settings->text(line->portKey));
        selectCode(line->speed, settings->text(line->speedKey));
        // An empty stored text also ticks the box, since only "No" means off.
        line->handshake->setChecked(settings->text(line->handshakeKey) != QLatin1String("No"));
    }
}

QString PeripheralPorts::portCode(const QComboBox* box)
{
    // The typed text is matched exactly against the item texts: the translated "None" caption
    // gives the code "None", while a typed "/dev/ttyUSB0" that is not listed is returned as it
    // stands.
    const QString typed = box->currentText().trimmed();
    const int index = box->findText(typed, Qt::MatchExactly);
    return index >= 0 ? box->itemData(index).toString() : typed;
}

bool PeripheralPorts::isPortCode(const QString& code, bool drawer)
{
    // "None" is accepted at once; any other code must map to a device through SerialLine, and slip
    // codes count only for the drawer.
    if (code == kNone || !SerialLine::device(code).isEmpty())
        return true;
    return drawer && CashDrawer::isSlipDrawer(code);
}

std::optional<FieldRefusal> PeripheralPorts::check() const
{
    for (const Line* line : {&m_pole, &m_drawer}) {
        const QString code = portCode(line->port);
        // The first line whose code is refused stops the check, so the pole is reported before the
        // drawer.
        if (!isPortCode(code, line == &m_drawer))
            return FieldRefusal{
                line->port, QCoreApplication::translate(
                                "Prefs", "\"%1\" is no port: choose one of the list, or give the path of a "
                                         "serial port such as /dev/ttyUSB0.")
                                .arg(code)};
    }
    return std::nullopt;
}

void PeripheralPorts::saveLine(const Line& line)
{
    const QString port = portCode(line.port);
    const QString speed = line.speed->currentData().toString();
    // Port and speed go through the same steps: an unchanged value is skipped, a changed one is
    // recorded with its old and new text and then written.
    for (const auto& [key, value, record] : {std::tuple{line.portKey, port, line.portRecord},
                                             std::tuple{line.speedKey, speed, line.speedRecord}}) {
        const QString stored = settings->text(key);
        if (stored == value)
            continue;
        ChangeRecord::write(QCoreApplication::translate("Prefs", record), stored, value);
        settings->writeEntry(key, value);
    }
}

void PeripheralPorts::save()
{
    saveLine(m_pole);
    saveLine(m_drawer);
    // Any text but "No" means on, so only a change of meaning is written.
    for (const Line* line : {&m_pole, &m_drawer}) {
        const QString stored = settings->text(line->handshakeKey);
        // Stored "" with the box ticked gives true == true and is skipped, so nothing is written,
        // though "Yes" is not what is stored.
        if ((stored != QLatin1String("No")) == line->handshake->isChecked())
            continue;
        ChangeRecord::write(QCoreApplication::translate("Prefs", line->handshakeRecord), stored,
                            flowText(line->handshake));
        settings->writeEntry(line->handshakeKey, flowText(line->handshake));
    }
}

// Opens the line as `settingsOf` sets it up, with the till's own ports put
// aside meanwhile, and hands it to `send`.
void PeripheralPorts::useLine(const QString& caption, const QString& code, const Line& settingsOf,
                              const std::function<void(QSerialPort*)>& send)
{
    // The guard is declared before the port, so the port is destroyed and closed first and the
    // till's ports are reopened after it.
    const TillPortsAside aside;
    std::unique_ptr<QSerialPort> port(
        SerialLine::open(code, settingsOf.speed->currentData().toString(), flowText(settingsOf.handshake)));
    // Both a null result and a port that did not open end in the same warning, and send is not
    // called.
    if (!port || !port->isOpen()) {
        MessageBox::warning(
            &m_form, caption,
            QCoreApplication::translate("Prefs", "The port %1 could not be opened.").arg(code));
        return;
    }
    send(port.get());
}

void PeripheralPorts::testPole()
{
    const QString caption = QCoreApplication::translate("Prefs", "Display Pole");
    const QString code = portCode(m_pole.port);
    // Only a code that SerialLine maps to a device can be tested on the pole.
    if (SerialLine::device(code).isEmpty()) {
        MessageBox::warning(&m_form, caption,
                            QCoreApplication::translate("Prefs", "Choose the pole's serial port first."));
        return;
    }
    useLine(caption, code, m_pole, [](QSerialPort* port) {
        CustomerPole::show(port, QCoreApplication::translate("Prefs", "Brovanel"),
                           QCoreApplication::translate("Prefs", "Pole test"), false, false);
    });
}

void PeripheralPorts::testDrawer()
{
    const QString caption = QCoreApplication::translate("Prefs", "Cash Drawer");
    const QString code = portCode(m_drawer.port);
    // A slip code is tested through the receipt printer as it is stored, not through the form's
    // choice; nothing else is opened.
    if (CashDrawer::isSlipDrawer(code)) {
        // The kick follows the receipt printer as it is stored.
        if (!utility->docPrint || !utility->docPrint->openDrawer())
            MessageBox::warning(
                &m_form, caption,
                QCoreApplication::translate(
                    "Prefs", "The drawer could not be kicked: the receipt printer must be a slip printer."));
        return;
    }
    if (SerialLine::device(code).isEmpty()) {
        MessageBox::warning(&m_form, caption,
                            QCoreApplication::translate("Prefs", "Choose the drawer's port first."));
        return;
    }
    // On the pole's line the line runs as the pole sets it up.
    const bool onPoleLine = SerialLine::device(code) == SerialLine::device(portCode(m_pole.port));
    useLine(caption, code, onPoleLine ? m_pole : m_drawer,
            [onPoleLine](QSerialPort* port) { CashDrawer::kick(port, onPoleLine); });
}
