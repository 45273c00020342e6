/*
 * Puts translated texts on a window's components and, in the other direction, collects a window's
 * texts into a language file. Both directions walk the window's owned components, branch on the
 * component kind and build the same keys from the window name and component name, so a dumped file
 * can be read back. The file and database entry points only fill a TLangList and hand it to
 * ApplyTranslation. A key without text leaves the component as it is. Key building or skip rules
 * changed in one direction usually need the same change in the other.
 */
#include "ui/forms/translateform.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/translate.h"

namespace vorak {

namespace {

// The menu that finally holds a menu item, walking up through its parent items.
QMenu* topMenuOf(QAction* action) {
    // Stays null when the action sits in no menu; the climb below is then skipped and null is
    // returned.
    QMenu* menu = nullptr;
    for (QObject* o : action->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) {
            menu = m;
            break;
        }
    while (menu) {
        QMenu* up = nullptr;
        // A submenu hangs in its parent through its own menuAction, so the objects associated with
        // that action lead one level up. The test m != menu keeps the loop from finding the same
        // menu again and never ending.
        for (QObject* o : menu->menuAction()->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o); m && m != menu) {
                up = m;
                break;
            }
        if (!up) break;
        menu = up;
    }
    return menu;
}

// Tests the outermost menu, so a negative Tag on a popup also covers the items of its nested
// submenus. An action in no menu, or under a top menu that is no TPopupMenu, gives false.
bool inNegativePopup(QAction* action) {
    auto* top = qobject_cast<TPopupMenu*>(topMenuOf(action));
    return top && Tag(top) < 0;
}

// Tells where a grid keeps its titles: one header item is enough to choose the header, otherwise
// the cells of row 0 are used.
bool hasColumnObjects(const QTableWidget* g) {
    for (int c = 0; c < g->columnCount(); ++c)
        if (g->horizontalHeaderItem(c)) return true;
    return false;
}

bool listViewHasColumns(const QTreeWidget* t) { return t->columnCount() > 0 && !t->isHeaderHidden(); }

// Holds the list by reference, so the list must outlive the writer.
struct Writer {
    TLangList& list;
    void put(const QString& key, const QString& text) { list.setValueKeep(key, text); }
};

}  // namespace

// Sets the font first, then the window title, then the components. Captions, hints, items and
// field labels are unescaped on the way in; the window title and column titles are taken as
// stored.
void ApplyTranslation(QWidget* form, const TLangList& list) {
    if (!form) return;
    // A height of zero or less keeps the window's own font.
    if (const int h = TranslateFontHeight(); h > 0) {
        QFont f = form->font();
        f.setPixelSize(h);
        form->setFont(f);
    }
    const QString F = form->objectName();
    // The main window keeps its title even when the list has a text for it.
    if (!IsMainWindowName(F)) {
        const QString cap = list.value(F);
        if (!cap.isEmpty()) form->setWindowTitle(cap);
    }
    const QString P = F + QLatin1Char('.');
    auto lookup = [&](const QString& key) { return list.value(key); };
    auto caption = [&](QObject* c) {
        const QString t = lookup(P + c->objectName());
        if (!t.isEmpty()) SetComponentCaption(c, LangUnescape(t));
    };
    // A component that does not show hints is passed over, even if the list has a hint for it.
    auto hint = [&](QObject* c) {
        if (!ShowHint(c)) return;
        const QString t = lookup(P + c->objectName() + QStringLiteral("Hint"));
        if (!t.isEmpty()) SetComponentHint(c, LangUnescape(t));
    };
    // Item numbers start at 0: the third item of group G on window F has the key F.GItem2. Line
    // breaks are reduced to a bare \n after unescaping.
    auto items = [&](TItemGroup* g) {
        for (int n = 0; n < g->itemCount(); ++n) {
            const QString t = lookup(P + g->objectName() + QStringLiteral("Item") + QString::number(n));
            if (!t.isEmpty()) g->setItem(n, LangUnescape(t).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        }
    };
    auto column = [&](QObject* c, int n) { return lookup(P + c->objectName() + QStringLiteral(".Column_") + QString::number(n)); };

    for (QObject* c : OwnedComponents(form)) {
        const int tag = Tag(c);
        switch (ComponentKind(c)) {
            case ckLabel: case ckButton: case ckPanel:
                // For these kinds a Tag of -1 shields both caption and hint; for the speed and bit
                // buttons below it shields only the caption.
                if (tag == -1) break;
                caption(c);
                hint(c);
                break;
            case ckSpeedButton: case ckBitBtn:
                if (tag != -1) caption(c);
                hint(c);
                break;
            case ckTabSheet: case ckRadioButton: case ckGroupBox: case ckCheckBox: case ckDBCheckBox:
                caption(c);
                hint(c);
                break;
            case ckEdit: case ckDateEdit: case ckComboBox: case ckTrackBar:
                hint(c);
                break;
            case ckMenuItem: {
                auto* a = static_cast<QAction*>(c);
                // Separators, whether real or written as a "-" text, have no caption to translate,
                // and items under a popup with a negative Tag keep theirs.
                if (a->isSeparator() || a->text() == QLatin1String("-") || inNegativePopup(a)) break;
                caption(c);
                break;
            }
            case ckCheckGroup:
                caption(c);
                hint(c);
                // A Tag of -1 keeps the items of a check group, while its caption and hint are
                // still translated.
                if (tag != -1) items(static_cast<TItemGroup*>(c));
                break;
            case ckRadioGroup:
                caption(c);
                hint(c);
                items(static_cast<TItemGroup*>(c));
                break;
            case ckFileDialog:
                caption(c);
                break;
            case ckField: {
                auto f = DataAccess(c);
                const QString n = f->fieldName();
                // Matched against the field name, not the component name, and with exact case.
                if (n == QLatin1String("ID") || n == QLatin1String("ID_ID")) break;
                const QString t = lookup(P + c->objectName());
                if (!t.isEmpty()) f->setDisplayLabel(LangUnescape(t));
                break;
            }
            case ckMemDataset: {
                auto d = DataAccess(c);
                if (!d->isOpen()) break;
                const QStringList defs = d->fieldDefNames();
                // The key comes from the field definition but the label is set by index, so the
                // loop stops at the shorter of the two lists to keep both indexes valid.
                const int n = int(std::min(defs.size(), d->fieldNames().size()));
                for (int i = 0; i < n; ++i) {
                    const QString t = lookup(P + c->objectName() + QLatin1Char('_') + defs.at(i));
                    if (!t.isEmpty()) d->setFieldLabel(i, LangUnescape(t));
                }
                break;
            }
            case ckStringGrid: {
                auto* g = static_cast<QTableWidget*>(c);
                // Titles are handled only in grids with exactly one fixed row.
                if (tag == -1 || FixedRows(g) != 1) break;
                const bool cols = hasColumnObjects(g);
                for (int n = 0; n < g->columnCount(); ++n) {
                    const QString t = column(c, n);
                    if (t.isEmpty()) continue;
                    if (cols) {
                        // A column without a header item gets one before the text is set, and the
                        // table takes ownership of it. The same holds for the missing cells in row
                        // 0 below.
                        if (!g->horizontalHeaderItem(n)) g->setHorizontalHeaderItem(n, new QTableWidgetItem);
                        g->horizontalHeaderItem(n)->setText(t);
                    } else if (g->rowCount() > 0) {
                        if (!g->item(0, n)) g->setItem(0, n, new QTableWidgetItem);
                        g->item(0, n)->setText(t);
                    }
                }
                break;
            }
            case ckListView: {
                auto* t = static_cast<QTreeWidget*>(c);
                if (tag == -1 || !listViewHasColumns(t)) break;
                for (int n = 0; n < t->columnCount(); ++n) {
                    const QString s = column(c, n);
                    if (!s.isEmpty()) t->headerItem()->setText(n, s);
                }
                break;
            }
            default:
                break;
        }
    }
}

void TranslateFormFile(QWidget* form, const QString& fileName) {
    // Only a missing file stops here. A file without keys for this window still reaches
    // ApplyTranslation, so the font height is applied.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    TLangList list;
    list.loadFromFile(fileName);
    ApplyTranslation(form, list);
}

void TranslateFormDB(QWidget* form, QSqlDatabase db, int dbType) {
    // The window is checked here too, because its name is read for the query before
    // ApplyTranslation makes its own check.
    if (!form || !db.isValid()) return;
    const TLangList list = ReadTranslateRows(db, dbType, form->objectName());
    ApplyTranslation(form, list);
}

// Mirrors ApplyTranslation: the same keys, with captions, hints and items escaped where the reader
// unescapes them. The file is written at the end whether or not any text differs.
void SaveFormLanguage(QWidget* form, const QString& fileName) {
    if (!form) return;
    TLangList list;
    // An existing file is loaded first so that the lines of other windows are still in the list
    // when it is saved over the old file.
    if (QFileInfo(fileName).isFile()) list.loadFromFile(fileName);
    Writer w{list};
    const QString F = form->objectName();
    if (!IsUndumpedCaptionWindow(F)) w.put(F, form->windowTitle());
    const QString P = F + QLatin1Char('.');
    auto caption = [&](QObject* c) { w.put(P + c->objectName(), LangEscape(ComponentCaption(c))); };
    auto hint = [&](QObject* c) {
        if (ShowHint(c)) w.put(P + c->objectName() + QStringLiteral("Hint"), LangEscape(ComponentHint(c)));
    };
    auto items = [&](TItemGroup* g) {
        const QStringList it = g->Items();
        for (int n = 0; n < it.size(); ++n)
            w.put(P + g->objectName() + QStringLiteral("Item") + QString::number(n), LangEscape(it.at(n)));
    };
    // Empty column titles produce no line, so callers may pass a missing header or cell as an
    // empty text.
    auto column = [&](QObject* c, int n, const QString& text) {
        if (!text.isEmpty()) w.put(P + c->objectName() + QStringLiteral(".Column_") + QString::number(n), text);
    };

    for (QObject* c : OwnedComponents(form)) {
        const int tag = Tag(c);
        switch (ComponentKind(c)) {
            case ckDBEdit: case ckEdit: case ckDateEdit: case ckComboBox: case ckTrackBar:
                hint(c);
                break;
            case ckLabel: case ckButton:
                if (tag == -1) break;
                caption(c);
                hint(c);
                break;
            case ckPanel: {
                if (tag == -1) break;
                const QString cap = ComponentCaption(c);
                // A panel with no caption whose name starts with "Panel", in any case, is left
                // out: an empty Panel3 gives no caption line, an empty TopBar does. Its hint is
                // still written.
                if (!(cap.isEmpty() && c->objectName().startsWith(QLatin1String("Panel"), Qt::CaseInsensitive)))
                    caption(c);
                hint(c);
                break;
            }
            case ckSpeedButton:
                // A speed button without a caption gets no caption line, whereas a bit button
                // below is written even when its caption is empty.
                if (tag != -1 && !ComponentCaption(c).isEmpty()) caption(c);
                hint(c);
                break;
            case ckBitBtn:
                if (tag != -1) caption(c);
                hint(c);
                break;
            case ckTabSheet: case ckRadioButton: case ckGroupBox: case ckCheckBox: case ckDBCheckBox:
                caption(c);
                hint(c);
                break;
            case ckMenuItem:
                if (ComponentCaption(c) != QLatin1String("-")) caption(c);
                break;
            case ckCheckGroup: case ckRadioGroup:
                caption(c);
                hint(c);
                if (tag != -1) items(static_cast<TItemGroup*>(c));
                break;
            case ckFileDialog:
                caption(c);
                break;
            case ckField: {
                auto f = DataAccess(c);
                const QString n = f->fieldName();
                if (n != QLatin1String("ID") && n != QLatin1String("ID_ID")) caption(c);
                break;
            }
            case ckMemDataset: {
                auto d = DataAccess(c);
                // A closed dataset is skipped, so its labels reach the file only if it is open
                // during the dump.
                if (!d->isOpen()) break;
                const QStringList defs = d->fieldDefNames();
                const int n = int(std::min(defs.size(), d->fieldNames().size()));
                for (int i = 0; i < n; ++i) w.put(P + c->objectName() + QLatin1Char('_') + defs.at(i), d->fieldLabel(i));
                break;
            }
            case ckStringGrid: {
                auto* g = static_cast<QTableWidget*>(c);
                if (tag == -1 || FixedRows(g) != 1) break;
                const bool cols = hasColumnObjects(g);
                for (int n = 0; n < g->columnCount(); ++n) {
                    QString t;
                    // With header items in use, a column lacking one leaves t empty and column()
                    // drops it; row 0 is not consulted as a substitute.
                    if (cols) {
                        if (auto* h = g->horizontalHeaderItem(n)) t = h->text();
                    } else if (g->rowCount() > 0 && g->item(0, n)) {
                        t = g->item(0, n)->text();
                    }
                    column(c, n, t);
                }
                break;
            }
            case ckListView: {
                auto* t = static_cast<QTreeWidget*>(c);
                if (tag == -1 || !listViewHasColumns(t)) break;
                for (int n = 0; n < t->columnCount(); ++n) column(c, n, t->headerItem()->text(n));
                break;
            }
            default:
                break;
        }
    }
    list.saveToFile(fileName);
}

}  // namespace vorak
