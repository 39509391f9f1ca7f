/*
 * Answers whatever modal box the till has up, polling every 5 ms from a timer the constructor
 * starts, so a till runs without anyone at the keyboard.
 */
#include "LoadWaiter.h"

#include "TillFixture.h"
#include "core/widgets/NumEntry.h"
#include "documents/DocPrint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

LoadWaiter::LoadWaiter(const QString& code) : m_code(code)
{
    // At 5 ms a tick, PreviewTicks of 6 keeps each preview open about 30 ms before Print is
    // pressed.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &LoadWaiter::answer);
    m_timer.start();
}

void LoadWaiter::answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    auto* pad = qobject_cast<NumEntry*>(modal);
    if (auto* preview = qobject_cast<DocPrint*>(modal)) {
        // Ticks count only while a preview is up; on the sixth, Print is clicked and the count
        // starts over.
        if (++m_previewTicks == PreviewTicks) {
            m_previewTicks = 0;
            preview->pushButton1->click();
        }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        QAbstractButton* wait = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QLatin1String("Wait"))
                wait = button;
        }
        // Without a "Wait" button the default button is pressed, else the escape button; a box
        // with neither is ended with result 0.
        if (!wait)
            wait = box->defaultButton() ? box->defaultButton() : box->escapeButton();
        if (wait)
            wait->click();
        else
            box->done(0);
    } else if (pad && pad->lineEdit1->echoMode() == QLineEdit::Password) {
        // Only a pad in password mode gets the till's code; any other number pad is left open.
        pad->lineEdit1->setText(m_code);
        pad->pushButton11->click();
    } else if (modal && modal->inherits("TableEntry")) {
        // Any table in view (the open ones, else the free ones): the picker
        // cannot be left without one.
        auto* tables = modal->findChild<QListWidget*>(QStringLiteral("iconView1"));
        // The first table's tooltip is what the picker is given to choose.
        if (tables && tables->count() > 0)
            pickInTablePicker(qobject_cast<QDialog*>(modal), tables->item(0)->toolTip());
        else
            pickInTablePicker(qobject_cast<QDialog*>(modal), ModalAnswerer::NewTable);
    }
}
