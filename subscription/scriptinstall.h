#pragma once
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class xpProgress;

// The template installer: at start-up, when new sign-up page templates lie in the
// program folder, it moves each of the six into scripts/ over the old one, shows
// its progress on two bars, then opens the main window and closes itself. It has
// no buttons; closing its window while it works is ignored.
class scriptinstall : public QWidget {
    Q_OBJECT
public:
    explicit scriptinstall(QWidget *parent = nullptr);
    ~scriptinstall() override;

    // Opens the installer modeless, without an owner, and runs its load step. On
    // return it has shown Form1 and closed itself (also after an error report).
    static void open();

    // The load step: every phase of the installation, the pauses included.
    void Form_Load();
    bool isWorking() const { return m_working; }

    static QString scriptsFolder();

    QLabel *Label1 = nullptr;  // the fixed explanation
    QLabel *Label3 = nullptr;  // the current phase
    xpProgress *xpProgress1 = nullptr;
    QLabel *Label2 = nullptr;  // the overall count
    xpProgress *xpProgress2 = nullptr;
    QLabel *Image1 = nullptr;  // shown while old templates are replaced
    QLabel *Image2 = nullptr;  // shown while the new ones are moved
    QFrame *Frame1 = nullptr;  // decorative frame around the bars

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    // Steps 2 to 7; throws RuntimeError on an error other than a missing template.
    void install();
    // Moves one template over its old copy; false when the new file is missing.
    bool moveTemplate(const QString &name);
    void showFailedMoves(const QStringList &names);
    void openMainWindowAndClose();

    bool m_working = false;
};
