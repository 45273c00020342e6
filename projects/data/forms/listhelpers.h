#pragma once
// What the lists of the project page (documents, versions, single devices, cost estimates)
// each do alike: a button or menu item enabled by name, a speed button's state, a combo
// showing an ID without firing, the variant combo of a part, the names of a row's part and
// variant, and the row found again by its ID. The current row's values: currentrow.h.
#include <QtGlobal>
#include <initializer_list>
#include <optional>
#include <utility>

#include "ui/auswahl.h"

class QComboBox;
class QObject;
class QString;
class QWidget;

namespace vorak {

class TDataSet;
class TZConnection;

// The widget or action `name` among the owner's components enabled or disabled.
void EnableNamed(const QObject* owner, const QString& name, bool on);
// Whether the speed button `name` is down (false when there is none).
bool NamedButtonDown(const QObject* owner, const QString& name);

// The combo's item of the ID selected without its change handler (none when not listed).
void SelectComboData(QComboBox* combo, qint64 id);
// The combos on their first item without their change handlers (empty combos left alone).
void ResetCombos(std::initializer_list<QComboBox*> combos);
// The variant combo filled with the part's variants, the variant selected, no handler run.
void FillVariantCombo(QComboBox* combo, TZConnection& conn, qint64 part, qint64 variant);
// The calculated "Bauteil" and "BauteilVariante" fields from Bauteil_ID and
// BauteilVariante_ID (cleared without a name).
void WritePartNames(TDataSet& list);

// The part picker (mode 1) below the button on the shared search text, captioned with the
// caption given, else the button's hint, else "Auswahl Bauteil"; OK keeps the typed search
// text. Nothing when cancelled.
std::optional<TAuswahlParams> PickPartBelow(const QWidget* button, qint64 part, qint64 variant,
                                            const QString& caption = QString());

// The row of the ID made current again and centred; false when the ID is 0 or not listed.
bool LocateAndCentreID(TDataSet& list, qint64 id);

// cboGrdKisteKeyDown and its twins: on an in-grid box combo the arrow keys choose a box only
// while the row is edited (installed once per combo).
void GuardArrowKeysWhileBrowsing(QWidget* combo, TDataSet* list);

// The caption labels of a detail panel (its direct children) under their names, found by
// caption: the language files, the text dump and the layout rules address them by name. A
// caption listed twice names its first label only; labels that already have a name keep it.
using CaptionNames = std::initializer_list<std::pair<const char*, const char*>>;  // caption, name
void NameCaptionLabels(QObject* owner, QWidget* panel, CaptionNames names);

}  // namespace vorak
