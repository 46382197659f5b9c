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
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace korvel {
namespace {

// The korvel program of this build (KORVEL_PROGRAM overrides).
QString programPath()
{
    const QString configured = qEnvironmentVariable("KORVEL_PROGRAM");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../host"))
        .absoluteFilePath(QStringLiteral("korvel"));
}

struct ProgramRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;

    // The lines korvel itself wrote on standard error (Qt's own warnings left aside).
    QStringList ownErrorLines() const
    {
        QStringList lines;
        for (const QString& line : err.split(u'\n'))
            if (line.startsWith(QLatin1String("korvel:")))
                lines << line;
        return lines;
    }
};

// Each test runs the program with a home folder of its own, so the default database and log are
// made fresh there and the user's real ones are never touched.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable())
            << "build the korvel program first: " << programPath().toStdString();
        QDir().mkpath(path(QStringLiteral("run")));
        QFile::setPermissions(path(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return m_home.filePath(name); }

    // `headless`: as on a machine without a display, with no platform chosen either.
    ProgramRun run(const QStringList& arguments, int timeoutMs = 180000, bool headless = false) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(variable));
        if (!headless)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("USER"), QStringLiteral("tester"));
        process.setProcessEnvironment(environment);
        process.start(programPath(), arguments);
        ProgramRun result;
        result.finished = process.waitForFinished(timeoutMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.status = process.exitStatus();
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_home;
};

// Runs one statement on an SQLite file: the first value of its first row (-1 without one).
QVariant valueIn(const QString& sqliteFile, const QString& sql)
{
    QVariant value = -1;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("program-check"));
        database.setDatabaseName(sqliteFile);
        QSqlQuery query(database);
        if (database.open() && query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program-check"));
    return value;
}

qint32 frameCount(const QString& sqliteFile)
{
    return valueIn(sqliteFile, QStringLiteral("SELECT COUNT(*) FROM TWO_Frame")).toInt();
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

// Also without any display: --help then runs on the offscreen platform by itself.
TEST_F(ProgramTest, HelpExplainsEveryOption)
{
    for (const bool headless : {false, true}) {
        const ProgramRun result = run({QStringLiteral("--help")}, 180000, headless);
        ASSERT_TRUE(result.finished) << headless;
        EXPECT_EQ(result.status, QProcess::NormalExit) << headless;
        EXPECT_EQ(result.exitCode, 0) << headless << result.err.toStdString();
        for (const char* option : {"--db", "--user", "--init-db", "--screenshot", "--log", "--help",
                                   "--check-db", "--unlock", "--db-timeout"})
            EXPECT_TRUE(result.out.contains(QLatin1String(option))) << option << " missing from:\n"
                                                                    << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QLatin1String("postgresql://")));
        EXPECT_TRUE(result.out.contains(QLatin1String("odbc:")));
    }
}

// Without any display the administrative options still run; only the window is refused, with a
// message rather than Qt giving up inside.
TEST_F(ProgramTest, WithoutADisplayOnlyTheWindowIsRefused)
{
    const QString db = path(QStringLiteral("headless.sqlite"));
    const ProgramRun init = run({QStringLiteral("--db"), db, QStringLiteral("--init-db")}, 180000, true);
    EXPECT_EQ(init.status, QProcess::NormalExit);
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();
    const ProgramRun window = run({QStringLiteral("--db"), db}, 180000, true);
    EXPECT_EQ(window.status, QProcess::NormalExit);
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_TRUE(window.err.contains(QLatin1String("no display"))) << window.err.toStdString();
}

TEST_F(ProgramTest, BadCommandLinesFailWithTheUsage)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("stray")},
          QStringList{QStringLiteral("--db")}, QStringList{QStringLiteral("--user=")},
          QStringList{QStringLiteral("--db-timeout"), QStringLiteral("0")},
          QStringList{QStringLiteral("--db-timeout"), QStringLiteral("soon")},
          QStringList{QStringLiteral("--unlock"), QStringLiteral(" ")},
          QStringList{QStringLiteral("--check-db"), QStringLiteral("--unlock"), QStringLiteral("CMP01")}}) {
        const ProgramRun result = run(arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, QProcess::NormalExit) << arguments.join(u' ').toStdString();
        EXPECT_NE(result.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("Usage:"))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("--screenshot"))) << result.err.toStdString();
    }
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

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// postgresql://USER:PASSWORD@HOST:PORT/DATABASE on the test server; the server's own user and
// password when none is given.
QString postgresAddress(const QString& user, const QString& password, const QString& database)
{
    QHash<QString, QString> settings;
    for (const QString& pair : qEnvironmentVariable("KORVEL_TEST_PG").split(u' ', Qt::SkipEmptyParts))
        settings.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    const QString login =
        user.isEmpty() ? settings.value(QStringLiteral("user"), QStringLiteral("postgres")) : user;
    const QString secret = password.isEmpty() ? settings.value(QStringLiteral("password")) : password;
    return QStringLiteral("postgresql://%1%2@%3:%4/%5")
        .arg(login, secret.isEmpty() ? QString() : u':' + secret,
             settings.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
             settings.value(QStringLiteral("port"), QStringLiteral("5432")), database);
}

// Each bad database or staff ID ends korvel with one line naming the problem (and the database,
// never its password), a non-zero status, and every file exactly as it was.
TEST_F(ProgramTest, BadStartUpInputEndsWithOneMessageAndChangesNoFile)
{
    const QString korvelDb = path(QStringLiteral("korvel.sqlite"));
    ASSERT_EQ(run({QStringLiteral("--db"), korvelDb, QStringLiteral("--init-db")}).exitCode, 0);
    QFile source(korvelDb);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray korvelBytes = source.readAll();
    const QString truncated = path(QStringLiteral("truncated.sqlite"));
    writeFile(truncated, korvelBytes.left(korvelBytes.size() / 2));
    const QString random = path(QStringLiteral("random.sqlite"));
    QByteArray noise(8192, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    writeFile(random, noise);
    const QString foreign = path(QStringLiteral("foreign.sqlite"));
    valueIn(foreign, QStringLiteral("CREATE TABLE Customers (Name TEXT)"));
    const QString readOnly = path(QStringLiteral("readonly.sqlite"));
    ASSERT_TRUE(QFile::copy(korvelDb, readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString folder = path(QStringLiteral("folder.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = path(QStringLiteral("missing/korvel.sqlite"));

    const auto shown = [&](const QString& db) {
        return QStringList{QStringLiteral("--db"), db, QStringLiteral("--screenshot"),
                           path(QStringLiteral("x.png"))};
    };
    const auto checked = [](const QString& db) {
        return QStringList{QStringLiteral("--db"), db, QStringLiteral("--check-db")};
    };
    const auto asUser = [&](const QString& user) {
        return QStringList{QStringLiteral("--user"), user} + shown(korvelDb);
    };
    struct Case {
        const char* what;
        QStringList arguments;
        QStringList expected; // in the message
    };
    std::vector<Case> cases = {
        {"missing folder", shown(missing), {missing, QStringLiteral("does not exist")}},
        {"directory", shown(folder), {folder, QStringLiteral("not a file")}},
        {"random bytes", shown(random), {random, QStringLiteral("not a database")}},
        {"truncated, checked", checked(truncated), {truncated, QStringLiteral("malformed")}},
        {"truncated, shown", shown(truncated), {truncated, QStringLiteral("malformed")}},
        {"foreign, shown", shown(foreign), {foreign, QStringLiteral("--init-db")}},
        {"foreign, checked", checked(foreign), {foreign, QStringLiteral("--init-db")}},
        {"read-only", {QStringLiteral("--db"), readOnly}, {readOnly, QStringLiteral("read-only")}},
        {"closed port",
         shown(QStringLiteral("postgresql://someone:Secr3tPw@127.0.0.1:1/korveldb")),
         {QStringLiteral("postgresql://someone@127.0.0.1:1/korveldb"), QStringLiteral("refused")}},
        {"no ODBC source",
         shown(QStringLiteral("odbc:DSN=NoSuchSource;UID=someone;PWD=Secr3tPw")),
         {QStringLiteral("odbc:DSN=NoSuchSource")}},
        {"empty --user", asUser(QString()), {QStringLiteral("--user needs a staff ID")}},
        {"blank --user", asUser(QStringLiteral("   ")), {QStringLiteral("--user needs a staff ID")}},
        {"41 characters", asUser(QString(41, u'u')), {QStringLiteral("at most 40")}},
    };
    // The test server trusts local connections; a pg_hba.conf line ahead of its others makes it ask a
    // role of this test for its password. Only where that file can be changed: a throw-away server.
    std::optional<TestDatabase> server;
    QFile hba;
    QByteArray hbaLines;
    const QString role = QStringLiteral("korvel_pw_%1").arg(QCoreApplication::applicationPid());
    if (TestDatabase::PostgresAvailable()) {
        server.emplace(TestDatabase::Kind::PostgreSQL);
        hba.setFileName(server->scalar(QStringLiteral("SHOW hba_file")).toString());
        if (hba.open(QIODevice::ReadWrite)) {
            hbaLines = hba.readAll();
            server->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Right-Pw'").arg(role));
            hba.resize(0);
            hba.write(QStringLiteral("host all %1 all scram-sha-256\n").arg(role).toUtf8() + hbaLines);
            hba.flush();
            server->scalar(QStringLiteral("SELECT pg_reload_conf()"));
            const QString address =
                postgresAddress(role, QStringLiteral("Secr3tPw"), server->database().databaseName());
            // The server reads the file again a moment after the reload is asked for.
            for (int i = 0; i < 50 && run(checked(address)).exitCode == 0; ++i)
                QThread::msleep(100);
            cases.push_back({"wrong password",
                             shown(address),
                             {QStringLiteral("postgresql://%1@").arg(role),
                              QStringLiteral("password authentication failed")}});
        }
    }

    const auto before = filesUnder(m_home.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.arguments, 60000);
        EXPECT_TRUE(result.finished) << "still running after a minute";
        EXPECT_EQ(result.status, QProcess::NormalExit);
        EXPECT_NE(result.exitCode, 0);
        const QStringList lines = result.ownErrorLines();
        EXPECT_EQ(lines.size(), 1) << result.err.toStdString();
        for (const QString& expected : c.expected)
            EXPECT_TRUE(lines.join(u'\n').contains(expected)) << result.err.toStdString();
        EXPECT_FALSE((result.out + result.err).contains(QLatin1String("Secr3tPw")))
            << result.err.toStdString();
        EXPECT_TRUE(filesUnder(m_home.path()) == before) << "a file was changed or made";
    }
    if (!hbaLines.isEmpty()) {
        hba.resize(0);
        hba.write(hbaLines);
        hba.flush();
        server->scalar(QStringLiteral("SELECT pg_reload_conf()"));
        server->exec(QStringLiteral("DROP ROLE %1").arg(role));
    }
}

// With no --db the program renders the designer on the demo data a first start would put in the
// default database, without creating that file, and writes its log in the user's data folder; it
// needs no display for that.
TEST_F(ProgramTest, ScreenshotOfTheDesignerOnTheDefaultDatabase)
{
    const QString shot = path(QStringLiteral("designer.png"));
    const ProgramRun result = run({QStringLiteral("--screenshot"), shot}, 180000, true);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, QProcess::NormalExit);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 800));
    EXPECT_GT(colourCount(image), 20);

    const QString folder = path(QStringLiteral("data/korvel"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/korvel.sqlite")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/korvel.log")));
}

TEST_F(ProgramTest, InitDbCreatesTheTablesOnceAndKeepsExistingData)
{
    const QString file = path(QStringLiteral("fresh.sqlite"));
    ProgramRun result = run({QStringLiteral("--db"), file, QStringLiteral("--init-db")});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const qint32 frames = frameCount(file);
    EXPECT_GT(frames, 0);

    result = run({QStringLiteral("--db"), QStringLiteral("sqlite:") + file, QStringLiteral("--init-db")});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(frameCount(file), frames) << "demo data is not added twice";
    result = run({QStringLiteral("--db"), file, QStringLiteral("--check-db")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("data/korvel/korvel.sqlite"))))
        << "only the named database is used";
}

// --unlock breaks a lock left behind, whatever letter case the frame ID is typed in, and logs who
// broke whose lock; a second run finds nothing to break.
TEST_F(ProgramTest, UnlockBreaksAStaleLockAndLogsWhoseItWas)
{
    const QString file = path(QStringLiteral("locks.sqlite"));
    ASSERT_EQ(run({QStringLiteral("--db"), file, QStringLiteral("--init-db")}).exitCode, 0);
    valueIn(file,
            QStringLiteral("INSERT INTO Korvel_RecordLock (AddinName, RecordID, StaffID, LockedAt) VALUES "
                           "('Korvel', 'CMP01', 'alice', '2024-01-01 "
                           "08:00:00'), ('Korvel', 'REP01', 'carol', '2024-01-01 08:00:00')"));
    const QString countLocks = QStringLiteral("SELECT COUNT(*) FROM Korvel_RecordLock");
    ASSERT_EQ(valueIn(file, countLocks).toInt(), 2);

    const QStringList unlock{QStringLiteral("--db"),     file,
                             QStringLiteral("--user"),   QStringLiteral("bob"),
                             QStringLiteral("--log"),    path(QStringLiteral("admin.log")),
                             QStringLiteral("--unlock"), QStringLiteral("cmp01")};
    ProgramRun result = run(unlock);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("alice"))) << result.out.toStdString();
    EXPECT_EQ(valueIn(file, countLocks).toInt(), 1) << "only that frame's lock goes";
    QFile log(path(QStringLiteral("admin.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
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
    const QString address = postgresAddress(QString(), QString(), db.database().databaseName());
    ProgramRun result = run({QStringLiteral("--db"), address, QStringLiteral("--check-db")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();

    result = run({QStringLiteral("--db"), address, QStringLiteral("--init-db")});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TWO_Frame")).toInt(), 0);

    const QString shot = path(QStringLiteral("pg.png"));
    result = run({QStringLiteral("--db"), address, QStringLiteral("--user"), QStringLiteral("alice"),
                  QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(colourCount(QImage(shot)), 20);

    // Another session holds the frame table: loading fails after --db-timeout instead of waiting,
    // and the designer's message about it does not keep the screenshot waiting either.
    {
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(db.database(), QStringLiteral("holder"));
        ASSERT_TRUE(holder.open() && holder.transaction());
        ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("LOCK TABLE TWO_Frame IN ACCESS EXCLUSIVE MODE")));
        result = run({QStringLiteral("--db"), address, QStringLiteral("--db-timeout"), QStringLiteral("1"),
                      QStringLiteral("--screenshot"), shot},
                     60000);
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    ASSERT_TRUE(result.finished);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QLatin1String("statement timeout"))) << result.err.toStdString();
}

// The commands on frames, run as a user would: their exit status, what they print and write.
TEST_F(ProgramTest, FrameCommandsReportTheirOutcomeInTheExitStatus)
{
    const QString db = path(QStringLiteral("frames.sqlite"));
    ASSERT_EQ(run({QStringLiteral("--db"), db, QStringLiteral("--init-db")}).exitCode, 0);
    // A frame whose only step Start cannot reach.
    valueIn(db, QStringLiteral("INSERT INTO TWO_Frame (WorkOrderFrame_ID, WorkOrderFrameName, ExpiredPeriod) "
                               "VALUES ('BAD1', 'Broken', 1)"));
    valueIn(db, QStringLiteral("INSERT INTO Two_Node (WorkOrderFrame_ID, WorkOrderNode_ID, WorkOrderNodeName, "
                               "ExpiredPeriod, HandleBy_ID) VALUES ('BAD1', 'Z1', 'Lonely step', 1, 'S0001')"));
    const QString svg = path(QStringLiteral("flow.svg")), exported = path(QStringLiteral("frames.json"));
    const QString broken = path(QStringLiteral("broken.json"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\n  \"format\": \"korvel-frames\",\n  \"version\": 1,,\n}");
    }
    const qint32 frames = frameCount(db);

    const struct {
        QStringList arguments;
        int exitCode;
        const char* output; // a part of standard output (exit 0 or 1 from check) or of standard error
    } cases[] = {
        {{QStringLiteral("list")}, 0, "CMP01\tCustomer complaint"},
        {{QStringLiteral("show"), QStringLiteral("CMP01")}, 0, "Customer complaint"},
        {{QStringLiteral("check"), QStringLiteral("CMP01")}, 0, "CMP01"},
        {{QStringLiteral("check"), QStringLiteral("BAD1")}, 1, "Lonely step (Z1)"},
        {{QStringLiteral("check"), QStringLiteral("--json")}, 1, "\"severity\": \"error\""},
        {{QStringLiteral("check"), QStringLiteral("NOPE")}, 1, "NOPE does not exist"},
        {{QStringLiteral("search"), QStringLiteral("lonely")}, 0, "BAD1\tstep\tZ1"},
        {{QStringLiteral("render"), QStringLiteral("CMP01"), QStringLiteral("-o"), svg}, 0, "flow.svg"},
        {{QStringLiteral("export"), QStringLiteral("CMP01"), QStringLiteral("-o"), exported}, 0, "frames.json"},
        {{QStringLiteral("import"), exported}, 1, "CMP01 already exists"},
        {{QStringLiteral("import"), exported, QStringLiteral("--as"), QStringLiteral("CMP02")}, 0, "CMP02"},
        {{QStringLiteral("import"), broken}, 1, "line 3, column"},
        {{QStringLiteral("import"), path(QStringLiteral("missing.json"))}, 1, "missing.json"},
        {{QStringLiteral("show")}, 2, "help show"},
        {{QStringLiteral("render"), QStringLiteral("CMP01")}, 2, "-o"},
        {{QStringLiteral("frobnicate")}, 2, "Unknown command"},
        {{QStringLiteral("help"), QStringLiteral("import")}, 0, "--as NEW_ID"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(QStringList{QStringLiteral("--db"), db} + c.arguments);
        const std::string shown = c.arguments.join(u' ').toStdString();
        ASSERT_TRUE(result.finished) << shown;
        EXPECT_EQ(result.status, QProcess::NormalExit) << shown;
        EXPECT_EQ(result.exitCode, c.exitCode) << shown << "\n" << result.err.toStdString();
        EXPECT_TRUE((result.out + result.err).contains(QString::fromUtf8(c.output)))
            << shown << ":\n" << result.out.toStdString() << result.err.toStdString();
    }
    EXPECT_EQ(frameCount(db), frames + 1); // CMP02 only
    QFile picture(svg);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains("<svg"));
    const ProgramRun missing = run({QStringLiteral("--db"), path(QStringLiteral("none.sqlite")), QStringLiteral("list")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.sqlite"))));
}

} // namespace
} // namespace korvel
