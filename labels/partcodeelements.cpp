// The element list of the 2D part code, without any database (also built into the fuzz
// target of the scan decoder).
#include "labels/partcodebuilder.h"
#include "labels/scandecoder.h"

namespace vorak {

QString PartCodeValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (c.unicode() >= 32) out += c;
    return out;
}

void PartCodeBuilder::Add(const QString& identifier, const QString& value) {
    elements_ << identifier + PartCodeValue(value);
    std::erase_if(fixed_, [&](const auto& f) { return f.first == identifier; });
}

QString PartCodeBuilder::Text(bool withFixed) const {
    QStringList all = elements_;
    if (withFixed)
        for (const auto& [ident, value] : fixed_) all << ident + PartCodeValue(value);
    if (all.isEmpty()) return {};
    return QStringLiteral("[)>") + QChar(kScanRS) + QStringLiteral("06") + QChar(kScanGS) + all.join(QChar(kScanGS)) +
           QChar(kScanRS) + QChar(kScanEOT);
}

}  // namespace vorak
