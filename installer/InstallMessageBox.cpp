/*
 * Shows one modal message box with the caller's button labels and returns the index of the chosen
 * label. When a process-wide test hook is set, the hook answers instead and no box is shown.
 */
#include "InstallMessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>

namespace {

InstallMessageBox::Hook& testHook()
{
    static InstallMessageBox::Hook hook;
    return hook;
}

} // namespace

void InstallMessageBox::setTestHook(Hook hook)
{
    testHook() = std::move(hook);
}

int InstallMessageBox::show(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                            const QString& text, const QStringList& buttons, int defaultIndex,
                            int escapeIndex, Qt::TextFormat format)
{
    // A set hook replaces the box entirely: the buttons, default and escape index are never
    // consulted.
    if (testHook())
        return testHook()(icon, caption, text);

    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(format);
    const QStringList labels =
        buttons.isEmpty() ? QStringList{QCoreApplication::translate("InstallMessageBox", "OK")} : buttons;
    QList<QPushButton*> added;
    for (const QString& label : labels)
        added << box.addButton(label, QMessageBox::ActionRole);
    if (defaultIndex >= 0 && defaultIndex < added.size())
        box.setDefaultButton(added.at(defaultIndex));
    // Without a valid escape index, a box with a single button still answers Escape with that
    // button.
    if (escapeIndex >= 0 && escapeIndex < added.size())
        box.setEscapeButton(added.at(escapeIndex));
    else if (added.size() == 1)
        box.setEscapeButton(added.first());
    box.exec();
    const int pressed = int(added.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    // Closing the box without pressing a listed button returns escapeIndex, which may be -1.
    return pressed >= 0 ? pressed : escapeIndex;
}
