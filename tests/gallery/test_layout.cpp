// The layout check: every window of the gallery at its opening size shows its
// controls whole, inside the window, without overlaps, and opens where it should.
#include "tests/support/WindowGallery.h"
#include "platform/widgets/moxCommand3.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Walks up from the widget to the window, which is left out itself, and prepends each name, so the
// path reads from the outside in, for example "tabs/QWidget/okButton". A widget without an object
// name appears as its class.
QString pathOf(const QWidget *w, const QWidget *window)
{
    QStringList names;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(u'/');
}

// isVisibleTo asks whether the widget would show if the window did, so the window's own state does
// not matter. A widget without width or height counts as not shown.
bool shownIn(const QWidget *w, const QWidget *window)
{
    return w->isVisibleTo(window) && !w->size().isEmpty();
}

// Parts of a composite control that the control places itself: the inside of
// scroll areas (scroll bars, viewports and what scrolls in them), of combo and
// spin boxes, and the scroll buttons of tab bars.
bool insideComposite(const QWidget *w, const QWidget *window)
{
    // The walk starts at the parent, so a composite control is still checked itself while its
    // inner parts are not.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

// Decides which widgets take part in the overlap check. Labels, group boxes and plain containers
// stay out of it, since they may lie around or behind the controls.
bool isInteractive(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
           || qobject_cast<const QAbstractSpinBox *>(w);
}

// geometry() counts from the direct parent. Mapping to the window lets widgets with different
// parents be compared.
QRect rectIn(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// Character 1 keeps the place of each double ampersand while the single ones are removed: "A &&
// &B" becomes "A & B".
QString plain(QString text)
{
    // "&&" shows one ampersand, a single "&" marks the mnemonic.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(u'&');
    text.replace(QChar(0x1), u'&');
    return text;
}

// Space the style needs around a button's text, beyond the text and icon.
int buttonChrome(const QAbstractButton *b)
{
    QStyle *s = b->style();
    // Check boxes and radio buttons need room for the indicator and the gap beside it instead of a
    // frame, so both return early.
    if (qobject_cast<const QCheckBox *>(b))
        return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b)
               + s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    if (qobject_cast<const QRadioButton *>(b))
        return s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
               + s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
    // With a frame width of 2 a plain button starts at 2 * 2 + 4 = 8 pixels; a menu mark or an
    // arrow adds to that.
    int chrome = 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 4;
    auto *push = qobject_cast<const QPushButton *>(b);
    if (push && push->menu())
        chrome += s->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    if (auto *command = qobject_cast<const moxCommand3 *>(b))
        chrome += command->arrowWidth();
    auto *tool = qobject_cast<const QToolButton *>(b);
    if (tool && (tool->menu() || tool->popupMode() == QToolButton::MenuButtonPopup))
        chrome += s->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
    return chrome;
}

// What is wrong with how a label, button, group box or tab bar shows its text; "" when nothing.
QString textFault(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        // A label without text, or one that shows a picture, has no text to measure.
        if (l->text().isEmpty() || (l->pixmap().isNull() == false))
            return {};
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        QSize need;
        const bool rich = l->textFormat() == Qt::RichText
                          || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            // Lays the text out with the label's font and without a margin of its own. A wrapping
            // label is laid out at the width it has, so missing room shows up as extra height.
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap())
                doc.setTextWidth(r.width());
            // Adding 0.99 before the cut to int rounds up: 40.2 becomes 41, while 40.0 stays 40.
            need = QSize(int(doc.idealWidth() + 0.99), int(doc.size().height() + 0.99));
        } else {
            // Only a label with a buddy treats "&" as a mnemonic mark. Without one the ampersand
            // is drawn, so it has to be measured too.
            const QString t = l->textFormat() == Qt::PlainText || !l->buddy() ? l->text() : plain(l->text());
            const int flags = (l->wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextExpandTabs;
            // The 100000 acts as unlimited room, so a label that does not wrap is measured at its
            // natural width.
            need = l->fontMetrics().boundingRect(QRect(0, 0, l->wordWrap() ? r.width() : 100000, 100000), flags, t)
                       .size();
        }
        // One pixel too many is let through: a text of 101 pixels passes in a width of 100, one of
        // 102 is a fault.
        if (need.width() > r.width() + 1 || need.height() > r.height() + 1)
            return QStringLiteral("label text needs %1x%2, has %3x%4")
                .arg(need.width()).arg(need.height()).arg(r.width()).arg(r.height());
        return {};
    }
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) {
        auto *tool = qobject_cast<const QToolButton *>(b);
        // Keys on a tool bar are left to the tool-bar loop of the test below. An icon-only button
        // is skipped just when it has an icon, since otherwise its text matters.
        if (b->text().isEmpty() || (tool && qobject_cast<const QToolBar *>(b->parentWidget()))
            || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()))
            return {};
        const QString t = plain(b->text());
        int need = b->fontMetrics().horizontalAdvance(t) + buttonChrome(b);
        if (!b->icon().isNull())
            need += b->iconSize().width() + 4;
        if (need > b->width() || b->fontMetrics().height() > b->height())
            return QStringLiteral("button text needs %1x%2, has %3x%4")
                .arg(need).arg(b->fontMetrics().height()).arg(b->width()).arg(b->height());
        return {};
    }
    if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        const int need = g->fontMetrics().horizontalAdvance(plain(g->title())) + 16;
        if (!g->title().isEmpty() && need > g->width())
            return QStringLiteral("group title needs %1, has %2").arg(need).arg(g->width());
        return {};
    }
    if (auto *bar = qobject_cast<const QTabBar *>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            // The first tab that fails ends the check. The message sets the tab's right edge
            // against the width of the bar.
            if (!bar->rect().contains(r))
                return QStringLiteral("tab %1 \"%2\" is not on the tab bar (%3 of %4 px)")
                    .arg(i + 1).arg(bar->tabText(i)).arg(r.right()).arg(bar->width());
            if (bar->fontMetrics().horizontalAdvance(plain(bar->tabText(i))) > r.width())
                return QStringLiteral("tab %1 \"%2\" is cut").arg(i + 1).arg(bar->tabText(i));
        }
        return {};
    }
    return {};
}

struct LayoutCase {
    QString name;
    bool centred;
};

// The parameter is an index into galleryWindows(). All cases share one GallerySession, made before
// the first and deleted after the last, so what a case leaves behind in it can affect the next.
class LayoutCheck : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        useGermanInterface();
        s_session = new GallerySession();
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }
    static GallerySession *s_session;
};
GallerySession *LayoutCheck::s_session = nullptr;

// Gathers the faults as text and reports them together at the end, so one run names all that was
// found wrong with a window.
TEST_P(LayoutCheck, WindowShowsEveryControlWholeAndInPlace)
{
    const GalleryWindow entry = galleryWindows().at(GetParam());
    QWidget *window = entry.build(*s_session);
    ASSERT_NE(window, nullptr);
    showForGallery(window);

    QStringList faults;
    const QRect client = window->rect();
    QList<QWidget *> interactive;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A child that is a window itself, such as a dialog or menu, has a place of its own on the
        // screen and need not lie inside this one.
        if (w->isWindow() || !shownIn(w, window))
            continue;
        if (insideComposite(w, window))
            continue;
        const QRect r = rectIn(w, window);
        if (!client.contains(r))
            faults << QStringLiteral("%1 lies outside the window (%2,%3 %4x%5 in %6x%7)")
                          .arg(pathOf(w, window)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                          .arg(client.width()).arg(client.height());
        const QWidget *parent = w->parentWidget();
        // Lying inside the window is not enough, because a parent clips its children. Direct
        // children of the window are covered by the check above.
        if (parent && parent != window && !QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            faults << QStringLiteral("%1 is cut by its parent").arg(pathOf(w, window));
        const QString text = textFault(w);
        if (!text.isEmpty())
            faults << pathOf(w, window) + ": " + text;
        if (isInteractive(w))
            interactive << w;
    }
    for (int i = 0; i < interactive.size(); ++i)
        for (int j = i + 1; j < interactive.size(); ++j) {
            QWidget *a = interactive[i];
            QWidget *b = interactive[j];
            // A control nested in another shares its area by nature. Since j starts after i, each
            // pair is compared once.
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Controls that only touch pass: one covering x 0 to 99 and one covering 100 to 199
            // share no pixel.
            if (rectIn(a, window).intersects(rectIn(b, window)))
                faults << QStringLiteral("%1 and %2 overlap").arg(pathOf(a, window), pathOf(b, window));
        }
    // Every tool-bar key is on the bar, none behind the overflow button.
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (!shownIn(bar, window))
            continue;
        for (QAction *a : bar->actions()) {
            QWidget *button = bar->widgetForAction(a);
            // A key that no longer fits keeps a visible action while its button is hidden, so both
            // are looked at. Separators and actions hidden on purpose do not count.
            if (!a->isSeparator() && a->isVisible() && (!button || !button->isVisible()))
                faults << QStringLiteral("tool-bar key \"%1\" is hidden").arg(a->text().isEmpty() ? a->toolTip() : a->text());
        }
    }
    if (entry.centred) {
        const QRect screen = window->screen()->availableGeometry();
        // The frame is compared, title bar included, with the part of the screen that panels leave
        // free. Up to 2 pixels either way are accepted.
        const QPoint off = window->frameGeometry().center() - screen.center();
        if (std::abs(off.x()) > 2 || std::abs(off.y()) > 2)
            faults << QStringLiteral("not centred on the screen (off by %1,%2)").arg(off.x()).arg(off.y());
    }
    // The faults are plain text by now, so the window can go before they are reported.
    s_session->release(window);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(entry.name) << ":\n  " << qPrintable(faults.join("\n  "));
}

// The size is read when the cases are registered, not when they run, so galleryWindows() has to
// give the same entries in the same order on every call.
INSTANTIATE_TEST_SUITE_P(Gallery, LayoutCheck, ::testing::Range(0, int(galleryWindows().size())),
                         // Not "info": the macro's own parameter has that name.
                         [](const ::testing::TestParamInfo<int> &test) {
                             QString n = galleryWindows().at(test.param).name;
                             // GoogleTest allows only letters, digits and underscores here:
                             // "main-window 2" becomes "main_window_2". Names must still differ
                             // after this, because duplicates are rejected.
                             for (QChar &c : n)
                                 if (!c.isLetterOrNumber())
                                     c = u'_';
                             return n.toStdString();
                         });

}
