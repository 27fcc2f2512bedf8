#pragma once
// Every window of the program, each built as the user opens it, on a temporary
// program folder with scripted message boxes.
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class Form1;

class AccessibleWindows {
public:
    struct Entry {
        QString name;
        std::function<QWidget *()> open;  // built, not yet shown
        std::function<void()> close;
    };
    AccessibleWindows();
    ~AccessibleWindows();
    QList<Entry> entries();
    Form1 *mainWindow();
    const TestEnvironment &env() const { return m_env; }

private:
    TestEnvironment m_env{true};
    ScriptedPrompt m_prompt;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<QWidget> m_window;
};
