#pragma once
// The background of an edit of the orders windows in a TColor (clDefault: the palette's),
// kept in the property "Color" for the layout code and tests.
#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "ui/colors.h"

namespace vorak {

inline void SetEditColor(QWidget* w, TColor c) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c == clDefault ? QApplication::palette(w).color(QPalette::Base) : ToQColor(c));
    w->setPalette(p);
    w->setProperty("Color", qlonglong(c));
}

}  // namespace vorak
