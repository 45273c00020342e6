#pragma once
// List fillers of the main window without widgets: the library names of the variants for
// the types page's library combo, the current documents for the document combos of
// projects and devices, and the clearing of the ID-to-text look-up lists.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

class TZConnection;

// FillcboTypLib: every non-empty library name used by a variant, sorted; the combo puts an
// empty item before them.
QStringList TypLibItems(TZConnection& conn);

// FillcboDoku: the named, current (not an old version), not archived documents, ordered by
// name without regard to case (dbType as DataBaseTypeIndex); object = the document's ID.
QList<QPair<QString, qint64>> DokuItems(TZConnection& conn, int dbType);

// ClearListe: empties the variant text, variant name and part name look-ups of the main
// window's display handlers; with all also the two address lists and, through
// ClearListeOfferTexts, the orders page's supplier-row texts.
void ClearListe(bool all);
// Set by the orders page while it exists; empty until then.
std::function<void()>& ClearListeOfferTexts();

}  // namespace vorak
