/*
 * Shows every message box of the till through ask(), which the confirm, information, warning and
 * critical helpers all call. Each request is first added to a bounded history and handed to the
 * shown hook. It is then answered from the queued test answers, else by the auto-answer switch,
 * and only then by a real modal box. The queue, the switch, the history and the hook are file-wide
 * state that every box shares until resetTestHooks() clears them.
 */
#include "core/base/MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QQueue>

namespace {

// Filled by setNextAnswer(); each box takes the oldest answer, and a queued answer wins over the
// auto-answer switch.
QQueue<int> s_answers;
bool s_autoAnswer = false;
QList<MessageBox::Record> s_history;
std::function<void(const MessageBox::Record&)> s_shownHook;

} // namespace

int MessageBox::ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                    const QStringList& buttons, int defaultButton, int escapeButton)
{
    const QStringList labels = buttons.isEmpty() ? QStringList{QMessageBox::tr("OK")} : buttons;
    // Keeps at most 100 records: the oldest goes before the new one is added, so the 101st box
    // pushes out the first.
    if (s_history.size() >= 100)
        s_history.removeFirst();
    s_history.append({icon, caption, text, labels});
    // The hook runs before any answer is taken, so it also sees boxes that a queued answer or the
    // auto-answer switch closes at once.
    if (s_shownHook)
        s_shownHook(s_history.last());
    if (!s_answers.isEmpty())
        return s_answers.dequeue();
    if (s_autoAnswer)
        return defaultButton;

    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> made;
    // Every button gets the same role, so each button's position in `made` is the index of its
    // label, which is the index ask() returns.
    for (const QString& label : labels)
        made.append(box.addButton(label, QMessageBox::ActionRole));
    // An index outside the buttons is ignored; the escape index -1 that ask() takes by default
    // sets no escape button.
    if (defaultButton >= 0 && defaultButton < made.size())
        box.setDefaultButton(static_cast<QPushButton*>(made.at(defaultButton)));
    if (escapeButton >= 0 && escapeButton < made.size())
        box.setEscapeButton(made.at(escapeButton));
    box.exec();
    // indexOf() gives -1 when clickedButton() is none of the added buttons.
    const int index = made.indexOf(box.clickedButton());
    return index >= 0 ? index : escapeButton;
}

bool MessageBox::confirm(QWidget* parent, const QString& caption, const QString& question)
{
    const QStringList buttons = {QCoreApplication::translate("MessageBox", "&Yes"),
                                 QCoreApplication::translate("MessageBox", "&No")};
    // Index 1 (No) is the default and the escape index is -1, so the auto-answer switch and a
    // closed box both refuse. The "cancelled" notice is a box of its own and takes the next queued
    // answer.
    if (ask(parent, QMessageBox::Information, caption, question, buttons, 1) == 0)
        return true;
    information(parent, caption, QCoreApplication::translate("MessageBox", "Operation cancelled"));
    return false;
}

void MessageBox::information(QWidget* parent, const QString& caption, const QString& text)
{
    // The escape index 0 makes closing the box count as pressing OK.
    ask(parent, QMessageBox::Information, caption, text, {}, 0, 0);
}

void MessageBox::warning(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, QMessageBox::Warning, caption, text, {}, 0, 0);
}

void MessageBox::critical(QWidget* parent, const QString& caption, const QString& text)
{
    ask(parent, QMessageBox::Critical, caption, text, {}, 0, 0);
}

void MessageBox::setNextAnswer(int buttonIndex)
{
    s_answers.enqueue(buttonIndex);
}

void MessageBox::setAutoAnswer(bool on)
{
    s_autoAnswer = on;
}

void MessageBox::setShownHook(std::function<void(const Record&)> hook)
{
    s_shownHook = std::move(hook);
}

QList<MessageBox::Record> MessageBox::history()
{
    return s_history;
}

void MessageBox::clearHistory()
{
    s_history.clear();
}

void MessageBox::resetTestHooks()
{
    s_answers.clear();
    s_autoAnswer = false;
    s_history.clear();
    s_shownHook = {};
}
