#include "platform/mail/GMimeSupport.h"

#include "platform/mail/MessageObject.h"

#include "common/AnsiCodec.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// Stored mails are read up to this size; the POP3 client saves no bigger ones.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

QString decodeBytes(const QByteArray &bytes, const QByteArray &charset)
{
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
    if (crlf >= 0 && (lf < 0 || crlf + 1 <= lf)) {
        end = crlf + 2;
        bodyStart = crlf + 4;
    } else if (lf >= 0) {
        end = lf + 1;
        bodyStart = lf + 2;
    }
    if (raw.startsWith("\r\n") || raw.startsWith("\n")) {
        end = 0;
        bodyStart = raw.startsWith("\r\n") ? 2 : 1;
    }
    auto impl = std::make_unique<Impl>();
    const QByteArray headerBytes = raw.left(end);
    impl->headerBlock = decodeBytes(headerBytes, QByteArray());

    QString current;
    const auto flush = [&] {
        const qsizetype colon = current.indexOf(':');
        if (colon > 0)
            impl->headers.append({current.left(colon).trimmed(), current.mid(colon + 1).trimmed()});
        current.clear();
    };
    for (QString line : impl->headerBlock.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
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
    GMimeSupport::ensureInit();
    const QByteArray bytes = header.toUtf8();
    char *decoded = g_mime_utils_header_decode_text(nullptr, bytes.constData());
    const QString text = decoded ? QString::fromUtf8(decoded) : header;
    g_free(decoded);
    return withoutControls(text);
}

bool MessageObject::ConvertRichText(const QString &richText, bool, const QString &, QString &result) const
{
    QTextDocument document;
    if (Qt::mightBeRichText(richText))
        document.setHtml(richText);
    else
        document.setPlainText(richText);
    result = document.toHtml();
    return true;
}
