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
    // Ids of the buttons from left to right (the lists come first).
    static QStringList buttonIds();
    void applyLanguage(const HTMLedLanguage &language);

signals:
    void command(const QString &id, const QString &value);

private:
    QComboBox *m_format;
    QComboBox *m_font;
    QComboBox *m_size;
};
