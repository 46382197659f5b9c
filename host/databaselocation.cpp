#include "host/databaselocation.h"

#include "resources/stringtable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

namespace korvel {
namespace {

// ODBC connection strings may carry "PWD=...;" or "Password=...;".
QString withoutOdbcPassword(QString text)
{
    static const QRegularExpression password(QStringLiteral("((?:PWD|Password)\\s*=)[^;]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    return text.replace(password, QStringLiteral("\\1***"));
}

} // namespace

QString DatabaseLocation::defaultSqliteFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/korvel.sqlite");
}

DatabaseLocation DatabaseLocation::parse(const QString& text)
{
    DatabaseLocation location;
    const QString value = text.trimmed();
    if (value.isEmpty()) {
        location.m_name = defaultSqliteFile();
        return location;
    }
    if (value.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        value.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        location.m_kind = Kind::PostgreSQL;
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            location.m_error = QStringLiteral(
                "not a valid PostgreSQL address (postgresql://user:password@host:port/database)");
            // Keep what can be shown without the password.
            location.m_name = url.isValid() ? url.path().mid(1) : QString();
            return location;
        }
        location.m_host = url.host();
        location.m_port = url.port(-1);
        location.m_user = url.userName(QUrl::FullyDecoded);
        location.m_password = url.password(QUrl::FullyDecoded);
        location.m_name = url.path(QUrl::FullyDecoded).mid(1);
        if (location.m_name.isEmpty())
            location.m_name = location.m_user.isEmpty() ? QStringLiteral("postgres") : location.m_user;
        return location;
    }
    if (value.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive)) {
        location.m_kind = Kind::ODBC;
        location.m_name = value.mid(5);
        if (location.m_name.trimmed().isEmpty())
            location.m_error = LoadResString(2450);
        return location;
    }
    location.m_name = value.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) ? value.mid(7) : value;
    if (location.m_name.isEmpty())
        location.m_error = LoadResString(2451);
    return location;
}

QString DatabaseLocation::driverName() const
{
    switch (m_kind) {
    case Kind::PostgreSQL:
        return QStringLiteral("QPSQL");
    case Kind::ODBC:
        return QStringLiteral("QODBC");
    case Kind::SQLite:
        break;
    }
    return QStringLiteral("QSQLITE");
}

QString DatabaseLocation::displayName() const
{
    switch (m_kind) {
    case Kind::PostgreSQL: {
        QString shown = QStringLiteral("postgresql://");
        if (!m_user.isEmpty())
            shown += m_user + u'@';
        shown += m_host;
        if (m_port > 0)
            shown += u':' + QString::number(m_port);
        return shown + u'/' + m_name;
    }
    case Kind::ODBC:
        return QStringLiteral("odbc:") + withoutOdbcPassword(m_name);
    case Kind::SQLite:
        break;
    }
    return QDir::toNativeSeparators(m_name);
}

QSqlDatabase DatabaseLocation::open(const QString& connectionName, QString& error,
                                    const SessionSettings& settings) const
{
    error.clear();
    if (!isValid()) {
        error = m_error;
        return {};
    }
    if (!QSqlDatabase::isDriverAvailable(driverName())) {
        error = LoadResString(2452).arg(driverName());
        return {};
    }
    if (m_kind == Kind::SQLite && m_name != QLatin1String(":memory:")) {
        const QFileInfo file(m_name);
        if (file.exists() && !file.isFile()) {
            error = LoadResString(2453);
            return {};
        }
        // The default file lives in a folder that may not exist yet; a folder the user named must.
        if (m_name == defaultSqliteFile())
            QDir().mkpath(file.absolutePath());
        else if (!file.absoluteDir().exists()) {
            error = LoadResString(2454).arg(QDir::toNativeSeparators(file.absolutePath()));
            return {};
        }
    }

    QSqlDatabase database = QSqlDatabase::addDatabase(driverName(), connectionName);
    database.setDatabaseName(m_name);
    if (m_kind == Kind::PostgreSQL) {
        database.setHostName(m_host);
        if (m_port > 0)
            database.setPort(m_port);
        database.setUserName(m_user);
        database.setPassword(m_password);
    }
    database.setConnectOptions(ConnectOptions(driverName(), settings));

    QString reason;
    if (!database.open()) {
        reason = database.lastError().text();
    } else if (m_kind == Kind::SQLite) {
        // SQLite opens any file lazily; reading its catalogue shows whether it is a database at all.
        QSqlQuery probe(database);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            reason = probe.lastError().text();
    }
    if (reason.isEmpty())
        reason = PrepareSession(database, settings);
    if (reason.isEmpty())
        return database;

    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    if (!m_password.isEmpty())
        reason.replace(m_password, QStringLiteral("***"));
    error = withoutOdbcPassword(reason.simplified());
    if (error.isEmpty())
        error = LoadResString(2455);
    return {};
}

} // namespace korvel
