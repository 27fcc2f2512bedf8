#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class HTMLedLanguage;

// The editor's hyperlink dialog: a link type and the link.
class HTMLedLinkDialog : public QDialog {
    Q_OBJECT
public:
    HTMLedLinkDialog(const HTMLedLanguage &language, QWidget *parent = nullptr);
    QString address() const;  // the link to set, "" when none

    // Type "(anderer)" (or "") takes the link as typed; another type goes before
    // the link unless it already starts with it.
    static QString buildAddress(const QString &type, const QString &link, const QString &otherType);
    static QStringList types(const QString &otherType);

private:
    QComboBox *m_type;
    QLineEdit *m_link;
    QString m_other;
};
