#pragma once
// TfrmTermCustom "Terminal Bearbeiten Datenwandlung": the terminal's conversion tables (the
// settings rows param 30) made from a template, copied, renamed, deleted, and each byte's text
// and line break edited. Works on copies; OK replaces the rows it loaded, in one transaction.
#include <QDialog>
#include <QHash>
#include <functional>
#include <vector>

#include "extras/terminal.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TPopupMenu;
class TSpeedButton;
class TZConnection;

class TfrmTermCustom : public QDialog {
    Q_OBJECT
public:
    // FormCreate: builds the window and loads the tables of conn.
    TfrmTermCustom(QWidget* parent, TZConnection& conn);
    ~TfrmTermCustom() override;

    void LoadData();
    // Writes the tables; throws (the old rows kept) when the database refuses.
    void SaveData();
    void tvDatenwandlungChange();
    void chklstBytesClickCheck();
    void chklstBytesDblClick();
    // New from a template ("ANSI", "HEX", "DEZ"): asks for a unique name.
    void NewTable(const QString& kind);
    void spCopyClick();
    void spDeleteClick();
    void btnOKClick();

    // The tables in the tree's order.
    std::vector<TTermTable> Tables() const;
    // Shows the dialog modally (tests replace it); true on OK.
    static std::function<bool(TfrmTermCustom&)>& Runner();

    TSpeedButton* spNew;
    TSpeedButton* spCopy;
    TSpeedButton* spDelete;
    TPopupMenu* popNeu;
    QAction* mnVorlAnsi;
    QAction* mnVorlHex;
    QAction* mnVorlDez;
    QTreeWidget* tvDatenwandlung;
    QListWidget* chklstBytes;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTermTable* Selected();
    // Asks for a name until it is not a node's text; nullopt when cancelled.
    std::optional<QString> AskUniqueName(const QString& proposed) const;
    bool NameTaken(const QString& name, const QTreeWidgetItem* except) const;
    QTreeWidgetItem* AddNode(TTermTable table);
    void FillBytes();
    void NodeRenamed(QTreeWidgetItem* item);
    void ShowNewMenu();

    TZConnection& conn_;
    QHash<QTreeWidgetItem*, TTermTable> tables_;
    std::vector<qint64> loadedIds_;  // the rows LoadData read (SaveData replaces only these)
    bool filling_ = false;
};

}  // namespace vorak
