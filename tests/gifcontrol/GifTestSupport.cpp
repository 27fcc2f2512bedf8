/*
 * Supports the GIF tests with a temporary folder that replaces TMPDIR, a local HTTP server in a
 * child process, and small helpers for files and pixels. Both classes work by lifetime: the
 * constructor sets things up and the destructor undoes them.
 */
#include "GifTestSupport.h"
#include <QDir>
#include <QFile>

ScopedTempFolder::ScopedTempFolder()
{
    // An unset and an empty variable read the same, so this flag tells which state to restore.
    m_hadOld = qEnvironmentVariableIsSet("TMPDIR");
    m_old = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_dir.path().toLocal8Bit());
}

ScopedTempFolder::~ScopedTempFolder()
{
    if (m_hadOld)
        qputenv("TMPDIR", m_old);
    else
        qunsetenv("TMPDIR");
}

QStringList ScopedTempFolder::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

LoopbackHttpServer::LoopbackHttpServer(const QString &folder)
{
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(GIFCONTROL_TEST_DIR "/gif_http_server.py"), folder});
    if (!m_process.waitForStarted(10000))
        return;
    // The first line the server prints is its port. The wait also ends when the process does.
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(10000);
    m_port = m_process.readLine().trimmed().toInt();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString LoopbackHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}

QByteArray readAllOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAllTo(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

unsigned rgbAt(const QImage &image, int x, int y)
{
    // Drops the alpha byte, so only the colour is compared.
    return image.pixel(x, y) & 0xFFFFFFu;
}
