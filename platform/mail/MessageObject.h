#pragma once
#include <QString>
#include <memory>

// A stored mail, read for display. Hostile input (broken MIME, unknown charsets,
// huge headers) yields what can be read, never a crash.
class MessageObject {
public:
    MessageObject();
    ~MessageObject();
    MessageObject(const MessageObject &) = delete;
    MessageObject &operator=(const MessageObject &) = delete;

    // Reads a stored mail file; true when it was read.
    bool LoadFile(const QString &path);

    // Decoded text of the first text/plain part (multiparts are descended);
    // when there is none, the text of the first text/html part with tags removed.
    QString BodyText() const;
    // Header values as stored (unfolded, not decoded); "" when absent.
    QString HeaderFrom() const;
    QString HeaderSubject() const;
    QString HeaderMessageId() const;
    // The whole header block as stored, lines separated by CR LF.
    QString HeaderAll() const;

    // Decodes encoded words (RFC 2047); control characters are removed.
    QString DecodeHeader(const QString &header) const;

    // Turns the rich text of a RichTextBox (Qt rich text, or plain text) into an
    // HTML document in result; true when it could be converted. The two middle
    // arguments are accepted for the callers' sake and have no effect.
    bool ConvertRichText(const QString &richText, bool wholeDocument, const QString &style,
                         QString &result) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
