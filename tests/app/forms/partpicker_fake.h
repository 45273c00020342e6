#pragma once
// The part picker as a user answers it: remembers what it was asked, answers part and
// variant (nothing while no answer is set) with the typed search text.
#include <optional>
#include <utility>

#include "ui/auswahl.h"

namespace vorak::test {

class PartPickerFake : public AuswahlPicker {
public:
    explicit PartPickerFake(QString typedText = QString()) : typed(std::move(typedText)) {}
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked = p;
        ++calls;
        if (!answer) return std::nullopt;
        TAuswahlParams r = p;
        r.BauteilID = answer->first;
        r.VarianteID = answer->second;
        r.SuchText = typed;
        return r;
    }
    std::optional<std::pair<int, int>> answer;
    QString typed;
    TAuswahlParams asked;
    int calls = 0;
};

}  // namespace vorak::test
