#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenuBar;

// The main window's menu bar: every entry with its given name and stored caption
// ("@B"/"@I" drawn as bold/italic). The entries only carry names here; the
// subjects connect to their triggered signals.
class Form1Menus : public QObject {
    Q_OBJECT
public:
    Form1Menus(QMenuBar *bar, QObject *parent);

    QAction *action(const QString &name) const { return m_actions.value(name); }
    QStringList names() const { return m_names; }

private:
    QHash<QString, QAction *> m_actions;
    QStringList m_names;
};
