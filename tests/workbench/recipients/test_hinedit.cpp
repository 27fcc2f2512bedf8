// Adding, editing and deleting single recipients through the buttons of tab 4 and
// the recipient dialog hinedit.
#include "tests/workbench/recipients/RecipientWindow.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Enters a whole recipient through the dialog's own boxes, so their checks on text apply. A mark
// of 1 is stored as "Wahr" and 0 as "Falsch". Nothing is saved here: the caller still has to press
// a button of the dialog.
void fill(hinedit *d, const QString &email, const QString &vorname, const QString &nachname,
          const QString &anrede, int mark)
{
    d->txtEmail->setText(email);
    d->txtVorname->setText(vorname);
    d->txtNachname->setText(nachname);
    d->txtAnrede->setText(anrede);
    d->Eintrag1->setValue(mark);
}

QStringList fields(hinedit *d)
{
    return {QString::number(d->Eintrag1->Value()), d->txtEmail->Text(), d->txtVorname->Text(),
            d->txtNachname->Text(), d->txtAnrede->Text()};
}

}

TEST(RecipientDialog, AddPutsTheNewRecipientFirstAndSaves)
{
    struct Case {
        int mark;
        QString expectedMark;
    };
    for (const Case &c : {Case{1, "Wahr"}, Case{0, "Falsch"}}) {
        SCOPED_TRACE(c.expectedMark.toStdString());
        RecipientWindow w;
        w.grid()->setRow(3);
        // What the dialog shows is copied into these locals while it is open. It no longer exists
        // once inDialog returns, so reading it afterwards would use a dead pointer.
        QString headline, caption;
        bool onlyAddShown = false;
        QStringList fresh;
        ASSERT_TRUE(w.inDialog([&] { w.form->Command1[0]->click(); },
                               [&](hinedit *d) {
                                   headline = d->Label3->text();
                                   caption = d->windowTitle();
                                   onlyAddShown = d->Command1->isVisible() && !d->Command3->isVisible();
                                   fresh = fields(d);
                                   fill(d, "neu@example.org", "Nora", "Neu", "Frau Prof.", c.mark);
                                   d->Command1->click();
                               }));
        EXPECT_EQ(headline, "Neuen Empfänger anlegen...");
        EXPECT_EQ(caption, "Neuer Empfänger");
        EXPECT_TRUE(onlyAddShown);
        // The dialog was filled from row 3 before; an add starts empty and unticked.
        EXPECT_EQ(fresh, QStringList({"0", "", "", "", ""}));
        const QString line = c.expectedMark + ";neu@example.org;Nora;Neu;Frau Prof.";
        EXPECT_EQ(w.rowLine(1), line);
        EXPECT_EQ(w.grid()->Row(), 1);
        // The file keeps the order of the grid: the new line stands before the three old ones, and
        // those stay byte for byte the same.
        EXPECT_EQ(w.stored(), line.toLatin1() + "\r\n" + kThreeRows);
        EXPECT_EQ(w.labels(), "4 Empfänger vorhanden. | 4");
        // Each opening gets a fresh dialog.
        EXPECT_EQ(existingForm<hinedit>(), nullptr);
    }
}

// Each block has its own window, so the first one and its emails.dat setup are gone before the
// second is built.
TEST(RecipientDialog, AddToAMissingFileCreatesItAndCancelStillRewrites)
{
    {
        RecipientWindow w(std::nullopt);
        ASSERT_TRUE(w.inDialog([&] { w.form->Command1[0]->click(); }, [&](hinedit *d) {
            fill(d, "erst@example.org", "", "", "", 1);
            d->Command1->click();
        }));
        // Boxes left empty still get their separators. Four semicolons keep the line at five
        // fields.
        EXPECT_EQ(w.stored(), "Wahr;erst@example.org;;;\r\n");
        EXPECT_EQ(w.labels(), "1 Empfänger vorhanden. | 1");
    }
    {
        // The last line lacks its CR LF: the rewrite after cancelling shows in it.
        RecipientWindow w(kThreeRows.chopped(2));
        ASSERT_TRUE(w.inDialog([&] { w.form->Command1[0]->click(); }, [&](hinedit *d) {
            fill(d, "nie@example.org", "Nie", "Mand", "Herr", 1);
            d->Command2->click();
        }));
        EXPECT_EQ(w.grid()->Rows(), 3);
        EXPECT_EQ(w.stored(), kThreeRows);
        EXPECT_EQ(w.labels(), "3 Empfänger vorhanden. | 3");
    }
}

// Covers one full edit and a second opening. The second must show the saved values, not those read
// at load time, and its cancel must drop what was typed.
TEST(RecipientDialog, EditShowsTheCurrentRowAndWritesItBack)
{
    RecipientWindow w;
    w.grid()->setRow(3);
    QStringList shown;
    QString headline, caption;
    bool onlyEditShown = false;
    ASSERT_TRUE(w.inDialog([&] { w.form->Command1[1]->click(); }, [&](hinedit *d) {
        shown = fields(d);
        headline = d->Label3->text();
        caption = d->windowTitle();
        onlyEditShown = d->Command3->isVisible() && !d->Command1->isVisible();
        d->txtVorname->setText("Carla");
        d->Eintrag1->setValue(0);
        d->Command3->click();
    }));
    EXPECT_EQ(shown, QStringList({"1", "carl@example.org", "Carl", "Moor", "Herr Dr."}));
    EXPECT_EQ(headline, "Vorhandenen Empfänger editieren...");
    EXPECT_EQ(caption, "Empfänger editieren");
    EXPECT_TRUE(onlyEditShown);
    EXPECT_EQ(w.rowLine(3), "Falsch;carl@example.org;Carla;Moor;Herr Dr.");
    // replace() changes the array it is called on, so it works on a copy of the shared constant.
    // Only the mark and first name of row 3 differ; the other two lines must come back unchanged.
    EXPECT_EQ(w.stored(), QByteArray(kThreeRows).replace("Wahr;carl@example.org;Carl;", "Falsch;carl@example.org;Carla;"));

    // Opening again without choosing another row shows row 3 as it is now;
    // cancelling changes nothing.
    ASSERT_TRUE(w.inDialog([&] { w.form->Command1[1]->click(); }, [&](hinedit *d) {
        shown = fields(d);
        d->txtVorname->setText("verworfen");
        d->Command2->click();
    }));
    EXPECT_EQ(shown, QStringList({"0", "carl@example.org", "Carla", "Moor", "Herr Dr."}));
    EXPECT_EQ(w.rowLine(3), "Falsch;carl@example.org;Carla;Moor;Herr Dr.");
}

// Choosing a row in the grid also fills the hidden dialog. A mark other than "Wahr" or "Falsch"
// leaves the tick box as the row before set it, so row 2 shows 1 when reached from row 1 and 0
// when reached from row 3. Saving then writes the box, which turns "ja" into "Falsch".
TEST(RecipientDialog, UnknownMarkLeavesTheBoxAndEditWritesAKnownOne)
{
    RecipientWindow w("Wahr;a@x.de;A;B;Herr\r\nja;b@x.de;C;D;Frau\r\nFalsch;c@x.de;E;F;Herr\r\n");
    // Row 1 ("Wahr") is current after the load; the unknown mark keeps the tick.
    w.grid()->setRow(2);
    hinedit *hidden = existingForm<hinedit>();
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->Eintrag1->Value(), 1);
    // The label holds the mark as it was read, even when the box cannot show it.
    EXPECT_EQ(hidden->Label4->text(), "ja");
    EXPECT_EQ(hidden->txtEmail->Text(), "b@x.de");
    w.grid()->setRow(3);
    EXPECT_EQ(hidden->Eintrag1->Value(), 0);
    w.grid()->setRow(2);
    EXPECT_EQ(hidden->Eintrag1->Value(), 0);

    ASSERT_TRUE(w.inDialog([&] { w.form->Command1[1]->click(); }, [](hinedit *d) { d->Command3->click(); }));
    EXPECT_EQ(w.rowLine(2), "Falsch;b@x.de;C;D;Frau");
}

TEST(RecipientDialog, EditAndDeleteWithAnEmptyListDoNothing)
{
    RecipientWindow w("");
    // Index 1 edits and index 2 deletes. Emitting the signal runs the handlers whatever state the
    // buttons are in. inDialog returns false when no dialog showed, and the check of the prompt
    // below proves that the delete did not ask either.
    for (int index : {1, 2})
        EXPECT_FALSE(w.inDialog([&] { emit w.form->Command1[index]->Click(index); }, [](hinedit *) {}));
    EXPECT_TRUE(w.prompt.records.isEmpty());
    EXPECT_EQ(w.stored(), "");
}

// Runs the same delete with both answers. No must leave grid, file and labels at three rows; Yes
// must take out Bert alone and leave Anna and Carl in order.
TEST(RecipientDialog, DeleteAsksAndRemovesExactlyTheCurrentRowOnYes)
{
    struct Case {
        Prompt::Answer answer;
        QStringList rows;
    };
    const QList<Case> cases = {
        {Prompt::Answer::No,
         {"Wahr;anna@example.org;Anna;Berg;Frau", "Falsch;bert@example.org;Bert;Acker;Herr",
          "Wahr;carl@example.org;Carl;Moor;Herr Dr."}},
        {Prompt::Answer::Yes, {"Wahr;anna@example.org;Anna;Berg;Frau", "Wahr;carl@example.org;Carl;Moor;Herr Dr."}},
    };
    for (const Case &c : cases) {
        RecipientWindow w;
        w.grid()->setRow(2);
        // The answer has to be queued before the click, because the question is asked and answered
        // while the signal is being handled.
        w.prompt.answer(c.answer);
        // The button carries a drop-down menu; its own click is raised directly.
        emit w.form->Command1[2]->Click(2);
        ASSERT_EQ(w.prompt.records.size(), 1);
        const Prompt::Message &m = w.prompt.records[0].message;
        EXPECT_EQ(m.title, "Achtung!");
        // The question names the person from the current row: form of address, first and last
        // name, then the address, split by lone carriage returns.
        EXPECT_EQ(m.text, "Wollen Sie den Eintrag:\r\rHerr\rBert Acker\rbert@example.org\r\rwirklich löschen?");
        EXPECT_EQ(m.buttons, Prompt::Buttons::YesNo);
        EXPECT_EQ(m.defaultButton, Prompt::Answer::No);
        EXPECT_EQ(m.icon, Prompt::Icon::Warning);
        EXPECT_EQ(w.rowLines(), c.rows);
        // The join puts CR LF between the rows only, so one more closes the last line as the
        // program writes it.
        EXPECT_EQ(w.stored(), (c.rows.join("\r\n") + "\r\n").toUtf8());
        const QString n = QString::number(c.rows.size());
        EXPECT_EQ(w.labels(), n + " Empfänger vorhanden. | " + n);
    }
}

// A semicolon or line break inside a field would split the stored line, and a TAB would split the
// grid row. The boxes therefore refuse them on each way in: set by code, typed or inserted.
TEST(RecipientDialog, BoxesRefuseSeparatorsAndLineBreaks)
{
    RecipientWindow w;
    hinedit *d = defaultForm<hinedit>();
    for (moxText *box : {d->txtEmail, d->txtVorname, d->txtNachname, d->txtAnrede}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->setText("gut");
        for (const QString c : {";", "\t", "\r", "\n"}) {
            // A text set by code is refused as a whole, so the box keeps "gut" and does not become
            // "ab".
            box->setText("a" + c + "b");
            EXPECT_EQ(box->Text(), "gut") << int(c[0].unicode());
        }
        EXPECT_EQ(d->lastHint(), hinedit::refusedHint());
        auto *line = box->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        // Typed keys are judged one at a time: "x" and "y" get in and only the semicolon between
        // them is dropped, which gives "xy".
        typeKeys(line, "x;y");
        EXPECT_EQ(box->Text(), "xy");
        line->insert("\t");
        EXPECT_EQ(box->Text(), "xy");
    }
    // A row read from an old file that holds a lone LF stays editable and unchanged.
    w.grid()->AddRow("Wahr\tlf@x.de\tZeile\nzwei\tB\tHerr");
    // The added row is number 4, after the three loaded ones. Making it current fills the dialog
    // held in d.
    w.grid()->setRow(4);
    EXPECT_EQ(d->txtVorname->Text(), "Zeile\nzwei");
    // Its line feed cannot be traded for a separator or another break.
    auto *vorname = d->txtVorname->findChild<QLineEdit *>();
    ASSERT_NE(vorname, nullptr);
    // The last text keeps the old line feed but adds a semicolon, and is refused too. Each text is
    // tried by code and through the line edit.
    for (const QString swapped : {"Zeile;zwei", "Zeile\tzwei", "Zeile\rzwei", "Zeile\n;zwei"}) {
        d->txtVorname->setText(swapped);
        EXPECT_EQ(d->txtVorname->Text(), "Zeile\nzwei") << swapped.toStdString();
        vorname->selectAll();
        vorname->insert(swapped);
        EXPECT_EQ(d->txtVorname->Text(), "Zeile\nzwei") << swapped.toStdString();
    }
    d->txtNachname->setText("Neu");
    EXPECT_EQ(d->txtNachname->Text(), "Neu");
    // Editing another box must not disturb the line feed. rowText joins the five fields with TABs,
    // as a grid row does.
    EXPECT_EQ(d->rowText(), "Wahr\tlf@x.de\tZeile\nzwei\tNeu\tHerr");
}
