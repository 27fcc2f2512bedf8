// The template editor windows eigene_vorlage1 and teilvorlage1 with the real
// editor: opened from their menus, the file loaded once and written back on every
// way of closing, the tab-3 upload values, and what happens when the file cannot
// be read or written.
#include "tests/support/ModalWindow.h"
#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Twips.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/HTMLedLinkDialog.h"
#include "platform/widgets/moxText.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/compose/eigene_vorlage1.h"
#include "workbench/compose/teilvorlage1.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/RunState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the editor windows in their modal loop, types into them there and compares the files
// afterwards, because writing happens on closing. SetUp fills four files with known pages, so a
// changed byte shows which window wrote where. Answers for message boxes have to be queued before
// the action that raises them, and for an unreadable file that is already the opening. Menu
// entries are used where the path from the menu matters; inPart passes a key of the test's choice
// instead. The quit counter here is global and is set to zero before each test.
int g_quits = 0;
// Registered as the quit function in SetUp. It just counts, so a test that unloads all forms can
// go on running and check the number afterwards.
void countQuit() { ++g_quits; }

// The paths serve as page markers too: page(f) puts the path into title and body, so the text in
// an editor tells which file was loaded.
const char *const kFiles[] = {"eigene_vorlage.html", "vorlagen/header.html", "vorlagen/haupt.html",
                              "vorlagen/footer.html"};

// The marker is inserted without escaping, so it must be plain text without markup characters. The
// saved form of such a page differs from this source, which lets a test see whether a file was
// rewritten.
QByteArray page(const char *marker)
{
    return QByteArray("<html><head><title>") + marker + "</title></head><body><P>" + marker + "</P></body></html>";
}

// Handles events in rounds of up to 20 ms until the condition holds or the time is up. The
// condition is asked once more at the end, so one that came true in the last round still counts.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class TemplateEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        setQuitFunction(&countQuit);
        g_quits = 0;
        form = defaultForm<Form1>();
        form->ensureLoaded();
        // Written after the form has loaded, so nothing done while loading can leave other content
        // in these four files.
        for (const char *f : kFiles)
            env.writeFile(f, page(f));
        prompt.clear();
    }
    void TearDown() override
    {
        // Folders still in the list come from a test that stopped before unlocking. While the
        // immutable flag is set, even root can neither delete nor create files in them.
        for (const QString &p : locked)
            QProcess::execute("/usr/bin/chattr", {"-i", p});
        // Guarded pointers, since deleting one window may take another in the list with it; that
        // entry is then null and its delete has no effect.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setQuitFunction(nullptr);
        resetUnloadState();
    }

    // Runs `act` on the editor window the menu entry opens; the window is closed afterwards.
    bool fromMenu(const char *item, const std::function<void(TemplateEditor *)> &act)
    {
        // TemplateEditor is the common type of both windows, so one helper serves the four menu
        // entries. It waits for the editor first, because act reads and changes the document; if
        // the wait fails, act is not run.
        return inModal<TemplateEditor>([&] { form->menuAction(item)->trigger(); }, [&](TemplateEditor *w) {
            ASSERT_TRUE(w->HTMLed1->waitUntilReady());
            act(w);
        });
    }
    // Calls showModal directly, as the menu entries pass fixed keys and would not let a test try a
    // wrong one.
    bool inPart(const QString &key, const std::function<void(TemplateEditor *)> &act)
    {
        return inModal<TemplateEditor>(
            [&] { teilvorlage1::showModal(QStringLiteral("Teilvorlagenbereich: X"), key, form); },
            [&](TemplateEditor *w) {
                    ASSERT_TRUE(w->HTMLed1->waitUntilReady());
                act(w);
            });
    }
    QByteArray bytes(const char *file) const { return env.readFile(file); }
    // Also false when nothing exists at the path, because stat fails then.
    bool isFifo(const QString &relative) const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(env.file(relative)).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    // A folder in which no file can be created; false when this machine cannot make one.
    bool lockFolder(const QString &relative)
    {
        const QString path = env.file(relative);
        // For an ordinary user, taking away the write permission is enough. Root is not held back
        // by permission bits, so there the folder gets the immutable flag, which some file systems
        // do not support; then the result is false and the caller skips its test.
        if (geteuid() != 0)
            return QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        if (QProcess::execute("/usr/bin/chattr", {"+i", path}) != 0)
            return false;
        locked << path;
        return true;
    }
    // Undoes both kinds of lock. The flag has to go first, since permissions of an immutable
    // folder cannot be changed; removeAll returns how many entries it took out, so chattr runs
    // just for a folder that was flagged.
    void unlockFolder(const QString &relative)
    {
        const QString path = env.file(relative);
        if (locked.removeAll(path))
            QProcess::execute("/usr/bin/chattr", {"-i", path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    TestEnvironment env{true};
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
    QStringList locked;
};

}

TEST_F(TemplateEditorTest, EachMenuOpensItsWindowWithItsCaptionAndFileAndWritesOnlyThatFileBack)
{
    struct Case {
        const char *item, *window, *caption, *file;
    } cases[] = {
        {"vorlagemachen", "eigene_vorlage1", "Eigene Vorlage entwerfen", "eigene_vorlage.html"},
        {"headerentwi", "teilvorlage1", "Teilvorlagenbereich: HEADER", "vorlagen/header.html"},
        {"hauptent", "teilvorlage1", "Teilvorlagenbereich: HAUPTTEIL", "vorlagen/haupt.html"},
        {"footerent", "teilvorlage1", "Teilvorlagenbereich: FOOTER", "vorlagen/footer.html"},
    };
    for (const Case &c : cases) {
        // The case before has rewritten one of the files, so all four start again from their known
        // pages.
        for (const char *f : kFiles)
            env.writeFile(f, page(f));
        QPointer<TemplateEditor> opened;
        ASSERT_TRUE(fromMenu(c.item, [&](TemplateEditor *w) {
            opened = w;
            EXPECT_EQ(w->objectName(), c.window);
            EXPECT_EQ(w->windowTitle(), c.caption);
            EXPECT_TRUE(w->isModal());
            // At 15 twips per pixel this is 708 x 474 for the own template and 706 x 315 for the
            // partial ones.
            EXPECT_EQ(w->size(), c.window == QLatin1String("eigene_vorlage1")
                                     ? QSize(twipsToPixels(10620), twipsToPixels(7110))
                                     : QSize(twipsToPixels(10590), twipsToPixels(4725)));
            EXPECT_EQ(w->HTMLed1->geometry(), w->rect()) << "the editor fills the window from 0,0";
            EXPECT_TRUE(w->HTMLed1->DocumentText().contains(c.file)) << c.item;
            // The cast gives null for eigene_vorlage1, so these two checks apply to the partial
            // templates.
            if (auto *part = qobject_cast<teilvorlage1 *>(w)) {
                EXPECT_FALSE(part->Label1->isVisible());
                EXPECT_EQ(part->templateFile(), c.file);
            }
            w->HTMLed1->InsertHtml(QStringLiteral("<p>NEU</p>"));
        })) << c.item;
        EXPECT_TRUE(opened.isNull()) << c.item << ": destroyed when closed";
        // The other three must match byte for byte. Loading and saving one would already change
        // its form, so equality shows that it was not saved either.
        for (const char *f : kFiles) {
            if (QByteArray(f) == c.file)
                EXPECT_TRUE(bytes(f).contains("NEU")) << c.item << " writes " << f;
            else
                EXPECT_EQ(bytes(f), page(f)) << c.item << " leaves " << f << " alone";
        }
        EXPECT_TRUE(prompt.records.isEmpty()) << "no question on closing";
    }
}

TEST_F(TemplateEditorTest, OpeningAndClosingUnchangedRewritesTheFileInTheEditorsSavedForm)
{
    // What the editor makes of the same document when it saves it.
    const QByteArray source = page("Eigene");
    env.writeFile("probe/probe.html", source);
    {
        // The inner block ends the probe's life before the real window opens, so a single template
        // editor is at work afterwards.
        HTMLed probe;
        ASSERT_TRUE(probe.LoadFile(env.file("probe/probe.html")));
        ASSERT_TRUE(probe.SaveFile(env.file("probe/saved.html")));
    }
    const QByteArray saved = env.readFile("probe/saved.html");
    // Guards the test itself: if both forms were equal, a window that wrote nothing would pass the
    // last check as well.
    ASSERT_NE(saved, source);

    env.writeFile("eigene_vorlage.html", source);
    // The callback does nothing on purpose; the file has to be rewritten even though the document
    // was not touched.
    ASSERT_TRUE(fromMenu("vorlagemachen", [](TemplateEditor *) {}));
    EXPECT_EQ(bytes("eigene_vorlage.html"), saved);
}

TEST_F(TemplateEditorTest, EveryWayOfClosingWritesBack)
{
    struct Case {
        const char *how;
        std::function<void(TemplateEditor *)> close;
    } cases[] = {
        {"title bar", [](TemplateEditor *w) { w->close(); }},
        {"Escape",
         [](TemplateEditor *w) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w, &press);
         }},
        {"UnloadAllForms", [](TemplateEditor *) { UnloadAllForms(); }},
    };
    for (const Case &c : cases) {
        resetUnloadState();
        env.writeFile("vorlagen/header.html", page("Kopf"));
        // Starts as true, so a callback that stops before the assignment makes the check below
        // fail.
        bool stillVisible = true;
        ASSERT_TRUE(fromMenu("headerentwi", [&](TemplateEditor *w) {
            // The way of closing is part of the typed text, so the file proves that this very case
            // wrote it.
            w->HTMLed1->InsertHtml(QStringLiteral("<p>Zeile %1</p>").arg(QString::fromLatin1(c.how)));
            c.close(w);
            stillVisible = w->isVisible();
        })) << c.how;
        EXPECT_FALSE(stillVisible) << c.how;
        EXPECT_TRUE(bytes("vorlagen/header.html").contains(QByteArray("Zeile ") + c.how)) << c.how;
    }
    // The total over the three cases: closing a single window must not count as quitting the
    // program.
    EXPECT_EQ(g_quits, 1);
}

TEST_F(TemplateEditorTest, AKeyOtherThanTheThreeExactNamesLoadsAndSavesNothing)
{
    // Two of the keys differ from a valid name in letter case alone, which shows that the
    // comparison is exact; the empty key is refused in the same way.
    for (const char *key : {"Footer", "HEADER", "Haupt", "kopf", ""}) {
        ASSERT_TRUE(inPart(key, [&](TemplateEditor *w) {
            EXPECT_TRUE(w->templateFile().isEmpty()) << key;
            EXPECT_FALSE(w->HTMLed1->DocumentText().contains("vorlagen/")) << key << ": nothing loaded";
            w->HTMLed1->InsertHtml(QStringLiteral("<p>NEU</p>"));
        })) << key;
        for (const char *f : kFiles)
            EXPECT_EQ(bytes(f), page(f)) << key << ": " << f;
        // The folder holds eight files before the window opens. A ninth would have been made for
        // the unknown key.
        EXPECT_EQ(QDir(env.file("vorlagen")).entryList(QDir::Files).size(), 8) << key << ": no file created";
    }
}

TEST_F(TemplateEditorTest, TheEditorGetsTabThreeAsItStandsUnsaved)
{
    form->txtServer->setText(QStringLiteral("ftp.beispiel.de"));
    form->txtUser->setText(QStringLiteral("bilder"));
    // The quotation mark and the dollar sign have to arrive unchanged, without quoting or
    // substitution.
    form->txtPass->setText(QStringLiteral("ge\"heim$"));
    form->txtServerPfad->setText(QStringLiteral("html/bilder/"));
    form->txtHTTPPfad->setText(QStringLiteral("https://www.beispiel.de/bilder/"));
    form->txtTransfer->setText(QStringLiteral("nb_ASCII"));
    struct Case {
        const char *passive;
        // Just "False" switches passive mode off; an empty box and an unknown word both count as
        // on.
        bool expected;
    } cases[] = {{"False", false}, {"True", true}, {"", true}, {"vielleicht", true}};
    for (const Case &c : cases) {
        form->txtPassive->setText(QString::fromLatin1(c.passive));
        // One entry for each kind of window, so both are shown to receive the same values.
        for (const char *item : {"vorlagemachen", "footerent"}) {
            ASSERT_TRUE(fromMenu(item, [&](TemplateEditor *w) {
                HTMLed *ed = w->HTMLed1;
                EXPECT_EQ(ed->FtpServer(), "ftp.beispiel.de");
                EXPECT_EQ(ed->FtpUser(), "bilder");
                EXPECT_EQ(ed->FtpPassword(), "ge\"heim$");
                EXPECT_EQ(ed->FtpServerPath(), "html/bilder/");
                EXPECT_EQ(ed->FtpHttpPath(), "https://www.beispiel.de/bilder/");
                EXPECT_EQ(ed->FtpPassive(), c.expected) << item << " passive \"" << c.passive << '"';
                EXPECT_EQ(ed->FtpTransferType(), "nb_Binary") << "fixed, whatever the box says";
                // Compared as folders, so a trailing slash on one side makes no difference.
                EXPECT_EQ(QDir(ed->ImageFolder()), QDir(env.file("images")));
                EXPECT_EQ(ed->LanguageFile(), env.file("language/nBitHTML-German.xml"));
            })) << item;
        }
    }
    EXPECT_NE(form->HTMLed1->FtpServer(), "ftp.beispiel.de") << "the main editor keeps what it got at load";
}

TEST_F(TemplateEditorTest, TheFileIsLoadedOnceSoReturningFromTheLinkDialogKeepsTheTypedText)
{
    ASSERT_TRUE(fromMenu("footerent", [&](TemplateEditor *w) {
        w->HTMLed1->InsertHtml(QStringLiteral("<p>Getippt</p>"));
        auto *link = w->HTMLed1->findChild<QAction *>(QStringLiteral("hyperlink"));
        ASSERT_NE(link, nullptr);
        // The dialog is cancelled, so it adds nothing to the document itself; a loss of text can
        // then come only from the window loading its file again.
        const bool linkShown =
            inModal<HTMLedLinkDialog>([&] { link->trigger(); }, [](HTMLedLinkDialog *d) { d->reject(); });
        EXPECT_TRUE(linkShown);
        // What the window system does when the link dialog has gone.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w, &activate);
        // Lets work queued by the activation run before the text is checked; a reload that comes a
        // moment later would otherwise go unseen.
        QApplication::processEvents();
        EXPECT_TRUE(w->HTMLed1->DocumentText().contains("Getippt"));
    }));
    EXPECT_TRUE(bytes("vorlagen/footer.html").contains("Getippt"));
}

TEST_F(TemplateEditorTest, AMissingFileOpensEmptyAndIsCreatedOnClosing)
{
    QFile::remove(env.file("vorlagen/haupt.html"));
    ASSERT_TRUE(fromMenu("hauptent", [&](TemplateEditor *w) {
        EXPECT_TRUE(w->HTMLed1->DocumentText().trimmed().isEmpty());
        w->HTMLed1->InsertHtml(QStringLiteral("<p>Hauptteil</p>"));
    }));
    // A missing file is an ordinary start and raises no message, unlike one that exists but cannot
    // be read.
    EXPECT_TRUE(prompt.records.isEmpty());
    EXPECT_TRUE(bytes("vorlagen/haupt.html").contains("Hauptteil"));
}

TEST_F(TemplateEditorTest, AFileThatCannotBeReadIsNeverOverwrittenUnlessTheUserTypedAndAgreed)
{
    // A named pipe stands where the file should be: it exists, but it is no file to read.
    struct Case {
        const char *what;
        bool type;
        Prompt::Answer answer;
        bool replaced;
    } cases[] = {
        {"closed untouched", false, Prompt::Answer::Yes, false},
        {"typed, answered No", true, Prompt::Answer::No, false},
        {"typed, answered Yes", true, Prompt::Answer::Yes, true},
    };
    for (const Case &c : cases) {
        // mkfifo fails if the path is taken, and the case before leaves a pipe or a written file
        // there.
        QFile::remove(env.file("vorlagen/footer.html"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(env.file("vorlagen/footer.html")).constData(), 0644), 0);
        prompt.clear();
        // The first answer is for the message about the unreadable file, which appears on opening.
        // The second is for the question on closing and is queued just for the cases that type.
        prompt.answer(Prompt::Answer::Ok);
        if (c.type)
            prompt.answer(c.answer);
        ASSERT_TRUE(fromMenu("footerent", [&](TemplateEditor *w) {
            // The message is already recorded when the callback starts, so the user hears of the
            // failed reading before typing.
            ASSERT_EQ(prompt.records.size(), 1) << c.what;
            EXPECT_TRUE(prompt.records.at(0).message.text.contains("footer.html"));
            EXPECT_TRUE(prompt.records.at(0).message.text.contains("nicht gelesen werden"));
            if (c.type)
                w->HTMLed1->InsertHtml(QStringLiteral("<p>Neuer Footer</p>"));
        })) << c.what;
        EXPECT_EQ(prompt.records.size(), c.type ? 2 : 1) << c.what << ": a question only after typing";
        EXPECT_EQ(isFifo("vorlagen/footer.html"), !c.replaced) << c.what;
        // The content is read just where a regular file has taken the pipe's place; opening a pipe
        // for reading without a writer would block the test.
        if (c.replaced) {
            EXPECT_TRUE(bytes("vorlagen/footer.html").contains("Neuer Footer"));
        }
    }
    EXPECT_EQ(bytes("vorlagen/header.html"), page("vorlagen/header.html"));
}

TEST_F(TemplateEditorTest, AFailedSaveSaysSoKeepsTheWindowOpenAndTheOldFileWhole)
{
    if (!lockFolder("vorlagen"))
        GTEST_SKIP() << "no folder without write access can be made here";
    const QByteArray old = bytes("vorlagen/header.html");
    bool stayed = false;
    QString shown;
    prompt.answer(Prompt::Answer::No);   // keep the window open
    prompt.answer(Prompt::Answer::Yes);  // second try fails too: close all the same
    // The first close fails and the answer No keeps the window; the second fails again and Yes
    // lets it go without saving.
    ASSERT_TRUE(fromMenu("headerentwi", [&](TemplateEditor *w) {
        w->HTMLed1->InsertHtml(QStringLiteral("<p>Wichtig</p>"));
        w->close();
        // Taken between the two closes, because the second one records a message of its own.
        stayed = w->isVisible();
        shown = prompt.lastMessageText();
        EXPECT_TRUE(w->HTMLed1->DocumentText().contains("Wichtig")) << "the document is still there";
        w->close();
        EXPECT_FALSE(w->isVisible());
    }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(shown.contains("header.html")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("konnte nicht gespeichert werden")) << shown.toStdString();
    EXPECT_EQ(prompt.records.size(), 2);
    EXPECT_EQ(bytes("vorlagen/header.html"), old);
    // Hidden files are listed too, so a temporary file whose name starts with a dot would also
    // raise the count above eight.
    EXPECT_EQ(QDir(env.file("vorlagen")).entryList(QDir::Files | QDir::Hidden).size(), 8) << "no temporary file left";

    // Once the folder takes files again, the retry writes it.
    prompt.clear();
    // One answer is enough: the second close succeeds and asks nothing.
    prompt.answer(Prompt::Answer::No);
    ASSERT_TRUE(fromMenu("headerentwi", [&](TemplateEditor *w) {
        w->HTMLed1->InsertHtml(QStringLiteral("<p>Zweiter Versuch</p>"));
        w->close();
        EXPECT_TRUE(w->isVisible());
        // Unlocked while the same window is still open, so what gets written is the text kept
        // through the failed save.
        unlockFolder("vorlagen");
        w->close();
        EXPECT_FALSE(w->isVisible());
    }));
    EXPECT_TRUE(bytes("vorlagen/header.html").contains("Zweiter Versuch"));
}

TEST_F(TemplateEditorTest, SavingATemplateDuringASendRunLeavesTheMainEditorAlone)
{
    form->HTMLed1->setDocumentHtml(QStringLiteral("<p>Der Newsletter im Versand</p>"));
    const QString before = form->HTMLed1->DocumentHtml();
    // Lives until the end of the test, so both windows are opened and closed while the run counts
    // as active.
    RunState::Scope sending(RunState::sendRunActive());
    for (const char *item : {"vorlagemachen", "headerentwi"}) {
        ASSERT_TRUE(fromMenu(item, [](TemplateEditor *w) { w->HTMLed1->InsertHtml(QStringLiteral("<p>T</p>")); }))
            << item;
        EXPECT_EQ(form->HTMLed1->DocumentHtml(), before) << item;
        // The flag is checked beside the text, since a document can be unchanged and still be
        // marked as modified.
        EXPECT_FALSE(form->HTMLed1->isModified()) << item;
    }
}

TEST_F(TemplateEditorTest, ResizingKeepsTheEditorAtTheTopLeftInProportion)
{
    for (const char *item : {"vorlagemachen", "hauptent"}) {
        ASSERT_TRUE(fromMenu(item, [&](TemplateEditor *w) {
            const QSize design = w->size();
            struct Case {
                int num, den;
            } cases[] = {{3, 2}, {1, 2}, {2, 1}, {1, 1}};
            for (const Case &c : cases) {
                // Each size is taken from the design size and not from the one before. For a
                // height of 315 pixels, 315 * 3 / 2 is 472.5, which QSize rounds to 473.
                const QSize size = design * c.num / c.den;
                w->resize(size);
                // A window system may apply a new size later than the call, so the test waits for
                // it and then lets the layout run.
                ASSERT_TRUE(waitFor([&] { return w->size() == size; })) << item;
                QApplication::processEvents();
                const QRect g = w->HTMLed1->geometry();
                EXPECT_EQ(g.topLeft(), QPoint(0, 0)) << item;
                EXPECT_NEAR(g.width(), size.width(), 1) << item << " " << c.num << "/" << c.den;
                EXPECT_NEAR(g.height(), size.height(), 1) << item << " " << c.num << "/" << c.den;
            }
            EXPECT_EQ(w->HTMLed1->geometry(), w->rect()) << item << ": back at the design size exactly";
        })) << item;
    }
}
