/*
 * Forwards a pick to the picker installed program-wide, or to a default that cancels, and holds
 * the tree search, size strings and type-ahead that need no window.
 */
#include "ui/typauswahl.h"

#include <QStringList>

namespace vorak {

namespace {
TypAuswahlPicker g_defaultPicker;
TypAuswahlPicker* g_picker = nullptr;
}  // namespace

std::optional<TypAuswahlResult> TypAuswahlPicker::pick(const TypAuswahlRequest&) { return std::nullopt; }

TypAuswahlPicker& TypAuswahlPicker::instance() { return g_picker ? *g_picker : g_defaultPicker; }

// Only the pointer is kept, so a picker must be uninstalled with nullptr before it is destroyed.
void TypAuswahlPicker::setInstance(TypAuswahlPicker* picker) { g_picker = picker; }

// The pointer returned leads into the caller's vector and is valid only while that stays
// unchanged.
const TypAuswahlNode* FindTypAuswahlNode(const std::vector<TypAuswahlNode>& nodes, int id) {
    for (const auto& n : nodes) {
        if (n.id == id) return &n;
        if (const auto* c = FindTypAuswahlNode(n.children, id)) return c;
    }
    return nullptr;
}

TypAuswahlSize ApplyTypAuswahlLayout(const QString& value, bool showBild, TypAuswahlSize current) {
    const QStringList parts = value.split(QLatin1Char(';'));
    auto apply = [&](int i, int& target) {
        bool ok = false;
        const int v = parts.at(i).trimmed().toInt(&ok);
        if (ok) target = v;
    };
    // The value 800;x;250 sets the width to 800, leaves the height and, with showBild, sets
    // treeWidth to 250; 800 alone changes nothing.
    if (parts.size() >= 2) {
        apply(0, current.width);
        apply(1, current.height);
    }
    if (parts.size() >= 3 && showBild) apply(2, current.treeWidth);
    return current;
}

QString TypAuswahlLayoutValue(const TypAuswahlSize& size, bool showBild) {
    QString v = QString::number(size.width) + QLatin1Char(';') + QString::number(size.height);
    if (showBild) v += QLatin1Char(';') + QString::number(size.treeWidth);
    return v;
}

QString TypAuswahlLayoutKey(const QString& formName, int layoutNr) {
    return formName + QLatin1Char('_') + QString::number(layoutNr);
}

QString TypQuickJump::Key(QChar c, qint64 nowMs) {
    // A pause of exactly 1000 ms still continues the text.
    if (!any_ || nowMs - last_ > 1000) text_.clear();
    any_ = true;
    last_ = nowMs;
    text_ += c;
    return text_;
}

}  // namespace vorak
