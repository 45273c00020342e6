// The pages' part combos: the routine the pages' part combos register refills every one of
// them from the parts' lookup list, each keeping the part it showed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <vector>

#include "foundation/uLookup.h"
#include "ui/components.h"
#include "ui/forms/partcombos.h"

using namespace vorak;

namespace {

// The parts' list as the database would give it; a new stamp makes the lists read again.
class PartsReader : public TLookupReader {
public:
    PartsReader() {
        ClearLookupLists();
        SetLookupReader(this);
    }
    ~PartsReader() override {
        SetLookupReader(nullptr);
        ClearLookupLists();
    }
    TLookupStamp ReadStamp(const TLookupDat&) override { return {45000.0 + double(parts.size()), qint64(parts.size())}; }
    void ReadRows(const TLookupDat&, const std::function<void(qint64, const QString&)>& add) override {
        for (const auto& [id, name] : parts) add(id, name);
    }
    std::vector<std::pair<qint64, QString>> parts;
};

TEST(PartCombos, TheRoutineRefillsEveryPagesComboKeepingItsPart) {
    PartsReader reader;
    reader.parts = {{2, QStringLiteral("R 10k")}, {3, QStringLiteral("R 1k")}, {5, QStringLiteral("R 4k7")}};
    QWidget form;
    const QStringList names = {QStringLiteral("cboA"), QStringLiteral("cboB"), QStringLiteral("cboC"),
                               QStringLiteral("cboD")};
    std::vector<QComboBox*> combos;
    for (const QString& n : names) {
        auto* c = new QComboBox(&form);
        c->setObjectName(n);
        RegisterComponent(&form, c);
        combos.push_back(c);
    }
    // two pages name their combos; one routine serves both
    AddPartCombos(&form, {names[0], names[1]});
    AddPartCombos(&form, {names[2], names[3], names[0]});
    ASSERT_TRUE(HasHandler(&form, QStringLiteral("CopyPartCombos")));
    CopyPartCombos(&form, names, false);
    for (QComboBox* c : combos) ASSERT_EQ(c->count(), 4) << c->objectName().toStdString();  // with the empty line

    struct Case {
        int row;            // shown before
        QVariant expected;  // the item data shown after (invalid: the empty line or none)
        int expectedRow;    // -1: none shown
    };
    // the list gains "R 1.5k" (ID 9) in front of "R 1k": the rows of the later parts move on
    const Case cases[] = {{2, qlonglong(3), 3}, {0, QVariant(), 0}, {-1, QVariant(), -1}, {3, qlonglong(5), 4}};
    for (size_t i = 0; i < combos.size(); ++i) combos[i]->setCurrentIndex(cases[i].row);
    int changes = 0;
    for (QComboBox* c : combos) QObject::connect(c, &QComboBox::currentIndexChanged, c, [&] { ++changes; });
    reader.parts = {{2, QStringLiteral("R 10k")}, {9, QStringLiteral("R 1.5k")}, {3, QStringLiteral("R 1k")},
                    {5, QStringLiteral("R 4k7")}};
    ASSERT_TRUE(CallHandler(&form, QStringLiteral("CopyPartCombos"), nullptr));
    for (size_t i = 0; i < combos.size(); ++i) {
        SCOPED_TRACE(names[int(i)].toStdString());
        EXPECT_EQ(combos[i]->count(), 5);
        EXPECT_EQ(combos[i]->itemText(2), QStringLiteral("R 1.5k"));
        EXPECT_EQ(combos[i]->currentIndex(), cases[i].expectedRow);
        EXPECT_EQ(combos[i]->currentData(), cases[i].expected);
    }
    EXPECT_EQ(changes, 0);  // quietly
    // a part gone from the list: its combo shows none
    combos[1]->setCurrentIndex(combos[1]->findData(qlonglong(9)));
    reader.parts = {{2, QStringLiteral("R 10k")}, {3, QStringLiteral("R 1k")}};
    CallHandler(&form, QStringLiteral("CopyPartCombos"), nullptr);
    EXPECT_EQ(combos[1]->currentIndex(), -1);
    EXPECT_EQ(combos[0]->currentData(), QVariant(qlonglong(3)));
}

}  // namespace
