// Every window as a screen reader meets it: each control that Tab reaches has a
// name, and no hidden control takes focus.
#include "tests/support/AccessibilityAudit.h"
#include "tests/accessibility/AccessibleWindows.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

class AccessibleNamesTest : public ::testing::Test {
protected:
    AccessibleWindows windows;
};

TEST_F(AccessibleNamesTest, EveryFocusableControlHasANameAndNoHiddenOneTakesFocus)
{
    int windowsSeen = 0;
    for (const AccessibleWindows::Entry &entry : windows.entries()) {
        SCOPED_TRACE(entry.name.toStdString());
        QWidget *window = entry.open();
        ASSERT_NE(window, nullptr);
        window->show();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++windowsSeen;
        EXPECT_GT(AccessibilityAudit::focusableControls(window), 0);
        const QStringList unnamed = AccessibilityAudit::unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " of "
                                       << AccessibilityAudit::focusableControls(window)
                                       << " focusable controls without a name:\n  "
                                       << unnamed.join(QStringLiteral("\n  ")).toStdString();
        const QStringList hidden = AccessibilityAudit::hiddenFocusable(window);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.size() << " hidden controls take focus:\n  "
                                      << hidden.join(QStringLiteral("\n  ")).toStdString();
        entry.close();
    }
    EXPECT_GE(windowsSeen, 15);
}

}
