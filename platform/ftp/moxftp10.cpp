#include "platform/ftp/moxftp10.h"

int FTPConnect(const QString &, const QString &, const QString &, int) { return 0; }
int FTPFileUpload(int, qintptr, const QString &, const QString &, const QString &, int) { return 0; }
int FTPQuit(int) { return 0; }
int FTPStatusCode() { return FtpErrorNoConnection; }
QString FTPStatusMsg() { return "Nicht verbunden"; }
void FTPSetTimeout(int) {}
