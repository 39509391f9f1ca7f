/*
 * Drops log messages that begin with the offscreen platform's note about what it does not support,
 * and prints everything else formatted to stderr.
 */
#include "QuietPlatform.h"

#include <QString>

#include <cstdio>

void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}
