/*
 * Reports a builder's progress and opens the long-pass dialog only once a read has run past the
 * delay. step answers whether to continue: it says yes before the dialog exists and yes when the
 * dialog is not running. Otherwise it returns the dialog's own answer, which carries Cancel.
 */
#include "reports/ReportPass.h"

#include "core/widgets/LongPass.h"

#include <QCoreApplication>

namespace {
// This value is shared by every pass, so setDelay changes it for all later reads.
int delayBeforeDialog = 700;
}

ReportPass::ReportPass(QWidget* parent, const QString& title) : m_parent(parent), m_title(title)
{
    m_clock.start();
}

ReportPass::~ReportPass() = default;

void ReportPass::setDelay(int milliseconds)
{
    delayBeforeDialog = milliseconds;
}

ReportProgress ReportPass::progress()
{
    // The function captures `this`, so it must not be called after the ReportPass is destroyed.
    return [this](int done, int total) { return step(done, total); };
}

bool ReportPass::step(int done, int total)
{
    if (!m_pass) {
        if (m_clock.elapsed() < delayBeforeDialog)
            return true;
        m_pass = std::make_unique<LongPass>(m_parent.data(), m_title,
                                            QCoreApplication::translate("Sales", "Reading ..."), total, true);
    }
    // Where another long pass holds the till, this read goes on unseen.
    if (!m_pass->isRunning())
        return true;
    m_pass->setTotal(total);
    return m_pass->step(done);
}
