#pragma once

#include <QString>

// The installer's built-in defaults, each kept in exactly one place.
namespace InstallDefaults {

inline const QString driver = QStringLiteral("QMYSQL3");
inline const QString server = QStringLiteral("localhost");
inline const QString databaseName = QStringLiteral("Brovanel");
inline const QString databaseUser = QStringLiteral("Brovanel");
// Default password of the program's database user (field and settings key).
inline const QString databasePassword = QStringLiteral("wyb");
// Login code of the administrator row a new database starts with.
inline const QString adminLoginCode = QStringLiteral("wyb");
inline const QString adminName = QStringLiteral("Admin");
inline const QString mysqlAdministrator = QStringLiteral("root");
inline const QString postgresAdministrator = QStringLiteral("postgres");

} // namespace InstallDefaults
