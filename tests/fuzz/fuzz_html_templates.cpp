// Any bytes as a print template (UTF-8 and Latin-1): cut into head, blocks and tail, filled
// as a single record, a list piece and a sub-row piece. A cut never loses or adds text, and
// filling never loops on values that carry placeholders themselves.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "exchange/htmlprint.h"

using namespace vorak;

namespace {

void run(const QString& text) {
    const PrintClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30, 5)), QStringLiteral("dd.mm.yyyy")};
    const PrintRow row{
        {QStringLiteral("Bezeichnung"), QStringLiteral("$BEMERKUNG$ $LIEF?_X$"), QStringLiteral("x"), std::nullopt, false},
        {QStringLiteral("Bemerkung"), text.left(64), text.left(64), std::nullopt, false},
        {QStringLiteral("AendDatum"), QString(), QString(), std::nullopt, true}};
    for (bool html : {true, false})
        for (int rows : {1, 2})
            if (const auto cut = CutListTemplate(text, rows, html); cut && html)
                if (cut->head + cut->block + cut->tail != text) std::abort();
    if (const auto det = CutDetTemplate(text))
        if (det->head.size() + det->tail.size() > text.size()) std::abort();
    (void)FillRecordTemplate(text, row, clock, [] { return QStringLiteral("$IMAGE$"); });
    ListPieceInput in;
    in.main = &row;
    in.data = &row;
    in.n = 3;
    in.supplierValue = [&](const QString& x) -> std::optional<QString> { return QStringLiteral("$LIEF?_") + x + QLatin1Char('$'); };
    in.image = [] { return QStringLiteral("$IMAGE$"); };
    in.projectImage = [] { return std::optional<QString>(QStringLiteral("$PROJEKT.IMAGE$")); };
    (void)FillListPiece(text, in, clock);
    in.html = false;
    (void)FillListPiece(text, in, clock);
    (void)FillDetSubPiece(text, row, text.left(80), 1, clock);
    QString sums = text;
    ReplaceSums(sums, 1.5, 2.25, 3);
    (void)ListFileName({text, true, text.left(20), {}, {}, false, {}});
    (void)PageListFileName(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    run(QString::fromUtf8(bytes));
    run(QString::fromLatin1(bytes));
    return 0;
}
