#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Opening documents, folders and web addresses with the desktop's default program.
// Nothing goes through a shell string: web addresses open only with http, https or
// mailto, local paths as file URLs, programs with an argument list.

// Opens a document or web address maximised; returns > 32 on success (the caller
// may ignore it).
int CallWebsite(const QString &address);

// Carries out `verb` ("open" or "") on a document, folder or web address. Programs
// are never started this way (see StartProgram). True when the open succeeded.
bool ShellExecuteFile(const QString &file, int showMode, const QString &verb);

// Starts a program by its path with an argument list (no shell), from its folder.
bool StartProgram(const QString &program, const QStringList &arguments = {});

// Tests replace the desktop: the function receives the URL or program that would
// open and returns whether it "opened".
struct ShellCall {
    QString target;   // URL string or program path
    bool program = false;
};
void setShellLauncher(std::function<bool(const ShellCall &)> launcher);
