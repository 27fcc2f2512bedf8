/*
 * Reads one stored mail into its header fields and a plain-text body, and turns encoded header
 * values and rich text into displayable text. LoadFile splits off the header block by hand and
 * lets GMime parse the whole source for the body; the results go into a fresh Impl that replaces
 * the old one only on success, so a failed load leaves the earlier mail in place. The getters
 * return header values as stored, so encoded words have to go through DecodeHeader. Bytes become
 * text in decodeBytes, for header, body and encoded words alike.
 */
#include "platform/mail/GMimeSupport.h"

#include "platform/mail/MessageObject.h"

#include "common/AnsiCodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Stored mails are read up to this size; the POP3 client saves no bigger ones.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

enum class LabelKind { Other, Ascii, Latin1 };

LabelKind labelKind(const QByteArray &charset)
{
    const QByteArray label = charset.trimmed().toLower();
    for (const char *ascii : {"us-ascii", "ascii", "us", "ansi_x3.4-1968", "iso646-us", "csascii"})
        if (label == ascii)
            return LabelKind::Ascii;
    for (const char *latin1 : {"iso-8859-1", "iso8859-1", "iso_8859-1", "iso_8859-1:1987", "latin1", "latin-1",
                               "l1", "cp819", "ibm819", "iso-ir-100", "csisolatin1", "windows-1252", "cp1252",
                               "x-cp1252"})
        if (label == latin1)
            return LabelKind::Latin1;
    return LabelKind::Other;
}

QString decodeBytes(const QByteArray &bytes, const QByteArray &charset)
{
    // Mail readers and browsers read these labels as Windows-1252: a sign-up mail
    // labelled ISO-8859-1 mostly carries €, „ and “ from that code page. An
    // "us-ascii" label on valid UTF-8 is wrong either way; UTF-8 is then the truth.
    switch (labelKind(charset)) {
    case LabelKind::Latin1:
        return AnsiCodec::decode(bytes);
    case LabelKind::Ascii: {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        return utf8.hasError() ? AnsiCodec::decode(bytes) : text;
    }
    case LabelKind::Other:
        break;
    }
    // The named charset counts only if Qt knows it and the bytes fit; otherwise UTF-8 is tried,
    // and AnsiCodec takes what is no valid UTF-8. The order matters, as a single-byte code page
    // accepts nearly any bytes and would hide UTF-8.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return AnsiCodec::decode(bytes);
}

// Leaf parts in document order, descending into multiparts and attached messages.
void collectLeaves(GMimeObject *object, QList<GMimePart *> &out, int depth)
{
    // The limit keeps a deeply nested mail from using up the stack; parts below it are left out.
    // The collected pointers are borrowed from the message and end with it.
    if (!object || depth > 50)
        return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            collectLeaves(g_mime_multipart_get_part(multipart, i), out, depth + 1);
    } else if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (inner)
            collectLeaves(g_mime_message_get_mime_part(inner), out, depth + 1);
    } else if (GMIME_IS_PART(object)) {
        out.append(GMIME_PART(object));
    }
}

bool isType(GMimePart *part, const char *type, const char *subtype)
{
    GMimeContentType *ct = g_mime_object_get_content_type(GMIME_OBJECT(part));
    return ct && g_mime_content_type_is_type(ct, type, subtype);
}

// A text part with a file name counts as an attachment even when it is marked inline, so it does
// not become the body.
bool isAttachment(GMimePart *part)
{
    if (g_mime_part_is_attachment(part))
        return true;
    const char *name = g_mime_part_get_filename(part);
    return name && *name;
}

QString partText(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GMimeStream *stream = g_mime_stream_mem_new();
    // Writing the wrapper out undoes base64 or quoted-printable, so the bytes below hold the text
    // in its own charset.
    g_mime_data_wrapper_write_to_stream(content, stream);
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    const QByteArray bytes(reinterpret_cast<const char *>(array->data), static_cast<qsizetype>(array->len));
    g_object_unref(stream);
    const char *charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    return decodeBytes(bytes, charset ? QByteArray(charset) : QByteArray());
}

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\t')
            out += ' ';
        else if (u >= 0x20 && u != 0x7f && !(u >= 0x80 && u < 0xa0))
            out += c;
    }
    return out;
}

}

struct MessageObject::Impl {
    QString headerBlock;
    QString body;
    QList<QPair<QString, QString>> headers;  // unfolded, as stored

    // The first field of that name wins, compared without case; a missing one gives an empty
    // string.
    QString header(const char *name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

MessageObject::MessageObject() : d(std::make_unique<Impl>()) {}
MessageObject::~MessageObject() = default;

bool MessageObject::LoadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return false;
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    // The header block ends at the first empty line, whichever line end it uses.
    qsizetype end = raw.size();
    qsizetype bodyStart = raw.size();
    const qsizetype crlf = raw.indexOf("\r\n\r\n");
    const qsizetype lf = raw.indexOf("\n\n");
    // The earlier of the two matches counts, as a mail with CR LF headers may hold "\n\n" in its
    // body. For "A: 1\r\n\r\nHi" crlf is 4, end 6 and bodyStart 8: the header keeps its last line
    // end.
    if (crlf >= 0 && (lf < 0 || crlf + 1 <= lf)) {
        end = crlf + 2;
        bodyStart = crlf + 4;
    } else if (lf >= 0) {
        end = lf + 1;
        bodyStart = lf + 2;
    }
    // A leading line end means there are no header fields; the searches above would take a later
    // empty line instead.
    if (raw.startsWith("\r\n") || raw.startsWith("\n")) {
        end = 0;
        bodyStart = raw.startsWith("\r\n") ? 2 : 1;
    }
    auto impl = std::make_unique<Impl>();
    const QByteArray headerBytes = raw.left(end);
    impl->headerBlock = decodeBytes(headerBytes, QByteArray());

    QString current;
    // Stores the field gathered so far; a line without a colon or with nothing before it is
    // dropped.
    const auto flush = [&] {
        const qsizetype colon = current.indexOf(':');
        if (colon > 0)
            impl->headers.append({current.left(colon).trimmed(), current.mid(colon + 1).trimmed()});
        current.clear();
    };
    for (QString line : impl->headerBlock.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A continuation loses its line end and keeps its blank: "Subject: a\r\n b" is stored as
        // "a b".
        if (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t')) {
            current += line;
            continue;
        }
        flush();
        current = line;
    }
    flush();

    GMimeSupport::ensureInit();
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), raw.size());
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    bool found = false;
    if (message) {
        QList<GMimePart *> leaves;
        // The first text/plain part wins wherever it lies, and HTML is converted only when there
        // is none. A message with neither keeps an empty body.
        collectLeaves(g_mime_message_get_mime_part(message), leaves, 0);
        for (GMimePart *part : leaves) {
            if (isType(part, "text", "plain") && !isAttachment(part)) {
                impl->body = partText(part);
                found = true;
                break;
            }
        }
        if (!found) {
            for (GMimePart *part : leaves) {
                if (isType(part, "text", "html") && !isAttachment(part)) {
                    impl->body = QTextDocumentFragment::fromHtml(partText(part)).toPlainText();
                    found = true;
                    break;
                }
            }
        }
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    // The bytes after the header serve as the body only if GMime could build no message.
    if (!found && !message)
        impl->body = decodeBytes(raw.mid(bodyStart), QByteArray());
    d = std::move(impl);
    return true;
}

QString MessageObject::BodyText() const { return d->body; }
QString MessageObject::HeaderFrom() const { return d->header("From"); }
QString MessageObject::HeaderSubject() const { return d->header("Subject"); }
QString MessageObject::HeaderMessageId() const { return d->header("Message-ID"); }
QString MessageObject::HeaderAll() const { return d->headerBlock; }

QString MessageObject::DecodeHeader(const QString &header) const
{
    // RFC 2047 by hand: GMime 3.2 drops what follows a padded base64 word. Adjacent
    // words of one charset are joined as bytes first (mailers split multi-byte
    // characters across words); blanks and line breaks between two words vanish;
    // anything that is no well-formed word stays as it stands.
    static const QRegularExpression word(QStringLiteral("=\\?([^?\\s]+)\\?([BbQq])\\?([^?\\s]*)\\?="));
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    // Gives the raw bytes of one word, or false if it is malformed; they are not turned into text
    // yet, as a character may go on in the next word.
    const auto decodeWord = [](const QRegularExpressionMatch &m, QByteArray &bytes) {
        const QByteArray text = m.captured(3).toLatin1();
        if (m.captured(2).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) {
            // A length of 4n + 1 leaves six bits over, too few for a byte.
            if (!base64.match(m.captured(3)).hasMatch() || text.size() % 4 == 1)
                return false;
            bytes = QByteArray::fromBase64(text);
            return true;
        }
        bytes.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '_') {
                bytes += ' ';
            } else if (c == '=') {
                bool ok = false;
                // "=C3" gives the byte 0xC3; an "=" with fewer than two characters after it, or
                // with no hex digits there, makes the whole word malformed.
                const int value = i + 2 < text.size() ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
                if (!ok)
                    return false;
                bytes += char(value);
                i += 2;
            } else {
                bytes += c;
            }
        }
        return true;
    };

    QString out;
    QByteArray pendingBytes, pendingCharset;
    const auto flush = [&] {
        if (!pendingBytes.isEmpty())
            out += decodeBytes(pendingBytes, pendingCharset);
        pendingBytes.clear();
        pendingCharset.clear();
    };
    qsizetype pos = 0;
    bool afterWord = false;
    for (auto it = word.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString gap = header.mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        QByteArray bytes;
        // "UTF-8*de": RFC 2231 adds a language after the charset.
        const QByteArray charset = m.captured(1).section(u'*', 0, 0).toLatin1().toLower();
        // The malformed word goes out unchanged with its gap, and afterWord is reset so that the
        // blank after it is kept too.
        if (!decodeWord(m, bytes)) {
            flush();
            out += gap + m.captured(0);
            afterWord = false;
            continue;
        }
        // Words with only blanks between them are joined: "=?UTF-8?Q?M=C3?= =?UTF-8?Q?=BCller?="
        // collects the bytes of both and decodes them once to "Müller". Other text between two
        // words ends the run first, so the output keeps its order.
        if (!(afterWord && gap.trimmed().isEmpty())) {
            flush();
            out += gap;
        } else if (charset != pendingCharset) {
            flush();
        }
        pendingCharset = charset;
        pendingBytes += bytes;
        afterWord = true;
    }
    flush();
    out += header.mid(pos);
    // Done last, so that line breaks hidden in an encoded word, such as "=0D=0A", go as well.
    return withoutControls(out);
}

bool MessageObject::ConvertRichText(const QString &richText, bool, const QString &, QString &result) const
{
    QTextDocument document;
    // Plain text goes in as such, so that a less-than sign in it is escaped in the HTML and not
    // read as a tag.
    if (Qt::mightBeRichText(richText))
        document.setHtml(richText);
    else
        document.setPlainText(richText);
    result = document.toHtml();
    return true;
}
