#pragma once
#include <QToolBar>

class QComboBox;
class HTMLedLanguage;

// The editor's own tool bar. Each button or list reports its id (and the chosen
// value for the lists); the editor carries the command out.
class HTMLedToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit HTMLedToolBar(QWidget *parent = nullptr);
    // Ids of the buttons from left to right.
    static QStringList buttonIds();
    void applyLanguage(const HTMLedLanguage &language);
    // The row of the paragraph format, font and size lists, for the owner to
    // place above the buttons.
    QToolBar *listBar() const { return m_lists; }

signals:
    void command(const QString &id, const QString &value);

private:
    QToolBar *m_lists;
    QComboBox *m_format;
    QComboBox *m_font;
    QComboBox *m_size;
};
