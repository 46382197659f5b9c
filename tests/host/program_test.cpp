#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel {
namespace {

using Args = QStringList;

struct ProgramRun {
    int exitCode = -1; // -1 also when it crashed or was still running after the time allowed
    QString out;
    QString err;

    // The lines korvel itself wrote on standard error (Qt's own warnings and korvel's left aside).
    QStringList ownErrorLines() const { return err.split(u'\n').filter(QRegularExpression("^korvel: (?!warn)")); }
};

// Runs the korvel program of this build (KORVEL_PROGRAM overrides) with a home folder of the test's own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QFileInfo(m_program).isExecutable()) << "build the korvel program first";
        QDir().mkpath(path("run"));
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return m_home.filePath(name); }

    // `headless`: as on a machine without a display, with no platform chosen either.
    QProcessEnvironment environment(bool headless = false) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(variable));
        if (!headless)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* folder : {"data", "config"})
            environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString(folder).toUpper()), path(folder));
        environment.insert("XDG_RUNTIME_DIR", path("run"));
        environment.insert("HOME", m_home.path());
        environment.insert("USER", "tester");
        return environment;
    }

    // A write past `fileSizeLimit` bytes fails as on a full disk.
    ProgramRun run(const Args& arguments, bool headless = false, int timeoutMs = 180000,
                   rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        QProcess process;
        process.setProcessEnvironment(environment(headless));
        process.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN); // write() then fails with EFBIG
        });
        process.start(m_program, arguments);
        ProgramRun result;
        if (process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        process.kill(); // when still running
        process.waitForFinished();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString initialised(const QString& name) const // by korvel --init-db
    {
        const QString file = path(name);
        EXPECT_EQ(run({"--db", file, "--init-db"}).exitCode, 0);
        return file;
    }

    QTemporaryDir m_home;
    const QString m_program =
        qEnvironmentVariable("KORVEL_PROGRAM", QCoreApplication::applicationDirPath() + "/../host/korvel");
};

// Runs one statement on an SQLite file: the first value of its first row (-1 without one).
QVariant valueIn(const QString& sqliteFile, const QString& sql)
{
    QVariant value = -1;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "program-check");
        database.setDatabaseName(sqliteFile);
        QSqlQuery query(database);
        if (database.open() && query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase("program-check");
    return value;
}

// A picture, not an empty canvas: many colours.
int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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

// Every file under a folder: its bytes and its modification time.
QMap<QString, QPair<QByteArray, QDateTime>> filesUnder(const QString& folder)
{
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        files.insert(file.fileName(), {file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"),
                                       it.fileInfo().lastModified()});
    }
    return files;
}

// A bad database or staff ID: one line naming it and the problem (never a password); no file changed.
TEST_F(ProgramTest, BadStartUpInputEndsWithOneMessageAndChangesNoFile)
{
    const QString korvelDb = initialised("korvel.sqlite");
    const QByteArray korvelBytes = filesUnder(m_home.path()).value(korvelDb).first;
    QByteArray noise(8192, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    writeFile(path("truncated.sqlite"), korvelBytes.left(korvelBytes.size() / 2));
    writeFile(path("random.sqlite"), noise);
    writeFile(path("byte.sqlite"), "x");
    writeFile(path("readonly.sqlite"), korvelBytes);
    ASSERT_TRUE(QFile::setPermissions(path("readonly.sqlite"), QFile::ReadOwner | QFile::ReadGroup));
    valueIn(path("foreign.sqlite"), "CREATE TABLE Customers (Name TEXT)");
    ASSERT_TRUE(QDir().mkpath(path("folder.sqlite")));

    const auto shown = [&](const QString& db) { return Args{"--db", db, "--screenshot", path("x.png")}; };
    const auto checked = [](const QString& db) { return Args{"--db", db, "--check-db"}; };
    const auto asUser = [&](const QString& user) { return Args{"--user", user} + shown(korvelDb); };
    struct Case {
        Args arguments;
        QString expected; // in the message, after the database named
        QString database;
    };
    const Case cases[] = {
        {shown(path("missing/korvel.sqlite")), "does not exist", path("missing/korvel.sqlite")},
        {shown(path("folder.sqlite")), "not a file", path("folder.sqlite")},
        {shown(path("random.sqlite")), "not a database", path("random.sqlite")},
        {{"--db", path("byte.sqlite"), "--init-db"}, "not a database", path("byte.sqlite")},
        {checked(path("truncated.sqlite")), "malformed", path("truncated.sqlite")},
        {shown(path("foreign.sqlite")), "--init-db", path("foreign.sqlite")},
        {{"--db", path("readonly.sqlite")}, "read-only", path("readonly.sqlite")},
        {shown("postgresql://someone:Secr3tPw@127.0.0.1:1/korveldb"), "refused",
         "postgresql://someone@127.0.0.1:1/korveldb"},
        {shown("odbc:DSN=NoSuchSource;UID=someone;PWD=Secr3tPw"), "", "odbc:DSN=NoSuchSource"},
        {asUser(""), "--user needs a staff ID", ""},
        {asUser("   "), "--user needs a staff ID", ""},
        {asUser(QString(41, u'u')), "at most 40", ""},
    };
    const auto before = filesUnder(m_home.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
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
    EXPECT_EQ(run({"--db", address, "walk", "REP01", "Satisfied=0"}).exitCode, 1);
    EXPECT_EQ(run({"--db", address, "walk", "REP01", "Satisfied"}).exitCode, 2);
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

// The commands on frames: their exit status, what they print and write; bad command lines: the usage.
TEST_F(ProgramTest, FrameCommandsReportTheirOutcomeInTheExitStatus)
{
    const QString db = initialised("frames.sqlite");
    // A frame whose only step Start cannot reach, far out to the right.
    valueIn(db,
            "INSERT INTO TWO_Frame (WorkOrderFrame_ID, WorkOrderFrameName, ExpiredPeriod) VALUES ('BAD1', "
            "'Broken', 1)");
    valueIn(db,
            "INSERT INTO Two_Node (WorkOrderFrame_ID, WorkOrderNode_ID, WorkOrderNodeName, ExpiredPeriod, "
            "HandleBy_ID, NodeLeft) VALUES ('BAD1', 'Z1', 'Lonely step', 1, 'S0001', 2147483000)");
    const QString svg = path("flow.svg"), exported = path("frames.json"), broken = path("broken.json");
    writeFile(broken, "{\n  \"format\": \"korvel-frames\",\n  \"version\": 1,,\n}");
    const qint32 frames = valueIn(db, "SELECT COUNT(*) FROM TWO_Frame").toInt();
    // CMP02's lock, held by a session that runs (this process), keeps it from being replaced.
    valueIn(db, QStringLiteral("INSERT INTO Korvel_RecordLock (AddinName, RecordID, StaffID, LockedAt, SessionID) "
                               "VALUES ('Korvel', 'CMP02', 'bob', '2024-01-01 08:00:00', '%1/%2/1')")
                    .arg(QSysInfo::machineHostName()).arg(QCoreApplication::applicationPid()));

    const struct {
        Args arguments;
        int exitCode;
        const char* output; // a part of standard output (exit 0 or 1 from check) or of standard error
    } cases[] = {
        {{"list"}, 0, "CMP01\tCustomer complaint"},
        {{"--user", QString(40, u'u'), "list"}, 0, "CMP01"}, // the longest staff ID
        {{"show", "CMP01"}, 0, "Customer complaint"},
        {{"check", "CMP01", "REP01", "BIL01"}, 0, "BIL01"}, // the demo flows have no errors
        {{"check", "BAD1"}, 1, "Lonely step (Z1)"},
        {{"check", "BAD1", "CMP01"}, 1, "Lonely step (Z1)"}, // an error in any frame checked counts
        {{"check", "--json"}, 1, "\"severity\": \"error\""},
        {{"check", "BAD1", "--json"}, 1, "\"messageId\": "},
        {{"check", "NOPE"}, 1, "NOPE does not exist"},
        {{"search", "lonely"}, 0, "BAD1\tstep\tZ1"},
        {{"render", "CMP01", "-o", svg}, 0, "flow.svg"},
        {{"render", "BAD1", "-o", path("far.png"), "--scale", "20"}, 1, "at most 32767 pixels wide"},
        {{"export", "CMP01", "-o", exported}, 0, "frames.json"},
        {{"import", exported}, 1, "CMP01 already exists"},
        {{"import", exported, "--as", "CMP02"}, 0, "CMP02"},
        {{"import", exported, "--as", "CMP02", "--replace"}, 1, "CMP02 is locked by Bob Novak (bob) since 2024"},
        {{"render", "CMP02", "--compare", "1", "-o", path("compare.png")}, 0, "compare.png"},
        {{"render", "CMP02", "--compare", "1", "1", "-o", path("compare.svg")}, 0, "compare.svg"},
        {{"render", "CMP02", "--compare", "9", "-o", path("none.png")}, 1, "version 9"},
        {{"render", "CMP01", "2", "-o", svg}, 2, "unexpected argument 2"},
        {{"render", "CMP01", "-o", path("walk.png"), "--walk", "Compensation=600", "Other=x"}, 0, "walk.png"},
        {{"render", "CMP01", "-o", path("plain.png")}, 0, "plain.png"},
        {{"render", "CMP01", "--walk", "Compensation=1", "--compare", "1", "-o", svg}, 2, "--walk and --compare"},
        {{"render", "CMP01", "--walk", "600", "-o", svg}, 2, "render --walk: \"600\" is not NAME=VALUE"},
        {{"render", "CMP01", "--compare", "0", "-o", svg}, 2, "not 0"},
        {{"import", broken}, 1, "line 3, column"},
        {{"import", path("missing.json")}, 1, "missing.json"},
        {{"show"}, 2, "help show"},
        {{"render", "CMP01"}, 2, "-o"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{"help", "import"}, 0, "--as NEW_ID] [--replace]"},
        {{"--frobnicate"}, 2, "Usage:"},
        {{"--user="}, 2, "Usage:"},
        {{"--db-timeout", "0"}, 2, "Usage:"},
        {{"--db-timeout", "soon"}, 2, "Usage:"},
        {{"--unlock", " "}, 2, "Usage:"},
        {{"--check-db", "--unlock", "CMP01"}, 2, "Usage:"},
        {{"history", "CMP02"}, 0, "1\timport\ttester\t"},
        {{"history", "CMP02", "--json"}, 0, "\"kind\": \"import\""},
        {{"history", "--deleted"}, 0, "No deleted work orders."},
        {{"history"}, 2, "help history"},
        {{"diff", "CMP01", "1"}, 0, "no change"}, // its version 1: the frame as found
        {{"diff", "CMP01", "1", "one"}, 2, "\"one\" is not a whole number"},
        {{"diff", "CMP01", "7"}, 2, "CMP01 has no version 7"},
        {{"diff", "NOPE", "1"}, 2, "no work order NOPE"},
        {{"diff", "CMP01"}, 2, "help diff"},
        {{"restore", "CMP02", "1"}, 1, "Bob Novak"},
        {{"layout", "CMP02"}, 1, "Bob Novak"},
        {{"layout", "BAD1"}, 0, "Laid out BAD1 (1 step), stored as its version 2."},
        {{"layout", "BAD1"}, 0, "BAD1 is laid out already"},
        {{"layout", "NOPE"}, 2, "NOPE does not exist"},
        {{"layout"}, 2, "help layout"},
        {{"help", "layout"}, 0, "korvel layout FRAME_ID"},
        {{"prune", "--keep", "0"}, 2, "at least 1"},
        {{"prune"}, 2, "at least 1"},
        {{"help", "diff"}, 0, "V1 [V2] [--json]"},
        {{"walk", "CMP01", "Compensation=600"}, 0, "N00002 Investigate\nL3 Compensation over 500 → N00003"},
        {{"walk", "CMP01", "compensation= 500.0 "}, 0, "→ End\nNever reached: N00003 Supervisor review\n"},
        {{"walk", "REP01", "Satisfied=0"}, 1, "→ N00005 Book appointment  (loop back to step N00005"},
        {{"walk", "CMP01"}, 1, "Investigate  (stops here: no open way on)\nNever reached: N00003"},
        {{"walk", "BAD1"}, 1, "Start  (stops here"},
        {{"walk", "CMP01", "Amount=a=b", "Compensation=1"}, 0, "no link of CMP01 tests Amount"},
        {{"walk", "CMP01", "Compensation=1", "--json"}, 0, "\"reachesEnd\": true"},
        {{"walk", "CMP01", "600"}, 2, "\"600\" is not NAME=VALUE"},
        {{"walk", "CMP01", " =600"}, 2, "no variable name"},
        {{"walk"}, 2, "help walk"},
        {{"walk", "NOPE", "a=1"}, 1, "NOPE does not exist"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(Args{"--db", db} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString() << "\n"
                                               << result.err.toStdString();
        EXPECT_TRUE((result.out + result.err).contains(QString::fromUtf8(c.output)))
            << c.arguments.join(u' ').toStdString() << ":\n"
            << result.out.toStdString() << result.err.toStdString();
    }
    EXPECT_EQ(valueIn(db, "SELECT COUNT(*) FROM TWO_Frame").toInt(), frames + 1); // CMP02 only
    // The step far out laid out right of Start, below the canvas's top.
    EXPECT_EQ(valueIn(db, "SELECT NodeLeft || ',' || NodeTop FROM Two_Node WHERE WorkOrderNode_ID='Z1'"), "2700,400");
    // Replaced: the flow written anew from the file, under a lock given back, the change logged.
    valueIn(db, "UPDATE Two_Node SET WorkOrderNodeName='stale' WHERE WorkOrderFrame_ID='CMP01'");
    EXPECT_EQ(run({"--db", db, "import", exported, "--replace"}).exitCode, 0);
    EXPECT_EQ(valueIn(db, "SELECT COUNT(*) FROM Two_Node WHERE WorkOrderNodeName='stale'").toInt(), 0);
    EXPECT_EQ(valueIn(db, "SELECT group_concat(RecordID) FROM Korvel_RecordLock").toString(), "CMP02");
    EXPECT_EQ(valueIn(db, "SELECT Kind FROM Korvel_FrameChange WHERE FrameID='CMP01' AND Kind='import'"), "import");
    EXPECT_TRUE(run({"--db", db, "show", "CMP01"}).out.contains("\nModified by tester on 20"));
    // Its history: a new name differs from the version before; that version restored, they are equal.
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    writeFile(path("renamed.json"), file.readAll().replace("\"Customer complaint\"", "\"Customer claims\""));
    EXPECT_EQ(run({"--db", db, "import", path("renamed.json"), "--replace"}).exitCode, 0);
    ProgramRun history = run({"--db", db, "diff", "CMP01", "2"});
    EXPECT_EQ(history.exitCode, 1);
    EXPECT_TRUE(history.out.startsWith("WorkOrder Customer complaint → Customer claims\n"))
        << history.out.toStdString();
    EXPECT_EQ(run({"--db", db, "restore", "CMP01", "2"}).out, "Restored version 2 of CMP01 as its version 4.\n");
    EXPECT_EQ(run({"--db", db, "diff", "CMP01", "2", "--json"}).exitCode, 0);
    EXPECT_TRUE(run({"--db", db, "history", "CMP01"}).out.startsWith("4\trestore\ttester\t"));
    EXPECT_EQ(run({"--db", db, "prune", "--keep", "1"}).out, "Dropped 4 versions.\n"); // BAD1: as found, laid out
    history = run({"--db", db, "history", "CMP01"});
    EXPECT_EQ(history.out.count(u'\n'), 1) << history.out.toStdString();
    EXPECT_FALSE(QFile::exists(path("far.png")) || QFile::exists(path("none.png")));
    // The path's marks are drawn into the picture.
    EXPECT_FALSE(QImage(path("walk.png")).isNull());
    EXPECT_NE(QImage(path("walk.png")), QImage(path("plain.png")));
    QFile picture(svg);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains("<svg"));
    EXPECT_EQ(run({"--db", path("none.sqlite"), "list"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("none.sqlite")));
}

// Output files are replaced whole and only when regular: a write that fails (past the file size limit,
// as on a full disk) says why and leaves the old file and no other; a pipe, folder or read-only file
// is refused.
TEST_F(ProgramTest, OutputFilesAreReplacedWholeOrNotAtAll)
{
    const QString db = initialised("files.sqlite"), out = path("out");
    ASSERT_TRUE(QDir().mkpath(out + "/folder.svg") && mkfifo(QFile::encodeName(out + "/pipe.json"), 0644) == 0);
    for (const char* name : {"frames.json", "flow.svg", "flow.png", "flow.pdf", "readonly.pdf"})
        writeFile(out + '/' + name, QByteArray("old ") + name);
    ASSERT_TRUE(QFile::setPermissions(out + "/readonly.pdf", QFile::ReadOwner | QFile::ReadGroup));
    const Args toJson{"export", "CMP01", "REP01", "BIL01", "-o"}, render{"render", "CMP01", "-o"};
    const struct { Args command; const char* file; rlim_t limit; const char* error; } cases[] = {
        {toJson, "frames.json", 0, "File too large"},    {toJson, "frames.json", 4096, "File too large"},
        {render, "flow.svg", 0, "File too large"},       {render, "flow.svg", 4096, "File too large"},
        {render, "flow.png", 0, "File too large"},       {render, "flow.png", 4096, "File too large"},
        {render, "flow.pdf", 0, "File too large"},       {render, "flow.pdf", 4096, "File too large"},
        {{"--screenshot"}, "flow.png", 4096, "File too large"}, {toJson, "pipe.json", RLIM_INFINITY, "not a regular"},
        {render, "folder.svg", RLIM_INFINITY, "is a folder"}, {render, "readonly.pdf", RLIM_INFINITY, "is read-only"},
    };
    const auto before = filesUnder(out);
    for (const auto& c : cases) {
        const ProgramRun result = run(Args{"--db", db} + c.command + Args{out + '/' + c.file}, false, 60000,
                                      c.limit);
        EXPECT_TRUE(result.exitCode == 1 && result.err.contains("cannot be written: ") && result.err.contains(c.error))
            << c.file << ' ' << c.limit << ": " << result.err.toStdString();
        EXPECT_TRUE(filesUnder(out) == before) << c.file << ' ' << c.limit << ": a file was changed or left behind";
    }
    // Whole: replaced, keeping the permission bits; through a link, the file it names.
    ASSERT_TRUE(QFile::setPermissions(out + "/frames.json", QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(out + "/flow.svg", out + "/link.svg"));
    EXPECT_EQ(run(Args{"--db", db} + toJson + Args{out + "/frames.json"}).exitCode, 0);
    EXPECT_EQ(run(Args{"--db", db} + render + Args{out + "/link.svg"}).exitCode, 0);
    const auto after = filesUnder(out);
    EXPECT_TRUE(after.value(out + "/frames.json").first.startsWith('{') &&
                after.value(out + "/flow.svg").first.contains("<svg") && QFileInfo(out + "/link.svg").isSymLink() &&
                (QFile::permissions(out + "/frames.json") & 0x7077) == (QFile::ReadOwner | QFile::WriteOwner));
}

// A write interrupted by a kill leaves a journal: a read-only command rolls it back when it may write
// the file, and otherwise says how to recover, as --check-db does, without calling the database damaged.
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
