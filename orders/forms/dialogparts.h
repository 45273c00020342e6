#pragma once
// Parts the orders dialogs share: named controls, the edit colours, the dialog set-up
// (translation, font height, scaling, the top dialog) and the OK/Abbruch bar.
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "ui/colors.h"

namespace vorak {

template <class T>
T* MakeNamed(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The background of an edit in a TColor (clDefault: the palette's), kept in the property
// "Color" for the layout code and tests.
inline void SetEditColor(QWidget* w, TColor c) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c == clDefault ? QApplication::palette(w).color(QPalette::Base) : ToQColor(c));
    w->setPalette(p);
    w->setProperty("Color", qlonglong(c));
}

// Texts from the language files and the database, font height, scaling; the dialog becomes
// the one the main window brings to the front. ReleaseOrderDialog undoes the last.
void SetUpOrderDialog(QDialog* d);
void ReleaseOrderDialog(QDialog* d);

// A right-aligned bar with btnOK "&OK" (default, accepts) and btnCancel "&Abbruch" (rejects).
QHBoxLayout* OkCancelBar(QDialog* d, QPushButton*& ok, QPushButton*& cancel);

}  // namespace vorak
