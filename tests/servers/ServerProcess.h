#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// One server process of a test. The child gets SIGTERM when the test process
// dies, so a crashed test leaves no server behind; stop() and the destructor end
// it by its PID.
class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();

    // Starts program; when waitForReadyLine, waits for "READY <port>" on its
    // standard output (the port is then returned), otherwise returns 0 at once.
    // Standard error goes to logFile. Returns -1 on failure (see errorText()).
    int start(const QString &program, const QStringList &arguments, const QString &logFile,
              bool waitForReadyLine, int timeoutMs = 5000);
    void stop();
    bool isRunning() const;
    qint64 pid() const;
    QString errorText() const { return m_error; }

    // Waits until 127.0.0.1:port accepts a connection and sends something.
    static bool waitForGreeting(int port, int timeoutMs);
    // Waits until 127.0.0.1:port accepts a connection.
    static bool waitForListening(int port, int timeoutMs);
    // True when this process could listen on 127.0.0.1:port right now.
    static bool portIsFree(int port);
    // A port nobody listens on at this moment.
    static int freePort();
    // Debian's Python with its packages, whatever python3 is first on PATH.
    static QString python();

private:
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};
