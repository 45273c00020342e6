/*
 * Fills combo boxes from lists that the query functions return. A null combo is ignored and no
 * query is run. The type library and document lists start with an empty entry that stands for no
 * choice; the project list does not.
 */
#include "parts/forms/listfillers_form.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "parts/kiste.h"
#include "parts/listfillers.h"
#include "ui/forms/comboindex.h"

namespace vorak {

void FillcboTypLib(QComboBox* combo, TZConnection& conn) {
    if (!combo) return;
    // Read before the combo is touched, so the old entries stay in place until the new ones are
    // there.
    const QStringList libs = TypLibItems(conn);
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    combo->addItems(libs);
}

void FillcboDoku(QComboBox* combo, TZConnection& conn, const TDataSet* docRows) {
    if (!combo) return;
    const auto items = DokuItems(conn, DataBaseTypeIndex);
    const QSignalBlocker block(combo);
    ComboItems entries;
    entries.reserve(items.size() + 1);
    entries.push_back({QString(), qint64(0)});
    for (const auto& [name, id] : items) entries.push_back({name, id});
    SetComboItems(combo, entries);
    qint64 current = 0;
    if (docRows && docRows->Active() && !docRows->IsEmpty())
        if (const TField* f = docRows->FindField(QStringLiteral("Doku_ID")); f && !f->IsNull()) current = f->AsLargeInt();
    // Index 0 is the empty entry, so the search starts at 1. With ids 0, 7, 9 and Doku_ID 9 the
    // result is index 2; a NULL, missing or unlisted id leaves 0.
    int index = 0;
    for (int i = 1; current > 0 && i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == current) {
            index = i;
            break;
        }
    combo->setCurrentIndex(index);
}

void FillcboHistPPos(int projektId, QComboBox* combo, TZConnection& conn) {
    if (!combo) return;
    const QList<QPair<QString, qint64>> items = HistPPosItems(conn, projektId);
    // Holds back repainting only. Signals still go out, unlike in the two fillers above.
    combo->setUpdatesEnabled(false);
    combo->clear();
    for (const auto& [text, id] : items) combo->addItem(text, id);
    combo->setUpdatesEnabled(true);
}

}  // namespace vorak
