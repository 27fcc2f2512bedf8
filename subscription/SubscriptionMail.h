#pragma once
#include <QString>

// The body of a sign-up mail: <anrede>, <vorname>, <nachname>, <email> and
// <newsletter>, each closed by the same tag with "/".
namespace SubscriptionMail {

struct Fields {
    QString anrede, vorname, nachname, email, newsletter;
};

// Each tag is searched from the start of the text, without regard to case; the
// value between the first opening tag and the first closing tag after it is
// taken unchanged. A missing tag gives "".
Fields read(const QString &text);

// The value between <tag> and </tag> as read() finds it.
QString tagValue(const QString &text, const QString &tag);

}
