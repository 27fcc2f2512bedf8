#pragma once
#include "KinetelExport.h"
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class Kinetel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace moxKinetel {

// How the pages change a control's property: by default directly; a form
// designer passes its own, so that each change is stored and can be undone.
using PropertyWriter = std::function<void(Kinetel *control, const char *name, const QVariant &value)>;
MOXKINETEL_EXPORT void writeProperty(const PropertyWriter &writer, Kinetel *control, const char *name,
                                     const QVariant &value);

// The control's property page "Allgemein": one input for nearly every property
// of the first selected control, written back only on ApplyChanges.
class MOXKINETEL_EXPORT General : public QWidget {
    Q_OBJECT
public:
    explicit General(QWidget *parent = nullptr);

    // The host's selection; the page fills itself from the first control.
    void setSelectedControls(const QList<Kinetel *> &controls);
    QList<Kinetel *> SelectedControls() const;
    void SelectionChanged();
    void ApplyChanges();

    void setPropertyWriter(PropertyWriter writer) { m_writer = std::move(writer); }

    bool Changed() const { return m_changed; }
    void setChanged(bool changed);

    // The colours the two colour buttons hold (0x00BBGGRR or a system colour).
    uint backColorValue() const { return m_backColor; }
    uint maskColorValue() const { return m_maskColor; }

    QComboBox *cmbBorderStyle;
    QLineEdit *txtFile;
    QPushButton *cmdOpen;
    QCheckBox *chkAutoSize;
    QCheckBox *chkAutoStart;
    QComboBox *cmbDataStorage;
    QLineEdit *txtLoopCount;
    QLineEdit *txtHyperlink;
    QComboBox *cmbMousePointer;
    QPushButton *cmdBackColor;
    QPushButton *cmdMaskColor;
    QCheckBox *chkUseMaskColor;
    QPlainTextEdit *txtToolTipText;
    QLineEdit *txtToolTipTitle;
    QComboBox *cmbToolTipIcon;
    QCheckBox *chkBalloonTip;

signals:
    // The host offers to apply while the page is changed.
    void changedChanged(bool changed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Kinetel *first() const;
    void markChanged();
    void txtHyperlink_Validate();
    void cmdOpen_Click();
    void chooseColour(QPushButton *button, uint &colour);
    void showColour(QPushButton *button, uint colour);

    QList<QPointer<Kinetel>> m_controls;
    PropertyWriter m_writer;
    bool m_loading = false;
    bool m_changed = false;
    uint m_backColor = 0x8000000F;
    uint m_maskColor = 0xFF00FF;
};

// The number a list text or a typed text starts with ("99 - Hand" -> 99), 0 for none.
MOXKINETEL_EXPORT int leadingNumber(const QString &text);
// Stores the folder of a chosen file as "InitDir" when the path names one.
MOXKINETEL_EXPORT void rememberInitDir(const QString &path);

}
