#include "workbench/mainwindow/Form1.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Twips.h"
#include "common/VbConvert.h"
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
#include "workbench/compose/Attachments.h"
#include "workbench/compose/CompositionInserts.h"
#include "workbench/compose/DocumentCommands.h"
#include "workbench/layout/resize.h"
#include "workbench/mainwindow/Form1Commands.h"
#include "workbench/mainwindow/Form1Menus.h"
#include "workbench/mainwindow/Form1Pictures.h"
#include "workbench/mainwindow/Form1TabArchive.h"
#include "workbench/mainwindow/Form1TabAttachments.h"
#include "workbench/mainwindow/Form1TabNewsletter.h"
#include "workbench/mainwindow/Form1TabOptions.h"
#include "workbench/mainwindow/Form1TabRecipients.h"
#include "workbench/mainwindow/Form1TabSend.h"
#include "workbench/mainwindow/Form1TabSettings.h"
#include "workbench/mainwindow/Form1TabUpload.h"
#include "workbench/mainwindow/Form1TabWelcome.h"
#include "workbench/mainwindow/Form1Toolbar.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/recipients/RecipientList.h"
#include "workbench/recipients/RecipientSearch.h"
#include "workbench/sending/RunState.h"
#include "workbench/sending/SendRun.h"
#include "workbench/sending/SendStatus.h"
#include "workbench/settings/ServerSettings.h"
#include "workbench/sending/TestMessage.h"
#include "workbench/sending/frmLog.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Error number for a failure that carries no run-time error number of its own.
constexpr int kInternalError = 51;

}

// The controls are created before the subjects, because each subject receives this window and
// works on its controls through the public members, which are null until createControls has set
// them.
Form1::Form1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Product::name());
    // A twip is 1/1440 inch, so at 96 dots per inch this is 738 by 511 pixels. It serves until
    // setVisible applies openingSize, and the load step already reads it when it sizes the editor.
    resize(twipsToPixels(11070), twipsToPixels(7665));
    Form1Pictures::registerButtonPictures();
    createControls();
    createSubjects();
}

// The search box's focus-out handler reads the window's controls.
Form1::~Form1() { releaseControls(this); }

// The hooks are one object for the whole program, created at the first call and independent of any
// window's lifetime. The caller gets a reference, so an opener set through it is seen by every
// later caller.
WindowHooks &Form1::windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

void Form1::createControls()
{
    m_menus = new Form1Menus(menuBar(), this);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Central"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 0, 4, 4);

    Coolbar1 = new moxCoolbar2(central);
    Coolbar1->setObjectName(QStringLiteral("Coolbar1"));
    Form1Toolbar::fill(Coolbar1);
    if (moxCoolbarButton *help = Coolbar1->ButtonItem(QStringLiteral("helpi")))
        help->setAccessibleName(QStringLiteral("Hilfe"));
    layout->addWidget(Coolbar1);

    moxTabStrip1 = new moxTabStrip(central);
    moxTabStrip1->setObjectName(QStringLiteral("moxTabStrip1"));
    layout->addWidget(moxTabStrip1, 1);
    setCentralWidget(central);

    Label1.resize(19);

    auto *welcome = new Form1TabWelcome(moxTabStrip1);
    Label7 = welcome->Label7;
    Label15 = welcome->Label15;
    txtTeilbereiche = welcome->txtTeilbereiche;
    moxTabStrip1->AddTab(QStringLiteral("&Willkommen"), welcome);

    auto *settings = new Form1TabSettings(Label1, moxTabStrip1);
    txtName = settings->txtName;
    txtEmail = settings->txtEmail;
    txtFirma = settings->txtFirma;
    txtSMTPServer = settings->txtSMTPServer;
    txtSMTPPort = settings->txtSMTPPort;
    chkSMTPAUTH = settings->chkSMTPAUTH;
    txtUserName = settings->txtUserName;
    txtPasswort = settings->txtPasswort;
    Command3 = settings->Command3;
    Command7 = settings->Command7;
    moxTabStrip1->AddTab(QStringLiteral("E&instellungen"), settings);

    auto *upload = new Form1TabUpload(Label1, moxTabStrip1);
    txtServer = upload->txtServer;
    txtUser = upload->txtUser;
    txtPass = upload->txtPass;
    txtServerPfad = upload->txtServerPfad;
    txtHTTPPfad = upload->txtHTTPPfad;
    txtPassive = upload->txtPassive;
    txtTransfer = upload->txtTransfer;
    Command5 = upload->Command5;
    moxTabStrip1->AddTab(QStringLiteral("&Bilder-Upload"), upload);

    auto *recipients = new Form1TabRecipients(moxTabStrip1);
    Grid1 = recipients->Grid1;
    Command1 = recipients->Command1;
    moxText2 = recipients->moxText2;
    Label9 = recipients->Label9;
    Image1 = recipients->Image1;
    moxTabStrip1->AddTab(QStringLiteral("&E-Mail Adressen"), recipients);

    auto *newsletter = new Form1TabNewsletter(moxTabStrip1);
    HTMLed1 = newsletter->HTMLed1;
    moxText1 = newsletter->moxText1;
    moxText3 = newsletter->moxText3;
    CommonDialog1 = newsletter->CommonDialog1;
    moxTabStrip1->AddTab(QStringLiteral("&Newsletter"), newsletter);
    moxTabStrip1->setKeyboardEntry(newsletter, HTMLed1->documentWidget());  // past the editor's 22 tool-bar keys

    auto *attachmentsPage = new Form1TabAttachments(moxTabStrip1);
    lstAttachments = attachmentsPage->lstAttachments;
    cmdAttachmentAdd = attachmentsPage->cmdAttachmentAdd;
    Command6 = attachmentsPage->Command6;
    moxTabStrip1->AddTab(QStringLiteral("&Anlagen"), attachmentsPage);

    auto *options = new Form1TabOptions(Label1, moxTabStrip1);
    txtBetreff = options->txtBetreff;
    Check1 = options->Check1;
    txtPrio = options->txtPrio;
    ZIPCheck1 = options->ZIPCheck1;
    txtKB = options->txtKB;
    moxTabStrip1->AddTab(QStringLiteral("&Weitere Einstellungen"), options);

    auto *archive = new Form1TabArchive(Label1, moxTabStrip1);
    xpOption1 = archive->xpOption1;
    xpOption2 = archive->xpOption2;
    txtArchivformat = archive->txtArchivformat;
    Command8 = archive->Command8;
    moxTabStrip1->AddTab(QStringLiteral("Archivierung"), archive);

    auto *send = new Form1TabSend(moxTabStrip1);
    cmdSend = send->cmdSend;
    cmdCancel = send->cmdCancel;
    ProgressBar1 = send->ProgressBar1;
    lblStatus = send->lblStatus;
    Label3 = send->Label3;
    anwen = send->anwen;
    Label2 = send->Label2;
    Grid2 = send->Grid2;
    Command4 = send->Command4;
    Command2 = send->Command2;
    moxSMTP1 = send->moxSMTP1;
    Label4 = send->Label4;
    moxTabStrip1->AddTab(QStringLiteral("&Versand"), send);

    moxTabStrip1->setSelectedTab(1);

    connect(Command2, &moxCommand3::Click, this, &Form1::showLogWindow);
}

// The accessors in the header return null until this has run. The commands object comes last, so
// every other subject pointer is already set when it is constructed.
void Form1::createSubjects()
{
    m_recipientList = new RecipientList(this);
    m_recipientSearch = new RecipientSearch(this);
    m_serverSettings = new ServerSettings(this);
    m_sendStatus = new SendStatus(this);
    m_sendRun = new SendRun(this);
    m_testMessage = new TestMessage(this);
    m_documentCommands = new DocumentCommands(this);
    m_compositionInserts = new CompositionInserts(this);
    m_attachments = new Attachments(this);
    m_commands = new Form1Commands(this);
}

// m_loading turns away a nested call, such as a setVisible reached while the load step is still
// running, which would otherwise start the load again. runLoadStep reports its errors itself and
// returns normally, so a load that ended early also counts as done and is not repeated at the next
// show.
void Form1::ensureLoaded()
{
    if (m_loaded || m_loading)
        return;
    m_loading = true;
    runLoadStep();
    m_loading = false;
    m_loaded = true;
}

// QWidget's show() arrives here as well, so every way of showing the window passes through the
// load. The order is load, size, position, then show.
void Form1::setVisible(bool visible)
{
    if (visible && !m_loaded && !m_loading)
        ensureLoaded();
    // Done once only: a window hidden and shown again keeps the size and place the user gave it.
    if (visible && !m_placed) {
        m_placed = true;
        resize(openingSize());
        // Needs the new size, so it follows resize. With an available area of 1920 by 1040 at the
        // origin, the centre is (959, 519); a window of 738 by 511 has its own centre at (368,
        // 255) and moves to (591, 264). Without a primary screen the position is left to the
        // platform.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        // Laid out and painted once before the window appears, so it never shows
        // an empty frame under the start-up window.
        if (layout())
            layout()->activate();
        ensurePolished();
    }
    QMainWindow::setVisible(visible);
}

// The design size, grown so that every tab caption and every tool-bar key fits
// in the fonts of this machine.
QSize Form1::openingSize() const
{
    const QSize design(twipsToPixels(11070), twipsToPixels(7665));
    const QTabBar *tabs = moxTabStrip1->tabBar();
    int tabsWidth = 0;
    for (int i = 0; i < tabs->count(); ++i)
        tabsWidth += tabs->tabRect(i).width();
    const int frame = 2 * moxTabStrip1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, moxTabStrip1);
    const QMargins margins = centralWidget()->layout()->contentsMargins();
    const int chrome = margins.left() + margins.right() + frame + 4;
    // The widest of three needs wins. With captions totalling 800 pixels, side margins of 4 each
    // and a frame of 1 per side, chrome is 4 + 4 + 2 + 4 = 14; the tabs then need 814, which beats
    // a design width of 738 and a tool bar of 700 + 14.
    const int width = std::max({design.width(), tabsWidth + chrome, Coolbar1->sizeHint().width() + chrome});
    return QSize(width, std::max(design.height(), minimumSizeHint().height()));
}

// Each statement gets its own step call, because a skipped error abandons the rest of the lambda
// it occurred in. Keep the order when adding steps: row counts follow the list loading, and the
// editor's upload values follow the stored settings.
void Form1::runLoadStep()
{
    // A type mismatch (13) or a path/file access error (75) skips the one failing
    // statement; any other error is reported and ends the load with what is set up.
    auto step = [](auto &&statement) { runPassingOver13And75(statement); };
    try {
        // 1. Folder for the editor's local images; an existing one is no error.
        step([] {
            // mkpath also returns true when the folder already exists. A real failure is turned
            // into the path/file access error, which step passes over, so the load continues
            // without the folder.
            if (!QDir().mkpath(ProgramFolder::file(QStringLiteral("images"))))
                throw RuntimeError::pathFileAccess();
        });

        // 2. The subject box keeps the typed subjects itself.
        step([this] { txtBetreff->setHistoryKey(QStringLiteral("Betreffzeile")); });
        step([this] { txtBetreff->setHistoryFile(ProgramFolder::file(QStringLiteral("language/betreffzeile.dat"))); });

        // 3. Send widgets idle.
        step([this] { ProgressBar1->setValue(0); });
        step([this] { ProgressBar1->setMax(100); });
        step([this] { lblStatus->setVisible(false); });
        step([this] { ProgressBar1->setVisible(false); });
        step([this] { cmdCancel->setEnabled(false); });
        step([this] { Label3->setVisible(false); });
        step([this] { anwen->setVisible(false); });

        // 4.
        step([this] { Label7->setText(Product::caption()); });

        // 5. The working copies of the send run are never shown.
        step([this] { moxText1->setVisible(false); });
        step([this] { moxText3->setVisible(false); });

        // 6. and 7.
        step([this] { applyZipRow(); });
        // Run now from the box's initial state and again after the e-mail settings are loaded. If
        // the load ends in between, the row still agrees with the box.
        step([this] { applyAuthRow(); });

        // 8.
        step([this] { Label15->setVisible(false); });
        step([this] { Label15->setText(QString()); });

        // 9. Nothing to quick-save yet; the log opens only once logging is on.
        step([this] {
            if (moxCoolbarButton *b = Coolbar1->ButtonItem(5))
                b->setEnabled(false);
        });
        step([this] { Command2->setEnabled(false); });

        // 10. and 11.
        step([this] { m_recipientList->LoadRecipientList(); });
        step([this] { m_sendStatus->LoadSendStatusList(); });
        step([this] { setWindowTitle(Product::caption()); });

        // 12.
        step([this] { txtPassive->AddItem(QStringLiteral("True")); });
        step([this] { txtPassive->AddItem(QStringLiteral("False")); });
        // The entries must exist before one is chosen. These defaults are set before the stored
        // upload values are loaded in step 15; choosing them afterwards would overwrite what was
        // loaded.
        step([this] { txtPassive->setListIndex(0); });
        step([this] { txtTransfer->AddItem(QStringLiteral("nb_Binary")); });
        step([this] { txtTransfer->AddItem(QStringLiteral("nb_ASCII")); });
        step([this] { txtTransfer->setListIndex(0); });
        step([this] { txtArchivformat->AddItem(QStringLiteral("EML")); });
        step([this] { txtArchivformat->AddItem(QStringLiteral("TXT")); });
        step([this] { txtArchivformat->setListIndex(0); });

        // 13.
        step([this] { Label2->setText(QString::number(Grid1->Rows())); });
        step([this] { Label9->setText(RecipientList::countText(Grid1->Rows())); });

        // 14. Sender and server; the AUTH row then follows the stored value.
        step([this] { m_serverSettings->LoadEmailSection(); });
        step([this] { applyAuthRow(); });

        // 15. Image upload.
        step([this] { m_serverSettings->LoadImageUploadSection(); });

        // 16. The editor, and the upload values it gets only here.
        step([this] {
            // The size comes from the window as it is now; when setVisible starts the load,
            // openingSize has not been applied yet. At 96 dots per inch 525 twips are 35 pixels,
            // so a width of 738 gives the editor 703.
            HTMLed1->resize(width() - twipsToPixels(525), height() - twipsToPixels(1300));
        });
        step([this] { HTMLed1->setVisible(true); });
        step([this] { HTMLed1->setImageFolder(ProgramFolder::file(QStringLiteral("images/"))); });
        step([this] {
            HTMLed1->setLanguageFile(ProgramFolder::file(QStringLiteral("language/nBitHTML-German.xml")));
        });
        // This and the following steps copy the upload boxes as they stand after step 15. Nothing
        // here passes later edits on to the editor.
        step([this] { HTMLed1->setFtpServer(txtServer->Text()); });
        step([this] { HTMLed1->setFtpServerPath(txtServerPfad->Text()); });
        step([this] { HTMLed1->setFtpPassive(VbConvert::toBoolStrict(txtPassive->Text())); });
        step([this] { HTMLed1->setFtpPassword(txtPass->Text()); });
        step([this] { HTMLed1->setFtpHttpPath(txtHTTPPfad->Text()); });
        // The transfer texts are no numbers: this step fails and the editor keeps its default.
        step([this] { HTMLed1->setFtpTransferType(QString::number(VbConvert::toIntStrict(txtTransfer->Text()))); });
        step([this] { HTMLed1->setFtpUser(txtUser->Text()); });

        // 17.
        step([this] { txtPrio->AddItem(QStringLiteral("Hoch")); });
        step([this] { txtPrio->AddItem(QStringLiteral("Normal")); });
        step([this] { txtPrio->AddItem(QStringLiteral("Niedrig")); });
        // With 0 as the first entry, index 1 preselects "Normal".
        step([this] { txtPrio->setListIndex(1); });
    } catch (const RuntimeError &e) {
        ShowErrorReport(e, objectName());
    } catch (const std::exception &e) {
        // Reached by standard exceptions that the handler above did not take. They have no
        // run-time error number, so the report uses kInternalError.
        ShowErrorReport(kInternalError, QString::fromLocal8Bit(e.what()), objectName());
    }
}

// The null check covers calls made during construction, before createControls has created the
// menus.
QAction *Form1::menuAction(const QString &name) const
{
    return m_menus ? m_menus->action(name) : nullptr;
}

QStringList Form1::menuActionNames() const
{
    return m_menus ? m_menus->names() : QStringList();
}

// Reads the tick box each time and keeps no state, so it can be called repeatedly. Call it after
// code changes the box, as the load step does after loading the stored value.
void Form1::applyAuthRow()
{
    const bool on = chkSMTPAUTH->Value() != 0;
    txtUserName->setEnabled(on);
    txtPasswort->setEnabled(on);
    Label1[4]->setEnabled(on);
    Label1[5]->setEnabled(on);
}

void Form1::applyZipRow()
{
    const bool on = ZIPCheck1->Value() != 0;
    txtKB->setEnabled(on);
    Label1[17]->setEnabled(on);
    Label1[18]->setEnabled(on);
}

// An empty refusal text means nothing is running. Otherwise the message is shown before this
// returns, so callers just stop and need no message of their own.
bool Form1::refuseWhileBusy()
{
    const QString refusal = RunState::refusal();
    if (refusal.isEmpty())
        return false;
    MsgBox(refusal, Prompt::Buttons::Ok, Prompt::Icon::Information);
    return true;
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Comes before the busy check: once all windows are being unloaded, a close event for this one
    // must neither ask again nor start a second unload.
    if (isUnloadingAllForms()) {
        event->accept();
        return;
    }
    // Ending now would cut off the run and drop the rows it still walks.
    if (refuseWhileBusy()) {
        // Ignoring the event keeps the window open and the run going.
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window takes the program's other windows with it, so none stays open
    // without it.
    UnloadAllForms();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The layouts place every control; the proportional layout registers them
    // and leaves them to it.
    resize::ResizeForm(this);
}

// Reached through Command2, which the load step leaves disabled. The static call means this window
// keeps no pointer to the log window.
void Form1::showLogWindow()
{
    frmLog::showLog();
}
