#include "tests/support/testdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    ProgramRun run(const QStringList& arguments, int timeoutMs = 180000) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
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

qint32 frameCount(const QString& sqliteFile)
{
    qint32 count = -1;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("program-check"));
        database.setDatabaseName(sqliteFile);
        QSqlQuery query(database);
        if (database.open() && query.exec(QStringLiteral("SELECT COUNT(*) FROM TWO_Frame")) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("program-check"));
    return count;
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

TEST_F(ProgramTest, HelpExplainsEveryOption)
{
    const ProgramRun result = run({QStringLiteral("--help")});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, QProcess::NormalExit);
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--db", "--user", "--init-db", "--screenshot", "--log", "--help"})
        EXPECT_TRUE(result.out.contains(QLatin1String(option))) << option << " missing from:\n"
                                                                << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QLatin1String("postgresql://")));
    EXPECT_TRUE(result.out.contains(QLatin1String("odbc:")));
}

TEST_F(ProgramTest, BadCommandLinesFailWithTheUsage)
{
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("stray")},
          QStringList{QStringLiteral("--db")}, QStringList{QStringLiteral("--user=")}}) {
        const ProgramRun result = run(arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.status, QProcess::NormalExit) << arguments.join(u' ').toStdString();
        EXPECT_NE(result.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("Usage:"))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QLatin1String("--screenshot"))) << result.err.toStdString();
    }
}

// One clear line naming the database, the password left out, and no crash.
TEST_F(ProgramTest, UnusableDatabaseFailsWithOneMessageNamingIt)
{
    QFile text(path(QStringLiteral("notes.sqlite")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are notes, not a database\n");
    text.close();

    struct Case {
        QString db;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("postgresql://someone:Secr3tPw@127.0.0.1:1/korveldb"),
         QStringLiteral("postgresql://someone@127.0.0.1:1/korveldb")},
        {QStringLiteral("odbc:DSN=NoSuchSource;UID=someone;PWD=Secr3tPw"),
         QStringLiteral("odbc:DSN=NoSuchSource")},
        {path(QStringLiteral("missing/folder/korvel.sqlite")),
         path(QStringLiteral("missing/folder/korvel.sqlite"))},
        {path(QStringLiteral("notes.sqlite")), path(QStringLiteral("notes.sqlite"))},
        {m_home.path(), m_home.path()},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(
            {QStringLiteral("--db"), c.db, QStringLiteral("--screenshot"), path(QStringLiteral("x.png"))});
        ASSERT_TRUE(result.finished) << c.db.toStdString();
        EXPECT_EQ(result.status, QProcess::NormalExit) << c.db.toStdString();
        EXPECT_NE(result.exitCode, 0) << c.db.toStdString();
        const QStringList lines = result.ownErrorLines();
        ASSERT_EQ(lines.size(), 1) << result.err.toStdString();
        EXPECT_TRUE(lines.constFirst().contains(c.shown)) << lines.constFirst().toStdString();
        EXPECT_FALSE((result.out + result.err).contains(QLatin1String("Secr3tPw")))
            << result.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.png"))));
    }
    // The file that was not a database is left as it was.
    QFile notes(path(QStringLiteral("notes.sqlite")));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("these are notes, not a database\n"));
}

// With no --db the program makes the default database with the demo data in the user's data
// folder, writes its log next to it and renders the designer.
TEST_F(ProgramTest, ScreenshotOfTheDesignerOnTheDefaultDatabase)
{
    const QString shot = path(QStringLiteral("designer.png"));
    const ProgramRun result = run({QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.status, QProcess::NormalExit);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 800));
    EXPECT_GT(colourCount(image), 20);

    const QString folder = path(QStringLiteral("data/korvel"));
    EXPECT_GT(frameCount(folder + QStringLiteral("/korvel.sqlite")), 0);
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
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("data/korvel/korvel.sqlite"))))
        << "only the named database is used";
}

// The shared-server case: the program on a PostgreSQL database given as an address.
TEST_F(ProgramTest, RunsOnPostgreSQL)
{
    KORVEL_SKIP_UNLESS_AVAILABLE(TestDatabase::Kind::PostgreSQL);
    TestDatabase db(TestDatabase::Kind::PostgreSQL, false);
    QHash<QString, QString> settings;
    for (const QString& pair : qEnvironmentVariable("KORVEL_TEST_PG").split(u' ', Qt::SkipEmptyParts))
        settings.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QString address =
        QStringLiteral("postgresql://") + settings.value(QStringLiteral("user"), QStringLiteral("postgres"));
    if (settings.contains(QStringLiteral("password")))
        address += u':' + settings.value(QStringLiteral("password"));
    address += u'@' + settings.value(QStringLiteral("host"), QStringLiteral("127.0.0.1")) + u':' +
               settings.value(QStringLiteral("port"), QStringLiteral("5432")) + u'/' +
               db.database().databaseName();

    ProgramRun result = run({QStringLiteral("--db"), address, QStringLiteral("--init-db")});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TWO_Frame")).toInt(), 0);

    const QString shot = path(QStringLiteral("pg.png"));
    result = run({QStringLiteral("--db"), address, QStringLiteral("--user"), QStringLiteral("alice"),
                  QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_GT(colourCount(QImage(shot)), 20);
}

} // namespace
} // namespace korvel
