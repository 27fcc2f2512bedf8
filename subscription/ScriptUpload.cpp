#include "subscription/ScriptUpload.h"

#include "subscription/script_erstellen.h"

#include "common/BusyCursor.h"
#include "common/Prompt.h"
#include "platform/ftp/moxftp10.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

namespace ScriptUpload {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Sends one file under a temporary name beside its place and renames it over the
// old one once the transfer is complete, so a cut-off transfer leaves the live
// page as it was, and the temporary file is removed again after a failure. Logs
// the success line or the failure line with the library's reply.
bool uploadFile(script_erstellen *dialog, int connection, const QString &host, const QString &name,
                const QString &successEnd)
{
    const QString local = script_erstellen::scriptsFolder() + "/" + name;
    const QString remote = dialog->txtVerzeichnis->Text() + name;
    const QString temporary = remote + QStringLiteral(".part");
    if (FTPFileUpload(connection, dialog->txtStatus->WindowNumber(), host, temporary, local, 2) != 0
        && FTPFileRename(connection, temporary, remote) != 0) {
        dialog->log("<" + name + QStringLiteral("> wurde erfolgreich übertragen.") + successEnd);
        return true;
    }
    const int code = FTPStatusCode();
    const QString message = FTPStatusMsg();
    // What failed is reported, not the clean-up.
    FTPFileDelete(connection, temporary);
    dialog->log(QStringLiteral("Fehler beim Upload.") + kCrLf + QString::number(code) + ", " + message + kCrLf);
    return false;
}

// The number at the start of a word, rounded; 0 when it does not begin with one.
int leadingNumber(const QString &word)
{
    // Takes the longest number at the start and ignores the rest: "12.6kB" gives 13, "1e3" gives
    // 1000, "x5" gives 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto match = number.match(word);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(0).toDouble();
    // The limit keeps the result inside a 32-bit int before rounding; "3e12" becomes 2000000000.
    // Infinity from a huge exponent ends here too.
    if (!std::isfinite(value) || std::fabs(value) > 2e9)
        return value < 0 ? -2000000000 : 2000000000;
    return static_cast<int>(std::lround(value));
}

}  // namespace

void run(script_erstellen *dialog)
{
    // One round is one connection attempt. Only Retry after a failed connection starts another,
    // and the text boxes are read again then, so corrected entries count.
    for (;;) {
        std::optional<BusyCursor> busy;
        // Disabled for the whole attempt so that a click handled during the transfer cannot start
        // a second upload; each way out of the round enables it again.
        dialog->Command2->setEnabled(false);
        busy.emplace();
        dialog->log(QStringLiteral("Verbinde mit dem Server...") + kCrLf);
        const QString host = dialog->txtHostName->Text();
        // A port box that holds no number passes 0, which the library refuses:
        // the connection failure then tells the user.
        bool ok = false;
        int port = dialog->txtPort->Text().trimmed().toInt(&ok);
        if (!ok)
            port = 0;
        const int connection = FTPConnect(host, dialog->txtUserName->Text(), dialog->txtPassword->Text(), port);
        if (connection < 1) {
            dialog->Command2->setEnabled(true);
            // The busy cursor ends before the question appears, so the user answers with the
            // normal one.
            busy.reset();
            const QString reply = QString::number(FTPStatusCode()) + " - " + FTPStatusMsg();
            dialog->log(reply + kCrLf);
            const auto answer = MsgBox(QStringLiteral("Es ist folgender Fehler beim FTP aufgetreten:") + "\r\r" + reply,
                                       Prompt::Buttons::RetryCancel, Prompt::Icon::Critical,
                                       QStringLiteral("Direkt-FTP"));
            if (answer == Prompt::Answer::Retry)
                continue;
            return;
        }
        dialog->log(QStringLiteral("Verbindung steht") + kCrLf + kCrLf);
        const bool script = uploadFile(dialog, connection, host, QStringLiteral("sendescript.php"), kCrLf);
        // A separate call, not joined to the first by a condition: the page is sent even when the
        // script failed. The success box needs both; a failed file shows only in the log.
        const bool page = uploadFile(dialog, connection, host, QStringLiteral("index.html"), kCrLf + kCrLf);
        FTPQuit(connection);
        dialog->log(QStringLiteral("Verbindung beendet.") + kCrLf);
        dialog->Command2->setEnabled(true);
        busy.reset();
        if (script && page)
            MsgBox(QStringLiteral("Ihre Dateien wurden erfolgreich auf den Server übertragen."), Prompt::Buttons::Ok,
                   Prompt::Icon::Information, QStringLiteral("Orvane-Newsletter"));
        return;
    }
}

int percentage(int value, int maximum)
{
    if (maximum < 1)
        return 100;
    // Adding 0.5 before floor rounds halves up: 2 of 3 gives 67, 1 of 8 gives 13.
    return static_cast<int>(std::floor(static_cast<double>(value) / maximum * 100.0 + 0.5));
}

void DrawProgress(QLabel *box, int value, int minimum, int maximum, bool showText)
{
    if (!box)
        return;
    if (value < minimum)
        value = minimum;
    // With no total the maximum is 0 and the value drops to 0, so percentage() says 100 but the
    // box stays empty, because nothing is drawn for a value of 0.
    if (value > maximum)
        value = maximum;
    const int percent = percentage(value, maximum);
    const QRect inner = box->contentsRect();
    // At least one pixel each way, since a pixmap without area is null and cannot be painted on.
    const int width = std::max(inner.width(), 1);
    const int height = std::max(inner.height(), 1);
    QPixmap picture(width, height);
    picture.fill(box->palette().color(QPalette::Window));
    if (value > 0) {
        QPainter painter(&picture);
        // Scaled from the rounded percentage, so bar and text agree: 150 pixels at 33 % give 49.5,
        // rounded to 50.
        const int barEnd = static_cast<int>(std::lround(width / 100.0 * percent));
        painter.fillRect(QRect(0, 0, barEnd, height), QColor(0, 0, 192));
        if (showText) {
            const QString text = QString::number(percent) + " %";
            const QFontMetrics metrics(box->font());
            const int left = (width - metrics.horizontalAdvance(text)) / 2;
            const int top = (height - metrics.height()) / 2;
            painter.setFont(box->font());
            painter.setPen(left <= barEnd ? Qt::white : Qt::black);
            // drawText() takes the baseline, so the ascent is added to the top edge of the centred
            // line.
            painter.drawText(left, top + metrics.ascent(), text);
        }
    }
    box->setPixmap(picture);
}

void showProgressText(QLabel *box, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '));
    const int value = words.size() > 0 ? leadingNumber(words.at(0)) : 0;
    // The total is the third word: "512 von 2048" gives 512 and 2048, a bar at 25 %.
    const int maximum = words.size() > 2 ? leadingNumber(words.at(2)) : 0;
    DrawProgress(box, value, 0, maximum, true);
    // Lets the new picture appear while the caller is still working; waiting clicks are delivered
    // here as well.
    QCoreApplication::processEvents();
}

}  // namespace ScriptUpload
