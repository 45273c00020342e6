/*
 * Converts a JSON value into a plain tree of text, image index and children, independent of any
 * widget. AddJsonNodes and JsonReplyTree both lead into the recursive AddNodes, which appends to
 * the given sibling list and descends with a depth counter. Entries already in that list are kept.
 */
#include "techdata/jsontree.h"

namespace vorak {

namespace {
void AddNodes(TReplyNode* parent, std::vector<TReplyNode>& siblings, const OrderedJson& value, int depth);
}

int JsonImageOf(const OrderedJson& value) {
    switch (value.type()) {
        case OrderedJson::value_t::object: return jiObject;
        case OrderedJson::value_t::array: return jiArray;
        case OrderedJson::value_t::null: return jiNull;
        case OrderedJson::value_t::boolean: return jiBoolean;
        case OrderedJson::value_t::number_integer:
        case OrderedJson::value_t::number_unsigned:
        case OrderedJson::value_t::number_float: return jiNumber;
        case OrderedJson::value_t::string: return jiString;
        default: return jiNone;
    }
}

void AddJsonNodes(TReplyNode* parent, std::vector<TReplyNode>& siblings, const OrderedJson& value) {
    AddNodes(parent, siblings, value, 0);
}

namespace {

void AddNodes(TReplyNode* parent, std::vector<TReplyNode>& siblings, const OrderedJson& value, int depth) {
    if (value.is_discarded()) return;
    // Depths 0 to 200 are expanded. An entry found at depth 200 still appears with its image, but
    // its own content is left out.
    if (depth > kMaxReplyTreeDepth) return;
    if (value.is_null()) {
        siblings.push_back({QStringLiteral("null"), jiNull, {}});
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            siblings.push_back({QString::fromStdString(it.key()), JsonImageOf(it.value()), {}});
            // The reference holds only until the next push_back on siblings; the recursion is fine
            // with it because it fills node.children instead.
            TReplyNode& node = siblings.back();
            AddNodes(&node, node.children, it.value(), depth + 1);
        }
    } else if (value.is_array()) {
        int index = 0;
        for (const OrderedJson& element : value) {
            siblings.push_back({QString::number(index++), JsonImageOf(element), {}});
            TReplyNode& node = siblings.back();
            AddNodes(&node, node.children, element, depth + 1);
        }
    } else {
        // The text becomes a child of its own: "a": 1 gives the node "a" with image 8 and below it
        // "1" with image -1.
        siblings.push_back({JsonText(value), jiNone, {}});
    }
    if (parent) parent->image = JsonImageOf(value);
}

}  // namespace

std::vector<TReplyNode> JsonReplyTree(const OrderedJson& value) {
    std::vector<TReplyNode> top;
    AddJsonNodes(nullptr, top, value);
    return top;
}

}  // namespace vorak
