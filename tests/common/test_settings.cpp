/*
 * Checks the settings store and the protection of secrets kept as text. Settings are written and
 * read back by section and key, optionally under another application name. Secrets go through
 * protect and reveal, which depend on a key file on disk. The tests remove or loosen that file to
 * see what reveal makes of a value protected earlier.
 */
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// The values hold what a text store easily alters: commas, outer blanks, umlauts, separators and
// an "@" form. All go to the same key, so the final empty value must also replace the one before
// it.
TEST(Settings, MissingReadsEmptyAndValuesRoundTrip)
{
    TestEnvironment env;
    EXPECT_EQ(Settings::get("EMail", "SMTP_Server"), "");
    const QStringList values = {"smtp.example.org", "a, b, c", "  blank  ", "ÄÖÜ ß", "x=y;z", "@Variant(x)", ""};
    for (const QString &v : values) {
        Settings::set("Script", "Text", v);
        EXPECT_EQ(Settings::get("Script", "Text"), v) << v.toStdString();
    }
    // The form with three names puts the application first; the shorter form below must not find
    // this value.
    Settings::set("moxKinetel", "Settings", "InitDir", "/tmp");
    EXPECT_EQ(Settings::get("moxKinetel", "Settings", "InitDir"), "/tmp");
    EXPECT_EQ(Settings::get("Settings", "InitDir"), ""); // other application
    EXPECT_TRUE(QFileInfo(Settings::filePath("Orvane-Newsletter")).absoluteFilePath().startsWith(env.configFolder()));
}

TEST(Settings, AStoreThatCannotBeWrittenSaysSo)
{
    TestEnvironment env;
    // This write must succeed first, so that the later failure can only come from the folder put
    // in the way.
    ASSERT_TRUE(Settings::set("EMail", "SMTP", "a"));
    // A folder in the place of the settings file: no write can succeed, whoever runs.
    QFile::remove(Settings::filePath("Orvane-Newsletter"));
    QDir().mkpath(Settings::filePath("Orvane-Newsletter"));
    EXPECT_FALSE(Settings::set("EMail", "SMTP", "b"));
}

TEST(SecretProtection, RoundTripOldClearValueAndForeignCiphertext)
{
    TestEnvironment env;
    // Semicolon and line end would split a line file, so the protected form must contain neither.
    const QString secret = QString::fromUtf8("geh;eim\r\nÄ");
    const QString stored = SecretProtection::protect(secret);
    EXPECT_TRUE(SecretProtection::isProtected(stored));
    EXPECT_FALSE(stored.contains(';'));
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_FALSE(stored.contains("geh"));
    EXPECT_NE(SecretProtection::protect(secret), stored); // fresh nonce each time

    auto r = SecretProtection::reveal(stored);
    EXPECT_EQ(r.kind, SecretProtection::Kind::Protected);
    EXPECT_EQ(r.text, secret);

    // Text without the "enc1:" prefix counts as an old clear value and comes back unchanged.
    r = SecretProtection::reveal("oldclear");
    EXPECT_EQ(r.kind, SecretProtection::Kind::Clear);
    EXPECT_EQ(r.text, "oldclear");

    const QFileInfo key(SecretProtection::keyFilePath());
    EXPECT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // Another user's key: the value is unreadable and reads as "".
    QFile::remove(SecretProtection::keyFilePath());
    // Called only for its side effect: with the key file gone, protecting something creates a new
    // key, which does not fit the stored value.
    SecretProtection::protect("new key");
    r = SecretProtection::reveal(stored);
    EXPECT_EQ(r.kind, SecretProtection::Kind::Unreadable);
    EXPECT_EQ(r.text, "");
    // Once the prefix is there, a damaged or empty rest is Unreadable and never Clear, so broken
    // ciphertext is not handed out as the secret.
    EXPECT_EQ(SecretProtection::reveal("enc1:not base64!").kind, SecretProtection::Kind::Unreadable);
    EXPECT_EQ(SecretProtection::reveal("enc1:").kind, SecretProtection::Kind::Unreadable);
}

// A key file that others may read (copied with a careless umask, say) is set
// back to owner-only as soon as it is used, and still reveals what it protected.
TEST(SecretProtection, AKeyFileReadableByOthersGoesBackToOwnerOnly)
{
    TestEnvironment env;
    // The first use creates the key file whose permissions are loosened below.
    const QString stored = SecretProtection::protect("geheim");
    const QString path = SecretProtection::keyFilePath();
    // The two modes are 0644, which others may read, and 0602, which others may write.
    for (const QFileDevice::Permissions loose :
         {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther}) {
        ASSERT_TRUE(QFile::setPermissions(path, loose));
        // Revealing alone has to tighten the file; nothing is protected anew in the loop.
        const SecretProtection::Revealed r = SecretProtection::reveal(stored);
        EXPECT_EQ(r.kind, SecretProtection::Kind::Protected);
        EXPECT_EQ(r.text, "geheim");
        const QFileDevice::Permissions now = QFileInfo(path).permissions();
        // Qt also reports the current user's rights as separate flags, so the owner bits are
        // masked out before comparing.
        EXPECT_EQ(now & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(now & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
    }
}
