#pragma once
// Which dataset belongs to a place of the main window (FindQuery), the innermost active tab
// sheet (GetActiveTab) and the page control of a control (FindPageControl). The walk goes up
// a control's parents by component name; what only the window knows (active sheets, menu
// items, the search kind) comes from FindQueryHost.
#include <QObject>
#include <QString>
#include <optional>

namespace vorak {

class FindQueryHost {
public:
    virtual ~FindQueryHost() = default;
    virtual QObject* PageControl(const QString& name) const = 0;  // pgMain, pgExtra, ... or nullptr
    virtual bool IsPageControl(const QObject* o) const = 0;
    virtual QObject* ActiveSheet(const QObject* pageControl) const = 0;
    virtual bool IsMenuItem(const QObject* o) const = 0;
    virtual QObject* ActiveControl() const = 0;  // the main window's active control
    // 1 rbSuchBaut, 2 rbSuchHist, 3 rbSuchWissen selected, 0 none
    virtual int SearchKind() const = 0;
    // pgMain on tabAdr with a contact-kind tab active: post that frame's dataset if editing.
    virtual void PostContactFrame() {}
};

// The dataset of a top panel or tab sheet name: nullopt = the name is no place; an empty
// string = the place has no dataset (extras tools, search row without a kind).
std::optional<QString> DatasetOfPlace(const QString& name, int searchKind);
// Sheets that only redirect to the active sheet of their own page control.
QString RedirectPageControl(const QString& sheetName);  // "pgPKost", "pgPGKost" or empty

// The dataset name for a control; empty for none. Throws vorak::Exception
// ("query not found!") when neither the control's parents nor the active tab give a place.
QString FindQuery(QObject* control, FindQueryHost& host);
// The innermost active tab sheet.
QObject* GetActiveTab(FindQueryHost& host);
// The page control of a control; throws vorak::Exception ("PageControl not found!").
QObject* FindPageControl(QObject* control, FindQueryHost& host);

}  // namespace vorak
