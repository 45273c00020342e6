#pragma once
// TfrmBVerwandt, "Ersatz/Verwandte Bauteile": the groups of related (substitute) variants
// (new, rename, delete), the variants of the group under the cursor, and the choice of the
// group for the variant the parts page has selected. The opener sets VarianteID and
// VerwandtID, runs the window through BVerwandtExecSeam and applies the result with
// ApplyVerwandtResult (parts/bverwandt.h); the group rows are stored by the window itself.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vorak {

class TDataSource;
class TDBEdit;
class TDBGrid;
class TSpeedButton;
class TZConnection;
class TZQuery;
class TZReadOnlyQuery;

class TfrmBVerwandt : public QDialog {
public:
    explicit TfrmBVerwandt(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmBVerwandt() override;

    qint64 VarianteID = 0;
    qint64 VerwandtID = 0;  // in: the group to preselect; out: the chosen group, 0 = none

    QLineEdit *edBauteil, *edGFilter, *edGruppe;
    TDBGrid *grdVerw, *DBGrid2;
    TSpeedButton *spVNew, *spVSave, *spVDelete, *spVAbort;
    TDBEdit *edBezeichnung, *edID;
    QPushButton *btnOK, *btnRemove, *btnCancel;
    TZQuery* qVerwandt;
    TZReadOnlyQuery* qBauteil;
    TDataSource *dsVerwandt, *dsBauteil;

    // The group under the cursor (0: none or not stored yet).
    qint64 CurrentGroup() const;
    bool Pending() const;  // a group is being edited or inserted

    void FormShow();
    void edGFilterChange();
    void qVerwandtAfterScroll();
    void qVerwandtNewRecord();
    void qVerwandtBeforePost();
    void qVerwandtBeforeDelete();       // before the transaction: the refusal and the question
    void qVerwandtBeforeDeleteWrite();  // in it: the pictures and the members
    void dsVerwandtDataChange();
    void dsBauteilDataChange();
    void spVNewClick();
    void spVSaveClick();
    void spVAbortClick();
    void spVDeleteClick();
    void btnOKClick();
    void btnRemoveClick();
    void DBGrid2DblClick();
    // The window's shortcuts; true when the key was one of them (consumed).
    bool FormKeyPress(int key, Qt::KeyboardModifiers modifiers);
    void reject() override;

    // Shows a variant on the parts page (the main window's GotoBauteil; set by its wiring).
    static std::function<void(qint64 part, qint64 variant, qint64 stockRow)>& GotoBauteil();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler as an event would: a refusal is quiet, another error is logged.
    void Guarded(const std::function<void()>& fn);
    TZConnection* conn_;
};

// The one window while it lives.
extern TfrmBVerwandt* frmBVerwandt;

// Runs the window modally (exec); tests replace it. Returns the modal result.
std::function<int(TfrmBVerwandt&)>& BVerwandtExecSeam();

}  // namespace vorak
