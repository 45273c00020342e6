// TEMPORARY: see partsarea_pending.h.
#include "app/forms/partsarea_pending.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// name, and whether the parts area's code needs a stand-in for it meanwhile
const std::pair<const char*, bool> kPending[] = {
    {"DBMemoBKiste", true},     {"DBMemoBLager", true},    {"DBMemoBLief", true},     {"DBMemoBauteil", true},
    {"DBMemoTyp", true},        {"cboAdr", true},          {"cboAdrLG", true},        {"cboBKisteBWare", true},
    {"cboBLagerLib", true},     {"cboBauteilLib", true},   {"cboCase", true},         {"cboKiste", true},
    {"cboLagerNr", true},       {"cboTypLib", true},       {"panBVarKisteBild", true}, {"panKKisteBild", true},
    {"spBCopy2", true},         {"spBDelete2", true},      {"spBKCopy", true},        {"spBKVerwandt", true},
    {"spBNew2", true},          {"spHaltbarBis", true},    {"spHandbuch", true},      {"spHandbuch1", true},
    {"spHandbuch18", true},     {"Panel6", true},          {"Panel7", true},          {"Panel14", true},
    {"Panel19", true},          {"Panel22", true},         {"Panel2", true},          {"Panel11", true},
    {"Panel13", true},          {"Panel16", true},         {"Panel27", true},         {"Panel53", true},
    {"pBKisteMain", true},      {"pBKisteDet", true},      {"panTypTecData", true},   {"spGotoAdr", false},
    {"spGotoAdrLG", false},     {"spGotoCase", false},     {"spGotoKiste", false},    {"spGotoKisteLager", false},
    {"spGotoLager4", false},    {"spGotoLager", false},    {"DBEdit31", false},       {"panTopBBuch", false},
    {"panTypDetail", false},    {"DBEdit72", false},       {"Panel4", false},         {"dbedBKisteInfo", false},
    {"dbedBautBez", false},     {"dbedBautVarBez", false}, {"panBauteilDet", false},  {"panCaseDet", false},
};

}  // namespace

const QStringList& PendingPartsAreaControls() {
    static const QStringList names = [] {
        QStringList v;
        for (const auto& [n, standIn] : kPending) v << QLatin1String(n);
        return v;
    }();
    return names;
}

void MakePendingPartsAreaControls(QWidget* form) {
    QWidget* holder = nullptr;
    for (const auto& [n, standIn] : kPending) {
        const QString name = QLatin1String(n);
        if (!standIn || FindComponent(form, name)) continue;
        if (!holder) {
            holder = new QWidget(form);
            holder->setObjectName(QStringLiteral("panPartsAreaPending"));
            holder->hide();
        }
        // The name's prefix picks the class, case-sensitively: "spBCopy2" becomes a TSpeedButton,
        // "cboAdr" a QComboBox and "DBMemoTyp" a QPlainTextEdit. Everything else, such as "Panel6"
        // or "pBKisteMain", becomes a TPanel, so a row of another kind that is switched to true
        // needs its own branch here.
        if (name.startsWith(QLatin1String("sp")))
            MakeComponent<TSpeedButton>(form, name, holder);
        else if (name.startsWith(QLatin1String("cbo")))
            MakeComponent<QComboBox>(form, name, holder);
        else if (name.startsWith(QLatin1String("DBMemo")))
            MakeComponent<QPlainTextEdit>(form, name, holder);
        else
            MakeComponent<TPanel>(form, name, holder);
    }
}

}  // namespace vorak
