#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The backup media command ("/Global/BackupCmd"): a program of the site's
// choice that takes the finished backup file to its media. It is started
// without a shell, with no input or output channels, the setting's own
// arguments first and the file's path last as one argument, so no path or
// setting can make it run anything else.
class MediaCommand
{
public:
    enum class Outcome
    {
        Done,       // ended by itself with exit status 0
        Failed,     // ended with another status, or crashed
        NotStarted, // the program could not be started
        Cancelled   // stopped by the user
    };
    struct Result
    {
        Outcome outcome = Outcome::NotStarted;
        QString reason; // why it was not started
    };

    // The program and its arguments: the setting split like a command line
    // (blanks part it, double quotes keep blanks inside), then the path.
    static QStringList commandLine(const QString& setting, const QString& path);
    // Whether the setting's program is there to be run: an executable file
    // at its path, or found on the search path when it is a bare name.
    static bool isInstalled(const QString& setting);

    // Runs the command and waits for its end while a progress box keeps the
    // window repainting; the box's Cancel stops the command.
    static Result run(const QString& setting, const QString& path, QWidget* parent);
};
