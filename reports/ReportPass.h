#pragma once

#include "reports/BuiltReport.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class LongPass;

// The progress of one report's long read: nothing shows for a read that is
// over at once; one that takes longer shows the till's long-pass dialog
// with its count and a Cancel button.
class ReportPass
{
public:
    ReportPass(QWidget* parent, const QString& title);
    ~ReportPass();
    ReportPass(const ReportPass&) = delete;
    ReportPass& operator=(const ReportPass&) = delete;

    // What the builders report their progress to.
    ReportProgress progress();
    bool step(int done, int total);

    // How long a read runs before its dialog shows (tests set 0).
    static void setDelay(int milliseconds);

private:
    QPointer<QWidget> m_parent;
    QString m_title;
    QElapsedTimer m_clock;
    std::unique_ptr<LongPass> m_pass;
};
