#pragma once
// Widget side of the component model: the small component classes, the kind of a
// registered component, and its caption, hint and item texts.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "ui/components.h"

class QFileDialog;

namespace vorak {

// A flat tool button that can stay pressed (Down).
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr);
    bool Down() const { return isChecked(); }
    void setDown(bool down);
};

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

class TTabSheet;

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    TTabSheet* ActivePage() const;
    void setActivePage(TTabSheet* page);
    int PageCount() const { return count(); }
    TTabSheet* Page(int i) const;
};

// One page of a TPageControl; caption and hint are its tab text and tab tooltip.
class TTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TTabSheet(TPageControl* pageControl, const QString& caption = {});
    TPageControl* PageControl() const { return pc_; }
    int PageIndex() const;
    QString caption() const;
    void setCaption(const QString& text);
    QString hint() const;
    void setHint(const QString& text);
    bool TabVisible() const;
    void setTabVisible(bool on);

private:
    QPointer<TPageControl> pc_;
};

// A line edit with a calendar button.
class TDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QLineEdit* edit() const { return edit_; }

private:
    QLineEdit* edit_;
};

// A frame that draws its caption centred.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr, const QString& caption = {});
    QString caption() const { return caption_; }
    void setCaption(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString caption_;
};

class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
};

// A group box with one button per item.
class TItemGroup : public QGroupBox {
    Q_OBJECT
public:
    QStringList Items() const;
    void setItems(const QStringList& items);
    void setItem(int n, const QString& text);
    int itemCount() const { return int(buttons_.size()); }
    QAbstractButton* button(int n) const { return n >= 0 && n < itemCount() ? buttons_[size_t(n)] : nullptr; }
    // The items in columns, filled column by column (1 at creation).
    int columns() const { return columns_; }
    void setColumns(int columns);

protected:
    TItemGroup(QWidget* parent, bool radio);
    void placeButtons();
    std::vector<QAbstractButton*> buttons_;

private:
    bool radio_;
    int columns_ = 1;
};

class TCheckGroup : public TItemGroup {
    Q_OBJECT
public:
    explicit TCheckGroup(QWidget* parent = nullptr) : TItemGroup(parent, false) {}
    bool Checked(int n) const;
    void setChecked(int n, bool on);
};

class TRadioGroup : public TItemGroup {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr) : TItemGroup(parent, true) {}
    int ItemIndex() const;
    void setItemIndex(int n);
};

// File-dialog descriptors; the QFileDialog is made when the dialog runs.
class TFileDialogDesc : public QObject {
    Q_OBJECT
public:
    QString Title, Filter, DefaultExt, FileName, InitialDir;
    int FilterIndex = 1;
    // Shows the dialog; on OK sets FileName and returns true.
    bool Execute(QWidget* parent);

protected:
    TFileDialogDesc(QObject* parent, bool save) : QObject(parent), save_(save) {}

private:
    bool save_;
};
class TSaveDialog : public TFileDialogDesc {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* parent = nullptr) : TFileDialogDesc(parent, true) {}
};
class TOpenDialog : public TFileDialogDesc {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* parent = nullptr) : TFileDialogDesc(parent, false) {}
};
// A file dialog's patterns made to match both letter cases.
void ChangeTDialogFilter(TFileDialogDesc& dialog);

// Kinds of the translation table; 0 = no kind.
enum ComponentKindNo {
    ckNone = 0, ckDBText = 1, ckDBEdit = 2, ckLabel = 3, ckEdit = 4, ckSpeedButton = 5, ckButton = 6,
    ckBitBtn = 7, ckTabSheet = 8, ckRadioButton = 9, ckDateEdit = 10, ckGroupBox = 11, ckCheckBox = 12,
    ckComboBox = 13, ckPanel = 14, ckMenuItem = 15, ckDBCheckBox = 16, ckCheckGroup = 17, ckRadioGroup = 18,
    ckFileDialog = 19, ckField = 20, ckMemDataset = 21, ckTrackBar = 22, ckStringGrid = 23, ckListView = 24
};
int ComponentKind(QObject* obj);

// Caption-like text of a component (menu separators: "-"), its hint (toolTip; a tab
// sheet's tab tooltip). Setting turns a CR LF into one line break.
QString ComponentCaption(const QObject* obj);
void SetComponentCaption(QObject* obj, const QString& text);
QString ComponentHint(const QObject* obj);
void SetComponentHint(QObject* obj, const QString& text);

// String grid: rows fixed at the top (property "fixedRows", 1 when unset).
int FixedRows(const QObject* grid);
void SetFixedRows(QObject* grid, int rows);

}  // namespace vorak
