#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

// Message boxes of the till. ask() builds a QMessageBox with the given
// button texts, default and escape buttons, and returns the index of the
// pressed button (the escape index when the box is closed otherwise).
//
// Tests answer boxes without showing them: setNextAnswer() queues answers
// (one per box, in order); setAutoAnswer() answers every further box with
// its default button. The last hundred boxes asked for are in history().
class MessageBox
{
public:
    struct Record
    {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QStringList buttons;
    };

    static int ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                   const QStringList& buttons, int defaultButton = 0, int escapeButton = -1);

    // One "OK" button; the result is of no interest.
    static void information(QWidget* parent, const QString& caption, const QString& text);
    static void warning(QWidget* parent, const QString& caption, const QString& text);
    static void critical(QWidget* parent, const QString& caption, const QString& text);
    // "&Yes" or "&No" (the default) to a change; any answer but Yes is
    // followed by "Operation cancelled" under the same caption.
    static bool confirm(QWidget* parent, const QString& caption, const QString& question);

    static void setNextAnswer(int buttonIndex);
    static void setAutoAnswer(bool on);
    // Called with each box as it comes up, answered or shown (a test looks
    // at what stands while the box waits).
    static void setShownHook(std::function<void(const Record&)> hook);
    static QList<Record> history();
    static void clearHistory();
    static void resetTestHooks();
};
