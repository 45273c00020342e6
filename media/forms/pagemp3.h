#pragma once
// The music library of the extras page (table mp3): the tree of kinds, artists, albums and
// the playlist, the list with its quick search and filter buttons, the record's controls with
// the rating, the picture strip and the player. Registers CheckMP3 and the page's handlers
// by name. The statements are in media/mp3sql.h, the tag rules in media/mp3tags.h, the
// player's logic in media/mp3player.h.
// Sheet: tabExtraMP3 of pgExtra.
#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "media/mp3player.h"
#include "media/mp3sql.h"
#include "ui/forms/mainpage.h"

class QComboBox;
class QStyledItemDelegate;
class QLabel;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

struct CellColors;
struct CellState;

class GridEditors;
class TDataSet;
class TDataSource;
class TField;
class TDBComboBox;
class TDBGrid;
class TSpeedButton;
class TZQuery;

class TPageMP3 : public TMainPage {
public:
    TPageMP3(QWidget* owner, TTabSheet* tab);
    ~TPageMP3() override;
    void CreateComponents() override;

    // The page's set-up when its sheet is shown: the table made when missing, the rating
    // pictures and the tree (which opens the list) when the list is closed.
    void CheckMP3();
    void MP3Tree(int level);
    void MP3Open();
    void spFilterMP3Click(QObject* sender);
    void edSchnellsucheMP3Change();
    // The quick search without its filter: the first record whose artist, else album, else
    // title begins with the text (any case); an empty text goes to the first record.
    static void QuickLocate(TDataSet& q, const QString& text);
    void dsMP3DataChange();
    void tvMP3Change();
    // The in-grid editor of a cell (none in read-only mode): the option combos of OptA–OptC
    // and a copy of cboMP3Genre for IDV2Genre.
    void grdMP3SelectEditor(TField* field, QWidget*& editor);

    // Editing and file actions.
    void qMP3BeforePostAsk(TDataSet& ds);  // before the transaction: a title, album or artist required
    void qMP3BeforePost(TDataSet& ds);
    void btnMP3RatingClick(QObject* sender);
    void rbMP3TypClick(QObject* sender);
    void popMP3Popup();
    // The file menu below the button; the delete menu (its entry enabled for a non-empty list
    // outside read-only mode) below the delete button's right click.
    void spMExpClick(QObject* sender);
    void spMDeleteMouseUp(QObject* sender);
    // The file button of the record (spHandbuch12): the file chosen as every link button does
    // (spHandbuchClick), an ".mp3" file marked as a music file and its tags read.
    void spHandbuchMP3(QObject* sender);
    void mnMP3ID3TagReadClick();
    void mnMP3IDTagSaveClick();
    void mnMP3DelClick();
    // One value for every listed record, asked in TfrmMP3Aend.
    void mnMP3GlobAendClick();
    void mnMP3ReadVerzClick();
    // Shows the import window (made on first use).
    void mnMP3IntegrierenClick();
    // The window is read-only (its mode or the list's flag).
    bool ReadOnly() const;
    // The stored path of the current record with its directory macros expanded.
    QString ExpandedPath() const;

    TZQuery& qMP3() const { return *q_; }
    TMp3PlayerCore& Player() const { return *player_; }
    QStringList MP3GenreMusik, MP3GenreVideo;
    // The rating pictures (MP3RatingList), built on first use.
    const std::vector<QImage>& RatingList() const { return ratingList_; }
    // The selected tree node as the list sees it.
    Mp3TreePath SelectedNode() const;
    // The list's display rules on a dataset of table mp3 (labels, widths, visibility, the
    // kind, size, duration, rating and path texts); the import window's library view too.
    void SetupFields(TDataSet& q);
    // The list's drawing on a grid of table mp3: the rating pictures over the painted cell
    // (the grid owns the delegate) and the cell colours.
    QStyledItemDelegate* ListGridDelegate(TDBGrid* grid) const;
    static std::optional<CellColors> ListCellColors(TDBGrid& grid, TField* f, int row, const CellState& st);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PlayList;
    void BuildTop();
    void BuildDetails(QWidget* parent);
    void BuildPlayer(QWidget* parent);
    void BuildMenus();
    void WireDataset();
    void RegisterNamed();
    void AfterOpen();
    void AfterClose();
    void AfterPost();
    void FillGenreLists();
    void ShowGenres(int kind);
    void ShowPlayer();
    void SetEnabled(const char* name, bool on);
    bool Down(const char* name) const;
    QString Current(const char* column) const;
    void ConnectGenericButton(TSpeedButton* b, const char* handler);
    void RegisterEditing();
    void RegisterImport();

    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    std::unique_ptr<PlayList> playList_;
    std::unique_ptr<TMp3PlayerCore> player_;
    QTreeWidget* tv_ = nullptr;
    TDBComboBox* cboGenre_ = nullptr;
    TDBGrid* grid_ = nullptr;
    GridEditors* editors_ = nullptr;
    QComboBox* optHolders_[3] = {nullptr, nullptr, nullptr};
    QTimer* tmr_ = nullptr;
    QSlider* laut_ = nullptr;
    QSlider* zeit_ = nullptr;
    QLabel* rating_ = nullptr;
    std::vector<QImage> ratingList_;
    qint64 stripId_ = -1;
    bool updatingControls_ = false;
};

}  // namespace vorak
