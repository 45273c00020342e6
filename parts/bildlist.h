#pragma once
// The picture strip of a record as the pages see it: which pictures it is asked to show
// and which storage position it marks. The strip's own widget and loading belong to the
// picture library; until it is there the strip keeps what it was asked. The look-ups
// of picture IDs are one SELECT each.
#include <QString>
#include <optional>

namespace vorak {

class TZConnection;

class TBildList {
public:
    explicit TBildList(const QString& name = {}) : Name(name) {}
    virtual ~TBildList() = default;

    // Asks the strip to show the pictures of fotoID (the others 0 when unused).
    virtual void SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2,
                           qint64 fotoID3, qint64 fotoID4, const QString& dir = {});
    // Marks (x, y) on the pictures; pos -1 removes the mark.
    virtual void SetPosBauteil(int pos, double x, double y, double z);
    // Drops the pictures and the mark.
    virtual void Clear();

    struct Mark {
        double x = 0, y = 0, z = 0;
        bool operator==(const Mark&) const = default;
    };
    QString Name;
    bool ReadOnly = false;
    qint64 FotoID = 0, BauteilID = 0, TreeTypID = 0, FotoID2 = 0, FotoID3 = 0, FotoID4 = 0;
    std::optional<Mark> Position;

    // Picture IDs, 0 when none.
    static qint64 GetAdrFotoID(TZConnection& conn, qint64 adrId);  // a contact without one: its parent's
    static qint64 GetBauteilFotoID(TZConnection& conn, qint64 bauteilId);
    static qint64 GetBauteilTypFotoID(TZConnection& conn, qint64 bauteilId);
    static qint64 GetBKisteFotoID(TZConnection& conn, qint64 bkisteId);  // the box of a stock row
    static qint64 GetBVarianteFotoID(TZConnection& conn, qint64 varianteId);
    static qint64 GetGehauseFotoID(TZConnection& conn, qint64 varianteId);  // the variant's package
};

}  // namespace vorak
