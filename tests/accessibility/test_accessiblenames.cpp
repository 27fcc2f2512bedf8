// Every window of the gallery as a screen reader meets it: each control that Tab
// reaches has a name, and no hidden built-in part takes focus or stands as a button.
#include "tests/support/AccessibilityAudit.h"
#include "tests/support/WindowGallery.h"

#include <QApplication>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(AccessibleNamesTest, EveryFocusableControlHasANameAndNoHiddenPartTakesFocus)
{
    GallerySession session;
    QSet<QWidget *> seen;  // the main window stands in the table once per tab
    int windows = 0;
    for (const GalleryWindow &entry : galleryWindows()) {
        SCOPED_TRACE(entry.name.toStdString());
        QWidget *window = entry.build(session);
        ASSERT_NE(window, nullptr);
        if (seen.contains(window)) {
            session.release(window);
            continue;
        }
        seen.insert(window);
        showForGallery(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++windows;
        const QStringList unnamed = AccessibilityAudit::unnamedControls(window);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.size() << " of "
                                       << AccessibilityAudit::focusableControls(window)
                                       << " focusable controls without a name:\n  "
                                       << unnamed.join(QStringLiteral("\n  ")).toStdString();
        const QStringList hidden = AccessibilityAudit::hiddenFocusable(window);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.size() << " hidden parts take focus:\n  "
                                      << hidden.join(QStringLiteral("\n  ")).toStdString();
        session.release(window);
    }
    EXPECT_GE(windows, 20);
}

}
