#pragma once
// The translation editor "Translate": the rows of table translate that hold the program's
// texts (SWTyp 1), with quick search, copying between a language column and Current, the
// rows where Current differs, language-file import and export of one column, printing, and
// applying Current to the running program. Not modal; closing only hides it.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/translateedit.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace vorak {

class TDataSource;
class TDBGrid;
class TDBMemo;
class TPopupMenu;
class TSpeedButton;
class TZQuery;

class TfrmTranslate : public QWidget {
    Q_OBJECT
public:
    static constexpr int HelpContext = 9850;
    explicit TfrmTranslate(QWidget* owner);
    ~TfrmTranslate() override;

    TZQuery* qTrans;
    TDataSource* dsTrans;
    TDBGrid* grdTranslate;
    TDBMemo* dbmemTxt;
    QLabel* lbTxt;
    TSpeedButton *spTNew, *spTSave, *spTAbort, *spTDelete, *spTPrint, *spTExp, *spFilter;
    QLineEdit* edSchnellsuche;
    QLabel* lbSuchIn;
    TPopupMenu* popExp;
    QAction *mnImport, *mnExport, *mnCopyFrom, *mnCopyTo, *mnShowDiff, *mnClearCurrent, *mnSetLang;
    QMenu *mnCopyFromMenu, *mnCopyToMenu, *mnShowDiffMenu;
    QPushButton *btnOK, *btnCancel;

    // "Set language in program": the main window's language loading without a sender.
    std::function<void()> OnSetLanguage;

    void spTNewClick();
    void spTSaveClick();
    void spTAbortClick();
    void spTDeleteClick();
    void spTPrintClick();
    void spTExpClick();
    // The quick search over the search column (the last clicked, DE when none).
    void Search();
    void grdTranslateTitleClick(int column);
    void CopyIntoCurrent(TLangColumn column);
    void CopyCurrentInto(TLangColumn column);
    void ShowDifference(TLangColumn column);
    void ClearCurrent();
    void ExportLanguage();
    void ImportLanguage();
    // Re-reads the list and returns to the row shown before.
    void RefreshList();
    TLangColumn SearchColumn() const { return searchColumn_.value_or(TLangColumn::DE); }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildColumnMenus();
    void SetUpFields();
    void UpdateButtons();
    // Runs the statement lines on a new query, :Bez bound to "" when used, then refreshes.
    void RunStatement(const QStringList& lines);
    bool HandleKey(int key, Qt::KeyboardModifiers mods);
    void ReopenAt(const QVariant& id);
    std::optional<TLangColumn> searchColumn_;
    bool menusBuilt_ = false;
    bool searching_ = false;
};

// The open editor (none before the first opening).
TfrmTranslate* OpenTranslateEditor();
// The open editor's list re-read (after a caption edit); nothing when none is open.
void RefreshTranslateEditor();

}  // namespace vorak
