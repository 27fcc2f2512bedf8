// MessageObject: reading stored mails, header decoding and rich text.
#include "platform/mail/MessageObject.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

// GoogleTest finds this through argument-dependent lookup, so it has to sit in the global
// namespace beside QString and not in the unnamed one below. The quotes make leading blanks and an
// empty string visible in a failure message.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// GoogleTest builds a new fixture object for each test, so the file counter starts again and the
// environment is set up anew.
class MessageObjectTest : public ::testing::Test {
protected:
    // Opens without the Text flag, so CR LF, bare LF and 8-bit bytes reach the disk as given. The
    // QFile closes when the function returns, which flushes the data before the caller hands the
    // path to LoadFile.
    QString store(const QByteArray &bytes)
    {
        const QString path = env.root() + QString("/mail_%1.txt").arg(++m_count);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    TestEnvironment env;
    int m_count = 0;
};

TEST_F(MessageObjectTest, FindsTheTextAndTheStoredHeaders)
{
    // from and subject hold the header as stored, with encoded words still encoded, and an empty
    // expectation stands for a header the mail lacks. For the body, plain text wins over HTML even
    // when the HTML part comes first, attachments are passed over, and HTML loses its tags when it
    // is the sole text.
    struct Case {
        const char *name;
        QByteArray file;
        QString body;
        QString from;
        QString subject;
        QString messageId;
    } cases[] = {
        {"plain, quoted-printable UTF-8",
         "From: =?ISO-8859-1?Q?J=FCrgen?= <j@example.org>\r\nSubject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe?=\r\n"
         "Message-ID: <abc@example.org>\r\nContent-Type: text/plain; charset=utf-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n\r\n[ANMELDUNG]\r\nName: M=C3=BCller\r\n",
         "[ANMELDUNG]\r\nName: Müller\r\n", "=?ISO-8859-1?Q?J=FCrgen?= <j@example.org>", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=",
         "<abc@example.org>"},
        {"alternative with html first",
         "From: a@example.org\r\nSubject: Alt\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/alternative; boundary=\"XX\"\r\n\r\n--XX\r\nContent-Type: text/html\r\n\r\n"
         "<p>HTML</p>\r\n--XX\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nNur Text\r\n--XX--\r\n",
         "Nur Text", "a@example.org", "Alt", ""},
        {"mixed, base64 Latin-1, attachment after",
         "From: a@example.org\r\nSubject: Mix\r\nContent-Type: multipart/mixed; boundary=OUT\r\n\r\n--OUT\r\n"
         "Content-Type: multipart/alternative; boundary=IN\r\n\r\n--IN\r\n"
         "Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: base64\r\n\r\n"
         "R3L832UgYXVzIEv2bG4=\r\n--IN--\r\n--OUT\r\nContent-Type: text/plain; name=a.txt\r\n"
         "Content-Disposition: attachment; filename=a.txt\r\n\r\nAnlage\r\n--OUT--\r\n",
         "Grüße aus Köln", "a@example.org", "Mix", ""},
        {"attachment first, text second",
         "From: a@example.org\r\nContent-Type: multipart/mixed; boundary=B\r\n\r\n--B\r\n"
         "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=x.txt\r\n\r\nAnlage\r\n--B\r\n"
         "Content-Type: text/plain\r\n\r\nInhalt\r\n--B--\r\n",
         "Inhalt", "a@example.org", "", ""},
        {"html only",
         "From: a@example.org\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>Hallo <b>Welt</b></p></body></html>\r\n",
         "Hallo Welt", "a@example.org", "", ""},
        {"folded subject, LF line ends",
         "From: a@example.org\nSubject: Erste Zeile\n  zweite Zeile\nMessage-Id: <x@y>\n\nText\n", "Text\n",
         "a@example.org", "Erste Zeile  zweite Zeile", "<x@y>"},
        {"unknown charset holding UTF-8",
         "From: a@example.org\r\nContent-Type: text/plain; charset=x-erfunden\r\n\r\nK\xc3\xb6ln\r\n", "Köln\r\n",
         "a@example.org", "", ""},
        {"8-bit body without charset", "From: a@example.org\r\n\r\nK\xf6ln\r\n", "Köln\r\n", "a@example.org", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so a header left from the previous mail cannot stand in for
        // one that was not found.
        MessageObject message;
        ASSERT_TRUE(message.LoadFile(store(c.file)));
        // Trimmed on both sides because the line break before a boundary belongs to the boundary:
        // a part yields "Nur Text", while a single-part body keeps its final CR LF.
        EXPECT_EQ(message.BodyText().trimmed(), c.body.trimmed());
        EXPECT_EQ(message.HeaderFrom(), c.from);
        // Unfolding drops the line break alone: "Erste Zeile", LF, two blanks, "zweite Zeile"
        // becomes one line with both blanks kept.
        EXPECT_EQ(message.HeaderSubject(), c.subject);
        // The cases spell the name both Message-ID and Message-Id, so the lookup has to ignore
        // case.
        EXPECT_EQ(message.HeaderMessageId(), c.messageId);
        EXPECT_TRUE(QString::fromLatin1(c.file).startsWith(message.HeaderAll().left(10)));
    }
}

TEST_F(MessageObjectTest, HeaderBlockIsKeptAsStored)
{
    const QByteArray file = "Return-Path: <a@example.org>\r\nFrom: a@example.org\r\nSubject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n"
                            "\r\nText\r\n";
    MessageObject message;
    ASSERT_TRUE(message.LoadFile(store(file)));
    // The block ends with the line break of its last header; the blank line that separates headers
    // from body is left out.
    EXPECT_EQ(message.HeaderAll(),
              "Return-Path: <a@example.org>\r\nFrom: a@example.org\r\nSubject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n");
    // Reading and decoding are two steps: HeaderSubject hands out the raw encoded word and
    // DecodeHeader turns it into text.
    EXPECT_EQ(message.DecodeHeader(message.HeaderSubject()), "Grüße");
}

TEST_F(MessageObjectTest, HostileFilesNeverCrash)
{
    // One unfolded header line of 2 MiB.
    QByteArray hugeHeader = "From: a@example.org\r\nX-Long: " + QByteArray(2 * 1024 * 1024, 'x') + "\r\n\r\nText\r\n";
    QByteArray deep = "From: a@example.org\r\nContent-Type: multipart/mixed; boundary=b0\r\n\r\n";
    // Each pass opens a part under boundary b(i) that is itself a multipart with boundary b(i+1):
    // pass 0 writes --b0 and declares b1, pass 299 declares b300. A parser that recurses without a
    // limit would use one more stack level per pass.
    for (int i = 0; i < 300; ++i)
        deep += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                QByteArray::number(i + 1) + "\r\n\r\n";
    // The innermost part uses b300 from the last pass. None of the boundaries is closed.
    deep += "--b300\r\nContent-Type: text/plain\r\n\r\nTief\r\n";
    // The entry with the NUL states its length, because conversion from a C string would stop at
    // that byte. The NUL is byte 28, so a length of 35 carries it and some text behind it.
    const QByteArray cases[] = {
        "",
        "\r\n\r\n",
        "kein Header, nur Text",
        "From: a@example.org\r\nContent-Type: multipart/mixed\r\n\r\nkeine Grenze angegeben\r\n",
        "From: a@example.org\r\nContent-Type: multipart/mixed; boundary=X\r\n\r\n--X\r\nContent-Type: text/plain\r\n\r\nohne Ende",
        "From: a@example.org\r\nContent-Transfer-Encoding: base64\r\n\r\n!!!kein base64!!!\r\n",
        "From: a@example.org\r\nContent-Type: text/plain; charset=\"\r\n\r\nText\r\n",
        QByteArray("From: a@example.org\r\n\r\nmit \0 Nullbyte\r\n", 35),
        hugeHeader,
        deep,
    };
    for (const QByteArray &file : cases) {
        MessageObject message;
        // LoadFile tells whether the file could be read, not whether the mail is well formed, so
        // even the empty file gives true. The two calls after it just have to return; their
        // results are not judged.
        EXPECT_TRUE(message.LoadFile(store(file)));
        (void)message.BodyText();
        (void)message.DecodeHeader(message.HeaderFrom());
    }
    MessageObject message;
    EXPECT_FALSE(message.LoadFile(env.root() + "/gibt-es-nicht.txt"));
}

TEST_F(MessageObjectTest, DecodeHeaderDecodesWordsAndDropsControls)
{
    // In the folded case CR LF and the control character 0x01 vanish while the tab turns into a
    // blank, which gives "Zeile eins und zwei". An encoded word without its end mark stays as
    // literal text.
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {"=?ISO-8859-1?Q?J=FCrgen_M=FCller?= <j@example.org>", "Jürgen Müller <j@example.org>"},
        {"=?UTF-8?B?R3LDvMOfZQ==?= aus =?utf-8?q?K=C3=B6ln?=", "Grüße aus Köln"},
        {"Schlicht", "Schlicht"},
        {"Zeile\r\n eins\x01 und\tzwei", "Zeile eins und zwei"},
        {"=?utf-8?q?unvollst=C3=A4ndig", "=?utf-8?q?unvollst=C3=A4ndig"},
        {"", ""},
    };
    // No file is loaded here: DecodeHeader works on its argument alone, and one object serves all
    // the cases in turn.
    MessageObject message;
    for (const Case &c : cases)
        EXPECT_EQ(message.DecodeHeader(c.in), c.out);
    // A made-up charset must not crash and leaves no control character.
    const QString odd = message.DecodeHeader("=?x-erfunden?Q?a=01b?=");
    for (const QChar ch : odd)
        EXPECT_GE(ch.unicode(), 0x20);
}

TEST_F(MessageObjectTest, DecodeHeaderJoinsAdjacentEncodedWords)
{
    // White space between two encoded words is dropped, but it stays between a word and ordinary
    // text. The bytes of neighbouring words must be joined before the charset conversion, since €
    // takes three bytes in UTF-8 and is split over two words here. A word that cannot be decoded
    // counts as ordinary text, so the blank after it stays too.
    struct Case {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"padded base64 words", "=?UTF-8?B?w6Q=?= =?UTF-8?B?w7Y=?=", "äö"},
        {"three padded words and text after", "=?UTF-8?B?w6Q=?= =?UTF-8?B?w7Y=?= =?UTF-8?B?w7w=?= Ende", "äöü Ende"},
        {"Q words, underscore is a blank", "=?utf-8?q?Gr=C3=BC=C3=9Fe_aus?= =?utf-8?q?_K=C3=B6ln?=", "Grüße aus Köln"},
        {"mixed charsets", "=?ISO-8859-1?Q?J=FCrgen?= =?UTF-8?B?IE3DvGxsZXI=?=", "Jürgen Müller"},
        {"folded line between two words", "=?UTF-8?B?w6Q=?=\r\n =?UTF-8?B?w7Y=?=", "äö"},
        {"a character split across two words", "=?UTF-8?B?4oI=?= =?UTF-8?B?rA==?=", "€"},
        {"blanks between word and text stay", "Herr =?UTF-8?Q?M=C3=BCller?= sagt", "Herr Müller sagt"},
        {"lower-case encoding letter, RFC 2231 language", "=?utf-8*de?b?w6Q=?=", "ä"},
        {"ISO-8859-1 label read as Windows-1252", "=?ISO-8859-1?Q?=80_=84Hallo=93?=", "€ „Hallo“"},
        {"bad base64 stays as it stands", "=?UTF-8?B?w6Q*?= =?UTF-8?B?w7Y=?=", "=?UTF-8?B?w6Q*?= ö"},
        {"bad Q escape stays as it stands", "=?UTF-8?Q?a=ZZ?= b", "=?UTF-8?Q?a=ZZ?= b"},
        {"no closing", "=?UTF-8?B?w6Q= =?UTF-8?B?w7Y=?=", "=?UTF-8?B?w6Q= ö"},
        {"no encoding letter", "=?UTF-8??w6Q=?=", "=?UTF-8??w6Q=?="},
    };
    MessageObject message;
    for (const Case &c : cases)
        EXPECT_EQ(message.DecodeHeader(c.in), c.out) << c.name;
}

TEST_F(MessageObjectTest, LatinAndAsciiLabelsAreReadAsWindows1252)
{
    // Windows-1252 fills the range 0x80 to 0x9F, where ISO-8859-1 has control characters: 0x80
    // becomes € and 0x96 an en dash. Above that range both agree, so 0xE4 is ä either way.
    struct Case {
        const char *charset;
        QByteArray body;
        QString text;
    } cases[] = {
        {"iso-8859-1", "\x80 \x84Hallo\x93 \xE4", "€ „Hallo“ ä"},
        {"ISO_8859-1", "\x96", "–"},
        {"latin1", "\x80", "€"},
        {"us-ascii", "\x80 \xE4", "€ ä"},
        {"us-ascii", "gr\xC3\xBC\xC3\x9F", "grüß"},  // UTF-8 behind a wrong label stays UTF-8
        {"utf-8", "\xE2\x82\xAC", "€"},
    };
    for (const Case &c : cases) {
        const QString path = store("Subject: x\r\nContent-Type: text/plain; charset=" + QByteArray(c.charset)
                                   + "\r\n\r\n" + c.body + "\r\n");
        MessageObject message;
        ASSERT_TRUE(message.LoadFile(path));
        // trimmed() takes off the CR LF that was added after the body when the mail was put
        // together.
        EXPECT_EQ(message.BodyText().trimmed(), c.text) << c.charset;
    }
}

TEST_F(MessageObjectTest, RichTextBecomesHtml)
{
    MessageObject message;
    QString html;
    ASSERT_TRUE(message.ConvertRichText("<html><body><p>Fehler <b>13</b> in <i>Form1</i></p></body></html>", true, "",
                                        html));
    EXPECT_TRUE(html.contains("<html")) << html.toStdString();
    // Bold may be written as weight 700 or 600, depending on the Qt release, so the first digit is
    // enough.
    EXPECT_TRUE(html.contains("font-weight:7") || html.contains("font-weight:6")) << html.toStdString();
    EXPECT_TRUE(html.contains("Form1"));

    // The input holds a "<" but no tag, so it has to be taken as plain text and escaped, not
    // parsed as markup.
    ASSERT_TRUE(message.ConvertRichText("a < b & c", true, "", html));
    EXPECT_TRUE(html.contains("a &lt; b &amp; c")) << html.toStdString();
}

}
