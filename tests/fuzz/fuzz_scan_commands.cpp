// Any text after "Vorak:" as a scanner types it: the command grammar never crashes, a stock
// command never carries the amount 0, anything it does not know decides to do nothing, and no
// page state turns a command into an action of another kind of command.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "labels/scancommand.h"

using namespace vorak;

namespace {

const ScanCommandState kStates[] = {
    {false, false, QStringLiteral("tabBauteil"), QStringLiteral("tabBGehause"), {}, {}, {}, {}},
    {false, false, QStringLiteral("tabBauteil"), QStringLiteral("tabBKiste"), {}, {}, {}, {}},
    {false, false, QStringLiteral("tabProjekt"), {}, QStringLiteral("tabPProjekt"), QStringLiteral("tabPPos"), {}, {}},
    {false, false, QStringLiteral("tabProjekt"), {}, QStringLiteral("tabPGeraet"), {}, QStringLiteral("tabPGPos"), QStringLiteral("tabPGPPos")},
    {false, false, QStringLiteral("tabProjekt"), {}, QStringLiteral("tabPEinzelgeraet"), {}, {}, {}},
    {false, false, QStringLiteral("tabBestell"), {}, {}, {}, {}, {}},
    {true, false, QStringLiteral("tabBauteil"), QStringLiteral("tabBGehause"), {}, {}, {}, {}},
    {false, true, QStringLiteral("tabBestell"), {}, {}, {}, {}, {}},
};

void check(const QString& text) {
    const ScanCommand c = ParseScanCommand(text);
    if (c.kind == ScanCommand::Stock && c.amount == 0) std::abort();
    for (const ScanCommandState& s : kStates) {
        const ScanCommandAction a = DecideScanCommand(c, s);
        if (c.kind == ScanCommand::None && a.kind != ScanCommandAction::Nothing) std::abort();
        if ((s.readOnly || s.modalOpen) && a.kind != ScanCommandAction::Nothing) std::abort();
        if (a.amount < 0) std::abort();
        const bool stockAction = a.kind == ScanCommandAction::VariantStock || a.kind == ScanCommandAction::StockRowStock;
        if (stockAction && c.kind != ScanCommand::Stock) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(QString::fromUtf8(bytes));
    check(QString::fromLatin1(bytes));
    return 0;
}
