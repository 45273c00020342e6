#pragma once
// The shared user-interface parts of the main window's start-up: the numbered UI texts,
// the delete policy, the options of the main window's data grids, the focus and tree
// timers and the window scaling. Kept apart from the other start-up steps (this unit's
// headers and the start values do not mix).
//
//   StartLangTexts();                       // before the configuration is read
//   LoadLangTextFile(LanguageFile);         // ConfigHost::LoadStringsLang
//   WireMainUi(frm, {ScalePercent, ScaledFontHeight, ScaledComboItemHeight});
//   ApplyDeleteLevel(frm, ISO9001Konform);  // after each change of the level
#include <QString>

class QObject;
class QWidget;

namespace vorak {

class TDBGrid;

struct TMainUiStart {
    int scalePercent = 100;  // ScaleFormular
    int fontHeight = 0;      // scaled font height (0 = leave the fonts)
    int comboItemHeight = 0;
    QString tableFile;       // layout file of the grids
    bool tableSaveSort = false;
};

// slLanguage := the built-in texts.
void StartLangTexts();
// A language file replaces the entries it has a non-empty text for.
void LoadLangTextFile(const QString& fileName);

// After the pages exist: scaling, delete policy, grid options, focus and tree timers and
// the tree keys.
void WireMainUi(QWidget* frm, const TMainUiStart& start);
// The level is clamped to 0..2 and applied to the window (SetDeleteBtn).
void ApplyDeleteLevel(QWidget* frm, int level);
// The options the main window sets on its data grids: row highlight and disable-insert.
void SetupMainGrid(TDBGrid* grid);
// The grid layout (and with saveSort the sort) of one query from the layout file; called
// once the query is open, since its fields exist only then.
void RestoreQueryLayout(QWidget* frm, QObject* query, const TMainUiStart& start);

}  // namespace vorak
