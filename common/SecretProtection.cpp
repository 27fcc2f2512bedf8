#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/AtomicFile.h"
#include "common/Prompt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

namespace {

bool initSodium()
{
    // The static makes the call run once, on first use. sodium_init returns 1 when the library was
    // already initialised, so only a negative result counts as failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// A key others may read protects nothing from them: it goes back to owner-only
// (0600); where that is refused (someone else's file) the user is told, once.
void keepKeyPrivate(QFile &f)
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!(f.permissions() & others) || f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    static bool told = false;
    if (told)
        return;
    told = true;
    MsgBox(QStringLiteral("Die Schlüsseldatei der gespeicherten Passwörter\r%1\rist auch für andere Benutzer "
                          "lesbar, und ihre Rechte lassen sich nicht auf \"nur Eigentümer\" (0600) zurücksetzen. "
                          "Bitte ändern Sie sie selbst, zum Beispiel mit: chmod 600 \"%1\"")
               .arg(QDir::toNativeSeparators(f.fileName())),
           Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

// Loads the key, creating it on first use. Empty on failure.
QByteArray loadKey(bool create)
{
    const QString path = SecretProtection::keyFilePath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        keepKeyPrivate(f);
        QByteArray key = f.readAll();
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
        return {};
    }
    if (!create || QFileInfo::exists(path))
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    if (!AtomicFile::writeWhole(path, key, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return key;
}

}

namespace SecretProtection {

QString keyFilePath() { return Settings::rootFolder() + "/Orvane-Newsletter/protection.key"; }

bool isProtected(const QString &stored) { return stored.startsWith(QLatin1String(kPrefix)); }

QString protect(const QString &clear)
{
    if (!initSodium())
        return {};
    const QByteArray key = loadKey(true);
    if (key.isEmpty())
        return {};
    const QByteArray plain = clear.toUtf8();
    // Layout is nonce, then authentication tag, then cipher text. With 24 and 16 bytes for the
    // first two, an empty password still gives 40 bytes, or 56 base64 characters.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // Each call draws a new nonce, so the same password gives a different stored text every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return QLatin1String(kPrefix) + QString::fromLatin1(box.toBase64());
}

Revealed reveal(const QString &stored)
{
    if (!isProtected(stored))
        return {stored, Kind::Clear};
    Revealed unreadable{QString(), Kind::Unreadable};
    if (!initSodium())
        return unreadable;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(int(strlen(kPrefix))).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce plus tag would make the sizes computed below negative.
    if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return unreadable;
    const QByteArray key = loadKey(false);
    if (key.isEmpty())
        return unreadable;
    const QByteArray &box = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // This length still includes the tag: a 45-byte box leaves 21 bytes here and 5 bytes of plain
    // text.
    const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // Opening fails when the tag does not match, as with another key or an altered value.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return unreadable;
    return {QString::fromUtf8(plain), Kind::Protected};
}

}
