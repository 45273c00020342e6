#pragma once
// The orders tab of the project page (qPBestell) or of the device page (qPGBestell): one
// object per kind, made by the projects page. It owns the read-only order list with its data
// source, grid, archive check box and jump buttons, and registers DoOpenPBestell and
// grdPBestellDblClick with their device twins by name (the jumps to the variant,
// spGotoLager3Click / spGotoLager5Click, are the main window's). The statements are in
// projects/data/versions.*.
#include <QObject>
#include <QPointer>
#include <memory>

#include "projects/data/RecordKind.h"

namespace vorak {

class TDataSource;
class TDataSet;
class TDBGrid;
class TZReadOnlyQuery;

struct OrdersKindInfo {
    const char* query;        // qPBestell / qPGBestell
    const char* dataSource;   // dsPBestell / dsPGBestell
    const char* grid;         // grdPBestell / grdPGBestell
    const char* sheet;        // tabPBestell / tabPGBestell
    const char* subTabs;      // pgProjekt / pgGeraet
    const char* topBar;       // panTopPBestell / panTopPGBestell
    const char* archive;      // chkPBestellArchiv / chkPGBestellArchiv
    const char* gotoOrder;    // spGotoBestell1 / spGotoBestell3
    const char* gotoVariant;  // spGotoLager3 / spGotoLager5
    const char* doOpen;       // DoOpenPBestell / DoOpenPGBestell
    const char* dblClick;     // grdPBestellDblClick / grdPGBestellDblClick
};
const OrdersKindInfo& ordersKindInfo(RecordKind kind);

class TProjektBestell : public QObject {
public:
    TProjektBestell(QWidget* owner, RecordKind kind);
    ~TProjektBestell() override;
    void CreateComponents();

    // DoOpenPBestell: the lines of the base ID, archived ones while the box is ticked.
    void DoOpen();
    // dsPBestellDataChange: the jump buttons follow the list.
    void DataChange();
    // grdPBestellDblClick: the line on the orders page.
    void GotoOrder();

private:
    QObject* Find(const char* name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    qint64 BaseId() const;

    QWidget* owner_;
    RecordKind kind_;
    std::unique_ptr<TZReadOnlyQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    QPointer<TDBGrid> grid_;
};

}  // namespace vorak
