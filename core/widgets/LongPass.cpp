/*
 * Lets one progress dialog run at a time through a file-wide flag. A constructor that finds the
 * flag clear sets it, makes the dialog and marks itself running. One that finds it set shows
 * nothing, and its destructor leaves the flag alone. step and showCount keep the count between 0
 * and the total and let events run.
 */
#include "core/widgets/LongPass.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
bool passRunning = false;
}

LongPass::LongPass(QWidget* parent, const QString& title, const QString& label, int total, bool cancellable)
    : m_label(label), m_total(total)
{
    // Returning here leaves m_dialog null and m_running false.
    if (passRunning)
        return;
    passRunning = true;
    m_running = true;

    m_dialog = new QProgressDialog(parent);
    m_dialog->setObjectName(QStringLiteral("longPass"));
    m_dialog->setWindowTitle(title);
    m_dialog->setWindowModality(Qt::WindowModal);
    // With auto close and reset off, reaching the total neither hides nor resets the dialog, and a
    // minimum duration of 0 shows it at once.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    if (cancellable)
        connect(m_dialog, &QProgressDialog::canceled, this, &LongPass::cancelled);
    else
        m_dialog->setCancelButton(nullptr);
    // A total of 0 gives the range 0 to 0, which the dialog shows as a busy bar.
    m_dialog->setRange(0, qMax(total, 0));
    showCount(0);
    m_dialog->show();
    // Lets the dialog paint before the caller's first row.
    QCoreApplication::processEvents();
}

LongPass::~LongPass()
{
    if (!m_running)
        return;
    // m_dialog is a QPointer, so it is null if the dialog is already gone.
    delete m_dialog;
    passRunning = false;
}

bool LongPass::busy()
{
    return passRunning;
}

void LongPass::setLabel(const QString& label)
{
    m_label = label;
    if (m_dialog)
        showCount(m_dialog->value());
}

void LongPass::setTotal(int total)
{
    m_total = qMax(total, 0);
    if (m_dialog)
        m_dialog->setRange(0, m_total);
}

bool LongPass::step(int done)
{
    if (!m_running || !m_dialog)
        return false;
    showCount(done);
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

bool LongPass::wasCancelled() const
{
    return m_running && m_dialog && m_dialog->wasCanceled();
}

void LongPass::showCount(int done)
{
    // With a total of 50, done 60 shows as 50, "of 50"; with a total of 0 only the label is shown.
    const int shown = m_total > 0 ? qBound(0, done, m_total) : 0;
    m_dialog->setValue(shown);
    if (m_total > 0)
        m_dialog->setLabelText(tr("%1\n%2 of %3").arg(m_label).arg(shown).arg(m_total));
    else
        m_dialog->setLabelText(m_label);
}
