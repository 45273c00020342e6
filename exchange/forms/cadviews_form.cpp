/*
 * Turns the part types, packages and technical-data names of the database into view SQL and shows
 * it in the console. The menu items reach the two generating handlers by name, and a third handler
 * sets which items are visible each time the menu opens. Both generators collect their figures
 * from the database before they clear the console, so an error while reading leaves its old text
 * in place. The KiCad one then goes on to write the library file.
 */
#include "exchange/forms/cadviews_form.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "exchange/cadviews.h"
#include "foundation/configvalues.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/typtreeview.h"
#include "techdata/tecdata.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Without a main host the text is dropped silently.
void log(const QString& text, int colour = 0) {
    if (TMainHost* host = TMainHost::instance()) host->LogMsg(text, 0, colour);
}

// The console's first editor, whatever editor class the console uses.
class ConsoleEditor {
public:
    // Throws if the console is missing, so the other methods can use w_ without testing it.
    explicit ConsoleEditor(QWidget* form) : w_(FindComponentAs<QWidget>(form, QStringLiteral("memDebugSQL"))) {
        if (!w_) throw Exception(QStringLiteral("The SQL console is missing (memDebugSQL)"));
    }
    void Clear() {
        // The call goes by method name because the editor's class is not fixed; the widget has to
        // offer "clear" as a slot or invokable method.
        QMetaObject::invokeMethod(w_, "clear");
        empty_ = true;
    }
    // the lines below what the editor holds, one line break between them and none at the end
    void Append(const QStringList& lines) {
        if (lines.isEmpty()) return;
        // appendPlainText starts a new paragraph by itself, so this branch neither needs nor
        // updates empty_.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w_)) {
            for (const QString& l : lines) plain->appendPlainText(l);
            return;
        }
        // After Clear, the lines "a" and "b" are sent as "a\nb"; a following "c" is sent as "\nc".
        // An editor that was not cleared gets the leading break at once.
        QString text = lines.join(QLatin1Char('\n'));
        if (!empty_) text.prepend(QLatin1Char('\n'));
        QMetaObject::invokeMethod(w_, "append", Q_ARG(QString, text));
        empty_ = false;
    }

private:
    QWidget* w_;
    // Starts as false because the editor may already hold text when the object is made; only Clear
    // makes it certain that it is empty.
    bool empty_ = false;
};

// Returns a copy, so the caller walks a fixed state of the tree. Without the tree view the result
// is a default-made tree.
TTypTree typeTree(QWidget* form) {
    if (auto* tv = FindComponentAs<TTypTreeView>(form, QStringLiteral("tvTyp"))) return tv->Index();
    return {};
}

void popExpPopup(QWidget* form) {
    TraceScope trace(QStringLiteral("TfrmMain.popExpPopup"));
    const TCadMenuItems show = CadMenuItems(DataBaseTypeIndex);
    const std::pair<const char*, bool> items[] = {
        {"mnDBAltiumSQL", show.altium}, {"mnDBKiCADSQL", show.kicad}, {"mnDBAltiumTrenn", show.separator}};
    for (const auto& [name, visible] : items)
        if (auto* a = FindComponentAs<QAction>(form, QLatin1String(name))) a->setVisible(visible);
}

void mnDBKiCADSQLClick(QWidget* form) {
    TraceScope trace(QStringLiteral("TfrmMain.mnDBKiCADSQLClick"));
    // 1. a package text that is no JSON stops here, before the editor or the file is touched
    const int footprints = KiCadFootprintCount(MaxFootprintMembers(DB()));
    ConsoleEditor editor(form);
    editor.Clear();
    const QStringList macros = PathMacroTexts(ConfiguredMacroDirs());
    const TTypTree tree = typeTree(form);
    QStringList typeNames;
    // A type's name and its view are added in the same pass, so the library file lists the types
    // in the order of the views.
    for (qint64 top : tree.Children(0)) {
        const QString name = tree.Text(top);
        typeNames << name;
        editor.Append(KiCadViewSql(DataBaseTypeIndex, footprints, macros, name, TypeIdList(tree, top)));
    }
    TKiCadSource source;
    source.dbType = DataBaseTypeIndex;
    // Another program opens the library file, possibly from a different working directory, so a
    // relative file name would not do. An empty name stays empty.
    source.database = DB().Database().isEmpty() ? QString() : QFileInfo(DB().Database()).absoluteFilePath();
    source.user = DB().User();
    // a password typed into the login prompt is kept for the session, never in a file
    source.password = DB().PasswordFromLogin() ? QString() : DB().Password();
    // Comes after the SQL is in the console: if writing the file throws, the SQL stays there and
    // the success line is not logged.
    WriteKiCadLibraryFile(TempDir, KiCadLibraryText(KiCadLibraryDocument(source, typeNames)));
    log(QStringLiteral("KiCAD View file created: ") + TempDir + QLatin1String(kKiCadLibraryFile));
}

void mnDBAltiumSQLClick(QWidget* form) {
    TraceScope trace(QStringLiteral("TfrmMain.mnDBAltiumSQLClick"));
    // The plain member count is passed on, since AltiumViewSql adds its one column itself: 5
    // members give 6 columns here, while KiCadFootprintCount makes 8 of them.
    const int footprints = MaxFootprintMembers(DB());
    const QStringList macros = PathMacroTexts(ConfiguredMacroDirs());
    QStringList skipped;
    const QStringList lines = AltiumViewSql(footprints, macros, TecDataNames(DB()), &skipped);
    for (const QString& name : skipped) log(QStringLiteral("W: AltiumView: technical-data name skipped: ") + name, int(clLogNote));
    ConsoleEditor editor(form);
    auto* pg = FindComponentAs<TPageControl>(form, QStringLiteral("pgExDbSQL"));
    auto* tab = FindComponentAs<TTabSheet>(form, QStringLiteral("tabSQL1"));
    if (pg && tab) pg->setActivePage(tab);
    editor.Clear();
    editor.Append(lines);
}

}  // namespace

void RegisterCadViewHandlers(QWidget* form) {
    RegisterHandler(form, QStringLiteral("popExpPopup"), [form](QObject*) { popExpPopup(form); });
    RegisterHandler(form, QStringLiteral("mnDBKiCADSQLClick"), [form](QObject*) { mnDBKiCADSQLClick(form); });
    RegisterHandler(form, QStringLiteral("mnDBAltiumSQLClick"), [form](QObject*) { mnDBAltiumSQLClick(form); });
}

void AddCadViewItems(QWidget* form, QMenu* popExp) {
    // Takes an action that already exists under this name, otherwise makes one owned by the form.
    auto action = [form](const char* name) {
        auto* a = FindComponentAs<QAction>(form, QLatin1String(name));
        return a ? a : MakeComponent<QAction>(form, QLatin1String(name), form);
    };
    QAction* separator = action("mnDBAltiumTrenn");
    separator->setSeparator(true);
    QAction* altium = action("mnDBAltiumSQL");
    altium->setText(QStringLiteral("CAD AltiumView SQL erzeugen"));
    QAction* kicad = action("mnDBKiCADSQL");
    kicad->setText(QStringLiteral("CAD KiCAD View SQL erzeugen"));
    // after mnDBExport: the separator, then the two items
    QAction* before = nullptr;
    const QList<QAction*> present = popExp->actions();
    // In a menu A, mnDBExport, B the export has index 1, so before becomes B and the new items
    // land between the two. If the export is last or missing, before stays null and insertAction
    // appends.
    if (auto* exp = FindComponentAs<QAction>(form, QStringLiteral("mnDBExport")); exp && present.contains(exp)) {
        const qsizetype next = present.indexOf(exp) + 1;
        if (next < present.size()) before = present[next];
    }
    // Each action is inserted before the same neighbour, so the order of this list is the order in
    // the menu.
    for (QAction* a : {separator, altium, kicad}) {
        popExp->removeAction(a);
        popExp->insertAction(before, a);
    }
    const std::pair<QAction*, const char*> handlers[] = {{altium, "mnDBAltiumSQLClick"}, {kicad, "mnDBKiCADSQLClick"}};
    for (const auto& [a, handler] : handlers) {
        // The init captures copy the loop's structured bindings, which are gone when the action
        // fires; C++17 does not allow capturing them by plain name.
        QObject::connect(a, &QAction::triggered, form, [form, a = a, handler = handler] {
            RunReported(a, [&] { CallHandler(form, QLatin1String(handler), a); });
        });
    }
    QObject::connect(popExp, &QMenu::aboutToShow, form, [form, popExp] {
        RunReported(popExp, [&] { CallHandler(form, QStringLiteral("popExpPopup"), popExp); });
    });
}

}  // namespace vorak
