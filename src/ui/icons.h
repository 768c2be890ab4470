// ui/icons.h - the toolbar and program icons, drawn by the program itself at start-up.
#ifndef QUORVEX_UI_ICONS_H
#define QUORVEX_UI_ICONS_H

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qv {

// The picture of a toolbar button by its object name ("isibut"); a null
// icon for names without one, which then show their caption.
QIcon CommandIcon(const QString& name);

// The program's icon: a spike train over its density curve.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

}  // namespace qv

#endif  // QUORVEX_UI_ICONS_H
