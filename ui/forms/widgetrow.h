#pragma once
// A margin-less horizontal row of the given widgets, for a detail panel's grid cell.
#include <QHBoxLayout>
#include <initializer_list>

namespace vorak {

inline QHBoxLayout* WidgetRow(std::initializer_list<QWidget*> widgets) {
    auto* l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) l->addWidget(w);
    return l;
}

}  // namespace vorak
