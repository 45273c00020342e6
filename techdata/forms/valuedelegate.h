#pragma once
// The value column's editor of the technical-data grids: Return in it commits the value, closes
// the editor and then runs what Return in the grid does; the open editor is kept for the owner.
#include <QKeyEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

namespace vorak {

class TValueDelegate : public QStyledItemDelegate {
public:
    TValueDelegate(QObject* parent, std::function<void()> onReturn)
        : QStyledItemDelegate(parent), onReturn_(std::move(onReturn)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        editor = w;
        return w;
    }
    mutable QPointer<QWidget> editor;  // the open value editor

protected:
    bool eventFilter(QObject* editor, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* w = qobject_cast<QWidget*>(editor);
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                onReturn_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

private:
    std::function<void()> onReturn_;
};

}  // namespace vorak
