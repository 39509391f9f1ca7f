#pragma once

#include <QtGlobal>

// A message handler that drops the offscreen platform's notes on what it
// cannot do (they would bury the tables) and prints everything else.
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message);
