/*
 * Opens the sender list window, absenderliste, on real files and compares its grid, the file's
 * bytes, the settings and the recorded messages. The fixture creates a Form1, and open() builds a
 * window that reads email_daten.dat; loading also saves, so the file may change before a test
 * acts. From there the tests drive the grid by setCell, by its model or by its signals, and the
 * toolbar by buttonClick with a key. Grid cells count from 1, model indexes and file fields from
 * 0, so the password is Cell(row, 7) and field 6. ScriptedPrompt records the messages, and tests
 * clear it to look at one step alone.
 */
#include "workbench/mainwindow/Form1.h"
#include "workbench/settings/ServerSettings.h"
#include "workbench/settings/absenderliste.h"

#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/NameTable.h"

#include <QComboBox>
#include <QDir>
#include <QToolTip>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

// The editor's script lives in a static library's resources; nothing else pulls them in.
static void initEditorResources() { Q_INIT_RESOURCE(htmled); }

namespace {

const char kFile[] = "email_daten.dat";

class SenderListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call goes through a function at global scope because Q_INIT_RESOURCE cannot be used
        // inside a namespace, and this fixture sits in an unnamed one.
        initEditorResources();
        m_form = std::make_unique<Form1>();
        m_form->ensureLoaded();
        // Messages from loading the main form are dropped here, so a test may count the records
        // from zero.
        m_prompt.clear();
    }
    void TearDown() override
    {
        // The window was built with a pointer to m_form, so it goes first; the other order would
        // leave it holding a dead pointer while it is destroyed.
        m_window.reset();
        m_form.reset();
    }

    // Opens the list afresh, as a user would after closing it. The returned reference is valid
    // only until the next call or TearDown, since both destroy the window behind it.
    absenderliste &open()
    {
        // The old window is gone before the new one is built. Assigning the new one directly would
        // build it while the old one still exists, and both would work on the same file.
        m_window.reset();
        m_window = std::make_unique<absenderliste>(m_form.get());
        return *m_window;
    }
    void writeLines(const QByteArray &bytes) { m_env.writeFile(kFile, bytes); }
    QByteArray fileBytes() const { return m_env.readFile(kFile); }
    QList<QByteArray> fileFields(int line) const
    {
        const QList<QByteArray> lines = fileBytes().split('\n');
        return lines.value(line).chopped(1).split(';');  // without the CR
    }
    // Returns a protected text whose key no longer exists. The text is protected first, then the
    // key file is removed, and protecting a second text puts a new key in its place. The order
    // matters: the result must be made under the old key and used under the new one.
    static QString foreignProtected(const QString &clear)
    {
        const QString stored = SecretProtection::protect(clear);
        QFile::remove(SecretProtection::keyFilePath());
        SecretProtection::protect(QStringLiteral("neuer Schlüssel"));
        return stored;
    }

    // Members are destroyed in reverse order, so the window and the form would go before the
    // prompt and the environment they work with even without TearDown.
    TestEnvironment m_env;
    ScriptedPrompt m_prompt;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<absenderliste> m_window;
};

}

TEST_F(SenderListTest, MissingFileIsCreatedThenShowsOneEmptyProfile)
{
    absenderliste &w = open();
    ASSERT_EQ(m_prompt.records.size(), 1);
    // This refers into m_prompt.records, so its checks have to come before the clear() further
    // down.
    const Prompt::Message &box = m_prompt.records[0].message;
    EXPECT_EQ(box.title, "Datei fehlt");
    EXPECT_EQ(box.icon, Prompt::Icon::Warning);
    EXPECT_EQ(box.text, "Die Datei, in welche die Daten gespeichert werden,\rwurde noch nicht angelegt.\r\r"
                        "Die Datei wird nun angelegt. Bitte rufen Sie das \rFenster anschließend erneut auf.");
    // The new file holds one line of seven separators, which makes eight empty fields. This first
    // window still shows no row; only the next opening reads the line as a profile.
    EXPECT_EQ(fileBytes(), ";;;;;;;\r\n");
    EXPECT_EQ(w.Grid2->Columns(), 8);
    EXPECT_EQ(w.Grid2->Rows(), 0);

    m_prompt.clear();
    absenderliste &again = open();
    // The file exists now, so the second opening asks and reports nothing. From here on the
    // reference w is dead.
    EXPECT_TRUE(m_prompt.records.isEmpty());
    ASSERT_EQ(again.Grid2->Rows(), 1);
    for (int c = 1; c <= 8; ++c)
        EXPECT_EQ(again.Grid2->Cell(1, c), "");
    EXPECT_EQ(again.Grid2->Row(), 1);
    // Saving during the load writes the same line again: opening an empty profile neither adds nor
    // drops anything.
    EXPECT_EQ(fileBytes(), ";;;;;;;\r\n");
}

// A line is padded to eight fields but never cut. The grid shows the first eight, and anything
// beyond them must survive the save that loading does.
TEST_F(SenderListTest, ShortAndLongLinesAreWrittenBackWhole)
{
    struct Case {
        QByteArray line;
        QStringList cells;   // the eight cells shown
        QByteArray written;  // the line after the load's save
    };
    // "Anna;Firma" has one separator and gets six more to reach the seven that eight fields need.
    // The line with ten fields keeps "mehr" and "noch", though no cell shows them. The last case
    // uses single-byte characters; each hex escape ends where the next letter is not a hex digit,
    // as at the r after \xc4.
    const Case cases[] = {
        {"Anna;Firma", {"Anna", "Firma", "", "", "", "", "", ""}, "Anna;Firma;;;;;;"},
        {"", {"", "", "", "", "", "", "", ""}, ";;;;;;;"},
        {"a;b;c@d.e;smtp;1;u;;25;mehr;noch", {"a", "b", "c@d.e", "smtp", "1", "u", "", "25"},
         "a;b;c@d.e;smtp;1;u;;25;mehr;noch"},
        {"\xc4rger;M\xfcller", {"Ärger", "Müller", "", "", "", "", "", ""}, "\xc4rger;M\xfcller;;;;;;"},
    };
    for (const Case &c : cases) {
        // Names the input line in a failure, since the cases share the same checks.
        SCOPED_TRACE(c.line.toStdString());
        writeLines(c.line + "\r\n");
        absenderliste &w = open();
        EXPECT_TRUE(m_prompt.records.isEmpty());
        ASSERT_EQ(w.Grid2->Rows(), 1);
        for (int col = 1; col <= 8; ++col)
            EXPECT_EQ(w.Grid2->Cell(1, col), c.cells[col - 1]) << col;
        // No save was called here; opening alone has written the padded line.
        EXPECT_EQ(fileBytes(), c.written + "\r\n");
    }
}

TEST_F(SenderListTest, PasswordsAreProtectedInTheFile)
{
    // The first line carries its password in clear, the second has none. Loading must turn the
    // first into a protected one and leave the second empty.
    writeLines("Anna;;a@b.de;smtp;1;anna;klargeheim;25\r\nBert;;b@b.de;smtp;0;bert;;587\r\n");
    absenderliste &w = open();
    ASSERT_EQ(w.Grid2->Rows(), 2);
    EXPECT_EQ(w.Grid2->Cell(1, 7), "klargeheim");  // the grid holds the clear password
    EXPECT_FALSE(fileBytes().contains("klargeheim"));
    const QList<QByteArray> first = fileFields(0);
    // Checked with ASSERT because the next check reads field 6, which a shorter list would not
    // have.
    ASSERT_EQ(first.size(), 8);
    EXPECT_TRUE(SecretProtection::isProtected(QString::fromLatin1(first[6])));
    EXPECT_EQ(fileFields(1)[6], "");  // no password stays empty

    // A password edited in the grid is stored protected as well.
    w.Grid2->setCell(2, 7, QStringLiteral("neu;geheim"));
    // The new password contains the field separator on purpose, to show that it is protected
    // before the line is put together.
    ASSERT_TRUE(w.SaveSenders());
    EXPECT_FALSE(fileBytes().contains("neu"));
    EXPECT_EQ(SecretProtection::reveal(QString::fromLatin1(fileFields(1)[6])).text, "neu;geheim");
    // Still eight fields: written in clear, "neu;geheim" would have split into two and made nine.
    EXPECT_EQ(fileFields(1).size(), 8);

    // The next opening shows them in clear again.
    absenderliste &again = open();
    EXPECT_EQ(again.Grid2->Cell(1, 7), "klargeheim");
    EXPECT_EQ(again.Grid2->Cell(2, 7), "neu;geheim");
}

// A password that cannot be revealed shows as an empty cell, yet its stored text must follow the
// row through loading, deleting, editing, saving and applying. Otherwise an empty cell would
// overwrite it.
TEST_F(SenderListTest, UnreadablePasswordStaysAsStored)
{
    const QString foreign = foreignProtected(QStringLiteral("fremd"));
    writeLines("Neu;;n@b.de;smtp;1;neu;;25\r\nAlt;;a@b.de;smtp;1;alt;" + foreign.toLatin1() + ";25\r\n");
    absenderliste &w = open();
    ASSERT_EQ(w.Grid2->Rows(), 2);
    EXPECT_EQ(w.Grid2->Cell(2, 7), "");
    // The cell is empty, but the save done by loading has written the stored text back unchanged.
    EXPECT_EQ(fileFields(1)[6], foreign.toLatin1());

    // Rows added and deleted around it and an edit of another cell keep it.
    w.Grid2->DeleteRow(1);
    // With the first row deleted, the old row 2 is now row 1. The kept password therefore has to
    // move with its row and not stay with the row number.
    w.Grid2->setCell(1, 1, QStringLiteral("Alt geändert"));
    ASSERT_TRUE(w.SaveSenders());
    // The edited name is written in the file's single-byte code page, where ä is the byte e4.
    EXPECT_EQ(fileFields(0)[0], "Alt ge\xe4ndert");
    EXPECT_EQ(fileFields(0)[6], foreign.toLatin1());

    // Applied, it reaches the EMail section exactly as stored, never empty.
    w.Grid2->setRow(1);
    w.buttonClick(QStringLiteral("hinzu_bar"));
    // The box stays empty because there is no clear text to show; the setting checked next still
    // gets the stored form.
    EXPECT_EQ(m_form->txtPasswort->Text(), "");
    EXPECT_EQ(Settings::get("EMail", "Passwort"), foreign);
    // ... and a later save of tab 2 keeps it there.
    m_form->Command3->click();
    // txtPasswort is empty at this moment, so saving the box's text as it stands would have lost
    // the password.
    EXPECT_EQ(Settings::get("EMail", "Passwort"), foreign);
}

// Applying copies the current row into the boxes of the main form and into the EMail section in
// one step, and leaves the profile file alone.
TEST_F(SenderListTest, ApplyFillsTab2AndStoresTheEmailSection)
{
    struct Case {
        QByteArray auth;
        int boxValue;
        const char *storedAuth;
    };
    // Only "1" switches authentication on. "0", an empty field and the unknown "x" all end as box
    // value 0 and as the stored text "0".
    const Case cases[] = {{"1", 1, "1"}, {"0", 0, "0"}, {"", 0, "0"}, {"x", 0, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.auth.toStdString());
        writeLines("Anna Muster;Muster AG;anna@example.org;smtp.example.org;" + c.auth
                   + ";anna;pw123;587\r\n");
        absenderliste &w = open();
        // Read after opening, because loading has already replaced the clear password in the file
        // by a protected one.
        const QByteArray before = fileBytes();
        m_form->chkSMTPAUTH->setValue(c.boxValue ? 0 : 1);  // the opposite, so the apply must change it
        m_prompt.clear();
        w.buttonClick(QStringLiteral("hinzu_bar"));

        EXPECT_TRUE(m_prompt.records.isEmpty());
        EXPECT_EQ(m_form->txtName->Text(), "Anna Muster");
        EXPECT_EQ(m_form->txtFirma->Text(), "Muster AG");
        EXPECT_EQ(m_form->txtEmail->Text(), "anna@example.org");
        EXPECT_EQ(m_form->txtSMTPServer->Text(), "smtp.example.org");
        EXPECT_EQ(m_form->txtSMTPPort->Text(), "587");
        EXPECT_EQ(m_form->chkSMTPAUTH->Value(), c.boxValue);
        // The two login boxes are usable only with authentication on, but they are filled in both
        // cases, as the next checks show.
        EXPECT_EQ(m_form->txtUserName->isEnabled(), c.boxValue == 1);
        EXPECT_EQ(m_form->txtPasswort->isEnabled(), c.boxValue == 1);
        EXPECT_EQ(m_form->txtUserName->Text(), "anna");
        EXPECT_EQ(m_form->txtPasswort->Text(), "pw123");

        EXPECT_EQ(Settings::get("EMail", "Name"), "Anna Muster");
        EXPECT_EQ(Settings::get("EMail", "Firma"), "Muster AG");
        EXPECT_EQ(Settings::get("EMail", "Mail"), "anna@example.org");
        EXPECT_EQ(Settings::get("EMail", "SMTP"), "smtp.example.org");
        EXPECT_EQ(Settings::get("EMail", "SMTP_Port"), "587");
        EXPECT_EQ(Settings::get("EMail", "Auth"), c.storedAuth);
        EXPECT_EQ(Settings::get("EMail", "User"), "anna");
        const QString password = Settings::get("EMail", "Passwort");
        EXPECT_TRUE(SecretProtection::isProtected(password));
        // The setting is compared through reveal(), since its stored text is not the password
        // itself.
        EXPECT_EQ(SecretProtection::reveal(password).text, "pw123");
        EXPECT_EQ(fileBytes(), before);  // the profile list is not saved by applying
    }
}

// Deleting the only profile leaves no current row, and applying must then keep the boxes and the
// settings as they were.
TEST_F(SenderListTest, ApplyWithoutCurrentRowChangesNothing)
{
    writeLines("Anna;;a@b.de;smtp;1;anna;pw;25\r\n");
    absenderliste &w = open();
    m_form->txtName->setText(QStringLiteral("unverändert"));
    w.buttonClick(QStringLiteral("grid_weg"));  // no question, the row leaves the file at once
    EXPECT_TRUE(m_prompt.records.isEmpty());
    EXPECT_EQ(w.Grid2->Rows(), 0);
    // A list without rows gives an empty file, not the line of seven separators that a missing
    // file is created with.
    EXPECT_EQ(fileBytes(), "");

    w.buttonClick(QStringLiteral("hinzu_bar"));
    EXPECT_EQ(m_form->txtName->Text(), "unverändert");
    // All eight settings are still unset, so applying stopped before writing the first of them.
    for (const char *key : {"Name", "Firma", "Mail", "SMTP", "SMTP_Port", "Auth", "User", "Passwort"})
        EXPECT_EQ(Settings::get("EMail", key), "") << key;
}

TEST_F(SenderListTest, NewProfileStartsWithAuthAndPortAndReachesTheFile)
{
    writeLines("Anna;;a@b.de;smtp;0;anna;;25\r\n");
    absenderliste &w = open();
    w.buttonClick(QStringLiteral("neu_grid"));
    ASSERT_EQ(w.Grid2->Rows(), 2);
    // A new row starts with two values: "1" in column 5 and "25" in column 8.
    EXPECT_EQ(w.Grid2->Cell(2, 5), "1");
    EXPECT_EQ(w.Grid2->Cell(2, 8), "25");
    // 1 means that a cell editor is open, so the save that follows happens in the middle of an
    // edit.
    EXPECT_EQ(w.Grid2->EditState(), 1);
    w.buttonClick(QStringLiteral("save_grid"));
    // The new line is four empty fields, "1", two empty fields and "25". An unfilled profile is
    // stored too, not skipped.
    EXPECT_EQ(fileBytes(), "Anna;;a@b.de;smtp;0;anna;;25\r\n;;;;1;;;25\r\n");

    w.buttonClick(QStringLiteral("unbekannt"));  // other keys do nothing
    w.buttonClick(QStringLiteral("grid_edit"));
    // One record in all, so adding, saving and the unknown key raised no message; only "grid_edit"
    // did.
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_EQ(m_prompt.records[0].message.title, "Editieren");
    EXPECT_EQ(m_prompt.records[0].message.icon, Prompt::Icon::Information);
    EXPECT_EQ(m_prompt.records[0].message.text,
              "Um einen Eintrag zu editieren, klicken Sie mit der Maus\r2 Mal in das entsprechende Feld.");
}

// Edits have to be stored without a click on save and without a call of SaveSenders().
TEST_F(SenderListTest, GridChangesReachTheFileAtOnce)
{
    writeLines("Anna;;a@b.de;smtp;0;anna;;25\r\n");
    absenderliste &w = open();
    w.show();

    // A cell edited in place.
    QAbstractItemModel *model = w.Grid2->model();
    // Model column 3 is grid column 4, the server. Setting the edit role is how a closing cell
    // editor hands over its value, so this stands for an edit by hand.
    ASSERT_TRUE(model->setData(model->index(0, 3), QStringLiteral("mail.example.org"), Qt::EditRole));
    EXPECT_EQ(fileBytes(), "Anna;;a@b.de;mail.example.org;0;anna;;25\r\n");
    ASSERT_TRUE(model->setData(model->index(0, 6), QStringLiteral("inplace"), Qt::EditRole));
    EXPECT_FALSE(fileBytes().contains("inplace"));
    // The password takes the same way into the file as the other cells, but is protected on it.
    EXPECT_EQ(SecretProtection::reveal(QString::fromLatin1(fileFields(0)[6])).text, "inplace");

    // A new profile reaches the file when its editor closes.
    w.buttonClick(QStringLiteral("neu_grid"));
    auto *editor = w.Grid2->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Neu"));
    // The new profile is row 2, so going to row 1 leaves it. That closes the editor, commits "Neu"
    // and saves.
    w.Grid2->setRow(1);
    EXPECT_EQ(w.Grid2->EditState(), 0);
    // Has to hold before fileFields(1) is read, because that needs a second line.
    ASSERT_EQ(fileBytes().count('\n'), 2);
    EXPECT_EQ(fileFields(1), (QList<QByteArray>{"Neu", "", "", "", "1", "", "", "25"}));
}

// After a failed load the empty grid does not stand for the file's content. The window turns
// read-only, so that no later step can write the empty list over data it never read.
TEST_F(SenderListTest, FailedLoadKeepsTheFileIntact)
{
    // A folder in place of the file cannot be read.
    QDir().mkpath(m_env.file(kFile));
    // A file inside the folder shows at the end whether anything replaced or emptied it.
    m_env.writeFile(QStringLiteral("%1/inside.txt").arg(kFile), "keep");
    absenderliste &w = open();
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_EQ(m_prompt.records[0].message.title, "Fehler / Error");
    EXPECT_EQ(m_prompt.records[0].message.icon, Prompt::Icon::Critical);
    EXPECT_TRUE(m_prompt.records[0].message.text.startsWith("Fehler Nr: 75\r\r"));
    EXPECT_TRUE(w.isReadOnly());

    m_prompt.clear();
    w.buttonClick(QStringLiteral("neu_grid"));
    EXPECT_EQ(w.Grid2->Rows(), 0);
    // Adding was refused above, and saving returns false here. Closing is tried next, and none of
    // the three may raise a message, which the empty record list proves.
    EXPECT_FALSE(w.SaveSenders());
    w.buttonClick(QStringLiteral("schlie_bar"));
    EXPECT_TRUE(m_prompt.records.isEmpty());
    EXPECT_EQ(m_env.readFile(QStringLiteral("%1/inside.txt").arg(kFile)), "keep");
}

TEST_F(SenderListTest, FailedSaveIsReportedAndTheRowsStay)
{
    writeLines("Anna;;a@b.de;smtp;1;anna;;25\r\n");
    absenderliste &w = open();
    // The folder goes away under the window: the next save cannot write.
    QFile::remove(m_env.file(kFile));
    // With its folder renamed, the file has no place to be created in, so the save fails whatever
    // the rows hold.
    QDir(m_env.root()).rename("program", "moved");
    w.Grid2->setCell(1, 1, QStringLiteral("Berta"));
    EXPECT_FALSE(w.SaveSenders());
    ASSERT_FALSE(m_prompt.records.isEmpty());
    EXPECT_EQ(m_prompt.records.last().message.title, "Fehler / Error");
    EXPECT_TRUE(m_prompt.records.last().message.text.startsWith("Fehler Nr: "));
    // The failed save must not cost the user the rows; the grid is the only place where the edit
    // still exists.
    EXPECT_EQ(w.Grid2->Rows(), 1);
    QDir(m_env.root()).rename("moved", "program");
    // Once the folder is back, the same rows can be saved without being typed again, with "Berta"
    // among them.
    EXPECT_TRUE(w.SaveSenders());
    EXPECT_EQ(fileBytes(), "Berta;;a@b.de;smtp;1;anna;;25\r\n");
}

TEST_F(SenderListTest, PasswordThatCannotBeProtectedKeepsTheOldFile)
{
    const QByteArray before = "Anna;;a@b.de;smtp;1;anna;klar;25\r\n";
    // A folder is put where the key file belongs, so no key can be read or written there. The file
    // has to go first, since mkpath() cannot make a folder in the place of a file. Both steps come
    // before open(), because loading already protects the passwords.
    QFile::remove(SecretProtection::keyFilePath());
    QDir().mkpath(SecretProtection::keyFilePath());
    writeLines(before);
    absenderliste &w = open();
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_EQ(m_prompt.records[0].message.title, "Fehler / Error");
    // The message may name the failure, but must not show the password it is about.
    EXPECT_FALSE(m_prompt.records[0].message.text.contains("klar"));
    EXPECT_EQ(fileBytes(), before);  // not rewritten with the password in clear
    // The row was loaded all the same; only writing it back was given up.
    EXPECT_EQ(w.Grid2->Rows(), 1);
}

// The grid's signals are emitted by hand here, so the window's handlers can be checked without a
// mouse or a real grid error.
TEST_F(SenderListTest, GridEventsAndTooltips)
{
    writeLines("Anna;;a@b.de;smtp;1;anna;geheim;25\r\n");
    absenderliste &w = open();
    m_prompt.clear();

    struct TipCase {
        int column;
        const char *expected;
    } tips[] = {{3, "Linksklick öffnet das Standard-Mailprogramm."}, {1, "vorher"}, {7, "vorher"}};
    // The handler gets the tip by pointer and may replace it. "vorher" goes in, so seeing it again
    // means that the handler left the tip alone, as for columns 1 and 7.
    for (const TipCase &t : tips) {
        QString tip = QStringLiteral("vorher");
        emit w.Grid2->CellToolTip(1, t.column, 0, 0, &tip);
        EXPECT_EQ(tip, t.expected) << t.column;
    }
    // Without an address there is nothing to mail to, so column 3 keeps the given tip as well.
    w.Grid2->setCell(1, 3, QString());
    QString tip = QStringLiteral("vorher");
    emit w.Grid2->CellToolTip(1, 3, 0, 0, &tip);
    EXPECT_EQ(tip, "vorher");

    emit w.Grid2->AddError(5, QStringLiteral("voll"));
    emit w.Grid2->SaveError(1, 2, QStringLiteral("x"), 7, QStringLiteral("gesperrt"));
    emit w.Grid2->DeleteError(1, 9, QStringLiteral("weg"));
    // Each message ends in the error number and its description: SaveError with row 1, column 2,
    // value "x", 7 and "gesperrt" gives "7 gesperrt". The value is left out, which keeps a
    // password from appearing in a message.
    const QStringList expected = {"Fehler beim Hinzufügen der neuen Datenzeile\r\n5 voll",
                                  "Fehler beim Speichern der Datenzeile\r\n7 gesperrt",
                                  "Fehler beim Löschen der Datenzeile\r\n9 weg"};
    ASSERT_EQ(m_prompt.records.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_prompt.records[i].message.text, expected[i]);
        EXPECT_EQ(m_prompt.records[i].message.title, "Fehler!");
        EXPECT_EQ(m_prompt.records[i].message.icon, Prompt::Icon::Critical);
        EXPECT_FALSE(m_prompt.records[i].message.text.contains("geheim"));
    }

    // A click on the address opens the mail program with it.
    QStringList opened;
    setShellLauncher([&opened](const ShellCall &c) {
        opened.append(c.target);
        return true;
    });
    w.Grid2->setCell(1, 3, QStringLiteral("anna@example.org"));
    emit w.Grid2->LinkClick(1, 3, QStringLiteral("anna@example.org"));
    // The launcher holds a reference to the local list, so it must be taken out before the test
    // ends.
    setShellLauncher({});
    EXPECT_EQ(opened, QStringList{"mailto:anna@example.org"});

    // Enter passes outside an editor and does nothing inside one.
    int key = 13;
    emit w.Grid2->KeyPress(&key);
    EXPECT_EQ(key, 13);
    w.buttonClick(QStringLiteral("neu_grid"));
    ASSERT_EQ(w.Grid2->EditState(), 1);
    key = 13;
    emit w.Grid2->KeyPress(&key);
    // The key is passed by pointer, and setting it to 0 swallows it.
    EXPECT_EQ(key, 0);
    key = 'a';
    // Only Enter is held back in an editor; other keys still have to reach it.
    emit w.Grid2->KeyPress(&key);
    EXPECT_EQ(key, 'a');
}

TEST_F(SenderListTest, ToolbarAndColumns)
{
    writeLines(";;;;;;;\r\n");
    absenderliste &w = open();
    EXPECT_EQ(w.windowTitle(), "Absenderliste");
    EXPECT_EQ(w.roLabel4->text(), "Daten anlegen, bearbeiten und übernehmen");
    // Buttons in their order on the bar; an empty key stands for a separator.
    const QStringList keys = {"save_grid", "", "neu_grid", "grid_edit", "grid_weg", "", "hinzu_bar", "", "schlie_bar"};
    ASSERT_EQ(w.Coolbar1->ButtonCount(), keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        // ButtonItem() counts from 1 when given a number, and takes a key as well, as used below.
        moxCoolbarButton *b = w.Coolbar1->ButtonItem(i + 1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isSeparator(), keys[i].isEmpty()) << i;
        if (!keys[i].isEmpty()) {
            EXPECT_EQ(b->Key(), keys[i]);
        }
    }
    EXPECT_EQ(w.Coolbar1->ButtonItem("hinzu_bar")->Caption(), "Übernehmen");
    EXPECT_EQ(w.Coolbar1->ButtonItem("grid_weg")->ToolTip(), "Datensatz löschen");

    const QStringList columnKeys = SenderRecord::columnKeys();
    const int kinds[] = {1, 1, 8, 1, 32, 1, 128, 1};
    for (int c = 1; c <= 8; ++c) {
        ASSERT_NE(w.Grid2->ColumnItem(c), nullptr);
        EXPECT_EQ(w.Grid2->ColumnItem(c)->Key(), columnKeys[c - 1]);
        EXPECT_EQ(w.Grid2->ColumnItem(c)->KindFlags(), kinds[c - 1]);
    }
    // These would break the storage: the semicolon parts the fields of a line, the tab parts the
    // cells of a row text, and CR and LF end a line.
    for (QChar refused : QStringLiteral(";\t\r\n"))
        EXPECT_TRUE(w.Grid2->refusedCharacters().contains(refused));
}

// The two static conversions need no window. The password travels beside the text in
// StoredPassword: the first call fills it and the second takes it back.
TEST(SenderLine, RowTextRoundTrip)
{
    TestEnvironment env;
    struct Case {
        QString line;
        QString rowText;
        QString back;  // with the password left aside
    };
    // The row text of "a" stays as short as the line; padding to eight fields happens only on the
    // way back. In the third case the ninth field, "i", survives both ways.
    const Case cases[] = {
        {"a;b;c;d;1;u;;25", "a\tb\tc\td\t1\tu\t\t25", "a;b;c;d;1;u;;25"},
        {"a", "a", "a;;;;;;;"},
        {"a;b;c;d;e;f;;h;i", "a\tb\tc\td\te\tf\t\th\ti", "a;b;c;d;e;f;;h;i"},
    };
    for (const Case &c : cases) {
        StoredPassword p;
        EXPECT_EQ(absenderliste::rowTextFromLine(c.line, &p), c.rowText);
        EXPECT_EQ(absenderliste::lineFromRowText(c.rowText, p).value(), c.back);
    }
}

// Both ways of opening must give a modal window. seen can only become true if the opening call
// runs an event loop before it returns, as the timer needs one.
TEST_F(SenderListTest, OpensModallyFromTheButtonAndTheFileMenu)
{
    writeLines("Anna;Firma;anna@example.org;smtp.example.org;0;;;25\r\n");
    for (int way = 0; way < 2; ++way) {
        bool seen = false;
        // Set before the window is opened, since the opening call does not return until the window
        // is closed.
        QTimer::singleShot(0, [&seen] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *list = qobject_cast<absenderliste *>(w); list && list->isVisible()) {
                    seen = list->isModal();
                    // Ends the modal loop; without it the click or the menu action would never
                    // come back.
                    list->close();
                }
        });
        if (way == 0)
            m_form->Command7->click();
        else
            m_form->menuAction("absende")->trigger();
        EXPECT_TRUE(seen) << way;
    }
}

TEST_F(SenderListTest, ButtonTextsAndColumnDesign)
{
    writeLines("Anna;;;;1;;geheim;25\r\n");
    absenderliste &w = open();
    // The password cell shows a mask, never the password.
    const QVariant shown = w.Grid2->model()->data(w.Grid2->model()->index(0, 6), Qt::DisplayRole);
    EXPECT_FALSE(shown.toString().isEmpty());
    EXPECT_FALSE(shown.toString().contains("geheim"));
    struct ButtonCase {
        const char *key;
        const char *toolTip;  // contained in the tooltip
        const char *caption;  // "" = picture only
    } buttons[] = {
        {"save_grid", "Datensatz speichern", ""},     {"neu_grid", "Datensatz hinzufügen", ""},
        {"grid_edit", "Datensatz bearbeiten", ""},    {"grid_weg", "Datensatz löschen", ""},
        {"hinzu_bar", "Daten werden übernommen.", "Übernehmen"}, {"schlie_bar", "Fenster schließen", ""},
    };
    for (const ButtonCase &b : buttons) {
        SCOPED_TRACE(b.key);
        moxCoolbarButton *button = w.Coolbar1->ButtonItem(QString::fromLatin1(b.key));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->ToolTip().contains(QString::fromUtf8(b.toolTip)));
        EXPECT_EQ(button->Caption(), QString::fromUtf8(b.caption));
        EXPECT_FALSE(button->button()->icon().isNull());
    }
    // The apply button's balloon carries its title and the information picture.
    const QString applyTip = w.Coolbar1->ButtonItem(QStringLiteral("hinzu_bar"))->ToolTip();
    EXPECT_TRUE(applyTip.contains("<b>Übernehmen</b>"));
    EXPECT_TRUE(applyTip.contains("<img"));

    struct ColumnCase {
        const char *caption;
        int widthTwips;
        int alignment;
    } columns[] = {{"Name", 1500, 0}, {"Firma", 1500, 0}, {"eMail", 2000, 0},    {"SMTP", 1500, 0},
                   {"Auth", 500, 2},  {"Username", 1070, 0}, {"Passwort", 1070, 0}, {"Port", 700, 2}};
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const moxDataGridColumn *column = w.Grid2->ColumnItem(c);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->Caption(), QString::fromUtf8(columns[c - 1].caption));
        EXPECT_EQ(column->Alignment(), columns[c - 1].alignment);
        EXPECT_TRUE(column->Visible());
        // Widths are given in twips, 15 to a pixel. The division drops the rest: 1500 gives 100
        // pixels and 1070 gives 71.
        EXPECT_EQ(w.Grid2->columnWidth(c - 1), columns[c - 1].widthTwips / 15);
    }
    EXPECT_TRUE(w.Grid2->AllowEdit());
    EXPECT_TRUE(w.Grid2->AllowDelete());
    // The same conversion gives 736 by 311 pixels.
    EXPECT_EQ(w.size(), QSize(11040 / 15, 4665 / 15));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Typed into a cell, a character the file's code page lacks is refused with a
// hint; the password, stored protected, may hold any.
TEST_F(SenderListTest, CellsRefuseCharactersTheFileCannotStoreButThePasswordTakesAny)
{
    // The second profile is there to be moved to: leaving row 1 is what closes the editor and
    // commits its text.
    writeLines("Alt;Firma;a@x.de;smtp.x.de;1;user;;25\r\nZwei;;;;0;;;25\r\n");
    struct Case {
        int column;
        QString typed;
        QString hint;  // "" = taken in
    };
    const Case cases[] = {
        {1, QString::fromUtf8("Łukasz"), QString::fromUtf8("Das Zeichen „Ł“ kann in der Absenderliste nicht gespeichert werden.")},
        {6, QString::fromUtf8("Иван"), QString::fromUtf8("Das Zeichen „И“ kann in der Absenderliste nicht gespeichert werden.")},
        {2, QString::fromUtf8("Müller „Jü“ €"), {}},
        {7, QString::fromUtf8("Łódź 😀 geheim"), {}},
    };
    absenderliste &w = open();
    w.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        // A refused text must leave the cell as it was, so the value is kept for the comparison
        // below.
        const QString before = w.Grid2->Cell(1, c.column);
        w.Grid2->setRow(1);
        w.Grid2->setCurrentIndex(w.Grid2->model()->index(0, c.column - 1));
        w.Grid2->edit(w.Grid2->currentIndex());
        QApplication::processEvents();
        QWidget *widget = w.Grid2->findChild<QWidget *>("celleditor");
        auto *editor = qobject_cast<QLineEdit *>(widget);
        // Where the cell editor is a combo box, the typing goes into the line edit inside it.
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            editor = combo->lineEdit();
        ASSERT_NE(editor, nullptr);
        // Removes the hint of the case before, which would otherwise be taken for this one's.
        QToolTip::hideText();
        editor->selectAll();
        // With everything selected, the insert replaces the whole old text, so an accepted text
        // stands alone in the cell.
        editor->insert(c.typed);
        EXPECT_EQ(QToolTip::text(), c.hint);
        // Moving on to another row closes the editor and keeps its text.
        w.Grid2->setRow(2);
        QApplication::processEvents();
        // A closed editor is deleted later, by a posted event. Sending that event now keeps
        // findChild() from finding the old editor in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(w.Grid2->EditState(), 0);
        EXPECT_EQ(w.Grid2->Cell(1, c.column), c.hint.isEmpty() ? c.typed : before);
    }
    // Name and user keep their old values, since their texts were refused. The company is stored
    // with one byte per character: 84 and 93 for the quotes, fc for ü, 80 for the euro sign. The
    // password is left out here, as its field is protected.
    EXPECT_EQ(fileFields(0).mid(0, 6), (QList<QByteArray>{"Alt", "M\xfcller \x84J\xfc\x93 \x80", "a@x.de",
                                                          "smtp.x.de", "1", "user"}));
    // Read back: the password too.
    absenderliste &again = open();
    EXPECT_EQ(again.Grid2->Cell(1, 2), QString::fromUtf8("Müller „Jü“ €"));
    EXPECT_EQ(again.Grid2->Cell(1, 7), QString::fromUtf8("Łódź 😀 geheim"));
}
