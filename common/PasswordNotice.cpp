#include "common/PasswordNotice.h"

#include "common/SecretProtection.h"

#include <QFileInfo>

namespace PasswordNotice {

namespace {

// Why protection fails here: a key file that is there but cannot be used, or
// one that cannot be made. "" when the key works (the value itself is foreign).
QString keyFileCause()
{
    if (!SecretProtection::protect(QString()).isEmpty())
        return {};
    const QString path = SecretProtection::keyFilePath();
    if (QFileInfo::exists(path))
        return QStringLiteral("\r\rUrsache: Die Schlüsseldatei\r%1\rist beschädigt oder nicht lesbar.\r\r"
                              "Um neu zu beginnen, löschen Sie diese Datei und geben Sie danach alle Passwörter "
                              "(eMail-Einstellungen, Bilder-Upload, Absenderliste, eMail-Konto für An- und "
                              "Abmeldungen, FTP-Zugang des An- und Abmeldescripts) neu ein und speichern sie.")
            .arg(path);
    return QStringLiteral("\r\rUrsache: Die Schlüsseldatei\r%1\rkann nicht angelegt werden. Bitte prüfen Sie "
                          "Speicherplatz und Schreibrechte dieses Ordners.")
        .arg(path);
}

}  // namespace

QString notProtected()
{
    return QStringLiteral("Das Passwort konnte nicht geschützt gespeichert werden. Das bisher gespeicherte "
                          "Passwort bleibt unverändert, die übrigen Angaben wurden gespeichert.")
           + keyFileCause();
}

QString unreadable()
{
    const QString cause = keyFileCause();
    if (cause.isEmpty())
        return QStringLiteral("Das gespeicherte Passwort kann nicht gelesen werden: Es wurde mit einem anderen "
                              "Schlüssel geschützt (zum Beispiel unter einem anderen Benutzerkonto). Bitte geben "
                              "Sie es neu ein und speichern Sie es.");
    return QStringLiteral("Das gespeicherte Passwort kann nicht gelesen werden.") + cause;
}

}  // namespace PasswordNotice
