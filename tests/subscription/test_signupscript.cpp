// The generated sign-up script under PHP's own web server (php -S), requested as
// visitors, crawlers and attackers would; mail() goes to a capture script.
#include "subscription/ScriptGenerator.h"
#include "tests/servers/PhpTestServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Fields = QList<QPair<QByteArray, QByteArray>>;

const Fields kSignUp = {{"anrede", "Frau"},        {"vorname", "Erika"},
                        {"name", "Mustermann"},    {"email", "erika@example.org"},
                        {"newsletter", "Anmelden"}, {"datum", "19.12.2026 01:02:03"}};

// The mail that kSignUp has to produce. The field name arrives as nachname, and the last line
// repeats the posted datum instead of the server's clock, so the text can be compared byte for
// byte.
const QByteArray kSignUpBody = "<anrede>Frau</anrede>\n<vorname>Erika</vorname>\n<nachname>Mustermann</nachname>\n"
                               "<email>erika@example.org</email>\n<newsletter>Anmelden</newsletter>\n\n"
                               "19.12.2026 01:02:03\r\n";

// Square brackets in names stay as they are, so anrede[] reaches PHP as an array. Values are
// encoded byte by byte, which lets a NUL or bytes that are no UTF-8 through: \xE4 becomes %E4.
QByteArray urlEncoded(const Fields &fields)
{
    QByteArrayList parts;
    for (const auto &[name, value] : fields)
        parts << QUrl::toPercentEncoding(QString::fromLatin1(name), "[]") + "=" + value.toPercentEncoding();
    return parts.join('&');
}

// The boundary grenze has to match the one in the content type of the request. Values go in
// unescaped.
QByteArray multipart(const Fields &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields)
        out += "--grenze\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    return out + "--grenze--\r\n";
}

// Works on its own copy, so kSignUp stays as it is and calls can be nested. A name that is not in
// the list changes nothing.
Fields with(Fields fields, const QByteArray &name, const QByteArray &value)
{
    for (auto &field : fields)
        if (field.first == name)
            field.second = value;
    return fields;
}

Fields without(Fields fields, const QByteArray &name)
{
    fields.removeIf([&](const auto &field) { return field.first == name; });
    return fields;
}

QByteArray bodyOf(const QByteArray &mail) { return mail.mid(mail.indexOf("\r\n\r\n") + 4); }
// Splitting at \n alone leaves the \r on every header line but the last, whose line end is cut off
// with the body. Comparisons therefore add \r.
QByteArrayList headerLinesOf(const QByteArray &mail) { return mail.left(mail.indexOf("\r\n\r\n")).split('\n'); }

// toHtmlEscaped leaves the apostrophe alone, while the page is expected to show it as &#039;. The
// replacement comes second, since its own & would otherwise be turned into &amp;.
QByteArray htmlText(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#039;")).toUtf8();
}

// Drops control characters, line breaks and tabs included, and keeps the rest: "Zeile", a line
// break and "Bcc:" become "ZeileBcc:". The two halves of an emoji are surrogates, not controls,
// and stay.
QByteArray withoutControls(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            out += c;
    return out.toUtf8();
}

const QByteArray kUrlEncoded = "application/x-www-form-urlencoded";

class SignUpScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Small enough that an oversized post is cheap, big enough for a 1 MB field.
        ASSERT_TRUE(m_php.start({"post_max_size=4M"})) << m_php.errorText().toStdString();
    }
    void install(const ScriptGenerator::Texts &texts)
    {
        QFile f(m_php.documentRoot() + "/sendescript.php");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ScriptGenerator::generate(texts).toUtf8());
    }
    // gesendet contains "Vielen Dank", the words by which the tests tell the success page from the
    // others.
    static ScriptGenerator::Texts usualTexts()
    {
        ScriptGenerator::Texts t;
        t.an = "anmeldung@example.org";
        t.betreff = "Newsletter-Anmeldung";
        t.von = "Webseite";
        t.angaben = "Sie haben folgende Angaben gemacht:";
        t.gesendet = "Die Nachricht wurde gesendet. Vielen Dank!";
        return t;
    }
    PhpTestServer::Reply post(const Fields &fields)
    {
        return m_php.request("POST", "/sendescript.php", urlEncoded(fields), kUrlEncoded);
    }
    // No PHP message and no server path reaches the visitor.
    void expectNoErrorText(const QByteArray &page, bool startupWarning = false)
    {
        for (const char *word : {"Fatal", "Notice", "Deprecated", "Stack trace", "Array to string"})
            EXPECT_FALSE(page.contains(word)) << word << "\n" << page.toStdString();
        // An oversized post makes PHP itself print a warning before the script starts; only that
        // case lets the word through. The server path stays forbidden even there.
        if (!startupWarning) {
            EXPECT_FALSE(page.contains("Warning")) << page.toStdString();
        }
        EXPECT_FALSE(page.contains(m_php.documentRoot().toUtf8())) << page.toStdString();
    }

    PhpTestServer m_php;
};

}  // namespace

TEST_F(SignUpScriptTest, OnlyAPostOfTheFormsFieldsSendsAMail)
{
    install(usualTexts());
    // 500,000 times ä make 1,000,000 bytes of UTF-8. Encoded as %C3%A4 each takes six characters,
    // 3,000,000 in all, which still fits below the limit of 4M or 4,194,304 bytes.
    const QByteArray oneMegabyte = QString(500000, QChar(0xE4)).toUtf8();
    struct Case {
        const char *what;
        QByteArray method;
        QByteArray target;
        QByteArray body;
        QByteArray contentType;
        QByteArray mailBody;  // "" = no mail may be sent
        bool startupWarning = false;
    };
    // The control character case passes the length 6 for its first value, as the text would
    // otherwise end at the NUL. The literal for anrede is split because the letter a after \x7F
    // would be read as one more hex digit. \xC2\x85 is the control character U+0085 in UTF-8. Of
    // the 150 emoji 100 remain, which is 400 bytes; the 150 bytes that are no UTF-8 are counted
    // singly and cut to 100.
    const QList<Case> cases = {
        {"the form's post", "POST", "/sendescript.php", urlEncoded(kSignUp), kUrlEncoded, kSignUpBody},
        {"the form's post as multipart", "POST", "/sendescript.php", multipart(kSignUp),
         "multipart/form-data; boundary=grenze", kSignUpBody},
        {"a crawler's GET", "GET", "/sendescript.php", {}, {}, {}},
        {"the fields in a GET query", "GET", "/sendescript.php?" + urlEncoded(kSignUp), {}, {}, {}},
        {"PUT with the fields", "PUT", "/sendescript.php", urlEncoded(kSignUp), kUrlEncoded, {}},
        {"an empty POST", "POST", "/sendescript.php", {}, kUrlEncoded, {}},
        {"a POST without one field", "POST", "/sendescript.php", urlEncoded(without(kSignUp, "datum")), kUrlEncoded,
         {}},
        {"an array field", "POST", "/sendescript.php",
         urlEncoded(without(kSignUp, "anrede") << QPair<QByteArray, QByteArray>{"anrede[]", "x"}), kUrlEncoded, {}},
        {"a POST over post_max_size", "POST", "/sendescript.php",
         urlEncoded(kSignUp) + "&x=" + QByteArray(5 * 1024 * 1024, 'a'), kUrlEncoded, {}, true},
        {"control characters taken out", "POST", "/sendescript.php",
         urlEncoded(with(with(with(kSignUp, "vorname", QByteArray("Eri\0ka", 6)), "name", "Muster\r\nBcc: x\tmann"),
                         "anrede", "Fr\x7F" "au\xC2\x85")),
         kUrlEncoded,
         "<anrede>Frau</anrede>\n<vorname>Erika</vorname>\n<nachname>MusterBcc: xmann</nachname>\n"
         "<email>erika@example.org</email>\n<newsletter>Anmelden</newsletter>\n\n19.12.2026 01:02:03\r\n"},
        {"a 1 MB field cut to 100 characters", "POST", "/sendescript.php",
         urlEncoded(with(kSignUp, "vorname", oneMegabyte)), kUrlEncoded,
         QByteArray(kSignUpBody).replace("Erika", QString(100, QChar(0xE4)).toUtf8())},
        {"emoji cut by characters, not bytes", "POST", "/sendescript.php",
         urlEncoded(with(kSignUp, "name", QString("😀").repeated(150).toUtf8())), kUrlEncoded,
         QByteArray(kSignUpBody).replace("Mustermann", QString("😀").repeated(100).toUtf8())},
        {"bytes that are no UTF-8 cut by bytes", "POST", "/sendescript.php",
         urlEncoded(with(kSignUp, "vorname", QByteArray(150, '\xE4'))), kUrlEncoded,
         QByteArray(kSignUpBody).replace("Erika", QByteArray(100, '\xE4'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_php.clearMails();
        const PhpTestServer::Reply reply = m_php.request(c.method, c.target, c.body, c.contentType);
        EXPECT_EQ(reply.status, 200);
        const QList<QByteArray> mails = m_php.mails();
        // Refused requests get status 200 as well, so the link back to the form and the missing
        // thanks are what tells them apart.
        if (c.mailBody.isEmpty()) {
            EXPECT_TRUE(mails.isEmpty());
            EXPECT_TRUE(reply.body.contains("<a href=\"index.html\">Anmeldeformular</a>")) << reply.body.toStdString();
            EXPECT_FALSE(reply.body.contains("Vielen Dank"));
        } else {
            ASSERT_EQ(mails.size(), 1);
            EXPECT_EQ(bodyOf(mails[0]), c.mailBody);
            EXPECT_TRUE(reply.body.contains("<i>Die Nachricht wurde gesendet. Vielen Dank!</i>"));
        }
        expectNoErrorText(reply.body, c.startupWarning);
    }
    // Only PHP's own note on the oversized post, which comes before the script runs.
    const QByteArray log = m_php.errorLog();
    // The log covers all cases together: one line in total means that the oversized post wrote one
    // and the others none.
    EXPECT_EQ(log.count('\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("POST Content-Length")) << log.toStdString();
}

TEST_F(SignUpScriptTest, AFailedMailIsNotReportedAsSent)
{
    install(usualTexts());
    m_php.setMailFails(true);
    const PhpTestServer::Reply reply = post(kSignUp);
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.body.contains("Die Nachricht konnte leider nicht gesendet werden.")) << reply.body.toStdString();
    EXPECT_FALSE(reply.body.contains("Vielen Dank"));
    EXPECT_FALSE(reply.body.contains("Erika"));
    expectNoErrorText(reply.body);
    EXPECT_TRUE(m_php.mails().isEmpty());
}

TEST_F(SignUpScriptTest, HostileUserTextsParseMailAndShowLiterally)
{
    // Many of these texts mean something to PHP when they stand in its source: a quote or a final
    // backslash shifts the end of a string, $x and ${y} are replaced by values, and ?> ends the
    // code. The NUL is appended as a QChar because a C string would end there.
    const QList<QString> texts = {
        "Er sagte \"hallo\"",
        "C:\\pfad\\",
        "{${system('id')}}",
        "\"; system(\"id\"); $q = \"",
        "Preis: $x und ${y} und {$z}",
        "<script>alert('x')</script> & Co",
        "?> <?php echo 'offen'; ?>",
        "A|B AN_MAIL",
        "Zeile\r\nBcc: opfer@example.org",
        "Grüße aus Köln – 😀",
        "\\n\\t\\x41 \\u{1F600} \\\\",
        "'; echo 'x",
        QString("Tab\there und NUL") + QChar(0) + "dahinter",
    };
    QTemporaryDir lintDir;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ScriptGenerator::Texts t;
        t.an = t.betreff = t.von = t.angaben = t.gesendet = text;
        t.werbung = true;
        install(t);

        QProcess lint;
        // -l checks the syntax without running the script and -n leaves out php.ini, so a text
        // that breaks the code shows up here with PHP's own message.
        lint.start("/usr/bin/php", {"-n", "-l", m_php.documentRoot() + "/sendescript.php"});
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().toStdString();

        m_php.clearMails();
        const PhpTestServer::Reply reply = post(kSignUp);
        EXPECT_EQ(reply.status, 200);
        const QList<QByteArray> mails = m_php.mails();
        ASSERT_EQ(mails.size(), 1) << reply.body.toStdString();
        EXPECT_EQ(bodyOf(mails[0]), kSignUpBody);
        const QByteArrayList headers = headerLinesOf(mails[0]);
        // The user's text fills its header, whole, on one line.
        const QByteArray header = withoutControls(text).trimmed();
        // Control characters are gone from the expected header and outer spaces trimmed. contains
        // compares whole lines, so a text that spilled over into a second line would not match.
        EXPECT_TRUE(headers.contains("To: " + header + "\r")) << mails[0].toStdString();
        EXPECT_TRUE(headers.contains("Subject: " + header + "\r")) << mails[0].toStdString();
        // From may be the last header, which has no \r after the split.
        EXPECT_TRUE(headers.contains("From: " + header + "\r") || headers.contains("From: " + header))
            << mails[0].toStdString();
        for (const QByteArray &line : headers)
            EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();

        // Unlike the header, the page keeps control characters; the text is only escaped.
        EXPECT_TRUE(reply.body.contains("<u>" + htmlText(text) + "</u>")) << reply.body.toStdString();
        EXPECT_TRUE(reply.body.contains("<i>" + htmlText(text) + "</i>")) << reply.body.toStdString();
        EXPECT_TRUE(reply.body.contains("Ihr Vorname: <br><b>Erika</b>"));
        // The output of the id command begins with uid=, and two of the texts try to run it.
        EXPECT_FALSE(reply.body.contains("uid=")) << "code ran on the server";
        EXPECT_FALSE(reply.body.contains("offen'"));
        expectNoErrorText(reply.body);
    }
    EXPECT_EQ(m_php.errorLog(), "");
}

// Each field holds every placeholder word (and one a "|"): the script still mails
// and shows each text exactly as typed, not a text of another field.
TEST_F(SignUpScriptTest, PlaceholderWordsInUserTextsArriveAsTyped)
{
    const QString words = "AN_MAIL BETREFF_MAIL FROM_MAIL ANGABEN_MAIL GESENDET_MAIL";
    ScriptGenerator::Texts t;
    // Each text starts with a prefix of its own, so one that lands in another field's place is
    // noticed even though all hold the same words.
    t.an = "an: " + words;
    t.betreff = "betreff: " + words + " |";
    t.von = "von: GESENDET_MAILAN_MAIL " + words;
    t.angaben = "angaben: " + words;
    t.gesendet = "gesendet: " + words + " $AN_MAIL";
    t.werbung = true;
    install(t);

    const PhpTestServer::Reply reply = post(kSignUp);
    EXPECT_EQ(reply.status, 200);
    const QList<QByteArray> mails = m_php.mails();
    ASSERT_EQ(mails.size(), 1) << reply.body.toStdString();
    const QByteArrayList headers = headerLinesOf(mails[0]);
    EXPECT_TRUE(headers.contains("To: " + t.an.toUtf8() + "\r")) << mails[0].toStdString();
    EXPECT_TRUE(headers.contains("Subject: " + t.betreff.toUtf8() + "\r")) << mails[0].toStdString();
    EXPECT_TRUE(headers.contains("From: " + t.von.toUtf8() + "\r") || headers.contains("From: " + t.von.toUtf8()))
        << mails[0].toStdString();
    EXPECT_EQ(bodyOf(mails[0]), kSignUpBody);
    // These texts hold nothing that HTML escapes, so they are compared as typed.
    EXPECT_TRUE(reply.body.contains("<u>" + t.angaben.toUtf8() + "</u>")) << reply.body.toStdString();
    EXPECT_TRUE(reply.body.contains("<i>" + t.gesendet.toUtf8() + "</i>")) << reply.body.toStdString();
    expectNoErrorText(reply.body);
}
