/*
 * Runs the scripted peer as a child process that logs the lines it receives to a file in the
 * temporary folder, and reads that file back on request.
 */
#include "tests/servers/FaultPeer.h"

#include "tests/servers/TestCertificates.h"

#include <QFile>

bool FaultPeer::start(const QString &protocol, const QString &fault)
{
    QStringList args{QString(TESTSERVERS_SCRIPT_DIR) + "/fault_peer.py", "--protocol", protocol, "--fault", fault,
                     "--log", m_dir.path() + "/received.log"};
    if (const TestCertificates *certs = TestCertificates::sharedTrusted())
        args << "--cert" << certs->certFile() << "--key" << certs->keyFile();
    m_port = m_process.start(ServerProcess::python(), args, m_dir.path() + "/stderr.log", true);
    return m_port > 0;
}

QByteArray FaultPeer::receivedLines() const
{
    QFile f(m_dir.path() + "/received.log");
    // A log that cannot be opened reads as empty, like one without lines.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
