#include "platform/mail/moxPOP.h"

struct moxPOP::Impl {
    QString host;
    int port = 110;
    QString userName;
    QString password;
    QString lastErrorText;
    int lastErrorNumber = 0;
    int timeoutSeconds = 30;
};

moxPOP::moxPOP(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) {}
moxPOP::~moxPOP() = default;

QString moxPOP::Host() const { return d->host; }
void moxPOP::setHost(const QString &v) { d->host = v; }
int moxPOP::Port() const { return d->port; }
void moxPOP::setPort(int v) { d->port = v; }
QString moxPOP::UserName() const { return d->userName; }
void moxPOP::setUserName(const QString &v) { d->userName = v; }
QString moxPOP::Password() const { return d->password; }
void moxPOP::setPassword(const QString &v) { d->password = v; }

bool moxPOP::Connect() { return false; }
void moxPOP::Close() {}
int moxPOP::MessageCount() { return 0; }
int moxPOP::MessageCount(qint64 &totalBytes) { totalBytes = 0; return 0; }
bool moxPOP::SaveMessage(int, const QString &) { return false; }
void moxPOP::Abort() {}
QString moxPOP::LastErrorText() const { return d->lastErrorText; }
int moxPOP::LastErrorNumber() const { return d->lastErrorNumber; }
void moxPOP::setTimeoutSeconds(int seconds) { d->timeoutSeconds = seconds; }
