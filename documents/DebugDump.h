#pragma once

#include <QByteArray>
#include <QString>

// Debug copies of documents ("/tmp/velkora.xml", "/tmp/velkora.html"):
// written whole through a temporary file, readable by the owner only, and
// never through a link someone planted at the path.
class DebugDump
{
public:
    static bool write(const QString& path, const QByteArray& data);
};
