#include "ui/typauswahl.h"

namespace vorak {

namespace {
TypAuswahlPicker g_defaultPicker;
TypAuswahlPicker* g_picker = nullptr;
}  // namespace

std::optional<TypAuswahlResult> TypAuswahlPicker::pick(const TypAuswahlRequest&) { return std::nullopt; }

TypAuswahlPicker& TypAuswahlPicker::instance() { return g_picker ? *g_picker : g_defaultPicker; }

void TypAuswahlPicker::setInstance(TypAuswahlPicker* picker) { g_picker = picker; }

const TypAuswahlNode* FindTypAuswahlNode(const std::vector<TypAuswahlNode>& nodes, int id) {
    for (const auto& n : nodes) {
        if (n.id == id) return &n;
        if (const auto* c = FindTypAuswahlNode(n.children, id)) return c;
    }
    return nullptr;
}

}  // namespace vorak
