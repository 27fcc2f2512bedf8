#pragma once
#include <QString>
#include <QtGlobal>

// FTP routines for the script upload. Each call blocks until its work is done.
// Credentials go to the server only through USER/PASS, never in a URL or a log.
// AUTH TLS is used whenever the server offers it and required for any login
// but an anonymous one (a server without it is refused before PASS), verified against the system's
// roots or the PEM file of the setting "TLS"/"CAFile"; no folder is ever created.
//
// FTPStatusCode/FTPStatusMsg describe the last call: after a success the
// server's last reply (e.g. 226 and its text); after a failure the server's
// refusal (e.g. 530, 550) where there was one, otherwise one of the FtpError
// values with a German text. A reply that is not FTP ends the connection at once
// (FtpErrorProtocol, quoting its start); FTPQuit waits for the answer to QUIT
// about a second.

enum FtpError {
    FtpErrorRefused = 3001,
    FtpErrorUnknownHost = 3002,
    FtpErrorTimeout = 3003,
    FtpErrorTls = 3004,
    FtpErrorAuth = 3005,
    FtpErrorNoConnection = 3006,  // unknown or closed connection number
    FtpErrorLocalFile = 3007,     // the local file cannot be read
    FtpErrorBadInput = 3008,      // empty host, bad port, control characters
    FtpErrorTransfer = 3009,
    FtpErrorIncomplete = 3010,    // the server holds fewer (or other) bytes than were sent
    FtpErrorProtocol = 3011,      // the server's reply is not FTP
};

// Transfer modes of FTPFileUpload: 1 ASCII, 2 binary; add FtpModeActive for an
// active (PORT) data connection, passive otherwise.
enum FtpMode { FtpModeAscii = 1, FtpModeBinary = 2, FtpModeActive = 16 };

// Logs in; the connection number, below 1 when not connected.
int FTPConnect(const QString &host, const QString &user, const QString &password, int port);
// Uploads localPath to remotePath (absolute, or relative to the login folder).
// windowNumber and host are accepted and not used: the connection already knows
// its host. 0 when the upload failed, 1 when it succeeded: in binary mode only
// once the server's SIZE of the file equals the local file's size.
int FTPFileUpload(int connection, qintptr windowNumber, const QString &host,
                  const QString &remotePath, const QString &localPath, int mode);
// Renames `from` to `to` (RNFR/RNTO; paths as for FTPFileUpload) on an open
// connection, replacing a file at `to`: a server that refuses RNTO onto an
// existing name gets DELE `to` and the rename once more. 0 when it failed; the
// status then says which step did.
int FTPFileRename(int connection, const QString &from, const QString &to);
// Deletes the file at path (DELE). 0 when it failed.
int FTPFileDelete(int connection, const QString &path);
// Ends the session; 1 when the connection number was open.
int FTPQuit(int connection);
int FTPStatusCode();
QString FTPStatusMsg();

// Connect and stall timeout of later connections, in seconds (default 30).
void FTPSetTimeout(int seconds);
