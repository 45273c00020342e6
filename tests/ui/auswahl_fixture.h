/*
 * Builds a small database for the record picker and runs picker statements on it. Tables come from
 * the schema code, so they have the columns the program creates, and fixed rows are then inserted
 * one statement at a time. A statement is run by adding its lines to a read-only query, binding
 * its parameters by name and collecting one column. The tests compare the IDs literally, so a
 * changed or added row can change several expected lists. The schema globals are set only while
 * the tables are made.
 */
#pragma once
// The picker's tables with a few rows each, on SQLite (or a test server): parts with
// variants of status 0, 7 and NULL and one part without variants, packages with empty,
// missing and nested types, top-level and contact addresses, documents with an archived
// one and an old version, boxes and storage places of own, related and kind-1 variants.
#include <QVariant>
#include <memory>

#include "../database/schema_testdb.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "ui/auswahl.h"

namespace vorak::test {

// Expects a scratch database without these tables. The quoting set up by ScopedQuotes lasts until
// the function returns, so it covers the inserts as well as the table creation.
inline void CreatePickerTables(ScratchDb& s) {
    const ScopedQuotes quotes(s.type);
    // Both globals are set before the first CreateOneTable call and describe the same database as
    // the query and the type passed to it.
    SchemaConnection = s.conn.get();
    SchemaDBType = s.type;
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    for (const char* t : {"tree_typ", "bauteil", "bauteilvariante", "gehause", "adr", "doku", "projekt", "kiste",
                          "bauteilkiste"})
        CreateOneTable(*q, QString::fromLatin1(t), s.type);
    // The globals are cleared as soon as the tables exist. The inserts below go straight through
    // s.conn and do not need them.
    SchemaConnection = nullptr;
    SchemaDBType = 0;
    // One array element is one statement: neighbouring literals without a comma join into a single
    // INSERT, so a comma lost between two statements would merge them. Left-out columns matter as
    // much as given ones: variant 12 has no Status, package 4 no Typ, address 1 no ID_ID and place
    // 102 no Kiste_ID, which supplies the NULL cases. Variants 10, 13 and 20 share
    // BauteilVerwandt_ID 1 and so count as related.
    for (const char* sql : {
             "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
             "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (2, 'Passiv')",
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung) VALUES (1, 1, 'BC547', 'NPN')",
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC557')",
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (3, 2, 'R 10k')",
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (4, 1, 'BC Lonely')",
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (5, 1, 'BD139')",
             "INSERT INTO gehause (ID, Bezeichnung, Typ) VALUES (1, 'TO-92', '/THT')",
             "INSERT INTO gehause (ID, Bezeichnung, Typ) VALUES (2, '0805', 'SMD/0805')",
             "INSERT INTO gehause (ID, Bezeichnung, Typ) VALUES (3, 'Leer', '')",
             "INSERT INTO gehause (ID, Bezeichnung) VALUES (4, 'Ohne')",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art, Gehause_ID, BauteilVerwandt_ID) "
             "VALUES (10, 1, 'TO-92', 0, 0, 1, 1)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art) VALUES (11, 1, 'SOT-23', 7, 0)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art) VALUES (12, 1, 'Bulk', 0)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art, BauteilVerwandt_ID) "
             "VALUES (13, 1, 'Bestücken', 0, 1, 1)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art, BauteilVerwandt_ID) "
             "VALUES (20, 2, 'TO-92', 0, 0, 1)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art, Gehause_ID) "
             "VALUES (30, 3, '0805', 0, 0, 2)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art) VALUES (8, 5, 'SOT-32', 0, 0)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status, Art) VALUES (9, 5, 'TO-126', 0, 0)",
             "INSERT INTO adr (ID, Bezeichnung, Firma) VALUES (1, 'Conrad', 'Conrad GmbH')",
             "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (2, 0, 'Reichelt')",
             "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (3, 1, 'Herr Kontakt')",
             "INSERT INTO doku (ID, Bezeichnung, Thema, Archiv) VALUES (1, 'Datenblatt', 'Halbleiter', 0)",
             "INSERT INTO doku (ID, Bezeichnung, Thema, Archiv) VALUES (2, 'Archiviert', 'Halbleiter', 1)",
             "INSERT INTO doku (ID, Bezeichnung, Thema, ID_ID_Version) VALUES (3, 'Alte Fassung', 'Halbleiter', 1)",
             "INSERT INTO doku (ID, Bezeichnung, Thema) VALUES (4, 'Handbuch', 'Werkzeug/Zangen')",
             "INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'Netzteil')",
             "INSERT INTO projekt (ID, Bezeichnung) VALUES (2, 'Verstärker')",
             "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
             "INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Regal 1')",
             "INSERT INTO kiste (ID, Bezeichnung) VALUES (3, 'Schublade')",
             // variant 10: two places with stock and an empty one; 20 (related) one place without box;
             // 13 (related, kind 1) one place
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, LagerPosX, LagerPosY) "
             "VALUES (100, 1, 10, 1, 3, 0, 2, 1)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
             "VALUES (101, 1, 10, 2, 10, 0)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
             "VALUES (105, 1, 10, 1, 0, 0)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (102, 2, 20, 1, 0)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
             "VALUES (104, 1, 13, 3, 5, 0)",
         })
        s.conn->ExecSQL(QString::fromUtf8(sql));
}

// The database file lies inside dir, so dir has to outlive the returned object. A test class gets
// this by declaring its TempDir member before the database.
inline std::unique_ptr<ScratchDb> SqlitePickerDb(const TempDir& dir) {
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("picker.db")));
    CreatePickerTables(*s);
    return s;
}

// Runs a picker statement; the values of column for every row, in order.
inline QList<qint64> RunPicker(TZConnection& conn, const AuswahlStatement& st, const char* column = "ID") {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // The text has to be complete before the parameters are bound by name below.
    for (const QString& l : st.lines) q->SQL().Add(l);
    // Binding by name sets a parameter once even if the text uses it often, as :Like1 is used for
    // eight columns in mode 1.
    for (auto it = st.params.begin(); it != st.params.end(); ++it) q->ParamByName(it.key())->SetValue(it.value());
    q->Open();
    QList<qint64> out;
    // A NULL arrives in the list as 0. The tests use this for VID: part 4 has no variants, so its
    // row from the left join shows up as 0.
    for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QString::fromLatin1(column))->AsLargeInt();
    return out;
}

}  // namespace vorak::test
