#include "workbench/sending/SendRun.h"

#include "common/Forms.h"
#include "common/PasswordNotice.h"
#include "common/Product.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/TextHelpers.h"
#include "common/VbConvert.h"
#include "platform/mail/moxSMTP.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxDataGrid.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "platform/widgets/xpProgress.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/sending/RunState.h"
#include "workbench/sending/SendStatus.h"
#include "workbench/sending/frmLog.h"
#include "workbench/sending/uebertragung_ok.h"
#include "workbench/settings/ServerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>

namespace {

// One marker in its two spellings: in the HTML source the angle brackets are escaped, in the plain
// text they are not. "!EMAIL!" has no brackets and is the same in both.
struct Marker {
    const char16_t *html;
    const char16_t *text;
};

// In the order they are replaced: a value holding a later marker is replaced again.
constexpr Marker kMarkers[] = {
    {u"&lt;ANREDE&gt;", u"<ANREDE>"},
    {u"&lt;VORNAME&gt;", u"<VORNAME>"},
    {u"&lt;NACHNAME&gt;", u"<NACHNAME>"},
    {u"&lt;EMAIL&gt;", u"<EMAIL>"},
    {u"!EMAIL!", u"!EMAIL!"},
    {u"&lt;EMPFAENGER_ANZAHL&gt;", u"<EMPFAENGER_ANZAHL>"},
};

// File names are at most 255 bytes (UTF-8 on disk); this leaves room for the
// point and the format.
constexpr qsizetype kMaxArchiveNameBytes = 200;

// Works on single UTF-16 units, so "a/b" becomes "a_b" and a character stored as a surrogate pair
// becomes "__". With no pairs left, archiveFileName can cut at any unit without splitting a
// character.
QString safeNamePart(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Other_Control || u == u'/' || u == u'\\' || c.category() == QChar::Other_Format
            || c.isSurrogate())
            out += u'_';
        else
            out += c;
    }
    return out;
}

}

QString SendRun::personalize(const QString &text, const RecipientRecord &r, int rowCount, bool html)
{
    // Must match kMarkers in order and length, as does the loop bound below. The address stands
    // twice because it serves both <EMAIL> and !EMAIL!.
    const QString values[] = {r.anrede, r.vorname, r.nachname, r.email, r.email, QString::number(rowCount)};
    QString out = text;
    for (int i = 0; i < 6; ++i) {
        const Marker &m = kMarkers[i];
        out = StringReplace(out, QString::fromUtf16(html ? m.html : m.text), values[i]);
    }
    return out;
}

QString SendRun::mailerIdentification()
{
    return Product::caption() + QStringLiteral(" (") + Product::MakerWebAddress() + u')';
}

QString SendRun::runFolderName(const QDateTime &when)
{
    // The day comes first, so these names do not sort by time. The resolution is one second, hence
    // the suffixes in createRunFolder.
    return when.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

QString SendRun::createRunFolder(const QString &archivFolder, const QDateTime &when)
{
    // This name is also the result when no folder could be made, so a caller cannot tell failure
    // from the return value.
    const QString base = runFolderName(when);
    QDir archiv(archivFolder);
    if (!archiv.exists())
        return base; // passed over: the paths then point to a folder that is not there
    // mkdir fails on an existing name, so the first free name wins even between two programs.
    for (int n = 1; n < 1000; ++n) {
        // The first try is the bare name, the second ends in "_2", the last in "_999".
        const QString name = n == 1 ? base : base + u'_' + QString::number(n);
        if (archiv.mkdir(name))
            return name;
        if (!archiv.exists(name))
            return base; // cannot create at all (rights, disk): passed over
    }
    return base;
}

QString SendRun::archiveFileName(const QString &address, const QString &format)
{
    QString name = safeNamePart(address);
    // Cut by bytes, not characters: 200 characters of a three-byte script are 600 bytes.
    if (name.size() > kMaxArchiveNameBytes)
        name.truncate(kMaxArchiveNameBytes);
    // Each unit takes at least one byte, so the cut to 200 units above drops nothing that would
    // have fitted and keeps this loop short. With three-byte characters it stops at 66 of them,
    // 198 bytes.
    while (name.toUtf8().size() > kMaxArchiveNameBytes)
        name.chop(1);
    // The underscore goes in front, so an empty address gives "_" and ".." gives "_..".
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("_") + name;
    // Filtered like the address, so a separator in the format cannot lead into another folder.
    // Sixteen units are at most 48 bytes, which with 200 for the name and one for the point makes
    // 249, below the limit of 255.
    QString ext = safeNamePart(format);
    if (ext.size() > 16)
        ext.truncate(16);
    return name + u'.' + ext;
}

std::optional<int> SendRun::portNumber(const QString &text)
{
    try {
        const int port = VbConvert::toIntStrict(text);
        // "0" and "65536" convert but are no ports, so they end as nullopt just like text whose
        // conversion throws.
        if (port < 1 || port > 65535)
            return std::nullopt;
        return port;
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

std::optional<int> SendRun::priorityCode(int listIndex)
{
    // Any other index, such as -1, gives nullopt, and putServerAndSender then leaves the control's
    // priority as it was.
    switch (listIndex) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 5;
    default: return std::nullopt;
    }
}

std::optional<int> SendRun::zipThreshold(bool zipOn, const QString &kbText)
{
    // Off is a real value, not "leave alone": the 0 is put into the control and replaces a
    // threshold from an earlier message, such as the 1000 of a test message. Only nullopt leaves
    // the old one standing.
    if (!zipOn)
        return 0;
    try {
        return VbConvert::valInt(kbText);
    } catch (const RuntimeError &) {
        return std::nullopt;
    }
}

// ---- The run on the main window ----

SendRun::SendRun(Form1 *form) : QObject(form), m_form(form)
{
    // The form is the QObject parent and deletes this object with itself; Qt then drops the
    // connections too.
    setObjectName(QStringLiteral("SendRun"));
    connect(m_form->cmdSend, &moxCommand3::Click, this, &SendRun::runSend);
    connect(m_form->cmdCancel, &moxCommand3::Click, this, &SendRun::cancelTransfer);
    connect(m_form->Command4, &moxCommand3::Click, this, &SendRun::followLogToggle);
    connect(m_form->moxSMTP1, &moxSMTP::Progress, this, &SendRun::showProgress);
    connect(m_form->moxSMTP1, &moxSMTP::LogLine, this, &SendRun::passProtocolLine);
}

QString SendRun::archiveFolder() { return ProgramFolder::file(QStringLiteral("archiv")); }

bool SendRun::subjectCheckPasses()
{
    if (!m_form->txtBetreff->Text().isEmpty())
        return true;
    const Prompt::Answer a = MsgBox(QStringLiteral("Sie haben die Betreffzeile nicht ausgefüllt.\r\rWollen Sie dies jetzt nachholen?"),
                                    Prompt::Buttons::YesNo, Prompt::Icon::Critical, QStringLiteral("Fehlende Eingabe"));
    // Only Yes, meaning the user wants to fill in the subject now, stops the sending. No lets the
    // message go out with an empty subject.
    if (a != Prompt::Answer::Yes)
        return true;
    m_form->moxTabStrip1->setSelectedTab(7);
    m_form->txtBetreff->setSelText(QString());
    m_form->txtBetreff->setFocus();
    return false;
}

bool SendRun::loginPasswordCheckPasses()
{
    const ServerSettings *settings = m_form->serverSettings();
    if (m_form->chkSMTPAUTH->Value() != 1 || !m_form->txtPasswort->Text().isEmpty() || !settings
        || !settings->emailPasswordUnreadable())
        return true;
    // The same words as the mailbox fetch; an empty password would only earn a 535 per recipient.
    MsgBox(QStringLiteral("Fehler: ") + PasswordNotice::unreadable());
    return false;
}

std::optional<RecipientRecord> SendRun::currentRowRecord() const
{
    bool isNumber = false;
    // Label4 serves as the shared row cursor: sendRow writes it, and SendStatus reads it as well.
    // Text that is no number means that no row is named.
    const int row = m_form->Label4->text().toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    const moxDataGridRow item = m_form->Grid1->RowItem(row);
    if (item.isNull())
        return std::nullopt;
    RecipientRecord r;
    r.wahl = item.Cell(QStringLiteral("wahl"));
    r.email = item.Cell(QStringLiteral("email"));
    r.vorname = item.Cell(QStringLiteral("vorname"));
    r.nachname = item.Cell(QStringLiteral("nachname"));
    r.anrede = item.Cell(QStringLiteral("anrede"));
    return r;
}

void SendRun::personalizeWorkingCopies()
{
    // No row named (no run yet, or its row is gone): the row markers become empty.
    const RecipientRecord r = currentRowRecord().value_or(RecipientRecord{});
    m_form->moxText1->setText(QString());
    // Rows() fills the recipient-count marker, so it counts the unmarked rows of the grid too.
    m_form->moxText1->setText(personalize(m_form->HTMLed1->DocumentHtml(), r, m_form->Grid1->Rows(), true));
    m_form->moxText3->setText(QString());
    m_form->moxText3->setText(personalize(m_form->HTMLed1->DocumentText(), r, m_form->Grid1->Rows(), false));
}

// sendRow calls this for every message because its connection failure path goes back to idle while
// further rows may follow.
void SendRun::showBusy()
{
    m_form->cmdSend->setEnabled(false);
    m_form->lblStatus->setVisible(true);
    m_form->ProgressBar1->setVisible(true);
    m_form->cmdCancel->setEnabled(true);
    m_form->Label3->setText(QStringLiteral("Empfänger:"));
    m_form->Label3->setVisible(true);
    m_form->anwen->setVisible(true);
}

void SendRun::showIdle()
{
    m_form->cmdSend->setEnabled(true);
    m_form->lblStatus->setVisible(false);
    m_form->ProgressBar1->setVisible(false);
    m_form->Label3->setVisible(false);
    m_form->anwen->setVisible(false);
    m_form->cmdCancel->setEnabled(false);
}

// The control keeps its properties from one message to the next, so a setting skipped here goes
// out with its previous value.
void SendRun::putServerAndSender(bool withOrganization)
{
    moxSMTP *smtp = m_form->moxSMTP1;
    smtp->setHost(m_form->txtSMTPServer->Text());
    if (const auto port = portNumber(m_form->txtSMTPPort->Text()))
        smtp->setPort(*port); // else the component keeps the port it had
    smtp->setMailer(mailerIdentification());
    smtp->setFromName(m_form->txtName->Text());
    if (withOrganization)
        smtp->setOrganization(m_form->txtFirma->Text());
    smtp->setFromAddress(m_form->txtEmail->Text());
    // Only the value 1 turns the login on, while the read receipt below accepts any value but 0.
    if (m_form->chkSMTPAUTH->Value() == 1) {
        smtp->setUseAuth(true);
        smtp->setUserName(m_form->txtUserName->Text());
        smtp->setPassword(m_form->txtPasswort->Text());
    } else {
        // Switched off: no credentials of an earlier message go out any more.
        smtp->setUseAuth(false);
    }
    smtp->setReadReceipt(m_form->Check1->Value() != 0);
    if (const auto priority = priorityCode(m_form->txtPrio->ListIndex()))
        smtp->setPriority(*priority);
}

void SendRun::putContent(const QString &recipient, std::optional<int> zipKb, const QString &archivePath)
{
    moxSMTP *smtp = m_form->moxSMTP1;
    smtp->setRecipient(recipient);
    smtp->setSubject(m_form->txtBetreff->Text());
    smtp->setHtmlBody(m_form->moxText1->Text());
    smtp->setTextBody(m_form->moxText3->Text());
    smtp->setEncodeHeaders(true);
    smtp->setQuotedPrintable(true);
    if (zipKb)
        smtp->setZipThreshold(*zipKb);
    // The control is reused, so without this the second recipient would get the attachments of the
    // first message as well as his own.
    smtp->ClearAttachments();
    for (int i = 0; i < m_form->lstAttachments->count(); ++i)
        smtp->AddAttachment(m_form->lstAttachments->item(i)->text());
    // Put every time, so that no path from an earlier message stays in the control.
    smtp->setArchiveFile(archivePath);
}

void SendRun::runSend()
{
    // Also during any other transfer (an image upload of the editor).
    if (RunState::sendRunActive() || RunState::transferActive()) {
        MsgBox(RunState::refusal());
        return;
    }
    RunState::Scope active(RunState::sendRunActive());
    if (!loginPasswordCheckPasses() || !subjectCheckPasses())
        return;

    m_sentAny = false;
    m_failedAny = false;
    m_failedCopies = 0;
    m_runFolder.clear();
    if (m_form->xpOption1->Value())
        m_runFolder = createRunFolder(archiveFolder(), QDateTime::currentDateTime());
    m_form->Grid2->Redraw();

    const int rows = m_form->Grid1->Rows();
    for (int row = 1; row <= rows; ++row) {
        // The program is ending: its transfer was ended, no further one starts.
        if (isUnloadingAllForms())
            return;
        if (m_form->Grid1->RowItem(row).Cell(QStringLiteral("wahl")) == u"Wahr")
            sendRow(row);
        QCoreApplication::processEvents();
    }
    showIdle();

    if (m_form->xpOption1->Value() && m_form->Command4->Pressed())
        frmLog::saveLog(runFolderPath() + QStringLiteral("/logfile.txt")); // a failure is passed over
    if (m_sentAny && !m_failedAny)
        uebertragung_ok::showCompletion(m_form->txtBetreff->Text(), m_form, m_failedCopies);
}

QString SendRun::runFolderPath() const
{
    return m_runFolder.isEmpty() ? archiveFolder() : archiveFolder() + u'/' + m_runFolder;
}

void SendRun::sendRow(int row)
{
    moxSMTP *smtp = m_form->moxSMTP1;
    m_form->Label4->setText(QString::number(row));
    try {
        personalizeWorkingCopies();
        showBusy();
        putServerAndSender(true);
        const QString address = m_form->Grid1->RowItem(row).Cell(QStringLiteral("email"));
        putContent(address, zipThreshold(m_form->ZIPCheck1->Value() != 0, m_form->txtKB->Text()), QString());
        if (m_form->xpOption1->Value()) {
            // Named by the address as the component gives it back, made safe as a file name.
            smtp->setArchiveFile(runFolderPath() + u'/'
                                 + archiveFileName(smtp->Recipient(), m_form->txtArchivformat->Text()));
            m_form->anwen->setText(QStringLiteral("Nachricht für: ") + smtp->Recipient() + QStringLiteral(" wird archiviert!"));
        }

        if (!smtp->Connect()) {
            m_failedAny = true;
            MsgBox(QStringLiteral("Fehler beim Verbinden mit dem Mailserver\r\n") + smtp->LastErrorText());
            showIdle();
            return;
        }
        if (smtp->Send() < 1) {
            m_failedAny = true;
            if (SendStatus *status = m_form->sendStatus())
                status->addFailureRow(labelRowAddress(), smtp->LastErrorText(), smtp->LastErrorNumber());
        } else {
            m_sentAny = true;
            // Sent all the same; only its copy is missing.
            if (smtp->LastErrorNumber() == moxSMTP::ErrorArchive) {
                ++m_failedCopies;
                if (SendStatus *status = m_form->sendStatus())
                    status->markArchiveFailure(labelRowAddress(), smtp->LastErrorText(), smtp->LastErrorNumber());
            }
        }
        smtp->Disconnect();
    } catch (const std::exception &e) {
        // A fault of one message never ends the run: it counts as failed.
        m_failedAny = true;
        const RuntimeError *re = dynamic_cast<const RuntimeError *>(&e);
        if (SendStatus *status = m_form->sendStatus())
            status->addFailureRow(labelRowAddress(), re ? re->description : QString::fromLocal8Bit(e.what()),
                                  re ? re->number : 0);
        smtp->Disconnect();
    }
}

QString SendRun::labelRowAddress() const
{
    // Read from the grid again at the time of the failure; the address is empty if the row has
    // gone meanwhile.
    const std::optional<RecipientRecord> r = currentRowRecord();
    return r ? r->email : QString();
}

void SendRun::cancelTransfer()
{
    if (MsgBox(QStringLiteral("Sendevorgang wiklich abbrechen?"), Prompt::Buttons::YesNo, Prompt::Icon::None,
               QStringLiteral("Abbrechen")) == Prompt::Answer::Yes)
        m_form->moxSMTP1->Abort();
}

void SendRun::followLogToggle()
{
    const bool on = m_form->Command4->Pressed();
    m_form->Command4->setPicture(on ? 6942 : 6947);
    m_form->Command4->setCaption(on ? QStringLiteral("Logbuch &deaktivieren") : QStringLiteral("Logbuch a&ktivieren"));
    m_form->Command2->setEnabled(on);
}

void SendRun::showProgress(int percent)
{
    m_form->ProgressBar1->setValue(percent);
    // Lets the bar repaint and a click on cmdCancel arrive during a transfer. Any other slot can
    // run here as well, which is why the RunState checks are needed.
    QCoreApplication::processEvents();
}

void SendRun::passProtocolLine(const QString &line)
{
    // Lines that arrive while the toggle is off are dropped, not kept for later.
    if (m_form->Command4->Pressed())
        frmLog::addProtocolLine(line);
}
