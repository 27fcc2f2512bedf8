// Every window of the gallery as a screen reader meets it: each control that Tab
// reaches has a name, and no hidden built-in part takes focus or stands as a button.
#include "tests/support/AccessibilityAudit.h"
#include "tests/support/WindowGallery.h"

#include "common/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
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

// What a screen reader reads where the focus lands: the focused object's name
// (one line), and the captions it is labelled by, which name something; a list,
// announced by its current entry, needs such a caption. A caption relates to the
// control that takes the focus, not to a frame around it.
QStringList captionFaults(QWidget *window)
{
    QStringList faults;
    for (QLabel *caption : window->findChildren<QLabel *>())
        if (QWidget *buddy = caption->buddy(); buddy && caption->isVisibleTo(window) && buddy->focusProxy())
            faults << AccessibilityAudit::describe(caption, window) + QStringLiteral(" labels a frame");
    for (QWidget *w : AccessibilityAudit::focusableNow(window)) {
        w->setFocus(Qt::TabFocusReason);
        QWidget *focused = QApplication::focusWidget();
        QAccessibleInterface *iface = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
        if (!iface)
            continue;
        const QString d = AccessibilityAudit::describe(focused, window);
        const QString name = iface->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            faults << d + QStringLiteral(": no name");
        if (name.contains(u'\n') || name.contains(u'\r'))
            faults << d + QStringLiteral(": line break in the name");
        bool captioned = false;
        for (const auto &[label, relation] : iface->relations(QAccessible::Label)) {
            if (!qobject_cast<QLabel *>(label->object()))
                continue;  // a group's title
            if (label->text(QAccessible::Name).trimmed().isEmpty())
                faults << d + QStringLiteral(": labelled by an empty caption");
            else
                captioned = true;
        }
        if (qobject_cast<QComboBox *>(focused) && !captioned)
            faults << d + QStringLiteral(": a list without a caption");
    }
    return faults;
}

TEST(AccessibleNamesTest, TheFocusedControlIsNamedAndLabelledByACaption)
{
    GallerySession session;
    for (const GalleryWindow &entry : galleryWindows()) {
        SCOPED_TRACE(entry.name.toStdString());
        QWidget *window = entry.build(session);
        showForGallery(window);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        const QStringList faults = captionFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
        session.release(window);
    }
}

TEST(AccessibleNamesTest, AQuestionWithLineBreaksNamesItsBoxInOneLine)
{
    QString name;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto *box = dialog->findChild<QLineEdit *>())
            name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        dialog->reject();
    });
    EXPECT_EQ(Prompt::current().input(QStringLiteral("Testmail"),
                                      QStringLiteral("Bitte geben Sie hier die eMail-Adresse\r\nein, an welche\rdie "
                                                     "Testnachricht gehen soll:"),
                                      QStringLiteral("a@example.org")),
              std::nullopt);
    EXPECT_EQ(name.toStdString(), "Bitte geben Sie hier die eMail-Adresse ein, an welche die Testnachricht gehen soll:");
}

}
