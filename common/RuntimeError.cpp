/*
 * Passes each reported error to the registered handler, or shows number, description and window
 * name in a critical message box while no handler is set.
 */
#include "common/RuntimeError.h"
#include "common/Prompt.h"

namespace {
ErrorReportHandler &handler()
{
    static ErrorReportHandler h;
    return h;
}
}

void setErrorReportHandler(ErrorReportHandler h) { handler() = std::move(h); }

void ShowErrorReport(int number, const QString &description, const QString &formName)
{
    if (handler()) {
        handler()(number, description, formName);
        return;
    }
    // One arg() call fills %2 and %3 together, so a "%3" inside the description stays as text.
    MsgBox(QStringLiteral("Fehlernummer: %1\r\rBeschreibung: %2\r\rFenster: %3").arg(number).arg(description, formName),
           Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Fehler"));
}
