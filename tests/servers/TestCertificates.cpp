/*
 * Makes two CAs and two server certificates by running the openssl program in a temporary folder.
 * The constructor does the whole work, and ok() tells whether each openssl call succeeded; the
 * path getters give names even when it did not. shared() keeps one set for the process, and
 * sharedTrusted() also makes its CA the one in the settings.
 */
#include "tests/servers/TestCertificates.h"

#include "common/Settings.h"

#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates()
{
    const QString d = m_dir.path() + "/";
    // The extensions stand in files of their own because "x509 -req" takes them from -extfile when
    // signing.
    QFile ext(d + "server.ext");
    if (!ext.open(QIODevice::WriteOnly)) {
        m_error = "Zertifikatsordner nicht beschreibbar";
        return;
    }
    ext.write("basicConstraints=CA:FALSE\n"
              "keyUsage=digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    QFile otherExt(d + "otherhost.ext");
    otherExt.open(QIODevice::WriteOnly);
    otherExt.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:anderer-host.example\n");
    otherExt.close();
    // With -nodes the private keys are written without a passphrase, so a server can load them
    // unattended.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The order matters: signing needs the CA's key and certificate and the request from earlier
    // steps. The chain ends at the first failure, whose text stays in m_error.
    m_ok = run(QStringList{"req", "-x509"} + ec +
               QStringList{"-keyout", d + "ca.key", "-out", d + "ca.pem", "-days", "3", "-subj",
                           "/CN=Orvane Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign"}) &&
           run(QStringList{"req", "-x509"} + ec +
               QStringList{"-keyout", d + "other-ca.key", "-out", d + "other-ca.pem", "-days", "3", "-subj",
                           "/CN=Unrelated Test CA", "-addext", "basicConstraints=critical,CA:TRUE"}) &&
           run(QStringList{"req"} + ec +
               QStringList{"-keyout", d + "server.key", "-out", d + "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           run(QStringList{"x509", "-req", "-in", d + "server.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
                           "-CAcreateserial", "-out", d + "server.pem", "-days", "3", "-extfile",
                           d + "server.ext"}) &&
           run(QStringList{"req"} + ec +
               QStringList{"-keyout", d + "otherhost.key", "-out", d + "otherhost.csr", "-subj",
                           "/CN=anderer-host.example"}) &&
           run(QStringList{"x509", "-req", "-in", d + "otherhost.csr", "-CA", d + "ca.pem", "-CAkey", d + "ca.key",
                           "-CAcreateserial", "-out", d + "otherhost.pem", "-days", "3", "-extfile",
                           d + "otherhost.ext"});
    // Widens reading to group and others for the two server keys; the CA keys keep the permissions
    // openssl gave them.
    for (const QString &key : {keyFile(), otherHostKeyFile()})
        if (m_ok)
            QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                             QFile::ReadOther);
}

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.start("openssl", arguments);
    // waitForFinished() is also false when openssl could not be started.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        m_error = "openssl " + arguments.join(' ') + ": " + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

const TestCertificates &TestCertificates::shared()
{
    // Built at the first call and destroyed at process exit, which also removes the temporary
    // folder.
    static const TestCertificates certificates;
    return certificates;
}

const TestCertificates *TestCertificates::sharedTrusted()
{
    const TestCertificates &c = shared();
    // On failure the setting stays untouched and the caller gets null.
    if (!c.ok())
        return nullptr;
    // Set at each call, not just the first, so a test that begins with other settings gets the CA
    // again.
    Settings::set("TLS", "CAFile", c.caFile());
    return &c;
}
