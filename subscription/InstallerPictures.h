#pragma once
#include <QPixmap>

// The template installer's two pictures, drawn here: a page with a red cross
// (old templates are replaced) and a green arrow into a folder (new ones are moved).
namespace InstallerPictures {

QPixmap deleting(int size, qreal devicePixelRatio = 1.0);
QPixmap installing(int size, qreal devicePixelRatio = 1.0);

}
