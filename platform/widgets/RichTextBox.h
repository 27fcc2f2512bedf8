#pragma once
#include <QTextEdit>

// Rich-text box. Its whole rich text is kept as HTML (the format of this program).
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString TextRTF() const { return toHtml(); }
    void setTextRTF(const QString &richText);
    QString Text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
};
