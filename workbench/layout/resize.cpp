/*
 * Scales the named widgets of a window in proportion to its client area. ResizeForm gathers the
 * widgets and passes each to ResizeControl; the first request for a percentage records the window
 * and its controls in twips, and that size counts as 100 percent. Later places are always worked
 * out from these records, not from the current geometry, so rounding does not build up over many
 * resizes. The records sit in two lists shared by the whole program and keyed by object name, so a
 * second window of the same name is scaled from the first one's records.
 */
#include "workbench/layout/resize.h"

#include "common/Twips.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QMainWindow>
#include <QMetaProperty>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace resize {

namespace {

QList<LayoutRecord> g_forms;
QList<LayoutRecord> g_controls;
// Shared by all windows: moving widgets can set off further resize events, and a nested ResizeForm
// call returns at once while this is set.
bool g_resizing = false;

qint32 twips(int pixels) { return pixelsToTwips(pixels); }
// Nearest pixel: a place scaled back to 100 % lands on its recorded pixel exactly.
int pixels(qint32 t) { return qRound(double(t) / kTwipsPerPixel); }

// Elements of a control array share one object name; the dynamic property "Index" tells them
// apart.
bool isArrayElement(const QWidget *control) { return control->property("Index").isValid(); }
qint32 arrayIndex(const QWidget *control) { return isArrayElement(control) ? control->property("Index").toInt() : 0; }

// Qt gives its own inner widgets names that begin with "qt_"; these are not controls of the
// window.
bool isControlName(const QString &name) { return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")); }

// Widgets whose children are further controls of the window rather than the
// widget's own inner parts.
bool isContainer(const QWidget *w)
{
    // Compares the exact class, not the inheritance: a QLabel is a QFrame too, but must not count
    // as a container.
    const QMetaObject *mo = w->metaObject();
    if (mo == &QWidget::staticMetaObject || mo == &QFrame::staticMetaObject)
        return true;
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const QStackedWidget *>(w)
        || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QScrollArea *>(w)
        || qobject_cast<const QSplitter *>(w))
        return true;
    // A page of a tab strip or stack, and a main window's central widget.
    const QWidget *parent = w->parentWidget();
    if (qobject_cast<const QStackedWidget *>(parent))
        return true;
    if (const auto *main = qobject_cast<const QMainWindow *>(parent); main && main->centralWidget() == w)
        return true;
    return false;
}

void collect(QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Child windows such as dialogs are left out, as their size does not depend on this one.
        if (!w || w->isWindow())
            continue;
        const bool control = isControlName(w->objectName());
        if (control)
            out.append(w);
        // Asked even of widgets that were not listed: the stack inside a QTabWidget has a "qt_"
        // name, yet the tab pages are reached only through it.
        if (isContainer(w))
            collect(w, out);
    }
}

bool layoutHolds(const QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return false;
    // indexOf knows only the direct items of a layout, so nested layouts are searched one by one
    // below.
    if (layout->indexOf(const_cast<QWidget *>(widget)) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem *item = layout->itemAt(i); item && layoutHolds(item->layout(), widget))
            return true;
    return false;
}

bool fits(int value, int minimum, int maximum) { return value >= minimum && value <= maximum; }

// Scaling to an empty client area would shrink the controls to nothing.
bool clientIsEmpty(const QWidget *window)
{
    return window->isMinimized() || window->width() <= 0 || window->height() <= 0;
}

int findRecord(const QList<LayoutRecord> &records, const QString &windowName, const QString &name, bool compareIndex,
               qint32 index)
{
    for (int i = 0; i < records.size(); ++i) {
        const LayoutRecord &r = records.at(i);
        if (r.FormName == windowName && r.Name == name && (!compareIndex || r.Index == index))
            return i;
    }
    return -1;
}

// Multiplies in 64 bits so that large twip values cannot overflow, and cuts off the fraction: 9050
// against 6000 gives 150. A recorded size of 0 gives 100, which avoids the division.
int percent(qint32 current, qint32 recorded) { return recorded > 0 ? int(qint64(current) * 100 / recorded) : 100; }

}

const QList<LayoutRecord> &FormLayouts() { return g_forms; }
const QList<LayoutRecord> &ControlLayouts() { return g_controls; }
int FormCount() { return int(g_forms.size()); }
int ControlCount() { return int(g_controls.size()); }

// A control parked off the left edge is recorded at its place on screen; ScaledPlace takes the
// offset away again for one that is parked.
qint32 NormalizeLeft(qint32 left) { return left >= 0 ? left : left + kParkOffset; }

int FindFormLayout(const QWidget *window)
{
    const QString name = window->objectName();
    for (int i = 0; i < g_forms.size(); ++i)
        if (g_forms.at(i).Name == name)
            return i;
    return -1;
}

int FindControlLayout(const QWidget *control, const QString &windowName)
{
    return findRecord(g_controls, windowName, control->objectName(), isArrayElement(control), arrayIndex(control));
}

int RegisterControl(QWidget *control, const QString &windowName)
{
    LayoutRecord r;
    r.Name = control->objectName();
    r.Index = arrayIndex(control);
    r.FormName = windowName;
    // Relative to the parent widget, so a control inside a group box is scaled within that box.
    const QRect g = control->geometry();
    r.Top = twips(g.top());
    r.Left = NormalizeLeft(twips(g.left()));
    r.Height = twips(g.height());
    r.Width = twips(g.width());
    g_controls.append(r);
    // A list that rounds its height to whole rows would not keep its proportion.
    const int integral = control->metaObject()->indexOfProperty("IntegralHeight");
    // Switched off for good at registration, and only where the class has such a property and lets
    // it be written.
    if (integral >= 0 && control->metaObject()->property(integral).isWritable())
        control->setProperty("IntegralHeight", false);
    return int(g_controls.size()) - 1;
}

int RegisterForm(QWidget *window)
{
    LayoutRecord r;
    r.Name = window->objectName();
    const QRect frame = window->frameGeometry();
    r.Top = twips(frame.top());
    r.Left = twips(frame.left());
    r.Height = twips(frame.height());
    r.Width = twips(frame.width());
    // The percentages compare client sizes; the frame values above include title bar and borders
    // and are not used for scaling here.
    r.ScaleHeight = twips(window->height());
    r.ScaleWidth = twips(window->width());
    g_forms.append(r);
    const int index = int(g_forms.size()) - 1;
    // Controls already recorded under this window name keep their first record, so none is listed
    // twice.
    for (QWidget *control : Controls(window))
        if (FindControlLayout(control, r.Name) < 0)
            RegisterControl(control, r.Name);
    return index;
}

int ScaleXPercent(QWidget *window)
{
    int i = FindFormLayout(window);
    if (i < 0)
        i = RegisterForm(window);
    return percent(twips(window->width()), g_forms.at(i).ScaleWidth);
}

int ScaleYPercent(QWidget *window)
{
    int i = FindFormLayout(window);
    if (i < 0)
        i = RegisterForm(window);
    return percent(twips(window->height()), g_forms.at(i).ScaleHeight);
}

// The returned rectangle is in twips, not pixels. The parking offset is subtracted after scaling
// so that it is not scaled itself: Left 1500 at 150 percent gives 2250, less kParkOffset if
// parked.
QRect ScaledPlace(const LayoutRecord &record, int pctX, int pctY, bool parked)
{
    qint32 left = qint32(qint64(record.Left) * pctX / 100);
    if (parked)
        left -= kParkOffset;
    const qint32 top = qint32(qint64(record.Top) * pctY / 100);
    const qint32 width = qint32(qint64(record.Width) * pctX / 100);
    const qint32 height = qint32(qint64(record.Height) * pctY / 100);
    return QRect(left, top, width, height);
}

void ResizeControl(QWidget *control, QWidget *window)
{
    // The percentages come first because they register an unknown window; only then can
    // FindControlLayout find its controls. A control added after registration has no record and
    // keeps its place.
    const int pctY = ScaleYPercent(window);
    const int pctX = ScaleXPercent(window);
    const int i = FindControlLayout(control, window->objectName());
    if (i < 0)
        return;
    // A layout places this one itself, and would undo any move made here.
    if (IsPlacedByLayout(control))
        return;
    // The current position decides whether the control is parked, so one that was moved in or out
    // since registration stays where the program put it.
    const QRect t = ScaledPlace(g_controls.at(i), pctX, pctY, control->x() < 0);
    const QRect place(pixels(t.left()), pixels(t.top()), pixels(t.width()), pixels(t.height()));
    const QSize least = control->minimumSize();
    const QSize most = control->maximumSize();
    // A size outside the control's limits is not forced on it. With a fixed height of 24 and a
    // scaled height of 36, the width is still applied and the height stays 24; if the width does
    // not fit, the control is only moved.
    const bool widthFits = fits(place.width(), least.width(), most.width());
    if (widthFits && fits(place.height(), least.height(), most.height()))
        control->setGeometry(place);
    else if (widthFits)
        control->setGeometry(place.left(), place.top(), place.width(), control->height());
    else
        control->move(place.topLeft());
}

void ResizeForm(QWidget *window)
{
    if (!window || g_resizing)
        return;
    g_resizing = true;
    // Tested before any control is touched, so a window that is minimised or parked below the
    // screen is neither scaled nor first recorded in that state.
    if (twips(window->frameGeometry().top()) < kOffScreenTop && !clientIsEmpty(window)) {
        for (QWidget *control : Controls(window))
            ResizeControl(control, window);
    }
    g_resizing = false;
}

// A container comes before the controls inside it, and a null window gives an empty list.
QList<QWidget *> Controls(QWidget *window)
{
    QList<QWidget *> out;
    if (window)
        collect(window, out);
    return out;
}

// Only the direct parent's layout counts; a control placed by hand inside a container is still
// scaled even if a layout places the container.
bool IsPlacedByLayout(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || !parent->layout())
        return false;
    // A main window's layout holds its menu bar beside its items.
    return parent->layout()->menuBar() == widget || layoutHolds(parent->layout(), widget);
}

}
