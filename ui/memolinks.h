#pragma once
// Link and memo fields of the main window without widgets: the sayings the status bar shows
// when nothing else is to be said, the triple click that selects a text field, and the
// buttons beside each document-path edit.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorak {

// The sayings of the resource "Spruch" (entry "Spruch.txt", UTF-8 lines), loaded once.
class TSayings {
public:
    static constexpr int kChangeMinutes = 5;

    bool Loaded() const { return loaded_; }
    void SetLines(const QStringList& lines) {
        lines_ = lines;
        loaded_ = true;
    }
    const QStringList& Lines() const { return lines_; }
    // The saying to show now: at the first call and then at most every five minutes a random
    // line of 1..count-1 (random(n) gives 0..n-1) changes place with line 0, which is shown.
    // Empty when there are no sayings.
    QString Current(const QDateTime& now, const std::function<int(int)>& random);

private:
    QStringList lines_;
    QDateTime changed_;
    bool loaded_ = false;
};

// The lines of "Spruch.txt" in the resource "Spruch"; empty when it is missing or damaged.
QStringList LoadSayings();

// Three clicks on the same edit, each within half a second of the previous one.
class TTripleClick {
public:
    static constexpr int kGapMs = 500;
    // A click on edit at now; true when it is the third.
    bool Click(const void* edit, const QDateTime& now);

private:
    const void* edit_ = nullptr;  // ClickEdit
    QDateTime time_;              // ClickTime
    int count_ = 0;               // ClickCount
};

// The choose and open buttons beside a document-path edit, by the edit's name; nullopt for
// an edit that has none.
struct DocumentButtons {
    QString choose, open;
    bool operator==(const DocumentButtons&) const = default;
};
std::optional<DocumentButtons> DocumentButtonsOf(const QString& editName);

}  // namespace vorak
