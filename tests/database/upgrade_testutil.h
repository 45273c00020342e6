#pragma once
// Recorders for the upgrade tests: the progress window and the message dialogs.
#include <QStringList>
#include <vector>

#include "database/upgrade.h"
#include "foundation/dialogs.h"

namespace vorak::test {

// Records every progress window a step shows and how often it advanced.
class RecordingProgress : public UpdateProgress {
public:
    RecordingProgress() { SetUpdateProgress(this); }
    ~RecordingProgress() override { SetUpdateProgress(nullptr); }
    void Start(const QString& caption, const QString& label, int maximum) override {
        starts << caption + "|" + label + "|" + QString::number(maximum);
        advances.push_back(0);
    }
    void Advance() override {
        ++advanced;
        if (!advances.empty()) ++advances.back();
    }
    void Finish() override { ++finished; }
    QStringList starts;
    std::vector<int> advances;  // per window shown
    int advanced = 0;
    int finished = 0;
};

// Records the messages shown ("caption|text").
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override { Dialogs::setInstance(nullptr); }
    void message(const QString& caption, const QString& text, DialogKind) override { messages << caption + "|" + text; }
    QStringList messages;
};

}  // namespace vorak::test
