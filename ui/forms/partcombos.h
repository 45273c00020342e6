#pragma once
// The part combos of the pages (the order line's, the project's, its positions', cost
// estimate lines', versions', documents' and single devices' part choices): their items are
// the lookup list of the parts, copied in when the list changed.
//   AddPartCombos(form, {"cboBestellBauteil"});           // a page names its part combos once
//   CopyPartCombos(form, {"cboBestellBauteil"}, false);   // its page switch copies when needed
//   CallHandler(form, "CopyPartCombos", nullptr);        // after parts were made: every combo
#include <QStringList>

class QObject;

namespace vorak {

// Fills the named combos of form with the parts' lookup list (with its empty line), their
// signals blocked; unless force, only when the list changed or the first combo's count
// differs from the list's.
void CopyPartCombos(QObject* form, const QStringList& combos, bool force);
// Adds combos to the part combos of form and registers "CopyPartCombos" there: every part
// combo refilled (forced), each keeping the part it showed.
void AddPartCombos(QObject* form, const QStringList& combos);

}  // namespace vorak
