// moxSMTP against a real SMTP server (aiosmtpd) on 127.0.0.1.
#include "common/Settings.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/servers/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <gtest/gtest.h>

// Marked inline because another test source defines the same function, and two plain definitions
// would clash if both are linked into one program.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Equal to the sender address used in these tests, so it shows up in the MAIL FROM line of the log
// even when no login takes place.
const QString kUser = "versand@example.org";
const QString kPassword = "Sehr-Geheim-42";

// The set the server fixtures use by default, so one CA file trusts them all.
const TestCertificates &certificates() { return TestCertificates::shared(); }

// One smtp object is used for a whole test and keeps its settings from one message to the next, so
// a test that loops has to reset whatever a former pass changed.
class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificates().ok()) << certificates().errorText().toStdString();
        Settings::set("TLS", "CAFile", certificates().caFile());
        // Collects the protocol lines that the tests search. Tests that judge a single connection
        // clear the list before they call Connect.
        QObject::connect(&smtp, &moxSMTP::LogLine, [this](const QString &line) { log << line; });
        smtp.setTimeoutSeconds(5);
    }

    // With default options the server offers neither STARTTLS nor a login, which is enough for the
    // tests that look at message contents.
    void startServer(const SmtpTestServer::Options &options = {})
    {
        ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
        smtp.setHost("127.0.0.1");
        smtp.setPort(server.port());
    }

    // Resets the fields named here and nothing more. Copy address, organisation, mailer, priority,
    // login and archive path keep their former values and have to be set by the test if they
    // matter.
    void prepareSimpleMessage(const QString &recipient = "leser@example.com")
    {
        smtp.setFromName("Newsletter");
        smtp.setFromAddress("versand@example.org");
        smtp.setRecipient(recipient);
        smtp.setSubject("Hallo");
        smtp.setTextBody("Text");
        smtp.setHtmlBody("<p>Text</p>");
        // AddAttachment adds to a list, so without this a second message would carry the files of
        // the first as well.
        smtp.ClearAttachments();
    }

    // name may contain folders, which are created first. The file is closed on return, so smtp
    // reads complete contents.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = env.root() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    TestEnvironment env;
    SmtpTestServer server;
    moxSMTP smtp;
    QStringList log;
};

// Hexadecimal text, so that it can be compared with the digest in the server's JSON.
QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

TEST_F(SmtpTest, ConnectFailsWithTheRightKindOfError)
{
    // A listener that never greets: the connect must time out, not hang.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));

    SmtpTestServer authServer;
    SmtpTestServer::Options authOptions;
    authOptions.user = kUser;
    authOptions.password = kPassword;
    ASSERT_TRUE(authServer.start(authOptions)) << authServer.errorText().toStdString();
    SmtpTestServer plainServer;
    ASSERT_TRUE(plainServer.start()) << plainServer.errorText().toStdString();
    // AUTH offered without STARTTLS: the password would travel in plain.
    SmtpTestServer plainAuthServer;
    SmtpTestServer::Options plainAuthOptions;
    plainAuthOptions.user = kUser;
    plainAuthOptions.password = kPassword;
    // Lets the server accept a login without TLS, so a refusal in this case has to come from the
    // client.
    plainAuthOptions.plainLogin = true;
    ASSERT_TRUE(plainAuthServer.start(plainAuthOptions)) << plainAuthServer.errorText().toStdString();
    SmtpTestServer tlsServer;
    SmtpTestServer::Options tlsOptions;
    tlsOptions.certificates = &certificates();
    ASSERT_TRUE(tlsServer.start(tlsOptions)) << tlsServer.errorText().toStdString();
    SmtpTestServer otherHostServer;
    // Reuses the TLS options with a single change: the CA is still the trusted one, but the
    // certificate names another host. That separates the host name check from the CA check.
    tlsOptions.otherHostCertificate = true;
    ASSERT_TRUE(otherHostServer.start(tlsOptions)) << otherHostServer.errorText().toStdString();

    // Failures found by the client have the numbers of moxSMTP, while a refusal by the server
    // passes on its reply code, such as 535 for a bad password. A host with a path or an empty
    // host counts as unknown and must not reach the network under another meaning.
    struct Case {
        const char *name;
        QString host;
        int port;
        bool useAuth;
        QString password;
        QString caFile;
        int expectedNumber;
    } cases[] = {
        {"port refused", "127.0.0.1", ServerProcess::freePort(), false, "", certificates().caFile(), moxSMTP::ErrorRefused},
        {"unknown host", "kein-server.invalid", 25, false, "", certificates().caFile(), moxSMTP::ErrorUnknownHost},
        {"empty host", "", 25, false, "", certificates().caFile(), moxSMTP::ErrorUnknownHost},
        {"host with a path", "127.0.0.1/x", 25, false, "", certificates().caFile(), moxSMTP::ErrorUnknownHost},
        {"bad password", "127.0.0.1", authServer.port(), true, "falsch", certificates().caFile(), 535},
        {"login wanted, server offers neither AUTH nor TLS", "127.0.0.1", plainServer.port(), true, kPassword,
         certificates().caFile(), moxSMTP::ErrorTls},
        {"login wanted, server offers AUTH without TLS", "127.0.0.1", plainAuthServer.port(), true, kPassword,
         certificates().caFile(), moxSMTP::ErrorTls},
        {"server never greets", "127.0.0.1", silent.serverPort(), false, "", certificates().caFile(), moxSMTP::ErrorTimeout},
        {"certificate of an unknown CA", "127.0.0.1", tlsServer.port(), false, "", certificates().otherCaFile(),
         moxSMTP::ErrorTls},
        {"certificate for another host name", "127.0.0.1", otherHostServer.port(), false, "", certificates().caFile(),
         moxSMTP::ErrorTls},
    };
    // The silent server uses up the whole timeout, so it is shortened to 2 seconds for all the
    // cases.
    smtp.setTimeoutSeconds(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case before Connect, because one case trusts the wrong CA and the next
        // needs the right one back.
        Settings::set("TLS", "CAFile", c.caFile);
        smtp.setHost(c.host);
        smtp.setPort(c.port);
        smtp.setUseAuth(c.useAuth);
        smtp.setUserName(kUser);
        smtp.setPassword(c.password);
        EXPECT_FALSE(smtp.Connect());
        EXPECT_EQ(smtp.LastErrorNumber(), c.expectedNumber) << smtp.LastErrorText().toStdString();
        EXPECT_FALSE(smtp.LastErrorText().isEmpty());
        // German only: libcurl's own words go to the protocol log.
        EXPECT_FALSE(smtp.LastErrorText().contains("Failed") || smtp.LastErrorText().contains("after "))
            << smtp.LastErrorText().toStdString();
        // A failed connect leaves nothing to send on.
        EXPECT_LT(smtp.Send(), 1);
        smtp.Disconnect();
    }
    // This server needs no login and would have taken a message, so an empty list shows that the
    // client did not quietly send without one.
    EXPECT_TRUE(plainServer.messages().isEmpty());

    // Refused before the login goes out.
    log.clear();
    Settings::set("TLS", "CAFile", certificates().caFile());
    smtp.setPort(plainAuthServer.port());
    smtp.setHost("127.0.0.1");
    smtp.setUseAuth(true);
    smtp.setPassword(kPassword);
    EXPECT_FALSE(smtp.Connect());
    EXPECT_TRUE(smtp.LastErrorText().contains("unverschlüsselt")) << smtp.LastErrorText().toStdString();
    // A dialogue must have been logged, otherwise the missing AUTH line below would prove nothing.
    EXPECT_FALSE(log.isEmpty());
    // Anchored at the start of the line, so a server reply that merely lists AUTH among its
    // features does not count as a login attempt.
    EXPECT_TRUE(log.filter(QRegularExpression("^AUTH ")).isEmpty()) << log.join("\n").toStdString();
}

TEST_F(SmtpTest, SentMessageCarriesHeadersPartsAndAttachment)
{
    SmtpTestServer::Options options;
    options.user = kUser;
    options.password = kPassword;
    startServer(options);

    QByteArray pdf;
    // 5000 bytes run through the values 0 to 255 more than 19 times, so NUL, CR, LF and 8-bit
    // bytes all have to survive the transfer encoding.
    for (int i = 0; i < 5000; ++i)
        pdf += char(i % 256);
    // Umlauts and a blank in the name make sure that the file name parameter is encoded and read
    // back whole.
    const QString attachment = writeFile("anlagen/Übersicht März.pdf", pdf);
    const QString archive = env.root() + "/archiv/leser@example.com.eml";
    // The folder has to exist beforehand, since Send does not create it for the archive copy.
    QDir().mkpath(env.root() + "/archiv");

    smtp.setMailer("Orvane-Newsletter V3.2.2 (https://example.org)");
    smtp.setFromName("Jürgen Müller");
    smtp.setFromAddress("versand@example.org");
    smtp.setOrganization("Bäckerei Groß & Söhne");
    smtp.setUseAuth(true);
    smtp.setUserName(kUser);
    smtp.setPassword(kPassword);
    smtp.setReadReceipt(true);
    smtp.setPriority(1);
    smtp.setRecipient("leser@example.com");
    smtp.setCopyTo("kopie@example.net");
    smtp.setSubject("Grüße aus Köln – Ausgabe 7");
    // A line that starts with a dot is sent with a second one, which the server removes. The text
    // must come back with exactly one.
    smtp.setTextBody("Liebe Grüße,\r\n.Punkt am Zeilenanfang\r\nÄÖÜ äöü ß €");
    smtp.setHtmlBody("<html><body><p>Liebe Grüße, ÄÖÜ €</p></body></html>");
    smtp.setEncodeHeaders(true);
    smtp.setQuotedPrintable(true);
    // 0 switches the packing off, so the attachment keeps its own name and type.
    smtp.setZipThreshold(0);
    smtp.ClearAttachments();
    smtp.AddAttachment(attachment);
    smtp.setArchiveFile(archive);

    // Records that MessageSent is emitted from within Send: "sent" has to stand before "returned".
    QStringList order;
    QObject::connect(&smtp, &moxSMTP::MessageSent, [&](const QString &) { order << "sent"; });
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    const int result = smtp.Send();
    order << "returned";
    smtp.Disconnect();
    ASSERT_GE(result, 1) << smtp.LastErrorText().toStdString();
    EXPECT_EQ(order, QStringList({"sent", "returned"}));
    // Connect and Send share one connection: one STARTTLS, EHLO before and after it.
    EXPECT_EQ(log.filter(QRegularExpression("^STARTTLS")).size(), 1) << log.join("\n").toStdString();
    // The server's features have to be asked for again once TLS is on, as the first answer came
    // over the plain connection.
    EXPECT_EQ(log.filter(QRegularExpression("^EHLO ")).size(), 2);
    EXPECT_EQ(smtp.Recipient(), "leser@example.com");

    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.mailFrom(0), "versand@example.org");
    // The copy address has to be in the envelope too; a Cc header alone delivers nothing.
    EXPECT_EQ(server.recipients(0), QStringList({"leser@example.com", "kopie@example.net"}));
    const QJsonObject parsed = server.parse(0);
    ASSERT_FALSE(parsed.isEmpty());
    // Header names as the message spells them; compared without case.
    QJsonObject h;
    const QJsonObject stored = parsed["headers"].toObject();
    // Lower-case keys make the lookups below independent of how a header name is spelled.
    for (auto it = stored.begin(); it != stored.end(); ++it)
        h[it.key().toLower()] = it.value();
    EXPECT_EQ(h["from"].toString(), "Jürgen Müller <versand@example.org>");
    EXPECT_EQ(h["to"].toString(), "leser@example.com");
    EXPECT_EQ(h["cc"].toString(), "kopie@example.net");
    EXPECT_EQ(h["subject"].toString(), "Grüße aus Köln – Ausgabe 7");
    EXPECT_EQ(h["organization"].toString(), "Bäckerei Groß & Söhne");
    EXPECT_EQ(h["x-mailer"].toString(), "Orvane-Newsletter V3.2.2 (https://example.org)");
    // Just the digit is compared, because the header may carry a word after it.
    EXPECT_EQ(h["x-priority"].toString().left(1), "1");
    EXPECT_EQ(h["importance"].toString(), "High");
    EXPECT_EQ(h["disposition-notification-to"].toString(), "versand@example.org");
    EXPECT_FALSE(h["date"].toString().isEmpty());
    EXPECT_TRUE(h["message-id"].toString().startsWith('<'));
    EXPECT_EQ(h["mime-version"].toString(), "1.0");
    EXPECT_FALSE(parsed["bare_lf"].toBool());
    EXPECT_TRUE(parsed["defects"].toArray().isEmpty());
    EXPECT_EQ(parsed["content_type"].toString(), "multipart/mixed");

    QStringList types;
    QJsonObject plain, html, file;
    // The list holds the containers as well as the leaves. They are sorted by type, and a part
    // that is neither text kind but has a file name is taken as the attachment.
    for (const QJsonValue &v : parsed["parts"].toArray()) {
        const QJsonObject p = v.toObject();
        types << p["type"].toString();
        if (p["type"] == "text/plain")
            plain = p;
        else if (p["type"] == "text/html")
            html = p;
        else if (!p["filename"].toString().isEmpty())
            file = p;
    }
    // The order counts: in multipart/alternative the last part is the preferred one, so HTML has
    // to follow the plain text.
    EXPECT_EQ(types, QStringList({"multipart/mixed", "multipart/alternative", "text/plain", "text/html",
                                  "application/pdf"}));
    EXPECT_EQ(plain["charset"].toString(), "utf-8");
    // Line ends are brought to LF first, so the comparison is about the text and the single
    // leading dot.
    EXPECT_EQ(plain["text"].toString().replace("\r\n", "\n"), "Liebe Grüße,\n.Punkt am Zeilenanfang\nÄÖÜ äöü ß €");
    EXPECT_EQ(html["encoding"].toString(), "quoted-printable");
    EXPECT_TRUE(html["text"].toString().contains("<p>Liebe Grüße, ÄÖÜ €</p>"));
    EXPECT_EQ(file["filename"].toString(), "Übersicht März.pdf");
    EXPECT_EQ(file["encoding"].toString(), "base64");
    // Equal digests mean equal bytes after the Base64 decoding, without carrying the binary data
    // in JSON.
    EXPECT_EQ(file["sha256"].toString().toLatin1(), sha256(pdf));

    // The archive copy is the message exactly as the server received it.
    QFile copy(archive);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), server.messageBytes(0));
}

TEST_F(SmtpTest, LogShowsTheDialogueButNoSecret)
{
    // Each login mechanism puts the secret on a different line: PLAIN as one
    // token, LOGIN as user and password answering two challenges.
    struct Case {
        QStringList offered;
        QString expectedAuthLine;
    } cases[] = {
        {{}, "AUTH "},
        {{"PLAIN"}, "AUTH PLAIN"},
        {{"LOGIN"}, "AUTH LOGIN"},
    };
    // Each pass starts its own server, because the mechanisms on offer are fixed when it starts.
    // An empty list leaves the choice to the server, so the first case expects no particular
    // mechanism.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedAuthLine.toStdString());
        SmtpTestServer::Options options;
        options.user = kUser;
        options.password = kPassword;
        options.certificates = &certificates();
        options.authRequiresTls = true;
        options.authMechanisms = c.offered;
        SmtpTestServer authServer;
        ASSERT_TRUE(authServer.start(options)) << authServer.errorText().toStdString();
        smtp.setHost("127.0.0.1");
        smtp.setPort(authServer.port());
        // The secrets are looked for in the log of this login alone, not in lines of the pass
        // before.
        log.clear();

        prepareSimpleMessage();
        smtp.setUseAuth(true);
        smtp.setUserName(kUser);
        smtp.setPassword(kPassword);
        ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        EXPECT_EQ(authServer.messages().size(), 1);

        const QString all = log.join("\n");
        EXPECT_TRUE(all.contains("STARTTLS")) << all.toStdString();
        // 235 is the reply to a successful login. It proves that the secret really was sent, so
        // its absence from the log is due to masking.
        EXPECT_TRUE(all.contains("235")) << all.toStdString();
        EXPECT_FALSE(log.filter(QRegularExpression("^" + c.expectedAuthLine)).isEmpty()) << all.toStdString();
        EXPECT_TRUE(all.contains("MAIL FROM:<versand@example.org>")) << all.toStdString();
        // The message text is summarised, not logged.
        EXPECT_FALSE(all.contains("<p>Text</p>"));
        // The form PLAIN sends: NUL, user, NUL, password. The length of 1 is needed because "\0"
        // as a C string would be empty.
        const QByteArray plainToken = QByteArray("\0", 1) + kUser.toUtf8() + QByteArray("\0", 1) + kPassword.toUtf8();
        // The password is looked for in plain, in Base64 as LOGIN sends it, and inside the PLAIN
        // token. The user is looked for in Base64 alone, since the plain form is also the sender
        // and rightly appears in MAIL FROM.
        for (const QByteArray &secret : {kPassword.toUtf8(), kPassword.toUtf8().toBase64(), plainToken.toBase64(),
                                         kUser.toUtf8().toBase64()}) {
            EXPECT_FALSE(all.contains(QString::fromLatin1(secret))) << secret.constData();
        }
    }
}

TEST_F(SmtpTest, Port465SpeaksTlsFromTheFirstByte)
{
    // Ports below 1024 usually need special rights; where the port cannot be bound the test is
    // skipped, not failed.
    if (!ServerProcess::portIsFree(465))
        GTEST_SKIP() << "port 465 cannot be bound here (needs root and a free port)";
    SmtpTestServer::Options options;
    options.certificates = &certificates();
    options.implicitTls = true;
    options.port = 465;
    // Another run may have taken the port meanwhile.
    if (!server.start(options))
        GTEST_SKIP() << "no server on port 465: " << server.errorText().toStdString();
    smtp.setHost("127.0.0.1");
    smtp.setPort(465);
    prepareSimpleMessage();
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
    smtp.Disconnect();
    EXPECT_EQ(server.messages().size(), 1);
    // With TLS from the first byte there is nothing to upgrade, so the command must not appear.
    EXPECT_FALSE(log.join("\n").contains("STARTTLS"));

    // Same server, different trusted CA: the changed setting has to take effect at the next
    // Connect, and the certificate is checked here as strictly as after STARTTLS.
    Settings::set("TLS", "CAFile", certificates().otherCaFile());
    EXPECT_FALSE(smtp.Connect());
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorTls) << smtp.LastErrorText().toStdString();
}

TEST_F(SmtpTest, RefusedStarttlsNeverFallsBackToPlain)
{
    // The server offers STARTTLS, then answers it 454: nothing, the login
    // above all, may go on over the plain connection.
    SmtpTestServer::Options options;
    options.user = kUser;
    options.password = kPassword;
    options.certificates = &certificates();
    options.refuseStarttls = true;
    startServer(options);
    // The pass without a login shows that the rule protects the message as well as the password:
    // with no secret at stake the client still has to stop.
    for (const bool useAuth : {true, false}) {
        SCOPED_TRACE(useAuth);
        log.clear();
        prepareSimpleMessage();
        smtp.setUseAuth(useAuth);
        smtp.setUserName(kUser);
        smtp.setPassword(kPassword);
        EXPECT_FALSE(smtp.Connect());
        EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorTls) << smtp.LastErrorText().toStdString();
        // The number says that TLS failed, while the text passes on the server's own code.
        EXPECT_TRUE(smtp.LastErrorText().contains("454")) << smtp.LastErrorText().toStdString();
        EXPECT_LT(smtp.Send(), 1);
        smtp.Disconnect();
        const QString all = log.join("\n");
        EXPECT_TRUE(all.contains("STARTTLS")) << all.toStdString();
        // No answer to a login challenge went out.
        EXPECT_FALSE(log.contains("****\r\n")) << all.toStdString();
        // No envelope command may go out, which also covers the Send attempt after the failed
        // Connect.
        EXPECT_TRUE(log.filter(QRegularExpression("^MAIL ")).isEmpty()) << all.toStdString();
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(SmtpTest, RejectedRecipientFailsSendWithTheServersReply)
{
    SmtpTestServer::Options options;
    options.rejectRecipients = {"gibtsnicht@example.com"};
    startServer(options);

    prepareSimpleMessage("gibtsnicht@example.com");
    // Connecting succeeds, since the recipient is first named to the server during Send.
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    bool sentSignal = false;
    // The signal stands for a delivered message, so a refused recipient must not trigger it.
    QObject::connect(&smtp, &moxSMTP::MessageSent, [&] { sentSignal = true; });
    EXPECT_LT(smtp.Send(), 1);
    smtp.Disconnect();
    EXPECT_FALSE(sentSignal);
    // The server's reply code becomes the error number, and its wording is kept in the text.
    EXPECT_EQ(smtp.LastErrorNumber(), 550);
    EXPECT_TRUE(smtp.LastErrorText().contains("Recipient address rejected")) << smtp.LastErrorText().toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(SmtpTest, AbortDuringDataFailsThatMessageAndTheNextGoesThrough)
{
    startServer();
    // 3 MiB grow by a third in Base64, which leaves many progress steps before the end at which
    // the abort can strike.
    QByteArray big(3 * 1024 * 1024, 'x');
    const QString attachment = writeFile("gross.bin", big);

    QList<int> percents;
    bool abortNow = true;
    // Abort is called from inside Send through the signal. A value above 0 means that part of the
    // message has gone out, so the server must drop an unfinished message.
    QObject::connect(&smtp, &moxSMTP::Progress, [&](int percent) {
        percents << percent;
        if (abortNow && percent > 0)
            smtp.Abort();
    });

    prepareSimpleMessage("erster@example.com");
    smtp.AddAttachment(attachment);
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    EXPECT_LT(smtp.Send(), 1);
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorAborted);
    smtp.Disconnect();

    abortNow = false;
    percents.clear();
    // Empties the attachment list as well, so the big file is added again for the second message.
    prepareSimpleMessage("zweiter@example.com");
    smtp.AddAttachment(attachment);
    // A new Connect clears the abort; without that the second message would fail at once.
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    EXPECT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
    smtp.Disconnect();

    // One message in all: the aborted one was not stored, not even in part.
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_EQ(server.recipients(0), QStringList({"zweiter@example.com"}));
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    // Starts at 1 because each value is compared with the one before it. Equal neighbours are
    // allowed, a step back is not.
    for (int i = 1; i < percents.size(); ++i)
        EXPECT_LE(percents[i - 1], percents[i]);
    for (int p : percents)
        EXPECT_TRUE(p >= 0 && p <= 100);
}

TEST_F(SmtpTest, InjectedOrMalformedFieldsAreRefusedAndNothingGoesOut)
{
    startServer();
    // File names on Linux may hold line breaks; they would end up in a part header.
    const QString injectedName = writeFile("anlage\r\nBcc: opfer@example.com.txt", "Anlage");
    const QString lineFeedName = writeFile("anlage\nX-Evil: 1.txt", "Anlage");
    // A pointer to member lets one table cover the setters and AddAttachment, which share a
    // signature. A line break in a header value would start a new header, and one in an address
    // would start a new SMTP command. The NUL is added as a QChar because a C string literal would
    // end there.
    struct Case {
        const char *name;
        void (moxSMTP::*setter)(const QString &);
        QString value;
    } cases[] = {
        {"subject with a header", &moxSMTP::setSubject, "Hallo\r\nBcc: opfer@example.com"},
        {"subject with a bare LF", &moxSMTP::setSubject, "Hallo\nX-Evil: 1"},
        {"sender name with CR", &moxSMTP::setFromName, "Name\rBcc: opfer@example.com"},
        {"organisation with NUL", &moxSMTP::setOrganization, QString("Firma") + QChar(0) + "x"},
        {"mailer with LF", &moxSMTP::setMailer, "Mailer\nBcc: x@example.com"},
        {"recipient with a command", &moxSMTP::setRecipient, "leser@example.com>\r\nRCPT TO:<opfer@example.com"},
        {"recipient with display name", &moxSMTP::setRecipient, "Leser <leser@example.com>"},
        {"two recipients", &moxSMTP::setRecipient, "a@example.com, b@example.com"},
        {"empty recipient", &moxSMTP::setRecipient, ""},
        {"copy with LF", &moxSMTP::setCopyTo, "kopie@example.com\nBcc: x@example.com"},
        {"sender without domain", &moxSMTP::setFromAddress, "versand"},
        {"attachment name with CR LF", &moxSMTP::AddAttachment, injectedName},
        {"attachment name with LF", &moxSMTP::AddAttachment, lineFeedName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prepareSimpleMessage();
        // prepareSimpleMessage leaves these three alone, so a bad value from an earlier case would
        // otherwise make the later ones fail for the wrong reason. The setter under test runs
        // after the reset and replaces one good value.
        smtp.setCopyTo("");
        smtp.setOrganization("");
        smtp.setMailer("");
        (smtp.*c.setter)(c.value);
        // Connecting still works, because the fields are examined in Send.
        ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        EXPECT_LT(smtp.Send(), 1);
        EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorInvalidMessage) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
    }
    EXPECT_TRUE(server.messages().isEmpty());
    // The address must not have reached the dialogue at all, neither as a recipient nor as a
    // header.
    EXPECT_FALSE(log.join("\n").contains("opfer@example.com"));
}

TEST_F(SmtpTest, AttachmentsGoAsOneZipFromTheThreshold)
{
    startServer();
    // The files come to 1500 + 1500 + 10 = 3010 bytes. Two share a name in different folders, and
    // the third has an umlaut.
    const QString a = writeFile("eins/bericht.txt", QByteArray(1500, 'a'));
    const QString b = writeFile("zwei/bericht.txt", QByteArray(1500, 'b'));
    const QString c = writeFile("zwei/Änderung.txt", QByteArray(10, 'c'));

    // A threshold of 0 means no packing. 4 KB is above the 3010 bytes; 3 KB is 3072 bytes and so
    // still above them, where a count of 1000 per KB would already pack. 2 KB is 2048 bytes, and
    // the files go as one archive.
    struct Case {
        int thresholdKb;
        QStringList expectedNames;
    } cases[] = {
        {0, {"bericht.txt", "bericht.txt", "Änderung.txt"}},
        {4, {"bericht.txt", "bericht.txt", "Änderung.txt"}},
        {3, {"bericht.txt", "bericht.txt", "Änderung.txt"}},
        {2, {"Anlagen.zip"}},
    };
    // The server keeps the messages of all passes, so each pass looks at the entry it has just
    // added.
    int index = 0;
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.thresholdKb);
        prepareSimpleMessage();
        smtp.AddAttachment(a);
        smtp.AddAttachment(b);
        smtp.AddAttachment(c);
        smtp.setZipThreshold(cs.thresholdKb);
        ASSERT_TRUE(smtp.Connect());
        ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        QStringList names;
        // Containers and text bodies have no file name and are skipped; what remains are the
        // attachments in the order they were added.
        for (const QJsonValue &v : server.parse(index)["parts"].toArray())
            if (!v.toObject()["filename"].toString().isEmpty())
                names << v.toObject()["filename"].toString();
        EXPECT_EQ(names, cs.expectedNames);
        if (cs.expectedNames.first() == "Anlagen.zip") {
            // Same names inside the archive are made unique; contents intact.
            QProcess py;
            // An independent reader takes the archive out of the stored mail and prints each entry
            // with its unpacked size. Reading the entries also checks their checksums.
            py.start("/usr/bin/python3",
                     {"-c",
                      "import email,io,sys,zipfile\n"
                      "m=email.message_from_bytes(open(sys.argv[1],'rb').read())\n"
                      "z=[p for p in m.walk() if p.get_filename()=='Anlagen.zip'][0]\n"
                      "f=zipfile.ZipFile(io.BytesIO(z.get_payload(decode=True)))\n"
                      "print('|'.join('%s=%d' % (i.filename, len(f.read(i))) for i in f.infolist()))",
                      server.messages().at(index)});
            ASSERT_TRUE(py.waitForFinished(20000));
            // The second file of the same name gets a number, as unpacking would otherwise
            // overwrite the first. The sizes match the files written above.
            EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
                      "bericht.txt=1500|bericht (2).txt=1500|Änderung.txt=10");
        }
        ++index;
    }
}

TEST_F(SmtpTest, OptionalHeadersFollowTheSettings)
{
    startServer();
    // The last case has no text body, and the message is then plain text/html without a
    // multipart/alternative around it.
    struct Case {
        int priority;
        bool readReceipt;
        QString copyTo;
        QString organization;
        QString textBody;
        QString xPriority;
        QString importance;
        QString contentType;
    } cases[] = {
        {1, true, "kopie@example.net", "Firma", "Text", "1", "High", "multipart/alternative"},
        {3, false, "", "", "Text", "3", "Normal", "multipart/alternative"},
        {5, false, "", "", "", "5", "Low", "text/html"},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.priority);
        prepareSimpleMessage();
        smtp.setPriority(c.priority);
        smtp.setReadReceipt(c.readReceipt);
        smtp.setCopyTo(c.copyTo);
        smtp.setOrganization(c.organization);
        smtp.setTextBody(c.textBody);
        ASSERT_TRUE(smtp.Connect());
        ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        const QJsonObject parsed = server.parse(index++);
        // Looked up by exact spelling here, so these header names are checked letter by letter.
        const QJsonObject h = parsed["headers"].toObject();
        EXPECT_EQ(h["X-Priority"].toString().left(1), c.xPriority);
        EXPECT_EQ(h["Importance"].toString(), c.importance);
        // Presence is checked, not contents: a setting that is off or empty must leave the header
        // out and not send an empty one.
        EXPECT_EQ(h.contains("Disposition-Notification-To"), c.readReceipt);
        EXPECT_EQ(h.contains("Cc"), !c.copyTo.isEmpty());
        EXPECT_EQ(h.contains("Organization"), !c.organization.isEmpty());
        EXPECT_EQ(parsed["content_type"].toString(), c.contentType);
    }
}

TEST_F(SmtpTest, ArchiveCopyThatCannotBeWrittenDoesNotUndoTheSend)
{
    startServer();
    prepareSimpleMessage();
    smtp.setArchiveFile(env.root() + "/kein-ordner/leser@example.com.eml");
    ASSERT_TRUE(smtp.Connect());
    // Send reports success because the server has accepted the message; a caller that took this
    // for a failure would send it twice. The archive problem is told by the error number alone.
    EXPECT_GE(smtp.Send(), 1);
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorArchive);
    smtp.Disconnect();
    EXPECT_EQ(server.messages().size(), 1);
    // An empty path writes nothing and reports nothing.
    smtp.setArchiveFile("");
    ASSERT_TRUE(smtp.Connect());
    EXPECT_GE(smtp.Send(), 1);
    // Also shows that a later Send clears the number left by the earlier one.
    EXPECT_EQ(smtp.LastErrorNumber(), 0);
    smtp.Disconnect();
}

TEST_F(SmtpTest, MissingAttachmentOrNoSessionFailsSend)
{
    startServer();
    prepareSimpleMessage();
    // Send does not connect by itself: without a session it fails with its own number.
    EXPECT_LT(smtp.Send(), 1);
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorNotConnected);

    smtp.AddAttachment(env.root() + "/gibt-es-nicht.pdf");
    // A missing file does not stop Connect; it is noticed when Send reads the attachments.
    ASSERT_TRUE(smtp.Connect());
    EXPECT_LT(smtp.Send(), 1);
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorAttachment);
    EXPECT_TRUE(smtp.LastErrorText().contains("gibt-es-nicht.pdf"));
    // The session is still usable for a corrected message.
    smtp.ClearAttachments();
    // Sent without a new Connect, so the missing file has to be found before the dialogue for that
    // message leaves the session unusable.
    EXPECT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
    smtp.Disconnect();
    // Of the three attempts just the corrected one reached the server.
    EXPECT_EQ(server.messages().size(), 1);
}

}
