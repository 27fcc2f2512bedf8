/*
 * Checks the main window from its construction through loading to closing: captions, menus, stored
 * settings, load errors and refusals while something runs. A test usually writes its settings and
 * files first, calls load(), then compares the widgets with a table of expected values. Message
 * boxes, error reports and quits are recorded instead of shown or carried out. Run flags, quit
 * function, error handler and window hooks belong to the whole process and have to be put back.
 * Where closing succeeds, the program's own unloading deletes the window, so the test must give up
 * its ownership.
 */
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/Form1Commands.h"
#include "workbench/mainwindow/WindowHooks.h"

#include "common/Forms.h"
#include "common/RuntimeError.h"
#include "common/Transfers.h"
#include "platform/ftp/moxftp10.h"
#include "tests/servers/FaultPeer.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Settings.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/sending/RunState.h"
#include "workbench/sending/SendRun.h"
#include "workbench/sending/frmLog.h"
#include "workbench/layout/resize.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts quit requests, from 0 in each test. The unnamed namespace keeps it and countQuit private
// to this file, so an equal name in another test file does not clash.
int g_quitCalls = 0;
void countQuit() { ++g_quitCalls; }

// One call of the error report handler. The handler fills it by position, so the order number,
// description, form has to match its parameters.
struct ReportedError {
    int number;
    QString description;
    QString form;
};

// Leaves creating the window to load(), because settings and files have to be in place before the
// window reads them.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collects reports instead of showing them. The lambda holds this, so TearDown replaces it
        // before the fixture goes away.
        setErrorReportHandler([this](int n, const QString &d, const QString &f) { m_reports.append({n, d, f}); });
        g_quitCalls = 0;
        setQuitFunction(&countQuit);
        resetUnloadState();
    }
    void TearDown() override
    {
        RunState::sendRunActive() = false;
        RunState::mailboxFetchActive() = false;
        // The window goes first, while the recording handler and quit function are still
        // installed. After a test that released the window, this does nothing.
        m_form.reset();
        // Deletes by name the two kinds of window that tests leave without an owner. A new helper
        // window without a parent needs one of these names to be cleaned up here.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmLog") || w->objectName() == QLatin1String("otherWindow"))
                delete w;
        // Runs pending deleteLater() calls now, since no event loop runs between tests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setQuitFunction(nullptr);
        resetUnloadState();
        setErrorReportHandler({});
    }

    // Builds and loads a window and keeps ownership of it. A second call constructs the new window
    // before the old one is destroyed, so loops reset m_form at the end of each round. The
    // constructor alone gives the design texts; ensureLoaded() brings in the stored values.
    Form1 &load()
    {
        m_form = std::make_unique<Form1>();
        m_form->ensureLoaded();
        return *m_form;
    }

    TestEnvironment m_env;
    ScriptedPrompt m_prompt;
    QList<ReportedError> m_reports;
    // Owns the window, except where closing succeeded: there the test releases it first, or it
    // would be deleted twice.
    std::unique_ptr<Form1> m_form;
};

TEST_F(Form1Test, FirstStartShowsStoredValuesUnchangedAndNoReport)
{
    Form1 &f = load();
    const struct {
        const char *name;
        moxText *box;
    } boxes[] = {
        {"txtName", f.txtName},     {"txtEmail", f.txtEmail},       {"txtFirma", f.txtFirma},
        {"txtSMTPServer", f.txtSMTPServer}, {"txtUserName", f.txtUserName}, {"txtPasswort", f.txtPasswort},
        {"txtServer", f.txtServer}, {"txtUser", f.txtUser},         {"txtPass", f.txtPass},
        {"txtServerPfad", f.txtServerPfad}, {"txtHTTPPfad", f.txtHTTPPfad},
        {"txtPassive", f.txtPassive}, {"txtTransfer", f.txtTransfer},
    };
    for (const auto &b : boxes)
        EXPECT_EQ(b.box->Text(), QString()) << b.name;
    // Unlike the boxes above, the port still reads 25 when nothing is stored.
    EXPECT_EQ(f.txtSMTPPort->Text(), QStringLiteral("25"));
    EXPECT_EQ(f.chkSMTPAUTH->Value(), 0);
    // User name, password and their two labels follow the unticked authentication box. The casts
    // give the list one element type, which the compiler cannot deduce from mixed widget types.
    for (QWidget *w : {static_cast<QWidget *>(f.txtUserName), static_cast<QWidget *>(f.txtPasswort),
                       static_cast<QWidget *>(f.Label1[4]), static_cast<QWidget *>(f.Label1[5])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(m_reports.isEmpty());
    EXPECT_TRUE(m_prompt.records.isEmpty()) << m_prompt.lastMessageText().toStdString();
    // Missing list files leave the lists empty.
    EXPECT_EQ(f.Grid1->Rows(), 0);
    // Both counters are derived from the empty recipient list, as a bare number and as a sentence.
    EXPECT_EQ(f.Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(f.Label9->text(), QStringLiteral("0 Empfänger vorhanden."));
}

TEST_F(Form1Test, VersionInLabelAndCaption)
{
    Form1 &f = load();
    // The same literal is expected by other tests of this file, so a new version number has to be
    // changed in each of them.
    EXPECT_EQ(f.Label7->text(), QStringLiteral("Orvane-Newsletter V3.2.2"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Orvane-Newsletter V3.2.2"));
}

TEST_F(Form1Test, LoadLeavesTheSendWidgetsIdleAndTheCarriersHidden)
{
    Form1 &f = load();
    EXPECT_EQ(f.ProgressBar1->Value(), 0.0);
    EXPECT_EQ(f.ProgressBar1->Max(), 100.0);
    for (QWidget *w : {static_cast<QWidget *>(f.ProgressBar1), static_cast<QWidget *>(f.lblStatus),
                       static_cast<QWidget *>(f.Label3), static_cast<QWidget *>(f.anwen),
                       static_cast<QWidget *>(f.moxText1), static_cast<QWidget *>(f.moxText3),
                       static_cast<QWidget *>(f.Label15), static_cast<QWidget *>(f.Label4)})
        EXPECT_TRUE(f.isHidden() || w->isHidden()) << w->objectName().toStdString();
    // With the window shown, isVisibleTo() looks at the widget and its parents inside the window,
    // no longer at the window's own state.
    f.show();
    for (QWidget *w : {static_cast<QWidget *>(f.ProgressBar1), static_cast<QWidget *>(f.lblStatus),
                       static_cast<QWidget *>(f.Label15), static_cast<QWidget *>(f.Label4),
                       static_cast<QWidget *>(f.moxText1), static_cast<QWidget *>(f.moxText3)})
        EXPECT_FALSE(w->isVisibleTo(&f)) << w->objectName().toStdString();
    EXPECT_EQ(f.Label15->text(), QString());
    // The design text is still there: loading leaves this label alone.
    EXPECT_EQ(f.Label4->text(), QStringLiteral("Label4"));
    EXPECT_FALSE(f.cmdCancel->isEnabled());
    EXPECT_FALSE(f.Command2->isEnabled());
    // Quick save needs a current file and there is none yet, while "speichern", one position
    // before it, can be used at once.
    EXPECT_FALSE(f.Coolbar1->ButtonItem(5)->Enabled());
    EXPECT_EQ(f.Coolbar1->ButtonItem(5)->Key(), QStringLiteral("speichern2"));
    EXPECT_TRUE(f.Coolbar1->ButtonItem(4)->Enabled());
    // ZIP row follows the unticked box.
    EXPECT_FALSE(f.txtKB->isEnabled());
    EXPECT_FALSE(f.Label1[17]->isEnabled());
    EXPECT_FALSE(f.Label1[18]->isEnabled());
    // The box is disabled but keeps its value, so ticking the ZIP option later finds 10 in it.
    EXPECT_EQ(f.txtKB->Text(), QStringLiteral("10"));
    // Created by the load, since this test made no such folder.
    EXPECT_TRUE(QFileInfo(m_env.file("images")).isDir());
    EXPECT_EQ(f.txtBetreff->HistoryKey(), QStringLiteral("Betreffzeile"));
    EXPECT_EQ(f.txtBetreff->HistoryFile(), m_env.file("language/betreffzeile.dat"));
    // The trailing slash is part of the expected value.
    EXPECT_EQ(f.HTMLed1->ImageFolder(), m_env.file("images/"));
    EXPECT_EQ(f.HTMLed1->LanguageFile(), m_env.file("language/nBitHTML-German.xml"));
}

TEST_F(Form1Test, DropDownListsGetTheirEntriesAndSelection)
{
    Form1 &f = load();
    const struct {
        moxText *box;
        QStringList entries;
        int selected;
    } cases[] = {
        // Nothing stored yet: the empty stored value then selects no entry.
        {f.txtPassive, {"True", "False"}, -1},
        {f.txtTransfer, {"nb_Binary", "nb_ASCII"}, -1},
        {f.txtArchivformat, {"EML", "TXT"}, 0},
        {f.txtPrio, {"Hoch", "Normal", "Niedrig"}, 1},
    };
    // ListIndex() counts from 0 and is -1 when no entry is selected. For txtPrio the 1 therefore
    // means "Normal".
    for (const auto &c : cases) {
        QStringList entries;
        for (int i = 0; i < c.box->ListCount(); ++i)
            entries << c.box->List(i);
        EXPECT_EQ(entries, c.entries) << c.box->objectName().toStdString();
        EXPECT_EQ(c.box->ListIndex(), c.selected) << c.box->objectName().toStdString();
    }
    // The second option is the one captioned "Nein, keine Archivierung verwenden", so archiving is
    // off at first.
    EXPECT_TRUE(f.xpOption2->Value());
    EXPECT_FALSE(f.xpOption1->Value());
}

TEST_F(Form1Test, ExistingImagesFolderGivesNoMessage)
{
    // The folder exists before the load, which otherwise creates it. Meeting it already there must
    // give neither a report nor a message, and must leave its content alone.
    QDir().mkpath(m_env.file("images"));
    m_env.writeFile("images/bild.png", "x");
    load();
    EXPECT_TRUE(m_reports.isEmpty());
    EXPECT_TRUE(m_prompt.records.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_env.file("images/bild.png")));
}

// An unreadable status list is a path/file access error: it skips only the loader's
// statement, the caption and the later steps still follow.
TEST_F(Form1Test, UnreadableStatusListIsPassedOver)
{
    // A folder under the list's file name makes reading fail for every user, root included.
    QDir().mkpath(m_env.file("gesendete.dat"));
    Settings::set(QStringLiteral("EMail"), QStringLiteral("Name"), QStringLiteral("Absender"));
    Form1 &f = load();
    EXPECT_TRUE(m_reports.isEmpty());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Orvane-Newsletter V3.2.2"));
    EXPECT_EQ(f.txtName->Text(), QStringLiteral("Absender"));
    // The priorities are filled in late in the load, so a selected entry shows that the load went
    // on after the failed list.
    EXPECT_EQ(f.txtPrio->ListIndex(), 1);
}

// A failing conversion skips only its own statement: the later upload values still
// reach the editor.
TEST_F(Form1Test, EditorUploadValuesPassOverTypeMismatches)
{
    // The stored mode and transfer texts, then the passive setting the editor must end up with.
    const struct {
        const char *mode;
        const char *transfer;
        bool passive;
    } cases[] = {
        {"", "", true},              // nothing stored: both fail, defaults stay
        {"", "nb_Binary", true},     // the transfer texts are never numbers
        {"False", "nb_ASCII", false},
        {"True", "nb_ASCII", true},
    };
    // Each round writes every upload value again, so nothing carries over from the round before.
    for (const auto &c : cases) {
        Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("Server"), QStringLiteral("ftp.example.org"));
        Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("User"), QStringLiteral("bild-user"));
        Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("HTTPPfad"), QStringLiteral("http://example.org/b/"));
        Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("Mode"), QString::fromLatin1(c.mode));
        Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("Transfer"), QString::fromLatin1(c.transfer));
        Form1 &f = load();
        EXPECT_EQ(f.HTMLed1->FtpPassive(), c.passive) << c.mode;
        // The same in all four rows: the conversion fails for "nb_ASCII" too, so the editor keeps
        // its default.
        EXPECT_EQ(f.HTMLed1->FtpTransferType(), QStringLiteral("nb_Binary")) << c.transfer;
        EXPECT_EQ(f.HTMLed1->FtpServer(), QStringLiteral("ftp.example.org"));
        EXPECT_EQ(f.HTMLed1->FtpHttpPath(), QStringLiteral("http://example.org/b/"));
        // Set even in the rows where both conversions fail, which shows that a failure skips one
        // statement and not the rest.
        EXPECT_EQ(f.HTMLed1->FtpUser(), QStringLiteral("bild-user")) << c.mode << "/" << c.transfer;
        EXPECT_TRUE(m_reports.isEmpty());
        // Destroyed here, so that the next load() does not build a second window beside this one.
        m_form.reset();
    }
}

// Any error other than 13 and 75 is reported under the window's name and ends the
// load where it happened; the window still opens with what was set up before.
TEST_F(Form1Test, OtherLoadErrorIsReportedAndEndsTheLoad)
{
    // The name is read before the failing value and the server after it, so together they show
    // where the load stopped.
    Settings::set(QStringLiteral("EMail"), QStringLiteral("Name"), QStringLiteral("Absender"));
    // The value lies beyond a 32-bit integer, whose maximum is 2147483647, and comes out as error
    // 6. That is neither 13 nor 75, so it is not passed over.
    Settings::set(QStringLiteral("EMail"), QStringLiteral("Auth"), QStringLiteral("99999999999")); // overflow
    Settings::set(QStringLiteral("Bilder_FTP"), QStringLiteral("Server"), QStringLiteral("ftp.example.org"));
    Form1 &f = load();
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_EQ(m_reports[0].number, 6);
    EXPECT_EQ(m_reports[0].form, QStringLiteral("Form1"));
    // The window counts as loaded in spite of the error, so the load is not started again when it
    // is shown.
    EXPECT_TRUE(f.isLoaded());
    // Set up before the failing statement.
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Orvane-Newsletter V3.2.2"));
    EXPECT_EQ(f.txtName->Text(), QStringLiteral("Absender"));
    EXPECT_EQ(f.txtArchivformat->ListIndex(), 0);
    // Never reached: the upload section, the editor's values, the priorities.
    EXPECT_EQ(f.txtServer->Text(), QString());
    EXPECT_EQ(f.HTMLed1->FtpServer(), QString());
    // A complete load puts three entries here; 0 means that this step was not reached.
    EXPECT_EQ(f.txtPrio->ListCount(), 0);
    f.show();
    EXPECT_TRUE(f.isVisible());
}

// The counterpart to the first start: a stored "1" ticks the box, and the load itself enables the
// two boxes and their labels without a click.
TEST_F(Form1Test, StoredAuthenticationEnablesTheAuthRowAtLoad)
{
    Settings::set(QStringLiteral("EMail"), QStringLiteral("Auth"), QStringLiteral("1"));
    Form1 &f = load();
    EXPECT_EQ(f.chkSMTPAUTH->Value(), 1);
    EXPECT_TRUE(f.txtUserName->isEnabled());
    EXPECT_TRUE(f.txtPasswort->isEnabled());
    EXPECT_TRUE(f.Label1[4]->isEnabled());
    EXPECT_TRUE(f.Label1[5]->isEnabled());
}

TEST_F(Form1Test, NineTabsWithTheirCaptionsFirstSelected)
{
    Form1 &f = load();
    // The ampersand marks the access key and belongs to the text returned by tabText().
    // "Archivierung" has none.
    const QStringList captions = {"&Willkommen", "E&instellungen", "&Bilder-Upload", "&E-Mail Adressen", "&Newsletter",
                                  "&Anlagen", "&Weitere Einstellungen", "Archivierung", "&Versand"};
    // Fatal, because the loop below reads nine captions by index.
    ASSERT_EQ(f.moxTabStrip1->Tabs(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.moxTabStrip1->tabText(i), captions[i]);
    // SelectedTab() counts from 1, while tabText() and widget() count from 0. Tab 9, for instance,
    // is widget(8).
    EXPECT_EQ(f.moxTabStrip1->SelectedTab(), 1);
    // Each control sits on the tab the user looks for it on.
    const struct {
        QWidget *control;
        int tab;
    } placed[] = {{f.Label7, 1}, {f.txtSMTPServer, 2}, {f.txtHTTPPfad, 3}, {f.Grid1, 4}, {f.HTMLed1, 5},
                  {f.lstAttachments, 6}, {f.txtKB, 7}, {f.txtArchivformat, 8}, {f.Grid2, 9}};
    // True at any depth, so a control may sit in nested frames as long as they are on the right
    // page.
    for (const auto &p : placed)
        EXPECT_TRUE(f.moxTabStrip1->widget(p.tab - 1)->isAncestorOf(p.control)) << p.control->objectName().toStdString();
}

// Reads the visible text of whichever kind of widget it is given, trying button, label and text
// box in turn. Any other type gives "?", which equals none of the expected texts and so fails the
// comparison.
QString shownText(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *t = qobject_cast<moxText *>(w))
        return t->Text();
    return QStringLiteral("?");
}

// The captions and design texts the user reads, before the load replaces any.
TEST_F(Form1Test, CaptionsAndDesignTexts)
{
    Form1 f;
    const struct {
        QWidget *control;
        const char *text;
    } cases[] = {
        {f.Label1[0], "Ihr Name (wird als Absender angezeigt)"},
        {f.Label1[1], "Ihre E-Mail Adresse"},
        {f.Label1[2], "Ihr Firmenname (optional)"},
        {f.Label1[4], "Username des Mailaccounts"},
        {f.Label1[5], "Passwort"},
        {f.Label1[6], "SMTP-Port"},
        {f.txtSMTPPort, "25"},
        {f.chkSMTPAUTH, "SMTP-Authentifizierung aktivieren"},
        {f.Command3, "&Einstellungen speichern"},
        {f.Command7, "&Absenderliste öffnen"},
        {f.Label1[7], "Host / Server:"},
        {f.Label1[8], "Username:"},
        {f.Label1[9], "Passwort:"},
        {f.Label1[10], "Pfad auf dem Server:"},
        {f.Label1[11], "HTTP-Pfad:"},
        {f.txtHTTPPfad, "http://"},
        {f.Label1[12], "Passive-Mode:"},
        {f.Label1[13], "Transfer:"},
        {f.Command5, "&Einstellungen speichern"},
        {f.Command1[0], "&Hinzufügen"},
        {f.Command1[1], "&Editieren"},
        {f.Command1[2], "&Löschen"},
        {f.moxText2, "eMail suchen..."},
        {f.cmdAttachmentAdd, "&Anlage hinzufügen"},
        {f.Command6, "Anlage &löschen"},
        {f.Label1[14], "Betreffzeile des Newsletters:"},
        {f.Check1, "Lesebestätigung"},
        {f.Label1[15], "Priorität:"},
        {f.ZIPCheck1, "Anlagen in ZIP-Datei packen"},
        {f.Label1[17], "ab welcher Größe sollen die Dateien in ein ZIP-Archiv gepackt werden?"},
        {f.txtKB, "10"},
        {f.Label1[18], "kB"},
        {f.xpOption1, "Ja, Archivierung aktivieren"},
        {f.xpOption2, "Nein, keine Archivierung verwenden"},
        {f.Label1[16], "Format der zu archivierenden Nachrichten:"},
        {f.Command8, "&Ordner öffnen"},
        {f.cmdSend, "&Senden"},
        {f.cmdCancel, "&Abbrechen"},
        {f.Label3, "Empfänger:"},
        {f.Command4, "Logbuch a&ktivieren"},
        {f.Command2, "&Logbuch ansehen"},
        {f.Label4, "Label4"},
    };
    // The null check is fatal and comes first, because the next line reads the control's text and
    // name.
    for (const auto &c : cases) {
        ASSERT_NE(c.control, nullptr) << c.text;
        EXPECT_EQ(shownText(c.control), QString::fromUtf8(c.text)) << c.control->objectName().toStdString();
    }

    // Fixed texts without a name of their own, each on its tab.
    const struct {
        int tab;
        const char *text;
    } fixed[] = {
        {1, "Schnell und einfach HTML-Newsletter schreiben, formatieren, mit Bildern versehen und versenden "
            "(ohne HTML-Kenntnisse)."},
        {2, "Diese Funktion aktivieren Sie bitte nur dann, wenn Ihr Server eine Authentifizierung verlangt."},
        {6, "Anlagen, welche zusammen mit der E-Mail gesendet werden"},
        {8, "Soll Ihr Newsletter bzw. Ihr Rundschreiben archiviert werden?"},
        {8, "Die Nachrichten werden im Programmverzeichnis in den Ordner \"archiv\" gespeichert."},
        {9, "Anzahl der vorhandenen E-Mail Adressen:"},
    };
    // These labels have no member to reach them by, so all labels on the page are collected and
    // the full text is looked up among them. A text on the wrong page is not found.
    for (const auto &c : fixed) {
        QStringList texts;
        for (QLabel *l : f.moxTabStrip1->widget(c.tab - 1)->findChildren<QLabel *>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.text))) << c.tab << ": " << c.text;
    }

    // Drop-down items of the buttons.
    const struct {
        moxCommand3 *button;
        const char *item;
    } items[] = {
        {f.Command1[2], "&Alles löschen...!"},
        {f.Command6, "&Alle Anlagen löschen..."},
        {f.cmdSend, "Testnachricht senden an..."},
    };
    // The lists are compared as a whole, so an additional item fails as well as a missing one.
    for (const auto &c : items) {
        QStringList captions;
        for (QMenu *m : c.button->findChildren<QMenu *>())
            for (QAction *a : m->actions())
                captions << a->text();
        EXPECT_EQ(captions, QStringList{QString::fromUtf8(c.item)}) << c.button->objectName().toStdString();
    }
}

TEST_F(Form1Test, ButtonsCarryTheirDropDownKeys)
{
    Form1 &f = load();
    // Keys, not captions, are what a click on an item passes on; they stay the same when a caption
    // is reworded.
    EXPECT_EQ(f.Command1[2]->menuKeys(), QStringList{"alles"});
    EXPECT_EQ(f.Command6->menuKeys(), QStringList{"alle_anlagen"});
    EXPECT_EQ(f.cmdSend->menuKeys(), QStringList{"testmail"});
    // With no attachment in the list there is nothing to delete.
    EXPECT_FALSE(f.Command6->isEnabled());
    EXPECT_EQ(f.moxText2->Text(), QStringLiteral("eMail suchen..."));
    ASSERT_EQ(f.Command1.size(), 3);
    // The buttons share one array, and a handler tells them apart by this index, so it has to
    // match the position.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.Command1[i]->Index(), i);
}

TEST_F(Form1Test, ToolBarPositions)
{
    Form1 &f = load();
    const struct {
        // Counts from 1 and includes the separators: "laden" is 3 because "neu" is 1 and a
        // separator is 2.
        int position;
        const char *key; // nullptr: separator
        // Empty for the buttons that show a picture only.
        const char *text;
        const char *tip;
    } cases[] = {
        {1, "neu", "Neu", ""},
        {2, nullptr, "", ""},
        {3, "laden", "Öffnen", "Newslettertext öffnen"},
        {4, "speichern", "Speichern unter", "Newslettertext speichern unter"},
        {5, "speichern2", "", "Newslettertext speichern"},
        {6, nullptr, "", ""},
        {7, "anab_bar", "An/Abmeldungen", "An- und Abmeldungen prüfen..."},
        {8, "einstellungen", "Einstellungen", ""},
        {9, nullptr, "", ""},
        {10, "upda", "Update", "Online-Update"},
        {11, "info", "", "Copyright"},
        {12, "helpi", "", ""},
        {13, nullptr, "", ""},
        {14, "beenden", "", "Programm beenden"},
    };
    // Fatal, so that a shorter tool bar stops the test before positions are looked up.
    ASSERT_EQ(f.Coolbar1->ButtonCount(), 14);
    for (const auto &c : cases) {
        moxCoolbarButton *b = f.Coolbar1->ButtonItem(c.position);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isSeparator(), c.key == nullptr) << c.position;
        // Separators have no key, caption or picture, so the remaining checks do not apply to
        // them.
        if (!c.key)
            continue;
        EXPECT_EQ(b->Key(), QString::fromUtf8(c.key)) << c.position;
        EXPECT_EQ(b->Caption(), QString::fromUtf8(c.text)) << c.position;
        EXPECT_EQ(b->ToolTip(), QString::fromUtf8(c.tip)) << c.position;
        // Every button shows a picture; the picture-only ones would be blank without it.
        EXPECT_FALSE(b->button()->icon().pixmap(QSize(16, 16)).isNull()) << c.position;
    }

    // A drop-down item passes the button's position and the item's key.
    QList<std::pair<int, QString>> clicks;
    QObject::connect(f.Coolbar1, &moxCoolbar2::MenuClick, [&](int index, const QString &key) {
        clicks.append({index, key});
    });
    // Position 8 is the settings button, the one whose drop-down is tested here.
    QMenu *menu = f.Coolbar1->ButtonItem(8)->button()->menu();
    ASSERT_NE(menu, nullptr);
    QStringList keys;
    for (QAction *a : menu->actions())
        keys << a->objectName();
    EXPECT_EQ(keys, (QStringList{"ein_absender", "ein_upload"}));
    // Triggers the second item, at index 1, so a handler that passed the first item's key would be
    // noticed.
    menu->actions().at(1)->trigger();
    // Exactly one signal for one click; fatal because the entry is read next.
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0].first, 8);
    EXPECT_EQ(clicks[0].second, QStringLiteral("ein_upload"));
}

TEST_F(Form1Test, MenuEntriesByNameWithDecoratedCaptions)
{
    Form1 &f = load();
    const struct {
        const char *name;
        const char *shown;
        bool bold;
        bool italic;
        const char *parent;
    } cases[] = {
        {"dateii", "&Datei", false, false, nullptr},
        {"nuremail", "Nur &eMail-Adressen...", false, false, "impo"},
        {"onupda", "Online-&Update starten...", true, true, "dateii"},
        {"beende", "Programm &beenden...", false, false, "dateii"},
        {"uplo", "Lokale Bilder &uploaden", true, false, "newsl"},
        {"fel5", "<ANREDE> <VORNAME> <NACHNAME>", false, false, "fel"},
        {"da2", "Wochentag, den DD.MM.YYYY", false, false, "datumein"},
        {"nvor5", "Newsletter Vorlage &5", false, false, "vorla"},
        {"footereinf", "Footer ei&nfügen", false, false, "teilvor"},
        {"nl_vorsch", "&Vorschau des Newsletters", false, false, "vorsch"},
        {"anab_pruefen", "An- und Abmeldungen prüfen...", false, false, "extraaa"},
        {"cop1", "&Copyright", true, true, "fra"},
    };
    // The shown text carries no bold or italic codes; they have become font settings, which are
    // checked separately.
    for (const auto &c : cases) {
        QAction *a = f.menuAction(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(a->font().bold(), c.bold) << c.name;
        EXPECT_EQ(a->font().italic(), c.italic) << c.name;
        // Null stands for an entry of the menu bar itself, which has no parent entry to look in.
        if (c.parent) {
            QAction *parent = f.menuAction(QString::fromLatin1(c.parent));
            ASSERT_NE(parent, nullptr) << c.parent;
            ASSERT_NE(parent->menu(), nullptr) << c.parent;
            EXPECT_TRUE(parent->menu()->actions().contains(a)) << c.name;
        }
    }
    // An unknown name gives null, so the null checks in these tests do detect a missing entry.
    EXPECT_EQ(f.menuAction(QStringLiteral("gibtsnicht")), nullptr);
    // Every leaf entry the subjects connect to is there.
    for (const char *name : {"emailmit", "expo", "absende", "textmarke", "fel1", "fel2", "fel3", "fel4", "fel6", "fel7",
                             "da0", "da1", "abmelde", "ablink1", "vorlagemachen", "eigenevor", "nvor1", "nvor2",
                             "nvor3", "nvor4", "headerentwi", "headereinf", "hauptent", "haupteinf", "footerent",
                             "anab_php", "hil1", "zumforum"})
        EXPECT_NE(f.menuAction(QString::fromLatin1(name)), nullptr) << name;
}

// The whole menu bar as the user sees it: order, nesting, separators, the stored
// captions with their bold/italic codes.
QStringList menuOutline(const QList<QAction *> &actions, int level)
{
    // Writes one line for each entry: two spaces for each level, the object name, the codes and
    // the caption. A submenu follows its own entry by recursion, one level deeper.
    QStringList lines;
    const QString indent(level * 2, u' ');
    for (QAction *a : actions) {
        // Handled first because a separator has neither name nor caption; it becomes a single "-".
        if (a->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        // The codes are rebuilt from the font, in a fixed order. A bold and italic entry gives
        // "@B@I", as in the line for onupda.
        QString codes;
        if (a->font().bold())
            codes += QStringLiteral("@B");
        if (a->font().italic())
            codes += QStringLiteral("@I");
        lines << indent + a->objectName() + u' ' + codes + a->text();
        if (a->menu())
            lines << menuOutline(a->menu()->actions(), level + 1);
    }
    return lines;
}

TEST_F(Form1Test, MenuBarOutline)
{
    Form1 &f = load();
    // The leading spaces are compared too, so the lines of the raw string must stay at the left
    // margin and must not be indented with the code.
    const QStringList expected = QString::fromUtf8(R"(dateii &Datei
  impo &Import
    nuremail Nur &eMail-Adressen...
    emailmit eMail-Adressen mit &Anrede usw...
  expo &Export der Empfängerdaten...
  -
  absende &Absenderliste
  -
  onupda @B@IOnline-&Update starten...
  -
  beende Programm &beenden...
newsl &Newsletter
  uplo @BLokale Bilder &uploaden
  -
  textmarke &Textmarke (Anker) einfügen
  -
  fel &Felder einfügen
    fel1 <ANREDE>
    fel2 <VORNAME>
    fel3 <NACHNAME>
    fel4 <EMAIL>
    -
    fel5 <ANREDE> <VORNAME> <NACHNAME>
    fel6 <ANREDE> <NACHNAME>
    -
    fel7 <EMPFAENGER_ANZAHL>
  datumein &Datum einfügen
    da0 DD.MM.YY
    da1 DD.MM.YYYY
    da2 Wochentag, den DD.MM.YYYY
  -
  abmelde &Abmeldefunktion einfügen
  ablink1 Abmelde&link zum Script einfügen
  -
  vorla &Vorlagen
    vorlagemachen &Eigene Vorlage entwerfen
    eigenevor Eigene Vorlage &verwenden
    -
    nvor1 Newsletter Vorlage &1
    nvor2 Newsletter Vorlage &2
    nvor3 Newsletter Vorlage &3
    nvor4 Newsletter Vorlage &4
    nvor5 Newsletter Vorlage &5
    -
    teilvor &Teilvorlagen
      headerentwi &Header entwickeln
      headereinf Header &einfügen
      -
      hauptent Haupt&teil entwickeln
      haupteinf Hauptteil e&infügen
      -
      footerent &Footer entwickeln
      footereinf Footer ei&nfügen
vorsch &Vorschau
  nl_vorsch &Vorschau des Newsletters
extraaa E&xtras
  anab_php An- und Abmeldescript PHP erstellen
  -
  anab_pruefen An- und Abmeldungen prüfen...
fra &?
  hil1 &Hilfe
  -
  zumforum &Forum zum Programm
  -
  cop1 @B@I&Copyright)")
                                     .split(u'\n');
    const QStringList shown = menuOutline(f.menuBar()->actions(), 0);
    // Compared as one text of many lines, for which the test library prints a line by line
    // difference.
    EXPECT_EQ(shown.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

// The password boxes of tabs 2 and 3 mask every character with "*".
TEST_F(Form1Test, PasswordBoxesShowStars)
{
    Form1 &f = load();
    for (moxText *box : {f.txtPasswort, f.txtPass}) {
        box->setText(QStringLiteral("geheim"));
        // The box wraps a line edit. Its displayText() gives what is seen on the screen, while
        // Text() must still return the real value: six letters, six stars.
        auto *line = box->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr) << box->objectName().toStdString();
        EXPECT_EQ(line->displayText(), QStringLiteral("******")) << box->objectName().toStdString();
        EXPECT_EQ(box->Text(), QStringLiteral("geheim"));
    }
}

TEST_F(Form1Test, ClosingWithAnotherWindowOpenEndsEverythingWithoutAsking)
{
    Form1 &f = load();
    f.show();
    // Has no owner. If closing does not delete it, TearDown finds it by the name set below.
    auto *other = new QWidget;
    other->setObjectName(QStringLiteral("otherWindow"));
    other->show();
    frmLog::showLog();
    // A guarded pointer, because closing may delete the log window. The later check accepts both a
    // deleted and a hidden one.
    QPointer<frmLog> log = frmLog::existing();
    ASSERT_TRUE(log);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(g_quitCalls, 1);
    EXPECT_FALSE(other->isVisible());
    EXPECT_TRUE(!log || !log->isVisible());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(m_prompt.records.isEmpty());
    m_form.release(); // UnloadAllForms deletes it
    // Carries out the pending deletions while the fixture's environment and handlers are still in
    // place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Form1Test, ClosingIsRefusedWhileSomethingRuns)
{
    // Both functions return references to the process-wide flags, so the loop can set and clear
    // them through pointers.
    for (bool *flag : {&RunState::sendRunActive(), &RunState::mailboxFetchActive()}) {
        Form1 &f = load();
        f.show();
        *flag = true;
        // Fetched while the flag is set, because the text depends on what is running and is empty
        // when nothing is.
        const QString refusal = RunState::refusal();
        EXPECT_FALSE(f.close());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(g_quitCalls, 0);
        EXPECT_EQ(m_prompt.lastMessageText(), refusal);
        *flag = false;
        // Cleared so that the second round cannot pass on the message of the first.
        m_prompt.clear();
        m_form.reset();
    }
}

TEST_F(Form1Test, ClosingAndSendingAreRefusedDuringAnyTransfer)
{
    // An image upload of the editor sets no busy state of its own: the transfer does.
    FaultPeer peer;
    // The peer lets the upload hang, so the transfer is still running when the timer below fires.
    ASSERT_TRUE(peer.start("ftp", "stall-stor")) << peer.errorText().toStdString();
    const QString local = m_env.root() + "/bild.png";
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    FTPSetTimeout(20);
    const int connection = FTPConnect("127.0.0.1", QString(), QString(), peer.port());
    // A connection number above 0 means success; otherwise the status text goes into the failure
    // message.
    ASSERT_GT(connection, 0) << FTPStatusMsg().toStdString();
    Form1 &f = load();
    f.show();
    // Starts as true, so the check below fails if the timer does not fire.
    bool closed = true;
    // The upload call blocks but keeps processing events, so this runs in the middle of it, 300 ms
    // after the start. It tries to close, tries to send, then ends the transfer so that the upload
    // can return.
    QTimer::singleShot(300, &f, [&] {
        closed = f.close();
        f.sendRun()->runSend();
        Transfers::endAll(false);
    });
    // 0 because the transfer was ended from outside and did not complete.
    EXPECT_EQ(FTPFileUpload(connection, 0, QString(), "/bild.png", local, FtpModeBinary), 0);
    FTPQuit(connection);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(g_quitCalls, 0);
    const QString refusal = QStringLiteral("Eine Übertragung läuft noch. Bitte warten Sie, bis sie beendet ist.");
    // The refusal appears twice, once for closing and once for sending.
    EXPECT_EQ(m_prompt.messageTexts(), QStringList(2, refusal));
    EXPECT_EQ(Transfers::running(), 0);
    // Shows that the refusals came from the transfer count alone: with the transfer gone nothing
    // is busy, although no flag was cleared.
    EXPECT_TRUE(RunState::refusal().isEmpty());
}

TEST_F(Form1Test, QuitMenuEndsAtOnceUnlessSomethingRuns)
{
    // This menu entry asks no question, unlike the tool bar's "beenden". It does respect the run
    // flags.
    Form1 &f = load();
    f.show();
    RunState::sendRunActive() = true;
    f.menuAction(QStringLiteral("beende"))->trigger();
    EXPECT_EQ(g_quitCalls, 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(m_prompt.lastMessageText(), RunState::refusal());
    RunState::sendRunActive() = false;
    m_prompt.clear();

    // The same entry again, now with nothing running: one quit, and the window is gone from the
    // screen.
    f.menuAction(QStringLiteral("beende"))->trigger();
    EXPECT_EQ(g_quitCalls, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(m_prompt.records.isEmpty());
    m_form.release(); // UnloadAllForms deletes it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Form1Test, LogButtonShowsOneLogWindow)
{
    Form1 &f = load();
    EXPECT_FALSE(f.Command2->isEnabled());
    f.Command2->setEnabled(true); // the log toggle does this
    f.Command2->click();
    frmLog *log = frmLog::existing();
    // Fatal, because the log window is used directly below.
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(log->isModal());
    // Without a parent it does not go away with the main window, which is why TearDown looks for
    // it by name.
    EXPECT_EQ(log->parentWidget(), nullptr);
    f.Command2->click();
    // The second click must bring back the same object instead of creating another.
    EXPECT_EQ(frmLog::existing(), log);
}

}

// The command table covers every menu entry and tool-bar key, and names no other.
TEST(Form1Commands, EveryMenuEntryAndToolBarKeyHasACommand)
{
    // Environment and prompt are declared before the window, so they are still there while it is
    // destroyed.
    TestEnvironment env;
    ScriptedPrompt prompt;
    // Not loaded: the command table exists as soon as the window is constructed.
    Form1 form;
    ASSERT_NE(form.commands(), nullptr);
    // Lists names missing on either side, so an empty list means that table and window agree. A
    // new menu entry needs its command, and the reverse.
    EXPECT_EQ(form.commands()->unmatched(), QStringList());
}

// A window whose library has not attached it says so in German, once, and does
// nothing else: no silent click, and the list is not rewritten after a check that
// did not open.
TEST(Form1Commands, AnEntryWhoseWindowIsNotAttachedSaysSo)
{
    TestEnvironment env(true);
    ScriptedPrompt prompt;
    // The hooks serve every window in the process, so they are put back after the window of this
    // test is gone.
    const WindowHooks saved = Form1::windowHooks();
    // Default hooks have no windows attached, which is the state under test.
    Form1::windowHooks() = WindowHooks();
    {
        Form1 form;
        form.ensureLoaded();
        // Read after loading, so the comparison at the end covers the effect of the clicks alone.
        const QByteArray list = env.readFile("emails.dat");
        struct Case {
            const char *entry;
            // Chooses the way in: a click on the tool bar button, or the menu entry of that name.
            bool toolBar;
            const char *window;
        } cases[] = {
            {"anab_php", false, "script_erstellen"},
            {"anab_pruefen", false, "anabmeldung1"},
            {"anab_bar", true, "anabmeldung1"},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.entry);
            // Gives each case its own count, so the size of 1 below means one message per click.
            prompt.clear();
            if (c.toolBar) {
                form.Coolbar1->ButtonItem(QString::fromLatin1(c.entry))->button()->click();
            } else {
                QAction *entry = form.menuAction(QString::fromLatin1(c.entry));
                ASSERT_NE(entry, nullptr);
                entry->trigger();
            }
            ASSERT_EQ(prompt.messageTexts().size(), 1);
            EXPECT_EQ(prompt.lastMessageText(),
                      QStringLiteral("Das Fenster \"%1\" ist in dieser Programmversion nicht verfügbar.")
                          .arg(QString::fromLatin1(c.window)));
        }
        // "anab_bar" normally saves the recipients after the check. Since no check opened, the
        // file must be the same byte for byte.
        EXPECT_EQ(env.readFile("emails.dat"), list);
    }
    Form1::windowHooks() = saved;
}

TEST_F(Form1Test, ProportionalLayoutRegistersTheControlsAndLeavesThemToTheirLayouts)
{
    Form1 &f = load();
    f.show();
    const QSize opened = f.size();
    // One and a half times the opening size, so 800 by 600 would become 1200 by 900.
    f.resize(opened * 3 / 2);
    // Lets the resize and the layout changes it causes take place before the controls are looked
    // at.
    QApplication::processEvents();
    // Each registered control must be reported as placed by its layout, which means that the
    // proportional code leaves its geometry alone.
    const QList<QWidget *> controls = resize::Controls(&f);
    for (QWidget *c : controls)
        EXPECT_TRUE(resize::IsPlacedByLayout(c)) << c->objectName().toStdString() << " "
                                                 << c->metaObject()->className();
    // -1 means not registered. The names are samples from different tabs, together with the tab
    // strip itself.
    for (const char *name : {"moxTabStrip1", "HTMLed1", "Grid1", "txtServer", "cmdSend"})
        EXPECT_NE(resize::FindControlLayout(f.findChild<QWidget *>(name), "Form1"), -1) << name;
    EXPECT_NE(resize::FindFormLayout(&f), -1);
    f.hide();
}
