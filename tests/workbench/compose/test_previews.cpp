// The newsletter previews: the chooser nl_vorschau from the menu, the HTML part
// written to vorschau.html for the browser, the plain-text part in vorschau_text.
#include "tests/support/ModalWindow.h"
#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Shell.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/compose/nl_vorschau.h"
#include "workbench/compose/vorschau_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the main window as a user would: the chooser is opened by its menu action and its buttons
// are pressed from inside the modal loop. The fixture catches shell calls, error reports and
// prompts, so a test can check what happened and also what did not. The editor has to be ready
// before a document is set, and the catching handlers go in last. Values read from an open window
// are copied to locals inside the callback and compared after the loop has ended. The resize test
// skips the menu and builds the text window directly.
const QString kDocument = QStringLiteral("<p>Hallo &lt;ANREDE&gt;,</p><p>die <b>Juni</b>-Ausgabe ist da.</p>");

struct ErrorReport {
    int number;
    QString description, formName;
};

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        // Answering true without starting anything keeps a real browser out of the run; the
        // recorded call is what the tests examine.
        setShellLauncher([this](const ShellCall &call) {
            launched.append(call);
            return true;
        });
        form = defaultForm<Form1>();
        form->ensureLoaded();
        ASSERT_TRUE(form->HTMLed1->waitUntilReady());
        // Installed after the form has loaded and the editor is ready, so reports raised during
        // start-up cannot upset the exact counts in the tests.
        setErrorReportHandler([this](int n, const QString &d, const QString &f) { reports.append({n, d, f}); });
        form->HTMLed1->setDocumentHtml(kDocument);
        // Drops prompts recorded while the form loaded; the tests expect an empty or exactly
        // counted list.
        prompt.clear();
    }
    void TearDown() override
    {
        // Deleting one window can destroy another one in the list. The guarded pointer is then
        // null, and deleting null does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // Deletes queued with deleteLater run here, while the handlers still stand. The handlers
        // capture this fixture, so they are removed next, before it is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setErrorReportHandler({});
        setShellLauncher({});
        resetUnloadState();
    }

    // Triggers the menu action and runs act on the chooser while it is open. Tests assert the
    // result, otherwise a chooser that did not appear would pass as long as act was skipped.
    bool inChooser(const std::function<void(nl_vorschau *)> &act)
    {
        return inModal<nl_vorschau>([this] { form->menuAction(QStringLiteral("nl_vorsch"))->trigger(); }, act);
    }

    QString previewFile() const { return QString::fromUtf8(env.readFile("vorschau.html")); }

    TestEnvironment env;
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
    QList<ShellCall> launched;
    QList<ErrorReport> reports;
};

}

TEST_F(PreviewTest, HtmlPreviewWritesTitleAndDocumentAndOpensTheFileInTheBrowser)
{
    // The subject is text: in the title it is escaped, so it can neither end the
    // title early nor add markup.
    struct Case {
        QString subject;
        QString titleText;
    };
    // The last subject already contains an entity: its & is escaped again, giving &amp;amp;, so
    // the browser shows the subject as it was typed.
    const Case cases[] = {
        {QStringLiteral("Juni-Ausgabe: Neues & Altes"), QStringLiteral("Juni-Ausgabe: Neues &amp; Altes")},
        {QString(), QString()},
        {QStringLiteral("a < b > c"), QStringLiteral("a &lt; b &gt; c")},
        {QStringLiteral("</title><script>alert(1)</script>"),
         QStringLiteral("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;")},
        {QStringLiteral("\"Zitat\" & &amp; Grüße 😀"), QStringLiteral("&quot;Zitat&quot; &amp; &amp;amp; Grüße 😀")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        form->txtBetreff->setText(c.subject);
        // The list belongs to the fixture, not to the case; without this the second case would
        // count two calls.
        launched.clear();
        QString caption, html;
        bool hiddenBox = false, stillOpen = false;
        ASSERT_TRUE(inChooser([&](nl_vorschau *d) {
            caption = d->windowTitle();
            hiddenBox = !d->moxText1->isVisible();
            d->Command2->click();
            stillOpen = d->isVisible();
            // Taken from the editor and not from kDocument, because the file must match the
            // editor's own form of the document.
            html = form->HTMLed1->DocumentHtml();
            d->Command1->click();
        }));
        EXPECT_EQ(caption, "Vorschau des Newsletters");
        EXPECT_TRUE(hiddenBox);
        EXPECT_TRUE(stillOpen);
        // The editor reads its title back as a browser does, with outer blanks dropped.
        EXPECT_EQ(form->HTMLed1->DocumentTitle(), ("Orvane-Newsletter Vorschau: " + c.subject).simplified());
        // Title line with a blank on both sides of the colon, then the editor's document unchanged.
        EXPECT_EQ(previewFile(), "<title>Orvane-Newsletter Vorschau : " + c.titleText + "</title>" + html);
        // The placeholder stays in the file, still escaped: this preview fills in no recipient.
        EXPECT_TRUE(previewFile().contains("&lt;ANREDE&gt;"));
        ASSERT_EQ(launched.size(), 1);
        EXPECT_EQ(launched[0].target, QUrl::fromLocalFile(QDir(env.file("vorschau.html")).absolutePath()).toString());
        EXPECT_TRUE(reports.isEmpty());
        EXPECT_TRUE(prompt.records.isEmpty());
        // Runs a pending delete of the chooser now; without it the next check could still find the
        // old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(existingForm<nl_vorschau>(), nullptr);
    }
}

TEST_F(PreviewTest, SecondHtmlPreviewReplacesTheWholeFile)
{
    // A longer old file: a rewrite that kept its tail would show here.
    env.writeFile("vorschau.html", QByteArray(20000, 'x'));
    form->txtBetreff->setText(QStringLiteral("Erste"));
    // Both clicks happen in one chooser, so the second must read subject and document afresh
    // instead of reusing what was read on opening.
    ASSERT_TRUE(inChooser([&](nl_vorschau *d) {
        d->Command2->click();
        form->txtBetreff->setText(QStringLiteral("Zweite"));
        form->HTMLed1->setDocumentHtml(QStringLiteral("<p>Neu</p>"));
        d->Command2->click();
    }));
    const QString file = previewFile();
    EXPECT_TRUE(file.startsWith("<title>Orvane-Newsletter Vorschau : Zweite</title>"));
    EXPECT_TRUE(file.contains("<p>Neu</p>"));
    EXPECT_FALSE(file.contains("Erste"));
    // One plus ten makes eleven letters x in a row. A leftover tail of the 20000 would contain
    // that run; the new page does not.
    EXPECT_FALSE(file.contains('x' + QString(10, u'x')));
    EXPECT_EQ(launched.size(), 2);
}

TEST_F(PreviewTest, UnwritablePreviewFileGoesToTheErrorReportAndTheChooserStaysOpen)
{
    // A folder in the file's place: the save fails.
    ASSERT_TRUE(QDir().mkpath(env.file("vorschau.html")));
    bool stillOpen = false;
    ASSERT_TRUE(inChooser([&](nl_vorschau *d) {
        d->Command2->click();
        stillOpen = d->isVisible();
    }));
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].number, RuntimeError::PathFileAccess);
    EXPECT_FALSE(reports[0].description.isEmpty());
    // The report names the chooser, where the click was handled, and not the main window that
    // opened it.
    EXPECT_EQ(reports[0].formName, "nl_vorschau");
    // The browser step is skipped and nothing else is said.
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(prompt.records.isEmpty());
}

TEST_F(PreviewTest, TextPreviewShowsTheUnpersonalisedTextAndRefusesEveryTypedKey)
{
    form->txtBetreff->setText(QStringLiteral("Juni-Ausgabe"));
    // Read before the preview opens, because the callback later replaces the editor's document and
    // a later reading would give the new text.
    const QString expectedText = form->HTMLed1->DocumentText();
    ASSERT_TRUE(expectedText.contains("<ANREDE>"));
    QString caption, text, textAfterTyping;
    bool locked = false, chooserOpenBehind = false, chooserOpenAfter = false;
    QStringList messages;
    ASSERT_TRUE(inChooser([&](nl_vorschau *chooser) {
        EXPECT_TRUE(inModal<vorschau_text>([&] { chooser->Command3->click(); }, [&](vorschau_text *t) {
            caption = t->windowTitle();
            text = t->moxText1->Text();
            locked = t->moxText1->Locked();
            chooserOpenBehind = chooser->isVisible();
            // Later changes of the editor do not reach an open preview.
            form->HTMLed1->setDocumentHtml(QStringLiteral("<p>Anders</p>"));
            QWidget *box = t->moxText1->findChild<QPlainTextEdit *>();
            // A failed assertion here leaves just this lambda; the checks after the modal loops
            // still run.
            ASSERT_NE(box, nullptr);
            // Return and Backspace are included because they edit without adding a visible letter.
            // One message per key makes four.
            for (const auto &[key, typed] : {std::pair{int(Qt::Key_A), QStringLiteral("a")},
                                             std::pair{int(Qt::Key_Space), QStringLiteral(" ")},
                                             std::pair{int(Qt::Key_Return), QStringLiteral("\r")},
                                             std::pair{int(Qt::Key_Backspace), QStringLiteral("\b")}}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
                QApplication::sendEvent(box, &press);
            }
            textAfterTyping = t->moxText1->Text();
            t->close();
        }));
        chooserOpenAfter = chooser->isVisible();
        messages.clear();
        for (const ScriptedPrompt::Record &r : prompt.records)
            if (r.kind == ScriptedPrompt::Record::Message && r.message.icon == Prompt::Icon::Information
                && r.message.title == "Keine Eingabe möglich")
                messages << r.message.text;
    }));
    EXPECT_EQ(caption, "Vorschau vom Textteil des Newsletters  -  Betreff: Juni-Ausgabe");
    EXPECT_EQ(text, expectedText);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(chooserOpenBehind);
    EXPECT_TRUE(chooserOpenAfter);
    EXPECT_EQ(messages, QStringList(4, "Hier ist keine Eingabe möglich, da es sich um eine reine Vorschau handelt."));
    // Four matching messages out of four records in total: no other box appeared.
    EXPECT_EQ(prompt.records.size(), 4);
    EXPECT_EQ(textAfterTyping, expectedText);
    // No recipient is applied and the preview writes no file.
    EXPECT_FALSE(QFile::exists(env.file("vorschau.html")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(existingForm<vorschau_text>(), nullptr);
}

TEST_F(PreviewTest, TextPreviewBoxKeepsItsProportionsWhenResized)
{
    // Lives on the stack and is destroyed before TearDown collects the top-level widgets, so it is
    // not deleted twice.
    vorschau_text window(form);
    window.show();
    struct Case {
        QSize size;
        QRect box;
    };
    // Design: 667 x 490 pixels, box at 8,8 sized 649 x 473 (120/9735/7095 twips).
    const Case cases[] = {
        {{667, 490}, {8, 8, 649, 473}},
        {{1334, 980}, {16, 16, 1298, 946}},
        {{1334, 490}, {16, 8, 1298, 473}},
    };
    // 1334 / 667 doubles x from 8 to 16 and the width from 649 to 1298. In the last case the
    // height stays at 490, so y and height keep their design values: the two axes scale
    // separately.
    for (const Case &c : cases) {
        window.resize(c.size);
        QCoreApplication::processEvents();
        ASSERT_EQ(window.size(), c.size);
        const QRect g = window.moxText1->geometry();
        // One pixel of tolerance covers the rounding between twips and pixels.
        EXPECT_NEAR(g.x(), c.box.x(), 1);
        EXPECT_NEAR(g.y(), c.box.y(), 1);
        EXPECT_NEAR(g.width(), c.box.width(), 1);
        EXPECT_NEAR(g.height(), c.box.height(), 1);
    }
}
