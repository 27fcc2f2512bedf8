/*
 * Tests the subscription script generator in four stages: the generated PHP text is compared line
 * by line, real PHP runs it on posted fields, the shipped HTML pages are checked against the field
 * names the script reads, and the dialog that ties these together is driven through its controls.
 * The PHP runs pass through writeTemp and runScript, which hand back exit code, page, errors and
 * mail separately. The dialog tests share a fixture with a temporary program folder and a scripted
 * prompt, so answers must be queued before the call that asks for them. Expected texts are exact,
 * so a changed wording or line order in the generator shows up here.
 */
#include "subscription/ScriptGenerator.h"
#include "subscription/SubscriptionService.h"
#include "subscription/script_erstellen.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "platform/widgets/moxCommand3.h"
#include "workbench/mainwindow/Form1.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

ScriptGenerator::Texts sampleTexts(bool werbung)
{
    // In the generated script an becomes the recipient, betreff the subject and von the value
    // after "From: "; angaben heads the page and gesendet closes it. Several tests compare against
    // these literals, so changing one means changing their expectations too.
    ScriptGenerator::Texts t;
    t.an = "anmeldung@example.org";
    t.betreff = "Newsletter-Anmeldung";
    t.von = "Webseite";
    t.angaben = "Sie haben folgende Angaben gemacht:";
    t.gesendet = "Die Nachricht wurde gesendet. Vielen Dank!";
    t.werbung = werbung;
    return t;
}

QString phpFolder() { return sourceFolder() + "/tests/subscription/php"; }

struct PhpRun {
    // Stays -1 when PHP does not start or finish in time, so a caller that asserts 0 also catches
    // a run that never happened.
    int exitCode = -1;
    QByteArray page;    // what the script printed
    QByteArray errors;  // warnings and notices
    QByteArray mail;    // what PHP handed to sendmail
};

// Runs the script with php-cli as on a POST of `fields`; mail() goes to a file.
PhpRun runScript(const QString &scriptPath, const QJsonObject &fields)
{
    // Lives only for this call. The mail has to be read into the result before returning, because
    // the folder and mail.txt are deleted with this object.
    QTemporaryDir dir;
    const QString mailFile = dir.path() + "/mail.txt";
    QProcess php;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fields travel as compact JSON in an environment variable, since a command line run of
    // PHP has no request body to take them from.
    env.insert("ORVANE_POST", QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    php.setProcessEnvironment(env);
    // The option -n keeps the machine's php.ini out, so the run depends only on the settings given
    // here. Errors are sent to stderr so that they do not mix with the page on stdout, and
    // sendmail_path makes mail() hand the message to the capture script instead of a mail server.
    php.start("/usr/bin/php", {"-n", "-d", "display_errors=stderr", "-d", "error_reporting=E_ALL", "-d",
                               "sendmail_path=" + phpFolder() + "/capture_mail.sh " + mailFile,
                               phpFolder() + "/harness.php", scriptPath});
    PhpRun run;
    if (!php.waitForFinished(30000))
        return run;
    run.exitCode = php.exitCode();
    run.page = php.readAllStandardOutput();
    run.errors = php.readAllStandardError();
    QFile f(mailFile);
    // If the script never called mail() there may be no file; mail then stays empty and the
    // comparison in the test fails.
    if (f.open(QIODevice::ReadOnly))
        run.mail = f.readAll();
    return run;
}

QString writeTemp(const QTemporaryDir &dir, const QString &text)
{
    // The name is fixed, so a second call with the same folder overwrites the first script. The
    // file is closed when f goes out of scope, which gets the text onto disk before the caller
    // starts PHP on the returned path.
    const QString path = dir.path() + "/sendescript.php";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
}

QJsonObject signUp()
{
    // The date is a fixed text because it ends up in the mail body, which is compared byte by
    // byte. The posted key "name" comes out as the tag nachname in the mail.
    return {{"anrede", "Frau"}, {"vorname", "Erika"}, {"name", "Mustermann"}, {"email", "erika@example.org"},
            {"newsletter", "Anmelden"}, {"datum", "19.12.2026 01:02:03"}};
}

}  // namespace

// The line that mails, up to the opening brace of its success branch.
QString mailCall(const QStringList &lines)
{
    // The rest of the success branch stands on the same line, so the text is cut after the first
    // ") {"; the 3 added to its index keeps those three characters.
    for (const QString &line : lines)
        if (line.startsWith("if (mail("))
            return line.left(line.indexOf(") {") + 3);
    // An empty result means no line starts with the mail call. No expected text is empty, so that
    // case fails the comparison.
    return {};
}

TEST(ScriptGenerator, HeadAndEndLinesAndLineEnds)
{
    for (bool werbung : {false, true}) {
        SCOPED_TRACE(werbung);
        const QString script = ScriptGenerator::generate(sampleTexts(werbung));
        const QStringList lines = script.split("\r\n");
        // Guards the fixed indexes below; 36 is the length of the shorter variant.
        ASSERT_GE(lines.size(), 36);
        EXPECT_EQ(lines[0], "<?PHP");
        EXPECT_EQ(lines[1], "// Version 1.0.3");
        EXPECT_EQ(lines[4], "// für die Software Orvane-Newsletter empfangen zu können.");
        EXPECT_EQ(lines[6], "ini_set('display_errors', '0');");
        // The remaining lines are addressed relative to this one. indexOf gives -1 when it is
        // missing, which the next check rejects before font - 1 could be used as an index.
        const qsizetype font = lines.indexOf("echo \"<font face='Arial' size='3'>\";");
        ASSERT_GT(font, 6);
        EXPECT_EQ(lines[font - 1], "ob_start();");
        EXPECT_EQ(lines[font + 1], "echo \"<u>Sie haben folgende Angaben gemacht:</u><br><br>\";");
        EXPECT_EQ(lines[font + 7], "echo \"<i>Die Nachricht wurde gesendet. Vielen Dank!</i>\";");
        // The credit to the product adds four lines: 36 without it, 40 with it.
        EXPECT_EQ(lines.size(), werbung ? 40 : 36);
        EXPECT_TRUE(script.endsWith("// Ende des Scripts\r\n?>"));
        // None of the sample texts contains a pipe, so one found here could only come from the
        // generator's own text. A pipe typed by the user is kept, as the pipe case further down
        // shows.
        EXPECT_FALSE(script.contains('|'));
        // No lone line feed: every line end is CR LF ("\n" in the mail line is PHP's escape).
        EXPECT_FALSE(QString(script).replace("\r\n", "").contains('\n'));
        EXPECT_EQ(script.contains("$link1"), werbung);
        // The last two lines are the end comment and "?>", so the third from the end is the one
        // that mails.
        EXPECT_TRUE(lines[lines.size() - 3].startsWith(
            "if (mail(\"anmeldung@example.org\",\"Newsletter-Anmeldung\",$text,\"From: Webseite\")) {"));
    }
}

TEST(ScriptGenerator, CreditLineLinksToProductPageWithEscapedQuotes)
{
    const QStringList lines = ScriptGenerator::generate(sampleTexts(true)).split("\r\n");
    const qsizetype link = lines.indexOf("$link1 = \"" + Product::ProductPageAddress() + "\";");
    ASSERT_GT(link, 0);
    // In the PHP source the quotes around the address are escaped because they stand inside a
    // double-quoted string, which is closed and reopened around $link1.
    EXPECT_EQ(lines[link + 2], "echo \"<br><br>Erstellt mit <a href=\\\"\".$link1.\"\\\">Orvane-Newsletter</a>.\";");
}

TEST(ScriptGenerator, UserTextsAreEscapedForTheirPlace)
{
    // The texts land in two kinds of place. Recipient, subject and sender go straight into PHP
    // double-quoted strings; the heading is HTML inside such a string and so needs both kinds of
    // escaping.
    struct Case {
        const char *what;
        ScriptGenerator::Texts texts;
        QString mailCall;
        QString heading;  // the echo line of angaben_mail
    };
    ScriptGenerator::Texts placeholder = sampleTexts(false);
    // The recipient is a word that also reads like a placeholder. It must come out as typed and
    // not be swapped for the sender "Webseite".
    placeholder.an = "FROM_MAIL";
    ScriptGenerator::Texts pipe = sampleTexts(false);
    pipe.betreff = "A|B";
    ScriptGenerator::Texts hostile = sampleTexts(false);
    hostile.an = "a\"b\\";
    // PHP expands variables and ${...} expressions in double-quoted strings, so without a
    // backslash before each dollar sign this subject would be evaluated when the script runs
    // instead of being sent as text.
    hostile.betreff = "{${system('id')}} $x";
    // A line break in the sender would start a new mail header. With CR and LF removed, "Web" and
    // "Bcc:" join to "WebBcc:" and everything stays in the From line.
    hostile.von = "Web\r\nBcc: opfer@example.org";
    // HTML escaping has to come before PHP escaping. The quote then turns into &quot; and needs no
    // backslash, while the dollar sign and the final backslash still get theirs; the other order
    // would leave a stray backslash before &quot;.
    hostile.angaben = "<b>\"$x\" & 'y'</b>\\";
    const Case cases[] = {
        {"empty fields", {}, "if (mail(\"\",\"\",$text,\"From: \")) {", "echo \"<u></u><br><br>\";"},
        {"placeholder word in a field stays as typed", placeholder,
         "if (mail(\"FROM_MAIL\",\"Newsletter-Anmeldung\",$text,\"From: Webseite\")) {",
         "echo \"<u>Sie haben folgende Angaben gemacht:</u><br><br>\";"},
        {"pipe stays", pipe, "if (mail(\"anmeldung@example.org\",\"A|B\",$text,\"From: Webseite\")) {",
         "echo \"<u>Sie haben folgende Angaben gemacht:</u><br><br>\";"},
        {"quote, backslash, dollar, line break", hostile,
         "if (mail(\"a\\\"b\\\\\",\"{\\${system('id')}} \\$x\",$text,\"From: WebBcc: opfer@example.org\")) {",
         "echo \"<u>&lt;b&gt;&quot;\\$x&quot; &amp; &#039;y&#039;&lt;/b&gt;\\\\</u><br><br>\";"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines = ScriptGenerator::generate(c.texts).split("\r\n");
        EXPECT_EQ(mailCall(lines), c.mailCall);
        EXPECT_TRUE(lines.contains(c.heading)) << lines.join("\n").toStdString();
    }
}

TEST(ScriptGenerator, TemplateFileNames)
{
    // The index counts from 0 and the number in the file name from 1, so index 1 with the layer
    // flag gives html_script2_div.txt. Indexes outside 0 to 2 give an empty name.
    EXPECT_EQ(ScriptGenerator::templateFileName(0, false), "html_script1.txt");
    EXPECT_EQ(ScriptGenerator::templateFileName(1, true), "html_script2_div.txt");
    EXPECT_EQ(ScriptGenerator::templateFileName(2, false), "html_script3.txt");
    EXPECT_EQ(ScriptGenerator::templateFileName(-1, false), "");
    EXPECT_EQ(ScriptGenerator::templateFileName(3, true), "");
}

TEST(GeneratedScript, PassesPhpLint)
{
    QTemporaryDir dir;
    for (bool werbung : {false, true}) {
        const QString path = writeTemp(dir, ScriptGenerator::generate(sampleTexts(werbung)));
        QProcess php;
        // With -l PHP only parses the file and does not run it, so no harness or mail capture is
        // needed. Both variants are parsed because the credit lines exist in only one of them.
        php.start("/usr/bin/php", {"-n", "-l", path});
        ASSERT_TRUE(php.waitForFinished(30000));
        EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardOutput().toStdString();
    }
}

TEST(GeneratedScript, SendsSubscriptionMailAndConfirmationPage)
{
    QTemporaryDir dir;
    // Uses the variant with the credit lines, so that the link built from $link1 is also checked
    // as PHP really prints it.
    const PhpRun run = runScript(writeTemp(dir, ScriptGenerator::generate(sampleTexts(true))), signUp());
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A PHP warning does not change the exit code, so the error output is checked on its own.
    EXPECT_EQ(run.errors, "");
    // PHP ends the message with its own CR LF after the body.
    EXPECT_EQ(run.mail, QByteArray("To: anmeldung@example.org\r\nSubject: Newsletter-Anmeldung\r\nFrom: Webseite\r\n\r\n"
                                   "<anrede>Frau</anrede>\n<vorname>Erika</vorname>\n<nachname>Mustermann</nachname>\n"
                                   "<email>erika@example.org</email>\n<newsletter>Anmelden</newsletter>\n\n"
                                   "19.12.2026 01:02:03\r\n"));
    const QString page = QString::fromUtf8(run.page);
    EXPECT_TRUE(page.startsWith("<font face='Arial' size='3'><u>Sie haben folgende Angaben gemacht:</u><br><br>"
                                "Anrede: <br><b>Frau</b><br><br>Ihr Vorname: <br><b>Erika</b><br><br>"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("Ihre eMail: <br><b><a href=\"mailto:erika@example.org\">erika@example.org</a></b><br><br>"));
    EXPECT_TRUE(page.contains("Newsletter: <br><b>Anmelden</b><br><br><br><i>Die Nachricht wurde gesendet. Vielen Dank!</i>"));
    EXPECT_TRUE(page.contains("Erstellt mit <a href=\"" + Product::ProductPageAddress() + "\">Orvane-Newsletter</a>."));
}

TEST(GeneratedScript, PostedFieldsCannotAddMarkupOrHeaders)
{
    QTemporaryDir dir;
    QJsonObject fields = signUp();
    // The values try to break out of three places: a script tag in page text, a quote that would
    // close the href attribute, and a line break followed by a header name. The page must show
    // them escaped, while the mail body carries them as posted except for the line breaks.
    fields["vorname"] = "<script>alert('x')</script>";
    fields["email"] = "a@b.de\"><img src=x>";
    fields["name"] = "Muster\r\nBcc: opfer@example.org";
    fields["newsletter"] = "Abmelden";
    const PhpRun run = runScript(writeTemp(dir, ScriptGenerator::generate(sampleTexts(false))), fields);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString page = QString::fromUtf8(run.page);
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_TRUE(page.contains("<b>&lt;script&gt;alert(&#039;x&#039;)&lt;/script&gt;</b>"));
    EXPECT_TRUE(page.contains("href=\"mailto:a@b.de&quot;&gt;&lt;img src=x&gt;\""));
    // Headers end at the first empty line; the posted values only reach the body, unchanged.
    const int headerEnd = run.mail.indexOf("\r\n\r\n");
    ASSERT_GT(headerEnd, 0);
    EXPECT_EQ(run.mail.left(headerEnd), "To: anmeldung@example.org\r\nSubject: Newsletter-Anmeldung\r\nFrom: Webseite");
    // Line breaks are taken out of the posted values.
    EXPECT_TRUE(run.mail.contains("<nachname>MusterBcc: opfer@example.org</nachname>\n"));
    EXPECT_TRUE(run.mail.contains("<vorname><script>alert('x')</script></vorname>"));
    EXPECT_TRUE(run.mail.contains("<newsletter>Abmelden</newsletter>\n\n19.12.2026"));
}

TEST(GeneratedScript, EmptyFieldsGiveEmptyValuesWithoutWarnings)
{
    QTemporaryDir dir;
    QJsonObject empty;
    for (const char *field : {"anrede", "vorname", "name", "email", "newsletter", "datum"})
        empty[field] = "";
    // Both sides are blank here: every text of the generator and every posted field. The tags
    // still have to appear in the mail, so a reader of the message finds the same structure with
    // empty values.
    const PhpRun run = runScript(writeTemp(dir, ScriptGenerator::generate(ScriptGenerator::Texts{})), empty);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.errors, "");
    // PHP drops the blank after "From:" when nothing follows it.
    EXPECT_EQ(run.mail, QByteArray("To: \r\nSubject: \r\nFrom:\r\n\r\n<anrede></anrede>\n<vorname></vorname>\n"
                                   "<nachname></nachname>\n<email></email>\n<newsletter></newsletter>\n\n\r\n"));
}

TEST(PageTemplates, EachPostsTheSignUpFieldsToTheScript)
{
    for (int index = 0; index < 3; ++index) {
        for (bool div : {false, true}) {
            // Three layouts, each with and without a layer, give six pages.
            const QString name = ScriptGenerator::templateFileName(index, div);
            SCOPED_TRACE(name.toStdString());
            QFile f(sourceFolder() + "/resources/scripts/" + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            // The page posts to a relative address, so it only works beside a script of exactly
            // this name, which is the name the dialog writes next to index.html.
            EXPECT_TRUE(html.contains("<form action=\"sendescript.php\" method=\"post\">"));
            // These names are the contract between page and script. Renaming one means changing
            // the generator and all six pages together.
            for (const char *field : {"anrede", "vorname", "name", "email", "newsletter", "datum"})
                EXPECT_TRUE(html.contains(QString("name=\"%1\"").arg(field))) << field;
            EXPECT_TRUE(html.contains("value=\"Anmelden\""));
            EXPECT_TRUE(html.contains("value=\"Abmelden\""));
            EXPECT_EQ(html.contains("<div"), div);
        }
    }
}

// The dialog on a temporary program folder whose scripts folder holds the shipped templates.
class ScriptDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to exist before the dialog, whose constructor already loads a template and reads and
        // writes settings.
        m_env = std::make_unique<TestEnvironment>(true);
        m_dialog = std::make_unique<script_erstellen>();
    }
    // The new dialog is fully built before the old one is destroyed, because the assignment
    // evaluates its right side first. It reads the settings afresh, as at a second opening.
    void reopen() { m_dialog = std::make_unique<script_erstellen>(); }
    QString scriptFile(const QString &name) const { return QString::fromUtf8(m_env->readFile("scripts/" + name)); }
    static QString shipped(const QString &name)
    {
        // Reads from the source tree and not from the temporary folder, so the expected text does
        // not depend on the copy the dialog works with.
        QFile f(sourceFolder() + "/resources/scripts/" + name);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    // Members are destroyed in reverse order: the dialog goes first, while its program folder and
    // the prompt still exist.
    ScriptedPrompt m_prompt;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<script_erstellen> m_dialog;
};

TEST_F(ScriptDialogTest, FirstRunStoresEveryFieldAndSecondOpeningLoadsThem)
{
    EXPECT_EQ(m_dialog->txtPort->Text(), "");
    EXPECT_EQ(m_dialog->moxHTML->Text(), shipped("html_script1.txt"));
    // Merely opening the dialog has stored these defaults. The port starts empty; 21 comes only
    // from its suggestion button or from clearing the stored data.
    EXPECT_EQ(Settings::get("Script", "Werbung"), "0");
    EXPECT_EQ(Settings::get("Script_FTP", "Sichern"), "0");
    EXPECT_EQ(Settings::get("Script_FTP", "Port"), "");

    // Written past the open dialog, so only the one built by reopen() can show these values. The
    // password is stored protected and must come back as plain text in its box.
    Settings::set("Script", "An", "an@example.org");
    Settings::set("Script", "Von", "Absender");
    Settings::set("Script", "Werbung", "1");
    Settings::set("Script_FTP", "Host", "ftp.example.org");
    Settings::set("Script_FTP", "Passwort", SecretProtection::protect("geheim"));
    Settings::set("Script_FTP", "Port", "2121");
    Settings::set("Script_FTP", "Sichern", "1");
    reopen();
    EXPECT_EQ(m_dialog->an_mail->Text(), "an@example.org");
    EXPECT_EQ(m_dialog->from_mail->Text(), "Absender");  // stored sender wins over the copy of an_mail
    EXPECT_EQ(m_dialog->werbung->Value(), 1);
    EXPECT_EQ(m_dialog->txtHostName->Text(), "ftp.example.org");
    EXPECT_EQ(m_dialog->txtPassword->Text(), "geheim");
    EXPECT_EQ(m_dialog->txtPort->Text(), "2121");
    EXPECT_EQ(m_dialog->datensichern->Value(), 1);
    EXPECT_TRUE(m_prompt.messageTexts().isEmpty());
}

TEST_F(ScriptDialogTest, GenerateWritesBothFilesAndStoresTexts)
{
    // With no layout selected the page box keeps the text set next, and Generate must write that
    // text to index.html as it stands.
    m_dialog->moxText1->setListIndex(-1);
    m_dialog->moxHTML->setText("Hier erscheint der generierte HTML Code...");
    m_dialog->an_mail->setText("an@example.org");
    // Setting the recipient also fills the sender. The sender is therefore set afterwards, and its
    // own value has to reach both the script and the settings.
    EXPECT_EQ(m_dialog->from_mail->Text(), "an@example.org");
    m_dialog->from_mail->setText("Absender");
    m_dialog->betreff_mail->setText("Betreff");
    m_dialog->werbung->setValue(1);
    m_dialog->Generate();
    EXPECT_EQ(scriptFile("sendescript.php"), m_dialog->moxPHP->Text());
    EXPECT_TRUE(m_dialog->moxPHP->Text().contains("mail(\"an@example.org\",\"Betreff\",$text,\"From: Absender\"))"));
    EXPECT_EQ(scriptFile("index.html"), "Hier erscheint der generierte HTML Code...");
    EXPECT_EQ(Settings::get("Script", "An"), "an@example.org");
    EXPECT_EQ(Settings::get("Script", "Von"), "Absender");
    EXPECT_EQ(Settings::get("Script", "Werbung"), "1");
}

TEST_F(ScriptDialogTest, LayoutAndDivLayerChooseTheTemplate)
{
    struct Case {
        int index;
        bool div;
        const char *file;
    };
    const Case cases[] = {{1, false, "html_script2.txt"}, {2, true, "html_script3_div.txt"}, {0, true, "html_script1_div.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Box first, then layout, so the last change made has both choices in place. Each change
        // writes index.html at once, without Generate.
        m_dialog->DIVlayer->setValue(c.div ? 1 : 0);
        m_dialog->moxText1->setListIndex(c.index);
        EXPECT_EQ(m_dialog->moxHTML->Text(), shipped(c.file));
        EXPECT_EQ(scriptFile("index.html"), shipped(c.file));
    }
    // Layout 0 is still selected from the last case, so this shows that the check box alone
    // switches the template and rewrites the file.
    m_dialog->DIVlayer->setValue(0);
    EXPECT_EQ(scriptFile("index.html"), shipped("html_script1.txt"));
}

TEST_F(ScriptDialogTest, DataSavingClickStoresOrClearsFtpData)
{
    m_dialog->txtHostName->setText("ftp.example.org");
    m_dialog->txtUserName->setText("web");
    m_dialog->txtPassword->setText("geheim");
    m_dialog->txtPort->setText("2121");
    m_dialog->txtVerzeichnis->setText("/html/");
    // Ticking the box is what stores the data; the texts set above have not been saved until here.
    m_dialog->datensichern->setValue(1);
    EXPECT_EQ(Settings::get("Script_FTP", "Host"), "ftp.example.org");
    EXPECT_EQ(Settings::get("Script_FTP", "Port"), "2121");
    EXPECT_EQ(Settings::get("Script_FTP", "Sichern"), "1");
    const QString stored = Settings::get("Script_FTP", "Passwort");
    EXPECT_TRUE(SecretProtection::isProtected(stored));
    EXPECT_FALSE(stored.contains("geheim"));
    // Editing a field while the box is ticked does not save it. The stored host stays the old one
    // until the next click.
    m_dialog->txtHostName->setText("neu.example.org");
    EXPECT_EQ(Settings::get("Script_FTP", "Host"), "ftp.example.org");

    // Unticking empties four stored keys and sets the port back to 21, but leaves the fields in
    // the window alone, so the new host name can still be read there.
    m_dialog->datensichern->setValue(0);
    for (const char *key : {"Host", "User", "Passwort", "Verzeichnis"})
        EXPECT_EQ(Settings::get("Script_FTP", key), "") << key;
    EXPECT_EQ(Settings::get("Script_FTP", "Port"), "21");
    EXPECT_EQ(Settings::get("Script_FTP", "Sichern"), "0");
    EXPECT_EQ(m_dialog->txtHostName->Text(), "neu.example.org");
    reopen();
    EXPECT_EQ(m_dialog->txtPort->Text(), "21");
}

TEST_F(ScriptDialogTest, SuggestionButtonsSaveLocallyCopyAndPreview)
{
    emit m_dialog->angaben_mail->ButtonClick();
    emit m_dialog->gesendet_mail->ButtonClick();
    emit m_dialog->txtPort->ButtonClick();
    EXPECT_EQ(m_dialog->angaben_mail->Text(), "Sie haben folgende Angaben gemacht:");
    EXPECT_EQ(m_dialog->gesendet_mail->Text(), "Die Nachricht wurde gesendet. Vielen Dank!");
    EXPECT_EQ(m_dialog->txtPort->Text(), "21");

    m_dialog->Generate();
    // Stands for an edit by hand after generating. SaveLocally must write what the box shows, not
    // the file Generate put into the scripts folder.
    m_dialog->moxPHP->setText("<?PHP // von Hand ?>");
    QTemporaryDir target;
    // Queues one answer for the folder dialog. It is used up by the first save, so the second one
    // runs as cancelled.
    m_prompt.chooseFile(target.path());
    m_dialog->SaveLocally();
    QFile php(target.path() + "/sendescript.php");
    ASSERT_TRUE(php.open(QIODevice::ReadOnly));
    EXPECT_EQ(php.readAll(), "<?PHP // von Hand ?>");
    EXPECT_TRUE(QFile::exists(target.path() + "/index.html"));
    EXPECT_EQ(m_dialog->txtStatus->Text(), "An- und Abmeldedateien werden gespeichert unter:\r\n" + target.path() +
                                               "\r\n\r\nDatei: <sendescript.php> wurde gespeichert!\r\n"
                                               "Datei: <index.html> wurde gespeichert!\r\n\r\n"
                                               "Vorgang erfolgreich abgeschlossen.\r\n");
    m_dialog->SaveLocally();  // folder dialog cancelled: nothing logged
    EXPECT_TRUE(m_dialog->txtStatus->Text().endsWith("Vorgang erfolgreich abgeschlossen.\r\n"));

    m_dialog->CopyCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), m_dialog->moxHTML->Text());

    QStringList opened;
    // Catches the call that would open the page, so that no browser starts, and returns true to
    // report it as launched.
    setShellLauncher([&](const ShellCall &call) {
        opened << call.target;
        return true;
    });
    m_dialog->Preview();
    // Taken out before the next assertion, which may leave the test early: the launcher holds a
    // reference to the local list.
    setShellLauncher({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith("/scripts/index.html"));
}

TEST_F(ScriptDialogTest, SaveLocallyAsksBeforeReplacingAndReportsAFailedWrite)
{
    m_dialog->Generate();
    struct Case {
        const char *what;
        QStringList existing;  // files in the folder before; a name ending in "/" is a folder
        Prompt::Answer answer;
        bool asked;
        QByteArray scriptAfter;  // "<missing>" when absent
        QString logEnd;
    };
    const QString generated = QString::fromUtf8(m_env->readFile("scripts/sendescript.php"));
    // The question comes as soon as either target name exists, even as a folder. Answering No
    // leaves the old script untouched and the log empty. In the last case the script is still
    // written although the page cannot be, since a folder occupies its name.
    const QList<Case> cases = {
        {"empty folder: no question", {}, Prompt::Answer::Yes, false, generated.toUtf8(),
         "Vorgang erfolgreich abgeschlossen.\r\n"},
        {"existing script, answer No", {"sendescript.php"}, Prompt::Answer::No, true, "alt", ""},
        {"both existing, answer Yes", {"sendescript.php", "index.html"}, Prompt::Answer::Yes, true,
         generated.toUtf8(), "Vorgang erfolgreich abgeschlossen.\r\n"},
        {"a folder in the page's place", {"index.html/"}, Prompt::Answer::Yes, true, generated.toUtf8(),
         "Datei: <index.html> konnte nicht gespeichert werden!\r\n\r\nVorgang mit Fehlern beendet.\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir target;
        for (const QString &name : c.existing) {
            if (name.endsWith('/')) {
                QDir(target.path()).mkpath(name);
                continue;
            }
            QFile f(target.path() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        // One dialog serves all cases, so the log and the prompt's records are cleared to keep an
        // earlier case from showing up in this one.
        m_dialog->txtStatus->setText("");
        m_prompt.clear();
        m_prompt.chooseFile(target.path());
        if (c.asked)
            m_prompt.answer(c.answer);
        m_dialog->SaveLocally();
        QFile script(target.path() + "/sendescript.php");
        EXPECT_EQ(script.open(QIODevice::ReadOnly) ? script.readAll() : QByteArray("<missing>"), c.scriptAfter);
        QList<Prompt::Message> messages;
        // The records can also hold other kinds of prompts, so only message boxes are picked out.
        for (const ScriptedPrompt::Record &r : m_prompt.records)
            if (r.kind == ScriptedPrompt::Record::Message)
                messages << r.message;
        // The question is told apart from an error box by its title and its Yes/No buttons, and it
        // must be the first box shown.
        const bool asked = !messages.isEmpty() && messages[0].title == "Lokal speichern"
                           && messages[0].buttons == Prompt::Buttons::YesNo;
        ASSERT_EQ(asked, c.asked);
        if (c.asked) {
            EXPECT_TRUE(messages[0].text.contains(target.path()));
            // No is the default, so pressing Enter without reading does not replace files.
            EXPECT_EQ(messages[0].defaultButton, Prompt::Answer::No);
        }
        const QString log = m_dialog->txtStatus->Text();
        // Every string ends with an empty one, so endsWith would accept any log here; the No case
        // needs an exact comparison.
        if (c.logEnd.isEmpty()) {
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_TRUE(log.endsWith(c.logEnd)) << log.toStdString();
        // The expected log ending decides whether a critical box is due: "Fehlern" occurs only in
        // the case with the blocked page.
        const bool failed = c.logEnd.contains("Fehlern");
        EXPECT_EQ(!messages.isEmpty() && messages.last().icon == Prompt::Icon::Critical, failed);
    }
}

TEST_F(ScriptDialogTest, APasswordThatCannotBeProtectedKeepsTheStoredOneAndNamesTheKeyFile)
{
    // Has to be made while the key file is still intact; the test later compares against exactly
    // this stored text.
    const QString stored = SecretProtection::protect("alt-geheim");
    Settings::set("Script_FTP", "Passwort", stored);
    Settings::set("Script_FTP", "Sichern", "1");
    // A damaged key file: the stored password cannot be read, nothing new can be protected.
    QFile key(SecretProtection::keyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("kaputt");
    // Closed before reopening so that the damaged content is on disk when the new dialog tries to
    // read the password.
    key.close();
    reopen();
    EXPECT_EQ(m_dialog->txtPassword->Text(), "");

    ASSERT_EQ(m_dialog->datensichern->Value(), 1);

    // The box left empty: the unreadable stored value stays, without a word.
    m_dialog->txtHostName->setText("ftp.example.org");
    m_prompt.clear();
    // The box is already ticked, so the click is emitted directly to save again without changing
    // its value. The host is stored even though the password is not.
    emit m_dialog->datensichern->Click();
    EXPECT_EQ(Settings::get("Script_FTP", "Passwort"), stored);
    EXPECT_EQ(Settings::get("Script_FTP", "Host"), "ftp.example.org");
    EXPECT_TRUE(m_prompt.records.isEmpty());

    // A typed password cannot be protected: the stored one stays, a critical box says why.
    m_dialog->txtPassword->setText("neu-geheim");
    emit m_dialog->datensichern->Click();
    EXPECT_EQ(Settings::get("Script_FTP", "Passwort"), stored);
    // Exactly one box: the records were cleared before the first click, and that click added none.
    ASSERT_EQ(m_prompt.records.size(), 1);
    const Prompt::Message &m = m_prompt.records[0].message;
    EXPECT_EQ(m.icon, Prompt::Icon::Critical);
    EXPECT_TRUE(m.text.contains(SecretProtection::keyFilePath())) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("löschen Sie diese Datei")) << m.text.toStdString();
    // The message must not repeat the password that was typed.
    EXPECT_FALSE(m.text.contains("neu-geheim"));
}

TEST(ScriptDialogOpener, MainMenuEntryOpensTheDialogModally)
{
    // Registers the Qt resource file htmled by an explicit call, which Qt asks for when resources
    // come from a static library.
    Q_INIT_RESOURCE(htmled);
    TestEnvironment env(true);
    ScriptedPrompt prompt;
    Form1 form;
    form.ensureLoaded();
    registerSubscriptionService();
    QAction *entry = form.menuAction("anab_php");
    ASSERT_NE(entry, nullptr);
    QString caption;
    bool modal = false;
    // Must be queued before the trigger, which blocks in the dialog's own event loop. The timer
    // fires inside that loop, notes what it sees and clicks the button that closes the dialog, so
    // that trigger can return. If no such dialog is active, the caption stays empty and the check
    // below fails.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<script_erstellen *>(QApplication::activeModalWidget())) {
            caption = dialog->windowTitle();
            modal = dialog->isModal();
            dialog->Command3->click();
        }
    });
    entry->trigger();
    EXPECT_EQ(caption, "An- und Abmeldescript in PHP und HTML erstellen");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(existingForm<script_erstellen>() == nullptr) << "the closed dialog is destroyed";
}
