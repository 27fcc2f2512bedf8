// The attachment list on tab 6 and the image upload command, on the real main window.
#include "common/Forms.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "tests/servers/FtpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/compose/Attachments.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/compose/uploadmessage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <QListWidget>
#include <QPointer>
#include <gtest/gtest.h>

namespace {
// Gives each test its own main window, with settings in a temporary folder and dialogs answered by
// the scripted prompt. The window is driven through its real buttons and menu actions, and the
// results are read from the list and from the recorded requests.
class AttachmentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        form = defaultForm<Form1>();
        form->ensureLoaded();
        // Drops whatever loading the window has asked, so that a test's checks on the number of
        // records start from zero.
        prompt.clear();
    }
    void TearDown() override
    {
        // Deleting one window can destroy others that it owns. A QPointer to such a window becomes
        // null, and deleting null does nothing, so no window is deleted twice. The main window
        // goes here too, while env and prompt still exist.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // Carries out pending deleteLater() calls now, so that nothing from this test is deleted
        // during the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetUnloadState();
    }
    QStringList entries() const { return form->attachments()->paths(); }
    // Gives -1 when nothing is selected. It asks for the selected items because Qt keeps a current
    // row even after clearSelection().
    int selected() const
    {
        const auto items = form->lstAttachments->selectedItems();
        return items.isEmpty() ? -1 : form->lstAttachments->row(items.first());
    }
    bool removeEnabled() const { return form->Command6->isEnabled(); }
    void add(const QString &path)
    {
        // The path is queued before the click, since the file dialog is asked for during the
        // click. An empty path acts as a cancelled dialog.
        prompt.chooseFile(path);
        form->cmdAttachmentAdd->click();
    }
    // The button's own click event (a real click on a button with a drop-down
    // menu opens the menu in the current widget layer).
    void clickRemove() { emit form->Command6->Click(form->Command6->Index()); }
    // Adds through the real command, so the last path added ends up selected and the remove button
    // enabled.
    void fill(const QStringList &paths)
    {
        for (const QString &p : paths)
            add(p);
    }

    // Declared first and so destroyed last: the temporary settings are in place for the whole life
    // of the prompt.
    TestEnvironment env;
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
};

TEST_F(AttachmentsTest, AddAppendsSelectsAndAcceptsDuplicatesAndMissingFiles)
{
    EXPECT_FALSE(removeEnabled()) << "disabled when the window loads";
    add("/daten/a.pdf");
    ASSERT_EQ(prompt.records.size(), 1);
    EXPECT_EQ(prompt.records.first().kind, ScriptedPrompt::Record::OpenFile);
    EXPECT_EQ(prompt.records.first().title, "Anlage hinzufügen");
    // Qt separates the entries of a file filter with two semicolons, so a text without them holds
    // a single entry.
    EXPECT_FALSE(prompt.records.first().text.contains(";;")) << "one filter entry";
    add("/daten/a.pdf");
    add("/gibt/es/nicht.zip");
    EXPECT_EQ(entries(), (QStringList{"/daten/a.pdf", "/daten/a.pdf", "/gibt/es/nicht.zip"}));
    // Three entries have rows 0 to 2, so this is the one added last.
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(removeEnabled());
}

TEST_F(AttachmentsTest, CancelledDialogLeavesListAndButtonAlone)
{
    fill({"/a", "/b"});
    // fill() leaves "/b" selected. Without this step the button would be enabled anyway, and the
    // test could not show that a cancelled dialog leaves it disabled.
    form->lstAttachments->clearSelection();
    ASSERT_FALSE(removeEnabled());
    add(QString()); // cancel
    EXPECT_EQ(entries(), (QStringList{"/a", "/b"}));
    EXPECT_EQ(selected(), -1);
    EXPECT_FALSE(removeEnabled());
}

TEST_F(AttachmentsTest, RemoveSelectsTheFollowerOrTheNewLast)
{
    // Removing row 1 of A, B, C moves C up to row 1, where it is selected. Removing row 1 of A, C
    // leaves no follower, so the new last row 0 is selected. When the only entry goes, nothing is
    // selected and the button is disabled. A select value of -1 means that nothing is selected
    // before the click, and then the list stays as it was.
    struct Case {
        QStringList before;
        int select;
        QStringList after;
        int selectedAfter;
        bool enabledAfter;
    } cases[] = {
        {{"A", "B", "C"}, 1, {"A", "C"}, 1, true},
        {{"A", "C"}, 1, {"A"}, 0, true},
        {{"A"}, 0, {}, -1, false},
        {{"A", "B", "C"}, 0, {"B", "C"}, 0, true},
        {{"A", "B"}, -1, {"A", "B"}, -1, false},
    };
    for (const Case &c : cases) {
        // The cases share one window, so each starts by emptying the list that the case before it
        // left.
        form->lstAttachments->clear();
        fill(c.before);
        if (c.select >= 0)
            form->lstAttachments->setCurrentRow(c.select);
        else
            form->lstAttachments->clearSelection();
        EXPECT_EQ(removeEnabled(), c.select >= 0) << "a selection from code counts as a click";
        // Turned on by hand for the case without a selection: if the button is off afterwards, the
        // remove command itself has disabled it.
        form->Command6->setEnabled(true);
        clickRemove();
        EXPECT_EQ(entries(), c.after) << c.before.join(',').toStdString() << " / " << c.select;
        EXPECT_EQ(selected(), c.selectedAfter) << c.before.join(',').toStdString() << " / " << c.select;
        EXPECT_EQ(removeEnabled(), c.enabledAfter) << c.before.join(',').toStdString() << " / " << c.select;
    }
}

TEST_F(AttachmentsTest, RemoveAllAsksAndLeavesTheButtonAsItWas)
{
    fill({"A", "B"});
    ASSERT_TRUE(removeEnabled());
    prompt.answer(Prompt::Answer::No);
    form->Command6->triggerMenuItem("alle_anlagen");
    EXPECT_EQ(entries(), (QStringList{"A", "B"}));
    // A reference into the record list, so it is read before the next menu command appends another
    // record and may move the storage.
    const Prompt::Message &q = prompt.records.last().message;
    EXPECT_EQ(q.title, "Vorsicht!!!!");
    EXPECT_EQ(q.text, "Wollen Sie wirklich alle Anlagen löschen?");
    EXPECT_EQ(q.buttons, Prompt::Buttons::YesNo);

    prompt.answer(Prompt::Answer::Yes);
    form->Command6->triggerMenuItem("alle_anlagen");
    EXPECT_TRUE(entries().isEmpty());
    // Removing everything leaves the button enabled although the list is empty. The single remove
    // that follows finds no selection, and that is what disables it.
    EXPECT_TRUE(removeEnabled());
    clickRemove();
    EXPECT_FALSE(removeEnabled());

    fill({"C"});
    // Adding C has left a file request in the records. With it gone, an empty list proves that an
    // unknown menu key asks nothing.
    prompt.clear();
    form->Command6->triggerMenuItem("andere");
    EXPECT_TRUE(prompt.records.isEmpty());
    EXPECT_EQ(entries(), QStringList{"C"});
}

TEST_F(AttachmentsTest, UploadWithoutLocalImagesOnlyInforms)
{
    // The editor has to report that it is ready before a document is put into it.
    ASSERT_TRUE(form->HTMLed1->waitUntilReady());
    form->HTMLed1->setDocumentHtml("<p>Text ohne Bilder</p>");
    QAction *upload = form->menuAction("uplo");
    ASSERT_NE(upload, nullptr);
    upload->trigger();
    ASSERT_EQ(prompt.records.size(), 1);
    const Prompt::Message &box = prompt.records.first().message;
    EXPECT_EQ(box.text, "Es sind keine Bilder im lokalen Verzeichnis vorhanden, welche auf den Server geladen "
                        "werden können!");
    EXPECT_EQ(box.icon, Prompt::Icon::Information);
    EXPECT_EQ(box.title, "Orvane-Newsletter");
}

// Adds an FTP server and a local picture. The server is not started by this fixture, so a test can
// choose when it runs and can stop it again before the upload.
class ImageUploadTest : public AttachmentsTest {
protected:
    // A document with one local picture whose name needs encoding in an address.
    void placeLocalImage()
    {
        ASSERT_TRUE(form->HTMLed1->waitUntilReady());
        QDir().mkpath(env.file("images"));
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(env.file("images/mein bild.png")));
        // Full encoding turns the blank into %20, so the address ends in "mein%20bild.png" while
        // the file on disk is "mein bild.png". The upload has to handle both forms: the blank in
        // the server's file name and %20 in the new address.
        const QString src = QUrl::fromLocalFile(env.file("images/mein bild.png")).toString(QUrl::FullyEncoded);
        form->HTMLed1->setDocumentHtml("<p>Bild: <img src=\"" + src + "\"></p>");
        // Confirms that the editor counts the picture as local, which gives the counts after an
        // upload a known starting point.
        ASSERT_EQ(form->HTMLed1->LocalImageCount(), 1);
    }
    // Sets the values on the editor itself. The window is loaded by now, so values written to the
    // settings or typed on the tab would no longer reach it.
    void pointEditorAt(int port)
    {
        form->HTMLed1->setFtpServer(QStringLiteral("127.0.0.1:%1").arg(port));
        form->HTMLed1->setFtpUser(server.user());
        form->HTMLed1->setFtpPassword(server.password());
        // Relative to the server's root folder. A picture stored in bilder/ there gets an address
        // under the HTTP path set below.
        form->HTMLed1->setFtpServerPath("bilder");
        form->HTMLed1->setFtpHttpPath("https://www.example.org/bilder");
        form->HTMLed1->setFtpPassive(true);
        form->HTMLed1->setFtpTransferType("nb_Binary");
    }
    FtpTestServer server;
};

TEST_F(ImageUploadTest, LocalPicturesGoToTheServerAndPointThere)
{
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // The target folder is created on the server beforehand, so the upload finds it.
    QDir().mkpath(server.root() + "/bilder");
    placeLocalImage();
    pointEditorAt(server.port());
    form->menuAction("uplo")->trigger();
    // A successful upload shows no message; if there is one, its text is printed with the failure.
    EXPECT_TRUE(prompt.messageTexts().isEmpty()) << prompt.lastMessageText().toStdString();
    QFile uploaded(server.root() + "/bilder/mein bild.png");
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    QFile local(env.file("images/mein bild.png"));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // A byte-for-byte comparison, since a transfer that converted line ends would damage a PNG.
    EXPECT_EQ(uploaded.readAll(), local.readAll());
    EXPECT_TRUE(form->HTMLed1->DocumentHtml().contains("https://www.example.org/bilder/mein%20bild.png"));
    EXPECT_EQ(form->HTMLed1->LocalImageCount(), 0);
}

TEST_F(ImageUploadTest, FailedUploadIsReported)
{
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // Read while the server runs, so the editor gets a real port number that has just been freed.
    const int port = server.port();
    server.stop(); // nothing listens there any more
    placeLocalImage();
    pointEditorAt(port);
    form->menuAction("uplo")->trigger();
    ASSERT_EQ(prompt.messageTexts().size(), 1);
    EXPECT_TRUE(prompt.lastMessageText().startsWith("Die lokalen Bilder konnten nicht alle"));
    EXPECT_EQ(prompt.records.first().message.icon, Prompt::Icon::Critical);
    // The count is still 1, so the picture remains a candidate for another upload.
    EXPECT_EQ(form->HTMLed1->LocalImageCount(), 1) << "the address stays local";
}

// The editor takes the upload values from tab 3 once, when the window loads:
// what the user changes there later, saved or not, waits for the next start.
class ImageUploadFromStartTest : public ImageUploadTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the test does not run
        // without a server.
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        QDir().mkpath(server.root() + "/bilder");
        const QString section = QStringLiteral("Bilder_FTP");
        Settings::set(section, "Server", QStringLiteral("127.0.0.1:%1").arg(server.port()));
        Settings::set(section, "User", server.user());
        // The settings hold the password in protected form, unlike pointEditorAt(), which hands it
        // to the editor as it is.
        Settings::set(section, "Passwort", SecretProtection::protect(server.password()));
        Settings::set(section, "Mode", "True");
        Settings::set(section, "Transfer", "nb_Binary");
        Settings::set(section, "ServerPfad", "bilder");
        Settings::set(section, "HTTPPfad", "https://www.example.org/bilder");
        // Has to come last: it builds and loads the window, and the editor takes its upload values
        // at that moment. Settings written after this call would be too late.
        AttachmentsTest::SetUp();
    }
};

TEST_F(ImageUploadFromStartTest, LaterChangesOnTheUploadTabWaitForTheNextStart)
{
    placeLocalImage();
    // These four values would send the upload elsewhere, so a picture that still arrives proves
    // that the editor kept the values from the load.
    form->txtServer->setText("127.0.0.1:1");
    form->txtUser->setText("falsch");
    form->txtServerPfad->setText("anderswo");
    form->txtHTTPPfad->setText("https://falsch.example/x");
    form->Command5->click();
    ASSERT_EQ(Settings::get("Bilder_FTP", "Server"), "127.0.0.1:1") << "the change was saved";
    // Forgets anything that saving has asked or reported, so the check below covers the upload
    // alone.
    prompt.clear();

    form->menuAction("uplo")->trigger();
    EXPECT_TRUE(prompt.messageTexts().isEmpty()) << prompt.lastMessageText().toStdString();
    EXPECT_TRUE(QFile::exists(server.root() + "/bilder/mein bild.png"));
    EXPECT_TRUE(form->HTMLed1->DocumentHtml().contains("https://www.example.org/bilder/mein%20bild.png"));
    EXPECT_FALSE(form->HTMLed1->DocumentHtml().contains("falsch.example"));
}

TEST(UploadHint, ButtonsCloseAndOneAsksForTheSettings)
{
    // A click closes the window, so each button gets a fresh one with its own request counter.
    // Both buttons close it, but only the second also emits settingsRequested, and exactly once.
    for (int button : {1, 2}) {
        uploadmessage hint;
        int requests = 0;
        QObject::connect(&hint, &uploadmessage::settingsRequested, [&] { ++requests; });
        hint.show();
        (button == 1 ? hint.Command1 : hint.Command2)->click();
        EXPECT_FALSE(hint.isVisible()) << button;
        EXPECT_EQ(requests, button == 2 ? 1 : 0) << button;
        EXPECT_EQ(hint.windowTitle(), "Hinweis");
        EXPECT_EQ(hint.Command1->Caption(), "&Okay");
        EXPECT_EQ(hint.Command2->Caption(), "&Einstellungen vornehmen");
    }
    const QStringList paragraphs = uploadmessage::hintText().split("\n\n");
    // Fatal on a mismatch, because the checks below index the list up to 2.
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_TRUE(paragraphs[1].contains("\"Newsletter /  Lokale Bilder up- loaden...\""));
    EXPECT_TRUE(paragraphs[2].endsWith("\"Einstellungen vornehmen\"."));
    const QString expected[] = {
        QStringLiteral("Bitte beachten Sie, dass alle Bilder, welche Sie lokal in den Text einfügen, erst auf den "
                       "Server galaden werden müssen."),
        QStringLiteral("Klicken Sie dazu im Menü auf \"Newsletter /  Lokale Bilder up- loaden...\". Die Bilder "
                       "werden dann auf Ihren Server gespeichert und der Pfad zu den Bildern wird automatisch "
                       "umgewandelt."),
        QStringLiteral("Die Einstellungen, wo Ihre Bilder auf Ihren Server gespeichert werden nehmen Sie bitte im "
                       "Reiter/Tab \"Bilder-Upload\" vor oder klicken Sie auf den Button \"Einstellungen "
                       "vornehmen\"."),
    };
    // The wording is compared character by character, so a change to the hint text has to be made
    // here as well.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(paragraphs[i], expected[i]) << i;
    uploadmessage hint;
    EXPECT_EQ(hint.Label1->text(), uploadmessage::hintText());
}
}
