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
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using Args = QStringList;

struct ProgramRun {
    int exitCode = -1; // -1 also when it crashed or was still running after the time allowed
    QString out;
    QString err;

    // The lines korvel itself wrote on standard error (Qt's own warnings left aside).
    QStringList ownErrorLines() const { return err.split(u'\n').filter(QRegularExpression("^korvel:")); }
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
    ProgramRun run(const Args& arguments, bool headless = false, int timeoutMs = 180000) const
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
        QProcess process;
        process.setProcessEnvironment(environment);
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
    // A frame whose only step Start cannot reach.
    valueIn(db,
            "INSERT INTO TWO_Frame (WorkOrderFrame_ID, WorkOrderFrameName, ExpiredPeriod) VALUES ('BAD1', "
            "'Broken', 1)");
    valueIn(db,
            "INSERT INTO Two_Node (WorkOrderFrame_ID, WorkOrderNode_ID, WorkOrderNodeName, ExpiredPeriod, "
            "HandleBy_ID) VALUES ('BAD1', 'Z1', 'Lonely step', 1, 'S0001')");
    const QString svg = path("flow.svg"), exported = path("frames.json"), broken = path("broken.json");
    writeFile(broken, "{\n  \"format\": \"korvel-frames\",\n  \"version\": 1,,\n}");
    const qint32 frames = valueIn(db, "SELECT COUNT(*) FROM TWO_Frame").toInt();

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
        {{"export", "CMP01", "-o", exported}, 0, "frames.json"},
        {{"import", exported}, 1, "CMP01 already exists"},
        {{"import", exported, "--as", "CMP02"}, 0, "CMP02"},
        {{"import", broken}, 1, "line 3, column"},
        {{"import", path("missing.json")}, 1, "missing.json"},
        {{"show"}, 2, "help show"},
        {{"render", "CMP01"}, 2, "-o"},
        {{"frobnicate"}, 2, "Unknown command"},
        {{"help", "import"}, 0, "--as NEW_ID"},
        {{"--frobnicate"}, 2, "Usage:"},
        {{"--user="}, 2, "Usage:"},
        {{"--db-timeout", "0"}, 2, "Usage:"},
        {{"--db-timeout", "soon"}, 2, "Usage:"},
        {{"--unlock", " "}, 2, "Usage:"},
        {{"--check-db", "--unlock", "CMP01"}, 2, "Usage:"},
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
    QFile picture(svg);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains("<svg"));
    EXPECT_EQ(run({"--db", path("none.sqlite"), "list"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("none.sqlite")));
}

} // namespace
} // namespace korvel
