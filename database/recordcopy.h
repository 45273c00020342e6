#pragma once
// Copying record values between datasets.
//   CopyRecord(src, dst);   // dst enters Edit; the caller posts it
#include "database/dataset.h"

namespace vorak {

void CopyRecord(TDataSet& source, TDataSet& dest);
// The transfer form: appends a row to dest holding every non-null value of the source's
// current row whose field dest has too, the ID and picture link included ("Bild", blobs
// and memos as bytes, dates and times as the day number, the rest as values); IDGUID and
// IDGUIDT stay null. Posts the row when post is set, else leaves it open. Nothing happens
// unless both are open, the source has a current row and its ID is not dest's current ID.
void CopyRecordAppend(TDataSet& source, TDataSet& dest, bool post);
void CopyFieldValue(TField* source, TField* dest);

}  // namespace vorak
