#pragma once
// The topic picker (the shared tree picker) as a user answers it.
#include <QStringList>
#include <optional>
#include <vector>

#include "ui/typauswahl.h"

namespace vorak::test {

// Answers the topic picker with the node of a path (by its texts), remembering the request.
class TopicPickerFake : public TypAuswahlPicker {
public:
    TopicPickerFake() { TypAuswahlPicker::setInstance(this); }
    ~TopicPickerFake() override { TypAuswahlPicker::setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        asked.push_back(r);
        const TypAuswahlNode* n = find(r.nodes, answer.split(QLatin1Char('/')));
        if (!n) return std::nullopt;
        return TypAuswahlResult{n->id, subItems};
    }
    static const TypAuswahlNode* find(const std::vector<TypAuswahlNode>& nodes, QStringList path) {
        for (const TypAuswahlNode& n : nodes)
            if (n.text == path.first()) {
                if (path.size() == 1) return &n;
                path.removeFirst();
                return find(n.children, path);
            }
        return nullptr;
    }
    // the text of the node the request preselects
    static QString selectedText(const TypAuswahlRequest& r) {
        return r.selectedId ? (FindTypAuswahlNode(r.nodes, *r.selectedId) ? FindTypAuswahlNode(r.nodes, *r.selectedId)->text
                                                                           : QString())
                            : QStringLiteral("<none>");
    }
    QString answer;
    bool subItems = false;
    std::vector<TypAuswahlRequest> asked;
    // the texts of the nodes of one level
    static QStringList texts(const std::vector<TypAuswahlNode>& nodes) {
        QStringList out;
        for (const TypAuswahlNode& n : nodes) out << n.text;
        return out;
    }
};

}  // namespace vorak::test
