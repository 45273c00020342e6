/*
 * Restores sizes, toggles, terminal settings and input texts of a window from a table file and
 * writes them back. Reading and writing each hand the grid columns to the grid layout functions
 * first, then walk their own key order, look up the entry of each key and act on its kind; Special
 * keys are told apart by name. TTableFileState carries what has to last between the two, such as
 * the window bounds and the terminal settings. Sizes are converted with the screen's ppi in both
 * directions.
 */
#include "ui/forms/tablefileform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>

#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/formplaceform.h"
#include "ui/gridlayout.h"
#include "ui/translatelist.h"

namespace vorak {

namespace {

// A widget without a parent is measured against the form.
QWidget* parentOf(QWidget* w, QWidget* form) {
    QWidget* p = w->parentWidget();
    return p ? p : form;
}

int sizeOf(QWidget* w, bool height) { return height ? w->height() : w->width(); }

// Inside a splitter that runs in the same direction the size has to go through setSizes(), because
// the splitter places its children itself. A vertical splitter thus handles heights, while a width
// in it takes the plain resize.
void setSize(QWidget* w, bool height, int v) {
    if (auto* sp = qobject_cast<QSplitter*>(w->parentWidget());
        sp && (sp->orientation() == Qt::Vertical) == height) {
        QList<int> sizes = sp->sizes();
        const int i = sp->indexOf(w);
        if (i >= 0 && i < sizes.size()) {
            sizes[i] = v;
            sp->setSizes(sizes);
        }
    }
    if (height)
        w->resize(w->width(), v);
    else
        w->resize(v, w->height());
    // A layout would override resize(); the size hint follows the stored size.
    w->setProperty("storedSize", v);
}

// Accepts the table view itself or a widget that contains one; anything else gives nullptr.
QTableView* gridOf(QObject* o) {
    if (auto* t = qobject_cast<QTableView*>(o)) return t;
    if (auto* w = qobject_cast<QWidget*>(o)) return w->findChild<QTableView*>();
    return nullptr;
}

void setToggle(QObject* c, bool on) {
    // Tested before QAbstractButton because this class keeps its state through its own setDown()
    // and Down().
    if (auto* b = qobject_cast<TSpeedButton*>(c)) return b->setDown(on);
    if (auto* a = qobject_cast<QAction*>(c)) {
        // Comes first, since Qt ignores setChecked() on an action that is not checkable.
        a->setCheckable(true);
        return a->setChecked(on);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        b->setCheckable(true);
        b->setChecked(on);
    }
}

// Tests the types in the same order as setToggle(), so the state written is the one that was set.
// An unknown type or null counts as off.
bool toggleState(QObject* c) {
    if (auto* b = qobject_cast<TSpeedButton*>(c)) return b->Down();
    if (auto* a = qobject_cast<QAction*>(c)) return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->isChecked();
    return false;
}

// Qt does not let the checked button of an exclusive group be unchecked, so exclusiveness is
// lifted for the change and then restored.
void setRadio(QRadioButton* r, bool on) {
    if (!r) return;
    const bool excl = r->autoExclusive();
    r->setAutoExclusive(false);
    r->setChecked(on);
    r->setAutoExclusive(excl);
}

template <class T>
T* find(QWidget* form, const char* name) {
    return FindComponentAs<T>(form, QLatin1String(name));
}

// For keys stored under the "frmMain." prefix; the two calculator texts have none and are read
// directly.
QString readText(const TLangList& l, const char* key) { return l.value(QStringLiteral("frmMain.") + QLatin1String(key)); }

}  // namespace

// Works once per state object. The flag is set before the file is looked at, so a missing file
// also uses up the one read.
void ReadTableFile(QWidget* form, TTableFileState& st, const QString& fileName, bool tableSaveSort) {
    if (st.TableFileRead || !form) return;
    st.TableFileRead = true;
    const int ppi = ScreenPPI(form);
    // Called even without a file; everything after the next check needs one that exists.
    LoadGridLayout(form, fileName, tableSaveSort, ppi);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    TLangList list;
    list.loadFromFile(fileName);

    for (const char* key : TableReadOrder()) {
        const TTableEntry* e = FindTableEntry(QLatin1String(key));
        // A key without a table entry is skipped.
        if (!e) continue;
        const QString k = QLatin1String(key);
        QObject* comp = FindComponent(form, QLatin1String(e->component));
        switch (e->kind) {
            case TTableKind::Height:
            case TTableKind::Width: {
                const bool h = e->kind == TTableKind::Height;
                if (k.endsWith(QLatin1String(".DefaultColWidth"))) {
                    QTableView* g = gridOf(comp);
                    if (!g) break;
                    QHeaderView* hv = g->horizontalHeader();
                    // The larger width wins, so the file can widen the columns but not narrow
                    // them: a stored 40 against a current 100 stays at 100.
                    hv->setDefaultSectionSize(
                        std::max(ReadTableSize(list.value(TableKey(*e)), ppi), hv->defaultSectionSize()));
                    break;
                }
                auto* w = qobject_cast<QWidget*>(comp);
                if (!w) break;
                const int cur = sizeOf(w, h);
                // Lower bound for the stored size: the present size unless the entry says
                // otherwise. A widget 200 wide may shrink to 100 with Half, or to its own minimum
                // with Constraint.
                int lower = cur;
                if (e->min == TTableMin::Half) lower = cur / 2;
                if (e->min == TTableMin::Constraint) lower = h ? w->minimumHeight() : w->minimumWidth();
                // Keeps 16 pixels of the parent free, so in a parent 800 wide the limit is 784.
                const int limit = sizeOf(parentOf(w, form), h) - 16;
                setSize(w, h, ApplySizeRule(ReadTableSize(list.value(TableKey(*e)), ppi), lower, limit));
                break;
            }
            case TTableKind::FlagA:
            case TTableKind::FlagB: {
                // Without the control there is no state to set, and its click handler is not
                // called either.
                if (!comp) break;
                const QString v = list.value(TableKey(*e));
                const bool on = e->kind == TTableKind::FlagA ? ReadFlagA(v, e->defaultOn) : ReadFlagB(v, e->defaultOn);
                setToggle(comp, on);
                // Setting the state from code emits no clicked signal, so the handler is called
                // here to let the page follow the restored state. Entries without withSender pass
                // a null sender.
                CallHandler(form, QLatin1String(e->component) + QStringLiteral("Click"), e->withSender ? comp : nullptr);
                break;
            }
            case TTableKind::Text:
                break;
            case TTableKind::Special: {
                if (k == QLatin1String("FormPos")) {
                    // The bounds and the window state go into st, where WriteTableFile() finds
                    // them again if the window is not in its normal state when saving.
                    st.BoundsRestorePending =
                        SetBoundsFromText(st.SavedBounds, form, st.SavedWindowState, readText(list, "FormPos"));
                } else if (k == QLatin1String("Terminal")) {
                    // One key of the read order covers four entries of the file; when writing,
                    // each of the four has its own key.
                    st.Terminal = ReadTerminalSettings(readText(list, "Terminal_Port"), readText(list, "Terminal_Baudrate"),
                                                       readText(list, "Terminal_Parity"),
                                                       readText(list, "Terminal_StopBits"));
                    if (auto* lb = find<QLabel>(form, "lbTermParam")) lb->setText(TermParamText(st.Terminal));
                } else if (k == QLatin1String("SendList")) {
                    auto* lst = find<QListWidget>(form, "lstTermSend");
                    if (!lst) break;
                    for (int n = 0; n < MaxSendEntries; ++n) {
                        const QString v = list.value(QStringLiteral("frmMain.Terminal_SendList_") + QString::number(n));
                        // The first empty entry ends the list; WriteTableFile() places one behind
                        // the last item for this purpose.
                        if (v.isEmpty()) break;
                        const TSendEntry se = ParseSendEntry(v);
                        // Passing lst to the constructor appends the item and makes the list its
                        // owner.
                        auto* it = new QListWidgetItem(se.text, lst);
                        it->setData(Qt::UserRole, se.options);
                    }
                } else if (k == QLatin1String("rbTermDW")) {
                    // 1, 2 and 3 stand for Ansi, Hex and Custom. Any other text, including a
                    // missing entry, leaves all three off.
                    const QString v = readText(list, "rbTermDW");
                    setRadio(find<QRadioButton>(form, "rbTermAnsi"), v == QLatin1String("1"));
                    setRadio(find<QRadioButton>(form, "rbTermHex"), v == QLatin1String("2"));
                    setRadio(find<QRadioButton>(form, "rbTermCustom"), v == QLatin1String("3"));
                } else if (k == QLatin1String("cboTermCustom")) {
                    // Kept as text in st; the combo itself is not touched here.
                    st.TermConvName = readText(list, "cboTermCustom");
                } else if (k == QLatin1String("chkTermZWms")) {
                    if (auto* c = find<QCheckBox>(form, "chkTermZWms"))
                        c->setChecked(readText(list, "chkTermZWms") == QLatin1String("1"));
                } else if (k == QLatin1String("edTermZWms")) {
                    // Tells a missing entry from an empty one: a missing one keeps the text
                    // already in the edit, an empty one clears it.
                    const int i = list.indexOfName(QStringLiteral("frmMain.edTermZWms"));
                    if (auto* ed = find<QLineEdit>(form, "edTermZWms"); ed && i >= 0)
                        ed->setText(readText(list, "edTermZWms"));
                } else if (k == QLatin1String("edExKurs.Text")) {
                    if (auto* ed = find<QLineEdit>(form, "edExKurs")) ed->setText(list.value(QStringLiteral("edExKurs.Text")));
                } else if (k == QLatin1String("edExVal.Text")) {
                    if (auto* ed = find<QLineEdit>(form, "edExVal")) ed->setText(list.value(QStringLiteral("edExVal.Text")));
                    // the calculator page recomputes its result (a window without that page has none)
                    if (HasHandler(form, QStringLiteral("edExKursChange")))
                        CallHandler(form, QStringLiteral("edExKursChange"), nullptr);
                }
                break;
            }
        }
    }
}

// Starts from the present content of the file and changes single entries, so entries it does not
// handle survive. An entry whose control is missing also keeps its old value.
void WriteTableFile(QWidget* form, TTableFileState& st, const QString& fileName, bool tableSaveSort) {
    if (!form) return;
    const int ppi = ScreenPPI(form);
    SaveGridLayout(form, fileName, tableSaveSort, ppi);
    if (fileName.isEmpty()) return;
    const QFileInfo fi(fileName);
    // A write-protected file is left as it is, without a message.
    if (fi.exists() && !fi.isWritable()) return;
    TLangList list;
    // Loaded only after SaveGridLayout() has run; a list read earlier would put the old grid
    // entries back when saved.
    if (fi.exists()) list.loadFromFile(fileName);
    bool changed = false;
    // The operator |= evaluates its right side every time, so the entry is set even when changed
    // is already true.
    auto set = [&](const QString& key, const QString& value) { changed |= list.setValueOrRemove(key, value); };
    auto setMain = [&](const char* key, const QString& value) { set(QStringLiteral("frmMain.") + QLatin1String(key), value); };

    for (const char* key : TableWriteOrder()) {
        const TTableEntry* e = FindTableEntry(QLatin1String(key));
        if (!e) continue;
        const QString k = QLatin1String(key);
        QObject* comp = FindComponent(form, QLatin1String(e->component));
        switch (e->kind) {
            case TTableKind::Height:
            case TTableKind::Width: {
                if (k.endsWith(QLatin1String(".DefaultColWidth"))) {
                    QTableView* g = gridOf(comp);
                    if (!g) break;
                    // The first column's actual width is stored as the default width; a grid
                    // without model or columns gives the header's default instead.
                    const int w = g->model() && g->model()->columnCount() > 0 ? g->columnWidth(0)
                                                                              : g->horizontalHeader()->defaultSectionSize();
                    set(TableKey(*e), FormatTableSize(w, ppi));
                    break;
                }
                auto* w = qobject_cast<QWidget*>(comp);
                if (w) set(TableKey(*e), FormatTableSize(sizeOf(w, e->kind == TTableKind::Height), ppi));
                break;
            }
            case TTableKind::FlagA:
                if (comp) set(TableKey(*e), FormatFlagA(toggleState(comp)));
                break;
            case TTableKind::FlagB:
                if (comp) set(TableKey(*e), FormatFlagB(toggleState(comp)));
                break;
            case TTableKind::Text:
                break;
            case TTableKind::Special: {
                if (k == QLatin1String("Terminal_Port")) {
                    setMain(key, st.Terminal.Port);
                } else if (k == QLatin1String("Terminal_Baudrate")) {
                    setMain(key, QString::number(st.Terminal.Baudrate));
                } else if (k == QLatin1String("Terminal_Parity")) {
                    setMain(key, st.Terminal.Parity);
                } else if (k == QLatin1String("Terminal_StopBits")) {
                    setMain(key, QString::number(st.Terminal.StopBits));
                } else if (k == QLatin1String("SendList")) {
                    auto* lst = find<QListWidget>(form, "lstTermSend");
                    if (!lst) break;
                    // Items beyond MaxSendEntries are not saved, matching the limit of the reading
                    // loop.
                    const int n = std::min(lst->count(), MaxSendEntries);
                    for (int i = 0; i < n; ++i) {
                        const QListWidgetItem* it = lst->item(i);
                        // The temporary byte array lives until the end of the whole call, so the
                        // pointer stays valid inside setMain.
                        setMain(QStringLiteral("Terminal_SendList_%1").arg(i).toLatin1().constData(),
                                FormatSendEntry({it->data(Qt::UserRole).toInt(), it->text()}));
                    }
                    // Empties the entry behind the last item, which is where reading stops. With
                    // three items, 0 to 2 are written and 3 is emptied; leftovers from a longer
                    // list after that are not read.
                    setMain(QStringLiteral("Terminal_SendList_%1").arg(n).toLatin1().constData(), QString());
                } else if (k == QLatin1String("rbTermDW")) {
                    const char* names[] = {"rbTermAnsi", "rbTermHex", "rbTermCustom"};
                    // Writes the position plus one, so Hex is stored as 2 and read back as such.
                    // With none checked the old entry stays.
                    for (int i = 0; i < 3; ++i)
                        if (auto* r = find<QRadioButton>(form, names[i]); r && r->isChecked())
                            setMain("rbTermDW", QString::number(i + 1));
                } else if (k == QLatin1String("cboTermCustom")) {
                    if (auto* c = find<QComboBox>(form, "cboTermCustom")) setMain(key, c->currentText());
                } else if (k == QLatin1String("chkTermZWms")) {
                    if (auto* c = find<QCheckBox>(form, "chkTermZWms")) setMain(key, FormatFlagB(c->isChecked()));
                } else if (k == QLatin1String("edTermZWms")) {
                    if (auto* ed = find<QLineEdit>(form, "edTermZWms")) setMain(key, ed->text());
                } else if (k == QLatin1String("edExKurs.Text")) {
                    // The key is used as it stands, without the "frmMain." prefix, just as it is
                    // read.
                    if (auto* ed = find<QLineEdit>(form, "edExKurs")) set(k, ed->text());
                } else if (k == QLatin1String("edExVal.Text")) {
                    if (auto* ed = find<QLineEdit>(form, "edExVal")) set(k, ed->text());
                } else if (k == QLatin1String("FormPos")) {
                    // Only a window in its normal state updates the saved bounds. A maximised or
                    // minimised one writes the values held in st, so its temporary size does not
                    // replace the normal one.
                    if (WindowStateNo(form) == wsNormal) {
                        st.SavedBounds = FormBounds(form);
                        st.SavedWindowState = wsNormal;
                    }
                    setMain(key, FormatBoundsText(st.SavedBounds, st.SavedWindowState,
                                                  TScreenProvider::instance().monitorOf(form)));
                }
                break;
            }
        }
    }
    // Without a change the file is not written again.
    if (changed) list.saveToFile(fileName);
}

}  // namespace vorak
