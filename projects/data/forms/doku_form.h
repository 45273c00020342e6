#pragma once
// The document register of the project page (tab tabPDoku): the register list qDoku with its
// data source, grid and detail panel (record, view and status buttons, file and directory
// buttons, the edits, the topic combo and the archive box), and the list of projects and
// devices that use the current document (qDokuB). Registers the routines the main window
// calls by name (DoOpenDoku, dsDokuDataChange, dbPDokuArchivClick). The rules without
// widgets are in projects/data/doku.*.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;

namespace vorak {

class GridEditors;
class TBildList;
class TDataSet;
class TDataSource;
class TDBGrid;
class TField;
class TZConnection;
class TZQuery;
class TZReadOnlyQuery;

// The main window's read-only mode, as the document handlers check it themselves.
bool DokuReadOnlyMode();
// A field of the current row (invalid on a closed or empty list) and its integer (0 for NULL).
QVariant DokuValue(const TDataSet& ds, const char* name);
qint64 DokuIntValue(const TDataSet& ds, const char* name);
// A topic combo: the empty item, then the distinct topics of table, empty values and
// repeats skipped; the typed text stays.
void FillDokuTopics(QComboBox* combo, TZConnection* conn, const QString& table);
// The six status buttons of a document list (prefix spPDoku, spPPDoku, spPGDoku): captions,
// hints, Tag = status, one exclusive group, in the status colours.
void MakeDokuStatusButtons(QWidget* owner, const char* prefix, QWidget* panel, QBoxLayout* row);

class TDokuRegister : public QObject {
public:
    explicit TDokuRegister(QWidget* owner);
    ~TDokuRegister() override;

    TZQuery& Query() { return *q_; }
    void CreateComponents();

    // TfrmMain.DoOpenDoku: the register in the view its buttons choose, back on its row.
    void DoOpenDoku();
    // TfrmMain.dsDokuDataChange: the controls follow the current row.
    void DataChange();
    // qDokuEnable: true when the current row may be edited.
    bool Enable();
    // TfrmMain.dbPDokuArchivClick: the archive box sets Archiv of the row (stored with the post).
    void ArchivClick();
    // tabPDokuResize: the users' panel as wide as the sheet allows, the splitter beside it.
    void ResizeSheet();
    // TfrmMain.qDokuStatusGetText for any status field of a document list.
    QString StatusText(const TField& field) const;

    // qDokuArchivEdit / qDokuAutoNrChange: the in-grid Ja/Nein combo on the flag field.
    void FlagEdit(QObject* sender, const char* field);
    // grdPDokuBDblClick: the using project or device shown on its document row.
    void UsersDblClick();

    // The window's picture strips by name (BildDoku), made after the pages.
    std::function<TBildList*(const QString& name)> PictureStrip;
    // The window's jump to a project (device false) or device, by its ID.
    std::function<void(qint64 id, bool device)> GotoRecord;

private:
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const QString& name) const {
        return qobject_cast<T*>(Find(name));
    }
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    void BuildTab();
    void BuildDetail(QWidget* panel);
    void WireEvents();
    void SetUpFields(TDataSet& ds);
    void AfterOpen();
    void NewRecord();
    void BeforePostAsk();  // before the transaction: the name and the duplicate question
    void BeforePost();
    void AfterPost();
    void BeforeDeleteAsk();  // before the transaction: the refusal and the question
    void BeforeDelete();
    void FillTopics();
    void ShowUsers();
    void CreateGridEditors();
    void ShowUsingRow(qint64 id, bool device, qint64 document);

    QWidget* owner_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<TZReadOnlyQuery> users_;
    std::unique_ptr<TDataSource> usersDs_;
    QPointer<TDBGrid> grid_;
    QList<TField*> editFields_;  // DokuEditFields
    qint64 lastId_ = -1;         // DokuLastID
    GridEditors* editors_ = nullptr;
    std::array<QComboBox*, 3> optHolders_{};  // OptA, OptB, OptC
};

}  // namespace vorak
