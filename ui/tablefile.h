#pragma once
// The main window's layout in the table file: the entries, the order in which they are
// read and the order in which they are written, and the value rules. Applying them to
// widgets is ui/forms/tablefileform.h.
#include <QString>
#include <vector>

namespace vorak {

enum class TTableKind { Height, Width, FlagA, FlagB, Text, Special };
enum class TTableMin { None, Current, Constraint, Half };

struct TTableEntry {
    const char* key;        // after "frmMain." (the calculator entries have no prefix)
    const char* component;  // the component the entry belongs to
    TTableKind kind;
    TTableMin min = TTableMin::None;
    bool defaultOn = false;   // flags: value when the entry is missing
    bool withSender = false;  // toggles: the click handler gets the button as sender
};

// Every entry once; lookup by key (exact).
const std::vector<TTableEntry>& TableEntries();
const TTableEntry* FindTableEntry(const QString& key);
// Keys in reading order and in writing order. Special keys: "FormPos", "Terminal"
// (port, baud rate, parity, stop bits and lbTermParam), "Terminal_Port",
// "Terminal_Baudrate", "Terminal_Parity", "Terminal_StopBits", "SendList", "rbTermDW",
// "cboTermCustom", "chkTermZWms", "edTermZWms", "edExKurs.Text", "edExVal.Text".
const std::vector<const char*>& TableReadOrder();
const std::vector<const char*>& TableWriteOrder();
QString TableKey(const TTableEntry& e);

// min(max(value, lower), limit); limit = parent size - 16.
int ApplySizeRule(int value, int lower, int limit);
// Stored sizes are design pixels (96 PPI); reading converts them back to screen pixels.
QString FormatTableSize(int size, int screenPpi);
int ReadTableSize(const QString& text, int screenPpi);  // 0 when missing or not a number

bool ReadFlagA(const QString& value, bool def);  // on when the integer is not 0
bool ReadFlagB(const QString& value, bool def);  // on only when exactly "1"
QString FormatFlagA(bool on);
QString FormatFlagB(bool on);

struct TTerminalSettings {
    QString Port;
    int Baudrate = 115200;
    QString Parity = QStringLiteral("N");
    int StopBits = 1;
    bool operator==(const TTerminalSettings&) const = default;
};
TTerminalSettings ReadTerminalSettings(const QString& port, const QString& baud, const QString& parity,
                                       const QString& stopBits);
// "<port>: <baud> 8<parity><stop>"
QString TermParamText(const TTerminalSettings& t);

// Send-list entries: three flag characters (bits 0, 1, 2) followed by the text.
struct TSendEntry {
    int options = 0;
    QString text;
};
TSendEntry ParseSendEntry(const QString& value);
QString FormatSendEntry(const TSendEntry& e);
constexpr int MaxSendEntries = 51;

}  // namespace vorak
