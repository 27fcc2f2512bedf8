#pragma once
#include <QString>
#include <exception>
#include <functional>

// A run-time error with the number and German description the handlers test and
// report. Thrown by helpers such as the strict number conversions.
struct RuntimeError : std::exception {
    enum : int {
        TypeMismatch = 13,       // a stored text that is no number or truth value
        FileNotFound = 53,
        PathFileAccess = 75,     // e.g. a folder that exists already
    };

    RuntimeError(int n, QString d) : number(n), description(std::move(d)) {}
    const char *what() const noexcept override { return "RuntimeError"; }

    static RuntimeError typeMismatch() { return {TypeMismatch, QStringLiteral("Typen unverträglich")}; }
    static RuntimeError fileNotFound() { return {FileNotFound, QStringLiteral("Datei nicht gefunden")}; }
    static RuntimeError pathFileAccess() { return {PathFileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")}; }

    int number;
    QString description;
};

// Runs one statement of a handler that passes over errors 13 and 75: those are
// swallowed (false returned) and the caller goes on with its next statement; any
// other RuntimeError is passed on.
template <class F>
bool runPassingOver13And75(F &&statement)
{
    try {
        statement();
        return true;
    } catch (const RuntimeError &e) {
        if (e.number == RuntimeError::TypeMismatch || e.number == RuntimeError::PathFileAccess)
            return false;
        throw;
    }
}

// Reports an error through the error-report window (modal). Until a window
// registers itself, a plain box shows the error.
void ShowErrorReport(int number, const QString &description, const QString &formName);
inline void ShowErrorReport(const RuntimeError &e, const QString &formName)
{
    ShowErrorReport(e.number, e.description, formName);
}
using ErrorReportHandler = std::function<void(int, const QString &, const QString &)>;
void setErrorReportHandler(ErrorReportHandler handler);
