#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "tests/servers/ServerProcess.h"

// A POP3 peer on 127.0.0.1 that offers STLS and then refuses it (no Dovecot
// setting does that); it records every line a client sends.
class StlsRefusingPop3Server {
public:
    bool start();
    void stop() { m_process.stop(); }
    int port() const { return m_port; }
    // Every line clients sent, one per line.
    QByteArray receivedLines() const;
    QString errorText() const { return m_process.errorText(); }

private:
    QTemporaryDir m_dir;
    ServerProcess m_process;
    int m_port = 0;
};
