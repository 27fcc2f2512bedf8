// The recipient list: emails.dat <-> Grid1, saves after edits, the clear command,
// the salutation choices, refused characters, and failing reads and writes.
#include "tests/workbench/recipients/RecipientWindow.h"
#include "tests/support/NameTable.h"

#include "common/LineFile.h"
#include "common/RegularFile.h"
#include "common/Settings.h"
#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxDataGridPictures.h"
#include "workbench/sending/RunState.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolTip>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/resource.h>

namespace {

// Opens the editor of a cell and returns the line edit to type into. Row and column count from 1
// as in the grid, while the model counts from 0. The result is null when the cell opens no such
// editor, so callers check it before use.
QLineEdit *openCellEditor(moxDataGrid *grid, int row, int column)
{
    grid->setRow(row);
    grid->edit(grid->model()->index(row - 1, column - 1));
    // Lets pending events run, so that the editor is in place before it is looked up by name.
    QApplication::processEvents();
    auto *editor = grid->findChild<QWidget *>("celleditor");
    // The salutation column edits in a combo box; its inner line edit takes the text, so callers
    // can treat both kinds of cell alike.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(editor);
}

// Lowers the file-size limit for this process while it lives: a write beyond it
// fails as on a full disk (root is bound by it too, unlike by permissions).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without special rights.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // The limits found at construction, put back by the destructor.
    rlimit m_old{};
};

}

TEST(RecipientListFile, RowsComeBackAsTheyWereStored)
{
    struct Case {
        const char *name;
        QByteArray file;
        // Rows expected after loading; the labels must show the same number.
        int rows;
        // The file after a save without any edit. It differs from `file` only where loading or
        // saving brings a line into the stored form, by padding to five fields or ending it with
        // CR LF.
        QByteArray saved;
    };
    // Two MiB in one field, to show that a line is not cut at some buffer size.
    const QByteArray longField(2 * 1024 * 1024, 'x');
    // Unlike the import, this reader does not end a line at a lone LF. The LF-only case is thus
    // one row of nine fields, with "Herr\nFalsch" as the fifth, and the save adds CR LF behind the
    // last LF. Fields beyond the fifth are kept. The case with the NUL byte passes its length, 36,
    // because a QByteArray built from a bare literal would stop at the NUL.
    const QList<Case> cases = {
        {"three rows", kThreeRows, 3, kThreeRows},
        {"0-byte file", "", 0, ""},
        {"last line without CR LF", "Wahr;a@x.de;A;B;Herr\r\nFalsch;b@x.de;C;D;Frau", 2,
         "Wahr;a@x.de;A;B;Herr\r\nFalsch;b@x.de;C;D;Frau\r\n"},
        {"LF alone ends no line", "Wahr;a@x.de;A;B;Herr\nFalsch;b@x.de;C;D;Frau\n", 1,
         "Wahr;a@x.de;A;B;Herr\nFalsch;b@x.de;C;D;Frau\n\r\n"},
        {"lone CR ends a line", "Wahr;a@x.de;A;B;Herr\rFalsch;b@x.de;C;D;Frau\r", 2,
         "Wahr;a@x.de;A;B;Herr\r\nFalsch;b@x.de;C;D;Frau\r\n"},
        {"more fields than columns are kept", "Wahr;a@x.de;A;B;Herr;Zusatz;noch eins\r\n", 1,
         "Wahr;a@x.de;A;B;Herr;Zusatz;noch eins\r\n"},
        {"fewer fields gain empty ones", "Wahr;a@x.de\r\n", 1, "Wahr;a@x.de;;;\r\n"},
        {"empty line stays a row", "Wahr;a@x.de;A;B;Herr\r\n\r\nFalsch;b@x.de;C;D;Frau\r\n", 3,
         "Wahr;a@x.de;A;B;Herr\r\n;;;;\r\nFalsch;b@x.de;C;D;Frau\r\n"},
        {"NUL byte and ANSI letters", QByteArray("Wahr;a\0b@x.de;J\xfcrgen;M\xfcller;Herr \x80\r\n", 36), 1,
         QByteArray("Wahr;a\0b@x.de;J\xfcrgen;M\xfcller;Herr \x80\r\n", 36)},
        {"other mark texts stay", "ja;a@x.de;A;B;Herr\r\n WAHR;b@x.de;C;D;Frau\r\n", 2,
         "ja;a@x.de;A;B;Herr\r\n WAHR;b@x.de;C;D;Frau\r\n"},
        {"very long line", "Wahr;a@x.de;" + longField + ";B;Herr\r\n", 1, "Wahr;a@x.de;" + longField + ";B;Herr\r\n"},
        {"repeated addresses and empty fields", "Wahr;a@x.de;;;\r\nWahr;a@x.de;;;\r\n", 2,
         "Wahr;a@x.de;;;\r\nWahr;a@x.de;;;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecipientWindow w(c.file);
        EXPECT_EQ(w.grid()->Rows(), c.rows);
        EXPECT_EQ(w.labels(), QString::number(c.rows) + " Empfänger vorhanden. | " + QString::number(c.rows));
        // The first row becomes current after a load; 0 stands for no current row.
        EXPECT_EQ(w.grid()->Row(), c.rows > 0 ? 1 : 0);
        EXPECT_TRUE(w.prompt.records.isEmpty());
        // Saves what was loaded with nothing changed in between, so any difference comes from
        // loading and saving alone.
        ASSERT_TRUE(w.list()->SaveRecipientList());
        EXPECT_EQ(w.stored(), c.saved);
    }
}

TEST(RecipientListFile, MissingFileGivesAnEmptyListWithItsColumns)
{
    RecipientWindow w(std::nullopt);
    EXPECT_EQ(w.grid()->Rows(), 0);
    EXPECT_EQ(w.labels(), "0 Empfänger vorhanden. | 0");
    // A missing file is an ordinary empty list and not worth a message, unlike a file that exists
    // but cannot be read.
    EXPECT_TRUE(w.prompt.records.isEmpty());
    // The load creates the report folder but not emails.dat, which appears only with something to
    // store.
    EXPECT_TRUE(QFileInfo(ProgramFolder::file("report")).isDir());
    EXPECT_FALSE(QFileInfo::exists(ProgramFolder::file("emails.dat")));

    // Other windows rely on these keys and their order.
    ASSERT_EQ(w.grid()->Columns(), 5);
    const QStringList keys = {"wahl", "email", "vorname", "nachname", "anrede"};
    const QStringList captions = {"Wahl", "E-Mail Adresse", "Vorname", "Nachname", "Anrede"};
    for (int c = 1; c <= 5; ++c) {
        // Columns count from 1, the two lists from 0.
        EXPECT_EQ(w.grid()->ColumnItem(c)->Key(), keys[c - 1]);
        EXPECT_EQ(w.grid()->ColumnItem(c)->Caption(), captions[c - 1]);
    }
    // The kind is a set of flags, so a single bit is tested and others may be set beside it.
    EXPECT_TRUE(w.grid()->ColumnItem(1)->KindFlags() & moxDataGrid::KindCheckBox);
    EXPECT_TRUE(w.grid()->ColumnItem(5)->KindFlags() & moxDataGrid::KindDropDown);
}

TEST(RecipientListFile, AddressCellsCarryTheIconAndAnExistingReportFolderIsNoError)
{
    // The second row has no address and must therefore show no icon.
    RecipientWindow w("Wahr;a@x.de;A;B;Herr\r\nWahr;;C;D;Frau\r\n");
    EXPECT_EQ(w.grid()->Pictures()->Count(), 1);
    // The number of the picture in the grid's collection, counted from 1; 0 means no picture.
    EXPECT_EQ(w.grid()->RowItem(1).CellPicture("email"), 1);
    EXPECT_EQ(w.grid()->RowItem(2).CellPicture("email"), 0);
    // Loading again (after an import) keeps one icon and one set of columns.
    QDir().mkpath(ProgramFolder::file("report"));
    // A reload runs the setup again on a grid that already has its columns and icon. If it added
    // them anew, the counts would be 2 and 10.
    ASSERT_TRUE(w.list()->ReloadRecipientList());
    EXPECT_EQ(w.grid()->Pictures()->Count(), 1);
    EXPECT_EQ(w.grid()->Columns(), 5);
    EXPECT_EQ(w.grid()->Rows(), 2);
}

TEST(RecipientListFile, EditedCellIsSavedAtOnceAndRefusesSeparators)
{
    RecipientWindow w;
    // The first name in the second row, "Bert".
    QLineEdit *editor = openCellEditor(w.grid(), 2, 3);
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // The keys arrive one at a time, so only the ';' is dropped and the letters around it stay.
    // Inserted text, as in the loop below, is judged as one piece.
    typeKeys(editor, "Be;rt");
    EXPECT_EQ(editor->text(), "Bert");
    EXPECT_EQ(QToolTip::text(), hinedit::refusedHint());
    // Pasted or inserted text holding a refused character is refused whole.
    for (const QString c : {";", "\t", "\r", "\n"}) {
        editor->insert("x" + c + "y");
        EXPECT_EQ(editor->text(), "Bert") << int(c[0].unicode());
    }
    editor->insert("ie");
    // Return commits the cell. No save is called here, yet the file is compared below: the commit
    // itself must have written it.
    pressKey(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->EditState(), 0);
    EXPECT_EQ(w.rowLine(2), "Falsch;bert@example.org;Bertie;Acker;Herr");
    EXPECT_EQ(w.stored(), QByteArray(kThreeRows).replace("Bert;", "Bertie;"));
}

TEST(RecipientListFile, CellWithALineFeedFromAnOldFileStaysEditable)
{
    // An LF-only file is one line; its cells hold the line feeds.
    const QByteArray file = "Wahr;a@x.de;Zeile\nzwei;B;Herr\nFalsch;b@x.de;C;D;Frau\n\r\n";
    // Split at ';' the line has nine fields. Column 3 holds "Zeile\nzwei" and column 5
    // "Herr\nFalsch", the two cells tried below; column 5 also covers the combo box.
    RecipientWindow w(file);
    ASSERT_EQ(w.grid()->Rows(), 1);
    for (int column : {3, 5}) {
        SCOPED_TRACE(column);
        const QString before = w.grid()->Cell(1, column);
        ASSERT_TRUE(before.contains(u'\n'));
        QLineEdit *editor = openCellEditor(w.grid(), 1, column);
        ASSERT_NE(editor, nullptr);
        // Moves the cursor to the end without selecting, so that typed text is added and does not
        // replace the cell.
        editor->end(false);
        // The x is taken and the ';' refused. The two inserts after it are refused whole because
        // of their TAB and CR, so the cell gains just the x, although it already holds a line
        // feed.
        typeKeys(editor, "x;");
        editor->insert("\ty");
        editor->insert("\ry");
        pressKey(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w.grid()->EditState(), 0);
        EXPECT_EQ(w.grid()->Cell(1, column), before + "x");
    }
    // Both cells have their x, the line feeds are unchanged, and the four fields beyond the fifth
    // column are still there.
    EXPECT_EQ(w.stored(), "Wahr;a@x.de;Zeile\nzweix;B;Herr\nFalschx;b@x.de;C;D;Frau\n\r\n");

    // Any other cell still refuses a line feed.
    QLineEdit *editor = openCellEditor(w.grid(), 1, 4);
    ASSERT_NE(editor, nullptr);
    editor->insert("a\nb");
    EXPECT_EQ(editor->text(), "B");
    // Leaves the editor without committing.
    pressKey(editor, Qt::Key_Escape);
}

TEST(RecipientListFile, TickingTheMarkByHandWritesWahrOrFalschAndSaves)
{
    // Each case sets one mark, named by its row from 1, and gives the full line expected
    // afterwards, without its line end.
    struct Case {
        int row;
        Qt::CheckState state;
        QByteArray line;
    };
    const QList<Case> cases = {
        {1, Qt::Unchecked, "Falsch;a@x.de;A;B;Herr"},
        {2, Qt::Checked, "Wahr;b@x.de;C;D;Frau"},
        {3, Qt::Checked, "Wahr;c@x.de;E;F;Herr"},  // an unknown mark becomes a known one
    };
    const QByteArray file = "Wahr;a@x.de;A;B;Herr\r\nFalsch;b@x.de;C;D;Frau\r\nja;c@x.de;E;F;Herr\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        RecipientWindow w(file);
        // What the view does when the box in the cell is clicked.
        ASSERT_TRUE(w.grid()->model()->setData(w.grid()->model()->index(c.row - 1, 0), c.state, Qt::CheckStateRole));
        // Splitting at the line feed leaves the CR on each line, so the replacement needs one too.
        // The empty piece behind the last line feed restores the final line end when the lines are
        // joined.
        QList<QByteArray> lines = file.split('\n');
        lines[c.row - 1] = c.line + '\r';
        EXPECT_EQ(w.stored(), lines.join('\n'));
    }
}

TEST(RecipientListFile, OnlyTheSalutationColumnOffersChoices)
{
    const QStringList salutations = {"An",   "An das",   "An den",     "An die",         "Frau",
                                     "Frau Dr.", "Frau Prof.", "Frau Prof. Dr.", "Herr", "Herr Dr.",
                                     "Herr Prof.", "Herr Prof. Dr.", "Firma", "Verein"};
    RecipientWindow w;
    for (int column = 1; column <= 5; ++column) {
        SCOPED_TRACE(column);
        // Only the salutation column must open a text editor here; for the other columns null is
        // accepted.
        QLineEdit *editor = openCellEditor(w.grid(), 1, column);
        if (column == 5) {
            ASSERT_NE(editor, nullptr);
        }
        // Null for a column without a combo box. The loop below then does not run and `offered`
        // stays empty, which is what those columns must give.
        auto *combo = w.grid()->findChild<QComboBox *>("celleditor");
        QStringList offered;
        for (int i = 0; combo && i < combo->count(); ++i)
            offered << combo->itemText(i);
        EXPECT_EQ(offered, column == 5 ? salutations : QStringList());
        if (editor)
            pressKey(editor, Qt::Key_Escape);
        // Lets the editor close before the next column looks for one under the same object name.
        QApplication::processEvents();
    }
}

TEST(RecipientListFile, ColumnWidthsAreStoredButNotRead)
{
    TestEnvironment env;
    // Stored before the window exists, so a load that did read the widths would find them. This is
    // why the window is built by hand here.
    Settings::set("DataGrid", "GridWidth", "1,1,1,1,1");
    {
        ScriptedPrompt prompt;
        env.writeFile("emails.dat", kThreeRows);
        Form1 *form = defaultForm<Form1>();
        form->ensureLoaded();
        // The stored value does not size the columns at load.
        EXPECT_EQ(form->Grid1->columnWidth(1), 3000 / 15);
        form->Grid1->setColumnWidth(2, 321);
        const QStringList widths = Settings::get("Orvane-Newsletter", "DataGrid", "GridWidth").split(',');
        ASSERT_EQ(widths.size(), 5);
        // The 321 pixels set for column 2 are stored at once as 4815. View and list both count
        // from 0, so the index is the same.
        EXPECT_EQ(widths[2], QString::number(321 * 15));
        delete form;
    }
}

TEST(RecipientListFile, LinesAnImportAppendedSurviveTheNextSave)
{
    // Two lines in the stored form, as an import would leave them at the end of the file.
    const QByteArray appended = "Wahr;neu1@x.de;N;Eins;Herr\r\nFalsch;neu2@x.de;N;Zwei;Frau\r\n";
    struct Case {
        const char *name;
        std::optional<QByteArray> atStart;  // nullopt: no file at start
        bool saveFirst;                     // a save between the load and the import
        QStringList rowsAfter;
    };
    const QStringList three = {"Wahr;anna@example.org;Anna;Berg;Frau", "Falsch;bert@example.org;Bert;Acker;Herr",
                               "Wahr;carl@example.org;Carl;Moor;Herr Dr."};
    const QStringList imported = {"Wahr;neu1@x.de;N;Eins;Herr", "Falsch;neu2@x.de;N;Zwei;Frau"};
    // The last case chops the final CR LF, so the append has to close the old line first or the
    // fourth row would be glued to the third.
    const QList<Case> cases = {
        {"appended after the load", kThreeRows, false, three + imported},
        {"appended after a save", kThreeRows, true, three + imported},
        {"file created by the import", std::nullopt, false, imported},
        {"last stored line had no line end", kThreeRows.chopped(2), false, three + imported},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecipientWindow w(c.atStart);
        if (c.saveFirst) {
            ASSERT_TRUE(w.list()->SaveRecipientList());
        }
        // Stands in for the import dialog: the lines go straight to the file while the grid still
        // shows its old rows.
        ASSERT_TRUE(LineFile::append(ProgramFolder::file("emails.dat"), LineFile::splitLines(QString::fromLatin1(appended))));
        // A change in the main window before the restart the import asked for.
        w.grid()->setCell(1, 4, w.grid()->Cell(1, 4));
        // The save must notice the lines that were appended since the last load or save, take them
        // into the grid and then write everything, so the grid, the file and the labels agree.
        ASSERT_TRUE(w.list()->SaveRecipientList());
        EXPECT_EQ(w.rowLines(), c.rowsAfter);
        EXPECT_EQ(w.stored(), (c.rowsAfter.join("\r\n") + "\r\n").toLatin1());
        const QString n = QString::number(c.rowsAfter.size());
        EXPECT_EQ(w.labels(), n + " Empfänger vorhanden. | " + n);
        // Taken in once: the next save adds nothing.
        ASSERT_TRUE(w.list()->SaveRecipientList());
        EXPECT_EQ(w.grid()->Rows(), c.rowsAfter.size());
    }

    // A file changed in place (not appended to) is no import: the grid's rows are stored.
    RecipientWindow w;
    // The foreign line goes in front, so the rows last stored are no longer the beginning of the
    // file. The save then writes the grid's three rows, and the foreign line is gone.
    w.env.writeFile("emails.dat", "Wahr;fremd@x.de;F;R;Herr\r\n" + kThreeRows);
    ASSERT_TRUE(w.list()->SaveRecipientList());
    EXPECT_EQ(w.stored(), kThreeRows);
}

TEST(RecipientListClear, AsksAndEmptiesListFileAndLabelsOnlyOnYes)
{
    struct Case {
        Prompt::Answer answer;
        int rows;
        QByteArray file;
    };
    // No must leave list, file and labels alone; Yes must empty all three.
    for (const Case &c : {Case{Prompt::Answer::No, 3, kThreeRows}, Case{Prompt::Answer::Yes, 0, ""}}) {
        RecipientWindow w;
        // Queued before the command, because the question is asked and answered inside the call
        // that follows.
        w.prompt.answer(c.answer);
        w.form->Command1[2]->triggerMenuItem("alles");
        ASSERT_EQ(w.prompt.records.size(), 1);
        const Prompt::Message &m = w.prompt.records[0].message;
        EXPECT_EQ(m.title, "Achtung - Please note !!!");
        EXPECT_EQ(m.text, "Wenn Sie jetzt auf \"JA\" klicken, wird die gesamte Empfängerliste\r"
                          "unwiderruflich gelöscht.");
        EXPECT_EQ(m.buttons, Prompt::Buttons::YesNo);
        EXPECT_EQ(m.icon, Prompt::Icon::Warning);
        EXPECT_EQ(w.grid()->Rows(), c.rows);
        EXPECT_EQ(w.stored(), c.file);
        EXPECT_EQ(w.labels(), QString::number(c.rows) + " Empfänger vorhanden. | " + QString::number(c.rows));
    }
}

TEST(RecipientListClear, RowChangingCommandsWaitForARunningSend)
{
    RecipientWindow w;
    RunState::Scope running(RunState::sendRunActive());
    // Gives the delete command a current row, so that it is the running send that stops it and not
    // a missing selection.
    w.grid()->setRow(2);
    w.form->Command1[2]->triggerMenuItem("alles");
    emit w.form->Command1[2]->Click(2);  // delete (the button also has a drop-down menu)
    // The function for the dialog is empty, since none may appear; the result tells whether one
    // did.
    bool dialogShown = w.inDialog([&] { w.form->Command1[0]->click(); }, [](hinedit *) {});
    EXPECT_FALSE(dialogShown);
    // One refusal for each command: clear, delete and new recipient.
    EXPECT_EQ(w.prompt.messageTexts(), QStringList(3, RunState::refusal()));
    EXPECT_EQ(w.grid()->Rows(), 3);
    EXPECT_EQ(w.stored(), kThreeRows);
}

TEST(RecipientListFailures, UnreadableFileBlocksSavesUntilALoadSucceeds)
{
    // Set up by hand instead of through RecipientWindow, because the folder has to be in place
    // before the window loads.
    TestEnvironment env;
    ScriptedPrompt prompt;
    // A folder where the file should be cannot be read.
    QDir().mkpath(ProgramFolder::file("emails.dat"));
    Form1 *form = defaultForm<Form1>();
    form->ensureLoaded();
    RecipientList *list = form->recipientList();
    EXPECT_EQ(form->Grid1->Rows(), 0);
    ASSERT_EQ(prompt.records.size(), 1);
    EXPECT_TRUE(prompt.lastMessageText().contains("emails.dat"));
    // An empty grid after a failed read does not mean an empty list. The block keeps a save from
    // writing that grid over the real file.
    EXPECT_TRUE(list->savesBlocked());

    // The file becomes readable (the lock is gone): a save must still not shrink
    // it to the empty list that was read.
    QDir(ProgramFolder::file("emails.dat")).removeRecursively();
    env.writeFile("emails.dat", kThreeRows);
    prompt.clear();
    // Gives the grid a row, so the refusal comes from the block and not from having nothing to
    // save.
    form->Grid1->AddRow("Wahr\tneu@x.de\tN\tN\tHerr");
    EXPECT_FALSE(list->SaveRecipientList());
    prompt.answer(Prompt::Answer::Yes);
    // Confirmed with Yes, and still the file keeps its rows: the block holds for the clear command
    // too.
    form->Command1[2]->triggerMenuItem("alles");
    EXPECT_EQ(env.readFile("emails.dat"), kThreeRows);
    EXPECT_EQ(prompt.records.size(), 3);  // refused save, question, refused save

    // A load that succeeds lifts the block.
    prompt.clear();
    // Reads the file again and replaces the grid, including the row added above, so grid and file
    // agree and saving can be allowed.
    ASSERT_TRUE(list->ReloadRecipientList());
    EXPECT_FALSE(list->savesBlocked());
    EXPECT_EQ(form->Grid1->Rows(), 3);
    EXPECT_EQ(form->Label9->text(), "3 Empfänger vorhanden.");
    form->Grid1->setCell(1, 3, "Anne");
    EXPECT_TRUE(list->SaveRecipientList());
    EXPECT_EQ(env.readFile("emails.dat"), QByteArray(kThreeRows).replace("Anna;", "Anne;"));
    EXPECT_TRUE(prompt.records.isEmpty());
    delete form;
}

// emails.dat as a link to a named pipe, to a device that never ends, or as a file
// larger than any list: the window opens at once, says why in German, and a
// save leaves the thing in place untouched.
TEST(RecipientListFailures, APipeADeviceOrAHugeFileIsNotReadAndNotReplaced)
{
    // `make` builds the obstacle at `path`; `root` is a place beside the program folder for what a
    // link points to. `reason` is the part of the message that tells the cases apart.
    struct Case {
        const char *name;
        std::function<void(const QString &path, const QString &root)> make;
        const char *reason;
    } cases[] = {
        {"pipe", [](const QString &path, const QString &root) {
             // Nothing ever writes to this pipe, and opening it for reading would wait for a
             // writer. The load must therefore look at the kind of file before it opens it, or the
             // window would hang here.
             ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(root + "/pipe", path));
         }, "keine gewöhnliche Datei"},
        {"/dev/zero", [](const QString &path, const QString &) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         "keine gewöhnliche Datei"},
        {"huge", [](const QString &path, const QString &) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // One byte over the limit, the smallest size that must be refused.
             ASSERT_TRUE(f.resize(RegularFile::kMaxBytes + 1));  // sparse: no disk used
         }, "größer, als eine Liste sein kann"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        ScriptedPrompt prompt;
        const QString path = ProgramFolder::file("emails.dat");
        c.make(path, env.root());
        const QFileInfo before(path);
        Form1 *form = defaultForm<Form1>();
        form->ensureLoaded();
        EXPECT_EQ(form->Grid1->Rows(), 0);
        ASSERT_EQ(prompt.records.size(), 1);
        EXPECT_TRUE(prompt.lastMessageText().contains(c.reason)) << prompt.lastMessageText().toStdString();
        EXPECT_TRUE(form->recipientList()->savesBlocked());
        // Gives the grid a row that a save would have to write, so the refusal below is a real
        // one.
        form->Grid1->AddRow("Wahr\tneu@x.de\tN\tN\tHerr");
        EXPECT_FALSE(form->recipientList()->SaveRecipientList());
        const QFileInfo after(path);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
        delete form;
    }
}

TEST(RecipientListFailures, FailedSaveKeepsTheOldFileAndTheRows)
{
    // A row small enough to sit in the write buffer until the last flush, and one
    // large enough to be written (and cut off) at once.
    for (const int size : {4096, 100000}) {
        SCOPED_TRACE(size);
        RecipientWindow w;
        const QString big(size, u'y');
        // Inserted as the first row, so the big field comes before everything else in the file and
        // the limit is hit inside it.
        w.grid()->AddRow("Wahr\tbig@x.de\t" + big + "\tB\tHerr", 1);
        {
            // Holds only within this block. The save after it runs with the old limit and can
            // succeed.
            FileSizeLimit limit(256);
            EXPECT_FALSE(w.list()->SaveRecipientList());
        }
        EXPECT_EQ(w.stored(), kThreeRows);
        // The failed save has not touched the grid, so the user's row is still there for another
        // try.
        EXPECT_EQ(w.grid()->Rows(), 4);
        ASSERT_EQ(w.prompt.records.size(), 1);
        EXPECT_EQ(w.prompt.records[0].message.icon, Prompt::Icon::Critical);
        EXPECT_TRUE(w.prompt.lastMessageText().contains("emails.dat"));
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(ProgramFolder::path()).entryList({"emails.dat*"}, QDir::Files), QStringList{"emails.dat"});

        // The same save without the limit. A single failure does not block later saves, unlike a
        // failed load.
        EXPECT_TRUE(w.list()->SaveRecipientList());
        EXPECT_EQ(w.stored(), "Wahr;big@x.de;" + big.toLatin1() + ";B;Herr\r\n" + kThreeRows);
    }
}

// For each name in the table a non-empty `refused` means that the list cannot hold it. Such a name
// must leave the cell as it was, while the others must come back unchanged after a save and a
// reload.
TEST(RecipientListFile, CellEditorRefusesWhatTheFileCannotStoreAndKeepsTheRest)
{
    for (const NameCase &c : nameTable()) {
        SCOPED_TRACE(c.what);
        RecipientWindow w;
        QLineEdit *editor = openCellEditor(w.grid(), 2, 3);
        ASSERT_NE(editor, nullptr);
        // Clears a hint left from an earlier case, so that the text compared below belongs to this
        // insert.
        QToolTip::hideText();
        // The insert replaces the whole selection. If it is refused, the selected "Bert" must
        // still be there.
        editor->selectAll();
        editor->insert(c.name);
        const bool stored = c.refused.isEmpty();
        EXPECT_EQ(editor->text(), stored ? c.name : "Bert");
        EXPECT_EQ(QToolTip::text(), stored ? QString() : recipientListHint(c.refused));
        // Committed in both cases: after a refusal this writes the old name back and the line
        // stays as it was.
        pressKey(editor, Qt::Key_Return);
        QApplication::processEvents();
        // `stored` holds the name as bytes in the file, `name` the text on screen, so the file is
        // compared with the one and the reloaded row with the other.
        const QByteArray line = "Falsch;bert@example.org;" + (stored ? c.stored : "Bert") + ";Acker;Herr";
        // Index 1 is the second line. Splitting at the line feed leaves its CR, which the expected
        // line adds.
        EXPECT_EQ(w.stored().split('\n').value(1), line + "\r");
        ASSERT_TRUE(w.list()->ReloadRecipientList());
        EXPECT_EQ(w.rowLine(2), "Falsch;bert@example.org;" + (stored ? c.name : "Bert") + ";Acker;Herr");
    }
}
