#pragma once
// The document list of a project (tab tabPPDoku, qPDoku) or of a device (tabPGDoku, qPGDoku):
// one object per kind, made by the projects page. It owns the list joined to the register
// with its update object, data source, grid and detail panel (record, version and filter
// buttons, the six status buttons, the document, part, variant and topic combos, the source
// box, file and date buttons, the edits) and registers the routines the main window calls by
// name (DoOpenPDoku, dsPDokuDataChange and their device twins). The rules without widgets are
// in projects/data/dokulist.*.
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "projects/data/RecordKind.h"

class QComboBox;

namespace vorak {

class GridEditors;
class TBildList;
class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TZQuery;
class TZUpdateSQL;

// The names the two document lists differ in.
struct DokuListKindInfo {
    const char* query;          // qPDoku / qPGDoku
    const char* updateObject;   // uPDoku / uPGDoku
    const char* dataSource;     // dsPDoku / dsPGDoku
    const char* grid;           // grdPPDoku / grdPGDoku
    const char* sheet;          // tabPPDoku / tabPGDoku
    const char* panel;          // panPPDokuTopMain / panPPDokuTopMain1
    const char* topBar;         // panTopPPDoku / panTopPGDoku
    const char* detail;         // panMainPPDoku / panMainPGDoku
    const char *btnNew, *btnCopy, *btnSave, *btnAbort, *btnDelete, *btnPrint, *btnVersion;
    const char* filterButton;   // spPPDokuFilter / spPGDokuFilter
    const char* filterMenu;     // popPPDokuStatus / popPGDokuStatus
    const char* statusPrefix;   // spPPDoku / spPGDoku (also the document chooser)
    const char* docCombo;       // cboPPDoku / cboPGDoku
    const char* gotoDoku;       // spGotoDoku1 / spGotoDoku2
    const char* sourceBox;      // chkPPDokuQuelle / chkPGDokuQuelle
    const char* partCombo;      // cboPPDokuBauteil / cboPGDokuBauteil
    const char* partButton;     // spPPDBauteil / spPGDBauteil
    const char* gotoPart;       // spGotoBauteil6 / spGotoBauteil8
    const char* caseCombo;      // cboPPDokuCase / cboPGDokuCase
    const char* gotoVariant;    // spGotoBauteilLG6 / spGotoBauteilLG8
    const char* topicCombo;     // cboPPDokuThema / cboPGDokuThema
    const char *manual, *pdf;   // spHandbuch17, spHandbuchPDF18 / spHandbuch20, spHandbuchPDF21
    const char *manualEdit, *pdfEdit;  // dbedHandbuch17, dbedHandbuch18PDF / dbedHandbuch20, dbedHandbuch21PDF
    const char* dateButton;     // spPPDokuDatum / spPGDokuDatum
    const char* infoLabel;      // spPPDokuInfoEtikett / spPGDokuInfoEtikett
    const char* editPrefix;     // dbedPPDoku / dbedPGDoku (Bez, KurzBez, Datum, Version, Info)
    const char* memo;           // DBMemoPPDoku / DBMemoPGDoku
    const char* picture;        // BildPDoku / BildPGDoku
    const char* pictureHost;    // panPPDBild / panPGDBild
    const char* qPrefix;        // qPDoku / qPGDoku (trace and handler names)
    const char* dsPrefix;       // dsPDoku / dsPGDoku
    const char* doOpen;         // DoOpenPDoku / DoOpenPGDoku
};
const DokuListKindInfo& dokuListKindInfo(RecordKind kind);

class TProjektDokuList : public QObject {
public:
    TProjektDokuList(QWidget* owner, RecordKind kind);
    ~TProjektDokuList() override;

    RecordKind Kind() const { return kind_; }
    TZQuery& Query() { return *q_; }
    void CreateComponents();

    // DoOpenPDoku: the list of the current base ID in the view its buttons choose.
    void DoOpen();
    // dsPDokuDataChange: the controls follow the current row.
    void DataChange();
    // qPDokuEnable: true when the row's own texts may be edited.
    bool Enable();

    // qPDokuQuelleDokuEdit / qPDokuAutoNrEdit and twins: the in-grid Ja/Nein combo.
    void FlagEdit(QObject* sender, const char* field);

    // The window's picture strips by name, made after the pages.
    std::function<TBildList*(const QString& name)> PictureStrip;

private:
    const DokuListKindInfo& K() const { return dokuListKindInfo(kind_); }
    QObject* Find(const char* name) const;
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    QString EditName(const char* own) const;
    qint64 BaseId() const;
    TBildList* Strip() const;
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    void BuildTab();
    void BuildDetail(QWidget* panel);
    void WireEvents();
    void SetUpFields(TDataSet& ds);
    void AfterOpen();
    void AfterClose();
    void NewRecord();
    void BeforePostAsk();  // before the transaction: the name and its message
    void BeforePost();
    void AfterPost();
    void AfterCancel();
    void BeforeDeleteAsk();  // before the transaction: the refusal and the question
    void BeforeDelete();
    void CalcFields();
    void FillTopics();
    void FillCase(qint64 part, qint64 variant);
    QString StatusText(const TField& field) const;
    QString DokuIdText(const TField& field) const;
    void CreateGridEditors();

    QWidget* owner_;
    RecordKind kind_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TZUpdateSQL> u_;
    std::unique_ptr<TDataSource> ds_;
    QPointer<TDBGrid> grid_;
    QList<TField*> editFields_;  // PDokuEditFields / PGDokuEditFields
    bool editFieldsBuilt_ = false;
    bool sourceBound_ = false;   // the nine controls show the joined fields
    GridEditors* editors_ = nullptr;
    std::array<QComboBox*, 3> optHolders_{};  // OptA, OptB, OptC

public:
    qint64 LastBauteilID = -1;   // PDokuLastBauteilID / PGDokuLastBauteilID
};

}  // namespace vorak
