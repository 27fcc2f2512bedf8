#pragma once
#include <QWidget>

class QLabel;
class QTimer;

// The start-up window: shows the version for two seconds under the hourglass, then
// opens the template installer (new sign-up page templates in the program folder)
// or the main window, and closes itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    ~frmSplash() override;

    QLabel *Image1;   // the start-up picture
    QLabel *Label1;   // the version
    QTimer *Timer1;   // 2000 ms, once

    // The file whose presence means new templates wait for the installer.
    static QString installerMarkerPath();
    // Back to the default pointer, whatever was set before.
    static void restoreDefaultPointer();

private:
    void timerStep();
};
