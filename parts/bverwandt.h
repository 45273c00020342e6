#pragma once
// Groups of related (substitute) parts: what the opener of the group window does with its
// answer. No widgets.
#include <QString>
#include <QStringList>
#include <Qt>
#include <QtGlobal>

namespace vorak {

// The group window's results: OK (1, "In Gruppe aufnehmen"), Cancel (2), No (7, "Aus Gruppe
// entfernen").
constexpr int kVerwandtOk = 1;
constexpr int kVerwandtCancel = 2;
constexpr int kVerwandtNo = 7;

struct VerwandtChange {
    enum Kind { Nothing, Set, Clear } kind = Nothing;
    qint64 group = 0;  // for Set
};
// OK with a group > 0 other than the variant's: set it; No, or OK with group 0: leave the
// group when the variant has one; anything else: nothing.
VerwandtChange ApplyVerwandtResult(int result, qint64 verwandtId, qint64 currentGroup);

// The variant the window is opened for: part, variant and package names and its group (VID).
QStringList VerwandtVariantSql(qint64 variantId);
// The variants of a group (parameter VID).
QStringList VerwandtMemberSql();
// Another group of the same name, case folded (bound :Bez); editingId > 0 excludes the row
// being edited.
QString VerwandtDuplicateSql(qint64 editingId);
// Frees the variants of a group before it is deleted.
QString VerwandtClearMembersSql(qint64 groupId);
// "Bauteil:": part + ": " + variant + "/" + package.
QString VerwandtVariantText(const QString& part, const QString& variant, const QString& package);

// The window's shortcuts; each one is consumed.
enum class VerwandtKey { None, CancelChange, Delete, FocusFilter, New, PostChange, Close };
VerwandtKey VerwandtKeyAction(int key, Qt::KeyboardModifiers modifiers);

// Button states: spVNew while the groups are open, spVSave/spVAbort while a group is edited,
// spVDelete only for a group without members.
struct VerwandtButtons {
    bool newOn = false, saveOn = false, abortOn = false, deleteOn = false;
};
VerwandtButtons VerwandtButtonStates(bool groupsOpen, bool groupsEmpty, bool editing, bool membersEmpty);

}  // namespace vorak
