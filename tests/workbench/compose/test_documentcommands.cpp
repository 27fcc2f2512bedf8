// The document commands of the main window's tool bar, driven through the real
// tool bar, editor and a temporary program folder.
#include "common/Forms.h"
#include "common/Product.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Shell.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/compose/DocumentCommands.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/sending/RunState.h"
#include "workbench/compose/uploadmessage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// Counts quit requests. It is a global because the quit function is handed over as a plain
// function with no access to the fixture. SetUp sets it back to 0, so a test can expect exactly 0
// or 1.
int g_quits = 0;
void countQuit() { ++g_quits; }

// Runs each test on a freshly loaded main window with three outlets caught: message and file
// dialogs go to prompt, program starts to launched, quits to g_quits. A test queues its answers
// first, presses a real button, then compares caption, path label, editor and files on disk. The
// window is deleted in TearDown, before the members it may still use are destroyed.
class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_quits = 0;
        // Reset here and again in TearDown, so that a test that quits does not hand its unload
        // state on to the next one.
        resetUnloadState();
        setQuitFunction(&countQuit);
        // Records the call instead of starting anything, and returns true to report a successful
        // start. The lambda holds this, so TearDown has to replace it before the fixture is gone.
        setShellLauncher([this](const ShellCall &call) {
            launched.append(call);
            return true;
        });
        form = defaultForm<Form1>();
        form->ensureLoaded();
        // The editor's page gets ready asynchronously and the tests read and edit its text at
        // once. If this fails, the test body is skipped but TearDown still runs.
        ASSERT_TRUE(form->HTMLed1->waitUntilReady());
        // Drops whatever was recorded while loading, so that a test can count its own records from
        // 0.
        prompt.clear();
    }
    void TearDown() override
    {
        // Both flags are process-wide and written through the returned reference. Clearing them
        // here also covers a test that stopped early with a flag still set; otherwise later tests
        // would be refused.
        RunState::sendRunActive() = false;
        RunState::mailboxFetchActive() = false;
        // Guarded pointers, because deleting one window also deletes the dialogs parented to it.
        // Such an entry then reads as null, and deleting null does nothing.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // No event loop runs between tests, so objects released with deleteLater() are deleted
        // here by hand, while the launcher and quit function are still the recording ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setShellLauncher({});
        setQuitFunction(nullptr);
        resetUnloadState();
    }

    // Runs the whole command before it returns, including its questions, so answers must be queued
    // beforehand. Qt's click() does nothing on a disabled button.
    void press(const QString &key) { form->Coolbar1->ButtonItem(key)->button()->click(); }
    // Positions count from 1; position 5 is the button with the key "speichern2".
    bool quickSaveEnabled() const { return form->Coolbar1->ButtonItem(5)->Enabled(); }
    QString caption() const { return form->windowTitle(); }
    // Builds the caption the window must show for an open file: for /x/brief.html it ends in
    // [/x/brief.html*] with unsaved edits and in [/x/brief.html] without. With no file open the
    // caption is the bare product caption, which tests compare directly.
    QString fileCaption(const QString &path, bool modified) const
    {
        return Product::caption() + "   -   [" + path + (modified ? "*]" : "]");
    }
    // An edit as the user makes it: the editor reports the change itself.
    void editDocument(const QString &html)
    {
        int reports = 0;
        // Declared after reports and so destroyed before it, which cuts both connections. Without
        // it a later signal would write to a counter that no longer exists.
        QObject guard;
        QObject::connect(form->HTMLed1, &HTMLed::Changed, &guard, [&] { ++reports; });
        QObject::connect(form->HTMLed1, &HTMLed::Modified, &guard, [&] { ++reports; });
        form->HTMLed1->InsertHtml(html, 2);
        QElapsedTimer t;
        t.start();
        // The page reports the change some time after the call, so events are processed in slices
        // of up to 50 ms until the first report, for at most 5 seconds.
        while (reports == 0 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A fatal check in a helper returns from the helper only; the calling test goes on,
        // already marked as failed.
        ASSERT_GT(reports, 0) << "the editor reported no change";
    }
    QString writeHtml(const QString &name, const QByteArray &body)
    {
        env.writeFile(name, "<html><head><title>t</title></head><body>" + body + "</body></html>");
        return env.file(name);
    }
    // A file that cannot be opened gives empty bytes, so contains() is false both for missing text
    // and for a missing file.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Closes the hint window, once it is up, with one of its buttons; `seen` runs first.
    void answerHintWith(int button, std::function<void()> seen = {})
    {
        // Must be set up before the press that opens the hint: the press blocks in the modal
        // window's own event loop, and the timer fires inside that loop. Its parent is the window,
        // so a timer whose hint did not come goes away with it.
        auto *timer = new QTimer(form);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, form, [timer, button, seen] {
            // Null while no modal window is up, and also null for a modal window of another type;
            // in both cases the next tick looks again.
            auto *hint = qobject_cast<uploadmessage *>(QApplication::activeModalWidget());
            if (!hint)
                return;
            // Stopped before the hook and the click, which may process events and would otherwise
            // let the timer fire again. It is released with deleteLater() because this code runs
            // inside its own signal.
            timer->stop();
            timer->deleteLater();
            // The hint is still open here, so the hook sees the window in the middle of the
            // command.
            if (seen)
                seen();
            (button == 1 ? hint->Command1 : hint->Command2)->click();
        });
        timer->start();
    }

    // Declared first and so destroyed last: the temporary folder outlives the prompt and the
    // recorded calls.
    TestEnvironment env{true};
    ScriptedPrompt prompt;
    QList<ShellCall> launched;

    // A stand-in updater beside the test binary, removed again with the guard.
    struct InstalledUpdater {
        // The install folder is that of the test binary, not the temporary program folder, so the
        // file has to be removed explicitly.
        QString path = ProgramFolder::installFolder() + "/orvane-newsletter-update";
        InstalledUpdater()
        {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("#!/bin/sh\nexit 0\n");
            f.close();
            // Gives the owner the right to execute the script. The fixture's launcher merely
            // records the call, so the script is not run by these tests.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Runs on an early return too. A leftover file would break the test that expects no
        // updater to be installed.
        ~InstalledUpdater() { QFile::remove(path); }
    };
    // Not owned through this pointer: TearDown deletes the window by way of the list of top-level
    // widgets.
    Form1 *form = nullptr;
};

TEST_F(DocumentCommandsTest, OpenEditQuickSaveAndNewFollowTheFileState)
{
    const QString path = writeHtml("brief.html", "<p>Erster Stand</p>");
    EXPECT_FALSE(quickSaveEnabled());

    // Queued before the press, since the command opens its dialog and goes on within the click.
    prompt.chooseFile(path);
    press("laden");
    EXPECT_EQ(form->Label15->text(), path);
    EXPECT_EQ(caption(), fileCaption(path, false));
    EXPECT_TRUE(form->HTMLed1->DocumentText().contains("Erster Stand"));
    EXPECT_FALSE(quickSaveEnabled());

    editDocument("<b>Zusatz</b>");
    editDocument("<i>noch einer</i>");
    EXPECT_EQ(caption(), fileCaption(path, true)) << "one star however many edits";
    EXPECT_TRUE(quickSaveEnabled());

    // Saving writes both edits and clears the star and the button together.
    press("speichern2");
    EXPECT_EQ(caption(), fileCaption(path, false));
    EXPECT_FALSE(quickSaveEnabled());
    EXPECT_TRUE(fileBytes(path).contains("Zusatz"));
    EXPECT_TRUE(fileBytes(path).contains("noch einer"));

    // "neu": Cancel changes nothing.
    form->txtBetreff->setText("Betreff");
    form->Check1->setValue(1);
    form->lstAttachments->addItem("/tmp/anlage.pdf");
    // From here on the subject, the check box and the attachment list are filled, so that a Cancel
    // that cleared any of them would show.
    prompt.answer(Prompt::Answer::Cancel);
    press("neu");
    EXPECT_EQ(caption(), fileCaption(path, false));
    EXPECT_EQ(form->Label15->text(), path);
    EXPECT_EQ(form->txtBetreff->Text(), "Betreff");
    EXPECT_EQ(form->Check1->Value(), 1);
    EXPECT_EQ(form->lstAttachments->count(), 1);
    EXPECT_TRUE(form->HTMLed1->DocumentText().contains("Zusatz"));

    // OK empties everything; the hint comes while the text is still there.
    form->moxTabStrip1->setSelectedTab(1);
    // Filled in by the hook while the hint is open. The starting values false and 0 make the
    // checks below fail if the hint does not appear, and the tab was put on 1 so that a 5 can only
    // come from the command.
    bool textPresentDuringHint = false;
    int tabDuringHint = 0;
    answerHintWith(1, [&] {
        textPresentDuringHint = form->HTMLed1->DocumentText().contains("Zusatz");
        tabDuringHint = form->moxTabStrip1->SelectedTab();
    });
    prompt.answer(Prompt::Answer::Ok);
    press("neu");
    // Guards last(). The records hold the file dialog and both questions; the hint is a real
    // window answered by the timer, so the last record is the question answered with OK.
    ASSERT_GE(prompt.records.size(), 2);
    const Prompt::Message &question = prompt.records.last().message;
    EXPECT_EQ(question.title, "Neue Nachricht");
    EXPECT_EQ(question.buttons, Prompt::Buttons::OkCancel);
    // Lines are separated by a bare carriage return. The five are one after "dann", one after
    // "Betreff-", two after "gelöscht." and one after "auf".
    EXPECT_EQ(question.text.count('\r'), 5);
    EXPECT_FALSE(question.text.contains('\n'));
    EXPECT_TRUE(textPresentDuringHint);
    EXPECT_EQ(tabDuringHint, 5);
    EXPECT_EQ(caption(), Product::caption());
    EXPECT_EQ(form->Label15->text(), "");
    EXPECT_FALSE(quickSaveEnabled());
    EXPECT_EQ(form->txtBetreff->Text(), "");
    EXPECT_EQ(form->Check1->Value(), 0);
    EXPECT_EQ(form->lstAttachments->count(), 0);
    EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 5);
    // Trimmed, so that white space in the emptied page does not count as text.
    EXPECT_TRUE(form->HTMLed1->DocumentText().trimmed().isEmpty());

    // Without a current file an edit marks nothing.
    editDocument("<p>frei</p>");
    EXPECT_EQ(caption(), Product::caption());
    EXPECT_FALSE(quickSaveEnabled());
}

// Each question word for word; any answer but the confirming one leaves the
// document, the subject and the program as they were.
TEST_F(DocumentCommandsTest, QuestionsReadExactlyAndOnlyTheConfirmingAnswerActs)
{
    const QString path = writeHtml("bleibt.html", "<p>bleibt</p>");
    prompt.chooseFile(path);
    press("laden");
    form->txtBetreff->setText("Betreff");
    form->Check1->setValue(1);
    // Quitting deletes the files in this folder, so the picture shows that a No stops before that
    // step.
    env.writeFile("images/bild.png", "png");
    // The key and the queued answer come first, then the four parts of the expected message box.
    struct Case {
        const char *key;
        Prompt::Answer answer;
        const char *title;
        Prompt::Icon icon;
        Prompt::Buttons buttons;
        QString text;
    } cases[] = {
        {"neu", Prompt::Answer::Cancel, "Neue Nachricht", Prompt::Icon::Question, Prompt::Buttons::OkCancel,
         QStringLiteral("Wenn Sie jetzt eine neue Nachricht verfassen möchten, dann\r"
                        "wird (falls vorhanden) der Nachrichtentext, die Betreff-\r"
                        "zeile und die Liste mit den Anhängen gelöscht.\r\r"
                        "Falls Sie zuvor Daten sichern möchten, klicken Sie bitte auf\r\"Abbrechen\".")},
        {"beenden", Prompt::Answer::No, "Programm beenden", Prompt::Icon::Question, Prompt::Buttons::YesNo,
         QStringLiteral("Wollen Sie das Programm wirklich beenden?")},
        {"upda", Prompt::Answer::No, "Online-Update", Prompt::Icon::Information, Prompt::Buttons::YesNo,
         QStringLiteral("Um das Update-Modul nun aufzurufen, wird das Programm\r"
                        "für diesen Vorgang kurz geschlossen.\r\r"
                        "Wenn ein Update vorhanden ist, wird dieses direkt installiert\r"
                        "und das Hauptprogramm wird anschließend wieder aufgerufen.\r\r"
                        "Bitte sichern Sie zurvor Ihre eingegebenen Daten.\r\r"
                        "Soll das Update-Modul nun aufgerufen werden?")},
    };
    // The update asks only when there is an updater to start.
    const InstalledUpdater updater;
    for (const Case &c : cases) {
        prompt.clear();
        prompt.answer(c.answer);
        press(c.key);
        // Exactly one record: after the declining answer no further box may follow. Being fatal,
        // it also protects first() below.
        ASSERT_EQ(prompt.records.size(), 1) << c.key;
        const Prompt::Message &q = prompt.records.first().message;
        EXPECT_EQ(q.text, c.text) << c.key;
        EXPECT_EQ(q.title, c.title) << c.key;
        EXPECT_EQ(q.icon, c.icon) << c.key;
        EXPECT_EQ(q.buttons, c.buttons) << c.key;
        EXPECT_EQ(g_quits, 0) << c.key;
        EXPECT_EQ(form->Label15->text(), path) << c.key;
        EXPECT_EQ(caption(), fileCaption(path, false)) << c.key;
        EXPECT_EQ(form->txtBetreff->Text(), "Betreff") << c.key;
        EXPECT_EQ(form->Check1->Value(), 1) << c.key;
        EXPECT_TRUE(form->HTMLed1->DocumentText().contains("bleibt")) << c.key;
        EXPECT_TRUE(QFile::exists(env.file("images/bild.png"))) << c.key;
    }
    // Checked once after the loop, because launched collects over all three commands.
    EXPECT_TRUE(launched.isEmpty());
}

// Its counterpart is button 1, which leaves the window on tab 5. No file was opened here, so the
// hint does not depend on one.
TEST_F(DocumentCommandsTest, HintSettingsButtonEndsOnTheUploadTab)
{
    answerHintWith(2);
    prompt.answer(Prompt::Answer::Ok);
    press("neu");
    EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 3);
}

// Opening a second file, with or without edits to the first: the editor reports the
// load as a change while the first file is still current, yet once the second file is
// open the caption shows it unchanged, and the quick-save key follows the caption.
// Its first edit marks it; quick save then writes it, never the first file.
TEST_F(DocumentCommandsTest, SecondFileOpenedWithUnsavedEditsIsTheOneQuickSaved)
{
    for (const bool editFirst : {true, false}) {
        SCOPED_TRACE(editFirst ? "first file edited" : "first file unedited");
        // Both files are written anew in each round, which removes the "geaendert" and "neu" of
        // the round before. The second round starts with the second file still open and saved.
        const QString first = writeHtml("eins.html", "<p>eins</p>");
        const QString second = writeHtml("zwei.html", "<p>zwei</p>");
        prompt.chooseFile(first);
        press("laden");
        if (editFirst)
            editDocument("<b>geaendert</b>");
        prompt.chooseFile(second);
        press("laden");
        EXPECT_FALSE(quickSaveEnabled()) << "after an open the key follows the caption";
        EXPECT_EQ(caption(), fileCaption(second, false));
        // Pressed while the key is reported as disabled. The edit to the first file was given up
        // by opening the second, so it must not reach the first file now.
        press("speichern2");
        EXPECT_TRUE(fileBytes(second).contains("zwei"));
        EXPECT_FALSE(fileBytes(first).contains("geaendert"));

        editDocument("<i>neu</i>");
        EXPECT_EQ(caption(), fileCaption(second, true));
        EXPECT_TRUE(quickSaveEnabled());
        press("speichern2");
        EXPECT_TRUE(fileBytes(second).contains("neu"));
        EXPECT_FALSE(fileBytes(first).contains("neu"));
        EXPECT_FALSE(quickSaveEnabled());
    }
}

TEST_F(DocumentCommandsTest, SaveAsOverwritesWithoutQuestionAndKeepsTypedName)
{
    // Sets the content with no file open, so the path label and the caption have to come from the
    // save itself.
    form->HTMLed1->setDocumentHtml("<p>Neuer Inhalt</p>");
    const QString existing = writeHtml("alt.html", "<p>alt</p>");
    const QString bare = env.file("ohne_endung");
    for (const QString &target : {existing, bare}) {
        prompt.clear();
        prompt.chooseFile(target);
        press("speichern");
        // messageTexts() holds message boxes only. The file dialog is in records, as the checks
        // after the loop show.
        EXPECT_TRUE(prompt.messageTexts().isEmpty()) << "no question for " << target.toStdString();
        EXPECT_TRUE(fileBytes(target).contains("Neuer Inhalt")) << target.toStdString();
        EXPECT_EQ(form->Label15->text(), target);
        EXPECT_EQ(caption(), fileCaption(target, false));
        EXPECT_FALSE(quickSaveEnabled());
    }
    // The name is kept as typed: saving as "ohne_endung" must not produce "ohne_endung.html" as
    // well.
    EXPECT_FALSE(QFile::exists(bare + ".html"));
    ASSERT_FALSE(prompt.records.isEmpty());
    EXPECT_EQ(prompt.records.first().kind, ScriptedPrompt::Record::SaveFile);
    EXPECT_TRUE(prompt.records.first().text.startsWith("HTML Datei (*.html)"));
}

TEST_F(DocumentCommandsTest, CancelledDialogsChangeNothing)
{
    const QString path = writeHtml("offen.html", "<p>offen</p>");
    prompt.chooseFile(path);
    press("laden");
    editDocument("<b>ungesichert</b>");
    form->lstAttachments->addItem("/tmp/a.pdf");
    // The complete HTML is kept, so the comparison also notices changes to markup that the plain
    // text would hide.
    const QString html = form->HTMLed1->DocumentHtml();
    const QString title = caption();
    for (const char *key : {"laden", "speichern"}) {
        prompt.chooseFile(QString()); // cancel
        press(key);
        EXPECT_EQ(caption(), title) << key;
        EXPECT_EQ(form->Label15->text(), path) << key;
        EXPECT_TRUE(quickSaveEnabled()) << key;
        EXPECT_EQ(form->HTMLed1->DocumentHtml(), html) << key;
    }

    // The attachment dialog shares the window's file dialog and leaves it set up
    // its own way (cancel as an error, its title and filter): a cancel here must
    // still be a quiet cancel, in the HTML dialog with the platform's title.
    prompt.chooseFile("/daten/anlage.pdf");
    form->cmdAttachmentAdd->click();
    // One attachment was added by hand above and one by this dialog. A count of 2 proves that the
    // dialog really ran before the next loop relies on it.
    ASSERT_EQ(form->lstAttachments->count(), 2);
    for (const char *key : {"laden", "speichern"}) {
        prompt.clear();
        prompt.chooseFile(QString());
        press(key);
        ASSERT_EQ(prompt.records.size(), 1) << key;
        // An empty title leaves the choice to the platform; a title left over from the attachment
        // dialog would show up here.
        EXPECT_EQ(prompt.records.first().title, "") << key;
        EXPECT_TRUE(prompt.records.first().text.startsWith("HTML Datei (*.html)")) << key;
        EXPECT_TRUE(prompt.records.first().text.contains("HTM Datei (*.htm)")) << key;
        EXPECT_EQ(caption(), title) << key;
        EXPECT_EQ(form->Label15->text(), path) << key;
        EXPECT_TRUE(quickSaveEnabled()) << key;
        EXPECT_EQ(form->HTMLed1->DocumentHtml(), html) << key;
    }
}

TEST_F(DocumentCommandsTest, FailedQuickSaveKeepsTheMarkAndTheButton)
{
    const QString path = writeHtml("schnell.html", "<p>alt</p>");
    prompt.chooseFile(path);
    press("laden");
    editDocument("<b>ungesichert</b>");
    // A folder where the file was: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path));
    // A folder with the file's name blocks writing for every user, root included, which taking
    // away write permission would not.
    ASSERT_TRUE(QDir().mkpath(path));
    prompt.clear();
    press("speichern2");
    EXPECT_EQ(caption(), fileCaption(path, true));
    EXPECT_TRUE(quickSaveEnabled());
    // One message for the failure and no more. The prompt was cleared after the open, so nothing
    // else is counted.
    ASSERT_EQ(prompt.messageTexts().size(), 1);
    EXPECT_TRUE(prompt.lastMessageText().contains("nicht gespeichert"));

    // Once the place is free again, the same button saves the edits.
    ASSERT_TRUE(QDir(path).removeRecursively());
    press("speichern2");
    EXPECT_EQ(caption(), fileCaption(path, false));
    EXPECT_FALSE(quickSaveEnabled());
    EXPECT_TRUE(fileBytes(path).contains("ungesichert"));
}

TEST_F(DocumentCommandsTest, FailedOpenOrSaveIsShownAndKeepsTheCurrentFile)
{
    const QString path = writeHtml("ziel.html", "<p>ziel</p>");
    prompt.chooseFile(path);
    press("laden");
    editDocument("<b>neu</b>");
    // A plain file with this name makes any path below it impossible to create, whatever rights
    // the test runs with.
    env.writeFile("kein_ordner", "a file where a folder should be");
    struct Case {
        const char *key;
        QString chosen;
        const char *message;
    } cases[] = {
        {"speichern", env.file("kein_ordner/datei.html"), "nicht gespeichert"},
        {"laden", env.file("gibt_es_nicht.html"), "nicht geöffnet"},
    };
    // The current file is ziel.html with unsaved edits throughout. Neither failure may move the
    // path label to the chosen name or take away the star.
    for (const Case &c : cases) {
        prompt.clear();
        prompt.chooseFile(c.chosen);
        press(c.key);
        EXPECT_EQ(form->Label15->text(), path) << c.key;
        EXPECT_EQ(caption(), fileCaption(path, true)) << c.key;
        EXPECT_TRUE(quickSaveEnabled()) << c.key;
        ASSERT_EQ(prompt.messageTexts().size(), 1) << c.key;
        EXPECT_TRUE(prompt.lastMessageText().contains(QString::fromUtf8(c.message))) << c.key;
    }
    EXPECT_TRUE(form->HTMLed1->DocumentText().contains("neu"));
}

TEST_F(DocumentCommandsTest, SubscriptionCheckIsFollowedBySavingTheRecipients)
{
    int opened = 0;
    // The hooks are shared by the whole process, so they are kept here and put back at the end.
    // The checks in between are EXPECT checks, which go on after a failure, so the restoring line
    // is reached.
    const WindowHooks saved = Form1::windowHooks();
    // The lambda refers to locals of this test, one more reason why it must not stay installed
    // after the test returns.
    Form1::windowHooks().openSubscriptionCheck = [&](Form1 *opener) {
        EXPECT_EQ(opener, form);
        ++opened;
        // Columns are separated by tabs. The row is put in by the check itself, so finding it in
        // emails.dat proves that saving comes after the check and not before.
        form->Grid1->AddRow("Wahr\tneu@example.org\tNeu\tLeser\tFrau", 1);
    };
    press("anab_bar");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(env.readFile("emails.dat").contains("neu@example.org"));

    // While a send run walks the rows, the check does not open.
    RunState::sendRunActive() = true;
    press("anab_bar");
    EXPECT_EQ(opened, 1);
    // Compared while the flag is still set, because the refusal text depends on what is running.
    EXPECT_EQ(prompt.lastMessageText(), RunState::refusal());
    Form1::windowHooks() = saved;
}

TEST_F(DocumentCommandsTest, SubjectIsCopiedIntoTheTitleOnEveryChange)
{
    QString typed;
    // Types the subject one character at a time: "M", "Mä", "Mär" and so on. The title is read
    // without processing events, so the copy has to happen within setText().
    for (const QChar c : QStringLiteral("März-Ausgabe")) {
        typed += c;
        form->txtBetreff->setText(typed);
        EXPECT_EQ(form->HTMLed1->DocumentTitle(), typed);
    }
}

TEST_F(DocumentCommandsTest, OnlyTheListedKeysAndItemsDoSomething)
{
    struct Case {
        const char *item;
        int tab;
    } cases[] = {{"ein_absender", 2}, {"ein_upload", 3}, {"ein_unbekannt", 1}, {"Ein_Upload", 1}};
    // Each round starts on tab 1, so a 1 afterwards means that the item did nothing. "Ein_Upload"
    // shows that case matters.
    for (const Case &c : cases) {
        form->moxTabStrip1->setSelectedTab(1);
        // Emitted directly, because no button or menu item carries the unknown names. 8 is the
        // position of the settings button.
        emit form->Coolbar1->MenuClick(8, c.item);
        EXPECT_EQ(form->moxTabStrip1->SelectedTab(), c.tab) << c.item;
    }
    const QString title = caption();
    for (const char *key : {"Neu", "BEENDEN", "", "speichern3"})
        emit form->Coolbar1->ButtonClick(key);
    EXPECT_TRUE(prompt.records.isEmpty());
    EXPECT_EQ(caption(), title);
    EXPECT_EQ(g_quits, 0);
}

// Tests of the cleanup on quitting: after a Yes, "beenden" deletes the files in the images folder
// and then ends the program. Tests may lock a file through lockFile(); this class undoes the lock.
class ImagesQuitTest : public DocumentCommandsTest {
protected:
    QString images() const { return env.file("images"); }
    void TearDown() override
    {
        // The immutable flag has to go before the base class cleans up, since even root cannot
        // delete a file that carries it.
        for (const QString &p : locked)
            QProcess::execute("/usr/bin/chattr", {"-i", p});
        // Overriding TearDown replaces the base version, so the windows and hooks are released by
        // this explicit call.
        DocumentCommandsTest::TearDown();
    }
    // Makes a file that cannot be deleted; false when this machine cannot.
    bool lockFile(const QString &path)
    {
        // Without root, taking write permission from the folder is enough, because deleting a file
        // needs the right to write to its folder. That locks every file in it, not just path, and
        // the test itself has to give the right back.
        if (geteuid() != 0) {
            return QFile::setPermissions(images(), QFile::ReadOwner | QFile::ExeOwner);
        }
        // Root ignores permission bits, so the file is made immutable instead. A result other than
        // 0 covers a missing tool as well as a file system without that flag.
        if (QProcess::execute("/usr/bin/chattr", {"+i", path}) != 0)
            return false;
        // Listed only after the flag was set, so TearDown clears exactly what was locked this way.
        locked << path;
        return true;
    }
    QStringList locked;
};

TEST_F(ImagesQuitTest, NoKeepsEverything)
{
    env.writeFile("images/bild.png", "png");
    prompt.answer(Prompt::Answer::No);
    press("beenden");
    EXPECT_EQ(g_quits, 0);
    EXPECT_TRUE(QFile::exists(images() + "/bild.png"));
    EXPECT_EQ(prompt.records.first().message.title, "Programm beenden");
}

// With nothing to delete the question is the only record: no error box, and the program ends.
TEST_F(ImagesQuitTest, EmptyFolderEndsTheProgram)
{
    QDir().mkpath(images());
    prompt.answer(Prompt::Answer::Yes);
    press("beenden");
    EXPECT_EQ(g_quits, 1) << "an empty images folder ends the program too";
    EXPECT_EQ(prompt.records.size(), 1);
}

TEST_F(ImagesQuitTest, OnlyRegularFilesDirectlyInImagesGo)
{
    env.writeFile("images/bild1.png", "1");
    env.writeFile("images/ohne_punkt", "2");
    // A leading dot hides the file from ordinary listings, but it has to go like the others.
    env.writeFile("images/.versteckt", "3");
    env.writeFile("images/unter/bleibt.png", "4");
    env.writeFile("draussen.txt", "target of a link");
    // The first argument is the target, the second the new link. One link points to a file and one
    // to a folder, to show that neither is removed or followed.
    ASSERT_TRUE(QFile::link(env.file("draussen.txt"), images() + "/verweis.png"));
    ASSERT_TRUE(QFile::link(env.file("images/unter"), images() + "/ordnerverweis"));

    prompt.answer(Prompt::Answer::Yes);
    press("beenden");
    EXPECT_EQ(g_quits, 1);
    for (const char *gone : {"bild1.png", "ohne_punkt", ".versteckt"})
        EXPECT_FALSE(QFile::exists(images() + "/" + gone)) << gone;
    EXPECT_TRUE(QFile::exists(images() + "/unter/bleibt.png"));
    EXPECT_EQ(env.readFile("draussen.txt"), "target of a link");
    // Looks at the link itself, which exists() would not: that follows the link to its target.
    EXPECT_TRUE(QFileInfo(images() + "/verweis.png").isSymLink());
}

TEST_F(ImagesQuitTest, FileThatCannotBeDeletedKeepsTheProgramOpen)
{
    env.writeFile("images/gesperrt.png", "x");
    env.writeFile("images/frei.png", "y");
    // The skip leaves the test at once; TearDown still runs.
    if (!lockFile(images() + "/gesperrt.png"))
        GTEST_SKIP() << "no way to lock a file here";
    prompt.answer(Prompt::Answer::Yes);
    press("beenden");
    EXPECT_EQ(g_quits, 0);
    // Restored before the fatal check below, so that the temporary folder can be cleaned up even
    // when that check ends the test.
    QFile::setPermissions(images(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Two records: the question, answered with Yes, and the error box that takes the place of
    // quitting.
    ASSERT_EQ(prompt.records.size(), 2);
    const Prompt::Message &box = prompt.records.last().message;
    EXPECT_EQ(box.title, "Fehler / Error");
    EXPECT_EQ(box.icon, Prompt::Icon::Critical);
    EXPECT_EQ(box.buttons, Prompt::Buttons::Ok);
    EXPECT_TRUE(box.text.startsWith("Fehlernummer: 75\r\rBeschreibung: \r")) << box.text.toStdString();
    EXPECT_TRUE(QFile::exists(images() + "/gesperrt.png"));
    EXPECT_TRUE(QPointer<Form1>(form));
}

TEST_F(DocumentCommandsTest, QuitAndUpdateAreRefusedWhileASendRunIsActive)
{
    // No answer is queued and no updater is installed. The refusal as sole message shows that the
    // run state is checked before the question and before the search for an updater.
    RunState::sendRunActive() = true;
    for (const char *key : {"beenden", "upda"}) {
        prompt.clear();
        press(key);
        EXPECT_EQ(g_quits, 0) << key;
        EXPECT_EQ(prompt.messageTexts(), QStringList{RunState::refusal()}) << key;
    }
}

TEST_F(DocumentCommandsTest, WithoutAnInstalledUpdaterUpdateSaysSoAndTheProgramStays)
{
    // The test binary's folder holds no updater: tool button and menu item both
    // tell where updates come from, ask nothing, start nothing and end nothing.
    ASSERT_TRUE(DocumentCommands::updaterPath().isEmpty());
    press("upda");
    form->menuAction("onupda")->trigger();
    EXPECT_EQ(g_quits, 0);
    EXPECT_TRUE(launched.isEmpty());
    ASSERT_EQ(prompt.records.size(), 2);
    for (const ScriptedPrompt::Record &r : prompt.records) {
        EXPECT_EQ(r.message.title, "Online-Update");
        EXPECT_EQ(r.message.buttons, Prompt::Buttons::Ok);
        EXPECT_EQ(r.message.text, DocumentCommands::updatesThroughPackageText());
        EXPECT_TRUE(r.message.text.contains("Paketverwaltung"));
    }
}

TEST_F(DocumentCommandsTest, UpdateAsksTheSameQuestionFromButtonAndMenu)
{
    const InstalledUpdater updater;
    // One answer is queued for each of the two ways in, so both must ask.
    prompt.answer(Prompt::Answer::No);
    press("upda");
    prompt.answer(Prompt::Answer::No);
    form->menuAction("onupda")->trigger();
    EXPECT_EQ(g_quits, 0);
    EXPECT_TRUE(launched.isEmpty());
    ASSERT_EQ(prompt.records.size(), 2);
    for (const ScriptedPrompt::Record &r : prompt.records) {
        EXPECT_EQ(r.message.title, "Online-Update");
        EXPECT_EQ(r.message.buttons, Prompt::Buttons::YesNo);
        // One break after "Programm", two after "geschlossen.", one after "installiert", two after
        // "aufgerufen." and two after "Daten." make 8.
        EXPECT_EQ(r.message.text.count('\r'), 8);
        EXPECT_TRUE(r.message.text.endsWith("Soll das Update-Modul nun aufgerufen werden?"));
    }
}

TEST_F(DocumentCommandsTest, UpdaterBesideTheProgramStartsButNeverFromTheDataFolder)
{
    const InstalledUpdater installed;
    const QString updater = installed.path;
    EXPECT_EQ(DocumentCommands::updaterPath(), updater);
    prompt.answer(Prompt::Answer::Yes);
    press("upda");
    ASSERT_EQ(launched.size(), 1);
    // True marks a program start; the help page, which is opened as a document, has false here.
    EXPECT_TRUE(launched.first().program);
    EXPECT_EQ(launched.first().target, updater);
    // The program ends after handing over to the updater, so that it can replace files.
    EXPECT_EQ(g_quits, 1);

    // A program folder that is the install folder is writable data: nothing runs from it.
    ProgramFolder::setPath(ProgramFolder::installFolder(), false);
    // The updater file is still in place; the changed program folder alone makes the path empty.
    EXPECT_EQ(DocumentCommands::updaterPath(), "");
    // Put back before the environment is destroyed, so that the rest of the cleanup works on the
    // temporary folder again.
    ProgramFolder::setPath(env.programFolder(), false);
}

TEST_F(DocumentCommandsTest, HelpOpensTheStartPageAndReportsNothing)
{
    press("helpi");
    form->menuAction("hil1")->trigger();
    // Both ways in must have launched something before the two entries are compared by index.
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0].target, launched[1].target);
    EXPECT_FALSE(launched.first().program);
    EXPECT_TRUE(launched.first().target.startsWith("file://"));
    EXPECT_TRUE(launched.first().target.endsWith("/help/index.html"));
    EXPECT_TRUE(QFile::exists(DocumentCommands::helpStartPage()));
    EXPECT_TRUE(prompt.records.isEmpty());
}
}
