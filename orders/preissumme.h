#pragma once
// The total of a price row written into the record being edited: the order line's supplier
// prices, a project position's or a cost-estimate line's price (CalcPreisSummeValue of
// orders/preisstaffel.h on the fields' values).
namespace vorak {

class TField;

// The price row's total written into total while quantity's record is being edited (price ×
// quantity less the discount; NULL when price or quantity is NULL); total's read-only flag is
// kept. discount may be nullptr.
void CalcPreisSumme(TField* unitPrice, TField* quantity, TField* discount, TField* total);

}  // namespace vorak
