/*
 * Holds the fixed, ordered list of windows for the language dump and writes the numbered texts
 * into a dump file. The list is built on first use with names and flags only.
 * RegisterLangDumpWindow then attaches the functions that make or find each window, so
 * registration has to come before a dump walks the list. DumpStringsLang works apart from that
 * list and merges its texts into the file through TLangList.
 */
#include "ui/langfiles.h"

#include <QDir>
#include <QFileInfo>

#include "ui/translatelist.h"

namespace vorak {

// Hands out the one live list, not a copy: RegisterLangDumpWindow writes into these entries, and
// their order is the dump order.
std::vector<TLangDumpWindow>& LangDumpWindows() {
    static std::vector<TLangDumpWindow> list = [] {
        using U = TLangDumpUse;
        // Plain literals keep the table compact; the loop below turns each row into a full entry
        // whose three functions start empty.
        struct Row {
            const char* name;
            U use;
            bool mp3;
            const char* dumpName;
        };
        static const Row rows[] = {
            {"TfrmBestellMin", U::Made, false, ""},
            {"TfrmBild", U::Made, false, ""},
            {"TfrmPPosTest", U::OpenFreedFirst, false, ""},
            {"TfrmDruckEtikett", U::Kept, false, ""},
            {"TfrmImportExport", U::Made, false, ""},
            {"TfrmTelParam", U::Made, false, ""},
            {"TfrmKisteTausch", U::OpenUsed, false, ""},
            {"TfrmStatus", U::Made, false, ""},
            {"TfrmTypAuswahl", U::Made, false, ""},
            {"TfrmKisteTauschDlg", U::Made, false, ""},
            {"TfrmCalcR", U::Kept, false, ""},
            {"TfrmCalcLM317", U::Kept, false, ""},
            {"TfrmSchnell", U::Kept, false, ""},
            {"TfrmCalcLCD", U::Kept, false, ""},
            {"TfrmCalcLambda", U::Kept, false, ""},
            {"TfrmExpBestNr", U::Made, false, ""},
            {"TfrmAuswahl", U::Made, false, ""},
            {"TfrmKonfig", U::Made, false, ""},
            {"TfrmBauteil", U::Made, false, ""},
            {"TfrmCalcURIP", U::Kept, false, ""},
            {"TfrmVersion", U::Made, false, ""},
            {"TfrmBestellAenderung", U::Made, false, ""},
            {"TfrmBestellDruck", U::Made, false, ""},
            {"TfrmIntervall", U::Made, false, ""},
            {"TfrmMemoEdit", U::Made, false, ""},
            {"TfrmBauteilErzeuge", U::Made, false, ""},
            {"TfrmMP3Aend", U::Made, true, ""},
            {"TfrmMP3Integrieren", U::Made, true, ""},
            {"TfrmVersNew", U::Made, false, ""},
            {"TfrmTermParam", U::Made, false, ""},
            {"TfrmTermCustom", U::Made, false, ""},
            {"TfrmAdrInline", U::Made, false, "frmAdrInline_Lng"},
            {"TfrmSuchTecDataInline", U::Made, false, "frmSuchTecDataInline_Lng"},
            {"TfrmTecDataShowInline", U::Made, false, "frmTecDataShowInline_Lng"},
            {"TfrmKisteTauschFach", U::Made, false, ""},
            {"TfrmEinzelgeratErz", U::Made, false, ""},
            {"TfrmBildSize", U::Made, false, ""},
            {"TfrmScaner", U::Made, false, ""},
            {"TfrmTecDataDef", U::Made, false, ""},
            {"TfrmNexarQuery", U::Made, false, ""},
            {"TfrmWebShop", U::Made, false, ""},
            {"TfrmTecDataOnline", U::Made, false, ""},
            {"TfrmBauteilNeu", U::Made, false, ""},
            {"TfrmBVerwandt", U::OpenUsed, false, ""},
        };
        std::vector<TLangDumpWindow> v;
        for (const Row& r : rows) {
            TLangDumpWindow w;
            w.className = QLatin1String(r.name);
            w.use = r.use;
            w.mp3Only = r.mp3;
            // An empty literal gives an empty QString, which means that the window keeps its own
            // name.
            w.dumpName = QLatin1String(r.dumpName);
            v.push_back(std::move(w));
        }
        return v;
    }();
    return list;
}

// Fills in an entry that already exists and adds none, so a class missing from the table is
// answered with false. Registering a class again replaces all three functions; leaving out
// openInstance or extra then clears the earlier ones.
bool RegisterLangDumpWindow(const QString& className, std::function<QWidget*(QWidget*)> factory,
                            std::function<QWidget*()> openInstance,
                            std::function<void(QWidget*, const QString&)> extra) {
    for (TLangDumpWindow& w : LangDumpWindows())
        if (w.className == className) {
            w.factory = std::move(factory);
            w.openInstance = std::move(openInstance);
            w.extra = std::move(extra);
            return true;
        }
    return false;
}

// These are object names without the leading T, unlike the class names in the dump list.
const QStringList& RetranslatedWindowNames() {
    static const QStringList names{QStringLiteral("frmDruckEtikett"), QStringLiteral("frmCalcR"),
                                   QStringLiteral("frmCalcURIP"),     QStringLiteral("frmCalcLM317"),
                                   QStringLiteral("frmKisteTausch"),  QStringLiteral("frmSchnell"),
                                   QStringLiteral("frmCalcLCD"),      QStringLiteral("frmCalcLambda"),
                                   QStringLiteral("frmVersion")};
    return names;
}

void DumpStringsLang(const QStringList& list, const QString& fileName) {
    TLangList file;
    // A file that does not exist yet starts from an empty TLangList.
    if (QFileInfo(fileName).isFile()) file.loadFromFile(fileName);
    // The number is the position in the list with empty entries counted, so "A", "", "C" gives
    // Strings.0 and Strings.2. An empty text is skipped, not written as an empty value.
    for (int n = 0; n < list.size(); ++n)
        if (!list.at(n).isEmpty()) file.setValueKeep(QStringLiteral("Strings.") + QString::number(n), list.at(n));
    file.saveToFile(fileName);
}

// Only joins the path; nothing is created or checked here.
QString LangDumpPath(const QString& tempDir) { return QDir(tempDir).filePath(QStringLiteral("Lang_Save.txt")); }

}  // namespace vorak
