#pragma once

#include "host/sessionsettings.h"

#include <QSqlDatabase>
#include <QString>

namespace korvel {

// Where the host's database is, as given to --db:
//   (nothing)                                the SQLite file korvel.sqlite in the user's data folder
//   postgresql://user:password@host:port/db  a PostgreSQL server ("postgres://" also accepted)
//   odbc:DSN                                 an ODBC data source name or connection string
//   sqlite:PATH or any other text            an SQLite file
class DatabaseLocation final {
public:
    enum class Kind { SQLite, PostgreSQL, ODBC };

    // Reads a --db value; an empty value gives the default SQLite file. A PostgreSQL address that
    // cannot be read gives an invalid location (see error()).
    static DatabaseLocation parse(const QString& text);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    Kind kind() const { return m_kind; }
    QString driverName() const;
    // The database in words for messages, without any password.
    QString displayName() const;
    // True when the address holds a password.
    bool hasPassword() const { return !m_password.isEmpty(); }
    // The SQLite file path (empty for other kinds).
    QString filePath() const { return m_kind == Kind::SQLite ? m_name : QString(); }

    // Opens a connection named `connectionName` and prepares its session (PrepareSession). On
    // failure returns an invalid (closed) database and sets `error` to a one-line reason with any
    // password left out. A read-only SQLite connection needs the file to exist.
    QSqlDatabase open(const QString& connectionName, QString& error,
                      const SessionSettings& settings = {}) const;

    // The default SQLite file in the user's data folder.
    static QString defaultSqliteFile();

private:
    Kind m_kind = Kind::SQLite;
    QString m_name; // file path, database name or DSN
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_password;
    QString m_error;
};

} // namespace korvel
