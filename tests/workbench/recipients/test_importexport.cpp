/*
 * Drives the two import dialogs and the export dialog against an emails.dat in a test folder and
 * checks the bytes on disk, the preview rows, the button states and the prompts. A test builds an
 * ImportFixture first, because the dialogs work on the list in its folder. An import then runs in
 * two steps: read() fills Grid3 from a source file, and Command2 or AppendImportToList() appends
 * those rows to emails.dat. Failures surface in one of two places, prompt.records for messages to
 * the user or reports for errors passed to the report handler, so many tests check both.
 */
#include "tests/workbench/recipients/RecipientWindow.h"

#include "common/RuntimeError.h"
#include "platform/widgets/CommonDialog.h"
#include "workbench/sending/RunState.h"
#include "workbench/recipients/export1.h"
#include "workbench/recipients/import1.h"
#include "workbench/recipients/import2.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// Stays at global scope, outside the unnamed namespace below: Q_INIT_RESOURCE declares the
// resource's init function where it is expanded, and inside a namespace that declaration would
// name a different function and fail to link.
static void initEditorResources() { Q_INIT_RESOURCE(htmled); }

namespace {

// One call of the error report handler, with its three arguments copied so that a test can check
// them after the dialog's method has returned.
struct Report {
    int number;
    QString description;
    QString form;
};

// A main window on kThreeRows plus a capture of the error reports.
struct ImportFixture : RecipientWindow {
    // Grows in call order. An empty list at the end of a test means that no error reached the
    // handler since the fixture was built.
    QList<Report> reports;

    // The base class loads the main window before this body runs, so `reports` sees only errors
    // raised after that load.
    ImportFixture(const std::optional<QByteArray> &file = kThreeRows) : RecipientWindow(file)
    {
        // The lambda holds `this`, so the fixture has to stay where it was built for as long as
        // the handler is set.
        setErrorReportHandler([this](int n, const QString &d, const QString &f) { reports.append({n, d, f}); });
        // Drops whatever the load of the main window may have shown, so that records[0] is the
        // first prompt of the dialog under test.
        prompt.clear();
    }
    // Runs before `reports` and the base class are destroyed, so no later error, even one raised
    // while the main window is deleted, can reach a dead list.
    ~ImportFixture() { setErrorReportHandler({}); }

    // Puts a source file into the test folder and returns its path, ready for read(). The bytes
    // matter here, since the readers judge line ends and encoding from them.
    QString source(const char *name, const QByteArray &bytes)
    {
        env.writeFile(name, bytes);
        return env.file(name);
    }
    // Chooses the file in the box and presses "&Einlesen".
    static void read(AddressImport &d, const QString &path)
    {
        // Has to come before the click: Command1 starts disabled, and it is the change of path to
        // a usable file that enables it.
        d.moxText1->setText(path);
        d.Command1->click();
    }
    static QStringList previewLines(moxDataGrid *g)
    {
        // RowText separates cells with TAB; with ';' in its place a row reads like a line of
        // emails.dat. Rows count from 1, and an empty grid gives an empty list.
        QStringList out;
        for (int r = 1; r <= g->Rows(); ++r)
            out << g->RowText(r).replace(u'\t', u';');
        return out;
    }
};

// Already in the stored form, five fields and CR LF, so an import appends it byte for byte. \xfc
// is a single Windows-1252 byte; the letter after such an escape must not be a hex digit, or the
// compiler would read it as part of the escape.
const QByteArray kImportedThree = "Wahr;dora@example.org;Dora;Ufer;Frau\r\n"
                                  "Falsch;emil@example.org;Emil;Stein;Herr\r\n"
                                  "Wahr;fritz@example.org;Fritz;M\xfcller;Herr Prof.\r\n";

}

TEST(AddressImport, ReadersTurnFileLinesIntoTheAppendedLines)
{
    initEditorResources();
    struct Case {
        const char *name;
        bool plainList;  // import2
        QByteArray input;
        // Rows expected in the preview. An empty line counts as a row, but the line end that
        // closes the file does not start another one.
        int rows;
        // The exact bytes expected behind kThreeRows. Lines end in CR LF here whatever the source
        // used.
        QByteArray appended;
    };
    const Case cases[] = {
        {"three lines in the list form", false, kImportedThree, 3, kImportedThree},
        // A lone CR ends a line; Windows-1252 survives the round trip.
        {"lone CR and umlauts", false, "Wahr;a@x.de;J\xf6rg;B;Herr\rFalsch;b@x.de;;;", 2,
         "Wahr;a@x.de;J\xf6rg;B;Herr\r\nFalsch;b@x.de;;;\r\n"},
        // The grid gives back a cell for every column.
        {"comma line stays one field", false, "Wahr,c@x.de,Carl,Moor,Herr\r\n", 1,
         "Wahr,c@x.de,Carl,Moor,Herr;;;;\r\n"},
        {"plain list with an empty line", true, "a@x.de\r\nb@x.de\r\n\r\n", 3,
         "Wahr;a@x.de;;;\r\nWahr;b@x.de;;;\r\nWahr;;;;\r\n"},
        {"plain list keeps a separator and blanks", true, " a@x.de;b@x.de\r\n", 1, "Wahr; a@x.de;b@x.de;;;\r\n"},
        {"empty file", false, "", 0, ""},
        // Files from other programs end their lines with a lone LF.
        {"LF only", false, "Wahr;a@x.de;A;B;Herr\nFalsch;b@x.de;;;\n", 2,
         "Wahr;a@x.de;A;B;Herr\r\nFalsch;b@x.de;;;\r\n"},
        {"plain list with LF only", true, "a@x.de\nb@x.de", 2, "Wahr;a@x.de;;;\r\nWahr;b@x.de;;;\r\n"},
        {"missing final line end", false, "Wahr;a@x.de;A;B;Herr", 1, "Wahr;a@x.de;A;B;Herr\r\n"},
        {"empty lines", false, "Wahr;a@x.de;;;\r\n\r\n\nFalsch;b@x.de;;;\r\n", 4,
         "Wahr;a@x.de;;;\r\n;;;;\r\n;;;;\r\nFalsch;b@x.de;;;\r\n"},
        {"TAB inside a field", false, "Wahr;a@x.de;A\tB;C;Herr\r\n", 1, "Wahr;a@x.de;A;B;C;Herr\r\n"},
        {"plain list with TAB", true, "a@x.de\tb@x.de\r\n", 1, "Wahr;a@x.de;b@x.de;;;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, because the import changes emails.dat and the comparison
        // below expects it to start as kThreeRows.
        ImportFixture w;
        std::unique_ptr<AddressImport> d;
        if (c.plainList)
            d = std::make_unique<import2>();
        else
            d = std::make_unique<import1>();
        // Nothing is chosen and nothing is read yet, so neither reading nor importing is offered.
        ASSERT_FALSE(d->Command1->isEnabled());
        ASSERT_FALSE(d->Command2->isEnabled());
        ImportFixture::read(*d, w.source("quelle.txt", c.input));
        EXPECT_EQ(d->Grid3->Rows(), c.rows);
        EXPECT_EQ(d->Grid3->Columns(), 5);
        // A read disables its own button and enables the import. This holds for the empty file
        // too: with zero rows the import can still be pressed, appends nothing and shows the
        // closing message.
        EXPECT_FALSE(d->Command1->isEnabled());
        EXPECT_TRUE(d->Command2->isEnabled());

        d->Command2->click();
        EXPECT_EQ(w.stored(), kThreeRows + c.appended);
        // The import disables its button, so a second click cannot append the same rows again by
        // accident.
        EXPECT_FALSE(d->Command2->isEnabled());
        ASSERT_EQ(w.prompt.records.size(), 1);
        EXPECT_EQ(w.prompt.records[0].message.title, "Import");
        EXPECT_EQ(w.prompt.records[0].message.icon, Prompt::Icon::Information);
        EXPECT_EQ(w.prompt.records[0].message.text, AddressImport::finishedText());
        // The main window keeps showing its own rows until the restart.
        EXPECT_EQ(w.grid()->Rows(), 3);
        EXPECT_TRUE(w.reports.isEmpty());
    }
}

TEST(AddressImport, PreviewColumnsAndTexts)
{
    ImportFixture w;
    import1 d;
    ImportFixture::read(d, w.source("q.txt", "Wahr;a@x.de;Anna;Berg;Frau\r\n"));
    ASSERT_EQ(d.Grid3->Columns(), 5);
    // Cells are fetched by column key, which ties "email" to the second field of the line and
    // "anrede" to the fifth.
    EXPECT_EQ(d.Grid3->RowItem(1).Cell("email"), "a@x.de");
    EXPECT_EQ(d.Grid3->RowItem(1).Cell("anrede"), "Frau");
    // A read makes the first row the current one.
    EXPECT_EQ(d.Grid3->Row(), 1);
    EXPECT_EQ(d.windowTitle(), "Import von eMail-Empfängern");
    EXPECT_EQ(d.objectName(), "import1");
    // The temporary dialog lives until the end of the full expression, so its label is still there
    // when text() is compared.
    EXPECT_EQ(import2().Label1->text(), "Import von eMail-Empfängern (1 eMail-Adresse pro Zeile)");
}

// Reading adds to the preview instead of replacing it, and importing leaves the preview rows in
// place.
TEST(AddressImport, SecondFileFollowsTheFirstAndImportingTwiceAppendsTwice)
{
    ImportFixture w;
    import2 d;
    ImportFixture::read(d, w.source("eins.txt", "a@x.de\r\n"));
    // The box reporting a usable file enables the reader again; a read disables it.
    ImportFixture::read(d, w.source("zwei.txt", "b@x.de\r\nc@x.de\r\n"));
    EXPECT_EQ(ImportFixture::previewLines(d.Grid3),
              QStringList({"Wahr;a@x.de;;;", "Wahr;b@x.de;;;", "Wahr;c@x.de;;;"}));
    // Called directly because the first import disables Command2. The method itself does not
    // remember that it has run, so the second call appends the three rows once more: 3 stored,
    // then 3 and 3 again.
    d.AppendImportToList();
    d.AppendImportToList();
    const QByteArray three = "Wahr;a@x.de;;;\r\nWahr;b@x.de;;;\r\nWahr;c@x.de;;;\r\n";
    EXPECT_EQ(w.stored(), kThreeRows + three + three);
}

TEST(AddressImport, ImportIntoAMissingListCreatesIt)
{
    // No emails.dat at all. The import must then create it with the imported bytes alone, without
    // a line end in front of them.
    ImportFixture w(std::nullopt);
    import1 d;
    ImportFixture::read(d, w.source("q.txt", kImportedThree));
    d.Command2->click();
    EXPECT_EQ(w.stored(), kImportedThree);
}

TEST(AddressImport, FailedReadKeepsRowsAndButtonStates)
{
    ImportFixture w;
    import1 d;
    ImportFixture::read(d, w.source("q.txt", "Wahr;a@x.de;;;\r\n"));
    // Leaves one row in the preview and Command2 disabled, the state that the failing reads below
    // must not change. Had the import not run, Command2 would be enabled and the check in the loop
    // would prove nothing.
    d.AppendImportToList();
    w.prompt.clear();
    ASSERT_FALSE(d.Command2->isEnabled());

    const QString missing = w.env.file("fehlt.txt");
    const QString folder = w.env.file("ordner.txt");
    // A folder with a file's name exists but cannot be read as a file, unlike the first path,
    // which does not exist.
    QDir().mkpath(folder);
    for (const QString &path : {missing, folder}) {
        SCOPED_TRACE(path.toStdString());
        d.moxText1->setText(path);
        // Called directly, since neither path enables Command1.
        d.ReadImportPreview();
        EXPECT_EQ(d.Grid3->Rows(), 1);
        EXPECT_FALSE(d.Command2->isEnabled());
        ASSERT_EQ(w.prompt.records.size(), 1);
        EXPECT_EQ(w.prompt.records[0].message.icon, Prompt::Icon::Critical);
        EXPECT_TRUE(w.prompt.records[0].message.text.contains(QFileInfo(path).fileName()));
        // The list is emptied for the next path, whose check expects exactly one message.
        w.prompt.clear();
    }
    // A usable file does not enable the reader when the box cannot open it.
    EXPECT_FALSE(d.Command1->isEnabled());
}

TEST(AddressImport, UnwritableListIsReportedNotAnnouncedAsDone)
{
    ImportFixture w(std::nullopt);
    // Made after the main window has loaded, so the load finds merely a missing file and the
    // failure belongs to the import alone.
    QDir().mkpath(w.env.file("emails.dat"));
    import2 d;
    ImportFixture::read(d, w.source("q.txt", "a@x.de\r\n"));
    d.AppendImportToList();
    ASSERT_EQ(w.reports.size(), 1);
    // The report carries the name of the dialog that failed, import2, and no prompt follows, so
    // the user is not told that the import is finished.
    EXPECT_EQ(w.reports[0].form, "import2");
    EXPECT_NE(w.reports[0].number, RuntimeError::PathFileAccess);
    EXPECT_NE(w.reports[0].number, RuntimeError::TypeMismatch);
    EXPECT_TRUE(w.prompt.records.isEmpty());
}

// The importer writes the file behind the main window; the next save of the
// main window must keep those lines, and the export sees them too.
TEST(AddressImport, MainWindowSaveAfterImportKeepsTheImportedLines)
{
    ImportFixture w;
    {
        import1 d;
        ImportFixture::read(d, w.source("q.txt", kImportedThree));
        d.AppendImportToList();
    }
    // The click opens a modal dialog and returns only when that is closed. inDialog therefore runs
    // the second function from inside the dialog's event loop, and gives false if no dialog
    // appeared.
    ASSERT_TRUE(w.inDialog([&] { w.form->Command1[0]->click(); },
                           [&](hinedit *d) {
                               d->txtEmail->setText("neu@example.org");
                               d->txtVorname->setText("Nora");
                               // Confirms the new recipient. The main window then saves its list,
                               // and this is the save that could drop the imported lines if it
                               // wrote just the rows it had loaded.
                               d->Command1->click();
                           }));
    const QByteArray stored = w.stored();
    EXPECT_TRUE(stored.contains(kThreeRows)) << stored.constData();
    EXPECT_TRUE(stored.contains(kImportedThree)) << stored.constData();
    EXPECT_TRUE(stored.contains(";neu@example.org;Nora;;\r\n")) << stored.constData();
    // Three rows from the start, three imported and the new one, with one line feed each.
    EXPECT_EQ(stored.count('\n'), 7);
    // The save has also taken the imported lines into the grid, which held 3 rows before.
    EXPECT_EQ(w.grid()->Rows(), 7);

    // Built after the save, because the export dialog fills its grid from emails.dat while it is
    // constructed.
    export1 e;
    EXPECT_EQ(e.Grid3->Rows(), 7);
}

// A stored list whose last line has no line end: the import closes that line
// first, and the main window's next save neither glues nor doubles a row.
TEST(AddressImport, ListWithoutAFinalLineEndGetsOneBeforeTheImportedLines)
{
    ImportFixture w(QByteArray("Wahr;anna@example.org;Anna;Berg;Frau"));
    {
        import2 d;
        ImportFixture::read(d, w.source("q.txt", "neu@x.de\n"));
        d.AppendImportToList();
    }
    EXPECT_EQ(w.stored(), QByteArray("Wahr;anna@example.org;Anna;Berg;Frau\r\nWahr;neu@x.de;;;\r\n"));
    ASSERT_TRUE(w.inDialog([&] { w.form->Command1[0]->click(); },
                           [&](hinedit *d) {
                               d->txtEmail->setText("nora@example.org");
                               d->Command1->click();
                           }));
    const QByteArray stored = w.stored();
    // The old row, the imported one and the new one make three line ends. Two glued rows would
    // give two; a doubled line end would leave an empty line, which the last check on `stored`
    // rules out.
    EXPECT_EQ(stored.count("\r\n"), 3) << stored.constData();
    EXPECT_TRUE(stored.contains("Wahr;anna@example.org;Anna;Berg;Frau\r\n")) << stored.constData();
    EXPECT_TRUE(stored.contains("Wahr;neu@x.de;;;\r\n")) << stored.constData();
    EXPECT_FALSE(stored.contains("\r\n\r\n")) << stored.constData();
    EXPECT_EQ(w.grid()->Rows(), 3);
}

TEST(AddressExport, WritesTheStoredListToTheChosenFile)
{
    struct Case {
        const char *name;
        // Content of emails.dat; nullopt means that there is no such file.
        std::optional<QByteArray> list;
        // Content of the target before the export; nullopt means that the target does not exist
        // yet.
        std::optional<QByteArray> existingTarget;
    };
    const Case cases[] = {
        {"three rows into a new file", kThreeRows, std::nullopt},
        {"overwrites an existing file", kImportedThree, QByteArray("alt\r\nalt\r\nalt\r\nalt\r\n")},
        {"missing list gives an empty file", std::nullopt, QByteArray("alt\r\n")},
        {"line without a final break", QByteArray("Wahr;a@x.de;A;B;Frau"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture w(c.list);
        const QString target = w.env.file("export.txt");
        if (c.existingTarget)
            w.env.writeFile("export.txt", *c.existingTarget);
        export1 e;
        // Opening the dialog shows no message, not even for a missing emails.dat. That counts as
        // an empty list, unlike one that cannot be read.
        EXPECT_TRUE(w.prompt.records.isEmpty());
        // The answer must be waiting before the click, because the click runs through the file
        // request, the writing and the closing message.
        w.prompt.chooseFile(target);
        e.Command2->click();
        QByteArray expected = c.list.value_or(QByteArray());
        if (!expected.isEmpty() && !expected.endsWith("\r\n"))
            expected += "\r\n";
        EXPECT_EQ(w.env.readFile("export.txt"), expected);
        // The file request comes first, the closing message second.
        ASSERT_EQ(w.prompt.records.size(), 2);
        const Prompt::FileRequest &r = w.prompt.records[0].file;
        EXPECT_EQ(r.title, "Empfängerliste exportieren");
        EXPECT_EQ(r.defaultSuffix, ".txt");
        // Both sides are made canonical, so that a symbolic link in one of the paths does not
        // count as a difference.
        EXPECT_EQ(QDir(r.folder).canonicalPath(), QDir(ProgramFolder::path()).canonicalPath());
        EXPECT_EQ(r.filter, CommonDialog::toQtFilter("ASCII Textdatei (*.txt)|*.txt"));
        EXPECT_FALSE(r.confirmOverwrite);
        const Prompt::Message &m = w.prompt.records[1].message;
        EXPECT_EQ(m.text, "Die Daten wurden erfolgreich exportiert.");
        EXPECT_EQ(m.title, "Export");
        EXPECT_EQ(m.icon, Prompt::Icon::Information);
        EXPECT_TRUE(w.reports.isEmpty());
    }
}

TEST(AddressExport, CancelWritesNothingAndFailedWriteIsReported)
{
    ImportFixture w;
    export1 e;
    e.ExportRecipients();  // nothing chosen: cancelled
    // The file request is itself recorded, so one record means that no message followed it.
    EXPECT_EQ(w.prompt.records.size(), 1);
    EXPECT_TRUE(w.reports.isEmpty());
    EXPECT_EQ(QDir(w.env.file("")).entryList({"*.txt"}), QStringList());

    w.prompt.clear();
    // The folder does not exist, so the target cannot be created and the failure goes to the
    // report handler.
    w.prompt.chooseFile(w.env.file("gibtsnicht/export.txt"));
    e.ExportRecipients();
    ASSERT_EQ(w.reports.size(), 1);
    EXPECT_EQ(w.reports[0].form, "export1");
    EXPECT_EQ(w.prompt.records.size(), 1);  // the dialog only, no success message
}

TEST(AddressImport, MenuEntriesOpenTheWindowsAndImportsWaitForARun)
{
    ImportFixture w;
    struct Case {
        const char *menu;
        const char *window;
    };
    // The key of each menu entry, with the object name of the window it must open.
    const Case cases[] = {{"emailmit", "import1"}, {"nuremail", "import2"}, {"expo", "export1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        QString shown;
        // Set before the trigger, because that call does not return while a modal window is open.
        // The timer fires inside the window's event loop, notes its name and closes it. Without a
        // window `shown` stays empty and the comparison fails.
        QTimer::singleShot(20, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        w.form->menuAction(c.menu)->trigger();
        EXPECT_EQ(shown, c.window);
    }

    w.prompt.clear();
    // Marks a send run as active until the end of the test.
    RunState::Scope running(RunState::sendRunActive());
    for (const char *menu : {"emailmit", "nuremail"}) {
        QString shown;
        QTimer::singleShot(20, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                shown = m->objectName();
                m->close();
            }
        });
        w.form->menuAction(menu)->trigger();
        QApplication::processEvents();
        EXPECT_EQ(shown, "") << menu;
    }
    // One refusal for each of the two import entries.
    EXPECT_EQ(w.prompt.messageTexts(), QStringList(2, RunState::refusal()));
    EXPECT_EQ(w.stored(), kThreeRows);
}

TEST(AddressExport, UnreadableListIsNotExportedAsAnEmptyOne)
{
    ImportFixture w(std::nullopt);
    // Made after the main window has loaded, so the message checked below comes from the export
    // dialog.
    QDir().mkpath(w.env.file("emails.dat"));
    export1 e;
    EXPECT_EQ(e.Grid3->Rows(), 0);
    // With the button disabled, a list that could not be read cannot replace an earlier export
    // with an empty file.
    EXPECT_FALSE(e.Command2->isEnabled());
    ASSERT_EQ(w.prompt.records.size(), 1);
    EXPECT_EQ(w.prompt.records[0].message.icon, Prompt::Icon::Critical);
    EXPECT_TRUE(w.prompt.records[0].message.text.contains("emails.dat"));
}

// A file other programs wrote in UTF-8 (with or without BOM) is read as UTF-8;
// anything else as the code page. Before lines the list cannot hold are imported,
// the user learns how many and sees the first ones as read and as stored.
TEST(AddressImport, Utf8FilesAreReadAsUtf8AndUnstorableLinesAreToldBeforeImporting)
{
    initEditorResources();
    const QByteArray bom = "\xef\xbb\xbf";
    const QString jurgen = QString::fromUtf8("Wahr;j@x.de;Jürgen „Jü“ €;Groß;Herr");
    // `jurgen` in Windows-1252, where „ is 84, “ is 93, € is 80 and ß is DF. Each character has a
    // byte of its own, so this line can be stored without loss.
    const QByteArray jurgenStored = "Wahr;j@x.de;J\xfcrgen \x84J\xfc\x93 \x80;Gro\xdf;Herr\r\n";
    const QString lukasz = QString::fromUtf8("Wahr;l@x.pl;Łukasz;Wałęsa;Pan");
    struct Case {
        const char *name;
        QByteArray input;
        QString firstRow;     // as the preview shows it
        QString question;     // "" = no question before the import
        QByteArray appended;  // after a Yes
    };
    // The wording for a single affected line. It gives the line's number in the source file, which
    // is 2 because the storable line comes first.
    const QString one = QString::fromUtf8(
        "1 Zeile enthält Zeichen, die in der Empfängerliste nicht gespeichert werden können; sie würden als „?“ "
        "gespeichert.\r\rZeile 2: Wahr;l@x.pl;Łukasz;Wałęsa;Pan\r    gespeichert als: Wahr;l@x.pl;?ukasz;Wa??sa;Pan"
        "\r\rTrotzdem importieren?");
    // One invalid byte decides for the whole file: in the last case C3 BC alone would be a valid
    // UTF-8 "ü", but the FC behind it is not, so all three bytes are read as Windows-1252 and show
    // as "Ã¼ü".
    const Case cases[] = {
        {"UTF-8 without BOM", jurgen.toUtf8() + "\n" + lukasz.toUtf8() + "\n", jurgen, one,
         jurgenStored + "Wahr;l@x.pl;?ukasz;Wa??sa;Pan\r\n"},
        {"UTF-8 with BOM", bom + jurgen.toUtf8() + "\r\n" + lukasz.toUtf8(), jurgen, one,
         jurgenStored + "Wahr;l@x.pl;?ukasz;Wa??sa;Pan\r\n"},
        {"UTF-8 the code page holds", bom + jurgen.toUtf8(), jurgen, {}, jurgenStored},
        // Not valid UTF-8: the code page, byte for byte.
        {"Windows-1252", jurgenStored, jurgen, {}, jurgenStored},
        {"Windows-1252 that looks like UTF-8 in part", "Wahr;a@x.de;\xc3\xbc\xfc;;\r\n",
         QString::fromUtf8("Wahr;a@x.de;Ã¼ü;;"), {}, "Wahr;a@x.de;\xc3\xbc\xfc;;\r\n"},
    };
    for (const Case &c : cases) {
        for (const Prompt::Answer answer : {Prompt::Answer::Yes, Prompt::Answer::No}) {
            SCOPED_TRACE(std::string(c.name) + (answer == Prompt::Answer::Yes ? " yes" : " no"));
            // Without a question there is nothing to decline, and a second pass would repeat the
            // first.
            if (c.question.isEmpty() && answer == Prompt::Answer::No)
                continue;
            ImportFixture w;
            import1 d;
            ImportFixture::read(d, w.source("quelle.txt", c.input));
            EXPECT_EQ(ImportFixture::previewLines(d.Grid3).value(0), c.firstRow);
            // An answer is queued only where a question is expected.
            if (!c.question.isEmpty())
                w.prompt.answer(answer);
            d.Command2->click();
            if (c.question.isEmpty()) {
                EXPECT_EQ(w.prompt.messageTexts(), QStringList({AddressImport::finishedText()}));
            } else {
                ASSERT_GE(w.prompt.records.size(), 1);
                const Prompt::Message &m = w.prompt.records[0].message;
                EXPECT_EQ(m.text, c.question);
                EXPECT_EQ(m.buttons, Prompt::Buttons::YesNo);
                EXPECT_EQ(m.defaultButton, Prompt::Answer::No);
            }
            if (answer == Prompt::Answer::No) {
                // No leaves the file as it was and the import button enabled, so the user can
                // still decide to import the same preview.
                EXPECT_EQ(w.stored(), kThreeRows);
                EXPECT_TRUE(d.Command2->isEnabled());
                EXPECT_EQ(w.prompt.records.size(), 1);
            } else {
                EXPECT_EQ(w.stored(), kThreeRows + c.appended);
            }
        }
    }
}

TEST(AddressImport, ManyUnstorableLinesAreCountedAndTheFirstFiveShownShortened)
{
    initEditorResources();
    ImportFixture w;
    import2 d;
    // A long line is shown by its beginning.
    QByteArray input = QString::fromUtf8("%1😀\n").arg(QString(200, u'x')).toUtf8();
    for (int i = 2; i <= 8; ++i)
        input += QString::fromUtf8("иван%1@example.org\n").arg(i).toUtf8();
    ImportFixture::read(d, w.source("liste.txt", input));
    w.prompt.answer(Prompt::Answer::No);
    d.Command2->click();
    ASSERT_EQ(w.prompt.records.size(), 1);
    const QString text = w.prompt.records[0].message.text;
    // "Wahr;" and 95 letters make 100 characters, after which the line is cut. The emoji lies
    // behind the cut, so the line as read and the line as stored look the same in the message.
    const QString start = "Wahr;" + QString(95, u'x') + QString::fromUtf8("…");
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("8 Zeilen enthalten Zeichen, die in der Empfängerliste nicht "
                                                  "gespeichert werden können; sie würden als „?“ gespeichert. Die "
                                                  "ersten 5:\r\rZeile 1: ")
                                + start + "\r    gespeichert als: " + start
                                + QString::fromUtf8("\rZeile 2: Wahr;иван2@example.org;;;\r    gespeichert als: "
                                                    "Wahr;????2@example.org;;;\rZeile 3:")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Zeile 5: Wahr;иван5@example.org;;;")));
    EXPECT_FALSE(text.contains("Zeile 6"));
    EXPECT_EQ(w.stored(), kThreeRows);
}
