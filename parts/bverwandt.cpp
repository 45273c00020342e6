/*
 * Decides what follows from the answer of the group window and builds its SQL, captions, shortcuts
 * and button states as plain values. ApplyVerwandtResult turns a result code and two group ids
 * into a change that the caller has to carry out. The SQL functions write ids into the text as
 * numbers, while :VID and :Bez are left for the caller to bind. Membership is the column
 * BauteilVerwandt_ID of bauteilvariante, which the member query filters on and the clearing
 * statement empties. No state is kept between calls.
 */
#include "parts/bverwandt.h"

namespace vorak {

VerwandtChange ApplyVerwandtResult(int result, qint64 verwandtId, qint64 currentGroup) {
    // Choosing the group the variant already has needs no write: (1, 5, 5) gives Nothing, (1, 5,
    // 3) gives Set with group 5.
    if (result == kVerwandtOk && verwandtId > 0)
        return verwandtId == currentGroup ? VerwandtChange{} : VerwandtChange{VerwandtChange::Set, verwandtId};
    // On No the chosen id is ignored: (7, 5, 3) gives Clear. With currentGroup 0 there is no group
    // to leave, so the result is Nothing.
    if (result == kVerwandtNo || (result == kVerwandtOk && verwandtId <= 0))
        return currentGroup > 0 ? VerwandtChange{VerwandtChange::Clear, 0} : VerwandtChange{};
    return {};
}

}  // namespace vorak

namespace vorak {

// The LEFT JOINs keep the variant's row even when its part or package is missing; those names are
// then NULL.
QStringList VerwandtVariantSql(qint64 variantId) {
    return {QStringLiteral("SELECT b.Bezeichnung AS BBez, v.Bezeichnung AS VBez, g.Bezeichnung AS GBez, "
                           "v.BauteilVerwandt_ID AS VID"),
            QStringLiteral("FROM bauteilvariante v"), QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)"),
            QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)"),
            QStringLiteral("WHERE v.ID = ") + QString::number(variantId)};
}

QStringList VerwandtMemberSql() {
    return {QStringLiteral("SELECT v.Bauteil_ID, v.ID AS BauteilVariante_ID, b.Bezeichnung AS Bauteil,"),
            QStringLiteral("v.Bezeichnung AS Variante,"),
            QStringLiteral("g.Bezeichnung AS Gehause,"),
            QStringLiteral("v.ArtikelNr, v.ArtikelNr2, v.Barcode,"),
            QStringLiteral("a.Bezeichnung AS Hersteller"),
            QStringLiteral("FROM bauteilvariante v"),
            QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)"),
            QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)"),
            QStringLiteral("LEFT JOIN adr a ON (a.ID = v.Adr_ID)"),
            QStringLiteral("WHERE v.BauteilVerwandt_ID = :VID")};
}

QString VerwandtDuplicateSql(qint64 editingId) {
    QString sql = QStringLiteral("SELECT ID FROM bauteilverwandt WHERE UPPER(Bezeichnung) = UPPER(:Bez) ");
    // Without this condition a group saved under its unchanged name would find itself as the
    // duplicate.
    if (editingId > 0) sql += QStringLiteral(" AND ID<>") + QString::number(editingId);
    return sql;
}

QString VerwandtClearMembersSql(qint64 groupId) {
    return QStringLiteral("UPDATE bauteilvariante SET BauteilVerwandt_ID=NULL WHERE BauteilVerwandt_ID=") +
           QString::number(groupId);
}

QString VerwandtVariantText(const QString& part, const QString& variant, const QString& package) {
    return part + QStringLiteral(": ") + variant + QLatin1Char('/') + package;
}

VerwandtKey VerwandtKeyAction(int key, Qt::KeyboardModifiers modifiers) {
    // Other modifier bits, such as the keypad flag, are masked out so that they cannot spoil the
    // exact comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) return VerwandtKey::Close;
    // Control must be the only one of the three: Ctrl+S posts, Ctrl+Shift+S gives None.
    if (mods != Qt::ControlModifier) return VerwandtKey::None;
    switch (key) {
    case Qt::Key_A: return VerwandtKey::CancelChange;
    case Qt::Key_D: return VerwandtKey::Delete;
    case Qt::Key_F: return VerwandtKey::FocusFilter;
    case Qt::Key_N: return VerwandtKey::New;
    case Qt::Key_S: return VerwandtKey::PostChange;
    default: return VerwandtKey::None;
    }
}

VerwandtButtons VerwandtButtonStates(bool groupsOpen, bool groupsEmpty, bool editing, bool membersEmpty) {
    VerwandtButtons b;
    b.newOn = groupsOpen;
    b.saveOn = b.abortOn = groupsOpen && editing;
    b.deleteOn = groupsOpen && !groupsEmpty && membersEmpty;
    return b;
}

}  // namespace vorak
