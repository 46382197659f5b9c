#include "host/hostoptions.h"

#include <QCommandLineParser>
#include <QDir>

namespace korvel {

QString HostOptions::accountName()
{
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty())
            return name;
    }
    const QString home = QDir::home().dirName();
    return home.isEmpty() ? QStringLiteral("korvel") : home;
}

HostOptions::Outcome HostOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korvel: the work-order workflow designer.\n"
                       "Opens the database, shows the designer and ends when the designer is closed."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Shows this help and exits."));
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("The database to work on: an SQLite file (a path, or sqlite:PATH), a PostgreSQL "
                       "server (postgresql://user:password@host:port/database) or an ODBC data source "
                       "(odbc:DSN). Default: korvel.sqlite in the user's data folder, created with demo "
                       "data when missing."),
        QStringLiteral("database"));
    const QCommandLineOption userOption(
        QStringLiteral("user"),
        QStringLiteral("The logged-in staff ID: creator of new frames and owner of "
                       "their edit locks. Default: the account name."),
        QStringLiteral("staff-id"));
    const QCommandLineOption initDbOption(
        QStringLiteral("init-db"),
        QStringLiteral("Creates the Korvel tables and the demo data in the database "
                       "(tables already there are kept) and exits."));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Renders the designer window into this PNG file "
                                                             "and exits instead of showing it."),
                                              QStringLiteral("file"));
    const QCommandLineOption logOption(
        QStringLiteral("log"),
        QStringLiteral("The log file. Default: korvel.log in the user's data folder. "
                       "Every line is also written to standard error."),
        QStringLiteral("file"));
    parser.addOptions({helpOption, dbOption, userOption, initDbOption, screenshotOption, logOption});

    if (!parser.parse(arguments)) {
        m_message = parser.errorText() + QStringLiteral("\n\n") + parser.helpText();
        return Outcome::Error;
    }
    if (parser.isSet(helpOption)) {
        m_message = parser.helpText();
        return Outcome::ShowHelp;
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_message =
            QStringLiteral("Unexpected argument: %1\n\n").arg(parser.positionalArguments().constFirst()) +
            parser.helpText();
        return Outcome::Error;
    }

    database = parser.value(dbOption);
    user = parser.isSet(userOption) ? parser.value(userOption).trimmed() : accountName();
    if (user.isEmpty()) {
        m_message = QStringLiteral("--user needs a staff ID\n\n") + parser.helpText();
        return Outcome::Error;
    }
    initDatabase = parser.isSet(initDbOption);
    screenshot = parser.value(screenshotOption);
    logFile = parser.value(logOption);
    if (parser.isSet(screenshotOption) && screenshot.isEmpty()) {
        m_message = QStringLiteral("--screenshot needs a file name\n\n") + parser.helpText();
        return Outcome::Error;
    }
    return Outcome::Run;
}

} // namespace korvel
