#pragma once

#include <QString>

#include <functional>

// What a report builder hands back: its document, or why there is none (a
// failed statement, which has been reported; the user's Cancel; nothing to
// report where the report says so instead of showing an empty list).
struct BuiltReport
{
    enum Outcome
    {
        Built,
        Failed,
        Cancelled,
        NothingFound
    };

    Outcome outcome = Failed;
    QString document;

    bool built() const { return outcome == Built; }
    static BuiltReport of(const QString& document) { return {Built, document}; }
    static BuiltReport failed() { return {Failed, {}}; }
    static BuiltReport cancelled() { return {Cancelled, {}}; }
    static BuiltReport nothingFound() { return {NothingFound, {}}; }
};

// Told how far a long read has come (`done` of `total`, total 0 when not
// known yet); false once the user cancelled. An empty one never cancels.
using ReportProgress = std::function<bool(int done, int total)>;

inline bool carryOn(const ReportProgress& progress, int done, int total)
{
    return !progress || progress(done, total);
}
