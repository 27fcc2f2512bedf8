/*
 * Turns one outgoing message into its CR LF source and leaves the envelope addresses to be fetched
 * afterwards. Header fields and addresses are checked first, then the attachments are encoded,
 * zipped or taken from the caller's cache, and only then is the source built. The header lines are
 * written by hand, GMime writes the body with a marker line in place of each attachment, and the
 * result is cut at those markers so that the encoded bytes slip in unchanged. A refused message
 * yields an empty result, with the reason kept in the object until the next call.
 */
#include "platform/mail/MailComposer.h"

#include "platform/net/CurlSupport.h"
#include "platform/mail/GMimeSupport.h"
#include "platform/mail/HeaderEncoding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <zip.h>

namespace {

// GObject references released at scope end.
template <typename T>
struct Ref {
    T *p = nullptr;
    explicit Ref(T *ptr) : p(ptr) {}
    ~Ref()
    {
        if (p)
            g_object_unref(p);
    }
    // A copy would release the same object a second time, so a Ref cannot be copied.
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    T *get() const { return p; }
};

QByteArray unixLines(const QString &text)
{
    QString t = text;
    // CR LF pairs go first: replacing single CRs before them would turn each pair into two line
    // ends. The output format set in composePieces brings CR LF back.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t.toUtf8();
}

// Gives the part its content as plain, not yet encoded bytes; the transfer encoding set on the
// part is applied when it is written. The part takes its own references, so both Refs may let go
// here.
void setContent(GMimePart *part, const QByteArray &bytes)
{
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), bytes.size()));
    Ref<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.get());
}

GMimeObject *textPart(const char *subtype, const QString &text)
{
    GMimeTextPart *part = g_mime_text_part_new_with_subtype(subtype);
    // Content from a stream, then the charset: set_text would pick ISO-8859-1.
    setContent(GMIME_PART(part), unixLines(text));
    g_mime_text_part_set_charset(part, "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(part), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return GMIME_OBJECT(part);
}

// To be called after the parameter is set, since it changes only one that exists. A name such as
// "Ü.pdf" then goes out as filename*=utf-8''%C3%9C.pdf and not as an encoded word, which has no
// place inside a parameter.
void utf8Param(GMimeParamList *list, const char *name)
{
    if (!list)
        return;
    if (GMimeParam *param = g_mime_param_list_get_parameter(list, name)) {
        g_mime_param_set_charset(param, "utf-8");
        g_mime_param_set_encoding_method(param, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    }
}

// The part's content comes from bytes, or straight from the file at path, so a
// large file is not held in memory besides its encoded form.
// The part's content is a marker line given as already encoded, which GMime
// writes as it is; the message's pieces put the encoded attachment in its place.
GMimeObject *attachmentPart(const QString &fileName, const QString &mimeType, const QByteArray &marker)
{
    const QStringList type = mimeType.split('/');
    const QByteArray major = type.value(0, "application").toUtf8();
    const QByteArray minor = type.value(1, "octet-stream").toUtf8();
    GMimePart *part = g_mime_part_new_with_type(major.constData(), minor.constData());
    {
        const QByteArray line = marker + "\n";
        Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(line.constData(), static_cast<size_t>(line.size())));
        // The wrapper's encoding has to equal the part's, set below: GMime then copies the content
        // as it stands, where a difference would make it encode the marker and the later search
        // would miss it.
        Ref<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_BASE64));
        g_mime_part_set_content(part, wrapper.get());
    }
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_part_set_filename(part, fileName.toUtf8().constData());
    GMimeObject *object = GMIME_OBJECT(part);
    if (GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(object))
        utf8Param(g_mime_content_disposition_get_parameters(disposition), "filename");
    if (GMimeContentType *contentType = g_mime_object_get_content_type(object))
        utf8Param(g_mime_content_type_get_parameters(contentType), "name");
    return object;
}

// The text with each control character shown as "?", for error messages.
QString printable(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += CurlSupport::hasControlCharacter(QString(c)) ? QChar('?') : c;
    return out;
}

// base64 in lines of 76 characters, each with CR LF.
void appendBase64(QByteArray &out, const QByteArray &raw)
{
    // The input has to be a multiple of 57 bytes unless it is the last: 57 bytes make exactly 76
    // characters, so joined calls leave no short line or padding in the middle. 100 bytes give 136
    // characters, a line of 76 and one of 60.
    const QByteArray b64 = raw.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out.append(b64.constData() + i, qMin<qsizetype>(76, b64.size() - i));
        out.append("\r\n");
    }
}

// The file encoded, read in whole lines' worth of bytes; empty on a read failure.
QByteArray encodeFile(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    QByteArray out;
    if (!*ok)
        return out;
    // Four characters for three bytes plus two for each line end: a file of 57000 bytes reserves
    // 76000 + 2000 + 8, so the buffer need not grow.
    out.reserve(static_cast<qsizetype>(f.size() * 4 / 3 + f.size() / 57 * 2 + 8));
    while (!f.atEnd()) {
        const QByteArray raw = f.read(57 * 4096);
        // An empty read counts as a failure only with an error set; the part read so far is then
        // thrown away, so half a file is not sent.
        if (raw.isEmpty() && f.error() != QFileDevice::NoError) {
            *ok = false;
            return {};
        }
        appendBase64(out, raw);
    }
    return out;
}

// Size and modification time are in the key so that a file rewritten between two messages of a run
// is encoded anew; the absolute path keeps equal names in different folders apart.
QString fileKey(const QString &path)
{
    const QFileInfo fi(path);
    return fi.absoluteFilePath() + "|" + QString::number(fi.size()) + "|" +
           QString::number(fi.lastModified().toMSecsSinceEpoch());
}

// Names are compared in lower case, because "A.txt" and "a.txt" would overwrite each other when
// unpacked on Windows. With "a.txt" taken, "A.txt" becomes "A (2).txt"; a second "b.tar.gz"
// becomes "b.tar (2).gz". The chosen name is added to taken.
QString uniqueName(const QString &fileName, QSet<QString> &taken)
{
    QString candidate = fileName;
    const QFileInfo fi(fileName);
    const QString stem = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QString() : "." + fi.suffix();
    for (int n = 2; taken.contains(candidate.toLower()); ++n)
        candidate = QString("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    taken.insert(candidate.toLower());
    return candidate;
}

}

// Each domain label has to begin and end with a letter or digit, so "a@mail-1.example" passes and
// "a@-mail.example" does not. A domain of a single label is accepted as well.
bool MailComposer::isPlainAddress(const QString &address)
{
    static const QRegularExpression plain(
        R"(^[A-Za-z0-9!#$%&'*+/=?^_`{|}~.-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$)");
    return address.size() <= 254 && plain.match(address).hasMatch();
}

bool MailComposer::fail(Problem problem, const QString &text)
{
    m_problem = problem;
    m_error = text;
    return false;
}

// The archive is built as a file in a temporary folder that is removed together with dir, so its
// bytes are read back before the return.
QByteArray MailComposer::zipAttachments(const QStringList &paths)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail(Problem::Attachment, "Temporärer Ordner für das ZIP-Archiv kann nicht angelegt werden");
        return {};
    }
    const QString zipPath = dir.filePath("Anlagen.zip");
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        fail(Problem::Attachment, "ZIP-Archiv für die Anlagen kann nicht angelegt werden");
        return {};
    }
    QSet<QString> taken;
    for (const QString &path : paths) {
        // Only registers the file: libzip reads it in zip_close, so the file must still exist
        // then, and a read error may show up only there.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        const QString name = uniqueName(QFileInfo(path).fileName(), taken);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once zip_file_add has succeeded; until then it
            // has to be freed here.
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            fail(Problem::Attachment, QString("Anlage \"%1\" kann nicht gepackt werden").arg(path));
            return {};
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it is discarded, but only after its error
        // text has been copied.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        fail(Problem::Attachment, "ZIP-Archiv der Anlagen kann nicht geschrieben werden: " + why);
        return {};
    }
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(Problem::Attachment, "ZIP-Archiv der Anlagen kann nicht gelesen werden");
        return {};
    }
    return f.readAll();
}

QByteArray MailComposer::compose(const OutgoingMessage &message)
{
    QByteArray out;
    for (const QByteArray &piece : composePieces(message))
        out += piece;
    return out;
}

QList<QByteArray> MailComposer::composePieces(const OutgoingMessage &given)
{
    m_problem = Problem::None;
    m_error.clear();
    // A TAB is a blank in these fields; every other control character is refused below.
    OutgoingMessage m = given;
    for (QString *text : {&m.fromName, &m.organization, &m.mailer, &m.subject})
        *text = HeaderEncoding::blanksForTabs(*text);
    for (QString *address : {&m.fromAddress, &m.recipient, &m.copyTo})
        *address = HeaderEncoding::trimBlanks(*address);

    const struct {
        const QString &value;
        const char *label;
    } headerFields[] = {{m.fromName, "Absendername"}, {m.organization, "Firma"},     {m.mailer, "Mailer"},
                        {m.subject, "Betreff"},        {m.fromAddress, "Absender"}, {m.recipient, "Empfänger"},
                        {m.copyTo, "Kopie an"}};
    for (const auto &field : headerFields) {
        // A CR or LF in a value would end its header line and let the rest of the value start a
        // field of its own.
        if (CurlSupport::hasControlCharacter(field.value)) {
            fail(Problem::InvalidMessage,
                 QString("Ungültiges Steuerzeichen (z. B. Zeilenumbruch) im Feld \"%1\", die Nachricht wurde "
                         "nicht gesendet")
                     .arg(QString::fromUtf8(field.label)));
            return {};
        }
    }
    const struct {
        const QString &value;
        const char *label;
        bool required;
        QByteArray *ascii;
    } addresses[] = {{m.fromAddress, "Absender", true, &m_from},
                     {m.recipient, "Empfänger", true, &m_recipient},
                     {m.copyTo, "Kopie an", false, &m_copyTo}};
    for (const auto &a : addresses) {
        // Cleared even when the field is then skipped, so that envelopeCopyTo does not still hold
        // the address of the previous message.
        a.ascii->clear();
        if (a.value.isEmpty() && !a.required)
            continue;
        bool localPartNotAscii = false;
        *a.ascii = HeaderEncoding::asciiAddress(a.value, &localPartNotAscii);
        if (a.ascii->isEmpty()) {
            fail(Problem::InvalidMessage,
                 localPartNotAscii
                     ? QString("Die E-Mail-Adresse im Feld \"%1\" (\"%2\") enthält vor dem @ Zeichen außerhalb von "
                               "ASCII (z. B. Umlaute), die der Mailserver nicht annimmt; die Nachricht wurde nicht "
                               "gesendet")
                           .arg(QString::fromUtf8(a.label), a.value)
                     : QString("Ungültige E-Mail-Adresse im Feld \"%1\": \"%2\", die Nachricht wurde nicht gesendet")
                           .arg(QString::fromUtf8(a.label), a.value));
            return {};
        }
    }

    // Attachments are read before anything is built, so a missing file stops the send.
    struct Attachment {
        QString name, type;
        QByteArray encoded;  // base64 lines, shared with the run's cache
    };
    EncodedAttachments none;
    EncodedAttachments &cache = m.encoded ? *m.encoded : none;
    // Gathers what this message needs and replaces the cache near the end, so entries of earlier
    // messages do not pile up.
    EncodedAttachments used;
    QList<Attachment> attachments;
    qint64 total = 0;
    for (const QString &path : m.attachments) {
        QFileInfo fi(path);
        // The file name goes into the part's headers (a Linux name may hold a line break).
        if (CurlSupport::hasControlCharacter(fi.fileName())) {
            fail(Problem::InvalidMessage,
                 QString("Ungültiges Steuerzeichen (z. B. Zeilenumbruch) im Namen der Anlage \"%1\", die "
                         "Nachricht wurde nicht gesendet")
                     .arg(printable(path)));
            return {};
        }
        if (!fi.isFile() || !fi.isReadable()) {
            fail(Problem::Attachment, QString("Anlage \"%1\" nicht gefunden oder nicht lesbar").arg(path));
            return {};
        }
        total += fi.size();
    }
    // The limit is inclusive and counts raw bytes: with 500 KB, 512000 bytes are zipped and 511999
    // are not. Zero or less turns zipping off.
    if (!m.attachments.isEmpty() && m.zipThresholdKb > 0 && total >= qint64(m.zipThresholdKb) * 1024) {
        QStringList keys;
        for (const QString &path : m.attachments)
            keys << fileKey(path);
        const QString key = "zip|" + keys.join(u'/');
        QByteArray encoded = cache.bodies.value(key);
        if (encoded.isEmpty()) {
            const QByteArray zip = zipAttachments(m.attachments);
            if (zip.isEmpty())
                return {};
            appendBase64(encoded, zip);
        }
        used.bodies.insert(key, encoded);
        attachments.append({"Anlagen.zip", "application/zip", encoded});
    } else {
        QMimeDatabase types;
        for (const QString &path : m.attachments) {
            const QString key = fileKey(path);
            // The map of this message is asked first, so a file attached twice is encoded once
            // even without a cache.
            QByteArray encoded = used.bodies.value(key, cache.bodies.value(key));
            bool ok = true;
            if (encoded.isEmpty() && QFileInfo(path).size() > 0)
                encoded = encodeFile(path, &ok);
            if (!ok) {
                fail(Problem::Attachment, QString("Anlage \"%1\" kann nicht gelesen werden").arg(path));
                return {};
            }
            used.bodies.insert(key, encoded);
            attachments.append({QFileInfo(path).fileName(), types.mimeTypeForFile(path).name(), encoded});
        }
    }

    GMimeSupport::ensureInit();
    // The header block is written here, the MIME body by GMime: GMime's own header
    // encoder makes over-long encoded words and leaves look-alikes raw.
    QByteArray headers;
    headers += HeaderEncoding::mailbox("From", m.fromName, m_from);
    headers += HeaderEncoding::mailbox("To", QString(), m_recipient);
    if (!m_copyTo.isEmpty())
        headers += HeaderEncoding::mailbox("Cc", QString(), m_copyTo);
    headers += HeaderEncoding::unstructured("Subject", m.subject);
    GDateTime *now = g_date_time_new_now_local();
    char *date = g_mime_utils_header_format_date(now);
    headers += "Date: " + QByteArray(date) + "\r\n";
    g_free(date);
    g_date_time_unref(now);
    // The sender's domain completes the id; the time and 64 random bits keep two messages of the
    // same millisecond apart.
    const QByteArray domain = m_from.mid(m_from.indexOf('@') + 1);
    const QByteArray id = QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + "." +
                          QByteArray::number(QRandomGenerator::system()->generate64(), 36) + "@" + domain;
    headers += "Message-ID: <" + id + ">\r\n";
    headers += "MIME-Version: 1.0\r\n";
    if (!m.organization.isEmpty())
        headers += HeaderEncoding::unstructured("Organization", m.organization);
    if (!m.mailer.isEmpty())
        headers += HeaderEncoding::unstructured("X-Mailer", m.mailer);
    // 1 and 2 become the highest level, 4 and above the lowest; 3 and anything below 1 stay
    // normal.
    const char *xPriority = "3 (Normal)";
    const char *importance = "Normal";
    if (m.priority == 1 || m.priority == 2) {
        xPriority = "1 (Highest)";
        importance = "High";
    } else if (m.priority >= 4) {
        xPriority = "5 (Lowest)";
        importance = "Low";
    }
    headers += "X-Priority: " + QByteArray(xPriority) + "\r\n";
    headers += "Importance: " + QByteArray(importance) + "\r\n";
    if (m.readReceipt)
        headers += HeaderEncoding::mailbox("Disposition-Notification-To", QString(), m_from);

    // Holds one reference throughout: g_mime_multipart_add takes its own, so the local one is
    // dropped after each add.
    GMimeObject *body = nullptr;
    if (!m.htmlBody.isEmpty() && !m.textBody.isEmpty()) {
        GMimeMultipart *alternative = g_mime_multipart_new_with_subtype("alternative");
        GMimeObject *plain = textPart("plain", m.textBody);
        GMimeObject *html = textPart("html", m.htmlBody);
        // Readers show the last alternative they can display, so HTML has to come after the plain
        // text.
        g_mime_multipart_add(alternative, plain);
        g_mime_multipart_add(alternative, html);
        g_object_unref(plain);
        g_object_unref(html);
        body = GMIME_OBJECT(alternative);
    } else if (!m.htmlBody.isEmpty()) {
        body = textPart("html", m.htmlBody);
    } else {
        body = textPart("plain", m.textBody);
    }
    // Each attachment's place in the written skeleton: a line no text can hold.
    QList<QByteArray> markers;
    for (qsizetype i = 0; i < attachments.size(); ++i)
        markers << "ORVANEPART" + QByteArray::number(i) + "X" +
                       QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    // A return before this point leaves the caller's cache as it was.
    if (m.encoded)
        m.encoded->bodies.swap(used.bodies);
    if (!attachments.isEmpty()) {
        GMimeMultipart *mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, body);
        g_object_unref(body);
        for (qsizetype i = 0; i < attachments.size(); ++i) {
            const Attachment &a = attachments.at(i);
            GMimeObject *part = attachmentPart(a.name, a.type, markers.at(i));
            g_mime_multipart_add(mixed, part);
            g_object_unref(part);
        }
        body = GMIME_OBJECT(mixed);
    }
    GMimeFormatOptions *options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    // One buffer of about the final size, kept as the message itself (no copy):
    // base64 grows the attachments by 4/3 and its line ends.
    const qint64 estimate = headers.size() + 3 * (m.htmlBody.size() + m.textBody.size()) + 65536;
    GByteArray *storage = g_byte_array_sized_new(static_cast<guint>(qMin<qint64>(estimate, 0x7fffffff)));
    GMimeStream *out = g_mime_stream_mem_new_with_byte_array(storage);
    // The stream owns the byte array, so releasing the stream frees the bytes that the pieces may
    // point into.
    m_storage = std::shared_ptr<void>(out, [](void *stream) { g_object_unref(stream); });
    // No empty line follows the header block: the body object writes its own Content-Type fields
    // next and then the empty line.
    g_mime_stream_write(out, headers.constData(), static_cast<size_t>(headers.size()));
    g_mime_object_write_to_stream(body, options, out);
    g_mime_format_options_free(options);
    g_object_unref(body);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    if (bytes->len < 2 || bytes->data[bytes->len - 2] != '\r' || bytes->data[bytes->len - 1] != '\n')
        g_mime_stream_write(out, "\r\n", 2);
    // Taken only after the last write, since growing the array can move its data; fromRawData does
    // not copy.
    bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out));
    const QByteArray skeleton =
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes->data), static_cast<qsizetype>(bytes->len));
    QList<QByteArray> pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const QByteArray line = markers.at(i) + "\r\n";
        const qsizetype at = skeleton.indexOf(line, from);
        if (at < 0) {
            fail(Problem::Attachment, QString("Anlage \"%1\" kann nicht eingefügt werden").arg(attachments.at(i).name));
            return {};
        }
        // A non-empty encoded body ends with its own CR LF, so the marker's line end is skipped
        // together with the marker. Two attachments give five pieces.
        pieces << skeleton.mid(from, at - from) << attachments.at(i).encoded;
        from = at + line.size();
    }
    // Without attachments this is the skeleton itself, still on the stream's buffer, which is why
    // storage() has to outlive the pieces.
    pieces << skeleton.mid(from);
    return pieces;
}
