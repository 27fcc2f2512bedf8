// A sign-up or sign-off mail shown in the subscription dialog changes the main
// window's recipient grid.
#include "subscription/SubscriptionMail.h"
#include "subscription/SubscriptionService.h"
#include "subscription/anabmeldung1.h"
#include "tests/workbench/recipients/RecipientWindow.h"
#include "tests/support/NameTable.h"

#include "common/Settings.h"
#include "workbench/sending/RunState.h"

#include <QAction>

#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Readable failure output.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds a well-formed mail body with fixed sample values for anrede, vorname and nachname, so the
// tests vary just the newsletter word and the address. A row inserted from it reads
// "Wahr;<email>;Nora;Neu;Frau". The date at the end stands outside every tag and must not end up
// in a field.
QString mailBody(const QString &newsletter, const QString &email = "neu@example.org")
{
    return "<anrede>Frau</anrede>\r\n<vorname>Nora</vorname>\r\n<nachname>Neu</nachname>\r\n<email>" + email
           + "</email>\r\n<newsletter>" + newsletter + "</newsletter>\r\n\r\n19.12.2026";
}

// Adds the subscription dialog to the main window fixture. As a member of the derived struct, the
// dialog is destroyed before the base part that supplies the form it was built with.
struct CheckWindow : RecipientWindow {
    std::unique_ptr<anabmeldung1> dialog;

    explicit CheckWindow(const QByteArray &file) : RecipientWindow(file)
    {
        // Has to be set before the dialog is constructed in the next statement.
        Settings::set("POP3", "Server", "pop.example.org");  // no settings dialog on load
        dialog = std::make_unique<anabmeldung1>(form);
        // Drops anything recorded during construction, so each test counts its messages from zero.
        prompt.clear();
    }
    // Takes the short way into the check: the body goes straight into the text box, with no file,
    // list entry or mail headers involved. Tests that need those go through showMessage() or real
    // key and mouse events instead.
    void check(const QString &body)
    {
        dialog->moxText1->setText(body);
        dialog->CheckSubscriptionMail();
    }
    // Returns the boxes in the order anrede, vorname, nachname, email, newsletter. That is the
    // order of the tags in the mail, not of the fields in a grid row, where the address comes
    // before the names and the anrede comes last.
    QStringList fieldBoxes() const
    {
        return {dialog->moxText5->Text(), dialog->moxText6->Text(), dialog->moxText7->Text(),
                dialog->moxText8->Text(), dialog->moxText9->Text()};
    }
};

}

// Exercises the tag reader on its own, as a plain function from text to fields, so no window or
// prompt is needed.
TEST(SubscriptionMail, TagsAreFoundFromTheStartWithoutRegardToCaseAndValuesStayUnchanged)
{
    struct Case {
        const char *name;
        QString text;
        QStringList fields;  // anrede, vorname, nachname, email, newsletter
    };
    // Each field is looked up on its own: from the first opening tag to the first closing tag
    // after it. In "</nachname><nachname>Berg" the closing tag stands at position 0, before the
    // opening one, and none follows "Berg", so the field is empty. An absent tag gives an empty
    // string too, so the two cases look the same to the caller.
    const QList<Case> cases = {
        {"usual", mailBody("Anmelden"), {"Frau", "Nora", "Neu", "neu@example.org", "Anmelden"}},
        {"capitals",
         "<ANREDE>Herr</ANREDE><Vorname>Max</VORNAME><NACHNAME>M</nachname><EMAIL>m@x.de</Email>"
         "<NEWSLETTER>Abmelden</NEWSLETTER>",
         {"Herr", "Max", "M", "m@x.de", "Abmelden"}},
        {"out of order with lines between",
         "Hallo\r\n<newsletter>Anmelden</newsletter>\r\nfoo\r\n<email>a@b.de</email>\r\n<nachname>N</nachname>"
         "x<vorname>V</vorname><anrede>A</anrede>",
         {"A", "V", "N", "a@b.de", "Anmelden"}},
        {"inner < and line break kept, no trimming",
         "<vorname> a<b\r\nc </vorname><anrede></anrede>",
         {"", " a<b\r\nc ", "", "", ""}},
        {"first opening tag and the first closing tag after it",
         "<email>eins@x.de</email><email>zwei@x.de</email>", {"", "", "", "eins@x.de", ""}},
        {"closing tag before the opening tag does not count",
         "</nachname><nachname>Berg", {"", "", "", "", ""}},
        {"missing tags", "nichts hier", {"", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        const SubscriptionMail::Fields f = SubscriptionMail::read(c.text);
        // The case name is printed on failure, because the line number is the same for every entry
        // in the table.
        EXPECT_EQ((QStringList{f.anrede, f.vorname, f.nachname, f.email, f.newsletter}), c.fields) << c.name;
    }
}

// Walks the sign-up path through its three outcomes on one window: inserted, refused as a
// duplicate, and declined. The row count goes from 3 to 4 at the first step and has to stay there.
TEST(SubscriptionCheck, SignUpAsksAndInsertsTheFirstRowEachTimeYesIsAnswered)
{
    CheckWindow w(kThreeRows);
    // No answer is scripted for this question, yet the row goes in, which fits the default button
    // Yes checked below.
    w.check(mailBody("Anmelden"));
    EXPECT_EQ(w.fieldBoxes(), (QStringList{"Frau", "Nora", "Neu", "neu@example.org", "Anmelden"}));
    ASSERT_EQ(w.prompt.records.size(), 1);
    const Prompt::Message &m = w.prompt.records[0].message;
    // Lines in the message are separated by a bare "\r". The later tests rely on this layout:
    // anrede, full name, address, empty line, then the statement.
    EXPECT_EQ(m.text, "Frau\rNora Neu\rneu@example.org\r\rwill sich anmelden.");
    EXPECT_EQ(m.title, "Anmeldung erkannt");
    EXPECT_EQ(m.icon, Prompt::Icon::Information);
    EXPECT_EQ(m.buttons, Prompt::Buttons::YesNo);
    EXPECT_EQ(m.defaultButton, Prompt::Answer::Yes);
    EXPECT_EQ(w.rowLines().size(), 4);
    // The new row goes in at the top and pushes the three older rows down. The leading "Wahr" is
    // the row's flag, set for a new entry; the other fields are address, vorname, nachname and
    // anrede.
    EXPECT_EQ(w.rowLine(1), "Wahr;neu@example.org;Nora;Neu;Frau");
    EXPECT_EQ(w.grid()->Row(), 1);

    // The same address again, in any case, is refused with a word and adds nothing.
    for (const QString again : {"neu@example.org", "NEU@Example.ORG"}) {
        // Clearing first makes index 0 below mean this round's message and not the one from the
        // round before.
        w.prompt.clear();
        // With a Yes waiting, a sign-up question asked by mistake would insert a fifth row and
        // show up in the row count.
        w.prompt.answer(Prompt::Answer::Yes);
        w.check(mailBody("Anmelden", again));
        ASSERT_EQ(w.prompt.records.size(), 1);
        EXPECT_EQ(w.prompt.records[0].message.text,
                  "Die eMail-Adresse \"" + again + "\" steht bereits in der Empfängerliste. Sie wird nicht noch "
                  "einmal eingetragen.");
        EXPECT_EQ(w.prompt.records[0].message.buttons, Prompt::Buttons::Ok);
        EXPECT_EQ(w.rowLines().size(), 4);
    }
    // No changes nothing.
    w.prompt.clear();
    w.prompt.answer(Prompt::Answer::No);
    w.check(mailBody("Anmelden", "zweite@example.org"));
    EXPECT_EQ(w.prompt.records.size(), 1);
    EXPECT_EQ(w.rowLines().size(), 4);
    // Nothing of this reaches emails.dat before the main window saves.
    EXPECT_EQ(w.stored(), kThreeRows);
}

// The newsletter word alone decides that the mail is a sign-up. An empty address is neither
// refused nor taken as a duplicate here, so the row consists of the flag and four empty fields.
TEST(SubscriptionCheck, ASignUpWithoutTheOtherTagsStillAsksAndInsertsEmptyFields)
{
    CheckWindow w(kThreeRows);
    w.check("<newsletter>Anmelden</newsletter>");
    EXPECT_EQ(w.prompt.records.size(), 1);
    EXPECT_EQ(w.rowLine(1), "Wahr;;;;");
}

TEST(SubscriptionCheck, ASignUpWhoseFieldsWouldBreakTheListFileIsRefused)
{
    // "Nora\n" is the edge case with a line break at the very end: a name is refused for it and
    // not quietly trimmed. Each value gets a new window, so a row let in by one cannot hide in the
    // count of the next.
    for (const QString bad : {"Nora;Wahr", "No\tra", "Nora\r\nWahr;x@y.de;;;", "Nora\n"}) {
        CheckWindow w(kThreeRows);
        w.prompt.answer(Prompt::Answer::Yes);
        w.check("<vorname>" + bad + "</vorname><email>n@x.de</email><newsletter>Anmelden</newsletter>");
        EXPECT_EQ(w.dialog->moxText6->Text(), bad);  // the box shows the value unchanged
        ASSERT_EQ(w.prompt.records.size(), 1);
        EXPECT_EQ(w.prompt.records[0].message.buttons, Prompt::Buttons::Ok);
        EXPECT_TRUE(w.prompt.records[0].message.text.contains("nicht eingetragen"));
        EXPECT_EQ(w.rowLines().size(), 3);
    }
}

// The newsletter value must match "Anmelden" or "Abmelden" exactly, in case and in length. This is
// stricter than the tag names, whose case does not matter, and than the address comparison. The
// address used is one that is in the list, so a value wrongly taken as a sign-off would find a row
// to ask about.
TEST(SubscriptionCheck, AnyOtherNewsletterValueDoesNothing)
{
    for (const QString value : {"anmelden", "ABMELDEN", " Anmelden", "Abmelden\r\n", "", "Anmelden!"}) {
        CheckWindow w(kThreeRows);
        // A sign-off uses the main window's search box, so an unchanged text there shows that no
        // search was started.
        const QString searchText = w.form->moxText2->Text();
        w.check(mailBody(value, "anna@example.org"));
        EXPECT_TRUE(w.prompt.records.isEmpty()) << value.toStdString();
        EXPECT_EQ(w.rowLines().size(), 3) << value.toStdString();
        EXPECT_EQ(w.form->moxText2->Text(), searchText) << value.toStdString();
    }
}

// One sign-off mail asks about one row. With the address in rows 2 and 4, the first check deletes
// row 2 and moves on to the other match; the second check deletes that one and reports that no
// more follow.
TEST(SubscriptionCheck, TwoRowsWithTheAddressAreDeletedOneAtATime)
{
    const QByteArray rows = "Wahr;anna@example.org;Anna;Berg;Frau\r\n"
                            "Wahr;weg@example.org;Willi;Weg;Herr\r\n"
                            "Wahr;bert@example.org;Bert;Acker;Herr\r\n"
                            "Falsch;weg@example.org;W;W2;Herr Dr.\r\n";
    CheckWindow w(rows);
    // Answers are used up in the order the messages appear: Ok for the notice, then Yes for the
    // question whether to delete.
    w.prompt.answer(Prompt::Answer::Ok);
    w.prompt.answer(Prompt::Answer::Yes);
    w.check(mailBody("Abmelden", "weg@example.org"));
    // Two messages and not three: another row with the address remains, so the "no further entry"
    // message is not shown yet.
    ASSERT_EQ(w.prompt.records.size(), 2);
    EXPECT_EQ(w.prompt.records[0].message.text, "Diese eMail enthält eine Abmeldung vom Newsletter!");
    EXPECT_EQ(w.prompt.records[0].message.title, "Abmeldung");
    EXPECT_EQ(w.prompt.records[0].message.icon, Prompt::Icon::Warning);
    const Prompt::Message &q = w.prompt.records[1].message;
    EXPECT_EQ(q.text, "Wollen Sie den Eintrag:\r\rHerr\rWilli Weg\rweg@example.org\r\rwirklich löschen?");
    EXPECT_EQ(q.title, "Achtung!");
    EXPECT_EQ(q.icon, Prompt::Icon::Question);
    // Deleting defaults to No, while a normal sign-up defaults to Yes.
    EXPECT_EQ(q.defaultButton, Prompt::Answer::No);
    EXPECT_EQ(w.rowLines(), (QStringList{"Wahr;anna@example.org;Anna;Berg;Frau", "Wahr;bert@example.org;Bert;Acker;Herr",
                                         "Falsch;weg@example.org;W;W2;Herr Dr."}));
    // The lower row with the address, now one place higher, is the current one.
    EXPECT_EQ(w.grid()->Row(), 3);
    // The search box is emptied once the search has found something; it keeps the address only
    // when no row matched, as the table in the next test shows.
    EXPECT_EQ(w.form->moxText2->Text(), "");

    w.prompt.clear();
    w.prompt.answer(Prompt::Answer::Ok);
    w.prompt.answer(Prompt::Answer::Yes);
    w.check(mailBody("Abmelden", "weg@example.org"));
    // Now the last match is gone, so the notice and the question are followed by a third message.
    ASSERT_EQ(w.prompt.records.size(), 3);
    EXPECT_EQ(w.prompt.records[1].message.text,
              "Wollen Sie den Eintrag:\r\rHerr Dr.\rW W2\rweg@example.org\r\rwirklich löschen?");
    EXPECT_EQ(w.prompt.records[2].message.text, "Kein weiterer Eintrag gefunden!");
    // No title of its own: the program's title.
    EXPECT_TRUE(w.prompt.records[2].message.title.isEmpty()
                || w.prompt.records[2].message.title == "Orvane-Newsletter");
    EXPECT_EQ(w.prompt.records[2].message.icon, Prompt::Icon::Information);
    EXPECT_EQ(w.rowLines().size(), 2);
}

TEST(SubscriptionCheck, SignOffComparesAddressesWithoutRegardToCase)
{
    struct Case {
        const char *name;
        QByteArray rows;
        QString address;              // in the mail
        // Cases that find no row never reach the question, so their value has no effect on the
        // result.
        Prompt::Answer answer;        // to the question, when one comes
        QStringList texts;            // every message shown
        QStringList rowsAfter;
        QString searchBoxAfter;
    };
    const QString question = "Wollen Sie den Eintrag:\r\rFrau\rAnna Berg\ranna@example.org\r\rwirklich löschen?";
    const QString notice = "Diese eMail enthält eine Abmeldung vom Newsletter!";
    const QString noMore = "Kein weiterer Eintrag gefunden!";
    const QString notFound = "Die eMail-Adresse \"anna@example.org\" wurde in der Empfängerliste nicht gefunden. "
                             "Es wurde nichts gelöscht.";
    const QByteArray anna = "Wahr;anna@example.org;Anna;Berg;Frau\r\n";
    // Answering No keeps the row, but the search still goes on below it and ends with "no further
    // entry". In the capitals case the upper row is deleted and the lower one also matches, so
    // that closing message is absent. kThreeRows.mid(anna.size()) cuts off the first row and
    // relies on kThreeRows beginning with exactly the bytes of `anna`.
    const QList<Case> cases = {
        {"answer No", anna, "anna@example.org", Prompt::Answer::No, {notice, question, noMore},
         {"Wahr;anna@example.org;Anna;Berg;Frau"}, ""},
        {"a longer address above is passed over", "Wahr;anna@example.org.uk;A;B;C\r\n" + anna, "anna@example.org",
         Prompt::Answer::Yes, {notice, question, noMore}, {"Wahr;anna@example.org.uk;A;B;C"}, ""},
        {"the row in other case", "Wahr;ANNA@Example.org;Anna;Berg;Frau\r\n", "anna@example.org",
         Prompt::Answer::Yes, {notice, QString(question).replace("anna@example.org", "ANNA@Example.org"), noMore},
         {}, ""},
        {"the mail in capitals, the lower-case row above", anna + "Falsch;ANNA@EXAMPLE.ORG;A;B;Herr\r\n",
         "ANNA@EXAMPLE.ORG", Prompt::Answer::Yes, {notice, question}, {"Falsch;ANNA@EXAMPLE.ORG;A;B;Herr"}, ""},
        {"no row with the address", kThreeRows.mid(anna.size()), "anna@example.org", Prompt::Answer::Yes,
         {notice, notFound}, {"Falsch;bert@example.org;Bert;Acker;Herr", "Wahr;carl@example.org;Carl;Moor;Herr Dr."},
         "anna@example.org"},
        {"empty grid", "", "anna@example.org", Prompt::Answer::Yes, {notice, notFound}, {}, "anna@example.org"},
    };
    for (const Case &c : cases) {
        CheckWindow w(c.rows);
        w.prompt.answer(Prompt::Answer::Ok);
        w.prompt.answer(c.answer);
        w.check(mailBody("Abmelden", c.address));
        EXPECT_EQ(w.prompt.messageTexts(), c.texts) << c.name;
        EXPECT_EQ(w.rowLines(), c.rowsAfter) << c.name;
        EXPECT_EQ(w.form->moxText2->Text(), c.searchBoxAfter) << c.name;
    }
}

// Covers the way from a saved mail file to the grid: the list entry holds the path, showMessage()
// reads the file, fills the header and body boxes and then runs the check.
TEST(SubscriptionCheck, AClickOnTheListShowsTheSavedMailAndChecksIt)
{
    CheckWindow w(kThreeRows);
    // The sender is shown decoded, so "J=FCrgen" in ISO-8859-1 becomes "Jürgen", while the subject
    // and the header box keep the encoded form. The checks below pin down both behaviours.
    const QByteArray mail = "From: =?ISO-8859-1?Q?J=FCrgen?= <anmeldung@example.org>\r\n"
                            "Subject: =?ISO-8859-1?Q?Neue_Anmeldung?=\r\nMessage-ID: <42@example.org>\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\n\r\n"
                            + mailBody("Anmelden", "juergen@example.org").toUtf8() + "\r\n";
    w.env.writeFile("mail_in/20261219_101010_1.txt", mail);
    w.dialog->lstMails->addItem(w.env.file("mail_in/20261219_101010_1.txt"));
    // This file is not written, which makes the entry the unreadable one used at the end of the
    // test.
    w.dialog->lstMails->addItem(w.env.file("mail_in/fehlt.txt"));

    // No entry selected and nothing shown yet: nothing happens.
    w.dialog->showMessage();
    EXPECT_TRUE(w.prompt.records.isEmpty());

    w.prompt.answer(Prompt::Answer::Yes);
    w.dialog->lstMails->setCurrentRow(0);
    w.dialog->showMessage();
    EXPECT_TRUE(w.dialog->moxText1->Text().contains("<email>juergen@example.org</email>"));
    EXPECT_EQ(w.dialog->moxText2->Text(), "Jürgen <anmeldung@example.org>");
    EXPECT_EQ(w.dialog->moxText3->Text(), "=?ISO-8859-1?Q?Neue_Anmeldung?=");
    EXPECT_TRUE(w.dialog->moxText4->Text().startsWith("From: =?ISO-8859-1?Q?J=FCrgen?="));
    EXPECT_EQ(w.dialog->Text1->Text(), "<42@example.org>");
    EXPECT_EQ(w.rowLine(1), "Wahr;juergen@example.org;Nora;Neu;Frau");

    // A file that cannot be read empties the boxes; the earlier mail is not checked again.
    w.prompt.clear();
    w.dialog->lstMails->setCurrentRow(1);
    w.dialog->showMessage();
    // The address and newsletter boxes are in this list for a reason: a leftover "Anmelden" from
    // the earlier mail could be taken as a sign-up for a mail that was not read.
    for (moxText *box : {w.dialog->moxText1, w.dialog->moxText2, w.dialog->moxText3, w.dialog->moxText4,
                         w.dialog->Text1, w.dialog->moxText8, w.dialog->moxText9})
        EXPECT_EQ(box->Text(), "") << box->objectName().toStdString();
    EXPECT_TRUE(w.prompt.records.isEmpty());
    // Three original rows plus the one from the first mail.
    EXPECT_EQ(w.rowLines().size(), 4);
}

// Drives the list with real events. The record count must grow by exactly one per action, because
// one key press or click can both change the selection and count as a use of the list.
TEST(SubscriptionCheck, EachMailIsShownAndCheckedOnceWhenSelectedByKeyboardOrMouse)
{
    CheckWindow w(kThreeRows);
    w.env.writeFile("mail_in/a.txt", "Subject: A\r\n\r\n" + mailBody("Anmelden", "a@example.org").toUtf8());
    w.env.writeFile("mail_in/b.txt", "Subject: B\r\n\r\n" + mailBody("Anmelden", "b@example.org").toUtf8());
    QListWidget *list = w.dialog->lstMails;
    list->addItem(w.env.file("mail_in/a.txt"));
    list->addItem(w.env.file("mail_in/b.txt"));
    // The key and mouse events below need a shown list that has the focus.
    w.dialog->show();
    list->setFocus();
    // Lets work queued by an event run before the results are looked at.
    const auto settle = [] { QCoreApplication::processEvents(); };

    w.prompt.answer(Prompt::Answer::Yes);
    // Nothing is selected yet, so the first Down lands on the first entry.
    pressKey(list, Qt::Key_Down);
    settle();
    EXPECT_EQ(w.dialog->moxText3->Text(), "A");
    ASSERT_EQ(w.prompt.records.size(), 1);
    EXPECT_EQ(w.rowLine(1), "Wahr;a@example.org;Nora;Neu;Frau");

    // A click on the empty area below the entries is a click on the list too: the
    // selected mail is shown and checked again, and its address is already listed.
    const QPoint below(5, list->viewport()->height() - 3);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The event is built by hand for a point outside every entry. On release the set of
        // pressed buttons is already empty, hence NoButton there, while the button that caused the
        // event is still the left one.
        QMouseEvent click(type, below, list->viewport()->mapToGlobal(below), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &click);
    }
    settle();
    ASSERT_EQ(w.prompt.records.size(), 2);
    EXPECT_TRUE(w.prompt.records[1].message.text.contains("steht bereits in der Empfängerliste"));

    w.prompt.answer(Prompt::Answer::No);
    pressKey(list, Qt::Key_Down);
    settle();
    EXPECT_EQ(w.dialog->moxText3->Text(), "B");
    ASSERT_EQ(w.prompt.records.size(), 3);
    EXPECT_EQ(w.prompt.records[2].message.title, "Anmeldung erkannt");

    // Back to the first mail: checked again, and its address is already listed.
    pressKey(list, Qt::Key_Up);
    settle();
    ASSERT_EQ(w.prompt.records.size(), 4);
    EXPECT_TRUE(w.prompt.records[3].message.text.contains("steht bereits in der Empfängerliste"));
    // Only the first answer added a row: the second mail was declined and the two repeats were
    // refused as duplicates.
    EXPECT_EQ(w.rowLines().size(), 4);
}

// Tells apart a click that repeats the shown mail, one that changes the selection and one that
// removes it. Each must lead to exactly one check.
TEST(SubscriptionCheck, EveryClickChecksTheMailAgainAndOnlyOnce)
{
    CheckWindow w(kThreeRows);
    w.env.writeFile("mail_in/a.txt", "Subject: A\r\n\r\n" + mailBody("Anmelden", "a@example.org").toUtf8());
    w.env.writeFile("mail_in/b.txt", "Subject: B\r\n\r\n" + mailBody("Anmelden", "b@example.org").toUtf8());
    QListWidget *list = w.dialog->lstMails;
    list->addItem(w.env.file("mail_in/a.txt"));
    list->addItem(w.env.file("mail_in/b.txt"));
    w.dialog->show();
    list->setFocus();
    // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to
    // the list widget itself.
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
    };
    const auto questions = [&] {
        QStringList out;
        for (const ScriptedPrompt::Record &r : w.prompt.records)
            out << (r.message.text.contains("will sich anmelden") ? r.message.text.section('\r', 2, 2)
                                                                   : QStringLiteral("schon da"));
        return out.join(u' ');
    };

    // "Nein" by mistake: a second click on the shown mail asks again.
    w.prompt.answer(Prompt::Answer::No);
    click(0);
    EXPECT_EQ(questions(), "a@example.org");
    EXPECT_EQ(w.rowLines().size(), 3);
    w.prompt.answer(Prompt::Answer::Yes);
    click(0);
    EXPECT_EQ(questions(), "a@example.org a@example.org");
    EXPECT_EQ(w.rowLine(1), "Wahr;a@example.org;Nora;Neu;Frau");

    // A click that changes the selection checks once, not once more for the change.
    w.prompt.clear();
    w.prompt.answer(Prompt::Answer::No);
    click(1);
    EXPECT_EQ(w.dialog->moxText3->Text(), "B");
    EXPECT_EQ(questions(), "b@example.org");

    // Ctrl+click takes the selection away: the mail shown is checked all the same.
    w.prompt.clear();
    w.prompt.answer(Prompt::Answer::No);
    // Control toggles the entry, so it ends up deselected while its text stays in the boxes. The
    // check works on the mail shown and not on the selection.
    click(1, Qt::ControlModifier);
    ASSERT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(questions(), "b@example.org");
    // The keyboard selecting again: once.
    w.prompt.clear();
    w.prompt.answer(Prompt::Answer::No);
    pressKey(list, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.dialog->moxText3->Text(), "A");
    EXPECT_EQ(questions(), "schon da");
}

TEST(SubscriptionCheck, TheMenuEntryOpensTheDialogAndTheMainWindowSavesTheListAfterwards)
{
    CheckWindow w(kThreeRows);
    // Removes the fixture's own dialog, so the one found below can only come from the menu entry.
    w.dialog.reset();
    registerSubscriptionService();
    QAction *entry = w.form->menuAction("anab_pruefen");
    ASSERT_NE(entry, nullptr);

    int shown = 0;
    // trigger() does not return while the modal dialog is open, so the test cannot act after it in
    // sequence. The timer fires inside the dialog's event loop and operates it from there.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Ticks that find no visible subscription dialog are skipped and the timer tries again.
        auto *d = qobject_cast<anabmeldung1 *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        ++shown;
        w.prompt.answer(Prompt::Answer::Yes);
        d->moxText1->setText(mailBody("Anmelden"));
        d->CheckSubscriptionMail();
        // Closes the dialog, which lets trigger() return. If it stayed open, a later tick would
        // count it again and `shown` would exceed 1.
        d->Command1->click();
    });
    poll.start();
    entry->trigger();
    EXPECT_EQ(shown, 1);
    // The new row is in the file without an explicit save in the test, unlike after a bare check,
    // where the stored list stays as it was.
    EXPECT_EQ(w.stored(), "Wahr;neu@example.org;Nora;Neu;Frau\r\n" + kThreeRows);

    // While a send run walks the rows, the dialog does not open.
    RunState::Scope sending(RunState::sendRunActive());
    w.prompt.clear();
    entry->trigger();
    // The timer still runs during the second trigger on purpose of the count: if the dialog did
    // open, the tick would close it and `shown` would be 2, instead of the test hanging.
    poll.stop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.prompt.lastMessageText(), RunState::refusal());
}

// A name the list cannot hold as sent is shown as it would be stored, and only a
// Yes stores it so; a name the code page holds is asked and stored as usual.
TEST(SubscriptionCheck, ANameTheListCannotStoreIsShownAsItWouldBeStored)
{
    // An empty `refused` marks a name that can be stored as it is; otherwise `stored` holds the
    // bytes that would be kept in its place. Each name is tried with both answers on a new window.
    for (const NameCase &c : nameTable()) {
        for (const Prompt::Answer answer : {Prompt::Answer::Yes, Prompt::Answer::No}) {
            SCOPED_TRACE(std::string(c.what) + (answer == Prompt::Answer::Yes ? " yes" : " no"));
            CheckWindow w(kThreeRows);
            w.prompt.answer(answer);
            w.check("<anrede>Pan</anrede><vorname>" + c.name + "</vorname><nachname>" + c.name
                    + "</nachname><email>n@example.pl</email><newsletter>Anmelden</newsletter>");
            ASSERT_EQ(w.prompt.records.size(), 1);
            const Prompt::Message &m = w.prompt.records[0].message;
            const QString asked = "Pan\r" + c.name + " " + c.name + "\rn@example.pl\r\rwill sich anmelden.";
            const QString stored = QString::fromLatin1("Pan\r%1 %1\rn@example.pl");
            // What the grid should hold after a Yes: the name itself if it fits, else its
            // replacement. "%1" stands twice in the template above, and one arg() call fills both
            // places, for vorname and nachname.
            const QString kept = c.refused.isEmpty() ? c.name : QString::fromLatin1(c.stored);
            if (c.refused.isEmpty()) {
                EXPECT_EQ(m.text, asked);
                EXPECT_EQ(m.defaultButton, Prompt::Answer::Yes);
            } else {
                EXPECT_TRUE(m.text.startsWith(asked + "\r\rDer Name enthält Zeichen, die in der Empfängerliste nicht "
                                              "gespeichert werden können. Eingetragen würde:\r\r"))
                    << m.text.toStdString();
                EXPECT_TRUE(m.text.contains(stored.arg(kept) + "\r\rSoll die Anmeldung so eingetragen werden?"))
                    << m.text.toStdString();
                // The default turns to No here, so accepting the default does not store a changed
                // name.
                EXPECT_EQ(m.defaultButton, Prompt::Answer::No);
            }
            if (answer == Prompt::Answer::No) {
                EXPECT_EQ(w.rowLines().size(), 3);
                continue;
            }
            ASSERT_EQ(w.rowLines().size(), 4);
            EXPECT_EQ(w.rowLine(1), "Wahr;n@example.pl;" + kept + ";" + kept + ";Pan");
            // The grid holds exactly what emails.dat keeps.
            ASSERT_TRUE(w.list()->SaveRecipientList());
            // Compares bytes in the file, whereas the row check above compares text in the grid.
            // Together they show that saving does not alter the name a second time.
            EXPECT_EQ(w.stored(), "Wahr;n@example.pl;" + c.stored + ";" + c.stored + ";Pan\r\n" + kThreeRows);
        }
    }
}

// Names may be stored in a replaced form after a Yes, but an address may not: a single character
// that does not fit refuses the whole sign-up with no question. Blanks around the address are the
// exception and are cut off.
TEST(SubscriptionCheck, AnAddressIsNeverStoredChanged)
{
    struct Case {
        const char *what;
        QString address;
        QString message;  // "" = asked and stored as `stored`
        QString stored;
    };
    const QString controls = "Die Anmeldung enthält Zeichen, die in der Empfängerliste nicht gespeichert werden "
                             "können (Semikolon, Tabulator, Zeilenumbruch oder ein anderes Steuerzeichen). Sie wird "
                             "nicht eingetragen.";
    const QList<Case> cases = {
        {"Polish address", QString::fromUtf8("łukasz@example.pl"),
         QString::fromUtf8("Die eMail-Adresse \"łukasz@example.pl\" enthält das Zeichen „ł“, das in der "
                           "Empfängerliste nicht gespeichert werden kann. Die Anmeldung wird nicht eingetragen."),
         {}},
        {"emoji address", QString::fromUtf8("x😀@example.org"),
         QString::fromUtf8("Die eMail-Adresse \"x😀@example.org\" enthält das Zeichen „😀“, das in der "
                           "Empfängerliste nicht gespeichert werden kann. Die Anmeldung wird nicht eingetragen."),
         {}},
        {"NUL", QString("Ma") + QChar(0) + "x@example.org", controls, {}},
        {"DEL", QString("Max\x7f@example.org"), controls, {}},
        {"C1 control", QString("Max") + QChar(0x85) + "@example.org", controls, {}},
        {"blanks around", "  neu@example.org \t", {}, "neu@example.org"},
        {"blanks around a listed address", " anna@example.org ",
         "Die eMail-Adresse \"anna@example.org\" steht bereits in der Empfängerliste. Sie wird nicht noch einmal "
         "eingetragen.",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CheckWindow w(kThreeRows);
        // A waiting Yes makes a wrongly asked question visible as a fourth row.
        w.prompt.answer(Prompt::Answer::Yes);
        w.check(mailBody("Anmelden", c.address));
        ASSERT_EQ(w.prompt.records.size(), 1);
        if (c.message.isEmpty()) {
            EXPECT_EQ(w.prompt.records[0].message.text, "Frau\rNora Neu\r" + c.stored + "\r\rwill sich anmelden.");
            EXPECT_EQ(w.rowLine(1), "Wahr;" + c.stored + ";Nora;Neu;Frau");
            continue;
        }
        EXPECT_EQ(w.prompt.records[0].message.text, c.message);
        EXPECT_EQ(w.prompt.records[0].message.buttons, Prompt::Buttons::Ok);
        EXPECT_EQ(w.rowLines().size(), 3);
    }
}

// A control character in any name field is refused like ";" and TAB.
TEST(SubscriptionCheck, AControlCharacterInANameIsRefused)
{
    for (const QString &bad : {QString("Ma") + QChar(0) + "x", QString("\x1b[31mRot"), QString("Nora") + QChar(0x9f)}) {
        // Puts the bad value into one field at a time, leaving the other two out, so a check that
        // skips one of the fields fails under its own trace.
        for (const char *tag : {"anrede", "vorname", "nachname"}) {
            SCOPED_TRACE(tag);
            CheckWindow w(kThreeRows);
            w.prompt.answer(Prompt::Answer::Yes);
            w.check(QString("<%1>%2</%1><email>n@x.de</email><newsletter>Anmelden</newsletter>").arg(tag, bad));
            ASSERT_EQ(w.prompt.records.size(), 1);
            EXPECT_TRUE(w.prompt.records[0].message.text.contains("Steuerzeichen"));
            EXPECT_EQ(w.rowLines().size(), 3);
            // Saves on purpose after the refusal. Without it the file would be unchanged in any
            // case and the comparison would say nothing about the grid.
            ASSERT_TRUE(w.list()->SaveRecipientList());
            EXPECT_EQ(w.stored(), kThreeRows);
        }
    }
}

// A sign-up that was refused or declined stays in the mailbox list, so the user
// can look at it again.
TEST(SubscriptionCheck, ARefusedSignUpStaysInTheMailboxList)
{
    CheckWindow w(kThreeRows);
    w.env.writeFile("mail_in/a.txt", "Subject: A\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
                                         + mailBody("Anmelden", QString::fromUtf8("łukasz@example.pl")).toUtf8());
    w.env.writeFile("mail_in/b.txt", "Subject: B\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
                                         + QString::fromUtf8("<vorname>Łukasz</vorname><email>l@example.pl</email>"
                                                             "<newsletter>Anmelden</newsletter>")
                                               .toUtf8());
    QListWidget *list = w.dialog->lstMails;
    list->addItem(w.env.file("mail_in/a.txt"));
    list->addItem(w.env.file("mail_in/b.txt"));
    // The first mail has an address that cannot be stored and gets a plain refusal, answered with
    // Ok. The second has just a name that does not fit, so it leads to a question, answered with
    // No.
    w.prompt.answer(Prompt::Answer::Ok);
    w.prompt.answer(Prompt::Answer::No);
    for (int row : {0, 1}) {
        list->setCurrentRow(row);
        w.dialog->showMessage();
    }
    // One message per mail: selecting a row and then calling showMessage() does not check the same
    // mail twice.
    EXPECT_EQ(w.prompt.records.size(), 2);
    EXPECT_EQ(w.dialog->moxText6->Text(), QString::fromUtf8("Łukasz"));
    EXPECT_EQ(list->count(), 2);
    // The files on disk must remain as well as the entries, since an entry is just a path and
    // showMessage() reads the mail from there.
    EXPECT_TRUE(QFileInfo::exists(w.env.file("mail_in/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(w.env.file("mail_in/b.txt")));
    EXPECT_EQ(w.rowLines().size(), 3);
}
