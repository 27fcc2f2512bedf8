#pragma once
#include "KinetelExport.h"
#include <QDialog>
#include <QList>

class Kinetel;
class QPushButton;
class QTabWidget;

namespace moxKinetel {
class General;

// The window a host shows the control's property page in: OK, Abbrechen and
// Übernehmen, the last one only while the page holds changes.
class MOXKINETEL_EXPORT KinetelPropertyFrame : public QDialog {
    Q_OBJECT
public:
    explicit KinetelPropertyFrame(const QList<Kinetel *> &controls, QWidget *parent = nullptr);

    // Shows the frame modally for the selection; true when it was confirmed.
    static bool showModal(const QList<Kinetel *> &controls, QWidget *parent = nullptr);

    QTabWidget *tabs;
    General *page;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdApply;
};

}
