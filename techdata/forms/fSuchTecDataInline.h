#pragma once
// One criterion row of a search by technical data: a registered parameter, number or text
// mode, the bounds ">=", "=" (LIKE in text mode) and "<=", and an active flag. The search and
// types pages stack rows (AddRow) and take each row's conditions and result column.
//
//   auto* row = TfrmSuchTecDataInline::AddRow(container, rows.size(), trigger, removeRow);
//   QString sql; row->GetSQL(sql, query, "l.");
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "techdata/tecdatasearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vorak {

class TDataSet;
class TSpeedButton;
class TZQuery;

class TfrmSuchTecDataInline : public QWidget {
public:
    using SuchChange = std::function<void(QObject* sender)>;
    using RowDelete = std::function<void(QObject* sender, int rowIndex)>;

    // The pages' way to make a row: a panel one edit high plus 6 at the top of container
    // (which grows by that height), the row inside it, the events and the row index set.
    static TfrmSuchTecDataInline* AddRow(QWidget* container, int rowIndex, SuchChange onSuchChange, RowDelete onDelete);
    // The pages' way to remove row index of rows (stacked in container by AddRow): the
    // others renumbered, the container shrunk, the row's panel destroyed once the row's own
    // click has returned. False for an index out of range.
    static bool RemoveRow(std::vector<TfrmSuchTecDataInline*>& rows, int index, QWidget* container);
    // dbType: the database type index (-1: the connected database's).
    explicit TfrmSuchTecDataInline(QWidget* parent = nullptr, int dbType = -1);

    // Appends the row's conditions to q's SQL and sets their parameters; sql: the text added.
    void GetSQL(QString& sql, TZQuery& q, const QString& prefix);
    void GetSpalte(QString& name);
    void GetSpalteSQL(QString& sql, const QString& alias, const QString& prefix);
    // Sets the path parameter the select expression uses (GetSQL does it too).
    void SetPathParam(TZQuery& q);
    void AddField(TDataSet& ds, int index);
    bool TestAktiv() const;
    // The row as a criterion.
    TTecDataCriterion Criterion() const;
    bool Supported() const { return TecDataSearchSupported(dbType_); }

    TSpeedButton* spDel;
    QComboBox* cboParam;
    QRadioButton *rbZahl, *rbText;
    QLabel *lbVon, *lbGleich, *lbBis;
    QLineEdit *edVon, *edGleich, *edBis;
    QCheckBox* chkAktiv;

    QPointer<QWidget> RowPanel;
    int RowIndex = 0;
    QString LastSQL, Spalte, SpalteSQL;
    SuchChange OnSuchChange;
    RowDelete OnDelete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Changed();
    void TellUnsupported();
    int dbType_;
};

}  // namespace vorak
