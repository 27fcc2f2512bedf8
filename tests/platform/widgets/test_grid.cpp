/*
 * Drives moxDataGrid as a program and as a user would: rows go in as tab-separated text and are
 * read back, while clicks and keys go to the viewport or the open editor. Signal spies and
 * connected handlers record what the grid reports, such as edits, deleted rows and changed widths.
 * The grid's own calls count rows and columns from 1 but its Qt model counts from 0, so tests that
 * touch the model convert between the two. Editors commit through queued calls, so the event loop
 * has to run between the closing key and the check of the cell.
 */
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxDataGridPictures.h"

#include "common/Settings.h"
#include "common/Shell.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Editors commit through queued calls.
void settle() { QCoreApplication::processEvents(); }

// The recipient grid's five columns.
void addRecipientColumns(moxDataGrid &g)
{
    // Arguments are key, title, width, alignment, a flag and the kind value that KindFlags() gives
    // back. Several tests rely on this order: column 1 is the check box, 2 the mail address, 3 and
    // 4 plain text, 5 the one that gets choices.
    g.AddColumn("wahl", "Wahl", 800, 2, true, 2);
    g.AddColumn("email", "E-Mail Adresse", 3000, 0, true, 520);
    g.AddColumn("vorname", "Vorname", 2040, 0, true, 1);
    g.AddColumn("nachname", "Nachname", 2500, 0, true, 1);
    g.AddColumn("anrede", "Anrede", 1715, 0, true, 32);
}

// A grid in an exposed window, for tests that send mouse events. Cell rectangles come from the
// view's layout, so the columns, size and window must be in place before a test asks for a cell's
// centre. Rows are left to the test.
struct Shown {
    moxDataGrid grid;
    Shown()
    {
        addRecipientColumns(grid);
        grid.resize(900, 400);
        grid.show();
        // EXPECT rather than ASSERT, because the fatal macros contain a return that a constructor
        // does not accept.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // A real double click: press, release, double click, release.
    void doubleClick(int row, int column)
    {
        const QPoint at = centreOf(row, column);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at);
    }
    // Takes the grid's numbering from 1 and converts it for the model, so cell 1/5 is index (0,
    // 4). The point is in viewport coordinates, which is why the mouse events go to the viewport
    // and not to the grid.
    QPoint centreOf(int row, int column)
    {
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    }
};

TEST(Grid, AddRowAndRowTextGiveBackWhatCameIn)
{
    moxDataGrid g;
    addRecipientColumns(g);
    const QString longText(100000, QChar('x'));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"Wahr\ta@b.de\tAnna\tMeier\tFrau", "Wahr\ta@b.de\tAnna\tMeier\tFrau"},
        {"Falsch\tb@c.de", "Falsch\tb@c.de\t\t\t"},                       // missing fields are empty
        {"", "\t\t\t\t"},
        {"Wahr\ta\tb\tc\td\textra1\textra2", "Wahr\ta\tb\tc\td\textra1\textra2"}, // extras kept
        {QString("x\x01\x1b\r\n;y\tz"), QString("x\x01\x1b\r\n;y\tz\t\t\t")},   // any text
        {"\t\t\t\t" + longText, "\t\t\t\t" + longText},
    };
    for (const auto &c : cases)
        g.AddRow(c.in);
    // Stops here if a row was lost or split, for instance at the CR LF inside one of the texts,
    // since each later row number would then be off.
    ASSERT_EQ(g.Rows(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(g.RowText(i + 1), cases[i].out) << i;
    // Row 2 is the short row: its second field is there and its fifth was filled up as empty. Row
    // 99 and row 0 do not exist and read as empty text instead of failing.
    EXPECT_EQ(g.Cell(2, 2), "b@c.de");
    EXPECT_EQ(g.Cell(2, 5), "");
    EXPECT_EQ(g.Cell(99, 1), "");
    EXPECT_EQ(g.RowText(0), "");
}

// A moxDataGridRow stands for the row itself and not for a position. The first row starts at 1,
// moves to 2 when another is put on top, and returns to 1 when that one is deleted, while its
// object keeps reading the same cells.
TEST(Grid, PositionOnePutsTheRowOnTopAndRowObjectsFollowTheirRow)
{
    moxDataGrid g;
    addRecipientColumns(g);
    moxDataGridRow first = g.AddRow("Wahr\tfirst@x.de");
    g.AddRow("Wahr\tsecond@x.de");
    moxDataGridRow top = g.AddRow("Falsch\ttop@x.de", 1);
    EXPECT_EQ(g.Cell(1, 2), "top@x.de");
    EXPECT_EQ(g.Cell(2, 2), "first@x.de");
    EXPECT_EQ(first.Index(), 2);
    EXPECT_EQ(first.Cell("email"), "first@x.de");
    // Column keys are matched regardless of case, and an unknown key reads as empty text.
    EXPECT_EQ(first.Cell("EMAIL"), "first@x.de");
    EXPECT_EQ(top.Cell("nosuchkey"), "");

    // The picture goes into the list before its number is used; the first one has number 1.
    g.Pictures()->Add(QIcon());
    first.setCellPicture("email", 1);
    EXPECT_EQ(first.CellPicture("email"), 1);
    first.setCell("vorname", "Eva");
    EXPECT_EQ(g.Cell(2, 3), "Eva");

    // Deletes the row that the object top stands for. From here on that object is null, reads as
    // empty and ignores writes, while the object for the other row stays valid and reports its new
    // position.
    g.DeleteRow(1);
    EXPECT_EQ(first.Index(), 1);
    EXPECT_TRUE(top.isNull());
    EXPECT_EQ(top.Cell("email"), "");
    top.setCell("email", "ghost");  // a gone row takes nothing
    // Shows that the write through the deleted row's object did not land in the row that moved up
    // into position 1.
    EXPECT_EQ(g.RowText(1), "Wahr\tfirst@x.de\tEva\t\t");
    EXPECT_EQ(g.RowItem(2).Cell("email"), "second@x.de");
    EXPECT_TRUE(g.RowItem(3).isNull());
}

TEST(Grid, FindRowMatchesWholeCellsWithStarAsOnlyWildcard)
{
    moxDataGrid g;
    addRecipientColumns(g);
    // The texts become rows 1 to 10 in this order, and the expected results below are these
    // numbers. Several contain characters that other pattern languages treat as wildcards, each
    // with a near match beside it: "b?rt" next to "bert", "a.b" next to "ab".
    const QStringList mails = {"anna@x.de", "bert@y.de", "b?rt@y.de", "Bernd@z.de", "b#1@x.de",
                               "a.b@x.de", "ab@x.de", "", "[b]@x.de", "b"};
    for (const QString &m : mails)
        g.AddRow("Wahr\t" + m);
    const struct {
        QString pattern;
        int start;
        int found;
    } cases[] = {
        {"b*", 1, 2},        // first from the top
        {"b*", 3, 3},        // at the start row itself
        {"b*", 5, 5},
        {"b*", 6, 10},       // "a.b" does not begin with b
        {"b*", 11, -1},      // past the end, no wrap-around
        {"B*", 1, 2},        // letters regardless of case
        {"b?*", 1, 3},       // "?" is literal
        {"b#*", 1, 5},       // "#" is literal
        {"a.b*", 1, 6},      // "." is literal, does not match "ab"
        {"[b]*", 1, 9},      // brackets literal
        {"*", 1, 1},         // everything, even the empty cell
        {"*", 8, 8},
        {"", 1, 8},          // no star: only the empty cell
        {"bert@y.de", 1, 2}, // whole cell
        {"bert", 1, -1},     // not a prefix match without the star
        {"*@x.de", 2, 5},
        {"a*@*.de", 1, 1},
        {"a**", 2, 6},
        {"b*", 0, 2},        // a start below 1 reads as row 1
        {"b*", -5, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(g.FindRow(c.pattern, 2, c.start), c.found) << c.pattern.toStdString() << " from " << c.start;
    // Without a start row the search begins at the top.
    EXPECT_EQ(g.FindRow("b*", 2), 2);
    // A column outside 1 to 5 finds nothing. The check asks only for a result below 1, so it does
    // not fix whether that is 0 or -1.
    EXPECT_LT(g.FindRow("b*", 0 /*no column*/), 1);
    EXPECT_LT(g.FindRow("b*", 9), 1);
}

// The box is ticked only for the text "Wahr"; other text shows unticked. Showing a row must not
// rewrite it, so "ja" stays until the user clicks, and that click counts as ticking and writes
// "Wahr".
TEST(Grid, CheckBoxClickWritesExactlyWahrOrFalschAndReportsTheEdit)
{
    Shown s;
    s.grid.AddRow("Wahr\ta@x.de");
    s.grid.AddRow("Falsch\tb@x.de");
    s.grid.AddRow("ja\tc@x.de");  // neither text: shows unticked and stays as it is
    QSignalSpy edited(&s.grid, &moxDataGrid::CellEdited);
    const QAbstractItemModel *m = s.grid.model();
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(m->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(s.grid.Cell(3, 1), "ja");
    // The stored word must not appear as text beside the box.
    EXPECT_EQ(m->index(0, 0).data(Qt::DisplayRole).toString(), "");

    // Click on the check indicator of each row.
    auto clickBox = [&](int row) {
        QStyleOptionViewItem opt;
        opt.initFrom(&s.grid);
        opt.rect = s.grid.visualRect(m->index(row - 1, 0));
        // The style lays out a check indicator only when this feature is set; without it there
        // would be no proper rectangle to click in.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = s.grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &s.grid);
        QTest::mouseClick(s.grid.viewport(), Qt::LeftButton, {}, box.center());
    };
    // The clicks build on each other: row 1 goes from "Wahr" to "Falsch" with the first click and
    // back to "Wahr" with the last. Row 3 starts as "ja", which shows unticked, so its click ticks
    // it.
    const struct {
        int row;
        QString after;
    } clicks[] = {{1, "Falsch"}, {2, "Wahr"}, {3, "Wahr"}, {1, "Wahr"}};
    for (const auto &c : clicks) {
        const int before = int(edited.size());
        clickBox(c.row);
        EXPECT_EQ(s.grid.Cell(c.row, 1), c.after) << c.row;
        // Must be fatal, because reading the last entry of an empty spy is not allowed. One click
        // has to give one report, carrying row, column and new text.
        ASSERT_EQ(edited.size(), before + 1) << c.row;
        EXPECT_EQ(edited.last().at(0).toInt(), c.row);
        EXPECT_EQ(edited.last().at(1).toInt(), 1);
        EXPECT_EQ(edited.last().at(2).toString(), c.after);
    }
    // Programmatic writes are no user edits.
    s.grid.setCell(1, 1, "Falsch");
    // Still the four reports of the four clicks above.
    EXPECT_EQ(edited.size(), 4);
}

TEST(Grid, EditorTakesChoicesFromBeforeEditAndRefusesLineFileCharacters)
{
    Shown s;
    s.grid.setRefusedCharacters(";\t\r\n");
    s.grid.AddRow("Wahr\ta@x.de\tAnna\tMeier\tFrau");
    QStringList seen;
    // BeforeEdit arrives while the editor is being prepared, and choices added inside the handler
    // belong to that edit. Column 5 gets three and so opens as a drop-down list; column 3 gets
    // none and opens as a line editor.
    QObject::connect(&s.grid, &moxDataGrid::BeforeEdit, &s.grid, [&](int row, int column) {
        seen << QString("%1/%2").arg(row).arg(column);
        if (column == 5)
            for (const char *c : {"Herr", "Frau", "Firma"})
                s.grid.AddEditChoice(c);
    });
    QSignalSpy edited(&s.grid, &moxDataGrid::CellEdited);
    // No cell is being edited at this point. The count of exactly three choices below shows that
    // this text was dropped and not saved up for the next edit.
    s.grid.AddEditChoice("outside an edit: ignored");

    s.grid.setCurrentIndex(s.grid.model()->index(0, 4));
    s.doubleClick(1, 5);
    // Both clicks of the double click together start one edit, so the handler ran once.
    EXPECT_EQ(seen, QStringList{"1/5"});
    EXPECT_EQ(s.grid.EditState(), 1);
    auto *combo = s.grid.findChild<QComboBox *>("celleditor");
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Herr");
    // The list opens on the text of the cell and not on its first entry.
    EXPECT_EQ(combo->currentText(), "Frau");
    combo->setCurrentIndex(2);
    QTest::keyClick(combo, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.grid.EditState(), 0);
    EXPECT_EQ(s.grid.Cell(1, 5), "Firma");
    ASSERT_EQ(edited.size(), 1);

    // A plain column: a line editor that does not take ";" or TAB in.
    s.grid.setCurrentIndex(s.grid.model()->index(0, 2));
    s.doubleClick(1, 3);
    auto *line = s.grid.findChild<QLineEdit *>("celleditor");
    ASSERT_TRUE(line);
    // With everything selected the first typed letter replaces "Anna". Keys arrive one by one, so
    // only the ";" of "Ev;a" is dropped and "Eva" remains.
    line->selectAll();
    QTest::keyClicks(line, "Ev;a");
    line->insert("x;y");  // a paste with a refused character is refused whole
    EXPECT_EQ(line->text(), "Eva");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.grid.Cell(1, 3), "Eva");
    EXPECT_EQ(seen.last(), "1/3");
}

// Refusal applies to what is newly entered and not to what the cell already holds. If the whole
// text were checked instead, "An\nna" would block each further key, since it contains a refused
// line break from the start.
TEST(Grid, ACellThatAlreadyHoldsARefusedCharacterStaysEditable)
{
    // A lone LF stays inside a line of an old file, so a cell may hold one.
    Shown s;
    s.grid.setRefusedCharacters(";\t\r\n");
    s.grid.AddRow(QString("Wahr\ta@x.de\tAn\nna\tMeier\tFrau"));
    QSignalSpy edited(&s.grid, &moxDataGrid::CellEdited);
    s.grid.setCurrentIndex(s.grid.model()->index(0, 2));
    s.doubleClick(1, 3);
    auto *line = s.grid.findChild<QLineEdit *>("celleditor");
    ASSERT_TRUE(line);
    line->end(false);
    // The "x" is taken and the ";" is refused, so "An\nna" becomes "An\nnax" with its old line
    // break untouched.
    QTest::keyClicks(line, "x;");
    line->insert("\n");   // a second line break is refused like any other
    EXPECT_EQ(line->text(), "An\nnax");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.grid.EditState(), 0);
    EXPECT_EQ(s.grid.Cell(1, 3), "An\nnax");
    EXPECT_EQ(edited.size(), 1);
}

TEST(Grid, EditingAVeryLongCellKeepsItWhole)
{
    Shown s;
    // 40004 characters, more than the 32767 a QLineEdit takes by default. The word at the end
    // shows at once whether the text was cut.
    const QString longText = QString(40000, QChar('a')) + "ENDE";
    s.grid.AddRow("Wahr\ta@x.de\t" + longText + "\tMeier\tFrau");
    QSignalSpy edited(&s.grid, &moxDataGrid::CellEdited);
    // The cases run on the same row one after another: open and close unchanged, add one letter,
    // then open the drop-down column, whose long text is not among its choices.
    const struct {
        int column;
        const char *typed;  // at the end of the text
    } cases[] = {{3, ""}, {3, "x"}, {5, ""}};
    s.grid.setCell(1, 5, longText);  // the drop-down column, with choices
    QObject::connect(&s.grid, &moxDataGrid::BeforeEdit, &s.grid, [&](int, int column) {
        if (column == 5)
            s.grid.AddEditChoice("Herr");
    });
    for (const auto &c : cases) {
        const QString before = s.grid.Cell(1, c.column);
        const int editsBefore = int(edited.size());
        s.grid.setCurrentIndex(s.grid.model()->index(0, c.column - 1));
        s.doubleClick(1, c.column);
        ASSERT_EQ(s.grid.EditState(), 1) << c.column;
        // Looked up as a plain widget because column 3 opens a line edit and column 5 a combo box.
        // For the combo box the keys must go to the line edit inside it.
        QWidget *editor = s.grid.findChild<QWidget *>("celleditor");
        ASSERT_TRUE(editor);
        QLineEdit *line = qobject_cast<QLineEdit *>(editor);
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line = combo->lineEdit();
        ASSERT_TRUE(line);
        line->end(false);
        QTest::keyClicks(line, c.typed);
        QTest::keyClick(line, Qt::Key_Return);
        settle();
        EXPECT_EQ(s.grid.Cell(1, c.column), before + c.typed) << c.column << " " << c.typed;
        // The number of reports grows by one only in the case that typed something; Enter alone
        // reports no edit.
        EXPECT_EQ(int(edited.size()) - editsBefore, *c.typed ? 1 : 0) << "an unchanged cell is no edit";
        // Editors of all rounds share one object name, so a closed one still waiting for its
        // deletion could be found in place of the next. Processing events does not reliably carry
        // out deferred deletions, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    }
}

// KeyPress hands out a pointer to the key code, and a handler that writes 0 through it swallows
// the key. Enter arrives as 13; swallowed, it neither commits nor closes the editor.
TEST(Grid, EnterSetToZeroByKeyPressKeepsTheEditorOpen)
{
    Shown s;
    s.grid.AddRow("Wahr\ta@x.de\tAnna");
    QList<int> codes;
    QObject::connect(&s.grid, &moxDataGrid::KeyPress, &s.grid, [&](int *code) {
        codes << *code;
        if (s.grid.EditState() == 1 && *code == 13)
            *code = 0;
    });
    s.grid.setCurrentIndex(s.grid.model()->index(0, 2));
    s.doubleClick(1, 3);
    auto *line = s.grid.findChild<QLineEdit *>("celleditor");
    ASSERT_TRUE(line);
    line->end(false);
    QTest::keyClicks(line, "x");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(s.grid.EditState(), 1);
    EXPECT_EQ(codes, (QList<int>{'x', 13}));
    // The handler leaves Tab alone, so this key still closes the editor. That the cell then holds
    // "Annax" shows that the swallowed Enter lost nothing of the typed text.
    QTest::keyClick(line, Qt::Key_Tab);  // leaves the cell, commits
    settle();
    EXPECT_EQ(s.grid.Cell(1, 3), "Annax");
}

// RowAdded is held back until the editor of the new row closes, so that a handler sees the
// finished row. The program may fill further cells with NewRowCell and redraw in between without
// closing the editor or raising the signal early.
TEST(Grid, AppendAndEditReportsTheAddedRowWhenItsEditorCloses)
{
    Shown s;
    moxDataGrid &g = s.grid;
    QSignalSpy added(&g, &moxDataGrid::RowAdded);
    g.AddRow("Wahr\ta@x.de");
    EXPECT_EQ(added.size(), 0);  // rows the program adds are not reported
    g.AppendAndEdit("vorname");
    g.NewRowCell(4, "Neu");
    g.NewRowCell(5, "Herr");
    g.Redraw();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.EditState(), 1);
    EXPECT_EQ(added.size(), 0);
    auto *line = g.findChild<QLineEdit *>("celleditor");
    ASSERT_TRUE(line);
    QTest::keyClicks(line, "Otto");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().at(0).toInt(), 2);
    // Columns 1 and 2 were not filled and stay empty; the check box column gets no "Falsch" by
    // itself.
    EXPECT_EQ(g.RowText(2), "\t\tOtto\tNeu\tHerr");
}

// Without an argument DeleteRow takes the current row, and Row() is 0 while there is none. A
// delete with no valid row raises DeleteError and leaves the rows as they are.
TEST(Grid, DeleteRowReportsAndCurrentRowFollows)
{
    moxDataGrid g;
    addRecipientColumns(g);
    for (int i = 1; i <= 3; ++i)
        g.AddRow(QString("Wahr\t%1@x.de").arg(i));
    QSignalSpy deleted(&g, &moxDataGrid::RowDeleted);
    QSignalSpy failed(&g, &moxDataGrid::DeleteError);
    QSignalSpy changed(&g, &moxDataGrid::RowChanged);
    EXPECT_EQ(g.Row(), 0);
    g.DeleteRow();  // no current row
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(g.Rows(), 3);
    g.setRow(2);
    EXPECT_EQ(g.Row(), 2);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 2);
    g.DeleteRow();
    EXPECT_EQ(deleted.size(), 1);
    EXPECT_EQ(g.Rows(), 2);
    // Of the three rows the second is gone, so the third has moved up to position 2.
    EXPECT_EQ(g.Cell(2, 2), "3@x.de");
    EXPECT_GE(g.Row(), 1);
    g.DeleteRow(7);
    EXPECT_EQ(failed.size(), 2);
    g.setRow(99);  // out of range: ignored
    EXPECT_LE(g.Row(), 2);
}

// While redrawing is locked, rows can still be added and read. The sum is one row before, 1000 in
// the loop and one on top, 1002 in all, and the model must show that number after unlocking.
TEST(Grid, LockedBulkLoadShowsEverythingAfterwards)
{
    moxDataGrid g;
    addRecipientColumns(g);
    g.AddRow("Wahr\tbefore@x.de");
    g.setRow(1);
    g.LockRedraw(true);
    for (int i = 0; i < 1000; ++i)
        g.AddRow(QString("Falsch\t%1@x.de").arg(i));
    g.AddRow("Wahr\ttop@x.de", 1);
    EXPECT_EQ(g.Rows(), 1002);
    EXPECT_EQ(g.Cell(1, 2), "top@x.de");
    g.LockRedraw(false);
    g.Redraw();
    EXPECT_EQ(g.model()->rowCount(), 1002);
    // Row 1 was current before the lock. One row was put above it and 1000 below, so it is now row
    // 2.
    EXPECT_EQ(g.Row(), 2);  // still the row that was current
    EXPECT_EQ(g.Cell(g.Row(), 2), "before@x.de");
}

// Masking concerns what the grid displays: the model's display and tool tip texts hide the value,
// while Cell and RowText return it in full.
TEST(Grid, MaskedColumnShowsNoClearTextNotEvenInToolTips)
{
    moxDataGrid g;
    g.AddColumn("name", "Name", 1000, 0, true, 1);
    g.AddColumn("passwort", "Passwort", 1000, 0, true, 128);
    g.AddRow("Profil\tgeheim123");
    const QModelIndex pw = g.model()->index(0, 1);
    EXPECT_FALSE(pw.data(Qt::DisplayRole).toString().contains("geheim"));
    EXPECT_FALSE(pw.data(Qt::ToolTipRole).toString().contains("geheim"));
    EXPECT_EQ(g.Cell(1, 2), "geheim123");  // the program still reads it
    EXPECT_EQ(g.RowText(1), "Profil\tgeheim123");

    QString passedTip = "unset";
    // The handler gets an empty text for a masked cell and may write its own through the pointer.
    // What it writes here contains the password, which must still not reach the screen.
    QObject::connect(&g, &moxDataGrid::CellToolTip, &g, [&](int, int, int, int, QString *tip) {
        passedTip = *tip;
        *tip = "Passwort: " + g.Cell(1, 2);  // even a careless handler does not leak it
    });
    g.resize(600, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QPoint at = g.visualRect(pw).center();
    // Sent directly to the viewport, so the test need not wait for the delay of a resting mouse
    // pointer.
    QHelpEvent help(QEvent::ToolTip, at, g.viewport()->mapToGlobal(at));
    QApplication::sendEvent(g.viewport(), &help);
    EXPECT_EQ(passedTip, "");
    EXPECT_FALSE(QToolTip::text().contains("geheim"));
}

TEST(Grid, ToolTipsShowTheCellTextAsTyped)
{
    moxDataGrid g;
    g.AddColumn("name", "Name", 3000, 0, true, 1);
    g.resize(600, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QString cells[] = {"Anna Meier", "<b>fett</b>", "<img src=\"x.png\">Bild", "Tom & Jerry <t@j.de>", "a < b"};
    for (const QString &cell : cells) {
        g.Clear();
        g.AddRow(cell);
        const QPoint at = g.visualRect(g.model()->index(0, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, g.viewport()->mapToGlobal(at));
        QApplication::sendEvent(g.viewport(), &help);
        QString shown = QToolTip::text();
        // Qt shows a tool tip as HTML when its text looks like markup, so a cell such as
        // "<b>fett</b>" has to be escaped to appear as typed. Turning such a tip back into plain
        // text gives what the user reads, whichever form the grid chose.
        if (Qt::mightBeRichText(shown)) {
            QTextDocument doc;
            doc.setHtml(shown);
            shown = doc.toPlainText();
        }
        EXPECT_EQ(shown.trimmed(), cell) << cell.toStdString();
        QToolTip::hideText();
    }
}

// A link opens only when the cell is one bare address, apart from blanks around it. Extra mail
// fields, several addresses, a display name, a file path or a blank inside make the cell open
// nothing.
TEST(Grid, MailLinkOpensOnlyAPlainAddress)
{
    TestEnvironment env;
    QStringList opened;
    // Takes the place of the real launcher: the target is noted, success is returned and no mail
    // program starts.
    setShellLauncher([&](const ShellCall &c) {
        opened << c.target;
        return true;
    });
    moxDataGrid g;
    g.AddColumn("email", "E-Mail", 1000, 0, true, 8);
    g.AddColumn("name", "Name", 1000, 0, true, 1);
    const struct {
        QString cell;
        QString opens;  // "" = nothing opens
    } cases[] = {
        {"anna@example.de", "mailto:anna@example.de"},
        {" bert@example.de ", "mailto:bert@example.de"},
        {"a@b.de?subject=x&body=y", ""},
        {"a@b.de,c@d.de", ""},
        {"Anna <a@b.de>", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"noaddress", ""},
        {"", ""},
        {"a b@c.de", ""},
    };
    for (const auto &c : cases) {
        g.Clear();
        g.AddRow(c.cell + "\tx");
        opened.clear();
        int row = 1, column = 1;
        g.OpenCellLink(&row, &column);
        EXPECT_EQ(opened, c.opens.isEmpty() ? QStringList{} : QStringList{c.opens}) << c.cell.toStdString();
        column = 2;  // not a link column
        opened.clear();
        g.OpenCellLink(&row, &column);
        EXPECT_TRUE(opened.isEmpty());
    }
    // The launcher refers to the local list above, so it must be removed before that list goes out
    // of scope.
    setShellLauncher(nullptr);
}

TEST(Grid, ColumnWidthsGoToTheSettingsStore)
{
    TestEnvironment env;
    moxDataGrid g;
    QSignalSpy widthChanged(&g, &moxDataGrid::ColumnWidthChanged);
    addRecipientColumns(g);
    EXPECT_EQ(widthChanged.size(), 0);  // setting up is no change
    // Section 2 in the header is column 3 in the grid. The signal gives the width in twips at 15
    // to the pixel, so 200 pixels are reported as 3000.
    g.horizontalHeader()->resizeSection(2, 200);
    ASSERT_EQ(widthChanged.size(), 1);
    EXPECT_EQ(widthChanged.first().at(0).toInt(), 3);
    EXPECT_EQ(widthChanged.first().at(1).toInt(), 3000);
    g.SaveColumnWidths("Orvane-Newsletter", "DataGrid", "GridWidth");
    // Widths are kept in whole pixels, so a stored value can be a little smaller than the one set
    // up: 800 / 15 gives 53 pixels, and 53 * 15 is 795. In the same way 2500 becomes 2490 and 1715
    // becomes 1710, while 3000 divides evenly.
    EXPECT_EQ(Settings::get("Orvane-Newsletter", "DataGrid", "GridWidth"), "795,3000,3000,2490,1710");
    EXPECT_EQ(g.ColumnItem(2)->KindFlags(), 520);
    EXPECT_EQ(g.ColumnItem("anrede")->KindFlags(), 32);
    EXPECT_EQ(g.ColumnItem(6), nullptr);
}

// With no columns there is nowhere to put the fields, so the call returns a null row, raises
// AddError and adds nothing.
TEST(Grid, AddRowWithoutColumnsReportsAnError)
{
    moxDataGrid g;
    QSignalSpy failed(&g, &moxDataGrid::AddError);
    EXPECT_TRUE(g.AddRow("a\tb").isNull());
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(g.Rows(), 0);
}

}
