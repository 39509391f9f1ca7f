#pragma once

#include <QString>

// The installer's view of the shared settings file
// (~/.config/Velkora/Brovanel.conf, INI). Keys are written as "/Group/Key"
// and compared without regard to case: where the file spells one key in
// several ways, the first spelling in the store's key order is the entry,
// and a write leaves only that one. The file holds the database password,
// so it is created and kept with mode 0600.
class InstallSettings
{
public:
    static QString filePath();

    static QString readEntry(const QString& key, const QString& defaultValue);
    static bool writeEntry(const QString& key, const QString& value);

    // The install folder: "/Global/InstallDir", else the parent of the
    // program's folder.
    static QString installDir();
    // The default SQLite database file, ~/.local/share/Velkora/Brovanel.db.
    static QString defaultSqlitePath();
    // The user's documents folder (the home folder when it is missing),
    // where the restore's file dialog starts, as the till's backup does.
    static QString documentsFolder();
};
