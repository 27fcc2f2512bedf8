#pragma once
// Builds the RFC 5322 source of one outgoing message (internal to platform/mail).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Attachments already encoded (base64, CR LF lines), kept by the SMTP client from
// one message of a run to the next, so each file (and the ZIP) is encoded once.
// Keyed by path, size and modification time; compose keeps only what it used.
struct EncodedAttachments {
    QHash<QString, QByteArray> bodies;
};

struct OutgoingMessage {
    QString fromName, fromAddress, organization, mailer;
    QString recipient, copyTo, subject, htmlBody, textBody;
    int priority = 3;
    bool readReceipt = false;
    QStringList attachments;
    int zipThresholdKb = 0;
    EncodedAttachments *encoded = nullptr;  // optional
};

class MailComposer {
public:
    enum class Problem { None, InvalidMessage, Attachment };

    // The message source with CR LF line ends, or empty with problem/errorText set.
    QByteArray compose(const OutgoingMessage &message);
    // The same source as pieces to be sent one after the other: the encoded
    // attachments are shared, not copied. Their bytes outside the attachments
    // live in storage(): keep it as long as the pieces are used.
    QList<QByteArray> composePieces(const OutgoingMessage &message);
    std::shared_ptr<void> storage() const { return m_storage; }
    Problem problem() const { return m_problem; }
    QString errorText() const { return m_error; }

    // One plain address (local@domain, printable ASCII, no display name).
    static bool isPlainAddress(const QString &address);
    // The envelope addresses of the last composed message (ASCII, trimmed).
    QByteArray envelopeFrom() const { return m_from; }
    QByteArray envelopeRecipient() const { return m_recipient; }
    QByteArray envelopeCopyTo() const { return m_copyTo; }

private:
    bool fail(Problem problem, const QString &text);
    QByteArray zipAttachments(const QStringList &paths);
    std::shared_ptr<void> m_storage;
    Problem m_problem = Problem::None;
    QByteArray m_from, m_recipient, m_copyTo;
    QString m_error;
};
