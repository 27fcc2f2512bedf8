#pragma once
#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// The proportional layout of the resizable windows (Form1, vorschau_text,
// eigene_vorlage1, teilvorlage1). A window's first layout records its client
// size and every control's place; every later layout puts each control at its
// recorded place scaled by the current client size in whole percent. All values
// are twips. The records live as long as the program: a window opened again is
// laid out against the records of its first opening.
namespace resize {

// One window (Index, FormName unused) or one control (ScaleHeight, ScaleWidth unused).
struct LayoutRecord {
    QString Name;
    qint32 Index = 0;     // index in its control array, 0 outside one
    QString FormName;     // the window that holds the control
    qint32 Top = 0;
    qint32 Left = 0;      // a control's left with a parked place undone (NormalizeLeft)
    qint32 Height = 0;    // window: outer height
    qint32 Width = 0;     // window: outer width
    qint32 ScaleHeight = 0;
    qint32 ScaleWidth = 0;
};

// A parked control (on a hidden tab of a tab strip that parks) stands this far
// left of its real place.
inline constexpr qint32 kParkOffset = 75000;
// A window whose top lies this low or lower is not laid out.
inline constexpr qint32 kOffScreenTop = 30000;

// Lays out every control of the window; the windows' resize events call it.
// Registers the window at its first call with a client area that is not empty.
void ResizeForm(QWidget *window);

const QList<LayoutRecord> &FormLayouts();
const QList<LayoutRecord> &ControlLayouts();
int FormCount();
int ControlCount();

int FindFormLayout(const QWidget *window);
int RegisterForm(QWidget *window);
int FindControlLayout(const QWidget *control, const QString &windowName);
int RegisterControl(QWidget *control, const QString &windowName);
qint32 NormalizeLeft(qint32 left);
int ScaleXPercent(QWidget *window);
int ScaleYPercent(QWidget *window);
void ResizeControl(QWidget *control, QWidget *window);

// Where a control recorded as `record` goes at these percentages, in twips;
// `parked`: it stands left of 0 now and stays parked.
QRect ScaledPlace(const LayoutRecord &record, int pctX, int pctY, bool parked);

// The window's controls in its own order: its named widgets, looked for inside
// containers (tab pages, the central widget, plain group widgets) but never
// inside a control, whose inner widgets are its own.
QList<QWidget *> Controls(QWidget *window);

// True when a Qt layout sets the widget's place; the layout then keeps it in
// proportion and ResizeControl leaves it alone.
bool IsPlacedByLayout(const QWidget *widget);

}
