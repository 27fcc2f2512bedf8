#include "tests/workbench/sending/SendRunFixture.h"

#include "common/RuntimeError.h"

#include <stdexcept>

#include "workbench/sending/RunState.h"

#include <gtest/gtest.h>

namespace {
// Compared as a whole with the recorded input box, line break included.
const QString kAsk = QStringLiteral("Bitte geben Sie hier die eMail-Adresse\r\nein, an welche die Testmail gesendet werden soll.");
}

TEST(TestMessageWindow, AfterARunItCarriesTheLastMarkedRowAndGoesToTheTypedAddress)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.form->xpOption1->setValue(true);
    w.pressSend();
    // The run takes indexes 0 to 2 on the server, so the test message below is number 3.
    ASSERT_EQ(w.server.messages().size(), 3);
    ASSERT_EQ(w.runFolders().size(), 1);
    const QString runFolder = ProgramFolder::file("archiv/" + w.runFolders().first());
    // File names in the archive folder after the run, kept to show later that the test message
    // adds none.
    const QStringList archived = QDir(runFolder).entryList(QDir::Files);

    w.form->txtFirma->setText("");        // not put: the run's organisation stays
    w.form->ZIPCheck1->setValue(0);       // the test message packs from 1000 kB all the same
    w.form->txtKB->setText("5");
    // Added after the run, so only the test message carries it. It arrives under its own name, not
    // packed.
    w.form->lstAttachments->addItem(w.env.file("emails.dat"));
    w.prompt.typeText(QStringLiteral("pruefer@example.org"));
    w.form->cmdSend->triggerMenuItem("testmail");

    ASSERT_EQ(w.server.messages().size(), 4);
    EXPECT_EQ(w.server.recipients(3), QStringList{"pruefer@example.org"});
    const QJsonObject m = w.server.parse(3);
    const QString values = "Anrede9 Vor9 Nach9, r9@example.org von 10";
    EXPECT_TRUE(partText(m, "text/html").contains(values)) << partText(m, "text/html").toStdString();
    EXPECT_TRUE(partText(m, "text/html").contains("abmelden?e=r9@example.org"));
    EXPECT_TRUE(partText(m, "text/plain").contains(values)) << partText(m, "text/plain").toStdString();
    EXPECT_EQ(header(m, "Organization"), "Firma GmbH");
    EXPECT_EQ(attachmentNames(m), QStringList{"emails.dat"});
    EXPECT_EQ(w.form->moxSMTP1->ZipThreshold(), 1000);
    EXPECT_EQ(w.form->moxSMTP1->ArchiveFile(), QString());
    EXPECT_EQ(w.form->Label4->text(), "9");

    // One record for run and test message together: the run itself asked nothing.
    ASSERT_EQ(w.prompt.records.size(), 1);
    EXPECT_EQ(w.prompt.records[0].kind, ScriptedPrompt::Record::Input);
    EXPECT_EQ(w.prompt.records[0].title, "Testmail");
    EXPECT_EQ(w.prompt.records[0].text, kAsk);
    // Its success row names the typed address; no new archive, no dialog.
    EXPECT_EQ(w.statusRows().first(), "Wahr;pruefer@example.org;Gesendet;12 okay");
    EXPECT_EQ(w.runFolders().size(), 1);
    EXPECT_EQ(QDir(runFolder).entryList(QDir::Files), archived);
    EXPECT_EQ(w.completion.subjects.size(), 1); // the run's only
    EXPECT_TRUE(w.form->cmdSend->isEnabled());
    EXPECT_FALSE(RunState::sendRunActive());
}

TEST(TestMessageWindow, BeforeAnyRunItIsSentWithTheRowMarkersEmpty)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    w.prompt.typeText(QStringLiteral("pruefer@example.org"));
    w.form->cmdSend->triggerMenuItem("testmail");

    ASSERT_EQ(w.server.messages().size(), 1);
    const QJsonObject m = w.server.parse(0);
    // With an empty address the comma, its space and the space before "von" stand side by side.
    // The count of 10 comes from the list, not from a row, so it is filled even now.
    EXPECT_TRUE(partText(m, "text/plain").contains(",  von 10")) << partText(m, "text/plain").toStdString();
    EXPECT_EQ(header(m, "Organization"), ""); // nothing put before
    // Label4 still shows its own name, which is no row number. So the message goes out, but no
    // status row is added for it.
    EXPECT_EQ(w.form->Label4->text(), "Label4");
    EXPECT_EQ(w.form->anwen->text(), "Testemail");
    EXPECT_TRUE(w.statusRows().isEmpty());
    EXPECT_TRUE(w.runFolders().isEmpty());
}

TEST(TestMessageWindow, FailuresAreReportedWithTheTypedAddress)
{
    struct Case { std::optional<QString> typed; bool serverUp; QString expectedRowStart; int boxes; };
    const QList<Case> cases = {
        {QStringLiteral("abgelehnt@example.org"), true, "Falsch;abgelehnt@example.org;", 0},
        {std::nullopt, true, "Falsch;;", 0},                         // Cancel: an empty address
        {QStringLiteral("pruefer@example.org"), false, "", 1},       // no connection: box, no row
    };
    for (const Case &c : cases) {
        SendWindow w;
        SmtpTestServer::Options options;
        options.rejectRecipients = {"abgelehnt@example.org"};
        ASSERT_TRUE(w.start(tenRowsMarked259(), options)) << w.server.errorText().toStdString();
        // Points the form at another port while the test server keeps running, so that connecting
        // fails.
        if (!c.serverUp)
            w.form->txtSMTPPort->setText(QString::number(ServerProcess::freePort()));
        w.prompt.typeText(c.typed);
        w.form->cmdSend->triggerMenuItem("testmail");

        EXPECT_EQ(w.server.messages().size(), 0);
        QStringList boxes;
        // The input box is recorded too; only message boxes count here.
        for (const ScriptedPrompt::Record &r : w.prompt.records)
            if (r.kind == ScriptedPrompt::Record::Message)
                boxes << r.message.text;
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(boxes[0].startsWith("Fehler beim Verbinden mit dem Mailserver\r\n"));
        }
        // An empty start stands for no row at all. It needs its own branch, since every text
        // starts with an empty one.
        if (c.expectedRowStart.isEmpty()) {
            EXPECT_TRUE(w.statusRows().isEmpty());
        } else {
            ASSERT_EQ(w.statusRows().size(), 1);
            EXPECT_TRUE(w.statusRows()[0].startsWith(c.expectedRowStart)) << w.statusRows()[0].toStdString();
        }
        // After a refusal, a cancel or a failed connection the buttons are back as before the
        // send.
        EXPECT_TRUE(w.form->cmdSend->isEnabled());
        EXPECT_FALSE(w.form->cmdCancel->isEnabled());
        EXPECT_TRUE(w.completion.subjects.isEmpty());
    }
}

TEST(TestMessageWindow, AFaultWhileSendingIsReportedWithItsOwnText)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    // A handler of the control fails while the message goes out: the control
    // itself has no error to tell.
    const struct {
        const char *name;
        std::function<void()> fault;
        QString row;
    } cases[] = {
        {"run-time error", [] { throw RuntimeError(RuntimeError::PathFileAccess, QStringLiteral("Pfad-/Dateizugriffsfehler")); },
         "Falsch;pruefer@example.org;Pfad-/Dateizugriffsfehler;75"},
        {"other fault", [] { throw std::runtime_error("kaputt"); }, "Falsch;pruefer@example.org;kaputt;0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto handler = QObject::connect(w.form->moxSMTP1, &moxSMTP::MessageSent, c.fault);
        w.prompt.typeText(QStringLiteral("pruefer@example.org"));
        w.form->cmdSend->triggerMenuItem("testmail");
        QObject::disconnect(handler);
        ASSERT_FALSE(w.statusRows().isEmpty());
        EXPECT_EQ(w.statusRows()[0], c.row);
        EXPECT_TRUE(w.form->cmdSend->isEnabled());
    }
}

TEST(TestMessageWindow, OnlyTheTestmailItemStartsItAndTheSubjectIsCheckedFirst)
{
    SendWindow w;
    ASSERT_TRUE(w.start(tenRowsMarked259())) << w.server.errorText().toStdString();
    // Calls the handler with a key that is not "testmail"; it must return before asking for an
    // address.
    w.testMessage()->onSendMenu("anders");
    EXPECT_TRUE(w.prompt.records.isEmpty());

    w.form->txtBetreff->setText("");
    // Yes to the question about the missing subject ends the attempt: the form switches to tab 7
    // and nothing is sent.
    w.prompt.answer(Prompt::Answer::Yes);
    w.form->cmdSend->triggerMenuItem("testmail");
    ASSERT_EQ(w.prompt.records.size(), 1); // the question only, no input box
    EXPECT_EQ(w.prompt.records[0].message.title, "Fehlende Eingabe");
    EXPECT_EQ(w.form->moxTabStrip1->SelectedTab(), 7);
    EXPECT_EQ(w.server.messages().size(), 0);
}
