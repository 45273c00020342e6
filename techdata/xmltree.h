#pragma once
// The raw tree of an XML reply in document order (see jsontree.h for the node model).
#include <QDomDocument>
#include <QDomElement>

#include "techdata/jsontree.h"

namespace vorak {

// The element's node: its name; without child elements image 4, or 9 with a text child;
// with child elements its text child (when it has text), image 4 and the children's nodes;
// each attribute a node "name" (image 9) with one child "name=value".
TReplyNode XmlReplyTree(const QDomElement& item);

}  // namespace vorak
