/*
 * Builds windows filled with sample data and brings them to the state in which they are pictured
 * or checked. A GallerySession first writes the sample data files and settings; the main window is
 * created on first demand, and builders that need it take its grid, its texts or the window itself
 * from the session. For one table row the order is its build function, then showForGallery(), then
 * GallerySession::release(), all while the session lives. The main window stays with the session
 * from row to row, whereas release() deletes any other window handed to it.
 */
#include "tests/support/WindowGallery.h"

#include "common/AnsiCodec.h"
#include "common/Forms.h"
#include "common/ProgramFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Settings.h"
#include "Kinetel.h"
#include "KinetelPropertyFrame.h"
#include "frmAbout.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "subscription/SubscriptionService.h"
#include "subscription/anabmeldung1.h"
#include "subscription/emailanab_konto.h"
#include "subscription/script_erstellen.h"
#include "subscription/scriptinstall.h"
#include "platform/widgets/xpProgress.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/compose/abmeldelink1.h"
#include "workbench/compose/abmeldelink2.h"
#include "workbench/compose/nl_vorschau.h"
#include "workbench/compose/textmarke1.h"
#include "workbench/compose/uploadmessage.h"
#include "workbench/compose/eigene_vorlage1.h"
#include "workbench/compose/teilvorlage1.h"
#include "workbench/compose/vorschau_text.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/recipients/export1.h"
#include "workbench/recipients/hinedit.h"
#include "workbench/recipients/import1.h"
#include "workbench/recipients/import2.h"
#include "workbench/sending/frmLog.h"
#include "workbench/sending/uebertragung_ok.h"
#include "workbench/settings/absenderliste.h"
#include "workbench/startup/frmSplash.h"
#include "workbench/support/copyright1.h"
#include "workbench/support/fehlerform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLibraryInfo>
#include <QLocale>
#include <QTabWidget>
#include <QTranslator>

namespace {

// Kept as a QString because of the umlauts in the last record; the session passes it through
// AnsiCodec::encode() before it reaches the file. Each record has five fields and ends in CRLF.
const QString kRecipients = QStringLiteral("Wahr;anna.berg@example.org;Anna;Berg;Frau\r\n"
                               "Falsch;bert.acker@example.org;Bert;Acker;Herr\r\n"
                               "Wahr;carl.moor@beispiel-firma.de;Carl;Moor;Herr Dr.\r\n"
                               "Wahr;dörte.müller@example.org;Dörte;Müller-Lüdenscheidt;Frau Prof.\r\n");

// Plain ASCII, written to the file without passing through AnsiCodec. Text with umlauts added here
// would need the encoding step that the other two samples get. Both records have eight fields, so
// the empty ones must keep their semicolons.
const QByteArray kSenders = "Newsletter-Team;Beispiel GmbH;news@example.org;mail.example.org;1;news;;25\r\n"
                            "Anna Berg;;anna.berg@example.org;smtp.example.org;0;;;587\r\n";

// The addresses and the Wahr/Falsch marks repeat the first two records of kRecipients; keep both
// samples in step when changing one.
const QString kSentStatus = QStringLiteral("Wahr;anna.berg@example.org;Gesendet;19.12.2026 10:12:03\r\n"
                               "Falsch;bert.acker@example.org;Empfänger abgelehnt;19.12.2026 10:12:05\r\n");

// The anchor dialog's second step, for a typed name.
QWidget *anchorHintStep(GallerySession &s)
{
    auto *d = new textmarke1(s.form1());
    // Both fields are filled before showHint(), which takes no arguments and so has just the
    // dialog's own state to work from.
    d->txtMarke->setText(QStringLiteral("Kapitel 2"));
    d->moxText1->setText(QStringLiteral("Zum zweiten Kapitel"));
    d->showHint();
    return d;
}

// Returns the session's one main window instead of a new one, so rows built from it differ just in
// the selected tab. The tab stays selected afterwards, and a pointer from an earlier row refers to
// the same window.
QWidget *mainWindowTab(GallerySession &s, int tab)
{
    Form1 *f = s.form1();
    f->moxTabStrip1->setSelectedTab(tab);
    return f;
}

// Works for a dialog class that has a moxTabStrip1 member and derives from QWidget. The caller
// passes a freshly created dialog and gets the same object back, still not shown.
template <class Dialog>
QWidget *tabOf(Dialog *d, int tab)
{
    d->moxTabStrip1->setSelectedTab(tab);
    return d;
}

QWidget *recipientDialog(GallerySession &s, bool edit)
{
    auto *d = new hinedit();
    // The grid belongs to the main window, so s.form1() creates and loads that window first if no
    // earlier row did. It is handed over before fillFromRow(), which receives nothing but a row
    // number.
    d->setGrid(s.form1()->Grid1);
    if (edit) {
        d->Label3->setText(QStringLiteral("Vorhandenen Empfänger editieren..."));
        d->setWindowTitle(QStringLiteral("Empfänger editieren"));
        d->Command3->show();  // as the edit command opens it
        d->fillFromRow(4);
    } else {
        d->Label3->setText(QStringLiteral("Neuen Empfänger anlegen..."));
        d->setWindowTitle(QStringLiteral("Neuer Empfänger"));
        d->clearFields();
        d->Command1->show();  // as the add command opens it
    }
    return d;
}

// Import is the dialog class, created without a parent. The path has to be in moxText1 before
// ReadImportPreview() runs, because that call is given no file name.
template <class Import>
QWidget *importDialog(GallerySession &s, const QByteArray &lines)
{
    auto *d = new Import();
    d->moxText1->setText(s.sampleFile(QStringLiteral("import/adressen.csv"), lines));
    d->ReadImportPreview();
    return d;
}

QWidget *logWindow(GallerySession &)
{
    frmLog *log = frmLog::instance();
    // The lines follow an SMTP dialogue: greeting, EHLO, its reply and the next command. In a
    // multi-line reply "250-" marks a line with more to follow and "250 " the last one, so keep
    // that form when adding lines.
    for (const char *line : {"220 mail.example.org ESMTP bereit\r\n", "EHLO vm\r\n", "250-mail.example.org\r\n",
                             "250-SIZE 10240000\r\n", "250 AUTH PLAIN LOGIN\r\n", "MAIL FROM:<news@example.org>\r\n",
                             "250 2.1.0 Ok\r\n"})
        frmLog::addProtocolLine(QString::fromUtf8(line));
    return log;
}

QWidget *propertyFrame(GallerySession &)
{
    // One control serves the whole process and is not deleted here, so it outlives the frames that
    // release() destroys. Each call still creates a new frame around it.
    static Kinetel *control = nullptr;
    if (!control)
        control = new Kinetel();
    return new moxKinetel::KinetelPropertyFrame({control});
}

}

GallerySession::GallerySession()
    : m_env(std::make_unique<TestEnvironment>(true)), m_prompt(std::make_unique<ScriptedPrompt>())
{
    // Registration is done once per process, not per session, so a second GallerySession skips it.
    static bool registered = false;
    if (!registered) {
        registerSubscriptionService();
        registered = true;
    }
    // The files are written here, before form1() can create the main window, so they are in place
    // when that window loads. The settings below likewise come after m_env, which sets up the
    // temporary settings store.
    m_env->writeFile(QStringLiteral("emails.dat"), AnsiCodec::encode(kRecipients));
    m_env->writeFile(QStringLiteral("email_daten.dat"), kSenders);
    m_env->writeFile(QStringLiteral("gesendete.dat"), AnsiCodec::encode(kSentStatus));
    // A mailbox account, so the mailbox window opens without asking for one.
    Settings::set(QStringLiteral("POP3"), QStringLiteral("Server"), QStringLiteral("pop.example.org"));
    Settings::set(QStringLiteral("POP3"), QStringLiteral("User"), QStringLiteral("anmeldung@example.org"));
    Settings::set(QStringLiteral("POP3"), QStringLiteral("Port"), QStringLiteral("110"));
}

GallerySession::~GallerySession()
{
    // The form goes while m_env and m_prompt still exist, since members are destroyed after this
    // body. Deleting a null m_form, when no builder asked for the main window, does nothing.
    delete m_form;
    // The log window is not held by the session, so it is looked up by object name; if release()
    // has already deleted it, nothing matches. topLevelWidgets() returns a list of its own, so
    // deleting inside the loop does not disturb the iteration.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmLog"))
            delete w;
}

QString GallerySession::programFolder() const { return m_env->programFolder(); }

QString GallerySession::sampleFile(const QString &relative, const QByteArray &bytes)
{
    // An existing file keeps its content, so the first call for a path decides the bytes: a later
    // call with other bytes only returns the path. The same holds for a file that the seeded
    // folder already contains.
    if (!QFileInfo::exists(m_env->file(relative)))
        m_env->writeFile(relative, bytes);
    return m_env->file(relative);
}

Form1 *GallerySession::form1()
{
    if (m_form)
        return m_form;
    // The session owns this window through a plain pointer, so callers must not delete it
    // themselves. The sample texts are set after ensureLoaded(), so they replace whatever loading
    // put into those fields.
    m_form = new Form1();
    m_form->ensureLoaded();
    Form1 *f = m_form;
    f->txtName->setText(QStringLiteral("Newsletter-Team"));
    f->txtEmail->setText(QStringLiteral("news@example.org"));
    f->txtFirma->setText(QStringLiteral("Beispiel GmbH"));
    f->txtSMTPServer->setText(QStringLiteral("mail.example.org"));
    f->txtServer->setText(QStringLiteral("ftp.example.org"));
    f->txtUser->setText(QStringLiteral("bilder"));
    f->txtPass->setText(QStringLiteral("geheim"));
    f->txtServerPfad->setText(QStringLiteral("/htdocs/newsletter/bilder/"));
    f->txtHTTPPfad->setText(QStringLiteral("http://www.example.org/newsletter/bilder/"));
    f->txtBetreff->setText(QStringLiteral("Unser Newsletter im Dezember – Neuigkeiten & Termine"));
    // sampleFile() creates the file and returns its full path, so the attachment entries point to
    // files that exist on disk.
    f->lstAttachments->addItem(sampleFile(QStringLiteral("anlagen/Preisliste 2027.pdf"), "%PDF-1.4\n"));
    f->lstAttachments->addItem(sampleFile(QStringLiteral("anlagen/Anfahrt.png"), "png"));
    return m_form;
}

// Null is ignored. After the call a pointer to any window but the main one is dangling; the main
// window is merely hidden and can be shown again by the next row.
void GallerySession::release(QWidget *window)
{
    if (!window)
        return;
    window->hide();
    if (window != m_form)
        delete window;
    // processEvents() does not deliver DeferredDelete events, so objects given to deleteLater()
    // could pile up over a walk without a running event loop. The null receiver covers the objects
    // of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
// Opened by its menu: the own template as a sample newsletter page.
QWidget *ownTemplateEditor(GallerySession &s)
{
    // The file is written before the editor is constructed. The angle brackets are entities, so
    // the page shows <ANREDE> and <NACHNAME> as text instead of having them parsed as tags.
    s.sampleFile(QStringLiteral("eigene_vorlage.html"),
                 "<html><head><title>Eigene Vorlage</title></head><body><h1>Unser Newsletter</h1>"
                 "<p>Hallo &lt;ANREDE&gt; &lt;NACHNAME&gt;,</p><p>hier steht der Text.</p></body></html>");
    return new eigene_vorlage1(s.form1());
}

// Opened by its menu: caption and part key as the opener gives them; the shipped part loads.
QWidget *partEditor(GallerySession &s, const char *caption, const char *key)
{
    // Caption and key are set after construction but before the window is returned, so they are in
    // place when it is shown. The caption is read as UTF-8, the key as Latin-1.
    auto *w = new teilvorlage1(s.form1());
    w->setWindowTitle(QString::fromUtf8(caption));
    w->Label1->setText(QString::fromLatin1(key));
    return w;
}

// The template installer halfway through one of its two phases, as its load step
// leaves the controls there.
QWidget *templateInstaller(bool replacing)
{
    auto *w = new scriptinstall();
    w->Image1->setVisible(replacing);
    w->Image2->setVisible(!replacing);
    w->Label2->setVisible(!replacing);
    w->xpProgress2->setVisible(!replacing);
    // A step is 16.66, about a sixth of 100. Three steps put the first bar at 49.98 while
    // replacing; when installing, two steps put the second bar at 33.32, matching "2 von 6".
    // Change the label and the factor together.
    if (replacing) {
        w->Label3->setText(QStringLiteral("Alte Scripte löschen..."));
        w->xpProgress1->setValue(3 * 16.66);
    } else {
        w->xpProgress1->setValue(40);
        w->Label2->setText(QStringLiteral("Gesamt (2 von 6)"));
        w->xpProgress2->setValue(2 * 16.66);
    }
    return w;
}
}

QList<GalleryWindow> galleryWindows()
{
    using S = GallerySession;
    // Filling the table creates no window; that happens when a row's function is called, and
    // calling it again builds again. Rows for script_erstellen call s.form1() although the dialog
    // is not given it, so the main window exists before the dialog is constructed. Names become
    // picture file names and must therefore be unique.
    QList<GalleryWindow> list = {
        {"frmSplash", true, [](S &) -> QWidget * { return new frmSplash(); }},
        {"scriptinstall_1_Alte_Scripte", true, [](S &) { return templateInstaller(true); }},
        {"scriptinstall_2_Installieren", true, [](S &) { return templateInstaller(false); }},
        {"Form1_1_Willkommen", true, [](S &s) { return mainWindowTab(s, 1); }},
        {"Form1_2_Einstellungen", true, [](S &s) { return mainWindowTab(s, 2); }},
        {"Form1_3_Bilder-Upload", true, [](S &s) { return mainWindowTab(s, 3); }},
        {"Form1_4_E-Mail_Adressen", true, [](S &s) { return mainWindowTab(s, 4); }},
        {"Form1_5_Newsletter", true, [](S &s) { return mainWindowTab(s, 5); }},
        {"Form1_6_Anlagen", true, [](S &s) { return mainWindowTab(s, 6); }},
        {"Form1_7_Weitere_Einstellungen", true, [](S &s) { return mainWindowTab(s, 7); }},
        {"Form1_8_Archivierung", true, [](S &s) { return mainWindowTab(s, 8); }},
        {"Form1_9_Versand", true, [](S &s) { return mainWindowTab(s, 9); }},
        {"frmLog", true, logWindow},
        {"uebertragung_ok", true,
         [](S &s) -> QWidget * { return new uebertragung_ok(s.form1()->txtBetreff->Text()); }},
        {"uebertragung_ok_ohne_Archivkopie", true,
         [](S &s) -> QWidget * { return new uebertragung_ok(s.form1()->txtBetreff->Text(), nullptr, 2); }},
        {"hinedit_neu", true, [](S &s) { return recipientDialog(s, false); }},
        {"hinedit_editieren", true, [](S &s) { return recipientDialog(s, true); }},
        {"import1", true,
         [](S &s) { return importDialog<import1>(s, "Wahr;eva@example.org;Eva;Stein;Frau\r\n"); }},
        {"import2", true,
         [](S &s) { return importDialog<import2>(s, "eva@example.org\r\nfritz@example.org\r\n"); }},
        {"export1", true, [](S &) -> QWidget * { return new export1(); }},
        {"absenderliste", true, [](S &s) -> QWidget * { return new absenderliste(s.form1()); }},
        {"nl_vorschau", true, [](S &s) -> QWidget * { return new nl_vorschau(s.form1()); }},
        {"vorschau_text", true, [](S &s) -> QWidget * { return new vorschau_text(s.form1()); }},
        {"abmeldelink1", true, [](S &s) -> QWidget * { return new abmeldelink1(s.form1()); }},
        {"abmeldelink2", true, [](S &s) -> QWidget * { return new abmeldelink2(s.form1()); }},
        {"textmarke1_1_Eingabe", true, [](S &s) -> QWidget * { return new textmarke1(s.form1()); }},
        {"textmarke1_2_Hinweis", true, [](S &s) { return anchorHintStep(s); }},
        {"eigene_vorlage1", true, ownTemplateEditor},
        {"teilvorlage1_header", true, [](S &s) { return partEditor(s, "Teilvorlagenbereich: HEADER", "header"); }},
        {"teilvorlage1_footer", true, [](S &s) { return partEditor(s, "Teilvorlagenbereich: FOOTER", "footer"); }},
        {"uploadmessage", true, [](S &) -> QWidget * { return new uploadmessage(); }},
        {"copyright1_1_Programm", true, [](S &) { return tabOf(new copyright1(), 1); }},
        {"copyright1_2_Hersteller", true, [](S &) { return tabOf(new copyright1(), 2); }},
        {"fehlerform", true, [](S &) -> QWidget * { return new fehlerform(); }},
        {"script_erstellen_1_PHP-Script", true, [](S &s) { s.form1(); return tabOf(new script_erstellen(), 1); }},
        {"script_erstellen_2_HTML-Code", true, [](S &s) { s.form1(); return tabOf(new script_erstellen(), 2); }},
        {"script_erstellen_3_Upload", true, [](S &s) { s.form1(); return tabOf(new script_erstellen(), 3); }},
        {"anabmeldung1_1_eMail-Text", true, [](S &s) { return tabOf(new anabmeldung1(s.form1()), 1); }},
        {"anabmeldung1_2_Header", true, [](S &s) { return tabOf(new anabmeldung1(s.form1()), 2); }},
        {"anabmeldung1_3_Erkannte_Felder", true, [](S &s) { return tabOf(new anabmeldung1(s.form1()), 3); }},
        // Opened by the mailbox window before that one is shown.
        {"emailanab_konto", true, [](S &s) -> QWidget * { return new emailanab_konto(s.form1()); }},
        {"moxKinetel_Eigenschaften", true, propertyFrame},
        {"moxKinetel_frmAbout", true,
         [](S &) -> QWidget * {
             // As the control's ShowAboutBox opens it: sized to its last line, the gradient drawn.
             auto *box = new frmAbout();
             box->SetFormSize();
             return box;
         }},
    };
    return list;
}

void showForGallery(QWidget *window)
{
    window->show();
    // Laying out a window can post further layout requests and repaints, so one pass may not
    // settle it. The fixed number of rounds also keeps a window that goes on posting events from
    // holding up the walk.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void useGermanInterface()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Static because installTranslator() does not take ownership, and the translator has to live
    // as long as it is installed. Once loaded it is no longer empty, so a repeated call does not
    // install it twice; after a failed load Qt's texts stay as they are and the next call tries
    // again. The arguments resolve to names such as qtbase_de.qm.
    static QTranslator qtTranslator;
    if (qtTranslator.isEmpty()
        && qtTranslator.load(QLocale(QLocale::German), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
}
