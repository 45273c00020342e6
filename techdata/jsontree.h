#pragma once
// The raw reply trees of the web windows as plain models (text, image, children), filled
// into a tree view by the windows. Images are indices of the web windows' image list.
//
//   std::vector<TReplyNode> top = JsonReplyTree(*WebDigiKey.Json);   // members as top nodes
//   TReplyNode root = XmlReplyTree(MouserDisplayRoot(*WebMouser.Xml));
#include <QString>
#include <vector>

#include "foundation/orderedjson.h"

namespace vorak {

// Image indices by JSON type (-1: not set).
enum TJsonImage : int {
    jiNone = -1,
    jiObject = 4,
    jiArray = 5,
    jiNull = 6,
    jiBoolean = 7,
    jiNumber = 8,
    jiString = 9,
};

struct TReplyNode {
    QString text;
    int image = jiNone;
    std::vector<TReplyNode> children;

    TReplyNode& add(const QString& childText, int childImage = jiNone) {
        children.push_back({childText, childImage, {}});
        return children.back();
    }
};

int JsonImageOf(const OrderedJson& value);

// Nesting below this depth is not shown (a reply cannot exhaust the stack).
constexpr int kMaxReplyTreeDepth = 200;

// The entries of value below parent: an object's members by name, an array's elements by
// their index from "0", each with the image of its type and its own entries below; a scalar
// gives one child with its text, null the child "null" (null image). parent, when given,
// takes the image of value's type.
void AddJsonNodes(TReplyNode* parent, std::vector<TReplyNode>& siblings, const OrderedJson& value);
// The whole reply: an object's members become the top-level nodes.
std::vector<TReplyNode> JsonReplyTree(const OrderedJson& value);

}  // namespace vorak
