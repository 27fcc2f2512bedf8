#pragma once
#include <QObject>
#include <QString>

// File dialog set up by properties and shown as an open or a save dialog through
// the prompt interface.
class CommonDialog : public QObject {
    Q_OBJECT
public:
    // Flags as used by the callers.
    enum Flag : int {
        ReadOnly = 1,
        OverwritePrompt = 2,
        HideReadOnly = 4,
        NoValidate = 256,
        FileMustExist = 4096,
    };
    // Error raised for a cancelled dialog when CancelError is set.
    static constexpr int CancelErrorNumber = 32755;

    explicit CommonDialog(QObject *parent = nullptr);

    QString DialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    // Pairs of description and pattern separated by "|": "HTML Datei (*.html)|*.html".
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    int Flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &ext) { m_defaultExt = ext; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString &folder) { m_initDir = folder; }
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool raise) { m_cancelError = raise; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString FileTitle() const;  // name part of FileName

    // Show the dialog; the chosen path lands in FileName ("" when cancelled, or a
    // RuntimeError 32755 with CancelError set).
    void ShowOpen();
    void ShowSave();

    // The filter in Qt's form, with the entry at FilterIndex first.
    static QString toQtFilter(const QString &filter, int filterIndex = 1);

private:
    void show(bool save);
    QString m_title;
    QString m_filter;
    int m_filterIndex = 1;
    int m_flags = 0;
    QString m_defaultExt;
    QString m_initDir;
    bool m_cancelError = false;
    QString m_fileName;
};
