#include "common/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>

namespace {
// Returned by reference, so install can replace the pointer that current reads.
Prompt *&installed()
{
    static Prompt *p = nullptr;
    return p;
}

QWidget *parentWindow()
{
    // A modal dialog comes first: it blocks the other windows, so a box opened from it must belong
    // to it. With no active window either, the result is null and the box has no parent.
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

// A dialog closed from inside a popup, as Enter in the file name's list of
// completions closes the file dialogs, hands the focus back to the window below
// while Qt still counts the popup as open. Qt then passes over that window's
// activation: the window has the keyboard but no active window, so no control
// gets focus events and Tab moves nothing. Once the dialog is gone, the window
// that holds the focus is made the active one again.
struct ReactivateAfterDialog {
    ReactivateAfterDialog() = default;
    ReactivateAfterDialog(const ReactivateAfterDialog &) = delete;
    ReactivateAfterDialog &operator=(const ReactivateAfterDialog &) = delete;
    ~ReactivateAfterDialog()
    {
        if (QApplication::activeWindow() || QApplication::activePopupWidget())
            return;
        QWindow *focus = QGuiApplication::focusWindow();
        if (!focus)
            return;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->isVisible() && w->windowHandle() == focus) {
                QT_WARNING_PUSH
                QT_WARNING_DISABLE_DEPRECATED
                QApplication::setActiveWindow(w);
                QT_WARNING_POP
                return;
            }
    }
};

QMessageBox::StandardButton toQt(Prompt::Answer a)
{
    switch (a) {
    case Prompt::Answer::Ok: return QMessageBox::Ok;
    case Prompt::Answer::Cancel: return QMessageBox::Cancel;
    case Prompt::Answer::Yes: return QMessageBox::Yes;
    case Prompt::Answer::No: return QMessageBox::No;
    case Prompt::Answer::Retry: return QMessageBox::Retry;
    case Prompt::Answer::Abort: return QMessageBox::Abort;
    case Prompt::Answer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// The order counts: the first answer is the default button when the caller names none, and the
// last resort when the box closes without a choice.
QList<Prompt::Answer> answersOf(Prompt::Buttons b)
{
    using A = Prompt::Answer;
    switch (b) {
    case Prompt::Buttons::Ok: return {A::Ok};
    case Prompt::Buttons::OkCancel: return {A::Ok, A::Cancel};
    case Prompt::Buttons::YesNo: return {A::Yes, A::No};
    case Prompt::Buttons::YesNoCancel: return {A::Yes, A::No, A::Cancel};
    case Prompt::Buttons::RetryCancel: return {A::Retry, A::Cancel};
    case Prompt::Buttons::AbortRetryIgnore: return {A::Abort, A::Retry, A::Ignore};
    }
    return {A::Ok};
}
}

QString programTitle() { return QStringLiteral("Orvane-Newsletter"); }

Prompt &Prompt::current()
{
    static QtPrompt qt;
    return installed() ? *installed() : qt;
}

// Only the pointer is kept, so the prompt must stay alive until another one or nullptr is
// installed.
void Prompt::install(Prompt *p) { installed() = p; }

Prompt::Answer MsgBox(const QString &text, Prompt::Buttons buttons, Prompt::Icon icon, const QString &title,
                      std::optional<Prompt::Answer> defaultButton)
{
    return Prompt::current().message({title, text, icon, buttons, defaultButton});
}

Prompt::Answer QtPrompt::message(const Message &m)
{
    const ReactivateAfterDialog reactivate;
    QMessageBox box(parentWindow());
    box.setWindowTitle(m.title.isEmpty() ? programTitle() : m.title);
    // The program's texts break lines with CR or CR LF; Qt's boxes break at LF.
    QString text = m.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    box.setText(text);
    switch (m.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    const QList<Answer> answers = answersOf(m.buttons);
    for (Answer a : answers)
        box.addButton(toQt(a));
    box.setDefaultButton(toQt(m.defaultButton.value_or(answers.first())));
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (Answer a : answers)
        if (toQt(a) == clicked)
            return a;
    // Closed by Escape or the close box: the way out the buttons offer.
    return answers.contains(Answer::Cancel) ? Answer::Cancel
           : answers.contains(Answer::No)   ? Answer::No
                                            : answers.first();
}

std::optional<QString> QtPrompt::input(const QString &title, const QString &text, const QString &initial)
{
    const ReactivateAfterDialog reactivate;
    QInputDialog dialog(parentWindow());
    dialog.setWindowTitle(title.isEmpty() ? programTitle() : title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(text);
    dialog.setTextValue(initial);
    // The line breaks of the question are for the eye; a screen reader reads the
    // box's name as one line.
    if (auto *box = dialog.findChild<QLineEdit *>())
        box->setAccessibleName(text.simplified());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompt::openFile(const FileRequest &r)
{
    const ReactivateAfterDialog reactivate;
    const QString start = r.fileName.isEmpty() ? r.folder : r.folder + "/" + r.fileName;
    return QFileDialog::getOpenFileName(parentWindow(), r.title, start, r.filter);
}

QString QtPrompt::saveFile(const FileRequest &r)
{
    const ReactivateAfterDialog reactivate;
    QFileDialog dlg(parentWindow(), r.title, r.folder, r.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    if (!r.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty())
        dlg.selectFile(r.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

QString QtPrompt::folder(const QString &title, const QString &start)
{
    const ReactivateAfterDialog reactivate;
    return QFileDialog::getExistingDirectory(parentWindow(), title, start);
}
