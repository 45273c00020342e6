/*
 * Keeps the dialog's state in public maps and flags, so a test can set up a window, run the ini
 * code on it and inspect the result. Getters and setters work straight on the maps. The row and
 * protocol calls append a snapshot to the log, so both their order and the values they saw can be
 * checked.
 */
#pragma once
// Map-backed stand-in for the configuration dialog's fields. It records each call of the
// settings rows and the protocol handler with the field values at that moment.
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "config/konfig_ini.h"

namespace vorak::test {

class FakeKonfigFields : public TKonfigIniFields {
public:
    // The maps are copies, so later edits of the fields leave a logged entry unchanged.
    struct Call {
        QString what;  // "ReadRows", "WriteRows", "ProtocolChanged"
        std::map<QString, QString> texts;
        std::map<QString, int> indices;
        std::map<QString, bool> checks;
    };

    // Four language choices mean indices 0 to 3. A field not listed here has a count of 0.
    FakeKonfigFields() {
        counts = {{"rgrpLanguage", 4}, {"rgrpTAuswahl", 2}, {"cboLogDatei", 3}, {"cboISO9001", 3}};
    }

    // A missing field still stores and returns values through the accessors below, so a test can
    // plant a value there and check that it is not written.
    bool HasField(const QString& f) const override { return missing.count(f) == 0; }
    QString Text(const QString& f) const override {
        const auto it = texts.find(f);
        return it == texts.end() ? QString() : it->second;
    }
    void SetText(const QString& f, const QString& t) override { texts[f] = t; }
    int Index(const QString& f) const override {
        const auto it = indices.find(f);
        return it == indices.end() ? -1 : it->second;
    }
    void SetIndex(const QString& f, int i) override { indices[f] = i; }
    int Count(const QString& f) const override {
        const auto it = counts.find(f);
        return it == counts.end() ? 0 : it->second;
    }
    bool Checked(const QString& f) const override {
        const auto it = checks.find(f);
        return it != checks.end() && it->second;
    }
    void SetChecked(const QString& f, bool on) override { checks[f] = on; }
    bool MainWindowExists() const override { return mainWindow; }
    bool DBConnected() const override { return connected; }
    bool GlobalShown() const override { return globalShown; }
    int ReadRows() override {
        record("ReadRows");
        return rowLevel;
    }
    // Recorded before the hook runs, so the entry shows the fields on entry and exists even if the
    // hook throws.
    void WriteRows() override {
        record("WriteRows");
        if (onWriteRows) onWriteRows();
    }
    void ProtocolChanged() override { record("ProtocolChanged"); }
    bool LanguageKept() const override { return kept; }
    void SetLanguageKept(bool k) override { kept = k; }

    // A user's click on a language choice.
    void clickLanguage(int choice) {
        // Unlike SetIndex, a click also drops the kept mark.
        indices["rgrpLanguage"] = choice;
        kept = false;
    }
    int calls(const QString& what) const {
        int n = 0;
        for (const Call& c : log)
            if (c.what == what) ++n;
        return n;
    }
    // The main window with the page "Globale Params" shown.
    void fromMainWindow(bool dbConnected) {
        mainWindow = true;
        connected = dbConnected;
        // The page follows the connection here; tests that need it shown without one set the flags
        // by hand.
        globalShown = dbConnected;
    }

    std::map<QString, QString> texts;
    std::map<QString, int> indices, counts;
    std::map<QString, bool> checks;
    std::set<QString> missing;  // fields the window does not have
    bool mainWindow = false, connected = false, globalShown = false, kept = false;
    int rowLevel = 0;
    std::function<void()> onWriteRows;
    std::vector<Call> log;

private:
    void record(const QString& what) { log.push_back({what, texts, indices, checks}); }
};

}  // namespace vorak::test
