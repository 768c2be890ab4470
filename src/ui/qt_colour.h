// ui/qt_colour.h - the model's 0x00BBGGRR colours as Qt colours.
#ifndef QUORVEX_UI_QT_COLOUR_H
#define QUORVEX_UI_QT_COLOUR_H

#include <QColor>

#include "model/colours.h"

namespace qv {

inline QColor ToQColor(Colour c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

inline Colour FromQColor(const QColor& c) {
  return static_cast<Colour>(c.red()) | static_cast<Colour>(c.green()) << 8 |
         static_cast<Colour>(c.blue()) << 16;
}

}  // namespace qv

#endif  // QUORVEX_UI_QT_COLOUR_H
