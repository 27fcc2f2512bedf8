#pragma once
#include <QObject>
#include <QString>

class Form1;

// The search box Form1.moxText2 above Grid1: every change of its text (typed or
// set by code) selects the first row whose address begins with the text; its
// button selects the next such row below the current one.
class RecipientSearch : public QObject {
    Q_OBJECT
public:
    explicit RecipientSearch(Form1 *form);

    void focusGot();
    void focusLost();
    void textChanged();
    void findNext();

    // The grid pattern for a search text: the text followed by "*".
    static QString pattern(const QString &text) { return text + u'*'; }
    static QString placeholder() { return QStringLiteral("eMail suchen..."); }
    static QString noFurtherEntry() { return QStringLiteral("Kein weiterer Eintrag gefunden!"); }

private:
    Form1 *m_form;
};
