// The "&Newsletter" menu's inserts: markers, dates, templates and part templates,
// through the real editor and a seeded temporary program folder.
#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/compose/CompositionInserts.h"
#include "workbench/compose/DocumentCommands.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Each test gets its own program folder, prompt script and window. The members are destroyed after
// TearDown, so the folder in env is still there while the windows are being deleted. The form
// pointer is not deleted by name; the sweep over top-level widgets takes the window with it.
class InsertsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        // The clock is pinned to a Thursday, 17.12.2026, because the date items are compared with
        // fixed strings. TearDown hands over an empty function in its place.
        CompositionInserts::setToday([] { return QDate(2026, 12, 17); });
        form = defaultForm<Form1>();
        form->ensureLoaded();
        ASSERT_TRUE(form->HTMLed1->waitUntilReady());
        form->HTMLed1->setDocumentHtml(QString());
        // Drops whatever was recorded while the window loaded, so a test can demand an exact
        // number of prompts, or none.
        prompt.clear();
    }
    void TearDown() override
    {
        Form1::windowHooks() = m_savedHooks;
        CompositionInserts::setToday({});
        // Deleting one window can delete others that it owns. The QPointers of those turn null and
        // delete does nothing on null, where a list of raw pointers would delete them twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // Objects passed to deleteLater() normally wait for the event loop. A null receiver
        // flushes them for the whole application, so none is left over for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        resetUnloadState();
    }
    // Runs a menu item by its name. Answers to a prompt have to be queued before the call, because
    // the prompt comes up while trigger() runs. A failed ASSERT_NE leaves this helper, not the
    // calling test.
    void choose(const char *item)
    {
        QAction *action = form->menuAction(item);
        ASSERT_NE(action, nullptr) << item;
        action->trigger();
    }
    QString html() const { return form->HTMLed1->DocumentHtml(); }
    QString text() const { return form->HTMLed1->DocumentText(); }

    TestEnvironment env{true};
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
    // Copied while the fixture is constructed, thus before SetUp touches the form; TearDown writes
    // the copy back.
    const WindowHooks m_savedHooks = Form1::windowHooks();
};

// A marker must be stored as text, not as an unknown element: "<EMAIL>" has to stand in the HTML
// as "&lt;EMAIL&gt;" and still read back with its angle brackets. Tab 7 is selected first to show
// that a marker leaves the tab alone, unlike a template, which switches to tab 5.
TEST_F(InsertsTest, MarkersGoInEscapedAndReadBackInBothForms)
{
    struct Case {
        const char *item;
        const char *html;
        const char *text;
    } cases[] = {
        {"fel1", "&lt;ANREDE&gt;", "<ANREDE>"},
        {"fel2", "&lt;VORNAME&gt;", "<VORNAME>"},
        {"fel3", "&lt;NACHNAME&gt;", "<NACHNAME>"},
        {"fel4", "&lt;EMAIL&gt;", "<EMAIL>"},
        {"fel5", "&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;", "<ANREDE> <VORNAME> <NACHNAME>"},
        {"fel6", "&lt;ANREDE&gt; &lt;NACHNAME&gt;", "<ANREDE> <NACHNAME>"},
        {"fel7", "&lt;EMPFAENGER_ANZAHL&gt;", "<EMPFAENGER_ANZAHL>"},
    };
    for (const Case &c : cases) {
        // Emptied for each row, since the text is compared as a whole and an earlier marker would
        // spoil it.
        form->HTMLed1->setDocumentHtml(QString());
        form->moxTabStrip1->setSelectedTab(7);
        choose(c.item);
        EXPECT_TRUE(html().contains(c.html)) << c.item << ": " << html().toStdString();
        EXPECT_EQ(text().trimmed(), c.text) << c.item;
        EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 7) << c.item;
    }
    EXPECT_TRUE(prompt.records.isEmpty());
}

// Needs no window, as dateText gets its date as an argument. The rows cover zero padding (8 July
// gives "08.07."), a year whose last two digits are "00", and a leap day. An unknown key such as
// "da3" gives an empty string.
TEST(DateText, DayMonthYearAndGermanWeekday)
{
    struct Case {
        QDate date;
        const char *da0, *da1, *da2;
    } cases[] = {
        {QDate(2026, 12, 17), "17.12.26", "17.12.2026", "Donnerstag, den 17.12.2026"},
        {QDate(2023, 1, 1), "01.01.23", "01.01.2023", "Sonntag, den 01.01.2023"},
        {QDate(2028, 2, 29), "29.02.28", "29.02.2028", "Dienstag, den 29.02.2028"},
        {QDate(2000, 7, 8), "08.07.00", "08.07.2000", "Samstag, den 08.07.2000"},
        {QDate(2026, 3, 9), "09.03.26", "09.03.2026", "Montag, den 09.03.2026"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CompositionInserts::dateText("da0", c.date), c.da0);
        EXPECT_EQ(CompositionInserts::dateText("da1", c.date), c.da1);
        EXPECT_EQ(CompositionInserts::dateText("da2", c.date), c.da2);
    }
    EXPECT_EQ(CompositionInserts::dateText("da3", QDate(2026, 12, 17)), "");
}

// The same formats as in the DateText test, this time through the menu and the pinned clock, which
// shows that the items ask the clock set in SetUp and not the system date.
TEST_F(InsertsTest, DateItemsInsertTodayOfTheClock)
{
    struct Case {
        const char *item;
        const char *inserted;
    } cases[] = {{"da0", "17.12.26"}, {"da1", "17.12.2026"}, {"da2", "Donnerstag, den 17.12.2026"}};
    for (const Case &c : cases) {
        form->HTMLed1->setDocumentHtml(QString());
        choose(c.item);
        EXPECT_EQ(text().trimmed(), c.inserted) << c.item;
    }
}

// With No the document and the tab must stay as they were. Tab 2 is chosen because a loaded
// template would bring tab 5 to the front.
TEST_F(InsertsTest, TemplateAnsweredNoChangesNothing)
{
    form->HTMLed1->setDocumentHtml("<p>mein Text</p>");
    form->moxTabStrip1->setSelectedTab(2);
    prompt.answer(Prompt::Answer::No);
    choose("nvor1");
    ASSERT_EQ(prompt.records.size(), 1);
    const Prompt::Message &q = prompt.records.first().message;
    EXPECT_EQ(q.title, "Vorsicht!!!");
    EXPECT_EQ(q.buttons, Prompt::Buttons::YesNo);
    EXPECT_TRUE(q.text.startsWith("Wenn Sie jetzt auf JA klicken, wird ein evtl. vorhandener und nicht \r"));
    // Compared in full because the line breaks are part of it: single carriage returns without
    // line feeds, doubled before the question.
    EXPECT_EQ(q.text, QStringLiteral("Wenn Sie jetzt auf JA klicken, wird ein evtl. vorhandener und nicht \r"
                                     "gespeicherter Newslettertext gelöscht.\r\r"
                                     "Soll die Vorlage wirklich geöffnet werden?"));
    EXPECT_EQ(q.icon, Prompt::Icon::Question);
    EXPECT_TRUE(text().contains("mein Text"));
    EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 2);
}

TEST_F(InsertsTest, EveryShippedTemplateLoadsWithItsMarkers)
{
    QStringList texts;
    for (int n = 1; n <= 5; ++n) {
        const QString item = QStringLiteral("nvor%1").arg(n);
        // Starting from tab 1 makes the later check for tab 5 prove a switch in every round.
        form->moxTabStrip1->setSelectedTab(1);
        prompt.answer(Prompt::Answer::Yes);
        choose(item.toLatin1().constData());
        EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 5) << n;
        EXPECT_TRUE(html().contains("&lt;EMAIL&gt;")) << n;
        EXPECT_TRUE(text().contains("<EMAIL>")) << n;
        EXPECT_FALSE(html().contains("<script", Qt::CaseInsensitive)) << n;
        texts << text();
    }
    // Five texts remain only if no two templates are alike, so an item that loaded its neighbour's
    // file would show up here.
    texts.removeDuplicates();
    EXPECT_EQ(texts.size(), 5) << "five different designs";
}

// A template replaces the content but not the current file. After brief.html is opened and a
// template loaded, quick save therefore writes the template over brief.html without asking for a
// name.
TEST_F(InsertsTest, TemplateOverAnOpenFileIsWhatQuickSaveWrites)
{
    env.writeFile("brief.html", "<html><body><p>alter Brief</p></body></html>");
    // The file choice is queued first, because the click on "laden" asks for it at once.
    prompt.chooseFile(env.file("brief.html"));
    form->Coolbar1->ButtonItem("laden")->button()->click();
    ASSERT_EQ(form->Label15->text(), env.file("brief.html"));

    prompt.answer(Prompt::Answer::Yes);
    choose("nvor3");
    EXPECT_EQ(form->Label15->text(), env.file("brief.html")) << "the file stays current";
    form->documentCommands()->quickSave();
    const QByteArray saved = env.readFile("brief.html");
    EXPECT_FALSE(saved.contains("alter Brief"));
    EXPECT_TRUE(saved.contains("Rundbrief"));
}

// The user's own template lies directly in the program folder, whereas the supplied ones are under
// vorlagen/. Its escaped marker reads back as "<VORNAME>".
TEST_F(InsertsTest, OwnTemplateComesFromTheProgramFolder)
{
    env.writeFile("eigene_vorlage.html", "<html><body><p>Meine Hausvorlage &lt;VORNAME&gt;</p></body></html>");
    prompt.answer(Prompt::Answer::Yes);
    choose("eigenevor");
    EXPECT_TRUE(text().contains("Meine Hausvorlage <VORNAME>"));
}

TEST_F(InsertsTest, MissingTemplateIsShownAndTheDocumentStays)
{
    // Both files must be absent: the own template is not there to begin with, the second supplied
    // one is removed.
    ASSERT_FALSE(QFile::exists(env.file("eigene_vorlage.html")));
    ASSERT_TRUE(QFile::remove(env.file("vorlagen/vorlage2.html")));
    for (const char *item : {"eigenevor", "nvor2"}) {
        form->HTMLed1->setDocumentHtml("<p>mein Entwurf</p>");
        prompt.clear();
        prompt.answer(Prompt::Answer::Yes);
        choose(item);
        EXPECT_EQ(text().trimmed(), "mein Entwurf") << item;
        // Two messages per item: the question answered with Yes, then the one naming the missing
        // file. The prompt is cleared in each round to keep this count exact.
        ASSERT_EQ(prompt.messageTexts().size(), 2) << item;
        EXPECT_TRUE(prompt.lastMessageText().contains(item == QByteArray("nvor2") ? "vorlage2.html"
                                                                                    : "eigene_vorlage.html"))
            << item;
    }
}

// Inserts the header twice with the file rewritten in between, so a cached first reading would
// fail. The title and the style rule stand in the head and must not reach the document.
// txtTeilbereiche holds the part read last.
TEST_F(InsertsTest, PartsGoInByTheirBodyAndAreReadAnewEachTime)
{
    form->HTMLed1->setDocumentHtml("<p>Anfang</p>");
    form->moxTabStrip1->setSelectedTab(7);
    choose("headereinf");
    EXPECT_TRUE(text().contains("Ihr Firmenname")) << "the shipped header starter";
    EXPECT_TRUE(prompt.records.isEmpty());
    EXPECT_EQ(form->moxTabStrip1->SelectedTab(), 7) << "a part goes in without a tab switch";

    env.writeFile("vorlagen/header.html",
                  "<!DOCTYPE html><html><head><title>Kopftitel</title><style>p{color:red}</style></head>"
                  "<body style=\"margin:0\"><p>Neuer Kopf</p></body></html>");
    form->HTMLed1->setDocumentHtml(QString());
    choose("headereinf");
    EXPECT_TRUE(text().contains("Neuer Kopf"));
    EXPECT_FALSE(html().contains("Kopftitel"));
    EXPECT_FALSE(html().contains("color:red"));
    EXPECT_EQ(form->txtTeilbereiche->Text().contains("Neuer Kopf"), true);
}

TEST_F(InsertsTest, MissingPartInsertsNothingNotEvenTheLastOne)
{
    // Fills txtTeilbereiche with another part first. Otherwise the later check that it is empty
    // would prove nothing, and a leftover part could be inserted in place of the missing footer.
    choose("haupteinf");
    ASSERT_FALSE(form->txtTeilbereiche->Text().isEmpty());
    ASSERT_TRUE(QFile::remove(env.file("vorlagen/footer.html")));
    form->HTMLed1->setDocumentHtml("<p>nur das</p>");
    choose("footereinf");
    EXPECT_EQ(text().trimmed(), "nur das");
    EXPECT_TRUE(form->txtTeilbereiche->Text().isEmpty());
    ASSERT_EQ(prompt.messageTexts().size(), 1);
    EXPECT_TRUE(prompt.lastMessageText().contains("footer.html"));
}

// The tag is matched in either case and with attributes, and blanks around the content are
// trimmed. Without a body tag the whole input comes back, without a closing tag everything to the
// end, and with two closing tags the last one counts. "<bodyx>" is not taken for a body.
TEST(BodyContent, TakesTheInsideOfBodyOnly)
{
    struct Case {
        const char *html;
        const char *body;
    } cases[] = {
        {"<html><head><title>x</title></head><body><p>a</p></body></html>", "<p>a</p>"},
        {"<HTML><BODY bgcolor=\"#fff\">\n<b>b</b>\n</BODY></HTML>", "<b>b</b>"},
        {"<p>nur ein Stück</p>", "<p>nur ein Stück</p>"},
        {"<body><p>offen</p>", "<p>offen</p>"},
        {"<body><p>a</p></body><p>dahinter</p></body>", "<p>a</p></body><p>dahinter</p>"},
        {"<bodyx>kein body</bodyx>", "<bodyx>kein body</bodyx>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompositionInserts::bodyContent(QString::fromUtf8(c.html)), QString::fromUtf8(c.body)) << c.html;
}
}
