#pragma once
#include <QString>

// Every occurrence of `find` replaced, left to right, case-sensitive; inserted text
// is not scanned again. An empty `find` leaves the text unchanged.
QString StringReplace(const QString &text, const QString &find, const QString &replacement);

// True when a listing of the path finds it: an existing folder, but also a file.
bool FolderExists3(const QString &path);
// True when the path exists.
bool IsFilePath(const QString &path);
