#pragma once
#include "General.h"
#include "KinetelExport.h"
#include <QDialog>
#include <QList>

class Kinetel;
class QPushButton;
class QTabWidget;

namespace moxKinetel {
class ChooseFile;

// The window a host shows the control's property pages in: OK, Abbrechen and
// Übernehmen, the last one only while the page holds changes. With the file
// page, turning to it opens the GIF file dialog at once.
class MOXKINETEL_EXPORT KinetelPropertyFrame : public QDialog {
    Q_OBJECT
public:
    explicit KinetelPropertyFrame(const QList<Kinetel *> &controls, QWidget *parent = nullptr,
                                  bool withFilePage = false, PropertyWriter writer = {});

    // Shows the frame modally for the selection; true when it was confirmed.
    static bool showModal(const QList<Kinetel *> &controls, QWidget *parent = nullptr, bool withFilePage = false,
                          PropertyWriter writer = {});

    QTabWidget *tabs;
    General *page;
    ChooseFile *filePage = nullptr;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QPushButton *cmdApply;
};

}
