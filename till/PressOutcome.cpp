/*
 * Two separate stacks, one of presses and one of Unsure guards, each kept by a file-static
 * innermost pointer and the links to the outer objects. Construction pushes and destruction pops,
 * so each kind must end in the reverse order of its creation.
 */
#include "till/PressOutcome.h"

namespace {

PressOutcome*& innermostPress()
{
    static PressOutcome* press = nullptr;
    return press;
}

PressOutcome::Unsure*& innermostUnsure()
{
    static PressOutcome::Unsure* unsure = nullptr;
    return unsure;
}

} // namespace

PressOutcome::PressOutcome() : m_outer(innermostPress())
{
    innermostPress() = this;
}

PressOutcome::~PressOutcome()
{
    innermostPress() = m_outer;
    // An ending inner press hands what it did to its outer press, replacing what that press had
    // said. An inner press that said nothing leaves the outer press's text as it was.
    if (m_outer && !m_done.isEmpty())
        m_outer->m_done = m_done;
}

void PressOutcome::done(const QString& text)
{
    if (PressOutcome* press = innermostPress())
        press->m_done = text;
}

PressOutcome::Unsure::Unsure(const QString& text) : m_text(text), m_outer(innermostUnsure())
{
    innermostUnsure() = this;
}

PressOutcome::Unsure::~Unsure()
{
    innermostUnsure() = m_outer;
}

QString PressOutcome::text()
{
    // The innermost Unsure wins over any done text, whatever press it sits in.
    if (Unsure* unsure = innermostUnsure()) {
        unsure->m_said = true;
        return unsure->m_text;
    }
    for (const PressOutcome* press = innermostPress(); press; press = press->m_outer) {
        if (!press->m_done.isEmpty())
            return press->m_done;
    }
    return QString();
}
