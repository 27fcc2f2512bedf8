/*
 * Looks up SVG pictures by name in the compiled-in resources and supplies the numbered button
 * pictures through a callback given to moxCommand3.
 */
#include "workbench/mainwindow/Form1Pictures.h"

#include "platform/widgets/moxCommand3.h"

#include <QFile>

// Stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
static void initWorkbenchResources() { Q_INIT_RESOURCE(workbench); }

namespace Form1Pictures {

namespace {
QString resourcePath(const QString &name)
{
    // The resources live in a static library: make sure they are registered.
    static const bool initialised = (initWorkbenchResources(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/pictures/") + name + QStringLiteral(".svg");
}
}

QIcon icon(const QString &name)
{
    const QString path = resourcePath(name);
    // The test is needed because a QIcon built from a missing file is not null, and callers rely
    // on isNull.
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QPixmap pixmap(const QString &name, const QSize &size)
{
    const QIcon i = icon(name);
    return i.isNull() ? QPixmap() : i.pixmap(size);
}

void registerButtonPictures()
{
    moxCommand3::setPictureSource([](int number) -> QIcon {
        switch (number) {
        case kLogOn: return icon(QStringLiteral("logbuch_an"));
        case kLogOff: return icon(QStringLiteral("logbuch_aus"));
        default: return {};
        }
    });
}

}
