/*
 * Draws one small picture per JSON type and turns JSON replies into items of a Qt tree widget.
 * ShowJSONData has the value converted to TReplyNode entries first, AddReplyNode walks these
 * recursively, and AddTreeText makes the single items. The image list has to be filled before
 * items are added, because an item's icon is made from it at that moment.
 */
#include "techdata/forms/jsontreeview.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

namespace vorak {

void FillJsonImages(TImageList& list) {
    struct Pic {
        int index;
        TColor color;
        const char* sign;
    };
    for (const Pic& p : {Pic{jiObject, 0x80C0FF, "{}"}, Pic{jiArray, 0xFFC080, "[]"}, Pic{jiNull, 0xC0C0C0, "-"},
                         Pic{jiBoolean, 0xA0FFA0, "b"}, Pic{jiNumber, 0xFFA0FF, "#"}, Pic{jiString, 0xA0FFFF, "a"}}) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter g(&img);
        g.setBrush(ToQColor(p.color));
        g.setPen(Qt::darkGray);
        // The half-pixel inset puts the thin outline on pixel centres, from 0.5 to 15.5, so it
        // stays inside the 16x16 image.
        g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        QFont f = g.font();
        f.setPixelSize(10);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::black);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromLatin1(p.sign));
        g.end();
        list.set(p.index, img);
    }
}

QTreeWidgetItem* AddTreeText(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, int image,
                             const TImageList& images) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, image);
    if (image >= 0) item->setIcon(0, QIcon(QPixmap::fromImage(images.image(image))));
    return item;
}

QTreeWidgetItem* AddReplyNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TReplyNode& node, const TImageList& images) {
    QTreeWidgetItem* item = AddTreeText(tree, parent, node.text, node.image, images);
    for (const TReplyNode& c : node.children) AddReplyNode(tree, item, c, images);
    return item;
}

void ShowJSONData(QTreeWidget* tree, QTreeWidgetItem* parent, const OrderedJson& value, const TImageList& images) {
    TReplyNode holder;
    // holder stands in for parent: {"a":1} gives it the child "a" with image 8 and the image 4 for
    // itself. At the top level nullptr is passed and holder.image stays -1.
    AddJsonNodes(parent ? &holder : nullptr, holder.children, value);
    for (const TReplyNode& c : holder.children) AddReplyNode(tree, parent, c, images);
    if (parent && holder.image >= 0) {
        parent->setData(0, Qt::UserRole, holder.image);
        parent->setIcon(0, QIcon(QPixmap::fromImage(images.image(holder.image))));
    }
}

}  // namespace vorak
