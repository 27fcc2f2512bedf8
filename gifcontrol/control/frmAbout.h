#pragma once
#include "KinetelExport.h"
#include <QDialog>
#include <QImage>

class QLabel;
class QFrame;

namespace moxKinetel {
// The maker of the control, shown and linked by the About box.
MOXKINETEL_EXPORT QString ControlMakerWebAddress();
MOXKINETEL_EXPORT QString ControlMakerMailAddress();
}

// The control's About box: product and version, what the control does, and the
// maker's web and mail links on a navy-to-white gradient.
class MOXKINETEL_EXPORT frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Ends the window at its last line and paints the gradient once.
    void SetFormSize();
    // A link without a scheme gets "http://"; only http, https and mailto open (the
    // control's Hyperlink too): anything else could start a program or open a file.
    static void URLGoTo(QWidget *window, const QString &link);

    static int GetRed(quint32 colour) { return int(colour & 255); }
    static int GetGreen(quint32 colour) { return int((colour / 256) & 255); }
    static int GetBlue(quint32 colour) { return int((colour / 65536) & 255); }
    // Strips for a display of that many bits per pixel.
    static int GradientSteps(int bitsPerPixel);
    // Direction 1: colour 2 at the bottom up to colour 1 at the top; any other
    // direction: right to left. Colours are 0x00BBGGRR or system colours.
    static void DrawGradient(QImage &image, const QRect &rect, quint32 colour1, quint32 colour2, int direction,
                             int bitsPerPixel);

    const QImage &background() const { return m_background; }
    // The display depth, asked once per window; tests set their own.
    int colourDepth();
    void setColourDepth(int bits) { m_depth = bits; }

    QFrame *Picture1;
    QLabel *imgLogo;
    QLabel *lblMakerName;
    QFrame *Line1_0;
    QFrame *Line1_1;
    QFrame *Line1_2;
    QLabel *Label3;
    QLabel *Label6_0;
    QLabel *Label6_1;
    QLabel *Label6_2;
    QLabel *Label5;
    QLabel *lblCompany;
    QLabel *Image1_0;
    QLabel *lblMail;
    QLabel *Image1_1;
    QLabel *Label7;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Form_Load();

    QImage m_background;
    int m_depth = 0;
};
