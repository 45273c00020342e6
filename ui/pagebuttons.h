#pragma once
// Which dataset belongs to a place of the main window (FindQuery), the innermost active tab
// sheet (GetActiveTab) and the page control of a control (FindPageControl). The walk goes up
// a control's parents by component name; what only the window knows (active sheets, menu
// items, the search kind) comes from FindQueryHost.
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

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

// ---- generic copy -------------------------------------------------------------------

class TDataSet;

// One field of the record being copied, captured as text.
struct CapturedField {
    QString name;
    QString text;
};
// The current record as text, field by field in column order: date and time kinds as the
// day number (empty when NULL); on qBKiste BauteilVariante_ID takes variantId instead.
std::vector<CapturedField> CaptureRecordText(const TDataSet& ds, const QVariant& variantId = {});
// Whether the copy leaves a field at the new record's start value. quelleDokuEnabled: the
// source check box of qPDoku/qPGDoku (chkPPDokuQuelle/chkPGDokuQuelle) is enabled.
bool CopySkipsField(const QString& dataset, const QString& field, const QString& text, bool quelleDokuEnabled);
// Writes the captured values into the new record (read-only flags lifted for the write):
// date kinds and integers parsed (0 when not a number), everything else as text.
void WriteCapturedRecord(TDataSet& ds, const std::vector<CapturedField>& values, bool quelleDokuEnabled);

// The grid that shows a page dataset (empty for one not in the list).
QString GridOfDataset(const QString& dataset);

}  // namespace vorak
