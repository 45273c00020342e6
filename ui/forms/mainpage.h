#pragma once
// One page of the main window. A page object belongs to the main window and builds the
// layout and components of its tab sheet; every component it makes is registered with
// the main window (the owner), so FindComponent(frmMain, name) finds it.
//
//   class TPageKiste : public TMainPage {
//   public:
//       using TMainPage::TMainPage;
//       void CreateComponents() override { CreatePageControls(); ... Make<TDBGrid>("grdKiste", Tab()); }
//   };
#include <QObject>
#include <functional>
#include <QString>
#include <QStringList>
#include <utility>

#include "ui/components.h"

class QBoxLayout;
class QWidget;

class QBoxLayout;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace vorak {

class TSpeedButton;

// A text-only speed button of a page's top bar, registered with the owner under name and
// added to bar; the hint is its tool tip.
TSpeedButton* MakeBarButton(QObject* owner, const char* name, const char* text, const char* hint, QWidget* parent,
                            QBoxLayout* bar, bool checkable = false);
// The "Info" button of a bar (hint "Info Etikett"): prints the information label of the page's
// record through the owner's routine spInfoEtikett.
TSpeedButton* MakeInfoLabelButton(QObject* owner, const char* name, QWidget* parent, QBoxLayout* bar);
// An information-label button made elsewhere (a detail panel's "E"): the same routine; returns b.
TSpeedButton* ConnectInfoLabelButton(QObject* owner, TSpeedButton* b);

class TPageControl;
class TTabSheet;

// Makes a data grid (TDBGrid) named name on parent and registers it with owner.
QTableView* MakeDBGrid(QObject* owner, const QString& name, QWidget* parent);

// The main window's set-up of a data grid (no row inserting from the grid, the current row
// highlighted, automatic scroll bars); false when obj is no TDBGrid.
bool AdaptDataGrid(QObject* obj);

class TMainPage : public QObject {
public:
    // owner: the main window (also the QObject parent); tab: the page's sheet of pgMain.
    TMainPage(QWidget* owner, TTabSheet* tab);
    ~TMainPage() override;

    QWidget* Owner() const { return owner_; }
    TTabSheet* Tab() const { return tab_; }

    // Builds the page's layout and components. The default makes the page controls that
    // sit on this page (CreatePageControls) and nothing else.
    virtual void CreateComponents();

    // The standard components of this page's sheets that the page has not made itself:
    // for each sheet with a dataset its top panel, the dataset, the dataset's grid and the
    // host panels of its picture strips and technical-data frames. The main window calls
    // it after CreateComponents.
    void CreateStandardComponents();

    // The component of the main window registered under name, or nullptr.
    QObject* Find(const QString& name) const;
    template <class T>
    T* FindAs(const QString& name) const {
        return qobject_cast<T*>(Find(name));
    }

protected:
    // The names of the tab sheets on this page: its own and those of its page controls.
    QStringList SheetNames() const;
    // Makes the page controls of the main window's page table whose host sheet lies on
    // this page (also page controls on sheets of those), with their tab sheets.
    void CreatePageControls();
    // A tab sheet of this page by name (nullptr when there is none).
    TTabSheet* Sheet(const QString& name) const;
    // The vertical layout of a widget, made on first use (margins 2).
    static QVBoxLayout* Column(QWidget* w);
    // A horizontal bar added at the top of a column layout.
    static QBoxLayout* Bar(QWidget* w);
    // Runs a handler of the page: a silent abort ends it quietly; any other error unwinds
    // the trace to where it was, is logged and shown. Nothing leaves for the event loop.
    static void Guarded(const std::function<void()>& fn);

    // Makes and registers a component with the owner; an existing one of that name and
    // type is returned instead (a name is made once).
    template <class T, class... A>
    T* Make(const QString& name, A&&... a) {
        if (QObject* o = Find(name)) return dynamic_cast<T*>(o);
        return MakeComponent<T>(owner_, name, std::forward<A>(a)...);
    }

private:
    QWidget* owner_;
    TTabSheet* tab_;
};

}  // namespace vorak
