#pragma once
#include "KinetelExport.h"
#include "General.h"
#include <QList>
#include <QPointer>
#include <QWidget>

class Kinetel;

namespace moxKinetel {

// The page bound to Filename: no inputs, it opens the GIF file dialog as soon
// as the host asks to edit that property.
class MOXKINETEL_EXPORT ChooseFile : public QWidget {
    Q_OBJECT
public:
    explicit ChooseFile(QWidget *parent = nullptr);

    void setSelectedControls(const QList<Kinetel *> &controls);
    // Any other property than "Filename" does nothing.
    void EditProperty(const QString &propertyName);
    void setPropertyWriter(PropertyWriter writer) { m_writer = std::move(writer); }

private:
    QList<QPointer<Kinetel>> m_controls;
    PropertyWriter m_writer;
};

}
