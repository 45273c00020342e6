/*
 * Turns a DOM element into the reply tree by recursing through its child elements. Each call
 * appends one node to its parent's child list, and the public function wraps the root in a
 * one-entry list to start the same way.
 */
#include "techdata/xmltree.h"

#include <QDomNamedNodeMap>

namespace vorak {

namespace {

// The element's own text: its direct text and CDATA children joined.
QString OwnText(const QDomElement& item) {
    QString text;
    for (QDomNode n = item.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isText() || n.isCDATASection()) text += n.nodeValue();
    return text.trimmed();
}

void AddXmlNode(std::vector<TReplyNode>& siblings, const QDomElement& item, int depth) {
    siblings.push_back({item.tagName(), jiObject, {}});
    // The reference stays valid through the recursion below, which grows node.children and not
    // siblings.
    TReplyNode& node = siblings.back();
    const QString text = OwnText(item);
    if (!text.isEmpty()) node.add(text);
    if (item.firstChildElement().isNull()) {
        if (!text.isEmpty()) node.image = jiString;
    } else if (depth < kMaxReplyTreeDepth) {
        // At the depth limit the child elements are left out, while the element's text and
        // attributes are still added.
        for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            AddXmlNode(node.children, child, depth + 1);
    }
    const QDomNamedNodeMap attributes = item.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr a = attributes.item(i).toAttr();
        node.add(a.name(), jiString).add(a.name() + QLatin1Char('=') + a.value());
    }
}

}  // namespace

TReplyNode XmlReplyTree(const QDomElement& item) {
    std::vector<TReplyNode> top;
    if (item.isNull()) return {};
    AddXmlNode(top, item, 0);
    return std::move(top.front());
}

}  // namespace vorak
