#pragma once
#include <QObject>
#include <QString>
#include <memory>

// POP3 client. Calls block on the calling (window) thread; Progress and Status
// are emitted on that thread while a call runs, so a handler may call Abort.
//
// Connect logs in with USER/PASS (or SASL PLAIN when the server offers it). Port
// 995 speaks TLS from the first byte; on other ports STLS is required: a server
// that does not offer it, or refuses it, fails Connect before the password goes.
// Certificates and host names are always verified; the trusted
// roots are the system's, or the PEM file of the setting "TLS"/"CAFile" when set.
// SaveMessage stores the message byte for byte as the server sent it (RETR,
// dot-unstuffed, CR LF kept) and never deletes anything on the server. A single
// message larger than MaxMessageBytes is refused with a clear error. A message is
// saved only when it arrived whole: its reply ended at the closing "." line and
// the connection still answers (LIST sizes are estimates and decide nothing);
// otherwise no file is left and the next SaveMessage logs in anew, so one broken
// or oversized message does not cost the rest of the mailbox.
//
// LastErrorNumber: 0 = no error, otherwise one of the Error values. A reply that
// is not POP3 ends the session at once (ErrorProtocol, quoting its start); Close
// waits for the answer to QUIT about a second.
class moxPOP : public QObject {
    Q_OBJECT
public:
    enum Error {
        ErrorNone = 0,
        ErrorRefused = 2001,
        ErrorUnknownHost = 2002,
        ErrorTimeout = 2003,
        ErrorTls = 2004,
        ErrorAuth = 2005,
        ErrorAborted = 2006,
        ErrorNotConnected = 2007,
        ErrorNoSuchMessage = 2008,
        ErrorTooLarge = 2009,
        ErrorFile = 2010,       // the target file could not be written
        ErrorProtocol = 2011,   // the server answered -ERR or something unreadable
        ErrorTransfer = 2012,
        ErrorIncomplete = 2013, // the reply ended without its closing "." line, or the connection then did not answer
    };
    static constexpr qint64 MaxMessageBytes = 50LL * 1024 * 1024;

    explicit moxPOP(QObject *parent = nullptr);
    ~moxPOP() override;

    QString Host() const;
    void setHost(const QString &host);
    int Port() const;  // 110 until put
    void setPort(int port);
    QString UserName() const;
    void setUserName(const QString &user);
    QString Password() const;
    void setPassword(const QString &password);

    bool Connect();
    // Ends the session; harmless when none is open.
    void Close();
    // Number of messages (STAT); below 1 = none or failure (see LastErrorNumber).
    int MessageCount();
    int MessageCount(qint64 &totalBytes);
    // Stores message n (from 1) in the file at path; the message stays on the server.
    bool SaveMessage(int number, const QString &path);
    void Abort();

    QString LastErrorText() const;
    int LastErrorNumber() const;

    void setTimeoutSeconds(int seconds);

signals:
    void Progress(int percent);
    void Status(const QString &text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
