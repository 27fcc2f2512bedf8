#pragma once
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

// Points the temporary folder at an empty folder of its own for one test, so that
// the frame and download files can be watched.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    ~ScopedTempFolder();
    QString path() const { return m_dir.path(); }
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld = false;
};

// The loopback HTTP server of gif_http_server.py over a folder.
class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(const QString &folder);
    ~LoopbackHttpServer();
    bool started() const { return m_port > 0; }
    QString url(const QString &path) const;

private:
    QProcess m_process;
    int m_port = 0;
};

QByteArray readAllOf(const QString &path);
void writeAllTo(const QString &path, const QByteArray &bytes);
// A pixel of an image as 0xRRGGBB.
unsigned rgbAt(const QImage &image, int x, int y);

// Readable failure messages for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}
