#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class Form1;

// The attachment list on tab 6 with its add and remove buttons, and the upload
// of the newsletter's local images through the editor.
class Attachments : public QObject {
    Q_OBJECT
public:
    explicit Attachments(Form1 *form);

    // Every entry in list order (what each message of a send run carries).
    QStringList paths() const;
    void clear();

    void addAttachment();
    void removeSelected();
    void removeAll();
    void uploadLocalImages();
    // The list's selection changed.
    void selectionChanged();

private:
    Form1 *m_form;
};
