#include "platform/mail/moxSMTP.h"

struct moxSMTP::Impl {
    QString host;
    int port = 25;
    QString mailer;
    QString fromName;
    QString fromAddress;
    QString organization;
    bool useAuth = false;
    QString userName;
    QString password;
    bool readReceipt = false;
    int priority = 3;
    QString recipient;
    QString copyTo;
    QString subject;
    QString htmlBody;
    QString textBody;
    int zipThreshold = 0;
    QString archiveFile;
    bool encodeHeaders = true;
    bool quotedPrintable = true;
    QStringList attachments;
    QString lastErrorText;
    int lastErrorNumber = 0;
    int timeoutSeconds = 30;
    QByteArray lastSource;
};

moxSMTP::moxSMTP(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}
moxSMTP::~moxSMTP() = default;

QString moxSMTP::Host() const { return d->host; }
void moxSMTP::setHost(const QString &v) { d->host = v; }
int moxSMTP::Port() const { return d->port; }
void moxSMTP::setPort(int v) { d->port = v; }
QString moxSMTP::Mailer() const { return d->mailer; }
void moxSMTP::setMailer(const QString &v) { d->mailer = v; }
QString moxSMTP::FromName() const { return d->fromName; }
void moxSMTP::setFromName(const QString &v) { d->fromName = v; }
QString moxSMTP::FromAddress() const { return d->fromAddress; }
void moxSMTP::setFromAddress(const QString &v) { d->fromAddress = v; }
QString moxSMTP::Organization() const { return d->organization; }
void moxSMTP::setOrganization(const QString &v) { d->organization = v; }
bool moxSMTP::UseAuth() const { return d->useAuth; }
void moxSMTP::setUseAuth(bool v) { d->useAuth = v; }
QString moxSMTP::UserName() const { return d->userName; }
void moxSMTP::setUserName(const QString &v) { d->userName = v; }
QString moxSMTP::Password() const { return d->password; }
void moxSMTP::setPassword(const QString &v) { d->password = v; }
bool moxSMTP::ReadReceipt() const { return d->readReceipt; }
void moxSMTP::setReadReceipt(bool v) { d->readReceipt = v; }
int moxSMTP::Priority() const { return d->priority; }
void moxSMTP::setPriority(int v) { d->priority = v; }
QString moxSMTP::Recipient() const { return d->recipient; }
void moxSMTP::setRecipient(const QString &v) { d->recipient = v; }
QString moxSMTP::CopyTo() const { return d->copyTo; }
void moxSMTP::setCopyTo(const QString &v) { d->copyTo = v; }
QString moxSMTP::Subject() const { return d->subject; }
void moxSMTP::setSubject(const QString &v) { d->subject = v; }
QString moxSMTP::HtmlBody() const { return d->htmlBody; }
void moxSMTP::setHtmlBody(const QString &v) { d->htmlBody = v; }
QString moxSMTP::TextBody() const { return d->textBody; }
void moxSMTP::setTextBody(const QString &v) { d->textBody = v; }
int moxSMTP::ZipThreshold() const { return d->zipThreshold; }
void moxSMTP::setZipThreshold(int v) { d->zipThreshold = v; }
QString moxSMTP::ArchiveFile() const { return d->archiveFile; }
void moxSMTP::setArchiveFile(const QString &v) { d->archiveFile = v; }
bool moxSMTP::EncodeHeaders() const { return d->encodeHeaders; }
void moxSMTP::setEncodeHeaders(bool v) { d->encodeHeaders = v; }
bool moxSMTP::QuotedPrintable() const { return d->quotedPrintable; }
void moxSMTP::setQuotedPrintable(bool v) { d->quotedPrintable = v; }

void moxSMTP::ClearAttachments() { d->attachments.clear(); }
void moxSMTP::AddAttachment(const QString &path) { d->attachments.append(path); }
QStringList moxSMTP::Attachments() const { return d->attachments; }

bool moxSMTP::Connect()
{
    d->lastErrorNumber = ErrorTransfer;
    d->lastErrorText = "Noch nicht verfügbar";
    return false;
}
int moxSMTP::Send() { return 0; }
void moxSMTP::Disconnect() {}
void moxSMTP::Abort() {}
QString moxSMTP::LastErrorText() const { return d->lastErrorText; }
int moxSMTP::LastErrorNumber() const { return d->lastErrorNumber; }
void moxSMTP::setTimeoutSeconds(int seconds) { d->timeoutSeconds = seconds; }
QByteArray moxSMTP::lastMessageSource() const { return d->lastSource; }
