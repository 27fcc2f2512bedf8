/*
 * Checks the error report window, fehlerform: how its text is filled, how it opens for an error,
 * how it mails the report and how it ends the program. Three labels carry number, description and
 * window name, and Form_Activate() builds the report from them. Mailing runs against an SMTP
 * server started by the test, whose address is written to the [Support] settings before the send.
 * The tests that end the program install a counting quit function, so the test process lives on,
 * and they reset the shared unload state before and after.
 */
#include "common/Forms.h"
#include "common/PauseSeconds.h"
#include "common/Product.h"
#include "common/RuntimeError.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Settings.h"
#include "platform/widgets/RichTextBox.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "common/Transfers.h"
#include "platform/ftp/moxftp10.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/support/fehlerform.h"
#include "workbench/sending/frmLog.h"

#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QTcpServer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Pauses pass at once: the clock jumps a second per look.
struct FastClock {
    QDateTime t = QDateTime(QDate(2026, 12, 18), QTime(10, 0));
    // The assignment both stores and returns the new time, so every look is 250 ms later than the
    // one before, and four looks make a second.
    FastClock() { setPauseClock([this] { return t = t.addMSecs(250); }); }
    // The clock function holds this object's address, so it must be taken out before the object
    // goes.
    ~FastClock() { setPauseClock({}); }
};

struct ReportFixture : ::testing::Test {
    TestEnvironment env;
    ScriptedPrompt prompt;
    FastClock clock;
    // Declared last, so it is built after the environment, the prompt and the clock, and destroyed
    // before them.
    std::unique_ptr<fehlerform> form{new fehlerform};

    // Sets the three labels a report is made from. It has to run before Form_Activate(), since a
    // report once built is not filled again.
    void fill(const QString &number, const QString &description, const QString &window)
    {
        form->Label1->setText(number);
        form->Label2->setText(description);
        form->Label3->setText(window);
    }
    QString reportText() const { return form->RichTextBox1->document()->toPlainText(); }
    // Tells whether the first hit of the text starts in bold. A text that is not found gives false
    // too, so a check for "not bold" needs another check that the text is there at all.
    bool isBoldAt(const QString &text) const
    {
        const QTextCursor hit = form->RichTextBox1->document()->find(text);
        if (hit.isNull())
            return false;
        QTextCursor at(form->RichTextBox1->document());
        // A cursor's charFormat() describes the character before it, so it is placed one past the
        // start to get the format of the hit's first character.
        at.setPosition(hit.selectionStart() + 1);
        return at.charFormat().fontWeight() >= QFont::Bold;
    }
};

int freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort(); // closed again when s goes away
}

}

TEST_F(ReportFixture, PlaceholdersAreFilledOnceWithTheirFormats)
{
    struct Case { QString number, description, window; };
    // The last case passes text that looks like the template's own placeholders. It must come out
    // as typed: a filling that went over its own results would replace "<NUMMER>" by 7.
    const QList<Case> cases = {
        {"53", "Datei nicht gefunden", "export1"},
        {"5", "a < b & c > d", "nl_vorschau"},
        {"9", "Zeile eins\nZeile zwei", "Form1"},
        {"7", "<FORM> und <VERSION>", "<NUMMER>"},
    };
    for (const Case &c : cases) {
        form.reset(new fehlerform);
        fill(c.number, c.description, c.window);
        form->Form_Activate();
        const QString text = reportText();
        EXPECT_TRUE(text.contains("Fehlermeldung:\n" + c.number + "\n")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.description)) << text.toStdString();
        EXPECT_TRUE(text.contains("Betrifft die Form:\n" + c.window + "\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("im Programm Orvane-Newsletter mit der Version 3.2.2 aufgetreten."))
            << text.toStdString();
        EXPECT_TRUE(isBoldAt(c.number)) << c.number.toStdString();
        EXPECT_TRUE(isBoldAt("Orvane-Newsletter"));
        EXPECT_FALSE(isBoldAt("Betrifft"));
        // Applies only to descriptions with a "<", which must be escaped in the markup; for the
        // others the second half makes the check true.
        EXPECT_TRUE(form->RichTextBox1->TextRTF().contains("&lt;") || !c.description.contains('<'));

        // A later activation (the log window closed over it) leaves the report as it is.
        const QString before = form->RichTextBox1->TextRTF();
        form->Form_Activate();
        EXPECT_EQ(form->RichTextBox1->TextRTF(), before);
    }
}

TEST_F(ReportFixture, ReportOpensModallyAndEachReportStartsFromTheTemplate)
{
    // From here ShowErrorReport() opens this window. The fixture's own form is dropped next, so
    // that existing() finds the one opened for the report.
    fehlerform::installAsErrorReport();
    form.reset();
    QString seen;
    auto clickWeiter = [&seen] {
        fehlerform *f = fehlerform::existing();
        ASSERT_NE(f, nullptr);
        // Called directly, so the text is there even if the platform has not activated the window
        // yet.
        f->Form_Activate();
        seen = f->RichTextBox1->document()->toPlainText();
        f->Command1->click();
    };
    // Set before the report is shown, because that call returns only after the window is closed,
    // and the click on Command1 has to come from within it.
    QTimer::singleShot(50, clickWeiter);
    ShowErrorReport(53, "Datei nicht gefunden", "export1");
    EXPECT_TRUE(seen.contains("53")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("export1"));

    QTimer::singleShot(50, clickWeiter);
    ShowErrorReport(75, "Pfad", "import2");
    EXPECT_TRUE(seen.contains("import2")) << seen.toStdString();
    // Nothing of the first report may remain in the second.
    EXPECT_FALSE(seen.contains("export1"));
    setErrorReportHandler({});
}

TEST_F(ReportFixture, SupportButtonShowsTheFrame)
{
    EXPECT_TRUE(form->Frame1->isHidden());
    form->Command3->click();
    EXPECT_FALSE(form->Frame1->isHidden());
    // The button is locked while the frame is open, so a test that wants the frame again after
    // changing settings takes a new window.
    EXPECT_FALSE(form->Command3->isEnabled());
}

// The frame names the mailbox and server the report goes to: the built-in ones,
// or those of the [Support] settings, read when the frame opens.
TEST_F(ReportFixture, TheFrameNamesWhereTheReportGoes)
{
    form->Command3->click();
    const QString builtIn = form->lblSupportAddress->text();
    EXPECT_TRUE(builtIn.contains(Product::kDefaultSupportMailAddress)) << builtIn.toStdString();
    EXPECT_TRUE(builtIn.contains(Product::kDefaultSupportSmtpHost)) << builtIn.toStdString();
    EXPECT_TRUE(builtIn.contains("Port 25")) << builtIn.toStdString();

    Settings::set("Support", "SMTPHost", "mail.example.net");
    Settings::set("Support", "SMTPPort", "587");
    // The %1 is part of the address and must be shown as it is. Text built with one arg() after
    // another would take it for a place to put the host or port.
    Settings::set("Support", "MailAddress", "fehler%1@example.net");
    form.reset(new fehlerform);
    form->Command3->click();
    EXPECT_EQ(form->lblSupportAddress->text(),
              "Der Bericht geht an fehler%1@example.net über den Mailserver mail.example.net, Port 587 "
              "(Einstellungen im Abschnitt [Support]).");
}

struct MailFixture : ReportFixture {
    // Belongs to the derived fixture, so it is destroyed before the form and the prompt of the
    // base.
    SmtpTestServer server;
    // Starts the server and points the [Support] settings at it. A failing ASSERT leaves only this
    // helper, not the test that called it.
    void startServer(const SmtpTestServer::Options &options = {})
    {
        ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
        Settings::set("Support", "SMTPHost", "127.0.0.1");
        Settings::set("Support", "SMTPPort", QString::number(server.port()));
        Settings::set("Support", "MailAddress", "support@orvane.example");
    }
};

TEST_F(MailFixture, SentReportCarriesTheRichTextAsHtml)
{
    struct Case { QString typed; QString from; QString cc; };
    // Without a typed address the support mailbox is also the sender and there is no copy. A typed
    // address becomes the sender and receives a copy.
    const QList<Case> cases = {
        {"", "support@orvane.example", ""},
        {"kunde@example.org", "kunde@example.org", "kunde@example.org"},
    };
    startServer();
    // Server and prompt are kept over both cases, so their counts grow: case 0 expects one message
    // and case 1 expects two.
    int index = 0;
    for (const Case &c : cases) {
        form.reset(new fehlerform);
        fill("53", "Datei <nicht> gefunden", "export1");
        form->Form_Activate();
        form->Command3->click();
        form->moxText1->setText(c.typed);
        // Must be set before the click, since the message that takes this answer appears while the
        // click is still being handled.
        prompt.answer(Prompt::Answer::No);
        form->Command4->click();

        ASSERT_EQ(prompt.records.size(), index + 1) << prompt.lastMessageText().toStdString();
        EXPECT_EQ(prompt.records.last().message.title, "Support");
        EXPECT_TRUE(prompt.lastMessageText().startsWith(QString::fromUtf8("Übermittlung erfolgreich abgeschlossen.")));
        EXPECT_TRUE(form->Command3->isEnabled());
        EXPECT_TRUE(form->Frame1->isHidden());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        ASSERT_EQ(server.messages().size(), index + 1);
        const QJsonObject parsed = server.parse(index);
        const QJsonObject headers = parsed["headers"].toObject();
        EXPECT_EQ(headers["Subject"].toString(), "Fehlermeldung aus Orvane-Newsletter 3.2.2");
        EXPECT_TRUE(headers["From"].toString().contains(c.from)) << headers["From"].toString().toStdString();
        EXPECT_EQ(headers["Cc"].toString(), c.cc);
        EXPECT_TRUE(headers["To"].toString().contains("support@orvane.example"));
        EXPECT_TRUE(headers["X-Mailer"].toString().startsWith("Orvane-Newsletter V3.2.2  (")) 
            << headers["X-Mailer"].toString().toStdString();
        QString html;
        for (const auto &p : parsed["parts"].toArray())
            if (p.toObject()["type"].toString() == "text/html")
                html = p.toObject()["text"].toString();
        EXPECT_TRUE(html.contains("Datei &lt;nicht&gt; gefunden")) << html.toStdString();
        EXPECT_TRUE(html.contains("export1"));
        const QStringList rcpts = server.recipients(index);
        EXPECT_TRUE(rcpts.contains("support@orvane.example"));
        // The copy must be a real recipient of the transfer, not just a header line.
        EXPECT_EQ(rcpts.contains("kunde@example.org"), !c.cc.isEmpty());
        ++index;
    }
    // Every protocol line reached the log window, though nobody asked for it.
    ASSERT_NE(frmLog::existing(), nullptr);
    EXPECT_TRUE(frmLog::existing()->txtStatus->Text().contains("MAIL FROM"));
}

TEST_F(MailFixture, ConnectAndSendFailuresShowOnlyTheirBox)
{
    SmtpTestServer::Options options;
    // The server accepts the connection but refuses this recipient, which gives the second case
    // its failure while sending.
    options.rejectRecipients = {"support@orvane.example"};
    startServer(options);

    struct Case { const char *name; bool refuse; QString expectedStart; };
    const QList<Case> cases = {
        {"connect failure", true, "Fehler beim Verbinden mit dem Mailserver\r\n"},
        {"send failure", false, "Fehler beim Versenden der Nachricht\r\n"},
    };
    for (const Case &c : cases) {
        if (c.refuse)
            Settings::set("Support", "SMTPPort", QString::number(freePort()));
        else
            Settings::set("Support", "SMTPPort", QString::number(server.port()));
        prompt.clear();
        form.reset(new fehlerform);
        fill("13", "Typen", "Form1");
        form->Command3->click();
        form->Command4->click();
        ASSERT_EQ(prompt.records.size(), 1) << c.name;
        EXPECT_TRUE(prompt.lastMessageText().startsWith(c.expectedStart)) << prompt.lastMessageText().toStdString();
        EXPECT_GT(prompt.lastMessageText().size(), c.expectedStart.size()) << c.name; // the server's reason follows
        EXPECT_TRUE(form->Command3->isEnabled()) << c.name;
        // The wait pointer must be taken back on the failing ways too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
}

namespace {
// The quit function is a plain function without captures, so the count and the window reach it
// through globals.
int g_quits = 0;
fehlerform *g_form = nullptr;
// Counts a program end and, if a window is set, presses the button again from inside it. A second
// unloading would call this function once more and show up as a count of 2.
void quitAndPressAgain()
{
    ++g_quits;
    if (g_form)
        g_form->unloadAllFormsGuarded(); // pressed again while the unloading runs
}
}

TEST_F(ReportFixture, EndingTheProgramTwiceDoesNothingMore)
{
    resetUnloadState();
    g_quits = 0;
    auto *f = new fehlerform; // UnloadAllForms deletes it later
    // The fixture's window goes, so that f is the only one left to unload.
    form.reset();
    g_form = f;
    setQuitFunction(&quitAndPressAgain);
    f->Command2->click();
    EXPECT_EQ(g_quits, 1);
    // Cleared before the deferred deletion below frees the window it points to.
    g_form = nullptr;
    setQuitFunction(nullptr);
    // No event loop runs here, so the posted deletion has to be carried out by hand, before the
    // next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetUnloadState();
}

TEST_F(ReportFixture, EndingTheProgramDuringTheBeepsLeavesTheWindowAliveUntilItsHandlerIsDone)
{
    resetUnloadState();
    g_quits = 0;
    setQuitFunction(&quitAndPressAgain);
    // A QPointer turns null when its window is deleted, which makes the moment of deletion
    // visible.
    QPointer<fehlerform> f = new fehlerform;
    form.reset();
    f->Label1->setText("13");
    QTimer::singleShot(0, f, [f] { f->Command2->click(); }); // runs inside the first pause
    QEvent activate(QEvent::WindowActivate);
    // The handler of this event pauses, and the pause runs the timer above. The button thus ends
    // the program while the handler is still at work on the window, so deleting it at once would
    // pull it away from under its own code.
    QCoreApplication::sendEvent(f, &activate);
    EXPECT_FALSE(f.isNull()); // still there while its own handler ran
    EXPECT_EQ(g_quits, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
    setQuitFunction(nullptr);
    resetUnloadState();
}

TEST_F(ReportFixture, EndingTheProgramIsRefusedWhileATransferRuns)
{
    resetUnloadState();
    g_quits = 0;
    setQuitFunction(&quitAndPressAgain);
    FaultPeer peer;
    // The peer stops answering at the store command, which keeps the upload open long enough for
    // the button to be pressed.
    ASSERT_TRUE(peer.start("ftp", "stall-stor")) << peer.errorText().toStdString();
    const QString local = env.root() + "/bild.png";
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    FTPSetTimeout(20);
    const int connection = FTPConnect("127.0.0.1", QString(), QString(), peer.port());
    ASSERT_GT(connection, 0) << FTPStatusMsg().toStdString();
    // An upload of the editor, say, that waits for its server.
    QTimer::singleShot(300, form.get(), [this] {
        form->Command2->click();
        Transfers::endAll(false);
    });
    // 0 means the upload failed, as expected, since it was ended from outside.
    EXPECT_EQ(FTPFileUpload(connection, 0, QString(), "/bild.png", local, FtpModeBinary), 0);
    FTPQuit(connection);
    EXPECT_EQ(g_quits, 0);
    EXPECT_FALSE(isUnloadingAllForms());
    EXPECT_EQ(prompt.messageTexts(), QStringList{"Eine Übertragung läuft noch. Bitte warten Sie, bis sie beendet ist."});
    // Once it ended, the button ends the program.
    QPointer<fehlerform> f = form.release();
    // The unique_ptr has given up the window, because unloading deletes it; otherwise it would be
    // deleted twice.
    f->Command2->click();
    EXPECT_EQ(g_quits, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setQuitFunction(nullptr);
    resetUnloadState();
}
