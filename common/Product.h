#pragma once
#include <QString>

// The product's name, version and the makers' addresses, in one place.
namespace Product {

inline constexpr int kMajor = 3;
inline constexpr int kMinor = 2;
inline constexpr int kRevision = 2;

// "3.02.0002" -> "3.2.2": each part in plain decimal without leading zeros.
QString formatVersion(const QString &dotted);
QString version();        // "3.2.2"
QString caption();        // "Orvane-Newsletter V3.2.2"
inline QString name() { return QStringLiteral("Orvane-Newsletter"); }

// Named maker addresses: settings of section "Support" (keys "WebAddress",
// "ForumAddress", "ProductAddress") with these defaults, which lie in a reserved
// example domain until a distributor sets real ones.
QString MakerWebAddress();
QString ForumPageAddress();
QString ProductPageAddress();
inline constexpr char kDefaultMakerWebAddress[] = "https://www.orvane.example";
inline constexpr char kDefaultForumPageAddress[] = "https://forum.orvane.example";
inline constexpr char kDefaultProductPageAddress[] = "https://www.orvane.example/newsletter";
// The error report's mail server and mailbox: settings (section "Support", keys
// "SMTPHost" and "MailAddress") with these defaults.
QString SupportSmtpHost();
QString SupportMailAddress();
// Its port: setting "Support"/"SMTPPort", else the SMTP port 25.
int SupportSmtpPort();
inline constexpr char kDefaultSupportSmtpHost[] = "mail.orvane.example";
inline constexpr char kDefaultSupportMailAddress[] = "support@orvane.example";

}
