#pragma once
#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QToolButton;
class QLabel;

// Text box: line box, multi-line box, drop-down list, file-name box with a browse
// button, or read-only log box. Change is raised for every change of the text,
// also for changes the program makes.
class moxText : public QWidget {
    Q_OBJECT
public:
    enum Style {
        LineBox,       // one line, optional button at the right
        MultiLineBox,  // several lines
        DropDownList,  // pick one of the entries, no typing
        DropDownBox,   // typed text plus entries to pick (history boxes)
        FileNameBox,   // one line plus a browse button that asks for a file
        LogBox,        // several lines, read-only, always scrolled to the end
    };

    explicit moxText(QWidget *parent = nullptr);
    explicit moxText(Style style, QWidget *parent = nullptr);
    ~moxText() override;

    Style style() const { return m_style; }
    void setStyle(Style style);

    QString Text() const;
    void setText(const QString &text);
    // Inserts at the caret, replacing the selection; the caret follows the text.
    QString SelText() const;
    void setSelText(const QString &text);
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);

    // Drop-down entries, counted from 0; -1 = none selected.
    int ListIndex() const;
    void setListIndex(int index);
    void AddItem(const QString &entry);
    int ListCount() const;
    QString List(int index) const;
    void Clear();

    bool Enabled() const { return isEnabled(); }
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &colour);
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);
    bool PasswordMode() const { return m_password; }
    void setPasswordMode(bool on);

    // Label shown before the box ("" = none).
    QString Caption() const;
    void setCaption(const QString &caption);
    // The box's own button (always shown for a file-name box).
    bool ButtonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    void setButtonToolTip(const QString &tip);
    // What a screen reader calls the box button where its tooltip alone would not
    // tell it from another box's ("" = the tooltip).
    void setButtonAccessibleName(const QString &name);
    // What the button shows: a caption ("..." unless set) or a picture.
    void setButtonCaption(const QString &caption);
    void setButtonPicture(const QIcon &picture);

    // Remembered entries: typed texts are kept under the key in the file and
    // offered again in the drop-down.
    QString HistoryKey() const { return m_historyKey; }
    void setHistoryKey(const QString &key);
    QString HistoryFile() const { return m_historyFile; }
    void setHistoryFile(const QString &path);
    QStringList historyEntries() const { return m_history; }
    // Keeps the current text in the history now (also done when focus leaves).
    void rememberText();

    // UTF-8 without BOM. False when the file cannot be written or read; a failed
    // read leaves the text as it was.
    bool SaveToFile(const QString &path) const;
    bool LoadFromFile(const QString &path);

    // Asks for a folder through the prompt; "" when none was chosen.
    QString BrowseForFolder(const QString &promptText);
    // File-name box: the dialog filter (Qt form) and title of the browse button.
    void setFileFilter(const QString &filter);
    void setFileDialogTitle(const QString &title);
    // True when a file-name box holds the path of an existing readable file.
    bool FileChosen() const;

    // Number of the box's native window.
    qint64 WindowNumber() const;

signals:
    void Change();
    void ButtonClick();
    void GotFocus();
    void LostFocus();
    void KeyPress(int *keyAscii);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void putText(const QString &text);
    void refreshView();
    QWidget *editor() const;
    void loadHistory();
    void saveHistory() const;
    void browseForFile();
    void showButton(bool visible);
    void nameEditorFromCaption();
    void applyButtonLook();
    void focusLeft();
    void focusMoved(QWidget *now);

    Style m_style = LineBox;
    QLabel *m_label = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QComboBox *m_combo = nullptr;
    QToolButton *m_button = nullptr;
    QColor m_foreColor;
    bool m_locked = false;
    bool m_password = false;
    bool m_buttonVisible = false;
    QString m_buttonTip;
    QString m_buttonName;
    QString m_buttonCaption = QStringLiteral("...");
    QIcon m_buttonPicture;
    QString m_fileFilter;
    QString m_fileDialogTitle;
    QString m_historyKey;
    QString m_historyFile;
    QStringList m_history;
    QStringList m_items;
    QString m_text;        // a multi-line box's text, exactly as set
    int m_selStart = 0;    // a multi-line box's selection in m_text
    int m_selLength = 0;
    bool m_viewStale = false;
    bool m_updating = false;
    bool m_hasFocus = false;
    QMetaObject::Connection m_focusWatch;
};
