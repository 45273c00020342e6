#pragma once
// The data half of the generic dataset handlers: normalising and stamping records
// before post, the name check, the confirmed delete with its pictures and dependants,
// the confirmed cancel, zero references, and new GUIDs with the GUID check.
//
// Questions and messages go through the dialog seam; a refusal clears the trace and
// throws SilentAbort. Whatever asks belongs in a dataset's BeforePostAsk/BeforeDeleteAsk
// step, before its write transaction; what writes in BeforePost/BeforeDelete. The main
// window takes over the state object and forwards its handlers here.
#include <QString>
#include <functional>

namespace vorak {

class TDataSet;
class TField;
class TZConnection;

// State the handlers read; the main window owns it once it exists.
struct TfrmMainState {
    bool ReadOnlyMode = false;  // read-only mode: records are posted as they are
    bool QueryCancel = false;   // ask before an edit is cancelled
    bool GuidCheckDue = false;  // the GUID check runs at the next GetGUID without NoCheck
    // Page caption for the name-required message of a dataset ("" = no suffix); filled by
    // the main window, which also brings the page to front.
    std::function<QString(TDataSet&)> nameRequiredPage;
};
TfrmMainState& MainState();

// Before post, inside the transaction: the text fields normalised, change time and identity.
void qryBeforePost(TDataSet& ds);
// The text fields trimmed, emptied to NULL and cut to their size (the first step of
// qryBeforePost), for checks that must see the text as it will be stored.
void qryNormaliseText(TDataSet& ds);
// Name required, before the transaction: the text normalised, an empty Bezeichnung refused
// with its message. The post's own step is qryBeforePost.
void qryBezBeforePostAsk(TDataSet& ds);
// The delete question, before the transaction; detail is one more line under it (what else
// goes with the record). The delete's own step, the record's pictures, is qryDeleteFoto.
void qryBeforeDeleteAsk(TDataSet& ds, const QString& detail = {});
// Both steps of the generic delete on a dataset: the question before, the pictures in the
// transaction.
void UseGenericDelete(TDataSet& ds);
void qryBeforeCancel(TDataSet& ds);
void qryDeleteFoto(TDataSet& ds);
void qryDeleteSub(const QString& table, const QString& keyColumn, qint64 value, TZConnection* conn = nullptr);
void qryBeforeDeleteSetNull(const QString& column, qint64 value, const QString& column2 = {}, TZConnection* conn = nullptr);
void ID0Test(TField* field);

// A new GUID in its 38-character form with braces and upper-case digits; runs the GUID
// check first when it is due and noCheck is false.
void GetGUID(QString& guid, bool noCheck);
QString NewGUIDText();
// Duplicate and missing IDGUID values of every table of TableList.
void GuidCheck(TZConnection* conn = nullptr);

}  // namespace vorak
