#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

// A scripted SMTP, POP3 or FTP peer on 127.0.0.1 (fault_peer.py) for one fault
// that no real server shows: a connection cut inside RETR, a stall, an
// understated LIST, no TLS on offer, a server that never greets, garbles its
// replies or never answers QUIT. POP3 speaks STLS with the shared test
// certificates (the setting "TLS"/"CAFile" is pointed at them).
class FaultPeer {
public:
    bool start(const QString &protocol, const QString &fault);
    void stop() { m_process.stop(); }
    int port() const { return m_port; }
    // Every line clients sent, as "<connection number> <line>", one per line.
    QByteArray receivedLines() const;
    QString errorText() const { return m_process.errorText(); }

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
};
