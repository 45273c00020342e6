#pragma once
// Copying record values between datasets.
//   CopyRecord(src, dst);   // dst enters Edit; the caller posts it
#include "database/dataset.h"

namespace vorak {

void CopyRecord(TDataSet& source, TDataSet& dest);
void CopyFieldValue(TField* source, TField* dest);

}  // namespace vorak
