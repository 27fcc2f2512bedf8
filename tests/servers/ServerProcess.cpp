/*
 * Runs one child process at a time through QProcess and offers helpers for ports on 127.0.0.1.
 * start() first ends an earlier child, launches the new one and, on request, reads its standard
 * output until a line names the port. stop() ends the child and drops the QProcess, so a null
 * m_process means that nothing is running. The port helpers are static, share no state with the
 * child and work with short-lived sockets.
 */
#include "tests/servers/ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

ServerProcess::ServerProcess() = default;
ServerProcess::~ServerProcess() { stop(); }

int ServerProcess::start(const QString &program, const QStringList &arguments, const QString &logFile,
                         bool waitForReadyLine, int timeoutMs)
{
    stop();
    m_error.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setStandardErrorFile(logFile, QIODevice::Append);
    // Without a ready line nobody reads the output pipe, so standard output joins standard error
    // in the log.
    if (!waitForReadyLine)
        m_process->setStandardOutputFile(logFile, QIODevice::Append);
    // This runs in the child between fork and exec, and the setting survives the exec.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start();
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QString("%1 startet nicht: %2").arg(program, m_process->errorString());
        m_process.reset();
        return -1;
    }
    if (!waitForReadyLine)
        return 0;
    QElapsedTimer timer;
    timer.start();
    QByteArray seen;
    while (timer.elapsed() < timeoutMs) {
        // Lines already buffered are taken without waiting; the 100 ms slices let the loop look at
        // the deadline and at the child's state again.
        if (m_process->canReadLine() || m_process->waitForReadyRead(100)) {
            while (m_process->canReadLine()) {
                const QByteArray line = m_process->readLine().trimmed();
                seen += line + "\n";
                if (line.startsWith("READY ")) {
                    // "READY 2525" gives 2525; text that is no number gives 0, and reading goes
                    // on.
                    const int port = line.mid(6).toInt();
                    if (port > 0)
                        return port;
                }
            }
        }
        // A child that has ended prints nothing more, so the rest of the timeout is not waited
        // out.
        if (m_process->state() == QProcess::NotRunning)
            break;
    }
    QFile log(logFile);
    log.open(QIODevice::ReadOnly);
    m_error = QString("%1 meldet sich nicht bereit: %2 %3")
                  .arg(program, QString::fromUtf8(seen), QString::fromUtf8(log.readAll().right(2000)));
    stop();
    return -1;
}

void ServerProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(m_process->processId()), SIGTERM);
        // SIGTERM gets 3 seconds to work, then SIGKILL follows.
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

bool ServerProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 ServerProcess::pid() const { return m_process ? m_process->processId() : 0; }

bool ServerProcess::waitForGreeting(int port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        // A connection alone is not enough: the first bytes must come within 500 ms, otherwise a
        // new socket tries again after 50 ms.
        if (socket.waitForConnected(200) && socket.waitForReadyRead(500))
            return true;
        ::usleep(50 * 1000);
    }
    return false;
}

bool ServerProcess::waitForListening(int port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (socket.waitForConnected(200))
            return true;
        ::usleep(50 * 1000);
    }
    return false;
}

bool ServerProcess::portIsFree(int port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
}

int ServerProcess::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString ServerProcess::python() { return "/usr/bin/python3"; }
