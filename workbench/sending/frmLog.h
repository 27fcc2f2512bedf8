#pragma once
#include <QWidget>

class moxText;

// The log window "Protokoll": one read-only box collecting SMTP protocol lines.
// One instance, created hidden on first use; closing it discards its text, the
// next use creates it anew, empty.
class frmLog : public QWidget {
    Q_OBJECT
public:
    explicit frmLog(QWidget *parent = nullptr);

    moxText *txtStatus = nullptr;

    // The window, created hidden when it does not exist.
    static frmLog *instance();
    // The window when it exists, nullptr otherwise.
    static frmLog *existing();
    // Adds one protocol line exactly as delivered (no line end added); oldest first.
    static void addProtocolLine(const QString &line);
    // Shows the window modeless, bringing an open one to the front.
    static void showLog();
    // Shows the window modally; returns when the user closed it.
    static void showLogModal();
    // Saves the whole text to `path`; false when it could not be written.
    static bool saveLog(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};
