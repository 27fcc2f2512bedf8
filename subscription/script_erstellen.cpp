#include "subscription/script_erstellen.h"

#include "subscription/ScriptGenerator.h"
#include "subscription/ScriptUpload.h"

#include "common/BusyCursor.h"
#include "common/Forms.h"
#include "common/PasswordNotice.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/TextHelpers.h"
#include "common/VbConvert.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The script texts and the upload account live in separate sections. Generate() writes just the
// first and StoreFtpData() just the second, while storeAllFields() writes both.
const QString kScript = QStringLiteral("Script");
const QString kFtp = QStringLiteral("Script_FTP");

moxText *lineBox(QWidget *parent, const char *name, const QString &label, const QString &tip = {})
{
    auto *box = new moxText(moxText::LineBox, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCaption(label);
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

moxCommand3 *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = {})
{
    auto *b = new moxCommand3(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

xpCheck *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new xpCheck(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}


}  // namespace

script_erstellen::script_erstellen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("script_erstellen"));
    setWindowTitle(QStringLiteral("An- und Abmeldescript in PHP und HTML erstellen"));

    auto *layout = new QVBoxLayout(this);
    auto *headline = new QLabel(QStringLiteral("An- und Abmeldescript (PHP) erstellen und veröffentlichen"), this);
    headline->setObjectName(QStringLiteral("headline"));
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    auto *intro = new QLabel(
        QStringLiteral("Hier haben Sie die Möglichkeit ein An- und Abmeldescript im PHP-Format auf Ihren Server zu "
                       "laden. Gleichzeitig wird auch eine INDEX.HTML Datei hochgeladen, welche den HTML-Code und die "
                       "Eingabefelder für die An- bzw. Abmeldung beinhaltet. Sie können auch den Code im 2. Reiter "
                       "kopieren und manuell in Ihre Homepage einfügen."),
        this);
    intro->setObjectName(QStringLiteral("intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    moxTabStrip1 = new moxTabStrip(this);
    // The create functions also set the member pointers of their controls. The connections further
    // down use those pointers, so all three tabs have to exist before them.
    moxTabStrip1->setObjectName(QStringLiteral("moxTabStrip1"));
    moxTabStrip1->AddTab(QStringLiteral("&1.) PHP-Script"), createScriptTab());
    moxTabStrip1->AddTab(QStringLiteral("&2.) HTML-Code"), createHtmlTab());
    moxTabStrip1->AddTab(QStringLiteral("&3.) Upload"), createUploadTab());
    moxTabStrip1->setSelectedTab(1);
    layout->addWidget(moxTabStrip1);

    versionLabel = new QLabel(QStringLiteral("Aktuelle Version des Scripts: ") + ScriptGenerator::version(), this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    layout->addWidget(versionLabel);

    connect(Command1, &moxCommand3::Click, this, &script_erstellen::Generate);
    connect(Command3, &moxCommand3::Click, this, &QDialog::reject);
    connect(Command4, &moxCommand3::Click, this, &QDialog::reject);
    connect(Command5, &moxCommand3::Click, this, &script_erstellen::Preview);
    connect(Command6, &moxCommand3::Click, this, &script_erstellen::CopyCode);
    connect(Command7, &moxCommand3::Click, this, &script_erstellen::SaveLocally);
    connect(Command2, &moxCommand3::Click, this, &script_erstellen::Upload);
    // load() sets this box from the settings. Without the m_loading test, a Click raised by that
    // would write the account back in the middle of loading.
    connect(datensichern, &xpCheck::Click, this, [this] {
        if (!m_loading)
            StoreFtpData();
    });
    connect(DIVlayer, &xpCheck::Click, this, &script_erstellen::DivLayerClick);
    // This has to be connected before load() runs, because load() selects the first layout and
    // relies on the change to fetch the matching page.
    connect(moxText1, &moxText::Change, this, &script_erstellen::ChooseLayout);
    // The sender follows the recipient on each change, so a sender typed by hand is replaced when
    // the address is edited again. Whoever sets both boxes from code must set an_mail first.
    connect(an_mail, &moxText::Change, this, [this] { from_mail->setText(an_mail->Text()); });
    // The button puts in a suggested text and replaces whatever the box holds. The next two
    // connections work alike, for the closing line and for the standard FTP port.
    connect(angaben_mail, &moxText::ButtonClick, this,
            [this] { angaben_mail->setText(QStringLiteral("Sie haben folgende Angaben gemacht:")); });
    connect(gesendet_mail, &moxText::ButtonClick, this,
            [this] { gesendet_mail->setText(QStringLiteral("Die Nachricht wurde gesendet. Vielen Dank!")); });
    connect(txtPort, &moxText::ButtonClick, this, [this] { txtPort->setText(QStringLiteral("21")); });
    // txtHidden is never shown. It serves as a channel: a text put into it raises Change, and the
    // handler passes that text on to be shown in picProgress.
    connect(txtHidden, &moxText::Change, this, [this] { ScriptUpload::showProgressText(picProgress, txtHidden->Text()); });

    // Taken after all widgets are in place, as the hint depends on them. Each dimension is raised
    // separately: a hint of 700x500 gives a fixed size of 700x560.
    setFixedSize(sizeHint().expandedTo(QSize(640, 560)));
    load();
}

script_erstellen::~script_erstellen() = default;

void script_erstellen::showModal()
{
    execAndDelete(new script_erstellen());
}

QString script_erstellen::scriptsFolder() { return ProgramFolder::file(QStringLiteral("scripts")); }

QWidget *script_erstellen::createScriptTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabScript"));
    auto *layout = new QVBoxLayout(page);
    an_mail = lineBox(page, "an_mail", QStringLiteral("Ihre eMail-Adresse:"),
                      QStringLiteral("Die eMail-Adresse, welche die An- und Abmeldungen empfängt."));
    betreff_mail = lineBox(page, "betreff_mail", QStringLiteral("Betreffzeile der eMail:"));
    from_mail = lineBox(page, "from_mail", QStringLiteral("Angezeigte Absenderadresse:"),
                        QStringLiteral("Z. B. Ihre eMail-Adresse oder Ihr Name."));
    angaben_mail = lineBox(page, "angaben_mail", QStringLiteral("Überschrift der Bestätigungsseite:"));
    angaben_mail->setButtonVisible(true);
    angaben_mail->setButtonToolTip(QStringLiteral("Vorschlag einfügen"));
    angaben_mail->setButtonAccessibleName(QStringLiteral("Vorschlag für die Überschrift der Bestätigungsseite einfügen"));
    gesendet_mail = lineBox(page, "gesendet_mail", QStringLiteral("Letzte Zeile der Bestätigungsseite:"));
    gesendet_mail->setButtonVisible(true);
    gesendet_mail->setButtonToolTip(QStringLiteral("Vorschlag einfügen"));
    gesendet_mail->setButtonAccessibleName(QStringLiteral("Vorschlag für die letzte Zeile der Bestätigungsseite einfügen"));
    werbung = checkBox(page, "werbung",
                       QStringLiteral("Dürfen wir auf der Bestätigungsseite eine Werbezeile für den "
                                      "Orvane-Newsletter anzeigen?"));
    moxPHP = new moxText(moxText::MultiLineBox, page);
    moxPHP->setObjectName(QStringLiteral("moxPHP"));
    Captions::name(moxPHP, QStringLiteral("PHP-Script"));
    moxPHP->setText(QStringLiteral("Hier erscheint das generierte PHP Script..."));
    for (QWidget *w : {static_cast<QWidget *>(an_mail), static_cast<QWidget *>(betreff_mail),
                       static_cast<QWidget *>(from_mail), static_cast<QWidget *>(angaben_mail),
                       static_cast<QWidget *>(gesendet_mail), static_cast<QWidget *>(werbung)})
        layout->addWidget(w);
    layout->addWidget(moxPHP, 1);
    auto *buttons = new QHBoxLayout;
    Command1 = button(page, "Command1", QStringLiteral("&Generieren"));
    Command1->setDefault(true);
    Command3 = button(page, "Command3", QStringLiteral("&Abbrechen"));
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    layout->addLayout(buttons);
    return page;
}

// The layout list stays empty here. load() adds its entries once the signals are connected, so
// that selecting the first one also loads a page.
QWidget *script_erstellen::createHtmlTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabHtml"));
    auto *layout = new QVBoxLayout(page);
    moxText1 = new moxText(moxText::DropDownList, page);
    moxText1->setObjectName(QStringLiteral("moxText1"));
    moxText1->setCaption(QStringLiteral("Wählen Sie hier eine HTML-Darstellung der Anmeldung:"));
    moxText1->setToolTip(QStringLiteral("Bitte wählen Sie..."));
    DIVlayer = checkBox(page, "DIVlayer", QStringLiteral("DIV-Layer verwenden"));
    moxHTML = new moxText(moxText::MultiLineBox, page);
    moxHTML->setObjectName(QStringLiteral("moxHTML"));
    Captions::name(moxHTML, QStringLiteral("HTML-Code"));
    moxHTML->setText(QStringLiteral("Hier erscheint der generierte HTML Code..."));
    Command5 = button(page, "Command5", QStringLiteral("Vorschau im Standard-Browser"),
                      QStringLiteral("In Ihrem Standard-Browser wird der erzeugte HTML-Code angezeigt."));
    Command6 = button(page, "Command6", QStringLiteral("Code in die Zwischenablage kopieren"),
                      QStringLiteral("Mit Strg+V können Sie den Code z. B. in Ihre Webseite einfügen."));
    layout->addWidget(moxText1);
    layout->addWidget(DIVlayer);
    layout->addWidget(moxHTML, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *script_erstellen::createUploadTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tabUpload"));
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *instructions = new QLabel(
        QStringLiteral("Sie müssen zuerst Ihre FTP-Zugangsdaten in die linken Felder eingeben. Nachdem Sie im Reiter 1 "
                       "das PHP-Script konfiguriert, erstellt und im Reiter 2 den entsprechenden HTML-Code gewählt "
                       "haben, klicken Sie bitte auf den Button \"Uploaden\" um das Script und die HTML-Datei auf Ihren "
                       "Server zu laden.\n\nBitte beachten Sie, dass wir von Zeit zu Zeit das Script updaten, daher "
                       "sollten Sie hier immer die aktuelle Versionsnummer des Script überprüfen. Ist eine neue Version "
                       "vorhanden, dann klicken Sie einfach wieder auf \"Uploaden\" um das aktuelle Script auf dem "
                       "Server zu laden."),
        page);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);

    Frames1 = new QGroupBox(QStringLiteral(" FTP-Zugangsdaten "), page);
    Frames1->setObjectName(QStringLiteral("Frames1"));
    auto *frame = new QVBoxLayout(Frames1);
    txtHostName = lineBox(Frames1, "txtHostName", QStringLiteral("Host / Server"));
    txtUserName = lineBox(Frames1, "txtUserName", QStringLiteral("Benutzername:"));
    txtPassword = lineBox(Frames1, "txtPassword", QStringLiteral("Passwort:"));
    txtPassword->setPasswordMode(true);
    txtPort = lineBox(Frames1, "txtPort", QStringLiteral("Port:"), QStringLiteral("Welcher Port?\nDer Standard-Port ist der Port 21."));
    txtPort->setText(QStringLiteral("21"));
    txtPort->setButtonVisible(true);
    txtPort->setButtonToolTip(QStringLiteral("Hier klicken um die Standard-Portnummer zu übernehmen."));
    txtVerzeichnis = lineBox(Frames1, "txtVerzeichnis", QStringLiteral("Serververzeichnis:"),
                             QStringLiteral("Verzeichnisangabe\nZ. B. /html/verzeichnis/"));
    datensichern = checkBox(Frames1, "datensichern", QStringLiteral("Daten sichern"));
    for (QWidget *w : {static_cast<QWidget *>(txtHostName), static_cast<QWidget *>(txtUserName),
                       static_cast<QWidget *>(txtPassword), static_cast<QWidget *>(txtPort),
                       static_cast<QWidget *>(txtVerzeichnis), static_cast<QWidget *>(datensichern)})
        frame->addWidget(w);
    left->addWidget(Frames1);
    left->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(instructions);
    auto *statusLabel = new QLabel(QStringLiteral("Übertragungsprotokoll:"), page);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    right->addWidget(statusLabel);
    txtStatus = new moxText(moxText::MultiLineBox, page);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    Captions::link(statusLabel, txtStatus);
    right->addWidget(txtStatus, 1);
    picProgress = new QLabel(page);
    picProgress->setObjectName(QStringLiteral("picProgress"));
    picProgress->setFixedHeight(18);
    // A styled frame: a sunken panel's light lower edge vanishes on a light window.
    picProgress->setFrameShape(QFrame::StyledPanel);
    picProgress->setFrameShadow(QFrame::Sunken);
    right->addWidget(picProgress);
    txtHidden = new moxText(moxText::LineBox, page);
    txtHidden->setObjectName(QStringLiteral("txtHidden"));
    txtHidden->hide();
    // Not an input field for the user: load() hides it, and SaveLocally() borrows its folder
    // dialog.
    moxText2 = new moxText(moxText::LineBox, page);
    moxText2->setObjectName(QStringLiteral("moxText2"));
    auto *buttons = new QHBoxLayout;
    Command2 = button(page, "Command2", QStringLiteral("&Uploaden"));
    Command7 = button(page, "Command7", QStringLiteral("Lokal &speichern"));
    Command4 = button(page, "Command4", QStringLiteral("&Schließen"));
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command7);
    buttons->addWidget(Command4);
    right->addLayout(buttons);

    // The stretch factors share the width 2 to 3 as far as the minimum sizes allow: 600 pixels
    // become 240 for the account and 360 for the log.
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);
    return page;
}

// Restores the dialog in an order that matters: folder, layouts, upload account, then the values
// that need a number conversion. The inner try handles settings that are not there yet; the outer
// one reports other runtime errors, and the dialog still opens with what was filled in so far.
void script_erstellen::load()
{
    m_loading = true;
    try {
        // The folder has to be there before a layout is selected below, since that selection reads
        // a template from it and writes index.html into it.
        if (!FolderExists3(scriptsFolder()))
            QDir().mkpath(scriptsFolder());
        moxText1->AddItem(QStringLiteral("Einfache Darstellung"));
        moxText1->AddItem(QStringLiteral("In Tabelle formatierte Darstellung"));
        moxText1->AddItem(QStringLiteral("In Tabelle formatierte Darstellung 2"));
        // Raises the change: the first plain layout is loaded at every opening.
        moxText1->setListIndex(0);
        moxText2->hide();
        txtHostName->setText(Settings::get(kFtp, QStringLiteral("Host")));
        txtUserName->setText(Settings::get(kFtp, QStringLiteral("User")));
        {
            // Protected form revealed, an old clear value as it is; one that cannot be
            // read is kept as stored until a new password is typed.
            const QString stored = Settings::get(kFtp, QStringLiteral("Passwort"));
            const SecretProtection::Revealed password = SecretProtection::reveal(stored);
            // Assigned in both cases, so the member holds text exactly when the stored password
            // could not be read. storePassword() relies on that.
            m_unreadablePassword = password.kind == SecretProtection::Kind::Unreadable ? stored : QString();
            txtPassword->setText(password.text);
        }
        txtVerzeichnis->setText(Settings::get(kFtp, QStringLiteral("Verzeichnis")));
        txtPort->setText(Settings::get(kFtp, QStringLiteral("Port")));
        try {
            // With nothing stored, this conversion fails first and the script boxes below keep
            // their starting contents. The handler then stores both check box values as numbers,
            // so the next opening gets past both conversions.
            datensichern->setValue(VbConvert::toIntStrict(Settings::get(kFtp, QStringLiteral("Sichern"))));
            an_mail->setText(Settings::get(kScript, QStringLiteral("An")));
            betreff_mail->setText(Settings::get(kScript, QStringLiteral("Betreff")));
            // Has to come after an_mail: setting that box copies the address into from_mail, and
            // this line then puts the stored sender back.
            from_mail->setText(Settings::get(kScript, QStringLiteral("Von")));
            angaben_mail->setText(Settings::get(kScript, QStringLiteral("Angaben")));
            gesendet_mail->setText(Settings::get(kScript, QStringLiteral("Gesendet")));
            werbung->setValue(VbConvert::toIntStrict(Settings::get(kScript, QStringLiteral("Werbung"))));
        } catch (const RuntimeError &e) {
            // 13 is the type mismatch error of a failed conversion. Another number goes on to the
            // outer handler, which shows it to the user.
            if (e.number != 13)
                throw;
            // Nothing stored yet (or a damaged value): store what the boxes hold now.
            storeAllFields();
        }
    } catch (const RuntimeError &e) {
        MsgBox(QString::number(e.number) + " " + e.description, Prompt::Buttons::Ok);
    }
    // Reached after a handled error as well, because the outer handler does not rethrow. Were the
    // flag left set, ticking datensichern would no longer store the account.
    m_loading = false;
}

// Writes the current contents of the boxes under the same keys that load() reads. A password that
// cannot be protected does not stop the rest: the result is kept in passwordStored and reported
// after the last setting is written.
void script_erstellen::storeAllFields()
{
    Settings::set(kScript, QStringLiteral("An"), an_mail->Text());
    Settings::set(kScript, QStringLiteral("Betreff"), betreff_mail->Text());
    Settings::set(kScript, QStringLiteral("Von"), from_mail->Text());
    Settings::set(kScript, QStringLiteral("Angaben"), angaben_mail->Text());
    Settings::set(kScript, QStringLiteral("Gesendet"), gesendet_mail->Text());
    Settings::set(kScript, QStringLiteral("Werbung"), QString::number(werbung->Value()));
    Settings::set(kFtp, QStringLiteral("Host"), txtHostName->Text());
    Settings::set(kFtp, QStringLiteral("User"), txtUserName->Text());
    const bool passwordStored = storePassword();
    Settings::set(kFtp, QStringLiteral("Verzeichnis"), txtVerzeichnis->Text());
    Settings::set(kFtp, QStringLiteral("Port"), txtPort->Text());
    Settings::set(kFtp, QStringLiteral("Sichern"), QString::number(datensichern->Value()));
    if (!passwordStored)
        reportPasswordNotProtected();
}

// Returns false in one case: a password was typed but could not be protected. The setting is then
// unchanged, and the caller reports the failure, so that it can finish storing its other values
// first.
bool script_erstellen::storePassword()
{
    const QString typed = txtPassword->Text();
    // Handled before protect(), whose empty result counts as a failure further down. An emptied
    // box clears the setting, unless an unreadable password is being kept.
    if (typed.isEmpty()) {
        // Nothing secret to protect; an unreadable stored password stays as it was.
        if (m_unreadablePassword.isEmpty())
            Settings::set(kFtp, QStringLiteral("Passwort"), QString());
        return true;
    }
    const QString protectedText = SecretProtection::protect(typed);
    if (protectedText.isEmpty())
        return false;  // never in the clear, and the stored one stays
    Settings::set(kFtp, QStringLiteral("Passwort"), protectedText);
    // The new password has replaced the unreadable one, so there is nothing left to keep. From
    // here on, an emptied box really clears the setting.
    m_unreadablePassword.clear();
    return true;
}

void script_erstellen::reportPasswordNotProtected()
{
    MsgBox(PasswordNotice::notProtected(), Prompt::Buttons::Ok, Prompt::Icon::Critical,
           QStringLiteral("Daten sichern"));
}

// Creates the PHP text from the boxes of the first tab and saves it together with the page text as
// it stands in moxHTML, so both files in the scripts folder are renewed at once. The texts are
// then stored for the next opening. The upload account is not touched.
void script_erstellen::Generate()
{
    BusyCursor busy;
    ScriptGenerator::Texts texts;
    texts.an = an_mail->Text();
    texts.betreff = betreff_mail->Text();
    texts.von = from_mail->Text();
    texts.angaben = angaben_mail->Text();
    texts.gesendet = gesendet_mail->Text();
    // The generator gets a plain yes or no, 1 meaning ticked, while the settings below receive the
    // number itself because load() converts it back with toIntStrict().
    texts.werbung = werbung->Value() == 1;
    moxPHP->setText(ScriptGenerator::generate(texts));
    moxPHP->SaveToFile(scriptsFolder() + QStringLiteral("/sendescript.php"));
    moxHTML->SaveToFile(scriptsFolder() + QStringLiteral("/index.html"));
    Settings::set(kScript, QStringLiteral("An"), texts.an);
    Settings::set(kScript, QStringLiteral("Betreff"), texts.betreff);
    Settings::set(kScript, QStringLiteral("Von"), texts.von);
    Settings::set(kScript, QStringLiteral("Angaben"), texts.angaben);
    Settings::set(kScript, QStringLiteral("Gesendet"), texts.gesendet);
    Settings::set(kScript, QStringLiteral("Werbung"), QString::number(werbung->Value()));
}

// Puts the template for the selected layout into the page box and saves it as index.html, the file
// that Preview() opens. An empty name means that there is no template for this choice; box and
// file then stay as they are.
void script_erstellen::loadTemplate(bool divLayer)
{
    const QString name = ScriptGenerator::templateFileName(moxText1->ListIndex(), divLayer);
    if (name.isEmpty())
        return;
    // A missing template leaves the page box as it was; the save still runs.
    moxHTML->LoadFromFile(scriptsFolder() + "/" + name);
    moxHTML->SaveToFile(scriptsFolder() + QStringLiteral("/index.html"));
}

// Loads the plain layout first and the DIV variant over it when the box is ticked. If the selected
// layout has no name for a DIV template, the second step does nothing and the plain page remains.
void script_erstellen::ChooseLayout()
{
    loadTemplate(false);
    if (DIVlayer->Value() == 1)
        DivLayerClick();
}

// Works in both directions: ticking loads the DIV variant of the selected layout, unticking brings
// the plain one back.
void script_erstellen::DivLayerClick() { loadTemplate(DIVlayer->Value() == 1); }

// Opens the file and not the text box, so it shows the page as loadTemplate() or Generate() last
// saved it.
void script_erstellen::Preview() { CallWebsite(scriptsFolder() + QStringLiteral("/index.html")); }

// Copies the text of the box, not the saved file, so changes made in the box are included.
void script_erstellen::CopyCode()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(moxHTML->Text());
}

// Writes the script and the page into a folder of the user's choice. Existing files are replaced
// after a single question for both, and each step is noted in the log. The texts come straight
// from the two boxes, so a script that was not generated in this session is saved as whatever
// moxPHP shows.
void script_erstellen::SaveLocally()
{
    const QString folder = moxText2->BrowseForFolder(QStringLiteral("Bitte wählen Sie einen Ordner aus."));
    if (folder.isEmpty())
        return;
    const QString script = QStringLiteral("sendescript.php");
    const QString page = QStringLiteral("index.html");
    QStringList existing;
    // Collects the names already present. With both there, the question lists "sendescript.php,
    // index.html" and uses the plural wording; with one, the singular.
    for (const QString &name : {script, page})
        if (QFileInfo::exists(folder + "/" + name))
            existing << name;
    // The texts go to a single arg() call, which fills the places in one pass. With chained calls,
    // a folder name containing "%2" would itself be taken for a place to fill.
    if (!existing.isEmpty()
        && MsgBox(QStringLiteral("Im Ordner\r%1\rgibt es bereits: %2\r\r%3")
                      .arg(folder, existing.join(QStringLiteral(", ")),
                           existing.size() == 1 ? QStringLiteral("Soll die Datei ersetzt werden?")
                                                : QStringLiteral("Sollen die Dateien ersetzt werden?")),
                  Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Lokal speichern"),
                  Prompt::Answer::No)
               != Prompt::Answer::Yes)
        return;
    const QString crlf = QStringLiteral("\r\n");
    log(QStringLiteral("An- und Abmeldedateien werden gespeichert unter:") + crlf + folder + crlf + crlf);
    // Saves one box and logs the outcome. The differing line ends let the caller put a blank line
    // after the second file, ahead of the closing message.
    const auto save = [&](moxText *box, const QString &name, const QString &end) {
        const bool saved = box->SaveToFile(folder + "/" + name);
        log(QStringLiteral("Datei: <") + name
            + (saved ? QStringLiteral("> wurde gespeichert!") : QStringLiteral("> konnte nicht gespeichert werden!"))
            + end);
        return saved;
    };
    // Both results are taken before they are combined. Calling save() inside the condition would
    // skip the page once the script had failed, and the log would not mention it.
    const bool scriptSaved = save(moxPHP, script, crlf);
    const bool pageSaved = save(moxHTML, page, crlf + crlf);
    if (scriptSaved && pageSaved) {
        log(QStringLiteral("Vorgang erfolgreich abgeschlossen.") + crlf);
        return;
    }
    log(QStringLiteral("Vorgang mit Fehlern beendet.") + crlf);
    MsgBox(QStringLiteral("Die Dateien konnten nicht vollständig gespeichert werden. Bitte prüfen Sie, ob der "
                          "Ordner\r%1\rbeschreibbar ist und genug Speicherplatz hat.")
               .arg(folder),
           Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Lokal speichern"));
}

// Ticked, it stores the account as it stands in the boxes. Unticked, it wipes the stored one:
// host, user, password and directory become empty, the port goes back to 21 and "Sichern" to 0.
// The boxes keep their contents, so the account can still be used until the dialog closes.
void script_erstellen::StoreFtpData()
{
    const bool keep = datensichern->Value() == 1;
    Settings::set(kFtp, QStringLiteral("Host"), keep ? txtHostName->Text() : QString());
    Settings::set(kFtp, QStringLiteral("User"), keep ? txtUserName->Text() : QString());
    bool passwordStored = true;
    if (keep) {
        passwordStored = storePassword();
    } else {
        Settings::set(kFtp, QStringLiteral("Passwort"), QString());
        // The user has asked for the account to be forgotten, so the unreadable password is
        // dropped too. Otherwise storePassword() would go on treating an empty box as "keep the
        // old one".
        m_unreadablePassword.clear();
    }
    Settings::set(kFtp, QStringLiteral("Verzeichnis"), keep ? txtVerzeichnis->Text() : QString());
    Settings::set(kFtp, QStringLiteral("Port"), keep ? txtPort->Text() : QStringLiteral("21"));
    Settings::set(kFtp, QStringLiteral("Sichern"), keep ? QStringLiteral("1") : QStringLiteral("0"));
    // The message waits until the remaining settings are written, so a password that could not be
    // protected costs the user nothing but that one value.
    if (!passwordStored)
        reportPasswordNotProtected();
}

void script_erstellen::Upload()
{
    // The Retry/Cancel box runs a message loop: the window must outlive it.
    FormBusy busy(this);
    ScriptUpload::run(this);
}

// Adds no line break of its own. Callers pass the breaks with the text, which lets SaveLocally()
// choose the spacing between its entries.
void script_erstellen::log(const QString &text) { txtStatus->setSelText(text); }
