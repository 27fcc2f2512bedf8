#pragma once
// The controls' headers come along: every user of Form1 works on its controls.
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "platform/widgets/xpProgress.h"

#include <QLabel>
#include <QList>
#include <QListWidget>
#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;

class Form1Commands;
class Form1Menus;
struct WindowHooks;

class RecipientList;
class RecipientSearch;
class ServerSettings;
class SendRun;
class SendStatus;
class TestMessage;
class DocumentCommands;
class CompositionInserts;
class Attachments;

// The main window: nine tabs, the menu bar and the tool bar. It only assembles the
// controls and runs its load step; each subject's behaviour lives in its own class
// (created in createSubjects) that works on these controls by their names.
//
// The load step runs once, right before the window is first shown (show(),
// setVisible(true) or ensureLoaded()).
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The openers of windows that other libraries build (the sign-up service,
    // the template installer and editors, the link dialogs); set once at start.
    static WindowHooks &windowHooks();

    // Runs the load step unless it ran already.
    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }
    void setVisible(bool visible) override;

    // A menu entry by its given name ("beende", "fel1"); for a menu or submenu
    // ("dateii", "vorla") its menu action. nullptr when unknown.
    QAction *menuAction(const QString &name) const;
    // Names of every menu entry, in menu order (separators left out).
    QStringList menuActionNames() const;

    // AUTH row (txtUserName, txtPasswort, Label1 4 and 5) enabled exactly when
    // chkSMTPAUTH is ticked; ZIP row (txtKB, Label1 17 and 18) likewise with ZIPCheck1.
    void applyAuthRow();
    void applyZipRow();

    // While a send run or a mailbox download is active: shows the refusal and
    // returns true. Quit, close and update commands ask this first.
    bool refuseWhileBusy();

    // The subjects, one of each, created with the window.
    RecipientList *recipientList() const { return m_recipientList; }
    RecipientSearch *recipientSearch() const { return m_recipientSearch; }
    ServerSettings *serverSettings() const { return m_serverSettings; }
    SendRun *sendRun() const { return m_sendRun; }
    SendStatus *sendStatus() const { return m_sendStatus; }
    TestMessage *testMessage() const { return m_testMessage; }
    DocumentCommands *documentCommands() const { return m_documentCommands; }
    CompositionInserts *compositionInserts() const { return m_compositionInserts; }
    Attachments *attachments() const { return m_attachments; }
    // The menu entries' and tool-bar keys' commands.
    Form1Commands *commands() const { return m_commands; }

    // ---- Controls, named as given ----
    moxTabStrip *moxTabStrip1 = nullptr;   // nine tabs, counted from 1
    moxCoolbar2 *Coolbar1 = nullptr;       // tool bar, 14 positions

    // Captions of the boxes: 0 txtName, 1 txtEmail, 2 txtFirma, 3 txtSMTPServer,
    // 4 txtUserName, 5 txtPasswort, 6 txtSMTPPort, 7 txtServer, 8 txtUser, 9 txtPass,
    // 10 txtServerPfad, 11 txtHTTPPfad, 12 txtPassive, 13 txtTransfer, 14 txtBetreff,
    // 15 txtPrio, 16 txtArchivformat, 17 and 18 the two captions around txtKB.
    QList<QLabel *> Label1;

    // Tab 1 "&Willkommen"
    QLabel *Label7 = nullptr;              // product name and version
    QLabel *Label15 = nullptr;             // hidden: path of the newsletter file being edited
    moxText *txtTeilbereiche = nullptr;    // hidden: partial template before its insert

    // Tab 2 "E&instellungen"
    moxText *txtName = nullptr;
    moxText *txtEmail = nullptr;
    moxText *txtFirma = nullptr;
    moxText *txtSMTPServer = nullptr;
    moxText *txtSMTPPort = nullptr;
    xpCheck *chkSMTPAUTH = nullptr;
    moxText *txtUserName = nullptr;
    moxText *txtPasswort = nullptr;
    moxCommand3 *Command3 = nullptr;       // "&Einstellungen speichern"
    moxCommand3 *Command7 = nullptr;       // "&Absenderliste öffnen"

    // Tab 3 "&Bilder-Upload"
    moxText *txtServer = nullptr;
    moxText *txtUser = nullptr;
    moxText *txtPass = nullptr;
    moxText *txtServerPfad = nullptr;      // its own button: help
    moxText *txtHTTPPfad = nullptr;        // its own button: help
    moxText *txtPassive = nullptr;         // drop-down list
    moxText *txtTransfer = nullptr;        // drop-down list
    moxCommand3 *Command5 = nullptr;       // "&Einstellungen speichern"

    // Tab 4 "&E-Mail Adressen"
    moxDataGrid *Grid1 = nullptr;
    QList<moxCommand3 *> Command1;         // 0 "&Hinzufügen", 1 "&Editieren", 2 "&Löschen" (item "alles")
    moxText *moxText2 = nullptr;           // search box
    QLabel *Label9 = nullptr;              // "<n> Empfänger vorhanden."
    QList<QLabel *> Image1;                // element 0: the picture handed to Grid1

    // Tab 5 "&Newsletter"
    HTMLed *HTMLed1 = nullptr;
    moxText *moxText1 = nullptr;           // hidden: HTML part while personalised
    moxText *moxText3 = nullptr;           // hidden: plain-text part while personalised
    CommonDialog *CommonDialog1 = nullptr;

    // Tab 6 "&Anlagen"
    QListWidget *lstAttachments = nullptr; // full paths, in the order added
    moxCommand3 *cmdAttachmentAdd = nullptr;
    moxCommand3 *Command6 = nullptr;       // "Anlage &löschen" (item "alle_anlagen")

    // Tab 7 "&Weitere Einstellungen"
    moxText *txtBetreff = nullptr;
    xpCheck *Check1 = nullptr;             // "Lesebestätigung"
    moxText *txtPrio = nullptr;            // drop-down list
    xpCheck *ZIPCheck1 = nullptr;
    moxText *txtKB = nullptr;

    // Tab 8 "Archivierung"
    xpOption *xpOption1 = nullptr;         // "Ja, Archivierung aktivieren"
    xpOption *xpOption2 = nullptr;         // "Nein, keine Archivierung verwenden"
    moxText *txtArchivformat = nullptr;    // drop-down list
    moxCommand3 *Command8 = nullptr;       // "&Ordner öffnen"

    // Tab 9 "&Versand"
    moxCommand3 *cmdSend = nullptr;        // item "testmail"
    moxCommand3 *cmdCancel = nullptr;
    xpProgress *ProgressBar1 = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *Label3 = nullptr;              // "Empfänger:"
    QLabel *anwen = nullptr;
    QLabel *Label2 = nullptr;              // number of recipients
    moxDataGrid *Grid2 = nullptr;          // send status
    moxCommand3 *Command4 = nullptr;       // toggle "Logbuch a&ktivieren"
    moxCommand3 *Command2 = nullptr;       // "&Logbuch ansehen"
    moxSMTP *moxSMTP1 = nullptr;
    QLabel *Label4 = nullptr;              // hidden: grid row of the message being sent

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void createSubjects();
    void runLoadStep();
    void showLogWindow();
    QSize openingSize() const;

    bool m_loaded = false;
    bool m_loading = false;
    bool m_placed = false;
    Form1Menus *m_menus = nullptr;
    Form1Commands *m_commands = nullptr;

    RecipientList *m_recipientList = nullptr;
    RecipientSearch *m_recipientSearch = nullptr;
    ServerSettings *m_serverSettings = nullptr;
    SendRun *m_sendRun = nullptr;
    SendStatus *m_sendStatus = nullptr;
    TestMessage *m_testMessage = nullptr;
    DocumentCommands *m_documentCommands = nullptr;
    CompositionInserts *m_compositionInserts = nullptr;
    Attachments *m_attachments = nullptr;
};
