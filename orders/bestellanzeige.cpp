/*
 * Turns the values of an order line into colours and control settings and hands them back as plain
 * data for the caller to apply. The cell functions try their rules from top to bottom and the
 * first match decides, so the order of the tests is part of the result. For the edit area,
 * BestellLineStates reduces archive flag, status and mode to three flags, and BestellLiefEnable
 * builds its rules and colours on them. Nothing is kept between calls; even today's date comes in
 * as an argument.
 */
#include "orders/bestellanzeige.h"

namespace vorak {

namespace {

// An invalid variant counts as NULL too. I() reads both as 0, so a line with NULL status is
// treated like status 0 and one with NULL Archiv as not archived.
bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
qint64 I(const QVariant& v) { return Null(v) ? 0 : v.toLongLong(); }
bool Is(const QString& name, const char* other) { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; }
// The search starts at index 1, so the name needs at least one character before "_GPREIS":
// "Lief1_GPreis" matches, "_GPreis" alone does not.
bool TotalColumn(const QString& name) { return name.indexOf(QLatin1String("_GPREIS"), 1, Qt::CaseInsensitive) > 0; }

constexpr TColor kYellow = 0x00A0FFFF, kRed = 0x00A0A0FF, kGreen = 0x00A0FFA0;

}  // namespace

TColor BestellStatusColor(int status) {
    static constexpr TColor colors[] = {0x00A0A0FF, 0x00A0FFFF, 0x00A0FFA0, 0x00FFA0A0, 0x0082CAC9, 0x00FFC0FF, 0x0000B0FF};
    if (status < 0 || status > 6) return clBtnFace;
    return colors[status];
}

TColor BestellTerminColor(const QDate& date, const QDate& today) {
    // Tested before the comparison below, which would otherwise make today and tomorrow green.
    // With today the 10th, the 9th is red, the 10th and 11th are yellow and the 12th is green.
    if (date == today || date == today.addDays(1)) return kYellow;
    return date < today ? kRed : kGreen;
}

std::optional<TColor> BestellCellColor(const TBestellCell& c) {
    const QString& n = c.fieldName;
    if (TotalColumn(n)) return clBtnFace;
    // Comes before the archive test, so an archived row keeps its status colour.
    if (Is(n, "Status")) {
        if (Null(c.value)) return std::nullopt;
        return BestellStatusColor(int(c.value.toLongLong()));
    }
    const bool archived = I(c.archiv) != 0;
    if ((Is(n, "Termin1") || Is(n, "Termin2")) && !archived) {
        if (Null(c.value)) return std::nullopt;
        return BestellTerminColor(c.value.toDate(), c.today);
    }
    // Date cells of archived rows end up here too, since the date rule above lets them through.
    // The rules below see only writable fields of rows that are not archived.
    if (archived || c.fieldReadOnly) return clBtnFace;
    if (Is(n, "LStatus")) {
        if (Null(c.value)) return std::nullopt;
        const qint64 s = c.value.toLongLong();
        if (s < 0 || s > 7) return clBtnFace;
        return c.partStatusColor ? c.partStatusColor(int(s)) : clBtnFace;
    }
    if (Is(n, "Lief1_BauteilAdr") || Is(n, "Lief2_BauteilAdr")) return DarkenColor(clWindow, 15);
    return std::nullopt;
}

std::optional<TColor> BPBestellCellColor(const QString& fieldName, const std::optional<QVariant>& status,
                                         const std::optional<QVariant>& archiv, bool rowHighlight) {
    std::optional<TColor> c;
    if (TotalColumn(fieldName)) {
        c = clBtnFace;
    } else if (Is(fieldName, "Status")) {
        // A missing field and a NULL value differ: the first leaves the cell uncoloured, the
        // second paints it in the window colour.
        if (!status) return std::nullopt;
        c = Null(*status) ? clWindow : BestellStatusColor(int(status->toLongLong()));
    } else {
        if (!archiv || I(*archiv) == 0) return std::nullopt;
        c = clBtnFace;
    }
    // System colours such as clBtnFace must be resolved to RGB first, or the XOR would change
    // their index bits. Yellow 0xA0FFFF becomes 0xBFE0E0.
    if (rowHighlight) c = ColorToRGB(*c) ^ 0x1F1F1Fu;
    return c;
}

TBestellLineStates BestellLineStates(const TBestellLineValues& v) {
    TBestellLineStates s;
    s.editable = v.active && I(v.archiv) == 0 && !v.readOnlyMode;
    const qint64 st = I(v.status);
    // open implies notStored, and both imply editable, so a closed dataset, an archived line or
    // read-only mode switches off all three.
    s.open = s.editable && (st == 0 || st == 4);
    s.notStored = s.editable && st != 3;
    return s;
}

TBestellEnable BestellLiefEnable(const TBestellLineValues& v) {
    const TBestellLineStates s = BestellLineStates(v);
    const qint64 use = I(v.useLief12);
    const qint64 st = I(v.status);
    TBestellEnable e;
    auto rule = [&e](const char* n, TControlProp p, bool value) { e.rules.push_back({n, p, value}); };
    using P = TControlProp;
    // Depends on the mode and not on editable: while no supplier is chosen (0 or NULL), the two
    // boxes stay enabled in every status.
    const bool chk = !v.readOnlyMode && (s.open || use == 0);
    rule("chkBestellLief1", P::Enabled, chk);
    rule("chkBestellLief2", P::Enabled, chk);
    for (const char* n : {"cboBestellAdr1", "cboBestellAdr2", "cboBestellBauteil", "edBestellMengeStck1", "edBestellMengeStck2"})
        rule(n, P::Enabled, s.open);
    for (const char* n : {"dbedBestellLief1Nr", "dbedBestellLief2Nr", "dbedBestellBez", "dbedBestellMenge"})
        rule(n, P::ReadOnly, !s.open);
    for (const char* n : {"dbedBestellLief1GP", "dbedBestellLief2GP", "dbedBestellLief1MVpe", "dbedBestellLief2MVpe"})
        rule(n, P::Enabled, false);
    rule("cboBestellCase", P::Enabled, s.open && v.bauteilIndex > 0);
    for (const char* n : {"cboBestellProjekt", "dbcboBestellAuftrag", "dbedBestellMenge1", "dbedBestellMenge2", "dbedBestellMenge3"})
        rule(n, P::Enabled, s.notStored);
    rule("dbedBestellSDatum", P::Enabled, s.editable);
    for (const char* n : {"dbedBestTerm1", "dbedBestTerm2"}) rule(n, P::ReadOnly, !s.notStored);
    for (const char* n : {"dbedHandbuch9", "dbedBestInfo", "DBMemoBestellen"}) rule(n, P::ReadOnly, !s.editable);
    // While the line is open both prices can be edited; after that only the chosen supplier's,
    // until the line is stored. With status 1 and supplier 1, ep1 is true and ep2 false.
    const bool ep1 = s.editable && (s.open || (use == 1 && s.notStored));
    const bool ep2 = s.editable && (s.open || (use == 2 && s.notStored));
    rule("dbedBestellLief1EP", P::Enabled, ep1);
    rule("dbedBestellLief2EP", P::Enabled, ep2);
    // Status 5 is in this list and in the next, so both booking buttons can be on at once;
    // BestellMengeColor has a branch of its own for that case.
    rule("btnBestellLiefBuch", P::Enabled, s.editable && (st == 0 || st == 1 || st == 5) && v.liefMengeVPE > 0.0);
    rule("btnBestellLagerBuch", P::Enabled, s.editable && (st == 2 || st == 5) && v.liefMengeVPE > 0.0);
    rule("spBestAuftragFct", P::Enabled, s.editable && !v.listEmpty);

    auto colour = [&e](const char* n, bool on) { e.colours.push_back({n, on ? clDefault : clBtnFace}); };
    for (const char* n : {"cboBestellAdr1", "cboBestellAdr2", "dbedBestellLief1Nr", "dbedBestellLief2Nr", "dbedBestellBez",
                          "cboBestellBauteil", "cboBestellCase", "dbedBestellMenge"})
        colour(n, s.open);
    for (const char* n : {"dbedBestellSDatum", "dbedHandbuch9", "dbedBestInfo", "DBMemoBestellen"}) colour(n, s.editable);
    colour("dbedBestellLief1EP", ep1);
    colour("dbedBestellLief2EP", ep2);
    colour("dbedBestellLief1MVpe", false);
    colour("dbedBestellLief2MVpe", false);
    auto term = [&](const char* n, const QVariant& d) {
        // Without a valid date the background only tells whether the line is finished (status 3 or
        // archived). With one, the date colour applies whatever the status, and the soft font is
        // asked for.
        if (Null(d) || !d.toDate().isValid())
            e.colours.push_back({n, st == 3 || I(v.archiv) != 0 ? clBtnFace : clDefault, clDefault, false});
        else
            e.colours.push_back({n, BestellTerminColor(d.toDate(), v.today), clDefault, true});
    };
    term("dbedBestTerm1", v.termin1);
    term("dbedBestTerm2", v.termin2);
    for (const char* n : {"dbedBestellMenge2", "dbedBestellMenge3", "dbcboBestellAuftrag", "cboBestellProjekt"})
        colour(n, s.notStored);
    return e;
}

std::optional<TColor> BestellMengeColor(const TBestellLieferung& l, double entered, bool liefEnabled, bool lagerEnabled) {
    const double o = l.Ordered();
    // a: more than is left to deliver; b: more than is left to store. With 10 ordered, 4 delivered
    // and 2 stored, 6 and 8 are left: if both buttons are on, entering 5 gives no colour, 7 yellow
    // (too much for one booking only) and 9 red.
    const bool a = entered > o - l.liefSum;
    const bool b = entered > o - l.lagerSum;
    if (liefEnabled && lagerEnabled) {
        if (a != b) return kYellow;
        if (a) return kRed;
        return std::nullopt;
    }
    if (liefEnabled) return a ? std::optional<TColor>(kRed) : std::nullopt;
    if (lagerEnabled) return b ? std::optional<TColor>(kRed) : std::nullopt;
    return std::nullopt;
}

TColor BestellMengeDefaultColor(bool readOnlyMode, bool editEnabled) { return readOnlyMode || !editEnabled ? clBtnFace : clDefault; }

}  // namespace vorak
