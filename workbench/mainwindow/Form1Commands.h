#pragma once
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Form1;

// The main window's command table: every menu entry and tool-bar key with the
// command it runs, read in one place. The steps live in the subjects (document
// commands, inserts, attachments, ...); windows other libraries build are reached
// through Form1::windowHooks().
class Form1Commands : public QObject {
    Q_OBJECT
public:
    explicit Form1Commands(Form1 *form);

    // Menu entries and tool-bar keys without a command, and commands naming an
    // entry or key that does not exist. Empty in a sound build.
    QStringList unmatched() const { return m_unmatched; }

    // How the keyboard reaches a tool-bar key or an item of its drop-down
    // without the tool bar: the menu entry that runs the same command, or keys.
    struct KeyboardRoute {
        QString menuEntry;
        QList<QKeySequence> keys;
        bool isEmpty() const { return menuEntry.isEmpty() && keys.isEmpty(); }
    };
    KeyboardRoute keyboardRoute(const QString &key) const;

    // What a click on the tool-bar key or on an item of its drop-down runs.
    void buttonClick(const QString &key);
    void menuClick(int buttonIndex, const QString &itemKey);

    // Menu cop1 and tool-bar key info.
    void showAbout();

private:
    void createMenuCommands();
    void createToolbarCommands();

    Form1 *m_form;
    QHash<QString, std::function<void()>> m_buttons;
    QHash<QString, std::function<void()>> m_buttonItems;
    QHash<QString, QString> m_menuEntryOf;  // tool-bar key -> menu entry of the same command
    QHash<QString, int> m_tabOf;            // drop-down item -> the tab it selects
    QStringList m_unmatched;
};
