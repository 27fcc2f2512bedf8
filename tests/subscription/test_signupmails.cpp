// Hostile and awkward sign-up mails fetched from a real mailbox (Dovecot) and
// checked in the subscription dialog: emails.dat, as the main window saves it
// afterwards, changes only as intended, byte for byte.
#include "subscription/anabmeldung1.h"
#include "tests/servers/Pop3TestServer.h"
#include "tests/servers/TestCertificates.h"
#include "tests/workbench/recipients/RecipientWindow.h"

#include "common/AnsiCodec.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "platform/mail/moxPOP.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A sign-up mail as the generated script sends it (LF between the body lines).
QByteArray signUpMail(const QByteArray &headers, const QByteArray &email, const QByteArray &newsletter,
                      const QByteArray &vorname = "Nora", const QByteArray &nachname = "Neu")
{
    // Each extra header must bring its own CRLF. The "\r\n" before the body then forms the blank
    // line that ends the headers; without it the body would be read as headers.
    return "To: anmeldung@example.org\r\nSubject: Newsletter\r\nFrom: Webseite\r\n" + headers + "\r\n<anrede>Frau</anrede>\n<vorname>"
           + vorname + "</vorname>\n<nachname>" + nachname + "</nachname>\n<email>" + email
           + "</email>\n<newsletter>" + newsletter + "</newsletter>\n\n19.12.2026 10:00:00\r\n";
}

}  // namespace

// Each case sends one mail through the whole path: fetched from the server, selected in the
// dialog, confirmed with the button, and the list saved after the dialog is gone. The saved bytes
// are then compared in full.
TEST(HostileSignUpMails, ChangeTheListFileOnlyAsIntended)
{
    struct Case {
        const char *name;
        QByteArray mail;
        // Serves twice: as the replies to the boxes in their order, and by its length as the
        // number of boxes expected. An empty list means that no box may appear.
        QList<Prompt::Answer> answers;
        QByteArray storedAfter;
    };
    // The label promises ISO-8859-1, but the bytes 0x84, 0x93 and 0x80 are the quotes and the euro
    // sign of Windows-1252, and the stored row must keep them as such.
    const QByteArray latinHeaders = "Content-Type: text/plain; charset=iso-8859-1\r\n"
                                    "Content-Transfer-Encoding: 8bit\r\n";
    const QList<Case> cases = {
        {"ISO-8859-1 label on Windows-1252 text", signUpMail(latinHeaders, "zoe@example.org", "Anmelden",
                                                             "Zo\xEB \x84Zo\x93", "M\xFCller \x80"),
         {Prompt::Answer::Yes},
         AnsiCodec::encode(QString::fromUtf8("Wahr;zoe@example.org;Zoë „Zo“;Müller €;Frau\r\n")) + kThreeRows},
        {"UTF-8 in base64", "To: a@example.org\r\nSubject: =?UTF-8?B?w6Q=?= =?UTF-8?B?w7Y=?=\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                + QByteArray("<anrede>Herr</anrede>\n<vorname>J\xC3\xBCrgen</vorname>\n"
                                             "<nachname>Gro\xC3\x9F</nachname>\n<email>j@example.org</email>\n"
                                             "<newsletter>Anmelden</newsletter>\n\n")
                                      .toBase64()
                                + "\r\n",
         {Prompt::Answer::Yes}, AnsiCodec::encode(QString::fromUtf8("Wahr;j@example.org;Jürgen;Groß;Herr\r\n")) + kThreeRows},
        {"the same address again, other case", signUpMail({}, "ANNA@Example.org", "Anmelden"), {Prompt::Answer::Yes},
         kThreeRows},
        {"a semicolon that would shift the columns", signUpMail({}, "x@example.org", "Anmelden", "Nora;Wahr"),
         {Prompt::Answer::Yes}, kThreeRows},
        {"a sign-off in capitals", signUpMail({}, "BERT@EXAMPLE.ORG", "Abmelden"),
         {Prompt::Answer::Ok, Prompt::Answer::Yes, Prompt::Answer::Ok},
         "Wahr;anna@example.org;Anna;Berg;Frau\r\nWahr;carl@example.org;Carl;Moor;Herr Dr.\r\n"},
        {"a sign-off of an unknown address", signUpMail({}, "niemand@example.org", "Abmelden"),
         {Prompt::Answer::Ok, Prompt::Answer::Ok}, kThreeRows},
        {"a newsletter value with a blank", signUpMail({}, "y@example.org", "Anmelden "), {}, kThreeRows},
        {"a From header whose word hides a line break", signUpMail("", "z@example.org", "Anmelden ") .replace(
             "From: Webseite", "From: =?UTF-8?B?" + QByteArray("A\r\nBcc: x").toBase64() + "?="),
         {}, kThreeRows},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Server and window are new for each case, so a row added or removed by one mail cannot
        // affect the next.
        Pop3TestServer server;
        server.addMessage(c.mail);
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        // Has to come before the settings below, since the window brings fresh ones.
        RecipientWindow w(kThreeRows);
        // The log-in goes over STLS; the window's fresh settings trust the test CA.
        Settings::set("TLS", "CAFile", TestCertificates::shared().caFile());
        Settings::set("POP3", "Server", "127.0.0.1");
        Settings::set("POP3", "Port", QString::number(server.port()));
        Settings::set("POP3", "User", server.user());
        // The setting holds the password in protected form, not as plain text.
        Settings::set("POP3", "Passwort", SecretProtection::protect(server.password()));
        auto dialog = std::make_unique<anabmeldung1>(w.form);
        dialog->moxPOP1->setTimeoutSeconds(10);
        dialog->cmdFetchMails->click();
        // If the fetch failed, the last box usually tells why, so its text goes into the failure
        // message.
        ASSERT_EQ(dialog->lstMails->count(), 1) << w.prompt.lastMessageText().toStdString();
        // Drops whatever the fetch recorded, so that the count below covers the boxes for this
        // mail alone.
        w.prompt.clear();
        // The replies must be queued before the row is selected, because selecting it is what
        // brings up the boxes.
        for (Prompt::Answer a : c.answers)
            w.prompt.answer(a);
        dialog->lstMails->setCurrentRow(0);
        QCoreApplication::processEvents();
        // Checked before Command1 is clicked, so all expected boxes must have come from the
        // selection and the events it left behind.
        EXPECT_EQ(w.prompt.records.size(), c.answers.size()) << w.prompt.messageTexts().join(" | ").toStdString();
        // The encoded From header decodes to "A", a line break and "Bcc: x"; neither the CR nor
        // the LF may reach the box.
        for (const QChar ch : dialog->moxText2->Text())
            EXPECT_GE(ch.unicode(), 0x20) << "no control character in the sender box";
        dialog->Command1->click();
        // The dialog goes first, so the list is saved in the state it leaves behind.
        dialog.reset();
        w.list()->SaveRecipientList();
        EXPECT_EQ(w.stored(), c.storedAfter);
    }
}
