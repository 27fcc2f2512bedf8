/*
 * Wraps one libcurl easy handle for an SMTP, POP3 or FTP dialogue and judges the server's replies
 * while curl is still running. open() makes the handle and hooks debugCallback into it. During
 * perform() curl feeds that callback, which splits the dialogue into lines, checks the server's
 * lines through onServerLine and passes them to the observer. The first line that does not fit is
 * kept in m_notProtocol, from which failure() and failureText() later explain the result. open()
 * has to come before perform().
 */
#include "platform/net/CurlSession.h"

#include "common/Transfers.h"

namespace {

// Compared by hand because std::isdigit is undefined for the negative values that bytes above 0x7F
// have where char is signed.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithCode(const QByteArray &line)
{
    return line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2]);
}

const char *protocolName(CurlSession::Protocol protocol)
{
    switch (protocol) {
    case CurlSession::Protocol::Smtp: return "SMTP";
    case CurlSession::Protocol::Pop3: return "POP3";
    case CurlSession::Protocol::Ftp: return "FTP";
    }
    return "";
}

}  // namespace

CurlSession::CurlSession(QObject *caller, Protocol protocol, Observer observer)
    : m_protocol(protocol), m_observer(std::move(observer)), m_runner(std::make_unique<CurlRunner>(caller))
{
}

CurlSession::~CurlSession()
{
    // The observer may point into the client being destroyed, so it is silenced before the cleanup
    // sends QUIT and reads the answer.
    setQuiet();
    // No events under a dying client.
    close(false);
}

CURL *CurlSession::open(int timeoutSeconds)
{
    close();
    CurlSupport::ensureInit();
    m_curl = curl_easy_init();
    m_timeoutSeconds = timeoutSeconds;
    m_spoiled = false;
    m_expectStatus = true;
    m_multiLineCode.clear();
    m_runner->attach(m_curl);
    CurlSupport::applyTransport(m_curl, timeoutSeconds);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // curl calls the debug function only in verbose mode; without this neither the protocol check
    // nor the observer would see a line.
    curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &CurlSession::debugCallback);
    curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, this);
    return m_curl;
}

void CurlSession::setQuiet()
{
    if (m_curl)
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 0L);
}

void CurlSession::close(bool keepWindowAlive)
{
    if (!m_curl)
        return;
    // m_curl is emptied first, so a second close() from an event handled during the wait finds
    // nothing to do and the handle is cleaned up once.
    CURL *curl = m_curl;
    m_curl = nullptr;
    // A server that stalled, or garbled the dialogue, is not asked to say goodbye.
    if (m_spoiled || !m_notProtocol.isEmpty() || Transfers::closing())
        m_runner->dropConnections();
    m_spoiled = false;
    m_runner->cleanup(curl, QuitWaitMs, keepWindowAlive);
}

CURLcode CurlSession::perform()
{
    m_errorBuffer[0] = 0;
    m_notProtocol.clear();
    m_runner->setStallTimeout(m_timeoutSeconds);
    const CURLcode code = m_runner->perform(m_curl);
    // The runner's verdict wins over whatever code curl ended with.
    if (m_runner->stalled())
        return CURLE_OPERATION_TIMEDOUT;
    return code;
}

// Asks in order of precedence: a refused start, then a cancel, then a bad reply. A stall alone
// gives None, since perform() already reports it through its code.
CurlSupport::Failure CurlSession::failure() const
{
    if (!m_runner->refusal().isEmpty())
        return CurlSupport::Failure::Busy;
    if (m_runner->abortRequested())
        return CurlSupport::Failure::Aborted;
    if (!m_notProtocol.isEmpty())
        return CurlSupport::Failure::Protocol;
    return CurlSupport::Failure::None;
}

QString CurlSession::failureText(const QString &host, int port) const
{
    switch (failure()) {
    case CurlSupport::Failure::Busy:
        return m_runner->refusal();
    case CurlSupport::Failure::Protocol:
        // The last two values go in with one arg() call, so a "%1" inside the server's line stays
        // text and is not taken for a placeholder.
        return QString("Der Server %1:%2 antwortet nicht nach dem %3-Protokoll, er sendete: \"%4\"")
            .arg(host)
            .arg(port)
            .arg(protocolName(m_protocol), quoted(m_notProtocol));
    case CurlSupport::Failure::None:
        return {};
    default:
        return CurlSupport::describe(failure(), host, port);
    }
}

QString CurlSession::quoted(const QByteArray &line, int maxChars)
{
    QString text = QString::fromUtf8(line);
    // Not UTF-8: one character per byte.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(line);
    QString shown;
    int count = 0;
    for (qsizetype i = 0; i < text.size() && count < maxChars; ++i, ++count) {
        const QChar c = text.at(i);
        // A surrogate pair is one character to the reader: both halves are copied, but count rises
        // by one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            shown += c;
            shown += text.at(++i);
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += u'?';
            break;
        default:
            shown += c;
        }
    }
    // shown has as many code units as the text read so far, so a shorter shown means text is left
    // over: 61 letters give 60 and the ellipsis, exactly 60 give no ellipsis.
    if (count >= maxChars && shown.size() < text.size())
        shown += u'…';
    return shown;
}

void CurlSession::onServerLine(const QByteArray &line)
{
    bool fits = true;
    switch (m_protocol) {
    case Protocol::Smtp:
        // "250-..." goes on, "250 ..." or "250" ends a reply; nothing else is SMTP.
        fits = startsWithCode(line) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        break;
    case Protocol::Ftp:
        if (!m_multiLineCode.isEmpty()) {
            // Inside "211-..." any line goes, "211 ..." ends it.
            if (line.startsWith(m_multiLineCode) && (line.size() == 3 || line[3] == ' '))
                m_multiLineCode.clear();
            break;
        }
        fits = startsWithCode(line) && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        // "211-Features" stores "211"; from then on " SIZE" passes unchecked until "211 End"
        // clears the code.
        if (fits && line.size() > 3 && line[3] == '-')
            m_multiLineCode = line.left(3);
        break;
    case Protocol::Pop3:
        // The first line after a command is its status; a listing may follow.
        if (m_expectStatus)
            fits = line.startsWith('+') || line.startsWith("-ERR");
        // Lines after the status, such as a message list, are not judged until debugCallback sees
        // the next command go out.
        m_expectStatus = false;
        break;
    }
    if (!fits && m_notProtocol.isEmpty()) {
        m_notProtocol = line;
        // At once, not at the stall timeout.
        m_runner->dropConnections();
    }
}

int CurlSession::debugCallback(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *s = static_cast<CurlSession *>(user);
    if (type != CURLINFO_TEXT)
        s->m_runner->noteTraffic();
    if (type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT) {
        const QByteArray chunk(data, static_cast<qsizetype>(size));
        // One chunk can hold several lines: "250-A\r\n250 B\r\n" gives "250-A", "250 B" and an
        // empty rest, which is skipped.
        for (QByteArray line : chunk.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            if (type == CURLINFO_HEADER_IN)
                s->onServerLine(line);
            else
                s->m_expectStatus = true;
            if (s->m_observer)
                s->m_observer(type, line);
        }
    } else if (type == CURLINFO_DATA_OUT && s->m_observer) {
        // fromRawData does not copy and the bytes belong to curl, so an observer has to copy what
        // it keeps beyond the call.
        s->m_observer(type, QByteArray::fromRawData(data, static_cast<qsizetype>(size)));
    }
    return 0;
}
