/*
 * Turns the options into arguments for ftp_server.py and starts it through ServerProcess; a port
 * above 0 means success.
 */
#include "tests/servers/FtpTestServer.h"

#include "tests/servers/TestCertificates.h"

#include <QDir>

FtpTestServer::FtpTestServer() = default;
// Stops the server before the members go, so QTemporaryDir does not delete the folder under a
// running process.
FtpTestServer::~FtpTestServer() { stop(); }

bool FtpTestServer::start(const Options &given)
{
    Options options = given;
    if (options.login && !options.certificates && !options.plainLogin)
        options.certificates = TestCertificates::sharedTrusted();
    // Keeps the completed options, since user() and password() answer from them.
    m_options = options;
    QDir(m_dir.path()).mkpath("home");
    QStringList args{QString(TESTSERVERS_SCRIPT_DIR) + "/ftp_server.py", "--home", root(), "--user", options.user,
                     "--password", options.password, "--log", logFile()};
    if (options.certificates)
        args << "--cert" << options.certificates->certFile() << "--key" << options.certificates->keyFile();
    args << "--anonymous";
    // 0 is a real limit here and cuts files to nothing, so only a negative value means off; for
    // cutUploadAfter 0 is off.
    if (options.truncateUploads >= 0)
        args << "--truncate-uploads" << QString::number(options.truncateUploads);
    if (options.deadPassive)
        args << "--dead-passive";
    if (options.refuseRenameOver)
        args << "--refuse-rename-over";
    if (options.cutUploadAfter > 0)
        args << "--cut-upload-after" << QString::number(options.cutUploadAfter);
    m_port = m_process.start(ServerProcess::python(), args, m_dir.path() + "/stderr.log", true);
    return m_port > 0;
}

void FtpTestServer::stop() { m_process.stop(); }

bool FtpTestServer::start() { return start(Options{}); }
