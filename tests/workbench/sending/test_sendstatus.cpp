/*
 * Tests the send status list in the main window's Grid2, the protocol log window and the
 * completion dialog. StatusWindow writes the data files first and only then loads Form1, so a test
 * starts with the list as the load step filled it. The list tests then call the SendStatus child
 * directly, with Label4 and the address rows as its input, and compare the grid text. The log is
 * one shared window behind static functions, so it outlives a single call and StatusWindow deletes
 * it at the end.
 */
#include "tests/workbench/sending/SendRunFixture.h"

#include "platform/widgets/moxDataGridColumn.h"
#include "platform/widgets/xpProgress.h"

#include "common/RuntimeError.h"

#include <QCloseEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A loaded main window without a server: the status list and the log window need none.
struct StatusWindow {
    // Members outlive the destructor body, so the form and the log window are deleted while the
    // test folder and the prompt script still exist.
    TestEnvironment env;
    ScriptedPrompt prompt;
    Form1 *form = nullptr;

    // withFile tells an empty gesendete.dat from a missing one; without it the bytes in gesendete
    // are ignored.
    explicit StatusWindow(const QByteArray &gesendete = {}, bool withFile = false,
                          const QList<RecipientRecord> &rows = {})
    {
        if (withFile)
            env.writeFile("gesendete.dat", gesendete);
        QStringList lines;
        for (const RecipientRecord &r : rows)
            lines << LineFile::joinFields(r.toFields());
        // With no rows emails.dat is not written at all. Both files have to be in place before
        // ensureLoaded, which reads them.
        if (!rows.isEmpty())
            LineFile::write(ProgramFolder::file("emails.dat"), lines);
        form = defaultForm<Form1>();
        form->ensureLoaded();
    }
    ~StatusWindow()
    {
        delete form;
        // The log is a window of its own that the form does not delete. existing() gives null when
        // no line was logged, and deleting null does nothing.
        delete frmLog::existing();
    }
    SendStatus *status() const { return form->findChild<SendStatus *>(); }
    QStringList rows() const
    {
        // Grid rows count from 1. RowText separates cells by tabs, which become semicolons here so
        // that a row reads like a line of the file.
        QStringList out;
        for (int r = 1; r <= form->Grid2->Rows(); ++r)
            out << form->Grid2->RowText(r).replace(u'\t', u';');
        return out;
    }
};

}

TEST(SendStatusList, GesendeteDatFillsTheListFirstLineOnTop)
{
    struct Case { QByteArray file; bool exists; QStringList rows; };
    // A row always has four cells: "x" becomes "x;;;", and the blank line after it still makes a
    // row, ";;;". The last line counts without a line end too. The single byte E4 is read as ä, so
    // the file is not taken as UTF-8.
    const QList<Case> cases = {
        {"Wahr;a@example.org;Gesendet;12 okay\r\nFalsch;b@example.org;Mailbox unavailable;550\r\n", true,
         {"Wahr;a@example.org;Gesendet;12 okay", "Falsch;b@example.org;Mailbox unavailable;550"}},
        // Fewer values leave the last cells empty.
        {"x\r\n\r\nWahr;c@example.org\r\n", true, {"x;;;", ";;;", "Wahr;c@example.org;;"}},
        {"a;b\rc;d\ne\r\n", true, {"a;b;;", "c;d\ne;;"}},   // a lone CR ends a line, a lone LF does not
        {"Wahr;\xe4@example.org;Gesendet;12 okay", true, {"Wahr;\u00e4@example.org;Gesendet;12 okay"}},
        {"", true, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        StatusWindow w(c.file, c.exists);
        EXPECT_EQ(w.rows(), c.rows) << c.file.toStdString();
        ASSERT_EQ(w.form->Grid2->Columns(), 4);
        const QStringList keys = {"mailout", "mail1", "gesendet", "sonstiges"};
        const QStringList captions = {"Status", "E-Mail Adresse", "Meldung", "Sonstiges"};
        const QList<int> kinds = {moxDataGrid::KindCheckBox, moxDataGrid::KindMailLink, moxDataGrid::KindText,
                                  moxDataGrid::KindText};
        // Grid columns count from 1, the expected lists from 0.
        for (int col = 1; col <= 4; ++col) {
            EXPECT_EQ(w.form->Grid2->ColumnItem(col)->Key(), keys[col - 1]);
            EXPECT_EQ(w.form->Grid2->ColumnItem(col)->Caption(), captions[col - 1]);
            EXPECT_EQ(w.form->Grid2->ColumnItem(col)->KindFlags(), kinds[col - 1]);
        }
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(w.form->Grid2->Row(), 1);
        }
        // Only read: the program never writes it.
        EXPECT_EQ(w.env.readFile("gesendete.dat"), c.file);
        EXPECT_EQ(QFileInfo::exists(w.env.file("gesendete.dat")), c.exists);
    }
}

TEST(SendStatusList, AnUnreadableFileGoesToTheCallerAfterTheListIsSetUp)
{
    TestEnvironment env;
    ScriptedPrompt prompt;
    ASSERT_TRUE(QDir().mkpath(env.file("gesendete.dat"))); // exists, cannot be read as a file
    Form1 *form = defaultForm<Form1>();
    form->ensureLoaded(); // the load step passes error 75 over
    EXPECT_EQ(form->Grid2->Columns(), 4);
    EXPECT_EQ(form->Grid2->Rows(), 0);
    EXPECT_TRUE(prompt.records.isEmpty());

    SendStatus *status = form->findChild<SendStatus *>();
    ASSERT_NE(status, nullptr);
    int number = 0;
    // Called directly because the load step swallows the error. If nothing is thrown, number stays
    // 0 and the check for 75 fails.
    try {
        status->LoadSendStatusList();
    } catch (const RuntimeError &e) {
        number = e.number;
    }
    EXPECT_EQ(number, 75);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone again
    EXPECT_EQ(form->Grid2->Columns(), 4);               // set up once, not twice
    delete form;
}

TEST(SendStatusList, MessageSentFindsTheAddressThroughTheCurrentRowLabel)
{
    struct Case { QString label; QStringList rows; QString anwen; };
    const QList<Case> cases = {
        {"Label4", {"Falsch;old@example.org;x;1"}, "Testemail"},
        {"2", {"Wahr;r2@example.org;Gesendet;12 okay", "Falsch;old@example.org;x;1"}, "r2@example.org"},
        {"3", {"Wahr;r3@example.org;Gesendet;12 okay", "Falsch;old@example.org;x;1"}, "r3@example.org"},
        {"4", {"Falsch;old@example.org;x;1"}, ""},  // the row is gone: no row
        {"", {"Falsch;old@example.org;x;1"}, "Testemail"},
    };
    for (const Case &c : cases) {
        StatusWindow w("Falsch;old@example.org;x;1\r\n", true,
                       {recipient("Wahr", 1), recipient("Falsch", 2), recipient("Wahr", 3)});
        // Starting values that differ from the expected ones, so a pass shows that the call itself
        // set the address and the bar.
        w.form->anwen->setText("");
        w.form->ProgressBar1->setValue(40);
        w.form->Label4->setText(c.label);
        w.status()->onMessageSent();
        EXPECT_EQ(w.rows(), c.rows) << c.label.toStdString();
        EXPECT_EQ(w.form->anwen->text(), c.anwen) << c.label.toStdString();
        EXPECT_EQ(w.form->lblStatus->text(), "Nachricht wird versandt...");
        // Two rows mean that one was added, and only then does the bar go back to 0; otherwise it
        // keeps the 40 set above.
        EXPECT_EQ(w.form->ProgressBar1->Value(), c.rows.size() == 2 ? 0 : 40) << c.label.toStdString();
        EXPECT_EQ(w.form->Grid2->Row(), 1);
    }
}

TEST(SendStatusList, NewRowsGoOnTopAndAreSelected)
{
    StatusWindow w("Wahr;file@example.org;Gesendet;12 okay\r\n", true, {recipient("Wahr", 1), recipient("Wahr", 2)});
    w.form->Label4->setText("1");
    w.status()->onMessageSent();
    w.form->Label4->setText("2");
    w.status()->onMessageSent();
    // Moves the selection to the bottom of the three rows, so that the final check for row 1
    // proves the failure row selected itself.
    w.form->Grid2->setRow(3);
    w.status()->addFailureRow("r3@example.org", "Mailbox voll", 552);
    // Newest first: failure row, r2, r1, then the row read from the file. The added rows live in
    // the grid only, as the unchanged file below shows.
    EXPECT_EQ(w.rows(), (QStringList{"Falsch;r3@example.org;Mailbox voll;552", "Wahr;r2@example.org;Gesendet;12 okay",
                                     "Wahr;r1@example.org;Gesendet;12 okay", "Wahr;file@example.org;Gesendet;12 okay"}));
    EXPECT_EQ(w.form->Grid2->Row(), 1);
    EXPECT_FALSE(QFileInfo::exists(w.env.file("gesendete.dat.tmp")));
    EXPECT_EQ(w.env.readFile("gesendete.dat"), "Wahr;file@example.org;Gesendet;12 okay\r\n");
}

TEST(LogWindow, KeepsEveryLineUntilItIsClosed)
{
    StatusWindow w;
    // Loading the form does not create the log window; the first protocol line does.
    EXPECT_EQ(frmLog::existing(), nullptr);
    const QStringList lines = {"220 mail.example.org ESMTP\r\n", "EHLO host\r\n", "no line end", " tail\r\n"};
    for (const QString &line : lines)
        frmLog::addProtocolLine(line);
    frmLog *log = frmLog::existing();
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isVisible()); // created hidden
    EXPECT_EQ(log->windowTitle(), "Protokoll");
    // Lines are appended without added breaks, so "no line end" and " tail" end up on one line.
    EXPECT_EQ(log->txtStatus->Text(), lines.join(QString()));
    EXPECT_EQ(log->txtStatus->objectName(), "txtStatus");

    const QString path = w.env.file("log.txt");
    ASSERT_TRUE(frmLog::saveLog(path));
    EXPECT_EQ(QString::fromUtf8(w.env.readFile("log.txt")), lines.join(QString()));

    frmLog::showLog();
    EXPECT_TRUE(frmLog::existing()->isVisible());
    EXPECT_EQ(frmLog::existing(), log); // the one window, brought to the front
    QPointer<frmLog> closed = log;
    log->close();
    // close() only schedules the deletion. No event loop runs here, so the pending delete has to
    // be sent by hand before the pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    frmLog::addProtocolLine("QUIT\r\n");
    // A new window after the close: it holds just the later line, none of the earlier ones.
    EXPECT_EQ(frmLog::instance()->txtStatus->Text(), "QUIT\r\n");

    // Shown modally (the error report), also when it was open modeless: returns once closed.
    frmLog::showLog();
    bool wasModal = false;
    // Has to be queued before showLogModal, which blocks: the lambda runs in the dialog's own
    // event loop, and its close() is what lets the call return.
    QTimer::singleShot(0, [&] {
        wasModal = frmLog::existing()->isModal() && frmLog::existing()->isVisible();
        frmLog::existing()->close();
    });
    frmLog::showLogModal();
    EXPECT_TRUE(wasModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmLog::existing(), nullptr);
}

TEST(CompletionDialog, ShowsTheSubjectAndClosesWithOkay)
{
    StatusWindow w;
    CompletionWatcher watcher;
    QPointer<uebertragung_ok> seen;
    // Queued first so that it runs while showCompletion has the dialog open; it reads the dialog
    // and remembers it, but does not close it.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<uebertragung_ok *>(top)) {
                seen = d;
                EXPECT_EQ(d->windowTitle(), "Orvane-Newsletter Meldung");
                EXPECT_EQ(d->roLabel4->text(), "Sendung OK");
                EXPECT_EQ(d->Label1->text(), "Ihr(e) Newsletter wurde(n) erfolgreich verschickt!");
                EXPECT_EQ(d->Label2->text(), "Titel des Newsletters:");
                EXPECT_EQ(d->Command1->text(), "&Okay");
                EXPECT_TRUE(d->isModal());
            }
    });
    // The subject holds tags and an ampersand, to show that it is passed on as plain text with
    // nothing escaped or dropped.
    uebertragung_ok::showCompletion("<b>Sommer</b> & mehr", w.form);
    EXPECT_EQ(watcher.subjects, QStringList{"<b>Sommer</b> & mehr"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.isNull()); // unloaded when closed
}
