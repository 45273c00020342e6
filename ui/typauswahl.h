#pragma once
// Seam of the type picker TfrmTypAuswahl: the caller hands over a tree of (ID, text) nodes
// and gets back the ID of the chosen node. Logic code asks TypAuswahlPicker::instance();
// the window installs itself at start (ui/forms/fTypAuswahl.h), tests install a scripted
// picker. Without one installed the pick is cancelled.
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vorak {

// One node of the picker's tree: the ID it stands for and its text.
struct TypAuswahlNode {
    int id = 0;
    QString text;
    std::vector<TypAuswahlNode> children;
};

// What the caller sets before the picker is shown.
struct TypAuswahlRequest {
    std::vector<TypAuswahlNode> nodes;  // the top level; the window keeps them sorted by text
    std::optional<int> selectedId;      // the node selected when the window opens
    bool ShowBild = false;              // picture panel beside the tree
    int LayoutNr = 0;                   // > 0: window size saved and restored under this number
    QString caption;                    // empty: the window's own caption "Auswahl Typ"
    std::optional<QPoint> topLeft;      // screen position of the window's top-left corner
    bool showSubItems = false;          // show panWithSubItems with chkSubItems
    bool subItems = false;              // chkSubItems at start
    // With ShowBild: called with the ID of the selected node, to show that type's pictures.
    std::function<void(int typId)> showPictures;
};

// What the picker returns on OK.
struct TypAuswahlResult {
    int TypID = 0;
    bool subItems = false;  // chkSubItems
};

class TypAuswahlPicker {
public:
    virtual ~TypAuswahlPicker() = default;
    // Shows the picker modally; nullopt = cancelled.
    virtual std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& request);

    static TypAuswahlPicker& instance();
    static void setInstance(TypAuswahlPicker* picker);  // not owned; nullptr restores the default
};

// The picker's remembered size under "<form>_<LayoutNr>": "width;height" and, with the
// picture panel, ";tree width".
struct TypAuswahlSize {
    int width = 0;
    int height = 0;
    int treeWidth = 0;
    bool operator==(const TypAuswahlSize&) const = default;
};
// Applies a stored value: with at least two elements width and height (an unparsable
// element keeps the current value), with a third and showBild the tree width.
TypAuswahlSize ApplyTypAuswahlLayout(const QString& value, bool showBild, TypAuswahlSize current);
QString TypAuswahlLayoutValue(const TypAuswahlSize& size, bool showBild);
QString TypAuswahlLayoutKey(const QString& formName, int layoutNr);

// Quick jump by typing: a character more than one second after the previous one starts a
// new search text. Returns the search text after the character.
class TypQuickJump {
public:
    QString Key(QChar c, qint64 nowMs);

private:
    QString text_;
    qint64 last_ = 0;
    bool any_ = false;
};

// Looks a node up by its ID (depth first, in order); nullptr when none carries it.
const TypAuswahlNode* FindTypAuswahlNode(const std::vector<TypAuswahlNode>& nodes, int id);

}  // namespace vorak
