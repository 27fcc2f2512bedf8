#pragma once
#include <QString>
#include <QTemporaryDir>

// A test CA and a server certificate it signed (subjectAltName IP:127.0.0.1 and
// DNS:localhost), made with openssl when constructed; plus a second, unrelated
// CA that trusts nothing of ours (for "wrong CA" cases), and a certificate of
// the test CA for another host only (for "wrong host name" cases). Point the programs at
// caFile() through the setting "TLS"/"CAFile".
class TestCertificates {
public:
    TestCertificates();
    // One set for the whole test process, made on first use.
    static const TestCertificates &shared();
    // The shared set, with the setting "TLS"/"CAFile" pointed at its CA: what a
    // server fixture uses when a test logs in without naming certificates.
    static const TestCertificates *sharedTrusted();
    bool ok() const { return m_ok; }
    QString errorText() const { return m_error; }

    QString caFile() const { return m_dir.path() + "/ca.pem"; }
    QString otherCaFile() const { return m_dir.path() + "/other-ca.pem"; }
    QString certFile() const { return m_dir.path() + "/server.pem"; }
    QString keyFile() const { return m_dir.path() + "/server.key"; }
    QString otherHostCertFile() const { return m_dir.path() + "/otherhost.pem"; }
    QString otherHostKeyFile() const { return m_dir.path() + "/otherhost.key"; }

private:
    bool run(const QStringList &arguments);
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};
