#include "platform/mail/MessageObject.h"

struct MessageObject::Impl {};

MessageObject::MessageObject() : d(std::make_unique<Impl>()) {}
MessageObject::~MessageObject() = default;
bool MessageObject::LoadFile(const QString &) { return false; }
QString MessageObject::BodyText() const { return {}; }
QString MessageObject::HeaderFrom() const { return {}; }
QString MessageObject::HeaderSubject() const { return {}; }
QString MessageObject::HeaderMessageId() const { return {}; }
QString MessageObject::HeaderAll() const { return {}; }
QString MessageObject::DecodeHeader(const QString &header) const { return header; }
bool MessageObject::ConvertRichText(const QString &, bool, const QString &, QString &result) const
{
    result.clear();
    return false;
}
