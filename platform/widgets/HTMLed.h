#pragma once
#include <QString>
#include <QWidget>
#include <memory>

// The HTML editor: one document in design mode with its own German tool bar.
// All reads are synchronous. The document's own scripts never run, it cannot
// navigate away, and it cannot reach remote or other local files.
class HTMLed : public QWidget {
    Q_OBJECT
public:
    explicit HTMLed(QWidget *parent = nullptr);
    ~HTMLed() override;

    // The document as HTML; "" starts an empty document.
    QString DocumentHtml() const;
    void setDocumentHtml(const QString &html);
    // The document rendered as plain text.
    QString DocumentText() const;
    QString DocumentTitle() const;
    void setDocumentTitle(const QString &title);

    // Path and a flag the callers pass as False. True on success; a failed save
    // leaves the old file whole.
    bool LoadFile(const QString &path, bool flag = false);
    bool SaveFile(const QString &path, bool flag = false);

    // Inserts HTML at the caret (mode 2); with no caret in the document, at its end.
    void InsertHtml(const QString &html, int mode = 2);

    QString ImageFolder() const;
    void setImageFolder(const QString &folder);
    QString LanguageFile() const;
    void setLanguageFile(const QString &path);

    // Image-upload settings.
    QString FtpServer() const;
    void setFtpServer(const QString &server);
    QString FtpUser() const;
    void setFtpUser(const QString &user);
    QString FtpPassword() const;
    void setFtpPassword(const QString &password);
    QString FtpServerPath() const;
    void setFtpServerPath(const QString &path);
    QString FtpHttpPath() const;
    void setFtpHttpPath(const QString &address);
    bool FtpPassive() const;
    void setFtpPassive(bool passive);
    QString FtpTransferType() const;   // "nb_Binary" or "nb_ASCII"
    void setFtpTransferType(const QString &type);

    // Images of the document that still point to local files.
    int LocalImageCount() const;
    // Uploads those images and rewrites their addresses to FtpHttpPath + file
    // name. True when every local image was uploaded.
    bool UploadImages();
    QString lastUploadError() const;

    // Whether the document changed since it was loaded or set.
    bool isModified() const;
    void setModified(bool modified);

    // Waits until the document is ready (load finished, design mode on).
    bool waitUntilReady(int timeoutMs = 15000) const;

    // The name under which screen readers announce the document.
    void setDocumentName(const QString &name);
    // The control that shows the document; focusing it puts the caret there.
    QWidget *documentWidget() const;

    // Caption of a tool-bar button of the editor by its identifier (from the
    // language file, German built in).
    QString toolCaption(const QString &id) const;

signals:
    void Changed();
    void Modified();

protected:
    // Tab and Shift+Tab leave the document instead of going into it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class HTMLedPage;
    struct Private;
    std::unique_ptr<Private> d;
};
