#pragma once
#include "common/Forms.h"

#include <QDialog>
#include <QSize>

class Form1;
class HTMLed;

// What the two template editor windows share: an HTML editor filling the window,
// set up like the main window's with the image-upload values of its tab 3, a
// template file loaded once when the window is first shown and written back
// whenever the window closes.
class TemplateEditor : public QDialog, public UnloadAware {
    Q_OBJECT
public:
    ~TemplateEditor() override;

    HTMLed *HTMLed1 = nullptr;

    // The file this window edits, relative to the program folder; "" for none.
    virtual QString templateFile() const = 0;

    void done(int result) override;
    void aboutToUnload() override;

protected:
    // `designClient`: the client area at design, in twips.
    TemplateEditor(const QString &name, const QString &caption, QSize designClient, Form1 *form, QWidget *parent);

    // The editor set-up of the load step: the editor at 0,0 filling the client
    // area, its folders, and the upload values from the main window's tab 3.
    void setUpEditor();

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Shows the window modally; it is destroyed when it has closed.
    static void runModal(TemplateEditor *window);

private:
    enum class Source { NotLoaded, Missing, Read, Unreadable };

    void loadTemplate();
    // Writes the document back; false when the window is to stay open.
    bool writeBack(bool mayStayOpen);

    Form1 *m_form;
    QString m_file;  // chosen when loading; the same file is written back
    Source m_source = Source::NotLoaded;
    bool m_writtenBack = false;
};
