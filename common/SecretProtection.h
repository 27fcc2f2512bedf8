#pragma once
#include <QString>

// Per-user protection of stored passwords: libsodium secretbox with a random key
// kept in a file of mode 0600 in the user's config folder. The protected form is
// a prefix plus base64 (no ";" and no line break, so it fits a line file).
namespace SecretProtection {

inline constexpr char kPrefix[] = "enc1:";

enum class Kind { Clear, Protected, Unreadable };

struct Revealed {
    QString text;  // "" when Unreadable
    Kind kind = Kind::Clear;
};

QString protect(const QString &clear);
// A value without the prefix is an old clear value and comes back as it is.
Revealed reveal(const QString &stored);
bool isProtected(const QString &stored);

// Key file location (beside the settings store).
QString keyFilePath();

}
