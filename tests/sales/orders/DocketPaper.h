#pragma once

// The dockets on a slip printer's paper, told apart as a cook reads them:
// each starts at its order's number, or, on a possible repeat, at the mark
// above it. A line that went out twice is a fault unless all but one of
// its dockets say they may be a repeat.

#include <QList>
#include <QRegularExpression>
#include <QString>

struct DocketPaper
{
    struct Docket
    {
        bool repeat = false;
        QString text;
    };

    static QList<Docket> in(const QString& paper)
    {
        static const QRegularExpression starts(QStringLiteral("POSSIBLE REPEAT|ORDER \\d+"));
        QList<Docket> dockets;
        qsizetype from = -1;
        bool repeat = false;
        bool markRead = false; // a repeat's mark, its order's number not yet
        const auto close = [&](qsizetype to) {
            if (from >= 0)
                dockets.append({repeat, paper.mid(from, to - from)});
        };
        for (auto found = starts.globalMatch(paper); found.hasNext();) {
            const QRegularExpressionMatch start = found.next();
            const bool mark = start.captured(0) == QLatin1String("POSSIBLE REPEAT");
            if (!mark && markRead) {
                markRead = false;
                continue;
            }
            close(start.capturedStart());
            from = start.capturedStart();
            repeat = mark;
            markRead = mark;
        }
        close(paper.size());
        return dockets;
    }

    // How often `item` is on dockets that are (`repeats`) or are not
    // possible repeats.
    static int count(const QString& paper, const QString& item, bool repeats)
    {
        int times = 0;
        for (const Docket& docket : in(paper)) {
            if (docket.repeat == repeats)
                times += int(docket.text.count(item));
        }
        return times;
    }
    static int plain(const QString& paper, const QString& item) { return count(paper, item, false); }
    static int repeated(const QString& paper, const QString& item) { return count(paper, item, true); }
};
