#pragma once

#include <QString>

// What a press has come to, for the box that tells of a lost connection
// once the press has sent a write (Utility::serverLostText, noAnswerText):
// such a box never calls undone what may have stood, and never asks to do
// again what was done. As it goes, a press says what it has done for sure
// (done(): the order saved, the bill posted, the payment taken). Around a
// write whose outcome the till learns later by the action's own key, an
// Unsure says what the till does about it and what the waiter leaves as
// it is meanwhile; the till then owes the waiter that outcome (said()).
//
// Presses nest (F8 saves the order, then bills it): what an inner one has
// done is the outer one's too once the inner one ends, and the box says
// the innermost thing known.
class PressOutcome
{
public:
    PressOutcome();
    ~PressOutcome();
    PressOutcome(const PressOutcome&) = delete;
    PressOutcome& operator=(const PressOutcome&) = delete;

    // What the innermost running press has now done for sure, in the
    // waiter's words; it replaces what that press said before.
    static void done(const QString& text);

    class Unsure
    {
    public:
        explicit Unsure(const QString& text);
        ~Unsure();
        Unsure(const Unsure&) = delete;
        Unsure& operator=(const Unsure&) = delete;

        // Whether a box said it while it lived.
        bool said() const { return m_said; }

    private:
        friend class PressOutcome;
        QString m_text;
        bool m_said = false;
        Unsure* m_outer;
    };

    // The words for the box: the innermost Unsure's (noted as said), else
    // what the innermost press that said one has done, else none.
    static QString text();

private:
    QString m_done;
    PressOutcome* m_outer;
};
