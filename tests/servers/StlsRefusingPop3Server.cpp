/*
 * Starts a Python script that plays the POP3 peer and takes its port from the ready line; the
 * client's lines come back through a log file in the temporary folder.
 */
#include "tests/servers/StlsRefusingPop3Server.h"

#include <QFile>

bool StlsRefusingPop3Server::start()
{
    m_port = m_process.start(ServerProcess::python(),
                             {QString(TESTSERVERS_SCRIPT_DIR) + "/pop3_stls_refused.py", "--log",
                              m_dir.path() + "/received.log"},
                             m_dir.path() + "/stderr.log", true);
    return m_port > 0;
}

QByteArray StlsRefusingPop3Server::receivedLines() const
{
    QFile f(m_dir.path() + "/received.log");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
