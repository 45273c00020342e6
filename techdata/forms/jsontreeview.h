#pragma once
// The raw reply trees of the web windows in a QTreeWidget: the pictures of the JSON types
// (the windows' ILJSON) and ShowJSONData_ over the plain tree model of techdata/jsontree.h.
//
//   FillJsonImages(ILJSON);
//   ShowJSONData(TVJSON, nullptr, *reply, ILJSON);   // the reply's members as top nodes
#include "foundation/orderedjson.h"
#include "techdata/jsontree.h"
#include "ui/colors.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

// Object, array, null, boolean, number and string at the indices 4 to 9.
void FillJsonImages(TImageList& list);
// One node with its image (jiNone: none) below parent, or at the top of tree.
QTreeWidgetItem* AddTreeText(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, int image,
                             const TImageList& images);
// node and its children below parent (top of tree without one).
QTreeWidgetItem* AddReplyNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TReplyNode& node, const TImageList& images);
// The entries of value below parent (the top level without one); parent takes the image of
// value's type.
void ShowJSONData(QTreeWidget* tree, QTreeWidgetItem* parent, const OrderedJson& value, const TImageList& images);

}  // namespace vorak
