// The search box above the recipient grid.
#include "tests/workbench/recipients/RecipientWindow.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kAddresses = "Wahr;anna@x.de;;;\r\n"     // 1
                              "Wahr;bert@x.de;;;\r\n"     // 2
                              "Wahr;carl@x.de;;;\r\n"     // 3
                              "Wahr;Bianca@x.de;;;\r\n"   // 4
                              "Wahr;bodo@x.de;;;\r\n"     // 5
                              "Wahr;x?y@x.de;;;\r\n"      // 6
                              "Wahr;xay@x.de;;;\r\n"      // 7
                              "Wahr;[ab]@x.de;;;\r\n"     // 8
                              "Wahr;a@x.de;;;\r\n";       // 9

}

TEST(RecipientSearch, TypingSelectsTheFirstMatchAndTheButtonTheNextOnes)
{
    RecipientWindow w(kAddresses);
    moxText *box = w.form->moxText2;
    w.grid()->setRow(9);
    box->setText("b");
    EXPECT_EQ(w.grid()->Row(), 2);
    // Each click selects the next row below the current one; after the last a
    // message, and the current row stays.
    emit box->ButtonClick();
    EXPECT_EQ(w.grid()->Row(), 4);
    emit box->ButtonClick();
    EXPECT_EQ(w.grid()->Row(), 5);
    EXPECT_TRUE(w.prompt.records.isEmpty());
    emit box->ButtonClick();
    EXPECT_EQ(w.grid()->Row(), 5);
    ASSERT_EQ(w.prompt.records.size(), 1);
    const Prompt::Message &m = w.prompt.records[0].message;
    EXPECT_EQ(m.text, "Kein weiterer Eintrag gefunden!");
    EXPECT_EQ(m.title, "Orvane-Newsletter");
    EXPECT_EQ(m.icon, Prompt::Icon::Information);
    EXPECT_EQ(m.buttons, Prompt::Buttons::Ok);

    // A text no address begins with leaves the current row, and says nothing.
    w.prompt.clear();
    box->setText("zz");
    EXPECT_EQ(w.grid()->Row(), 5);
    EXPECT_TRUE(w.prompt.records.isEmpty());
    // The dialog follows the selected row.
    box->setText("car");
    EXPECT_EQ(existingForm<hinedit>()->txtEmail->Text(), "carl@x.de");
}

TEST(RecipientSearch, TypedCharactersOtherThanTheStarMatchThemselves)
{
    struct Case {
        QString text;
        int row;
    };
    const QList<Case> cases = {
        {"x?", 6}, {"xa", 7}, {"[", 8}, {"[ab]", 8}, {"a", 1}, {"a@", 9}, {"anna@x.de", 1},
    };
    RecipientWindow w(kAddresses);
    for (const Case &c : cases) {
        w.grid()->setRow(3);
        w.form->moxText2->setText(c.text);
        EXPECT_EQ(w.grid()->Row(), c.row) << c.text.toStdString();
    }
    // A "?" is no wildcard for the button either: no further row after 6.
    w.form->moxText2->setText("x?");
    emit w.form->moxText2->ButtonClick();
    EXPECT_EQ(w.grid()->Row(), 6);
    EXPECT_EQ(w.prompt.lastMessageText(), "Kein weiterer Eintrag gefunden!");
}

TEST(RecipientSearch, FocusEmptiesTheBoxAndLeavingShowsThePlaceholder)
{
    RecipientWindow w(kAddresses);
    moxText *box = w.form->moxText2;
    w.grid()->setRow(4);
    emit box->GotFocus();
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(box->ForeColor(), QColor(Qt::black));
    EXPECT_EQ(w.grid()->Row(), 1);  // the empty text matches the top row

    w.grid()->setRow(4);
    emit box->LostFocus();
    EXPECT_EQ(box->Text(), "eMail suchen...");
    EXPECT_EQ(box->ForeColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(w.grid()->Row(), 4);
}

TEST(RecipientSearch, ButtonWithoutACurrentRowStartsAtTheTop)
{
    RecipientWindow w(kAddresses);
    w.grid()->setRow(0);
    w.form->moxText2->setText("zz");  // no match: still no current row
    ASSERT_EQ(w.grid()->Row(), 0);
    w.form->moxText2->setText("a");
    w.grid()->setRow(0);
    emit w.form->moxText2->ButtonClick();
    EXPECT_EQ(w.grid()->Row(), 1);
}

// The main window goes while the search box has the focus: the box's last
// focus-out must reach a whole window.
TEST(RecipientSearch, MainWindowDeletedWhileTheBoxHasTheFocus)
{
    RecipientWindow w;
    w.form->show();
    w.form->activateWindow();
    w.form->moxTabStrip1->setSelectedTab(4);
    QCoreApplication::processEvents();
    w.form->moxText2->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.form->moxText2->hasFocus());
    delete w.form;
    w.form = nullptr;
}
