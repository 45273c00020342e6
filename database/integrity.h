#pragma once
// Integrity checks and repair: missing tables, dangling or zero references, parts
// without a type, duplicate names, NULL flags, orphaned pictures.
//
// Each check runs in one transaction (joining the caller's); an error rolls it back and
// passes on. Values are bound or written from integer fields; table and column names
// come from TableList and the naming rule only.
#include <QString>

namespace vorak {

class TZQuery;

// The error that stops the check when a part has no valid type.
QString IntegrityStopText();  // "E: STOP CheckIntegrity(bauteil.tree_typ_ID = 0)"

bool CheckIntegrity(TZQuery& q, int type, bool mp3Option = false);
bool CheckDoubleEntry(TZQuery& q, int type);
bool CheckDefaultValue(TZQuery& q, int type);
bool CheckFotos(TZQuery& q, int type);

}  // namespace vorak
