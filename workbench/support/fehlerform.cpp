#include "workbench/support/fehlerform.h"

#include "common/PauseSeconds.h"
#include "common/Forms.h"
#include "common/Product.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "platform/mail/MessageObject.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/Captions.h"
#include "platform/widgets/RichTextBox.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "workbench/sending/RunState.h"
#include "workbench/sending/frmLog.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// Holds the one current window. The QPointer becomes null by itself when the window is destroyed,
// so existing() cannot hand out a dangling pointer. It is returned by reference because report
// assigns to it.
QPointer<fehlerform> &loaded()
{
    static QPointer<fehlerform> form;
    return form;
}

// The order is tied to the values list in fillPlaceholders: the index found here selects the value
// there, so both must change together.
const QStringList kPlaceholders = {"<NUMMER>", "<BEZEICHNUNG>", "<FORM>", "<DATUM>", "<PROGRAMMNAME>", "<VERSION>"};

// The system's general date form: short date with a four-digit year, then the time.
QString generalDateTime(const QDateTime &t)
{
    const QLocale loc;
    QString dateFormat = loc.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened, for example "dd.MM.yy" to "dd.MM.yyyy". The check comes first
    // because replacing inside "yyyy" would double it to eight letters.
    if (!dateFormat.contains("yyyy"))
        dateFormat.replace("yy", "yyyy");
    return loc.toString(t.date(), dateFormat) + " " + loc.toString(t.time(), "HH:mm:ss");
}
}

fehlerform::fehlerform(QWidget *parent) : QDialog(parent)
{
    setObjectName("fehlerform");
    setWindowTitle(QStringLiteral("Fehler"));
    createControls();
    // The sender's data stay out of sight until Command3 asks for them.
    Frame1->hide();
}

fehlerform::~fehlerform() = default;

fehlerform *fehlerform::existing() { return loaded(); }

// The angle brackets are escaped so that the HTML parser keeps the placeholders as text instead of
// dropping them as unknown tags. Once loaded they read "<NUMMER>" and so on, which is the spelling
// kPlaceholders searches for.
QString fehlerform::reportTemplate()
{
    // Bold placeholders; the last line's three values are bold italic with their blanks.
    return QStringLiteral(
        "<html><body style=\"font-family:Arial; font-size:10pt;\">"
        "<p>Fehlermeldung:</p><p><b>&lt;NUMMER&gt;</b></p><p></p>"
        "<p>Fehlerbeschreibung:</p><p><b>&lt;BEZEICHNUNG&gt;</b></p><p></p>"
        "<p>Betrifft die Form:</p><p><b>&lt;FORM&gt;</b></p><p></p><p></p>"
        "<p>Der Fehler ist am <b><i>&lt;DATUM&gt; </i></b>im Programm<b><i> &lt;PROGRAMMNAME&gt; </i></b>"
        "mit der Version <b><i>&lt;VERSION&gt; </i></b>aufgetreten.</p>"
        "</body></html>");
}

void fehlerform::createControls()
{
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(pal);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName("Image1");
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Label4 = new QLabel(QStringLiteral("Es ist ein Fehler aufgetaucht..."), Picture1);
    Label4->setObjectName("Label4");
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Label5 = new QLabel(QStringLiteral("Sie können den Fehler ignorieren, indem Sie auf \"Weiter\" klicken. Da wir stets an "
                                       "einer Lösung von entstandenen Fehlern interessiert sind, lassen Sie uns den "
                                       "Fehlerbericht bitte zukommen."),
                        Picture1);
    Label5->setObjectName("Label5");
    Label5->setWordWrap(true);
    auto *headerText = new QVBoxLayout;
    headerText->addWidget(Label4);
    headerText->addWidget(Label5);
    auto *header = new QHBoxLayout(Picture1);
    header->addWidget(Image1, 0, Qt::AlignTop);
    header->addLayout(headerText, 1);
    Line3D1 = new QFrame(this);
    Line3D1->setObjectName("Line3D1");
    Line3D1->setFrameShape(QFrame::HLine);
    Line3D1->setFrameShadow(QFrame::Sunken);

    RichTextBox1 = new RichTextBox(this);
    RichTextBox1->setObjectName("RichTextBox1");
    Captions::name(RichTextBox1, QStringLiteral("Fehlermeldung"));
    RichTextBox1->setTextRTF(reportTemplate());
    RichTextBox1->setLocked(true);

    Command1 = new moxCommand3(QStringLiteral("&Weiter"), this);
    Command1->setObjectName("Command1");
    Command2 = new moxCommand3(QStringLiteral("Programm &beenden"), this);
    Command2->setObjectName("Command2");
    Command3 = new moxCommand3(QStringLiteral("Fehler an Support senden..."), this);
    Command3->setObjectName("Command3");
    Command1->setDefault(true);

    Frame1 = new QGroupBox(QStringLiteral("Ihre Daten"), this);
    Frame1->setObjectName("Frame1");
    Label6 = new QLabel(QStringLiteral("Wenn Sie eine Antwort von uns wünsche, dann geben Sie bitte Ihre eMail-Adresse in "
                                       "das dafür vorgesehene Feld ein. Eine Kopie dieser Übermittlung wird dann auch an "
                                       "Ihr Postfach gesendet."),
                        Frame1);
    Label6->setObjectName("Label6");
    Label6->setWordWrap(true);
    moxText1 = new moxText(moxText::LineBox, Frame1);
    moxText1->setObjectName("moxText1");
    moxText1->setCaption(QStringLiteral("eMail:"));
    Label7 = new QLabel(QStringLiteral("Wenn Sie dieses Feld leer lassen, wird die eMail anonym versendet."), Frame1);
    Label7->setObjectName("Label7");
    Label7->setWordWrap(true);
    lblSupportAddress = new QLabel(Frame1);
    lblSupportAddress->setObjectName("lblSupportAddress");
    lblSupportAddress->setWordWrap(true);
    lblSupportAddress->setTextFormat(Qt::PlainText);
    Command4 = new moxCommand3(QStringLiteral("Fehlermeldung jetzt senden"), Frame1);
    Command4->setObjectName("Command4");
    auto *frame = new QVBoxLayout(Frame1);
    frame->addWidget(Label6);
    frame->addWidget(moxText1);
    frame->addWidget(Label7);
    frame->addWidget(lblSupportAddress);
    frame->addWidget(Command4, 0, Qt::AlignRight);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    for (QLabel *carrier : {Label1, Label2, Label3})
        carrier->hide();

    moxSMTP1 = new moxSMTP(this);
    moxSMTP1->setObjectName("moxSMTP1");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    // Tab goes along the button row from left to right.
    setTabOrder(RichTextBox1, Command3);
    setTabOrder(Command3, Command2);
    setTabOrder(Command2, Command1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(Picture1);
    layout->addWidget(Line3D1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(RichTextBox1, 1);
    body->addLayout(buttons);
    body->addWidget(Frame1);
    layout->addLayout(body, 1);
    resize(520, 460);

    connect(Command1, &moxCommand3::clicked, this, [this] { reject(); });
    connect(Command2, &moxCommand3::clicked, this, &fehlerform::unloadAllFormsGuarded);
    connect(Command3, &moxCommand3::clicked, this, [this] {
        showSupportAddress();
        Frame1->show();
        Command3->setEnabled(false);
    });
    connect(Command4, &moxCommand3::clicked, this, &fehlerform::SendErrorReport);
    // Every protocol line goes to the log window, whatever the main window's toggle says.
    connect(moxSMTP1, &moxSMTP::LogLine, this, [](const QString &line) { frmLog::addProtocolLine(line); });
}

void fehlerform::showSupportAddress()
{
    lblSupportAddress->setText(QStringLiteral("Der Bericht geht an %1 über den Mailserver %2, Port %3 (Einstellungen "
                                              "im Abschnitt [Support]).")
                                   .arg(Product::SupportMailAddress(), Product::SupportSmtpHost(),
                                        QString::number(Product::SupportSmtpPort())));
}

// The base class handles the event first, then activation starts the filling and beeping.
// Activations that arrive while Form_Activate is still pausing are ignored, or the beeps would
// nest. The window may be gone after that call, so the result is kept in a local and no member is
// touched.
bool fehlerform::event(QEvent *e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activating)
        Form_Activate();
    return handled;
}

// Needs the three labels set beforehand, which report does before it opens the window. The flag
// keeps later activations from searching again: an inserted description containing "<DATUM>" would
// otherwise be taken for a placeholder.
void fehlerform::fillPlaceholders()
{
    if (m_filled)
        return;
    m_filled = true;
    const QStringList values = {Label1->text(), Label2->text(), Label3->text(),
                                generalDateTime(QDateTime::currentDateTime()), Product::name(), Product::version()};
    // One pass, left to right: each placeholder is filled once, and text that was
    // inserted (which may itself look like a placeholder) is never searched again.
    QTextDocument *doc = RichTextBox1->document();
    QTextCursor from(doc);
    for (;;) {
        QTextCursor best;
        int which = -1;
        // Each round searches all placeholders from the same point and keeps the earliest hit.
        // With number 13 and description "Bad <FORM>", round one fills <NUMMER> and round two
        // <BEZEICHNUNG>; the search then resumes behind the inserted "<FORM>", so round three
        // finds the template's own.
        for (int i = 0; i < kPlaceholders.size(); ++i) {
            const QTextCursor hit = doc->find(kPlaceholders[i], from, QTextDocument::FindCaseSensitively);
            if (!hit.isNull() && (best.isNull() || hit.selectionStart() < best.selectionStart())) {
                best = hit;
                which = i;
            }
        }
        if (which < 0)
            break;
        // The inserted value takes the placeholder's own character format.
        QTextCursor at(doc);
        // charFormat() describes the character before the cursor. At the start of <DATUM> that
        // would be the plain blank after "am"; one position further it is the bold italic "<".
        at.setPosition(best.selectionStart() + 1);
        const QTextCharFormat format = at.charFormat();
        // Inserting replaces the selected placeholder and leaves the cursor behind the new text,
        // which is why the format was copied beforehand.
        best.insertText(values[which], format);
        from = best; // just after the inserted value
    }
}

void fehlerform::beep() { QApplication::beep(); }

// Runs on each activation that is not already in progress: the text is filled just the first time,
// while the three beeps, with a pause of 1 between them, come every time. After each pause self is
// checked, since the window may have been destroyed meanwhile; m_activating is cleared only if it
// still exists.
void fehlerform::Form_Activate()
{
    FormBusy busy(this);
    m_activating = true;
    QPointer<fehlerform> self(this);
    fillPlaceholders();
    beep();
    PauseSeconds(1);
    if (self) {
        beep();
        PauseSeconds(1);
    }
    if (self) {
        beep();
        m_activating = false;
    }
}

void fehlerform::unloadAllFormsGuarded()
{
    if (m_unloading)
        return;
    // As the main window's own quit: not while a send run, a fetch or a transfer
    // (this window's report as well) would be cut off.
    if (const QString refusal = RunState::refusal(); !refusal.isEmpty()) {
        MsgBox(refusal, Prompt::Buttons::Ok, Prompt::Icon::Information);
        return;
    }
    m_unloading = true;
    QPointer<fehlerform> self(this);
    UnloadAllForms();
    if (self)
        m_unloading = false;
}

// Prepares the mail, connects, sends and disconnects. From the moment the button is disabled and
// the hourglass set, every return has to go through restore(), or both would stay that way.
void fehlerform::SendErrorReport()
{
    FormBusy busy(this);
    Frame1->hide();
    Command3->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = [this] {
        Command3->setEnabled(true);
        QApplication::restoreOverrideCursor();
    };

    {
        // The inner block ends the converter's life before the connection is made; the converted
        // text comes back through html.
        MessageObject message;
        QString html;
        message.ConvertRichText(RichTextBox1->TextRTF(), true, QString(), html);
        moxSMTP1->setHtmlBody(html);
    }
    moxSMTP1->setHost(Product::SupportSmtpHost());
    moxSMTP1->setPort(Product::SupportSmtpPort());
    moxSMTP1->setMailer(Product::caption() + "  (" + Product::MakerWebAddress() + ")");
    // A typed address becomes both sender and copy recipient; with an empty field the support
    // address is the sender and no copy goes out. moxSMTP1 lives as long as the window, so the
    // copy address must be cleared explicitly: one typed for an earlier attempt would otherwise
    // still be set.
    const QString typed = moxText1->Text();
    if (!typed.isEmpty()) {
        moxSMTP1->setFromAddress(typed);
        moxSMTP1->setCopyTo(typed);
    } else {
        moxSMTP1->setFromAddress(Product::SupportMailAddress());
        moxSMTP1->setCopyTo(QString());
    }
    moxSMTP1->setRecipient(Product::SupportMailAddress());
    moxSMTP1->setSubject("Fehlermeldung aus " + Product::name() + " " + Product::version());
    moxSMTP1->setTextBody(QString());
    moxSMTP1->setEncodeHeaders(true);
    moxSMTP1->setQuotedPrintable(true);
    moxSMTP1->ClearAttachments();

    if (!moxSMTP1->Connect()) {
        MsgBox("Fehler beim Verbinden mit dem Mailserver\r\n" + moxSMTP1->LastErrorText());
        restore();
        return;
    }
    // A result of 0 or below counts as failure. Unlike after a failed Connect, the connection is
    // open here and has to be closed before returning.
    if (moxSMTP1->Send() < 1) {
        MsgBox("Fehler beim Versenden der Nachricht\r\n" + moxSMTP1->LastErrorText());
        moxSMTP1->Disconnect();
        restore();
        return;
    }
    moxSMTP1->Disconnect();
    restore();
    const auto answer = MsgBox(QStringLiteral("Übermittlung erfolgreich abgeschlossen.\r\rWenn Sie das "
                                              "Übertragungsprotokoll sehen wollen,\rdann klicken Sie auf \"Ja\"."),
                               Prompt::Buttons::YesNo, Prompt::Icon::Information, QStringLiteral("Support"));
    // The log already holds this transfer, because the LogLine connection made in createControls
    // passes on each line as it arrives.
    if (answer == Prompt::Answer::Yes)
        frmLog::showLogModal();
}

// Creates the window if none is loaded, stores the error and blocks until the window closes. If it
// is already visible, the call only changes the hidden labels and returns, so text already filled
// in keeps describing the earlier error.
void fehlerform::report(int number, const QString &description, const QString &formName)
{
    QPointer<fehlerform> &form = loaded();
    if (!form)
        form = new fehlerform();
    form->Label1->setText(QString::number(number));
    form->Label2->setText(description);
    form->Label3->setText(formName);
    if (form->isVisible())
        return; // already open over the failed procedure
    form->setWindowModality(Qt::ApplicationModal);
    execAndDelete(form);
    // Unloaded: the next report starts from the design template.
    form = nullptr;
}

// Has to run before the first error that should appear in this window; startProgram calls it ahead
// of creating the splash window.
void fehlerform::installAsErrorReport() { setErrorReportHandler(&fehlerform::report); }
