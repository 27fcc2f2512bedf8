#pragma once
#include <QDialog>

class QLabel;
class moxCommand3;

// Completion dialog of a send run whose messages all went out. Created for each
// display and deleted when closed.
class uebertragung_ok : public QDialog {
    Q_OBJECT
public:
    // `subject` is the newsletter's subject as txtBetreff holds it when the dialog loads.
    // `failedCopies`: messages that went out without their archive copy; the dialog
    // then says so instead of reporting a clean run.
    explicit uebertragung_ok(const QString &subject, QWidget *parent = nullptr, int failedCopies = 0);

    QLabel *roLabel4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    moxCommand3 *Command1 = nullptr;

    // Shows a new dialog modally; returns once the user closed it.
    static void showCompletion(const QString &subject, QWidget *parent = nullptr, int failedCopies = 0);
};
