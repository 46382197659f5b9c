#include "tests/host/programrun.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel {
namespace {

// Without a display only the window is refused. With no --db the screenshot shows the demo data of the
// default database without making that file, and the log goes to the user's data folder.
TEST_F(ProgramTest, WithoutADisplayOnlyTheWindowIsRefused)
{
    const ProgramRun help = run({"--help"}, true);
    EXPECT_TRUE(help.exitCode == 0 && help.out.contains("--db-timeout")) << help.out.toStdString();

    const QString shot = path("designer.png");
    const ProgramRun screenshot = run({"--screenshot", shot}, true);
    ASSERT_EQ(screenshot.exitCode, 0) << screenshot.err.toStdString();
    EXPECT_EQ(QImage(shot).size(), QSize(1280, 800));
    EXPECT_GT(colourCount(QImage(shot)), 20);
    EXPECT_TRUE(!QFile::exists(path("data/korvel/korvel.sqlite")) &&
                QFile::exists(path("data/korvel/korvel.log")));

    EXPECT_EQ(run({"--db", path("headless.sqlite"), "--init-db"}, true).exitCode, 0);
    const ProgramRun window = run({"--db", path("headless.sqlite")}, true);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(window.err.contains(QLatin1String("no display"))) << window.err.toStdString();
}

// A bad database or staff ID: one line naming it and the problem (never a password); no file changed.
TEST_F(ProgramTest, BadStartUpInputEndsWithOneMessageAndChangesNoFile)
{
    const QString korvelDb = initialised("korvel.sqlite");
    const QByteArray korvelBytes = filesUnder(m_home.path()).value(korvelDb).first;
    writeFile(path("truncated.sqlite"), korvelBytes.left(korvelBytes.size() / 2));
    writeFile(path("random.sqlite"), QByteArray(8192, '\xa7'));
    writeFile(path("byte.sqlite"), "x");
    writeFile(path("readonly.sqlite"), korvelBytes);
    ASSERT_TRUE(QFile::setPermissions(path("readonly.sqlite"), QFile::ReadOwner | QFile::ReadGroup));
    valueIn(path("foreign.sqlite"), "CREATE TABLE Customers (Name TEXT)");
    writeFile(path("empty.sqlite"), "");
    const QString defaultDb = path("data/korvel/korvel.sqlite");
    ASSERT_TRUE(QDir().mkpath(path("folder.sqlite")));

    const auto shown = [&](const QString& db) { return Args{"--db", db, "--screenshot", path("x.png")}; };
    const auto asUser = [&](const QString& user) { return Args{"--user", user} + shown(korvelDb); };
    // `expected` in the message, after the database named.
    const struct { Args arguments; QString expected; QString database; const char* locale = nullptr; } cases[] = {
        {shown(path("missing/korvel.sqlite")), "does not exist", path("missing/korvel.sqlite")},
        {shown(path("folder.sqlite")), "not a file", path("folder.sqlite")},
        {shown(path("random.sqlite")), "not a database", path("random.sqlite")},
        {{"--db", path("byte.sqlite"), "--init-db"}, "not a database", path("byte.sqlite")},
        {{"--db", path("truncated.sqlite"), "--check-db"}, "malformed", path("truncated.sqlite")},
        {shown(path("foreign.sqlite")), "--init-db", path("foreign.sqlite")},
        {{"--db", path("readonly.sqlite")}, "read-only", path("readonly.sqlite")},
        {shown("postgresql://someone:Secr3tPw@127.0.0.1:1/korveldb"), "refused",
         "postgresql://someone@127.0.0.1:1/korveldb"},
        {shown("odbc:DSN=NoSuchSource;UID=someone;PWD=Secr3tPw"), "", "odbc:DSN=NoSuchSource"},
        {asUser(""), "--user needs a staff ID", ""},
        {asUser("   "), "--user needs a staff ID", ""},
        {asUser(QString(41, u'u')), "at most 40", ""},
        // Commands never make a database, not even the default one: only the window and --init-db do.
        {{"list"}, "does not exist; only the designer window and --init-db create", defaultDb},
        {{"import", path("x.json")}, "--init-db", defaultDb},
        {{"--db", path("empty.sqlite"), "show", "CMP01"}, "is empty", path("empty.sqlite")},
        {{"list"}, "不存在；只有设计器窗口和 --init-db", defaultDb, "zh_CN.UTF-8"},
    };
    const auto before = filesUnder(m_home.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        m_locale = c.locale;
        const ProgramRun result = run(c.arguments, false, 60000);
        EXPECT_GT(result.exitCode, 0) << "failed, within a minute";
        const QStringList lines = result.ownErrorLines();
        EXPECT_TRUE(lines.size() == 1 && lines.at(0).contains(c.database) &&
                    lines.at(0).contains(c.expected) && !(result.out + result.err).contains("Secr3tPw"))
            << result.err.toStdString();
        EXPECT_TRUE(filesUnder(m_home.path()) == before) << "a file was changed or made";
    }
}

// --init-db keeps the data of a first run; --unlock breaks a stale lock, in any letter case, and logs whose.
TEST_F(ProgramTest, InitDbOnceAndUnlockBreaksAStaleLockAndLogsWhoseItWas)
{
    const QString file = initialised("locks.sqlite");
    const QString frames = QStringLiteral("SELECT COUNT(*) FROM TWO_Frame");
    EXPECT_EQ(valueIn(file, frames).toInt(), 3);
    EXPECT_EQ(run({"--db", "sqlite:" + file, "--init-db"}).exitCode, 0);
    EXPECT_EQ(valueIn(file, frames).toInt(), 3) << "demo data is not added twice";
    EXPECT_EQ(run({"--db", file, "--check-db"}).exitCode, 0);
    EXPECT_FALSE(QFile::exists(path("data/korvel/korvel.sqlite"))) << "only the named database is used";

    valueIn(file,
            "INSERT INTO Korvel_RecordLock (AddinName, RecordID, StaffID, LockedAt) VALUES ('Korvel', "
            "'CMP01', 'alice', '2024-01-01 08:00:00'), ('Korvel', 'REP01', 'carol', '2024-01-01 08:00:00')");
    const Args unlock{"--db", file, "--user", "bob", "--log", path("admin.log"), "--unlock", "cmp01"};
    ProgramRun result = run(unlock);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("alice"))) << result.out.toStdString();
    EXPECT_EQ(valueIn(file, "SELECT RecordID FROM Korvel_RecordLock").toString(), "REP01");
    const QString logged = QString::fromUtf8(filesUnder(m_home.path()).value(path("admin.log")).first);
    EXPECT_TRUE(logged.contains(QLatin1String("bob broke")) && logged.contains(QLatin1String("alice held")) &&
                logged.contains(QLatin1String("CMP01")))
        << logged.toStdString();

    result = run(unlock);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("not locked"))) << result.out.toStdString();
}

// The shared-server case: the program on a PostgreSQL database given as an address.
TEST_F(ProgramTest, RunsOnPostgreSQL)
{
    KORVEL_SKIP_UNLESS_AVAILABLE(TestDatabase::Kind::PostgreSQL);
    TestDatabase db(TestDatabase::Kind::PostgreSQL, false);
    const QSqlDatabase test = db.database(); // postgresql://USER[:PASSWORD]@HOST:PORT/DATABASE
    const QString address = QStringLiteral("postgresql://%1%2@%3:%4/%5")
                                .arg(test.userName(), test.password().isEmpty() ? "" : ':' + test.password(),
                                     test.hostName(), QString::number(test.port()), test.databaseName());
    ProgramRun result = run({"--db", address, "--init-db"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(db.scalar("SELECT COUNT(*) FROM TWO_Frame").toInt(), 0);
    const QString shot = path("pg.png");
    result = run({"--db", address, "--user", "alice", "--screenshot", shot});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(colourCount(QImage(shot)), 20);
    EXPECT_EQ(run({"--db", address, "walk", "REP01", "satisfied=1", "--json"}).exitCode, 0);
    ASSERT_EQ(run({"--db", address, "export", "CMP01", "-o", path("pg.json")}).exitCode, 0);
    EXPECT_EQ(run({"--db", address, "--user", "alice", "import", path("pg.json"), "--replace"}).exitCode, 0);
    // Its history: as found, imported, and the first restored, equal to it.
    result = run({"--db", address, "history", "CMP01", "--json"});
    EXPECT_TRUE(result.out.contains("\"kind\": \"import\"")) << result.out.toStdString() << result.err.toStdString();
    EXPECT_EQ(run({"--db", address, "restore", "CMP01", "1"}).out, "Restored version 1 of CMP01 as its version 3.\n");
    EXPECT_EQ(run({"--db", address, "diff", "CMP01", "1"}).exitCode, 0);
    EXPECT_EQ(run({"--db", address, "prune", "--keep", "1"}).out, "Dropped 2 versions.\n");
    EXPECT_TRUE(run({"--db", address, "layout", "REP01"}).out.startsWith("Laid out REP01 ("));
    // Stored: every step right of Start by at least a column's room (wider for wider captions).
    EXPECT_GE(db.scalar("SELECT MIN(NodeLeft) FROM Two_Node WHERE WorkOrderFrame_ID='REP01'").toInt(), 2700);

    // Another session holds the frame table: loading fails after --db-timeout, the screenshot does not wait.
    {
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(db.database(), "holder");
        ASSERT_TRUE(holder.open() && holder.transaction());
        ASSERT_TRUE(QSqlQuery(holder).exec("LOCK TABLE TWO_Frame IN ACCESS EXCLUSIVE MODE"));
        result = run({"--db", address, "--db-timeout", "1", "--screenshot", shot}, false, 60000);
        holder.close();
    }
    QSqlDatabase::removeDatabase("holder");
    EXPECT_GT(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QLatin1String("statement timeout"))) << result.err.toStdString();
}

// An interrupted write's journal: rolled back by a command that may write the file, otherwise explained
// (as --check-db does) without calling the database damaged.
TEST_F(ProgramTest, AnInterruptedWriteIsRolledBackOrExplained)
{
    const QString db = initialised("journal.sqlite");
    const QStringList copies{path("hot.sqlite"), path("readonly.sqlite"), path("checked.sqlite")};
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(db);
        // A small cache spills changed pages into the file, after writing the journal out whole.
        ASSERT_TRUE(writer.open() && QSqlQuery(writer).exec("PRAGMA cache_size = 2") && writer.transaction());
        ASSERT_TRUE(QSqlQuery(writer).exec("UPDATE TWO_Frame SET WorkOrderFrameName = 'Interrupted'") &&
                    QSqlQuery(writer).exec("CREATE TABLE Filler AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                           "SELECT i + 1 FROM n WHERE i < 2000) SELECT randomblob(500) FROM n"));
        for (const QString& copy : copies) // the journal copied while the transaction holds it
            ASSERT_TRUE(QFile::copy(db, copy) && QFile::copy(db + "-journal", copy + "-journal"));
        writer.rollback();
    }
    QSqlDatabase::removeDatabase("writer");
    ASSERT_TRUE(QFile::setPermissions(copies[1], QFile::ReadOwner | QFile::ReadGroup));
    // Damage is met where it is read (the frame table's page overwritten), not looked for at every start.
    QByteArray damaged = filesUnder(m_home.path()).value(db).first;
    damaged.replace(4096, 4096, QByteArray(4096, '\xff'));
    writeFile(path("damaged.sqlite"), damaged);
    const struct { Args arguments; int exitCode; const char* output; } cases[] = {
        {{"--db", copies[0], "list"}, 0, "CMP01\tCustomer complaint"}, // rolled back: the names as before
        {{"--db", copies[1], "list"}, 1, "interrupted"}, {{"--db", copies[2], "--check-db"}, 1, "is not damaged"},
        {{"--db", path("damaged.sqlite"), "list"}, 1, "korvel: database disk image is malformed"},
        {{"--db", path("damaged.sqlite"), "export", "CMP01", "-o", path("x.json")}, 1, "cannot be read: database disk image is malformed"}};
    for (const auto& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE((result.out + result.err).contains(c.output)) << (result.out + result.err).toStdString();
    }
    EXPECT_TRUE(!QFile::exists(copies[0] + "-journal") && QFile::exists(copies[1] + "-journal") &&
                QFile::exists(copies[2] + "-journal")) << "rolled back only where a command may write";
}

// A password in the address: a warning, and hidden from the argument list others can read.
TEST_F(ProgramTest, APasswordOnTheCommandLineIsHiddenFromOtherUsers)
{
    // A server that takes the connection and never answers keeps korvel waiting.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
    socklen_t length = sizeof address;
    ASSERT_TRUE(bind(server, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(server, 4) == 0 &&
                getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setReadChannel(QProcess::StandardError);
    process.start(m_program, {"--db", QStringLiteral("postgresql://someone:Secr3tPw@127.0.0.1:%1/korveldb")
                                          .arg(ntohs(address.sin_port)), "list"});
    QByteArray err;
    while (!err.contains("PGPASSWORD") && process.waitForReadyRead(30000))
        err += process.readAllStandardError();
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    const QByteArray shown = commandLine.open(QIODevice::ReadOnly) ? commandLine.readAll() : QByteArray();
    process.kill();
    process.waitForFinished();
    close(server);
    EXPECT_TRUE(err.contains("warning:") && shown.contains("someone:********@127.0.0.1") && !shown.contains("Secr3tPw"))
        << err.toStdString() << shown.toStdString();
}

} // namespace
} // namespace korvel
