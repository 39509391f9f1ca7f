#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The dates a report asks for, in the date picker: captioned, with or
// without its day field, opening on `start` (today when invalid). However
// the picker is closed, the date it holds is the answer.
class ReportDates
{
public:
    using Asker = std::function<QDate(const QString& caption, bool dayVisible, const QDate& start)>;

    static QDate ask(const QString& caption, bool dayVisible, const QDate& start = QDate());
};
