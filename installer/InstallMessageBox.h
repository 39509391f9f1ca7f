#pragma once

#include <QMessageBox>
#include <QStringList>

#include <functional>

// The installer's message boxes: captioned, with our own button texts, a
// default and an escape button; returns the index of the pressed button.
class InstallMessageBox
{
public:
    static int show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                    const QStringList& buttons = {}, int defaultIndex = 0, int escapeIndex = -1,
                    Qt::TextFormat format = Qt::AutoText);

    // Tests answer boxes here instead of on screen: the hook sees what would
    // be shown and returns the index of the button to press.
    using Hook = std::function<int(QMessageBox::Icon, const QString& caption, const QString& text)>;
    static void setTestHook(Hook hook);
};
