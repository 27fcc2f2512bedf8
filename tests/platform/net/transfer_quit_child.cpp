// Starts one transfer against a server that stalls and quits the program 300 ms
// into it, by QCoreApplication::quit() or UnloadAllForms(). Prints what the
// transfer returned and how long the program took from the quit to its end.
//
//     transfer_quit_child smtp|pop3|ftp quit|unload PORT FOLDER CONFIGFOLDER
#include "common/Forms.h"
#include "common/Settings.h"
#include "platform/ftp/moxftp10.h"
#include "platform/mail/moxPOP.h"
#include "platform/mail/moxSMTP.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

// Gives the line the test compares: a verb, the call's return value and the error number, so a
// cancelled send reads "send 0 1006". A failure before the transfer gives "connect " and the error
// text instead.
QString runTransfer(const QString &protocol, int port, const QString &folder)
{
    if (protocol == "smtp") {
        moxSMTP smtp;
        smtp.setHost("127.0.0.1");
        smtp.setPort(port);
        // Longer than the 8 s the test waits for this program, so a transfer that ended by its
        // timeout and not by the quit would fail there.
        smtp.setTimeoutSeconds(30);
        smtp.setFromAddress("versand@example.org");
        smtp.setRecipient("leser@example.com");
        smtp.setSubject("Hallo");
        smtp.setTextBody("Text");
        smtp.setArchiveFile(folder + "/archiv.eml");
        if (!smtp.Connect())
            return "connect " + smtp.LastErrorText();
        const int sent = smtp.Send();
        smtp.Disconnect();
        return QString("send %1 %2").arg(sent).arg(smtp.LastErrorNumber());
    }
    if (protocol == "pop3") {
        moxPOP pop;
        pop.setHost("127.0.0.1");
        pop.setPort(port);
        pop.setUserName("abo");
        pop.setPassword("pop-geheim");
        pop.setTimeoutSeconds(30);
        if (!pop.Connect() || pop.MessageCount() != 3)
            return "connect " + pop.LastErrorText();
        const bool saved = pop.SaveMessage(2, folder + "/2.txt");
        pop.Close();
        return QString("save %1 %2").arg(saved).arg(pop.LastErrorNumber());
    }
    FTPSetTimeout(30);
    const int connection = FTPConnect("127.0.0.1", QString(), QString(), port);
    if (connection < 1)
        return "connect " + FTPStatusMsg();
    QFile local(folder + "/seite.php");
    local.open(QIODevice::WriteOnly);
    local.write(QByteArray(20000, 'x'));
    local.close();
    const int uploaded = FTPFileUpload(connection, 0, QString(), "/seite.php.part", local.fileName(), FtpModeBinary);
    // Read before FTPQuit: FTPStatusCode takes no connection, so a later call could put its own
    // status there.
    const int status = FTPStatusCode();
    FTPQuit(connection);
    return QString("upload %1 %2").arg(uploaded).arg(status);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    const QString protocol = args[1];
    const bool unload = args[2] == "unload";
    const int port = args[3].toInt();
    const QString folder = args[4];
    Settings::setRootFolder(args[5]);

    QElapsedTimer clock;
    clock.start();
    qint64 quitAt = -1;
    QString result = "not run";
    // Starts inside app.exec(). The 300 ms timer can fire during the transfer only if the transfer
    // lets events run while it waits.
    QTimer::singleShot(0, [&] { result = runTransfer(protocol, port, folder); });
    QTimer::singleShot(300, [&] {
        // Taken before the call, so the time spent inside UnloadAllForms counts too.
        quitAt = clock.elapsed();
        if (unload)
            UnloadAllForms();
        else
            QCoreApplication::quit();
    });
    app.exec();
    // If exec() returns 50 ms after the quit, this prints "quit-to-end 50"; -1 means the quit
    // never ran, and the test wants at least 0. The test splits the output into exactly two lines,
    // so result must hold no line break.
    std::printf("%s\nquit-to-end %lld\n", result.toUtf8().constData(), quitAt < 0 ? -1LL : clock.elapsed() - quitAt);
    return 0;
}
