#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// SMTP client: one message is prepared by setting its members, then sent in a
// session of its own: Connect, Send, Disconnect. Calls block on the calling
// (window) thread; Progress, LogLine and MessageSent are emitted on that thread
// while a call runs, so a handler may call Abort.
//
// Transport security: port 465 speaks TLS from the first byte; on any other port
// STARTTLS is used whenever the server offers it, and with UseAuth it is required:
// a server without it is refused before the login goes out. Certificates and host names are
// always verified; there is no switch to turn that off. The trusted roots are the
// system's, or only the PEM file named by the setting "TLS"/"CAFile" when that is
// set (tests point it at a CA they make). A TLS failure never falls back to plain,
// nor does a STARTTLS that the server offers and then refuses.
//
// LastErrorNumber scheme: the server's SMTP reply code (e.g. 550) when the server
// answered with one; otherwise one of the Error values below; 0 = no error. A
// server line that is not SMTP ends the session at once (ErrorProtocol, the text
// quotes the start of it). Disconnect waits for the answer to QUIT about a second.
//
// LogLine delivers each command and reply; the message text itself is summarised.
// The argument of "AUTH <mechanism> ..." and every client line that answers a 334
// challenge are masked, so no credential ever reaches a log.
//
// Message layout: multipart/mixed holding multipart/alternative (text/plain and
// text/html, UTF-8, quoted-printable) and the attachments (base64, UTF-8 names).
// ZipThreshold (kB, 0 = never): when the attachment files together are at least
// that many kB, they travel as one ZIP archive "Anlagen.zip" instead (names made
// unique inside the archive).
// ArchiveFile: after a successful Send the message source, exactly as sent, is
// written to that path; "" writes nothing.
class moxSMTP : public QObject {
    Q_OBJECT
public:
    enum Error {
        ErrorNone = 0,
        ErrorRefused = 1001,       // nothing listens on host:port
        ErrorUnknownHost = 1002,   // the host name does not resolve
        ErrorTimeout = 1003,       // connect or transfer timed out
        ErrorTls = 1004,           // TLS handshake or certificate check failed
        ErrorAuth = 1005,          // login failed or was not possible
        ErrorAborted = 1006,       // Abort was called
        ErrorInvalidMessage = 1007,// bad header value or address; nothing was sent
        ErrorAttachment = 1008,    // an attachment could not be read or packed
        ErrorNotConnected = 1009,  // Send without a successful Connect
        ErrorArchive = 1010,       // the message went out, its archive copy could not be written
        ErrorTransfer = 1011,      // any other transport failure (also: another transfer runs)
        ErrorProtocol = 1012,      // the server's reply is not SMTP
    };

    explicit moxSMTP(QObject *parent = nullptr);
    ~moxSMTP() override;

    QString Host() const;
    void setHost(const QString &host);
    int Port() const;  // 25 until put
    void setPort(int port);
    QString Mailer() const;
    void setMailer(const QString &mailer);
    QString FromName() const;
    void setFromName(const QString &name);
    QString FromAddress() const;
    void setFromAddress(const QString &address);
    QString Organization() const;
    void setOrganization(const QString &organization);
    bool UseAuth() const;
    void setUseAuth(bool on);
    QString UserName() const;
    void setUserName(const QString &user);
    QString Password() const;
    void setPassword(const QString &password);
    bool ReadReceipt() const;
    void setReadReceipt(bool on);
    int Priority() const;  // 1 high, 3 normal, 5 low
    void setPriority(int priority);
    QString Recipient() const;
    void setRecipient(const QString &address);
    QString CopyTo() const;
    void setCopyTo(const QString &address);
    QString Subject() const;
    void setSubject(const QString &subject);
    QString HtmlBody() const;
    void setHtmlBody(const QString &html);
    QString TextBody() const;
    void setTextBody(const QString &text);
    int ZipThreshold() const;
    void setZipThreshold(int kilobytes);
    QString ArchiveFile() const;
    void setArchiveFile(const QString &path);
    // The two further options: accepted, headers are always encoded and the
    // parts always quoted-printable, whatever they say.
    bool EncodeHeaders() const;
    void setEncodeHeaders(bool on);
    bool QuotedPrintable() const;
    void setQuotedPrintable(bool on);

    void ClearAttachments();
    void AddAttachment(const QString &path);
    QStringList Attachments() const;

    // Opens the session: greeting, EHLO, STARTTLS, AUTH when UseAuth is on.
    bool Connect();
    // Sends the prepared message on the open session; 1 when it went out, below 1
    // when not. MessageSent is emitted before a successful Send returns.
    int Send();
    // Ends the session (QUIT); harmless when none is open.
    void Disconnect();
    // Ends the transfer in progress; the next message connects anew.
    void Abort();

    QString LastErrorText() const;
    int LastErrorNumber() const;

    // Connect and stall timeout in seconds (default 30).
    void setTimeoutSeconds(int seconds);

    // The exact source of the last message built by Send (for tests and the archive).
    QByteArray lastMessageSource() const;

signals:
    void Progress(int percent);
    void MessageSent(const QString &recipient);
    // One protocol line with its CR LF.
    void LogLine(const QString &line);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
