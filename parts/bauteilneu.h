#pragma once
// The new part dialog's rules without widgets: what of a bill-of-materials line (part,
// variant, package, article number) exists already, what the dialog shows for it and may
// create, and the creation of the missing package, part and variant in one transaction.
#include <QString>

#include "ui/colors.h"

namespace vorak {

class TZConnection;

struct BauteilNeuInput {
    QString part, variant, package, article;
    qint64 typId = 0;  // the type chosen so far
};

// The rows found for the texts, compared without regard to case.
struct BauteilNeuFound {
    qint64 partId = 0, partTyp = 0;
    QString partName;  // as stored
    qint64 packageId = 0;
    QString packageName;
    qint64 variantId = 0;     // a variant of the found part with the variant's name
    bool articleUsed = false;  // as ArtikelNr or ArtikelNr2 of any variant
};
BauteilNeuFound BauteilNeuLookup(TZConnection& conn, const BauteilNeuInput& in);

// Colours of the edits.
inline constexpr TColor kNeuFound = 0x00DFFFDFu;     // an existing record recognised
inline constexpr TColor kNeuMissing = 0x00C0C0FFu;   // missing or conflicting
inline constexpr TColor kNeuArticle = 0x00A0FFFFu;   // the article number is used already

struct BauteilNeuState {
    TColor partColor = clDefault, typColor = clDefault, packageColor = clDefault, variantColor = clDefault,
           articleColor = clDefault;
    bool typButtonOn = true;   // spBauteilTyp
    bool partExists = false;   // rbBauteilExist (else rbBauteilNeu)
    bool newPackage = false;   // chkGeh
    bool newVariant = false;   // chkVari
    bool articleWarning = false;
    bool ok = false;
    qint64 BauteilID = 0, VariID = 0, GehauseID = 0, TypID = 0;
    QString partName, packageName;  // the texts to show (the stored spelling when found)
};
BauteilNeuState BauteilNeuCheck(const BauteilNeuInput& in, const BauteilNeuFound& found);

struct BauteilNeuIds {
    qint64 GehauseID = 0, BauteilID = 0, VariID = 0;
};
// Creates what the state asks for: the package (new package), the part (a new part of the
// type) and the variant (new variant; name, package and article number only when given), in
// this order and in one transaction. An error rolls all three back and is thrown on.
BauteilNeuIds BauteilNeuWrite(TZConnection& conn, const BauteilNeuInput& in, const BauteilNeuState& st);

}  // namespace vorak
