/*
 * Checks the send run on two levels. The SendRunRules tests call SendRun's static functions
 * directly with tables of input and result; the SendRunWindow tests click Send on a loaded main
 * window and then compare what the SMTP server received with the status grid, the archive folder,
 * the prompts and the completion dialog. pressSend() returns when the run is over, so results are
 * read right after it. To act in the middle of a run, a test connects to the SMTP component's
 * signals and tells the current message by Label4, which shows its grid row. The server's messages
 * and the noted dialogs add up over several runs in one window.
 */
#include "tests/workbench/sending/SendRunFixture.h"

#include "common/Product.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "tests/servers/TestCertificates.h"
#include "workbench/sending/RunState.h"

#include <QCloseEvent>
#include <QDirIterator>
#include <QTcpServer>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

RecipientRecord row(QString email, QString vorname, QString nachname, QString anrede)
{
    return {"Wahr", email, vorname, nachname, anrede};
}

}

// The replacements run one after another over the whole text, so order shows in the result. With
// "&lt;VORNAME&gt;" as the salutation, "&lt;ANREDE&gt;" first becomes "&lt;VORNAME&gt;", and the
// next step turns that into "Anna". The other way round, a first name of "<ANREDE>" stays, because
// the salutation step is already over.
TEST(SendRunRules, MarkersAreReplacedInTheirOrderInTheirOwnPartOnly)
{
    struct Case { RecipientRecord r; QString text; bool html; QString expected; };
    const RecipientRecord anna = row("anna@example.org", "Anna", "Berg", "Liebe");
    const QList<Case> cases = {
        {anna, "&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;, &lt;EMAIL&gt; von &lt;EMPFAENGER_ANZAHL&gt;", true,
         "Liebe Anna Berg, anna@example.org von 10"},
        {anna, "<ANREDE> <VORNAME> <NACHNAME>, <EMAIL> von <EMPFAENGER_ANZAHL>", false,
         "Liebe Anna Berg, anna@example.org von 10"},
        // each part knows only its own form of the markers
        {anna, "<ANREDE> <EMAIL> <EMPFAENGER_ANZAHL>", true, "<ANREDE> <EMAIL> <EMPFAENGER_ANZAHL>"},
        {anna, "&lt;ANREDE&gt; &lt;EMAIL&gt;", false, "&lt;ANREDE&gt; &lt;EMAIL&gt;"},
        // the unsubscribe marker is the same in both parts
        {anna, "?u=!EMAIL!&x=!EMAIL!", true, "?u=anna@example.org&x=anna@example.org"},
        {anna, "?u=!EMAIL!", false, "?u=anna@example.org"},
        // a value holding a later marker is replaced again by the later step
        {row("a@b", "Anna", "Berg", "&lt;VORNAME&gt;"), "&lt;ANREDE&gt;", true, "Anna"},
        {row("a@b", "Anna", "Berg", "&lt;VORNAME&gt;"), "<ANREDE>", false, "&lt;VORNAME&gt;"},
        {row("a@b", "Anna", "Berg", "<VORNAME>"), "<ANREDE>", false, "Anna"},
        // an earlier marker inside a later value stays
        {row("a@b", "<ANREDE>", "Berg", "Herr"), "<VORNAME>", false, "<ANREDE>"},
        {row("x@y", "", "", ""), "[<ANREDE>|<VORNAME>|<NACHNAME>]", false, "[||]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendRun::personalize(c.text, c.r, 10, c.html), c.expected) << c.text.toStdString();
    // The count goes in as bare digits: zero is written out, and 12345 gets no thousands
    // separator.
    EXPECT_EQ(SendRun::personalize("<EMPFAENGER_ANZAHL>", anna, 0, false), "0");
    EXPECT_EQ(SendRun::personalize("<EMPFAENGER_ANZAHL>", anna, 12345, false), "12345");
}

// An empty result means "no usable number", which lets the run keep the value the component
// already has; a number such as 0 could not carry that meaning.
TEST(SendRunRules, NumberBoxesFollowTheConversionRules)
{
    struct PortCase { QString text; std::optional<int> port; };
    // Blanks around the number are accepted, trailing letters are not. Usable ports run from 1 to
    // 65535, so 70000, 0 and -25 give no port, nor does a number too large for an int.
    const QList<PortCase> ports = {
        {"25", 25}, {" 587 ", 587}, {"2525", 2525}, {"65535", 65535},
        {"", std::nullopt}, {"abc", std::nullopt}, {"25abc", std::nullopt},
        {"99999999999", std::nullopt}, {"70000", std::nullopt}, {"0", std::nullopt}, {"-25", std::nullopt},
    };
    for (const PortCase &c : ports)
        EXPECT_EQ(SendRun::portNumber(c.text), c.port) << c.text.toStdString();

    // List positions 0, 1 and 2 stand for codes 1, 3 and 5. Position -1 is a list without a
    // selection and, like 3, has no code.
    EXPECT_EQ(SendRun::priorityCode(0), 1);
    EXPECT_EQ(SendRun::priorityCode(1), 3);
    EXPECT_EQ(SendRun::priorityCode(2), 5);
    EXPECT_EQ(SendRun::priorityCode(-1), std::nullopt);
    EXPECT_EQ(SendRun::priorityCode(3), std::nullopt);

    struct ZipCase { bool on; QString kb; std::optional<int> threshold; };
    // This box is read more loosely than the port: leading digits count ("12kB" is 12) and text
    // without any is 0. Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. With the
    // option off the text does not matter: even the oversized number gives 0 instead of no result.
    const QList<ZipCase> zips = {
        {true, "10", 10}, {true, "2.5", 2}, {true, "3.5", 4}, {true, "abc", 0}, {true, "", 0},
        {true, "12kB", 12}, {true, "99999999999", std::nullopt},
        {false, "10", 0}, {false, "99999999999", 0}, {false, "abc", 0},
    };
    for (const ZipCase &c : zips)
        EXPECT_EQ(SendRun::zipThreshold(c.on, c.kb), c.threshold) << c.kb.toStdString() << " on=" << c.on;
}

TEST(SendRunRules, MailerIdentificationNamesVersionAndMaker)
{
    // The version is spelled out here, so a new version number has to be changed in this
    // expectation too; the maker's address comes from Product.
    EXPECT_EQ(SendRun::mailerIdentification(),
              QStringLiteral("Orvane-Newsletter V3.2.2 (") + Product::MakerWebAddress() + ")");
}

TEST(SendRunRules, RunFolderIsNamedByStartTimeAndNeverReused)
{
    TestEnvironment env;
    const QString archiv = env.file("archiv");
    ASSERT_TRUE(QDir().mkpath(archiv));
    // A fixed time makes the clash of two runs in one second certain instead of a matter of the
    // clock. Its single-digit parts show the zero padding: day 7, month 3, 9:05:04 become
    // 07032026_090504.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(SendRun::runFolderName(when), "07032026_090504");
    EXPECT_EQ(SendRun::runFolderName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))), "31122026_235959");

    // Two runs in the same second get two folders; the first keeps its files.
    const QString first = SendRun::createRunFolder(archiv, when);
    EXPECT_EQ(first, "07032026_090504");
    // This file shows whether the second call reuses or empties the first folder.
    env.writeFile("archiv/" + first + "/a@b.EML", "first run");
    const QString second = SendRun::createRunFolder(archiv, when);
    EXPECT_NE(second, first);
    // Only the beginning of the second name is laid down; how it is made different is left open.
    EXPECT_TRUE(second.startsWith(first));
    EXPECT_TRUE(QFileInfo(archiv + "/" + second).isDir());
    EXPECT_EQ(env.readFile("archiv/" + first + "/a@b.EML"), "first run");
    // A third call in the same second must get past both earlier names, not just the first.
    EXPECT_NE(SendRun::createRunFolder(archiv, when), second);

    // Without the archiv folder the name is still formed and nothing is created.
    TestEnvironment bare;
    // The caller gets a name even when no folder could be made, so a returned name is no proof
    // that the folder exists.
    EXPECT_EQ(SendRun::createRunFolder(bare.file("archiv"), when), "07032026_090504");
    EXPECT_FALSE(QFileInfo::exists(bare.file("archiv")));
}

// Slashes, backslashes and control characters each become one underscore, so CR LF gives two. The
// format is treated like the address: "x@y" with "../E" becomes "x@y..._E". A name with nothing
// before its dots gets an underscore in front, as "_.EML" shows.
TEST(SendRunRules, ArchiveFileNameStaysInsideTheRunFolder)
{
    struct Case { QString address; QString format; QString expected; };
    const QList<Case> cases = {
        {"anna@example.org", "EML", "anna@example.org.EML"},
        {"anna@example.org", "TXT", "anna@example.org.TXT"},
        {"../../x@y", "EML", ".._.._x@y.EML"},
        {"..\\..\\x@y", "TXT", ".._.._x@y.TXT"},
        {"/etc/passwd", "EML", "_etc_passwd.EML"},
        {"a\r\nb\tc", "EML", "a__b_c.EML"},
        {"", "EML", "_.EML"},
        {"..", "", "_..."},
        {"x@y", "../E", "x@y..._E"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendRun::archiveFileName(c.address, c.format), c.expected) << c.address.toStdString();

    // The limit of 255 is counted in UTF-8 bytes and includes the extension, so the address is
    // what has to be shortened.
    const QString longName = SendRun::archiveFileName(QString(5000, u'a') + "@example.org", "EML");
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(".EML"));
    // Each "ü" takes two bytes in UTF-8, so a cut after 255 characters would still leave about 510
    // bytes.
    const QString longUmlauts = SendRun::archiveFileName(QString(5000, u'ü'), "EML");
    EXPECT_LE(longUmlauts.toUtf8().size(), 255);

    // Whatever the address, the file lands directly inside the run folder.
    TestEnvironment env;
    const QString runFolder = env.file("archiv/01012026_000000");
    ASSERT_TRUE(QDir().mkpath(runFolder));
    for (const QString &address : {QString("../../x@y"), QString("../.."), QString(".."), QString("a/../../b")}) {
        // QFileInfo only works out the path here, nothing is written. After cleaning, a surviving
        // ".." would show as a different parent folder.
        const QFileInfo target(runFolder + "/" + SendRun::archiveFileName(address, "EML"));
        EXPECT_EQ(QDir::cleanPath(target.absolutePath()), QDir::cleanPath(runFolder)) << address.toStdString();
    }

    // A long address in any script still gives a file that can be written.
    for (const QChar c : {QChar(u'a'), QChar(u'ü'), QChar(u'中'), QChar(u'\u20ac')}) {
        // 300 characters are 300 bytes for "a", 600 for "ü" and 900 for the other two, so a cut
        // can fall inside a multi-byte character.
        const QString name = SendRun::archiveFileName(QString(300, c) + "@example.org", "EML");
        EXPECT_LE(name.toUtf8().size(), 255) << int(c.unicode());
        EXPECT_TRUE(name.endsWith(".EML"));
        QFile file(runFolder + "/" + name);
        // Opening the file for writing lets the file system itself judge the name, beyond the
        // length check.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << int(c.unicode()) << " " << file.errorString().toStdString();
    }
}

// ---- The run on the main window, against a real SMTP server ----

namespace {

// Fills the file with a fixed pattern, byte i being (i * 7919 + i / 13) modulo 256: 0 for the
// first byte, 239 for the second. The same size gives the same content in each test run. The full
// path is returned because that is what the attachment list takes, while messages carry the bare
// name.
QString writeAttachment(const TestEnvironment &env, const QString &name, int bytes)
{
    QByteArray data(bytes, '\0');
    // Unsigned, so that a large file's index wraps instead of overflowing.
    for (int i = 0; i < bytes; ++i)
        data[i] = char((unsigned(i) * 7919u + unsigned(i) / 13u) & 0xffu);
    env.writeFile("anlagen/" + name, data);
    return env.file("anlagen/" + name);
}

// Lists files only, hidden ones included, so an unexpected leftover shows up but an empty folder
// does not.
QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order; sorting allows comparison with a fixed list.
    out.sort();
    return out;
}

}

TEST(SendRunWindow, MarkedRowsGetPersonalisedMessagesInGridOrder)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    // Check1 asks for the read receipt expected below, and list position 2 becomes priority 5.
    w.form->Check1->setValue(1);
    w.form->txtPrio->setListIndex(2);
    const QString a1 = writeAttachment(w.env, "preisliste.pdf", 3000);
    const QString a2 = writeAttachment(w.env, "bild.png", 2000);
    w.form->lstAttachments->addItem(a1);
    w.form->lstAttachments->addItem(a2);

    w.pressSend();

    ASSERT_EQ(w.server.messages().size(), 3);
    // Maps the server's message index to the grid row; the wrong order would show as a wrong
    // address.
    const QList<int> sentRows = {2, 5, 9};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(sentRows[i]);
        const QString address = "r" + n + "@example.org";
        EXPECT_EQ(w.server.recipients(i), QStringList{address});
        const QJsonObject m = w.server.parse(i);
        // The recipient count is 10, the number of rows in the grid, not the 3 that are marked.
        const QString values = "Anrede" + n + " Vor" + n + " Nach" + n + ", " + address + " von 10";
        EXPECT_TRUE(partText(m, "text/html").contains(values)) << partText(m, "text/html").toStdString();
        // The marker has to be replaced inside the link's address too, not only in the visible
        // text.
        EXPECT_TRUE(partText(m, "text/html").contains("abmelden?e=" + address));
        EXPECT_FALSE(partText(m, "text/html").contains("!EMAIL!"));
        // The plain part knows only the unescaped markers, so this also shows that the entities
        // were resolved before the replacement.
        EXPECT_TRUE(partText(m, "text/plain").contains(values)) << partText(m, "text/plain").toStdString();
        EXPECT_FALSE(partText(m, "text/plain").contains("!EMAIL!"));
        EXPECT_EQ(header(m, "Subject"), "Neuigkeiten im März");
        EXPECT_TRUE(header(m, "From").contains("absender@example.org"));
        EXPECT_TRUE(header(m, "X-Priority").startsWith("5")) << header(m, "X-Priority").toStdString();
        EXPECT_TRUE(header(m, "Disposition-Notification-To").contains("absender@example.org"));
        EXPECT_EQ(header(m, "Organization"), "Firma GmbH");
        EXPECT_EQ(header(m, "X-Mailer"), SendRun::mailerIdentification());
        EXPECT_EQ(attachmentNames(m), (QStringList{"preisliste.pdf", "bild.png"}));
    }
    // Newest first, the last one selected; the label names the last marked row.
    EXPECT_EQ(w.statusRows(), (QStringList{"Wahr;r9@example.org;Gesendet;12 okay",
                                           "Wahr;r5@example.org;Gesendet;12 okay",
                                           "Wahr;r2@example.org;Gesendet;12 okay"}));
    // New status rows go in at the top, so row 1 is the message sent last.
    EXPECT_EQ(w.form->Grid2->Row(), 1);
    EXPECT_EQ(w.form->Label4->text(), "9");
    EXPECT_EQ(w.completion.subjects, QStringList{"Neuigkeiten im März"});
    // The buttons and the run flag must return to idle together, or the window would refuse the
    // next run.
    EXPECT_TRUE(w.form->cmdSend->isEnabled());
    EXPECT_FALSE(w.form->cmdCancel->isEnabled());
    EXPECT_FALSE(RunState::sendRunActive());
    EXPECT_TRUE(w.runFolders().isEmpty()); // archiving off
}

TEST(SendRunWindow, ArchiveHoldsOneCopyPerMessageAndTheLogFile)
{
    SendWindow w;
    SmtpTestServer::Options options;
    // The login has to be set before the server starts, as start() hands the options over.
    options.user = "kunde";
    options.password = "Geheim-Passwort-77";
    ASSERT_TRUE(w.start(tenRowsMarked259(), options)) << w.server.errorText().toStdString();
    w.form->chkSMTPAUTH->setValue(1);
    w.form->txtUserName->setText("kunde");
    w.form->txtPasswort->setText("Geheim-Passwort-77");
    w.form->xpOption1->setValue(true);
    w.selectArchiveFormat("TXT");
    w.form->ZIPCheck1->setValue(1);
    w.form->txtKB->setText("2.5"); // 2 kB: the two files (3 kB) travel as one ZIP
    // Each file alone is below 2 kB and only their 3000 bytes together exceed it, so the threshold
    // has to be applied to the sum.
    w.form->lstAttachments->addItem(writeAttachment(w.env, "a.pdf", 1500));
    w.form->lstAttachments->addItem(writeAttachment(w.env, "b.pdf", 1500));
    w.form->Command4->click(); // logging on
    // The click toggles, so the state is checked instead of assumed.
    ASSERT_TRUE(w.form->Command4->Pressed());

    w.pressSend();

    ASSERT_EQ(w.server.messages().size(), 3);
    EXPECT_EQ(attachmentNames(w.server.parse(0)), QStringList{"Anlagen.zip"});
    ASSERT_EQ(w.runFolders().size(), 1);
    const QString run = w.runFolders().first();
    // Only the shape can be checked, since the start time comes from the clock.
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{6}$").match(run).hasMatch()) << run.toStdString();
    const QString folder = ProgramFolder::file("archiv/" + run);
    EXPECT_EQ(filesBelow(folder), (QStringList{"logfile.txt", "r2@example.org.TXT", "r5@example.org.TXT",
                                               "r9@example.org.TXT"}));
    // Each copy is the message as it went out.
    EXPECT_EQ(w.env.readFile("archiv/" + run + "/r5@example.org.TXT"), w.server.messageBytes(1));
    const QByteArray log = w.env.readFile("archiv/" + run + "/logfile.txt");
    // Shows first that the log has content; without that, the search for credentials below would
    // also succeed on an empty file.
    EXPECT_TRUE(log.contains("RCPT")) << log.toStdString();
    EXPECT_TRUE(log.contains("r9@example.org"));
    // No credential reaches the log, neither in clear nor as AUTH PLAIN/LOGIN would carry it.
    for (const QByteArray &secret : {QByteArray("Geheim-Passwort-77"), QByteArray("Geheim-Passwort-77").toBase64(),
                                     QByteArray("\0kunde\0Geheim-Passwort-77", 25).toBase64()}) {
        // AUTH PLAIN joins user and password with NUL bytes in front of each. The length 25 (1 + 5
        // + 1 + 18) is given explicitly because the constructor would otherwise stop at the first
        // NUL.
        EXPECT_FALSE(log.contains(secret));
        EXPECT_FALSE(frmLog::instance()->txtStatus->Text().toUtf8().contains(secret));
    }
    EXPECT_EQ(w.completion.subjects.size(), 1);

    // A second run in the same second or later gets a folder of its own; logging
    // off writes no log file; the first run's files stay.
    w.form->Command4->click();
    ASSERT_FALSE(w.form->Command4->Pressed());
    w.pressSend();
    ASSERT_EQ(w.runFolders().size(), 2);
    // The new folder can sort before or after the old one, so it is picked as the one that is not
    // the first run's.
    const QString second = w.runFolders().at(0) == run ? w.runFolders().at(1) : w.runFolders().at(0);
    EXPECT_EQ(filesBelow(ProgramFolder::file("archiv/" + second)),
              (QStringList{"r2@example.org.TXT", "r5@example.org.TXT", "r9@example.org.TXT"}));
    // Still the log file and three copies, so the second run left the folder alone.
    EXPECT_EQ(filesBelow(folder).size(), 4);

    // Archiving off: no folder, no copy.
    w.form->xpOption2->setValue(true);
    w.pressSend();
    EXPECT_EQ(w.runFolders().size(), 2);
    // The path from the run before must be taken back, or it would stay set in the component.
    EXPECT_EQ(w.form->moxSMTP1->ArchiveFile(), QString());
    // Three runs with three messages each; the server's list is not emptied in between.
    EXPECT_EQ(w.server.messages().size(), 9);
}

TEST(SendRunWindow, AMissingArchiveCopyIsShownAndTheRunIsNotCalledClean)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.selectArchiveFormat("EML");
    // r5's copy cannot be written: a folder stands where the file would go.
    const auto blocker = QObject::connect(w.form->moxSMTP1, &moxSMTP::MessageSent, [&](const QString &to) {
        // Relies on MessageSent arriving while ArchiveFile still names r5's copy and before that
        // copy is written. Creating a subfolder below this path turns the path itself into a
        // folder, and one that is not empty.
        if (to == "r5@example.org")
            QDir().mkpath(w.form->moxSMTP1->ArchiveFile() + "/belegt");
    });

    w.pressSend();

    ASSERT_EQ(w.server.messages().size(), 3);
    const QStringList rows = w.statusRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "Wahr;r9@example.org;Gesendet;12 okay");
    // Still counted as sent; the row names the copy that is missing.
    EXPECT_TRUE(rows[1].startsWith("Wahr;r5@example.org;Gesendet, Archivkopie \"")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains("r5@example.org.EML\" konnte nicht geschrieben werden;1010")) << rows[1].toStdString();
    EXPECT_EQ(rows[2], "Wahr;r2@example.org;Gesendet;12 okay");
    ASSERT_EQ(w.runFolders().size(), 1);
    // The blocking folder does not appear because filesBelow lists files only.
    EXPECT_EQ(filesBelow(ProgramFolder::file("archiv/" + w.runFolders().first())),
              (QStringList{"r2@example.org.EML", "r9@example.org.EML"}));
    // The dialog comes, but does not call the run a clean one.
    ASSERT_EQ(w.completion.messages.size(), 1);
    // The number in the text counts missing copies, not failed messages.
    EXPECT_EQ(w.completion.messages[0],
              "Ihr(e) Newsletter wurde(n) verschickt, aber 1 Archivkopie(n) konnte(n) nicht geschrieben werden!");

    // The next run with every copy written is a clean one again.
    QObject::disconnect(blocker);
    // This run has a folder of its own, so the obstacle left in the first one is not in its way.
    w.pressSend();
    ASSERT_EQ(w.completion.messages.size(), 2);
    EXPECT_EQ(w.completion.messages[1], "Ihr(e) Newsletter wurde(n) erfolgreich verschickt!");
}

// The run folder is decided once at the start, the archive option is looked at again for each
// message. With no run folder, copies made after the switch land in archiv itself.
TEST(SendRunWindow, ArchivingSwitchedOnDuringARunWritesIntoArchivItself)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.selectArchiveFormat("EML");
    w.form->Command4->click(); // logging on
    // Off at the start: no run folder; on from the second message.
    QObject::connect(w.form->moxSMTP1, &moxSMTP::MessageSent, w.form,
                     [&] { if (w.form->Label4->text() == "2") w.form->xpOption1->setValue(true); });

    w.pressSend();

    ASSERT_EQ(w.server.messages().size(), 3);
    EXPECT_TRUE(w.runFolders().isEmpty());
    // r2 has no copy because the option was still off when that message was prepared; the switch
    // came only after it was sent. The log file is there although the run began without archiving.
    EXPECT_EQ(filesBelow(ProgramFolder::file("archiv")),
              (QStringList{"logfile.txt", "r5@example.org.EML", "r9@example.org.EML"}));
    EXPECT_EQ(w.env.readFile("archiv/r9@example.org.EML"), w.server.messageBytes(2));
    EXPECT_EQ(w.completion.subjects.size(), 1);
}

TEST(SendRunWindow, EachLogFileHoldsTheLinesSinceTheLogWindowWasCreated)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.form->Command4->click(); // logging on
    // The log file of the run just ended, found as the run folder that is new.
    auto runAndReadLog = [&] {
        // The folder list is taken before the run because names do not sort by time, so the newest
        // cannot be found by its position.
        const QStringList before = w.runFolders();
        w.pressSend();
        for (const QString &folder : w.runFolders())
            if (!before.contains(folder))
                return QString::fromUtf8(w.env.readFile("archiv/" + folder + "/logfile.txt"));
        // A run without a new folder gives an empty text, which then fails the line counts below.
        return QString();
    };
    const auto rcptLines = [](const QString &log) { return log.count("RCPT TO", Qt::CaseInsensitive); };

    EXPECT_EQ(rcptLines(runAndReadLog()), 3);
    // Three lines from the first run and three from the second.
    EXPECT_EQ(rcptLines(runAndReadLog()), 6); // the window stayed: both runs' lines

    frmLog::existing()->close(); // closing discards its text
    // Closing only schedules the deletion, which normally waits for the event loop. Delivering it
    // here makes existing() return null before the next run starts a new log window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frmLog::existing(), nullptr);
    const QString afterClose = runAndReadLog();
    // A window that had survived would show 9 here, three for each of the three runs.
    EXPECT_EQ(rcptLines(afterClose), 3) << afterClose.toStdString();
    EXPECT_EQ(afterClose, frmLog::existing()->txtStatus->Text());
    EXPECT_EQ(w.server.messages().size(), 9);
}

// The SMTP component delivers each protocol line with its CR LF and the log
// window inserts it unchanged: one protocol line per line, in the window and in
// the run's logfile.txt.
TEST(SendRunWindow, EveryProtocolLineIsALineOfItsOwnInTheLogWindowAndLogFile)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.form->Command4->click(); // logging on
    w.pressSend();
    ASSERT_EQ(w.runFolders().size(), 1);
    const QByteArray file = w.env.readFile("archiv/" + w.runFolders().first() + "/logfile.txt");
    const QString shown = frmLog::existing()->txtStatus->Text();
    EXPECT_EQ(QString::fromUtf8(file), shown);

    // Must hold before the split: it makes the piece after the last line feed empty, so dropping
    // that piece loses no line.
    ASSERT_TRUE(file.endsWith("\r\n")) << file.toStdString();
    // If each LF belongs to a CR LF pair, both counts are equal; a lone LF raises only the first.
    // The next line does the same for CR.
    EXPECT_EQ(file.count('\n'), file.count("\r\n")) << "a line end without CR";
    EXPECT_EQ(file.count('\r'), file.count("\r\n")) << "a CR without LF";
    // Splitting at LF leaves the CR at the end of each piece, where the pattern below expects it.
    QList<QByteArray> lines = file.split('\n');
    lines.removeLast(); // after the last CR LF
    // Server replies start with their code, our commands with a word; nothing runs into the next line.
    const QRegularExpression protocolLine(R"(^(\d{3}[ -][^\r]*|[A-Z]+( [^\r]*)?|\*+|\[Nachrichtentext: \d+ Bytes\])\r$)");
    // A line is a three-digit reply, an upper-case command, a row of stars or the bracketed size
    // of the message text. No CR is allowed inside, so two lines run together do not match.
    for (const QByteArray &line : lines)
        EXPECT_TRUE(protocolLine.match(QString::fromUtf8(line)).hasMatch()) << line.toStdString();
    const auto linesStarting = [&](const char *start) {
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return l.startsWith(start); });
    };
    // One greeting and one recipient per message: the three marked rows give three of each.
    EXPECT_EQ(linesStarting("EHLO "), 3);
    EXPECT_EQ(linesStarting("RCPT TO:"), 3);
    EXPECT_GE(linesStarting("220 "), 3);
}

TEST(SendRunWindow, AnAddressCannotPlaceItsArchiveCopyOutsideTheRunFolder)
{
    SendWindow w;
    // The climbing path sits in a quoted name, in the middle and at the very start of the address.
    // The server may turn some of them down, which is why a single archived copy is enough further
    // down.
    QList<RecipientRecord> rows = {{"Wahr", "\"../../x\"@example.org", "A", "B", "C"},
                                   {"Wahr", "a/../../b@example.org", "A", "B", "C"},
                                   {"Wahr", "../../x@y", "A", "B", "C"}};
    ASSERT_TRUE(w.start(rows)) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.selectArchiveFormat("EML");
    w.pressSend();

    ASSERT_EQ(w.runFolders().size(), 1);
    const QString runPrefix = "archiv/" + w.runFolders().first() + "/";
    // Searches the whole test folder, not just archiv. A copy counts as well placed only if its
    // path starts with the run folder and has no further slash after it.
    for (const QString &file : filesBelow(w.env.root())) {
        if (file.startsWith("program/archiv")) {
            EXPECT_TRUE(file.startsWith("program/" + runPrefix) && !file.mid(QString("program/" + runPrefix).size()).contains('/'))
                << file.toStdString();
        }
    }
    EXPECT_GE(filesBelow(ProgramFolder::file(runPrefix)).size(), 1); // what the server took is archived
    // Two levels above the run folder lies the program folder, where "../../x@y" would end up if
    // it were taken literally. That place and the root above it are both checked.
    EXPECT_FALSE(QFileInfo::exists(w.env.root() + "/x@y.EML"));
    EXPECT_FALSE(QFileInfo::exists(w.env.file("x@y.EML")));
}

TEST(SendRunWindow, ARejectedRecipientGetsAFailureRowAndTheOthersStillGo)
{
    SendWindow w;
    SmtpTestServer::Options options;
    // The server refuses this one address, so the failure concerns a recipient and not the
    // connection.
    options.rejectRecipients = {"r5@example.org"};
    ASSERT_TRUE(w.start(tenRowsMarked259(), options)) << w.server.errorText().toStdString();

    w.pressSend();

    ASSERT_EQ(w.server.messages().size(), 2);
    // The second message delivered is r9's: the run went on past the refusal.
    EXPECT_EQ(w.server.recipients(1), QStringList{"r9@example.org"});
    const QStringList rows = w.statusRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "Wahr;r9@example.org;Gesendet;12 okay");
    // A refused address still gets its row, marked "Falsch" and ending with the server's reply
    // code.
    EXPECT_TRUE(rows[1].startsWith("Falsch;r5@example.org;")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(";550")) << rows[1].toStdString();
    EXPECT_EQ(rows[2], "Wahr;r2@example.org;Gesendet;12 okay");
    // One failed recipient is enough to keep the completion dialog away, although two messages
    // went out.
    EXPECT_TRUE(w.completion.subjects.isEmpty());
}

TEST(SendRunWindow, UnreachableServerForOneMessageShowsTheBoxAndTheNextStillGoes)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    const QString goodPort = w.form->txtSMTPPort->Text();
    // A port that was just found free, so nothing is listening there and the connection fails.
    const QString deadPort = QString::number(ServerProcess::freePort());
    // After the first message the server "goes away"; it is back once the box was closed.
    bool busyBeforeBox = false;
    // Label4 still shows row 2 when its message has gone, so the change affects r5. It works
    // because the port box is read again for each message.
    QObject::connect(w.form->moxSMTP1, &moxSMTP::MessageSent, w.form,
                     [&] { if (w.form->Label4->text() == "2") w.form->txtSMTPPort->setText(deadPort); });
    w.prompt.afterMessage = [&](const Prompt::Message &) {
        // Taken while the run waits for the box to return: the Send button must still be disabled
        // then.
        busyBeforeBox = !w.form->cmdSend->isEnabled();
        w.form->txtSMTPPort->setText(goodPort);
    };

    w.pressSend();

    ASSERT_EQ(w.prompt.records.size(), 1);
    const Prompt::Message box = w.prompt.records[0].message;
    EXPECT_TRUE(box.text.startsWith("Fehler beim Verbinden mit dem Mailserver\r\n")) << box.text.toStdString();
    // A reason must follow the fixed first line; its wording is not laid down.
    EXPECT_GT(box.text.size(), QString("Fehler beim Verbinden mit dem Mailserver\r\n").size());
    EXPECT_EQ(box.buttons, Prompt::Buttons::Ok);
    EXPECT_EQ(box.icon, Prompt::Icon::None);
    EXPECT_TRUE(box.title.isEmpty());
    EXPECT_TRUE(busyBeforeBox);
    ASSERT_EQ(w.server.messages().size(), 2);
    EXPECT_EQ(w.server.recipients(0), QStringList{"r2@example.org"});
    EXPECT_EQ(w.server.recipients(1), QStringList{"r9@example.org"});
    // Unlike a refused recipient, r5 gets no status row; the message box alone reports it.
    EXPECT_EQ(w.statusRows(), (QStringList{"Wahr;r9@example.org;Gesendet;12 okay",
                                           "Wahr;r2@example.org;Gesendet;12 okay"}));
    EXPECT_TRUE(w.completion.subjects.isEmpty());
    EXPECT_TRUE(w.form->cmdSend->isEnabled());
}

TEST(SendRunWindow, CancelDuringALargeTransferGivesUpOnlyThatMessage)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    // Six megabytes make the transfer long enough for progress values between 0 and 100.
    w.form->lstAttachments->addItem(writeAttachment(w.env, "gross.bin", 6 * 1024 * 1024));
    bool cancelled = false;
    QObject::connect(w.form->moxSMTP1, &moxSMTP::Progress, w.form, [&](int percent) {
        // Progress comes many times per message, so the flag limits the test to one click. The
        // open range of percentages picks a moment when the transfer has begun and is not
        // finished.
        if (!cancelled && w.form->Label4->text() == "2" && percent > 0 && percent < 100) {
            cancelled = true;
            EXPECT_EQ(w.form->ProgressBar1->Value(), percent);
            EXPECT_TRUE(w.form->cmdCancel->isEnabled());
            EXPECT_FALSE(w.form->cmdSend->isEnabled());
            // The answer must be queued before the click, because the click asks its question at
            // once.
            w.prompt.answer(Prompt::Answer::Yes);
            w.form->cmdCancel->click();
        }
    });

    w.pressSend();

    // If no value in between had been reported, nothing was cancelled and the checks below would
    // prove nothing.
    ASSERT_TRUE(cancelled);
    const Prompt::Message ask = w.prompt.records.value(0).message;
    EXPECT_EQ(ask.text, "Sendevorgang wiklich abbrechen?");
    EXPECT_EQ(ask.title, "Abbrechen");
    EXPECT_EQ(ask.buttons, Prompt::Buttons::YesNo);
    QStringList delivered;
    for (int i = 0; i < w.server.messages().size(); ++i)
        delivered << w.server.recipients(i);
    // Cancelling ends the message in transfer, not the run: r5 and r9 are still delivered.
    EXPECT_EQ(delivered, (QStringList{"r5@example.org", "r9@example.org"}));
    const QStringList rows = w.statusRows();
    ASSERT_EQ(rows.size(), 3);
    // The row of the cancelled message is the oldest and therefore the last.
    EXPECT_TRUE(rows[2].startsWith("Falsch;r2@example.org;")) << rows[2].toStdString();
    EXPECT_TRUE(w.completion.subjects.isEmpty());

    // Answered No, the transfer goes on.
    cancelled = false;
    // With its flag reset above, the first slot would otherwise cancel the next run with Yes
    // again.
    QObject::disconnect(w.form->moxSMTP1, &moxSMTP::Progress, w.form, nullptr);
    QObject::connect(w.form->moxSMTP1, &moxSMTP::Progress, w.form, [&](int percent) {
        if (!cancelled && percent > 0 && percent < 100) {
            cancelled = true;
            w.prompt.answer(Prompt::Answer::No);
            w.form->cmdCancel->click();
        }
    });
    w.pressSend();
    EXPECT_TRUE(cancelled);
    // Two messages from the cancelled run and three from this one.
    EXPECT_EQ(w.server.messages().size(), 5);
    EXPECT_EQ(w.completion.subjects.size(), 1);
}

TEST(SendRunWindow, NoMarkedRowSendsNothingAndShowsNoDialog)
{
    SendWindow w;
    QList<RecipientRecord> rows;
    for (int n = 1; n <= 4; ++n)
        rows << recipient(n % 2 ? "Falsch" : "wahr", n);
    ASSERT_TRUE(w.start(rows)) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.form->Command4->click();

    w.pressSend();

    EXPECT_TRUE(w.server.messages().isEmpty());
    EXPECT_TRUE(w.statusRows().isEmpty());
    EXPECT_TRUE(w.completion.subjects.isEmpty());
    EXPECT_TRUE(w.prompt.records.isEmpty());
    EXPECT_TRUE(w.form->cmdSend->isEnabled());
    EXPECT_FALSE(w.form->cmdCancel->isEnabled());
    // The label keeps its initial text because no row was ever reached.
    EXPECT_EQ(w.form->Label4->text(), "Label4");
    // The run folder is made anyway, holding only the (empty) log file.
    ASSERT_EQ(w.runFolders().size(), 1);
    EXPECT_EQ(filesBelow(ProgramFolder::file("archiv/" + w.runFolders().first())), QStringList{"logfile.txt"});
}

TEST(SendRunWindow, EmptySubjectAsksFirst)
{
    // Yes means filling in the subject now: nothing is sent and tab 7 comes to the front. No sends
    // all three messages without a subject and leaves tab 1 where it is.
    struct Case { Prompt::Answer answer; int messages; int tab; };
    for (const Case c : {Case{Prompt::Answer::Yes, 0, 7}, Case{Prompt::Answer::No, 3, 1}}) {
        SendWindow w;
        ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
        w.form->txtBetreff->setText("");
        // Starting on another tab makes the jump to tab 7 visible.
        w.form->moxTabStrip1->setSelectedTab(1);
        w.prompt.answer(c.answer);

        w.pressSend();

        ASSERT_GE(w.prompt.records.size(), 1);
        const Prompt::Message ask = w.prompt.records[0].message;
        EXPECT_EQ(ask.text, "Sie haben die Betreffzeile nicht ausgefüllt.\r\rWollen Sie dies jetzt nachholen?");
        EXPECT_EQ(ask.title, "Fehlende Eingabe");
        EXPECT_EQ(ask.icon, Prompt::Icon::Critical);
        EXPECT_EQ(ask.buttons, Prompt::Buttons::YesNo);
        EXPECT_EQ(w.server.messages().size(), c.messages);
        EXPECT_EQ(w.form->moxTabStrip1->SelectedTab(), c.tab);
        EXPECT_EQ(w.statusRows().size(), c.messages);
        for (int i = 0; i < c.messages; ++i)
            EXPECT_EQ(header(w.server.parse(i), "Subject"), "");
    }
}

TEST(SendRunWindow, WhileARunIsActiveItCannotStartAgain)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    QStringList refusals;
    bool activeDuringRun = false;
    bool closeRefused = false;
    QObject::connect(w.form->moxSMTP1, &moxSMTP::MessageSent, w.form, [&] {
        // Picks the middle message, so the run has work both behind it and ahead of it.
        if (w.form->Label4->text() != "5")
            return;
        activeDuringRun = RunState::sendRunActive();
        // Only prompts from here on are refusals; the index separates them from earlier ones.
        const int before = w.prompt.records.size();
        // Called directly because the disabled button would swallow a click; the run itself has to
        // refuse.
        w.run()->runSend();
        w.testMessage()->onSendMenu("testmail");
        // The rows the run walks keep their number and order, and the window stays.
        w.form->Grid1->setRow(1);
        emit w.form->Command1[0]->Click(0);              // add
        emit w.form->Command1[2]->Click(2);              // delete
        w.form->Command1[2]->triggerMenuItem("alles");   // clear
        QCloseEvent close;
        // sendEvent delivers the close request at once, so its accepted flag can be read on the
        // next line.
        QApplication::sendEvent(w.form, &close);
        closeRefused = !close.isAccepted();
        for (int i = before; i < w.prompt.records.size(); ++i)
            refusals << w.prompt.records[i].message.text;
    });
    const QByteArray list = w.env.readFile("emails.dat");

    w.pressSend();

    EXPECT_TRUE(activeDuringRun);
    EXPECT_TRUE(closeRefused);
    // One refusal for each attempt: second run, test message, add, delete, clear and close.
    ASSERT_EQ(refusals.size(), 6);
    for (const QString &text : refusals)
        EXPECT_TRUE(text.startsWith("Der Versand läuft noch")) << text.toStdString();
    EXPECT_EQ(w.server.messages().size(), 3); // nothing sent twice
    EXPECT_EQ(w.form->Grid1->Rows(), 10);
    // The saved list must be byte for byte the one read before the run, as a refused change may
    // not reach the file either.
    EXPECT_EQ(w.env.readFile("emails.dat"), list);
    EXPECT_FALSE(RunState::sendRunActive());
}

TEST(SendRunWindow, NumberBoxFaultsKeepWhatTheComponentHad)
{
    SendWindow w;
    ASSERT_TRUE(w.start({recipient("Wahr", 1)})) << w.server.errorText().toStdString();
    w.pressSend(); // puts the good port, priority 3 and threshold 0
    ASSERT_EQ(w.server.messages().size(), 1);

    // Three faults at once: none of the port, the missing selection and the oversized threshold
    // gives a value, so the component keeps its port, priority 3 and threshold 0.
    w.form->txtSMTPPort->setText("abc");
    w.form->txtPrio->setListIndex(-1);
    w.form->ZIPCheck1->setValue(1);
    w.form->txtKB->setText("99999999999");
    w.pressSend();
    EXPECT_EQ(w.server.messages().size(), 2); // tried, and delivered, on the port it had
    EXPECT_EQ(w.form->moxSMTP1->Port(), w.server.port());
    EXPECT_EQ(w.form->moxSMTP1->Priority(), 3);
    EXPECT_EQ(w.form->moxSMTP1->ZipThreshold(), 0);
    // A faulty box skips only its own value; the others are still set.
    EXPECT_EQ(w.form->moxSMTP1->Mailer(), SendRun::mailerIdentification());
}

TEST(SendRunWindow, AuthenticationSwitchedOffSendsNoCredentials)
{
    SendWindow w;
    ASSERT_TRUE(w.start({recipient("Wahr", 1)})) << w.server.errorText().toStdString();
    w.form->chkSMTPAUTH->setValue(1);
    w.form->txtUserName->setText("kunde");
    w.form->txtPasswort->setText("geheim");
    // This server offers no login: with authentication on the message cannot go.
    w.pressSend();
    EXPECT_EQ(w.server.messages().size(), 0);
    // The flag shows that the login was really requested, so the missing message is not due to
    // another cause.
    EXPECT_TRUE(w.form->moxSMTP1->UseAuth());

    w.form->chkSMTPAUTH->setValue(0);
    w.pressSend();
    // User name and password are still in their boxes; the check box alone decides, and each run
    // carries its state over, off as well as on.
    EXPECT_FALSE(w.form->moxSMTP1->UseAuth());
    EXPECT_EQ(w.server.messages().size(), 1);
}

TEST(SendRunWindow, LogToggleFollowsThePressedStateAndGatesTheProtocolLines)
{
    SendWindow w;
    ASSERT_TRUE(w.start({recipient("Wahr", 1)})) << w.server.errorText().toStdString();
    EXPECT_FALSE(w.form->Command4->Pressed());

    w.pressSend(); // logging off: no line reaches the log window
    // Without logging the window may not have been created at all, so both a missing and an empty
    // one are accepted.
    EXPECT_TRUE(frmLog::existing() == nullptr || frmLog::existing()->txtStatus->Text().isEmpty());

    w.form->Command4->click();
    // The caption names what the next click will do, not the present state; "&" marks the shortcut
    // letter.
    EXPECT_EQ(w.form->Command4->Caption(), "Logbuch &deaktivieren");
    EXPECT_EQ(w.form->Command4->Picture(), 6942);
    EXPECT_TRUE(w.form->Command2->isEnabled());
    w.pressSend();
    const QString firstRun = frmLog::instance()->txtStatus->Text();
    EXPECT_TRUE(firstRun.contains("RCPT"));
    EXPECT_TRUE(firstRun.contains("MAIL FROM"));

    w.form->Command4->click();
    EXPECT_EQ(w.form->Command4->Caption(), "Logbuch a&ktivieren");
    EXPECT_EQ(w.form->Command4->Picture(), 6947);
    EXPECT_FALSE(w.form->Command2->isEnabled());
    w.pressSend();
    // Switching off neither adds lines nor removes the earlier ones.
    EXPECT_EQ(frmLog::instance()->txtStatus->Text(), firstRun);
}

// A lost or damaged key file leaves the stored SMTP password unreadable and its
// box empty: with the login on, neither the run nor the test message sends a
// thing; one message tells why, in the mailbox fetch's words. Typed anew, it goes.
TEST(SendRunWindow, AnUnreadableLoginPasswordStopsTheRunBeforeAnythingIsSent)
{
    enum class Key { Deleted, Damaged };
    for (const Key key : {Key::Deleted, Key::Damaged}) {
        // Names the case in each failure message, since both go through the same checks.
        SCOPED_TRACE(key == Key::Deleted ? "deleted" : "damaged");
        SendWindow w;
        // The settings must be in place before w.start(), because the form reads them while
        // loading. They can be written here since creating SendWindow has already set up its
        // environment.
        Settings::set("TLS", "CAFile", TestCertificates::shared().caFile());
        Settings::set("EMail", "Auth", "1");
        Settings::set("EMail", "User", "kunde");
        // Protecting the password comes before the key file is touched, so the stored value
        // belongs to a key that is then lost.
        Settings::set("EMail", "Passwort", SecretProtection::protect("geheim"));
        if (key == Key::Deleted) {
            ASSERT_TRUE(QFile::remove(SecretProtection::keyFilePath()));
        } else {
            QFile file(SecretProtection::keyFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("kaputt");
        }
        SmtpTestServer::Options options;
        options.user = "kunde";
        options.password = "geheim";
        ASSERT_TRUE(w.start(tenRowsMarked259(), options)) << w.server.errorText().toStdString();
        // start() switches the login off whatever the settings say, so it has to be switched on
        // again here.
        w.form->chkSMTPAUTH->setValue(1);
        ASSERT_TRUE(w.form->txtPasswort->Text().isEmpty());

        w.pressSend();
        w.testMessage()->onSendMenu("testmail");

        // One message for each attempt, the run and the test message, and not one per marked row.
        ASSERT_EQ(w.prompt.records.size(), 2) << w.prompt.messageTexts().join("\n").toStdString();
        for (const ScriptedPrompt::Record &r : w.prompt.records) {
            EXPECT_EQ(r.kind, ScriptedPrompt::Record::Message);
            EXPECT_TRUE(r.message.text.startsWith("Fehler: Das gespeicherte Passwort kann nicht gelesen werden"))
                << r.message.text.toStdString();
        }
        EXPECT_TRUE(w.server.messages().isEmpty());
        EXPECT_TRUE(w.statusRows().isEmpty());
        EXPECT_TRUE(w.form->cmdSend->isEnabled());
        // The initial text shows that the run stopped before its first row.
        EXPECT_EQ(w.form->Label4->text(), "Label4");

        w.prompt.clear();
        w.form->txtPasswort->setText("geheim");
        w.pressSend();
        EXPECT_TRUE(w.prompt.records.isEmpty()) << w.prompt.lastMessageText().toStdString();
        // The typed password is used directly, so the run succeeds without the stored one being
        // readable.
        EXPECT_EQ(w.server.messages().size(), 3);
    }
}
