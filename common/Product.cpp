#include "common/Product.h"
#include "common/Settings.h"

#include <QStringList>

namespace Product {

// A part that is not a whole number stays as it is: "1.0b.007" becomes "1.0b.7".
QString formatVersion(const QString &dotted)
{
    QStringList out;
    for (const QString &part : dotted.split(u'.')) {
        bool ok = false;
        const int v = part.toInt(&ok);
        out << (ok ? QString::number(v) : part);
    }
    return out.join(u'.');
}

QString version() { return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision); }
QString caption() { return name() + QStringLiteral(" V") + version(); }

static QString settingOr(const char *key, const char *fallback)
{
    const QString v = Settings::get("Support", key);
    // A key set to empty text counts as not set.
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

QString MakerWebAddress() { return settingOr("WebAddress", kDefaultMakerWebAddress); }
QString ForumPageAddress() { return settingOr("ForumAddress", kDefaultForumPageAddress); }
QString ProductPageAddress() { return settingOr("ProductAddress", kDefaultProductPageAddress); }

QString SupportSmtpHost() { return settingOr("SMTPHost", kDefaultSupportSmtpHost); }
QString SupportMailAddress() { return settingOr("MailAddress", kDefaultSupportMailAddress); }

int SupportSmtpPort()
{
    bool ok = false;
    const int port = Settings::get("Support", "SMTPPort").toInt(&ok);
    // Empty, non-numeric and out-of-range values such as 0 or 65536 give 25.
    return ok && port > 0 && port < 65536 ? port : 25;
}

}
