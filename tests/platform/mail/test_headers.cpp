// Header fields as typed, read back whole by both Python's email package and
// GMime (through MessageObject), from messages captured by a real SMTP server.
#include "platform/mail/GMimeSupport.h"

#include "common/Settings.h"
#include "platform/mail/MessageObject.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

// Sends mails through moxSMTP to a local SMTP server and checks the captured bytes with two
// independent readers, so that an encoding error one of them forgives can still show in the other.
// Each mail is checked three ways: the envelope the server received, the raw length of header
// lines and encoded words, and the decoded header fields. A second test covers recipients that
// must be refused before anything is sent. PrintTo makes QString values readable in googletest's
// failure output.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Header names ignore case, so the keys are compared one by one instead of looked up. A missing
// header gives a marker that differs from an empty value.
QString header(const QJsonObject &parsed, const QString &name)
{
    const QJsonObject h = parsed["headers"].toObject();
    for (auto it = h.begin(); it != h.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    return "<missing>";
}

// Every header line below 78 characters, every encoded word at most 75.
QString lineProblem(const QByteArray &message)
{
    const QByteArray head = message.left(message.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n')) {
        // The CR is not counted, so 77 characters pass and 78 fail.
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.size() >= 78)
            return "line of " + QString::number(l.size()) + ": " + QString::fromLatin1(l);
        for (qsizetype at = l.indexOf("=?"); at >= 0; at = l.indexOf("=?", at + 2)) {
            // The search for the end skips 10 characters, the length of "=?utf-8?q?". Otherwise
            // encoded text starting with "=", as in "=?utf-8?q?=47", would match "?=" at offset 9
            // and look like a finished word.
            const qsizetype end = l.indexOf("?=", at + 10);
            // Adding 2 includes the closing "?=". A word from 10 whose end is found at 83 has 83 +
            // 2 - 10 = 75 characters and just passes.
            if (end > 0 && end + 2 - at > 75)
                return "encoded word of " + QString::number(end + 2 - at) + ": " + QString::fromLatin1(l);
        }
    }
    return {};
}

// Far too long for one encoded word, with characters of two and three bytes in UTF-8, so the split
// into several words is tested as well.
const QString kLongSubject = QString::fromUtf8(
    "Große Frühjahrsaktion bei Bäckerei Müller: Brötchen, Brezeln und süße Teilchen für Groß und Klein – "
    "jetzt zugreifen, solange der Vorrat reicht! Öffnungszeiten ändern sich über Ostern, bitte beachten Sie "
    "unsere Aushänge € ✓");

}  // namespace

TEST(Headers, TypedTextArrivesAsTypedForBothReaders)
{
    TestEnvironment env;
    SmtpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    // Each case lists what is typed, what readers show and what the envelope carries. An umlaut
    // domain appears in its xn-- form in both places, text that merely looks encoded must come
    // back literally, a TAB in the subject becomes a blank, and blanks around addresses are
    // dropped.
    struct Case {
        const char *name;
        QString fromName, fromAddress, recipient, subject;
        // What readers must show.
        QString shownFrom, shownTo, shownSubject;
        // What the envelope must carry.
        QString envelopeFrom, envelopeTo;
    } cases[] = {
        {"international domain as recipient", "Newsletter", "versand@example.org", "kunde@bäckerei-müller.de", "Hallo",
         "Newsletter <versand@example.org>", "kunde@xn--bckerei-mller-bfb28a.de", "Hallo", "versand@example.org",
         "kunde@xn--bckerei-mller-bfb28a.de"},
        {"international domain as sender", "Müller", "info@bäckerei-müller.de", "leser@example.com", "Hallo",
         "Müller <info@xn--bckerei-mller-bfb28a.de>", "leser@example.com", "Hallo", "info@xn--bckerei-mller-bfb28a.de",
         "leser@example.com"},
        {"subject that looks encoded", "Newsletter", "versand@example.org", "leser@example.com",
         "=?utf-8?q?Gewinn?= Hallo", "Newsletter <versand@example.org>", "leser@example.com",
         "=?utf-8?q?Gewinn?= Hallo", "versand@example.org", "leser@example.com"},
        {"sender name that looks encoded", "=?utf-8?q?admin@bank?=", "versand@example.org", "leser@example.com", "Hallo",
         "\"=?utf-8?q?admin@bank?=\" <versand@example.org>", "leser@example.com", "Hallo", "versand@example.org",
         "leser@example.com"},
        {"TAB in the subject", "Newsletter", "versand@example.org", "leser@example.com", "Hallo\tWelt",
         "Newsletter <versand@example.org>", "leser@example.com", "Hallo Welt", "versand@example.org",
         "leser@example.com"},
        {"blanks around the addresses", "Newsletter", " versand@example.org\t", "\t leser@example.com  ", "Hallo",
         "Newsletter <versand@example.org>", "leser@example.com", "Hallo", "versand@example.org", "leser@example.com"},
        {"long umlaut subject", "Jürgen Müller-Lüdenscheidt von der Bäckerei am Marktplatz", "versand@example.org",
         "leser@example.com", kLongSubject,
         "Jürgen Müller-Lüdenscheidt von der Bäckerei am Marktplatz <versand@example.org>", "leser@example.com",
         kLongSubject, "versand@example.org", "leser@example.com"},
        {"long plain subject", "Newsletter", "versand@example.org", "leser@example.com",
         QString("Monthly news ").repeated(12).trimmed(), "Newsletter <versand@example.org>", "leser@example.com",
         QString("Monthly news ").repeated(12).trimmed(), "versand@example.org", "leser@example.com"},
    };
    // One object sends all the mails, so a value kept from an earlier case would show in a later
    // one.
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(server.port());
    smtp.setTimeoutSeconds(5);
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        smtp.setFromName(c.fromName);
        smtp.setFromAddress(c.fromAddress);
        smtp.setRecipient(c.recipient);
        smtp.setSubject(c.subject);
        smtp.setTextBody("Text");
        smtp.setHtmlBody("<p>Text</p>");
        ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        // Exactly one new message per Send. A failed ASSERT leaves the test, so index can't fall
        // out of step with the captured messages.
        ASSERT_EQ(server.messages().size(), index + 1);
        EXPECT_EQ(server.mailFrom(index), c.envelopeFrom);
        EXPECT_EQ(server.recipients(index), QStringList({c.envelopeTo}));
        const QByteArray raw = server.messageBytes(index);
        // Comparing with an empty string instead of testing a flag makes a failure print the
        // offending line.
        EXPECT_EQ(lineProblem(raw), QString()) << raw.left(raw.indexOf("\r\n\r\n")).constData();

        const QJsonObject parsed = server.parse(index);
        // The parser tolerates malformed headers and only notes them as defects, so correct values
        // alone would not prove a well-formed message.
        EXPECT_TRUE(parsed["defects"].toArray().isEmpty()) << QJsonValue(parsed["defects"]).toArray().size();
        EXPECT_EQ(header(parsed, "Subject"), c.shownSubject);
        EXPECT_EQ(header(parsed, "From"), c.shownFrom);
        EXPECT_EQ(header(parsed, "To"), c.shownTo);

        MessageObject gmime;
        ASSERT_TRUE(gmime.LoadFile(server.messages().at(index)));
        EXPECT_EQ(gmime.DecodeHeader(gmime.HeaderSubject()), c.shownSubject);
        // For the name that looks encoded only its inner part is searched for; in the other cases
        // the whole typed name must appear.
        EXPECT_TRUE(gmime.DecodeHeader(gmime.HeaderFrom()).contains(c.fromName.contains("=?") ? "admin@bank" : c.fromName))
            << gmime.DecodeHeader(gmime.HeaderFrom()).toStdString();
        ++index;
    }
}

TEST(Headers, ALocalPartOutsideAsciiIsRefusedClearly)
{
    TestEnvironment env;
    SmtpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(server.port());
    smtp.setFromAddress("versand@example.org");
    smtp.setSubject("Hallo");
    smtp.setTextBody("Text");
    // An umlaut before the @ has no ASCII form as a domain has. Blanks and TABs around an address
    // are trimmed, but a line break at its end or a TAB inside it is refused.
    for (const QString &recipient : {QString("jürgen@example.org"), QString("leser@example.com\r\n"),
                                     QString("leser\t@example.com")}) {
        SCOPED_TRACE(recipient.toStdString());
        smtp.setRecipient(recipient);
        // Connecting still succeeds with such a recipient; the refusal comes from Send.
        ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        EXPECT_LT(smtp.Send(), 1);
        EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorInvalidMessage);
        EXPECT_TRUE(smtp.LastErrorText().contains("nicht gesendet")) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
    }
    // Checked after all three attempts: none of them may have delivered a message.
    EXPECT_TRUE(server.messages().isEmpty());
}

namespace {

// What GMime's own parser gives back: the subject, a header's decoded value and
// the sender's display name.
struct GMimeReading {
    QString subject, organization, fromName;
};

GMimeReading readWithGMime(const QString &path)
{
    GMimeReading out;
    GMimeStream *stream = g_mime_stream_file_open(path.toLocal8Bit().constData(), "rb", nullptr);
    if (!stream)
        return out;
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        out.subject = QString::fromUtf8(g_mime_message_get_subject(message));
        out.organization = QString::fromUtf8(g_mime_object_get_header(GMIME_OBJECT(message), "Organization"));
        InternetAddressList *from = g_mime_message_get_from(message);
        if (from && internet_address_list_length(from) > 0)
            out.fromName = QString::fromUtf8(internet_address_get_name(internet_address_list_get_address(from, 0)));
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return out;
}

qsizetype longestHeaderLine(const QByteArray &message)
{
    qsizetype longest = 0;
    for (const QByteArray &line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
        longest = qMax(longest, line.endsWith('\r') ? line.size() - 1 : line.size());
    return longest;
}

class HeaderRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        GMimeSupport::ensureInit();
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        smtp.setHost("127.0.0.1");
        smtp.setPort(server.port());
        smtp.setTimeoutSeconds(5);
        smtp.setFromName("Newsletter");
        smtp.setFromAddress("versand@example.org");
        smtp.setRecipient("leser@example.com");
        smtp.setSubject("Hallo");
        smtp.setTextBody("Text");
    }
    // Sends one message and returns its index on the server.
    int send()
    {
        EXPECT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        EXPECT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        return int(server.messages().size()) - 1;
    }
    TestEnvironment env;
    SmtpTestServer server;
    moxSMTP smtp;
};

}  // namespace

TEST_F(HeaderRoundTrip, LongWordsAreEncodedWithinTheLineLimits)
{
    const QString word1200 = QString("x").repeated(1200);
    const QString word1100 = QString("Musterfirma").repeated(100);
    const struct {
        const char *name;
        QString subject, organization;
    } cases[] = {
        {"one word of 1200 characters", word1200, "Firma"},
        {"a long organisation", "Hallo", word1100},
        {"a long word among short ones", "Hallo " + word1200 + " und  Tschuess", "Firma " + word1100},
        {"two long words side by side", word1200 + " " + word1100, word1100 + "  " + word1200},
        {"a long web address", "Siehe https://example.org/" + QString("pfad/").repeated(40) + "?a=1&b=2", "Firma"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        smtp.setSubject(c.subject);
        smtp.setOrganization(c.organization);
        const int index = send();
        ASSERT_GE(index, 0);
        const QByteArray raw = server.messageBytes(index);
        EXPECT_LE(longestHeaderLine(raw), 998);
        EXPECT_EQ(lineProblem(raw), QString());

        const QJsonObject parsed = server.parse(index);
        EXPECT_TRUE(parsed["defects"].toArray().isEmpty());
        EXPECT_EQ(header(parsed, "Subject"), c.subject);
        EXPECT_EQ(header(parsed, "Organization"), c.organization);
        const GMimeReading gmime = readWithGMime(server.messages().at(index));
        EXPECT_EQ(gmime.subject, c.subject);
        EXPECT_EQ(gmime.organization, c.organization);
    }
}

TEST_F(HeaderRoundTrip, DisplayNamesComeBackAsTypedFromBothReaders)
{
    const QString name200 = QString("Newsletter, \"Ausgabe\" (Nord) \\ ").repeated(7).left(200);
    const struct {
        const char *name;
        QString displayName;
    } cases[] = {
        {"comma", "Meier, Hans"},
        {"quotes", "Hans \"der Chef\" Meier"},
        {"backslash", "C:\\Versand\\Hans"},
        {"lone quote and backslash", "\"\\"},
        {"angle brackets and at sign", "Hans <chef@example.org>"},
        {"umlauts", "Jürgen Größe"},
        {"emoji alone", "😀"},
        {"everything at once", "Müller, Hans \"der Chef\" 😀"},
        {"blank runs", "Hans  Meier, \"A  B\""},
        {"200 characters", name200},
        {"umlauts, quotes and an emoji in one word", "\"Größe\"😀,Müller"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        smtp.setFromName(c.displayName);
        const int index = send();
        ASSERT_GE(index, 0);
        const QByteArray raw = server.messageBytes(index);
        EXPECT_LE(longestHeaderLine(raw), 998);
        const QJsonObject parsed = server.parse(index);
        EXPECT_TRUE(parsed["defects"].toArray().isEmpty());
        EXPECT_EQ(parsed["names"].toObject()["From"].toArray().at(0).toString(), c.displayName)
            << raw.left(raw.indexOf("\r\n\r\n")).constData();
        EXPECT_EQ(readWithGMime(server.messages().at(index)).fromName, c.displayName)
            << raw.left(raw.indexOf("\r\n\r\n")).constData();
    }
}
