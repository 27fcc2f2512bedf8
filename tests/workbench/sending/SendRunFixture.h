/*
 * Builds the stage for whole send runs: SendWindow writes the recipient rows to disk, starts the
 * loopback server, loads the main form and fills its boxes, so that a test only changes what it is
 * about and clicks Send. start() must have returned true before the form or any accessor is used,
 * since the form pointer is null until then. Prompts are answered by HookedPrompt, while
 * CompletionWatcher closes the final dialog from a timer, so a run gets to its end with nobody at
 * the screen. The free functions below make recipient rows and pick parts, attachments and headers
 * out of a message the server has parsed.
 */
#pragma once
// Shared by the send-run, send-status and test-message window tests: a loaded
// main window, a real SMTP server on loopback and a scripted prompt.
#include "common/LineFile.h"
#include "common/ProgramFolder.h"
#include "common/Records.h"
#include "tests/support/ScriptedPrompt.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/support/TestEnvironment.h"
#include "common/Forms.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/SendRun.h"
#include "workbench/sending/SendStatus.h"
#include "workbench/sending/TestMessage.h"
#include "workbench/sending/frmLog.h"
#include "workbench/sending/uebertragung_ok.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <memory>

// A scripted prompt that lets a test act right after a message box was answered.
class HookedPrompt : public ScriptedPrompt {
public:
    // Empty by default, which leaves a plain scripted prompt. The hook runs before the asking code
    // goes on, so it can repair a setting that the run reads next.
    std::function<void(const Prompt::Message &)> afterMessage;
    Answer message(const Message &m) override
    {
        // The answer is fixed before the hook runs, so the hook cannot change what the caller
        // gets.
        const Answer a = ScriptedPrompt::message(m);
        if (afterMessage)
            afterMessage(m);
        return a;
    }
};

// Closes every completion dialog as soon as it shows, noting the subject and the
// message it showed.
class CompletionWatcher {
public:
    // The slot captures this, so the object has to stay where it is; the QTimer member already
    // rules out copying.
    CompletionWatcher()
    {
        // Polling needs a running event loop. While a dialog waits for its click, that loop
        // delivers the timeouts which close it.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<uebertragung_ok *>(w);
                // A dialog object that lives on while hidden would otherwise be noted again at
                // each tick.
                if (dialog && dialog->isVisible()) {
                    subjects << dialog->Label3->text();
                    messages << dialog->Label1->text();
                    dialog->Command1->click();
                }
            }
        });
        m_timer.start();
    }
    // Both lists grow together, one entry per dialog, and are not emptied between runs: after two
    // completed runs messages[1] belongs to the second.
    QStringList subjects;
    QStringList messages;

private:
    // Declared last and therefore destroyed first, so no tick can reach the lists after they are
    // gone.
    QTimer m_timer;
};

// All fields derive from n, so a test can tell from the values which row a message came from: 5
// gives Vor5, Nach5 and Anrede5.
inline RecipientRecord recipient(const QString &wahl, int n)
{
    const QString i = QString::number(n);
    return {wahl, "r" + i + "@example.org", "Vor" + i, "Nach" + i, "Anrede" + i};
}

// Ten rows, rows 2, 5 and 9 marked; the others carry marks that only look alike.
inline QList<RecipientRecord> tenRowsMarked259()
{
    // Seven marks for the seven unmarked rows, used once each: row 1 gets "Falsch", row 3 "wahr",
    // row 4 " Wahr", row 8 "Wahr ". The index moves on only at unmarked rows, because the
    // conditional evaluates just one of its branches.
    const QStringList notQuite = {"Falsch", "wahr", " Wahr", "", "WAHR", "Wahr ", "Falsch"};
    QList<RecipientRecord> rows;
    int other = 0;
    for (int n = 1; n <= 10; ++n)
        rows << recipient(n == 2 || n == 5 || n == 9 ? QStringLiteral("Wahr") : notQuite[other++ % notQuite.size()], n);
    return rows;
}

// The markers are written as entities because a literal one would be read as an HTML tag. !EMAIL!
// needs no escaping and also stands inside the link's address.
inline const QString kNewsletterHtml = QStringLiteral(
    "<html><head><title>t</title></head><body>"
    "<p>&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;, &lt;EMAIL&gt; von &lt;EMPFAENGER_ANZAHL&gt;</p>"
    "<p><a href=\"https://www.example.org/abmelden?e=!EMAIL!\">Abmelden !EMAIL!</a></p>"
    "</body></html>");

// Member order matters: env comes first, so it exists before the other members and outlives them.
struct SendWindow {
    TestEnvironment env;
    HookedPrompt prompt;
    SmtpTestServer server;
    CompletionWatcher completion;
    // Owned here and deleted by the destructor; it stays null if start() gives up early.
    Form1 *form = nullptr;

    // Starts the server, writes emails.dat, loads the main window and fills the boxes.
    bool start(const QList<RecipientRecord> &rows, const SmtpTestServer::Options &options = {})
    {
        if (!server.start(options))
            return false;
        // The file must be written before the form loads, because loading is what fills the grid
        // from it.
        QStringList lines;
        for (const RecipientRecord &r : rows)
            lines << LineFile::joinFields(r.toFields());
        if (!LineFile::write(ProgramFolder::file("emails.dat"), lines))
            return false;
        // Run folders are created only below an existing archiv folder.
        QDir().mkpath(ProgramFolder::file("archiv"));
        form = defaultForm<Form1>();
        form->ensureLoaded();
        form->txtSMTPServer->setText("127.0.0.1");
        // Known only once the server is listening.
        form->txtSMTPPort->setText(QString::number(server.port()));
        form->txtName->setText("Absender Name");
        form->txtFirma->setText("Firma GmbH");
        form->txtEmail->setText("absender@example.org");
        // The defaults are login off, no read receipt, normal priority (index 1, code 3), no ZIP
        // and, through xpOption2, archiving off.
        form->chkSMTPAUTH->setValue(0);
        form->Check1->setValue(0);
        form->txtPrio->setListIndex(1);
        form->ZIPCheck1->setValue(0);
        form->xpOption2->setValue(true);
        form->txtBetreff->setText("Neuigkeiten im März");
        form->HTMLed1->setDocumentHtml(kNewsletterHtml);
        // A run started earlier could meet an editor that has not finished loading the document.
        form->HTMLed1->waitUntilReady();
        // Confirms that loading took over each row, so later row numbers can be relied on.
        return form->Grid1->Rows() == rows.size();
    }

    // Deleting the log window as well lets the next SendWindow begin with an empty log. Either
    // pointer may be null, which delete accepts.
    ~SendWindow()
    {
        delete form;
        delete frmLog::existing();
    }

    // The Send button's own click (its drop-down arrow holds the test-message item).
    void pressSend() const { form->cmdSend->click(); }

    // These three look up the form's children by type, so they need a loaded form.
    SendRun *run() const { return form->findChild<SendRun *>(); }
    SendStatus *status() const { return form->findChild<SendStatus *>(); }
    TestMessage *testMessage() const { return form->findChild<TestMessage *>(); }

    // Grid2's rows as ";"-joined text, top first.
    QStringList statusRows() const
    {
        // Grid rows count from 1, hence the loop up to and including Rows().
        QStringList out;
        for (int r = 1; r <= form->Grid2->Rows(); ++r)
            out << form->Grid2->RowText(r).replace(u'\t', u';');
        return out;
    }

    // Compares the whole text; an unknown format leaves the selection as it was.
    void selectArchiveFormat(const QString &format) const
    {
        for (int i = 0; i < form->txtArchivformat->ListCount(); ++i)
            if (form->txtArchivformat->List(i) == format)
                form->txtArchivformat->setListIndex(i);
    }

    // Subfolders of archiv, sorted.
    QStringList runFolders() const
    {
        // The names begin with the day, so sorting by name is not sorting by time: 07032026 comes
        // before 31122025. Find a new folder by comparison, not by position.
        return QDir(ProgramFolder::file("archiv")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// The text of the first leaf part of that type in a parsed message.
inline QString partText(const QJsonObject &parsed, const QString &type)
{
    // Parts with a file name are passed over, so a text attachment is not mistaken for the body.
    for (const QJsonValue &p : parsed.value("parts").toArray())
        if (p.toObject().value("type").toString() == type && p.toObject().value("filename").toString().isEmpty())
            return p.toObject().value("text").toString();
    return {};
}

inline QStringList attachmentNames(const QJsonObject &parsed)
{
    QStringList names;
    for (const QJsonValue &p : parsed.value("parts").toArray())
        if (!p.toObject().value("filename").toString().isEmpty())
            names << p.toObject().value("filename").toString();
    return names;
}

// Header names are compared without regard to case. A missing header gives an empty string, which
// a comparison with "" cannot tell from an empty header.
inline QString header(const QJsonObject &parsed, const QString &name)
{
    const QJsonObject headers = parsed.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return {};
}
