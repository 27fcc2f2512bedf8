// Every window of the gallery closed and destroyed while one of its text boxes has the
// focus: the box's last focus-out (its LostFocus, a check of its text) must not reach a
// window half torn down. The sanitizer build (scripts/sanitizers) reports one that does.
#include "tests/support/WindowGallery.h"
#include "workbench/mainwindow/Form1.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

QList<QWidget *> textBoxes(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)
             || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w))
            && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus))
            out << w;
    return out;
}

class Teardown : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { s_session = new GallerySession(); }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }
    static GallerySession *s_session;
};
GallerySession *Teardown::s_session = nullptr;

// Shown (deleted while open) and hidden first (deleted after its modal run ended).
TEST_P(Teardown, WindowGoesWhileABoxHasTheFocus)
{
    const GalleryWindow entry = galleryWindows().at(GetParam());
    for (const bool hideFirst : {false, true}) {
        SCOPED_TRACE(hideFirst ? "hidden, then deleted" : "deleted while shown");
        QPointer<QWidget> window = entry.build(*s_session);
        ASSERT_TRUE(window);
        if (window.data() == static_cast<QWidget *>(s_session->form1()))
            return;  // kept by the session; its own test deletes it
        showForGallery(window);
        window->activateWindow();
        QCoreApplication::processEvents();
        // Through every box, as Tab would go, so each one's focus-out runs once.
        for (QWidget *box : textBoxes(window)) {
            box->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        if (hideFirst)
            window->hide();
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, Teardown, ::testing::Range(0, int(galleryWindows().size())),
                         [](const ::testing::TestParamInfo<int> &test) {
                             QString n = galleryWindows().at(test.param).name;
                             for (QChar &c : n)
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             return n.toStdString();
                         });

}
