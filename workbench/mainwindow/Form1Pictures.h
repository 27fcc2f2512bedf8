#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The workbench's own pictures (drawn for this program, shipped in the resources).
namespace Form1Pictures {

// Button picture numbers of the log toggle: logging on / off.
inline constexpr int kLogOn = 6942;
inline constexpr int kLogOff = 6947;

// A picture by its name ("neu", "laden", "splash", ...); a null icon when unknown.
QIcon icon(const QString &name);
QPixmap pixmap(const QString &name, const QSize &size);

// Lets moxCommand3 picture numbers show our pictures.
void registerButtonPictures();

}
