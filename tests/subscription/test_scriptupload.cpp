/*
 * Drives the script dialog's FTP upload against a local test server and compares the dialog's
 * status log, the recorded prompts and the server's folder with the expected outcome. The fixture
 * generates sendescript.php and index.html and points the dialog at its own server before a test
 * body runs, so a body changes only what its case needs. Tests that need a server with special
 * behaviour start a second one and call pointAt again. The last two tests need no server: they
 * check the rounding of the progress percentage and count pixels in a painted progress bar.
 */
#include "subscription/ScriptUpload.h"
#include "subscription/script_erstellen.h"

#include "tests/support/ScriptedPrompt.h"
#include "platform/ftp/moxftp10.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "tests/servers/FtpTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A file that cannot be opened yields an empty array, just like an empty file, so comparing
// contents alone does not prove that a file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are destroyed in reverse order: the server first, then the dialog, then the environment
// it was built in, and the prompt last, so the dialog outlives neither of those two.
class ScriptUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_env = std::make_unique<TestEnvironment>(true);
        m_dialog = std::make_unique<script_erstellen>();
        m_dialog->an_mail->setText("an@example.org");
        m_dialog->Generate();  // sendescript.php and the first layout's index.html
        ASSERT_TRUE(m_server.start()) << m_server.errorText().toStdString();
        QDir().mkpath(m_server.root() + "/html");
        pointAt(m_server.port(), "/html/");
    }
    // The folder goes in front of the file name as it stands, so it needs its closing slash:
    // /html/ gives /html/index.html. User and password come from m_server even when the port
    // belongs to another server.
    void pointAt(int port, const QString &folder)
    {
        m_dialog->txtHostName->setText("127.0.0.1");
        m_dialog->txtUserName->setText(m_server.user());
        m_dialog->txtPassword->setText(m_server.password());
        m_dialog->txtPort->setText(QString::number(port));
        m_dialog->txtVerzeichnis->setText(folder);
    }
    QString log() const { return m_dialog->txtStatus->Text(); }

    ScriptedPrompt m_prompt;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<script_erstellen> m_dialog;
    FtpTestServer m_server;
};

// Status log of one complete upload. It ends with a line break, so the log of a second run is this
// text twice with nothing between. The umlaut is stored as UTF-8 bytes, which is why the test
// decodes it with fromUtf8.
const char kSuccessLog[] =
    "Verbinde mit dem Server...\r\nVerbindung steht\r\n\r\n"
    "<sendescript.php> wurde erfolgreich übertragen.\r\n"
    "<index.html> wurde erfolgreich übertragen.\r\n\r\n"
    "Verbindung beendet.\r\n";

}  // namespace

TEST_F(ScriptUploadTest, BothFilesReachTheServerFolder)
{
    m_dialog->moxPHP->setText("typed after the generation");
    // Emitting the button's signal goes through its connected handler. The checks follow at once,
    // so the whole upload has to be over when emit returns.
    emit m_dialog->Command2->Click(-1);
    EXPECT_EQ(log(), QString::fromUtf8(kSuccessLog));
    EXPECT_EQ(readAll(m_server.root() + "/html/sendescript.php"), m_env->readFile("scripts/sendescript.php"));
    EXPECT_EQ(readAll(m_server.root() + "/html/index.html"), m_env->readFile("scripts/index.html"));
    EXPECT_FALSE(readAll(m_server.root() + "/html/sendescript.php").contains("typed after"));
    ASSERT_EQ(m_prompt.records.size(), 1);
    const Prompt::Message &done = m_prompt.records[0].message;
    EXPECT_EQ(done.text, "Ihre Dateien wurden erfolgreich auf den Server übertragen.");
    EXPECT_EQ(done.icon, Prompt::Icon::Information);
    EXPECT_EQ(done.title, "Orvane-Newsletter");
    EXPECT_TRUE(m_dialog->Command2->isEnabled());
    // Each file went up under a temporary name and was renamed over its place.
    const QString dialogue = QString::fromUtf8(readAll(m_server.logFile()));
    for (const char *name : {"sendescript.php", "index.html"}) {
        EXPECT_TRUE(dialogue.contains(QString("STOR /html/%1.part").arg(name))) << name;
        // The closing space tells the final name from the temporary one: without it, STOR
        // /html/index.html would also match STOR /html/index.html.part.
        EXPECT_FALSE(dialogue.contains(QString("STOR /html/%1 ").arg(name))) << name;
        EXPECT_TRUE(dialogue.contains(QString("RNFR /html/%1.part").arg(name))) << name;
        EXPECT_TRUE(dialogue.contains(QString("RNTO /html/%1").arg(name))) << name;
    }
    // entryList sorts by name, so the order is fixed, and the exact comparison also shows that no
    // .part file stayed behind.
    EXPECT_EQ(QDir(m_server.root() + "/html").entryList(QDir::Files), (QStringList{"index.html", "sendescript.php"}));

    // A second upload in the same opening adds its lines below.
    emit m_dialog->Command2->Click(-1);
    EXPECT_EQ(log(), QString::fromUtf8(kSuccessLog) + QString::fromUtf8(kSuccessLog));
}

TEST_F(ScriptUploadTest, ATransferCutOffMidwayLeavesTheLivePage)
{
    FtpTestServer cutting;
    FtpTestServer::Options options;
    options.cutUploadAfter = 200;
    ASSERT_TRUE(cutting.start(options)) << cutting.errorText().toStdString();
    QDir().mkpath(cutting.root() + "/html");
    const QByteArray oldScript = "<?PHP echo 'alte Version'; ?>", oldPage = "<html>alte Seite</html>";
    for (const auto &[name, content] : {std::pair{"sendescript.php", oldScript}, std::pair{"index.html", oldPage}}) {
        QFile f(cutting.root() + "/html/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The server cuts after 200 bytes. Both files must be longer, or they would arrive whole and
    // the test would show nothing about a broken transfer.
    ASSERT_GT(m_env->readFile("scripts/sendescript.php").size(), 200);
    ASSERT_GT(m_env->readFile("scripts/index.html").size(), 200);
    pointAt(cutting.port(), "/html/");
    m_dialog->Upload();
    EXPECT_EQ(log().count("Fehler beim Upload."), 2) << log().toStdString();
    EXPECT_FALSE(log().contains("erfolgreich")) << log().toStdString();
    EXPECT_EQ(readAll(cutting.root() + "/html/sendescript.php"), oldScript);
    EXPECT_EQ(readAll(cutting.root() + "/html/index.html"), oldPage);
    EXPECT_TRUE(m_prompt.records.isEmpty()) << "no final message after a failure";
    // The cut-off temporary files (partial PHP code among them) are gone again.
    EXPECT_EQ(QDir(cutting.root() + "/html").entryList(QDir::Files), (QStringList{"index.html", "sendescript.php"}));
}

TEST_F(ScriptUploadTest, AServerThatRefusesToRenameOverAFileStillGetsTheNewOnes)
{
    FtpTestServer refusing;
    FtpTestServer::Options options;
    options.refuseRenameOver = true;
    ASSERT_TRUE(refusing.start(options)) << refusing.errorText().toStdString();
    QDir().mkpath(refusing.root() + "/html");
    pointAt(refusing.port(), "/html/");
    // The first upload finds nothing in the way, the second its own files.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        m_dialog->Upload();
        // The log is not cleared between rounds, so the count grows from 2 to 4.
        EXPECT_EQ(log().count("wurde erfolgreich übertragen."), 2 * round) << log().toStdString();
        EXPECT_EQ(readAll(refusing.root() + "/html/sendescript.php"), m_env->readFile("scripts/sendescript.php"));
        EXPECT_EQ(QDir(refusing.root() + "/html").entryList(QDir::Files),
                  (QStringList{"index.html", "sendescript.php"}));
    }
}

TEST_F(ScriptUploadTest, FolderWithoutClosingSlashGluesTheNames)
{
    pointAt(m_server.port(), "/html/verzeichnis");
    m_dialog->Upload();
    EXPECT_TRUE(QFile::exists(m_server.root() + "/html/verzeichnissendescript.php"));
    EXPECT_TRUE(QFile::exists(m_server.root() + "/html/verzeichnisindex.html"));
    EXPECT_FALSE(QDir(m_server.root() + "/html/verzeichnis").exists()) << "no folder is made";
}

TEST_F(ScriptUploadTest, FailedFileIsLoggedAndTheOtherStillGoes)
{
    ASSERT_TRUE(QFile::remove(m_env->file("scripts/sendescript.php")));
    m_dialog->Upload();
    const QString text = log();
    EXPECT_TRUE(text.startsWith("Verbinde mit dem Server...\r\nVerbindung steht\r\n\r\nFehler beim Upload.\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n<index.html> wurde erfolgreich übertragen.\r\n\r\nVerbindung beendet.\r\n"));
    // The failure line carries the library's number and text.
    const QString failure = text.section("\r\n", 4, 4);
    // Split at the line breaks, fields 0 to 3 are the two connection lines, an empty one and
    // "Fehler beim Upload.", which makes field 4 the line with the error number.
    EXPECT_TRUE(failure.startsWith(QString::number(FtpErrorLocalFile) + ", ")) << failure.toStdString();
    EXPECT_GT(failure.size(), 7);
    EXPECT_FALSE(QFile::exists(m_server.root() + "/html/sendescript.php"));
    EXPECT_TRUE(QFile::exists(m_server.root() + "/html/index.html"));
    EXPECT_TRUE(m_prompt.records.isEmpty()) << "no final message after a failure";
}

TEST_F(ScriptUploadTest, FailedConnectionAsksAndRetryRunsAgain)
{
    struct Case {
        const char *what;
        QString user;
        QString port;
        QString password;
    };
    // The test server takes anonymous logins in plain; a named user is refused
    // there, since a login goes only over TLS.
    const Case cases[] = {
        {"login without TLS", "webmaster", QString::number(m_server.port()), "falsch"},
        {"no number in the port box", m_server.user(), "", m_server.password()},
        {"letters in the port box", m_server.user(), "einundzwanzig", m_server.password()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Log and prompt records build up over runs. Both are emptied so that the line count and
        // records[0] below belong to this case.
        m_dialog->txtStatus->setText("");
        m_prompt.clear();
        m_dialog->txtUserName->setText(c.user);
        m_dialog->txtPort->setText(c.port);
        m_dialog->txtPassword->setText(c.password);
        // The queued answers fix the course: the first failure is retried, the second cancelled.
        // That gives two prompts and uses up both answers before the next case.
        m_prompt.answer(Prompt::Answer::Retry);
        m_prompt.answer(Prompt::Answer::Cancel);
        m_dialog->Upload();
        ASSERT_EQ(m_prompt.records.size(), 2);
        const Prompt::Message &ask = m_prompt.records[0].message;
        EXPECT_EQ(ask.title, "Direkt-FTP");
        EXPECT_EQ(ask.buttons, Prompt::Buttons::RetryCancel);
        EXPECT_EQ(ask.icon, Prompt::Icon::Critical);
        EXPECT_TRUE(ask.text.startsWith("Es ist folgender Fehler beim FTP aufgetreten:\r\r")) << ask.text.toStdString();
        const QStringList lines = log().split("\r\n");
        // Two attempts of two lines each, every line closed by a line break, split into four lines
        // and an empty rest.
        ASSERT_EQ(lines.size(), 5) << log().toStdString();
        EXPECT_EQ(lines[0], "Verbinde mit dem Server...");
        EXPECT_EQ(lines[2], "Verbinde mit dem Server...");
        EXPECT_TRUE(lines[1].contains(" - "));
        EXPECT_EQ(ask.text.section("\r\r", 1), lines[1]);
        EXPECT_TRUE(m_dialog->Command2->isEnabled());
    }
}

TEST(ScriptUploadProgress, Percentages)
{
    struct Case {
        int value, maximum, percent;
    };
    // Results are rounded to the nearest whole number: 2 of 3 is 66.7 and gives 67. A maximum of 0
    // counts as finished, so 0 of 0 gives 100 instead of a division by zero.
    const Case cases[] = {{1, 3, 33}, {2, 3, 67}, {1, 2, 50}, {3, 3, 100}, {0, 0, 100}};
    for (const Case &c : cases)
        EXPECT_EQ(ScriptUpload::percentage(c.value, c.maximum), c.percent) << c.value << "/" << c.maximum;
}

namespace {

// blue takes only the exact bar colour, while dark needs red, green and blue below 90. The bar's
// blue of 192 therefore does not count as dark, nor does the light background.
struct Painted {
    QImage image;
    int blue = 0;   // pixels of the bar colour
    int dark = 0;   // text pixels drawn in black
};

Painted paint(const QString &hiddenText)
{
    QLabel box;
    // At 200 pixels of width one per cent is two pixels, which is where the barEnd values of the
    // test come from.
    box.resize(200, 20);
    box.setStyleSheet("background: rgb(230,230,230)");
    box.ensurePolished();
    ScriptUpload::showProgressText(&box, hiddenText);
    Painted p;
    p.image = box.pixmap().toImage();
    for (int y = 0; y < p.image.height(); ++y)
        for (int x = 0; x < p.image.width(); ++x) {
            const QColor c = p.image.pixelColor(x, y);
            if (c == QColor(0, 0, 192))
                ++p.blue;
            else if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                ++p.dark;
        }
    return p;
}

}  // namespace

TEST(ScriptUploadProgress, BarAndTextColours)
{
    struct Case {
        const char *text;
        int barEnd;  // -1: nothing painted
        bool blackText;
    };
    const Case cases[] = {
        {"1 von 10", 20, true},      // 10 %: bar ends before the text
        {"9 von 10", 180, false},    // 90 %: the text starts inside the bar
        {"15 von 10", 200, false},   // above the maximum: whole width
        {"0 von 10", -1, false},
        {"3 von 0", -1, false},      // no total
        {"5", -1, false},            // fewer than three words
        {"", -1, false},
        {"abc von 10", -1, false},
        {"1.4kB von 9.6kB", 20, true},  // numbers at the start of the words, rounded: 1 of 10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Painted p = paint(c.text);
        ASSERT_FALSE(p.image.isNull());
        const int height = p.image.height();
        // Text that gives no usable share still leaves a picture, but one with neither bar nor
        // black text.
        if (c.barEnd < 0) {
            EXPECT_EQ(p.blue, 0);
            EXPECT_EQ(p.dark, 0);
            continue;
        }
        EXPECT_EQ(p.image.pixelColor(0, 0), QColor(0, 0, 192));
        // barEnd is the first column behind the bar: for "1 von 10" column 19 is still blue and
        // column 20 is not.
        EXPECT_EQ(p.image.pixelColor(c.barEnd - 1, height - 1), QColor(0, 0, 192));
        if (c.barEnd < p.image.width()) {
            EXPECT_NE(p.image.pixelColor(c.barEnd, height - 1), QColor(0, 0, 192));
        }
        if (c.blackText) {
            EXPECT_GT(p.dark, 0);
        } else {
            EXPECT_EQ(p.dark, 0) << "white text on the bar";
        }
    }
}
