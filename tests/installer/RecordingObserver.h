/*
 * An InstallObserver that records every report an installation makes in public lists, for tests to
 * read afterwards, and answers every confirmation with the answer field.
 */
#pragma once

#include "InstallObserver.h"

#include <QStringList>

// Keeps what an installation reports, for the tests to check.
class RecordingObserver : public InstallObserver
{
public:
    void phaseChanged(const QString& text) override { phases << text; }
    void progressTotal(int total) override { totals << total; }
    void progressValue(int value) override { lastValue = value; }
    void statementFailed(const QString& caption, const QString& text, const QString& statement) override
    {
        failureCaptions << caption;
        failureTexts << text;
        failedStatements << statement;
    }
    // The caption of a notice is not kept, only its text.
    void notice(const QString&, const QString& text) override { notices << text; }
    bool confirm(const QString&, const QString& text) override
    {
        questions << text;
        return answer;
    }

    QStringList phases;
    QList<int> totals;
    // Stays -1 until progressValue is first called; each later call overwrites it.
    int lastValue = -1;
    QStringList failedStatements;
    QStringList failureCaptions;
    QStringList failureTexts;
    QStringList notices;
    QStringList questions;
    bool answer = false; // to every question
};
