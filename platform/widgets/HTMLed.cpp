#include "platform/widgets/HTMLed.h"

struct HTMLed::Private {
    QString html, title, imageFolder, languageFile, server, user, password, serverPath, httpPath,
        transfer = "nb_Binary";
    bool passive = true, modified = false;
};

HTMLed::HTMLed(QWidget *parent) : QWidget(parent), d(new Private) {}
HTMLed::~HTMLed() = default;
QString HTMLed::DocumentHtml() const { return d->html; }
void HTMLed::setDocumentHtml(const QString &h) { d->html = h; }
QString HTMLed::DocumentText() const { return {}; }
QString HTMLed::DocumentTitle() const { return d->title; }
void HTMLed::setDocumentTitle(const QString &t) { d->title = t; }
bool HTMLed::LoadFile(const QString &, bool) { return false; }
bool HTMLed::SaveFile(const QString &, bool) { return false; }
void HTMLed::InsertHtml(const QString &, int) {}
QString HTMLed::ImageFolder() const { return d->imageFolder; }
void HTMLed::setImageFolder(const QString &f) { d->imageFolder = f; }
QString HTMLed::LanguageFile() const { return d->languageFile; }
void HTMLed::setLanguageFile(const QString &p) { d->languageFile = p; }
QString HTMLed::FtpServer() const { return d->server; }
void HTMLed::setFtpServer(const QString &v) { d->server = v; }
QString HTMLed::FtpUser() const { return d->user; }
void HTMLed::setFtpUser(const QString &v) { d->user = v; }
QString HTMLed::FtpPassword() const { return d->password; }
void HTMLed::setFtpPassword(const QString &v) { d->password = v; }
QString HTMLed::FtpServerPath() const { return d->serverPath; }
void HTMLed::setFtpServerPath(const QString &v) { d->serverPath = v; }
QString HTMLed::FtpHttpPath() const { return d->httpPath; }
void HTMLed::setFtpHttpPath(const QString &v) { d->httpPath = v; }
bool HTMLed::FtpPassive() const { return d->passive; }
void HTMLed::setFtpPassive(bool v) { d->passive = v; }
QString HTMLed::FtpTransferType() const { return d->transfer; }
void HTMLed::setFtpTransferType(const QString &v) { d->transfer = v; }
int HTMLed::LocalImageCount() const { return 0; }
bool HTMLed::UploadImages() { return false; }
QString HTMLed::lastUploadError() const { return {}; }
bool HTMLed::isModified() const { return d->modified; }
void HTMLed::setModified(bool m) { d->modified = m; }
bool HTMLed::waitUntilReady(int) const { return true; }
QString HTMLed::toolCaption(const QString &) const { return {}; }
