#pragma once
#include <QDialog>

class CommonDialog;
class QLabel;
class moxCommand3;
class moxDataGrid;

// Shows emails.dat as it is stored in the preview Grid3 and writes it to a
// chosen .txt file in the same line form.
class export1 : public QDialog {
    Q_OBJECT
public:
    explicit export1(QWidget *parent = nullptr);
    ~export1() override;
    static void showModal();

    // The load step: emails.dat into the preview (empty when the file is missing).
    void LoadExportPreview();
    // "&Export": asks for the target file and writes every preview row to it.
    void ExportRecipients();

    QLabel *Label1 = nullptr;  // headline
    QLabel *Label3 = nullptr;  // "Vorschau:"
    QLabel *Label4 = nullptr;  // hint
    moxDataGrid *Grid3 = nullptr;
    CommonDialog *Dialog1 = nullptr;
    moxCommand3 *Command2 = nullptr;  // "&Export"
    moxCommand3 *Command3 = nullptr;  // "&Zurück"
};
