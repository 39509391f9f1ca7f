#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

// A long pass over many rows (archiving at cash up, a backup, a report over
// a year, a mailing run), shown in a window-modal progress dialog with its
// count while the window keeps repainting. Only one pass runs in the till at
// a time: a pass started while another runs (a second click, a key repeat,
// a menu chosen from a repaint) is refused, and its caller does nothing.
//
//     LongPass pass(this, tr("Brovanel - Cash Up"), tr("Archiving ..."), rows.size());
//     if (!pass.isRunning()) return;
//     for (int i = 0; i < rows.size(); ++i) { if (!pass.step(i)) break; ... }
class LongPass : public QObject
{
    Q_OBJECT

public:
    // `total` 0 shows a busy bar until setTotal names one. A cancellable
    // pass has a Cancel button; step() answers false once it was pressed.
    LongPass(QWidget* parent, const QString& title, const QString& label, int total,
             bool cancellable = false);
    ~LongPass() override;

    // False when another pass was already running: this one shows nothing.
    bool isRunning() const { return m_running; }
    static bool busy();

    void setLabel(const QString& label);
    void setTotal(int total);
    // `done` of the total; repaints and takes the user's Cancel. False once
    // the pass was cancelled (or is not running).
    bool step(int done);
    bool wasCancelled() const;

    QProgressDialog* dialog() const { return m_dialog; }

signals:
    // The user pressed Cancel: a caller waiting on something slow (a mail
    // server) ends the wait on it rather than at the next step().
    void cancelled();

private:
    void showCount(int done);

    QPointer<QProgressDialog> m_dialog;
    QString m_label;
    int m_total = 0;
    bool m_running = false;
};
