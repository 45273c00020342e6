#include "app/mainshell.h"

#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <system_error>
#include <algorithm>

namespace vorak {

TBounds ClampOnShow(const TBounds& in, const TBounds& w) {
    int left = in.Left, top = in.Top, width = in.width(), height = in.height();
    const int wh = w.height(), ww = w.width();
    if (top + height > wh) {
        if (height > wh) height = wh;
        top = wh - height;
    }
    if (top < w.Top) top = w.Top;
    if (left + width > ww) {
        if (width > ww) width = ww;
        left = ww - width;
    }
    if (left < w.Left) left = w.Left;
    return {left, top, left + width, top + height};
}

bool RefuseEditRule(bool readOnlyMode, int iso9001Level, EditKind kind) {
    if (readOnlyMode) return true;
    return kind == EditKind::Delete && iso9001Level == 1;
}

namespace {

// The file a name stands for: its real path when it exists, else its clean absolute path.
QString samenessKey(const QString& name) {
    const QFileInfo fi(name);
    const QString real = fi.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : real;
}

}  // namespace

bool StartCopyDatabase(const QString& dbFile, const QString& startCopy, const TStepLog& log) {
    if (startCopy.isEmpty() || dbFile.isEmpty() || samenessKey(startCopy) == samenessKey(dbFile)) return false;
    log(QStringLiteral("Do copy database ") + startCopy, 0);
    const QString tmp = startCopy + QStringLiteral(".tmp");
    QFile::remove(tmp);
    if (!QFile::copy(dbFile, tmp)) {
        QFile::remove(tmp);
        throw Exception(QStringLiteral("Cannot copy ") + dbFile + QStringLiteral(" to ") + tmp);
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmp).toStdString(), QFile::encodeName(startCopy).toStdString(), ec);
    if (ec) {
        QFile::remove(tmp);
        throw Exception(QStringLiteral("Cannot replace ") + startCopy + QStringLiteral(": ") +
                        QString::fromStdString(ec.message()));
    }
    return true;
}

bool StartRunProgram(const QString& startRun, const TStepLog& log, const TProcessStarter& start) {
    if (startRun.isEmpty()) return false;
    const QFileInfo fi(startRun);
    if (!fi.isFile()) return false;
    QString reason;
    if (!IsTrustedCodeFile(fi.absoluteFilePath(), &reason)) {
        log(QStringLiteral("E: Run command refused (") + reason + QStringLiteral("): ") + startRun, 0xC0C0FF);
        return false;
    }
    log(QStringLiteral("Do run command ") + startRun, 0);
    const QString program = fi.absoluteFilePath();
    const QString dir = fi.absolutePath();
    const bool ok = start ? start(program, dir) : QProcess::startDetached(program, {}, dir);
    if (!ok) throw Exception(QStringLiteral("Cannot start ") + program);
    return true;
}

QStringList FormatStartLines(const TStartInfo& s) {
    return {s.date.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" Start program V4.2.24827-64 (Unix)"),
            QStringLiteral(" IDE: Qt ") + s.qtVersion + QStringLiteral(", ") + s.compiler + QStringLiteral(", Zeos ") +
                s.dataLayerVersion,
            QStringLiteral(" Compile: ") + s.buildDateTime + QStringLiteral(", ") + s.platform + QStringLiteral(" SVN: ") +
                s.revision + (s.dirty ? QStringLiteral("M") : QString()),
            QStringLiteral(" DesignDPI: ") + QString::number(s.designDpi) + QStringLiteral(" / ActualDPI: ") +
                QString::number(s.actualDpi)};
}

int StatusPanelRgb(int tag) {
    if (tag <= 0) return -1;
    const int r = tag & 0xFF, g = (tag >> 8) & 0xFF, b = (tag >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

namespace {

using Env = TRuleEnv;
using Sofar = TEnabledSoFar;

std::vector<TEnableRule> buildRules() {
    std::vector<TEnableRule> v;
    auto add = [&](const char* name, std::function<bool(const Env&, const Sofar&)> f) {
        v.push_back({QString::fromLatin1(name), std::move(f)});
    };
    auto rwOnly = [](const Env& e, const Sofar&) { return e.rw(); };
    for (const char* n :
         {"spBNew", "spBCopy", "spBNew1", "spBCopy1", "spBDelete1", "spBLCase", "spBKNew", "spBKCopy", "spBNew2",
          "spBCopy2", "spBDelete2", "spONew", "spOCopy", "spODelete", "spCNew", "spCCopy", "spCDelete", "spKNew",
          "spKCopy", "spANew", "spACopy", "spADelete", "spAKNew", "spAKCopy", "spAKDelete", "spTNew", "spTCopy",
          "spTDelete", "spDDelete", "spPNew", "spPCopy", "cboPVersCase", "cboPVersBauteil", "cboPGeraetBauteil",
          "cboPGeraetCase", "cboPGAdr", "spHNew", "spHCopy", "spHDelete", "spHNew1", "spHCopy1", "spHDelete1",
          "spPKNew", "spPKCopy", "spPKDelete", "spPKPNew", "spPKPCopy", "spPKPDelete", "spPGKNew", "spPGKCopy",
          "spPGKDelete", "spPGKPNew", "spPGKPCopy", "spPGKPDelete", "spWNew", "spWCopy", "spWDelete",
          "cboKiste", "cboLagerNr", "cboCase", "cboAdrLG", "cboAdr", "cboBauteilLib", "cboBLagerLib", "cboTypLib",
          "cboBKisteBWare", "cboCaseLib", "dbBestArchiv", "cboProjekt", "cboProjektEinzel", "cboWissenThema",
          "cboKisteLagerort", "cboCaseTyp", "cboPPDokuBauteil", "cboPPDokuCase", "cboPGDokuBauteil", "cboPGDokuCase",
          "cboPPDoku", "cboPGDoku"})
        add(n, rwOnly);

    const std::pair<const char*, std::vector<const char*>> byDataset[] = {
        {"qBauteil", {"spBDelete", "spBauteilTyp", "spHandbuch", "btnBestellBauteil1"}},
        {"qBVari", {"spHandbuch1", "spBLBarFormat"}},
        {"qProjekt", {"spHandbuch2", "spProjTermin", "spProjWartung"}},
        {"qHist1", {"spHandbuch3", "spHist1FDatum"}},
        {"qHist", {"spHandbuch4", "spHistFDatum"}},
        {"qWissen", {"spHandbuch5"}},
        {"qGehause", {"spHandbuch6"}},
        {"qKiste", {"spHandbuch7", "spKBarFormat"}},
        {"qPPos", {"spHandbuch8", "btnBestellBauteil4", "spPPBauteil"}},
        {"qAdr", {"spHandbuch10", "spGeburtstag"}},
        {"qAdrK", {"spHandbuch11", "spGeburtstagK"}},
        {"qMP3", {"spHandbuch12"}},
        {"qPGeraet", {"spHandbuch13"}},
        {"qPVers", {"spHandbuch14"}},
        {"qDoku", {"spHandbuch15", "spHandbuchPDF16"}},
        {"qPDoku", {"spHandbuch17", "spHandbuchPDF18", "spPPDokuDatum"}},
        {"qPGDoku", {"spHandbuch20", "spHandbuchPDF21", "spPGDokuDatum"}},
        {"qBestell", {"spBestTerm1"}},
        {"qPKost", {"spGetKVCode"}},
        {"qPGKost", {"spGetPGKVCode"}},
    };
    for (const auto& [ds, controls] : byDataset) {
        const QString d = QString::fromLatin1(ds);
        for (const char* c : controls) add(c, [d](const Env& e, const Sofar&) { return e.rw() && e.ds(d).openNotEmpty(); });
    }

    auto as = [](const char* other) {
        const QString o = QString::fromLatin1(other);
        return [o](const Env&, const Sofar& s) { return s(o); };
    };
    auto asAndMore = [](const char* other, const char* combo) {
        const QString o = QString::fromLatin1(other), c = QString::fromLatin1(combo);
        return [o, c](const Env& e, const Sofar& s) { return s(o) && e.comboCount(c) > 1; };
    };
    add("spHandbuch9", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBestell"));
        return e.rw() && b.openNotEmpty() && b.intField(QStringLiteral("Archiv")) == 0;
    });
    add("spHandbuch18", [](const Env& e, const Sofar&) {
        const TDsView k = e.ds(QStringLiteral("qBKiste"));
        return e.rw() && k.writable && !k.empty;
    });
    add("btnBestellBauteil2", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return e.rw() && b.openNotEmpty() && b.intField(QStringLiteral("Status")) != 7;
    });
    add("btnBestellBauteil8", as("btnBestellBauteil2"));
    add("btnBestellBauteil3", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qBAdr")).openNotEmpty() &&
               e.ds(QStringLiteral("qBVari")).intField(QStringLiteral("Status")) != 7;
    });
    add("spBKDelete", [](const Env& e, const Sofar&) { return e.ds(QStringLiteral("qBKiste")).writable; });
    add("spHaltbarBis", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && e.rw() && !b.empty;  // the stock rule of the same button is replaced here
    });
    add("edLagerMani", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && e.rw() && (b.intField(QStringLiteral("ID")) >= 1 || b.editing);
    });
    add("btnLagerManiP", as("edLagerMani"));
    add("btnLagerManiM", [](const Env& e, const Sofar& s) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && s(QStringLiteral("btnLagerManiP")) && b.floatField(QStringLiteral("Menge")) > 0;
    });
    add("cboH1Pos", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qProjekt")).openNotEmpty() && !e.ds(QStringLiteral("qPPos")).empty;
    });
    add("spBestTerm2", as("spBestTerm1"));
    add("spBestellBauteil", as("spBestTerm1"));
    add("spBestellCalc", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spBestTerm1")) && e.ds(QStringLiteral("qBestell")).intField(QStringLiteral("Status")) == 0;
    });
    add("spBestellResetStaffel", as("spBestellCalc"));
    for (const char* lief : {"Lief1", "Lief2"}) {
        const QString l = QString::fromLatin1(lief);
        add(l == QLatin1String("Lief1") ? "spBestellLief1SetStaffel" : "spBestellLief2SetStaffel",
            [l](const Env& e, const Sofar& s) {
                const TDsView b = e.ds(QStringLiteral("qBestell"));
                return s(QStringLiteral("spBestTerm1")) && b.intField(QStringLiteral("Bauteil_ID")) > 0 &&
                       !b.textField(l + QStringLiteral("_BestellNr")).isEmpty() &&
                       b.intField(l + QStringLiteral("_Adr_ID")) > 0 && b.floatField(l + QStringLiteral("_EPreis")) > 0;
            });
    }
    for (const char* n : {"cboHVorg", "cboHKost", "cboHAbrech", "spGetRMACode1", "cboHAdr"}) add(n, as("spHistFDatum"));
    add("cboHAdr1", asAndMore("spHistFDatum", "cboHAdr1"));
    for (const char* n : {"cboH1Vorg", "cboH1Kost", "cboH1Abrech", "spGetRMACode", "cboH1Adr"}) add(n, as("spHist1FDatum"));
    add("cboH1Adr1", asAndMore("spHist1FDatum", "cboH1Adr1"));
    for (const char* n : {"mnImpBest", "mnBestMengeMin"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && e.ds(QStringLiteral("qBestell")).open; });
    for (const char* n : {"spPNew1", "spPCopy1", "spPDelete1"})
        add(n, [](const Env& e, const Sofar&) {
            return e.rw() && e.ds(QStringLiteral("qProjekt")).intField(QStringLiteral("ProjektVersion_ID")) == 0;
        });
    add("mnPPEPreis", as("spPPBauteil"));
    add("mnPGPEPreis", [](const Env& e, const Sofar&) { return e.rw() && e.ds(QStringLiteral("qPGPos")).openNotEmpty(); });
    add("cboPKAdr", as("spGetKVCode"));
    add("cboPKAdr1", asAndMore("spGetKVCode", "cboPKAdr1"));
    for (const char* n : {"cboPKPBauteil", "spPKPBauteil"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && !e.ds(QStringLiteral("qPKostPos")).empty; });
    add("cboPKPCase", asAndMore("cboPKPBauteil", "cboPKPCase"));
    add("cboPKPPos", asAndMore("cboPKPBauteil", "cboPKPPos"));
    add("spPKPTermin", as("spPKPBauteil"));
    add("spPKPLief", as("spPKPBauteil"));
    add("spPKPVPreis", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spPKPBauteil")) &&
               e.ds(QStringLiteral("qPKostPos")).intField(QStringLiteral("BauteilVariante_ID")) > 0;
    });
    add("btnBestellBauteil5", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qPKostPos")).intField(QStringLiteral("Bauteil_ID")) > 0;
    });
    add("cboPGKAdr", as("spGetPGKVCode"));
    add("cboPGKAdr1", asAndMore("spGetPGKVCode", "cboPGKAdr1"));
    for (const char* n : {"cboPGKPBauteil", "spPGKPBauteil"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && !e.ds(QStringLiteral("qPGKostPos")).empty; });
    add("cboPGKPCase", asAndMore("cboPGKPBauteil", "cboPGKPCase"));
    add("cboPGKPPos", asAndMore("cboPGKPBauteil", "cboPGKPPos"));
    add("spPGKPTermin", as("spPGKPBauteil"));
    add("spPGKPLief", as("spPGKPBauteil"));
    add("spPGKPVPreis", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spPGKPBauteil")) &&
               e.ds(QStringLiteral("qPGKostPos")).intField(QStringLiteral("BauteilVariante_ID")) > 0;
    });
    add("btnBestellBauteil7", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qPGKostPos")).intField(QStringLiteral("Bauteil_ID")) > 0;
    });
    for (const char* n : {"cboPEProjekt", "cboPEBauteil", "cboPEAdr", "spPEBauteil", "spHandbuch21"})
        add(n, [](const Env& e, const Sofar&) { return e.ds(QStringLiteral("qPEinzel")).writable; });
    add("cboPECase", [](const Env& e, const Sofar&) {
        const TDsView p = e.ds(QStringLiteral("qPEinzel"));
        return p.writable && p.intField(QStringLiteral("Bauteil_ID")) >= 1;
    });
    add("cboPEAdrK", [](const Env& e, const Sofar&) {
        const TDsView p = e.ds(QStringLiteral("qPEinzel"));
        return p.writable && p.intField(QStringLiteral("Adr_ID")) >= 1;
    });
    add("spPDokuDatum", [](const Env& e, const Sofar&) {
        const TDsView d = e.ds(QStringLiteral("qDoku"));
        return e.rw() && d.openNotEmpty() && d.intField(QStringLiteral("Archiv")) == 0;
    });
    return v;
}

}  // namespace

const std::vector<TEnableRule>& ReadOnlyEnableRules() {
    static const std::vector<TEnableRule> v = buildRules();
    return v;
}

std::vector<std::pair<QString, bool>> EvaluateEnableRules(const TRuleEnv& env) {
    std::vector<std::pair<QString, bool>> out;
    QHash<QString, bool> sofar;
    const TEnabledSoFar lookup = [&sofar](const QString& n) { return sofar.value(n, false); };
    for (const TEnableRule& r : ReadOnlyEnableRules()) {
        const bool on = r.when(env, lookup);
        sofar.insert(r.control, on);
        out.emplace_back(r.control, on);
    }
    return out;
}

std::vector<TDatasetRule> DatasetReadOnlyRules(const TRuleEnv& env, bool ro, bool* related) {
    const TDsView bk = env.ds(QStringLiteral("qBKiste"));
    const int variant = bk.intField(QStringLiteral("BauteilVariante_ID"));
    const bool rel = bk.open && !bk.empty && variant >= 1 &&
                     variant != env.ds(QStringLiteral("qBVari")).intField(QStringLiteral("ID"));
    if (related) *related = rel;
    const bool version = env.ds(QStringLiteral("qProjekt")).intField(QStringLiteral("ProjektVersion_ID")) != 0;
    std::vector<TDatasetRule> out{{QStringLiteral("qPEinzel"), ro}};
    if (bk.open) out.push_back({QStringLiteral("qBKiste"), ro || rel});
    out.push_back({QStringLiteral("qProjekt"), ro || version});
    out.push_back({QStringLiteral("qPPos"), ro || version});
    return out;
}

const QStringList& ReadOnlyGrids() {
    static const QStringList l = {"grdBauteil", "grdBVari", "grdBLief", "grdBestell", "grdCase", "grdKiste", "grdAddr",
                                  "grdProjekt", "grdPPos", "grdHist", "grdHist1", "grdWissen", "grdDebug"};
    return l;
}

const QStringList& ReadOnlyMemos() {
    static const QStringList l = {
        "DBMemoAdr", "DBMemoAdr1", "DBMemoCase", "DBMemoKiste", "DBMemoBauteil", "DBMemoBLager", "DBMemoBKiste",
        "DBMemoBLief", "DBMemoProjektVers", "DBMemoProjektPos", "DBMemoProjektK", "DBMemoProjektKPos", "DBMemoPGeraet",
        "DBMemoHist", "DBMemoHistK", "DBMemoHistR", "DBMemoHist1", "DBMemoHist1K", "DBMemoHist1R", "DBMemoWissen",
        "DBMemoWissenBem", "DBMemoTyp", "dbmemExtraDB", "DBMemoProjektGPos", "DBMemoHist2", "DBMemoPGDoku",
        "DBMemoProjektGVers", "DBMemoProjektGK", "DBMemoProjektGKPos", "DBMemoPEinzel", "DBMemoPDoku", "DBMemoPPDoku"};
    return l;
}

}  // namespace vorak

namespace vorak {

const std::vector<TDetailArea>& DetailAreas() {
    static const std::vector<TDetailArea> t = {
        {"spAdrBankDet", "▼", {{"panAdrBank", false}}, {"panTopAddr", "panAdrDet"}, "panAdrMain"},
        {"spProjektDet", "▼", {{"panProjektDetBaut", false}}, {"panTopProjekt", "panProjektDet"}, "panProjekt"},
        {"spPGeraetDet", "▼", {{"panPGeraetDetBaut", false}}, {"panTopPGeraet", "panPGeraetDet"}, "panGeraet"},
        {"spPPosDet", "▼", {{"panPPosDet2", false}}, {"panTopProjektPos", "panPPosDet"}, "panPPos"},
        {"spPGPosDet", "▼", {{"panPGPosDet2", false}}, {"panTopProjektGPos", "panPGPosDet"}, "panPGPos"},
        {"spHistDet", "▼", {{"panHistDet3", false}}, {"panTopExtraHist", "panHistDet"}, "panHist"},
        {"spHist1Det", "▼", {{"panPHistDet2", false}}, {"panTopProjektHist", "panPHistDet"}, "panHist1"},
        {"spHist2Det", "▼", {{"panPGHistDet2", false}}, {"panTopProjektGHist", "panPGHistDet"}, "panHist2"},
        {"spHist3Det", "▼", {{"panPEHistDet2", false}}, {"panTopProjektEHist", "panPEHistDet"}, "panHist3"},
        {"spPEinzelDet",
         "▼",
         {{"panTopPEinzelg", false}, {"panTopPEinzelg1", true}, {"Splitter86", false}, {"panPEDet2", false}},
         {"panTopPEinzelg1", "panPEDet"},
         "panPEMain"},
        {"spBestellDet",
         "▲",
         {{"panBestellInfo", true}},
         {"panTopBestell", "panBestell", "panBestellLief", "panBestellInfo"},
         "panBestMain"},
    };
    return t;
}

int DetailAreaMinHeight(const std::vector<int>& heights) {
    int sum = 21;
    for (int h : heights) sum += h;
    return sum;
}

const std::vector<TFilterPopup>& FilterPopups() {
    static const std::vector<TFilterPopup> t = [] {
        std::vector<TFilterPopup> v = {
            {"popPKFilter", "mnPKFiltClick",
             {"spPKSAngebot", "spPKSAngebotG", "spPKSBestellt", "spPKSGeliefert", "spPKSFertig", "spPKSStorno"}},
            {"popPKPFilter", "mnPKPFiltClick",
             {"spPKPOffen", "spPKPAktiv", "spPKPFertig", "spPKPNichtB", "spPKPStorno", "spPKPTest"}},
            {"popPGKFilter", "mnPGKFiltClick",
             {"spPGKSAngebot", "spPGKSAngebotG", "spPGKSBestellt", "spPGKSGeliefert", "spPGKSFertig", "spPGKSStorno"}},
            {"popPGKPFilter", "mnPGKPFiltClick",
             {"spPGKPOffen", "spPGKPAktiv", "spPGKPFertig", "spPGKPNichtB", "spPGKPStorno", "spPGKPTest"}},
            {"popPEFilter", "mnPEFiltClick", {"spPE0", "spPE1", "spPE2", "spPE3", "spPE4", "spPE5", "spPE6"}},
        };
        static const char* const status[] = {"Hist", "Offen", "Aktiv", "Fertig", "Nicht", "Spaeter", "Testen"};
        static const char* const bugs[] = {"BugN", "Bug", "BugF", "BugO"};
        // the names of the generated rows live as long as the table
        static std::vector<QByteArray> names;
        names.reserve(4 * 11 + 4 * 3);
        auto name = [](const QString& n) {
            names.push_back(n.toLatin1());
            return names.back().constData();
        };
        const char* const suffix[] = {"", "1", "2", "3"};
        for (const char* sfx : suffix) {
            TFilterPopup p{name(QStringLiteral("popHistStatus") + QLatin1String(sfx)),
                           name(QStringLiteral("mnHistStatus") + QLatin1String(sfx) + QStringLiteral("Click")), {}};
            for (const char* st : status)
                p.controls.push_back(name(QStringLiteral("spHist") + QLatin1String(sfx) + QLatin1String(st)));
            v.push_back(std::move(p));
        }
        for (const char* sfx : suffix) {
            TFilterPopup p{name(QStringLiteral("popHistFStatus") + QLatin1String(sfx)),
                           name(QStringLiteral("mnHistFStatus") + QLatin1String(sfx) + QStringLiteral("Click")), {}};
            for (const char* b : bugs)
                p.controls.push_back(name(QStringLiteral("spHist") + QLatin1String(sfx) + QLatin1String(b)));
            v.push_back(std::move(p));
        }
        auto versions = [&](const char* popup, const char* handler, const char* prefix) {
            TFilterPopup p{popup, handler, {}};
            for (const char* st : {"NichtFrg", "FrgAktiv", "Freigabe", "Prototyp", "Storno", "Gesperrt"})
                p.controls.push_back(name(QLatin1String(prefix) + QLatin1String(st)));
            v.push_back(std::move(p));
        };
        v.push_back({"popPPStat", "mnPPStatClick",
                     {"spPPosKein", "spPPosOffen", "spPPosAktiv", "spPPosFertig", "spPPosPruefen", "spPPosNicht"}});
        v.push_back({"popPGPStat", "mnPGPStatClick",
                     {"spPGPosKein", "spPGPosOffen", "spPGPosAktiv", "spPGPosFertig", "spPGPosPruefen", "spPGPosNicht"}});
        v.push_back({"popBestell", "mnBestFiltClick",
                     {"spBestOffen", "spBestBestellt", "spBestTeil", "spBestGeliefert", "spBestEingelagert",
                      "spBestSpaeter", "spBestStorno"}});
        v.push_back({"popWissenStatus", "mnWissenStatusClick",
                     {"spWissenStat0", "spWissenStat1", "spWissenStat2", "spWissenStat3", "spWissenStat4",
                      "spWissenStat5", "spWissenStat6"}});
        v.push_back({"popAdrChk", "mnAdrChkClick",
                     {"chkAdrLief", "chkAdrHerst", "chkAdrKunde", "chkAdrProjekt", "chkAdrPrivat", "chkAdrGesperrt"}});
        versions("popPVersStatus", "mnPVersClick", "spPVers");
        versions("popPGVersStatus", "mnPGVersClick", "spPGVers");
        versions("popPDokuStatus", "mnPDokuClick", "spPDoku");
        versions("popPPDokuStatus", "mnPPDokuClick", "spPPDoku");
        versions("popPGDokuStatus", "mnPGPDokuClick", "spPGDoku");
        return v;
    }();
    return t;
}

QString FindHelpFileFor(const QString& programPath, const std::function<bool(const QString&)>& exists) {
    const QFileInfo fi(programPath);
    const QString own = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".chm");
    for (const QString& f : {own, QStringLiteral("./Vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")})
        if (exists(f)) return f;
    return {};
}

QStringList HistoryComboItems(const QString& text) {
    QStringList items{QString()};
    QString cur;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('|') && !quoted) {
            items << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty() || !text.isEmpty()) items << cur;
    return items;
}

const std::vector<const char*>& MouseUpSpeedButtons() {
    static const std::vector<const char*> names = {
        "spACopy", "spAKCopy", "spAKPrint", "spAPrint", "spBCopy", "spBCopy1", "spBestAuftragFct",
        "spBestellFilter", "spBestellFilterAuftrag", "spBestellFilterProjekt", "spBestelltArchiv",
        "spBestelltFilter", "spBestelltScanner", "spBKPrint", "spBPrint", "spBPrint1", "spDirZielExec",
        "spFilterCaseTyp", "spFilterDokuThema", "spFilterPDokuThema", "spFilterPGDokuThema",
        "spFilterPGPStatus", "spFilterPPStatus", "spFilterVariante", "spFilterVGeh", "spFilterWissenThema",
        "spGetKVCode", "spHandbuchExec", "spHist1Filter", "spHist1FilterBF", "spHist2Filter",
        "spHist2FilterBF", "spHist3Filter", "spHist3FilterBF", "spHistFilter", "spHistFilterBF", "spHPrint",
        "spHPrint1", "spHPrint2", "spHPrint3", "spInfoEtikett", "spKPrint", "spMDelete", "spOCopy", "spOPrint",
        "spPCopy", "spPCopy1", "spPDokuFilter", "spPDokuVersion", "spPDPrint", "spPEFilter", "spPEPrint",
        "spPGCopy1", "spPGDokuFilter", "spPGDPrint", "spPGDVersion", "spPGFilterVariante", "spPGKFilter",
        "spPGKPFilter", "spPGKPrint", "spPGPrint", "spPGPrint1", "spPGVersFilter", "spPGVPrint", "spPKCopy",
        "spPKFilter", "spPKPFilter", "spPKPrint", "spPPDokuFilter", "spPPDPrint", "spPGPStatus", "spPPStatus", "spPPDVersion", "spPPrint",
        "spPPrint1", "spProjAuftragFct", "spPVersFilter", "spPVPrint", "spTel1", "spTelK1", "spWissenFilterS",
        "spWPrint",
    };
    return names;
}

QString ExtraValidChars(bool isFloat, bool isInt64, QChar sep) {
    if (isInt64) return QStringLiteral("*/");
    if (!isFloat) return {};
    if (sep == QLatin1Char(',')) return QStringLiteral("*/.");
    if (sep == QLatin1Char('.')) return QStringLiteral("*/,");
    return QStringLiteral("*/.,");
}

}  // namespace vorak
