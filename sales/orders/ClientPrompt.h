#pragma once

#include <QCoreApplication>

#include <optional>

class QWidget;

// Asks for the client a command is to act on when none was chosen in the
// client box (the administrator's window has no client box): a name or an
// account number, then, when several clients match, which of them.
class ClientPrompt
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    // The chosen account; nullopt when the user cancelled, nothing matched
    // (said in a box) or a statement failed (reported).
    static std::optional<int> ask(QWidget* parent);
};
