#pragma once
// The picture strip of a record as the pages see it: which pictures it is asked to show
// and which position it marks. The widget strip (media/forms/bildstrip.h) derives from it;
// a page's own strip object records the request and passes it on to the displaying strip
// the window attached with SetDisplay. The owner look-ups find the picture set of a
// related record, one or two SELECTs each with the ID bound.
#include <QString>
#include <optional>
#include <vector>

namespace vorak {

class TZConnection;

class TBildList {
public:
    explicit TBildList(const QString& name = {}) : Name(name) {}
    virtual ~TBildList();
    TBildList(const TBildList&) = delete;
    TBildList& operator=(const TBildList&) = delete;

    // Asks the strip to show the pictures of fotoID (the others 0 when unused): readOnly
    // shows the first set as not the record's own; bauteilID/treeTypID stand in when fotoID
    // is 0; fotoID2..4 are further sets; dir a folder whose pictures follow.
    virtual void SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2,
                           qint64 fotoID3, qint64 fotoID4, const QString& dir = {});
    // Marks (x, y) on the pictures showing side pos; pos -1 removes the mark.
    virtual void SetPosBauteil(int pos, double x, double y, double z);
    // Drops the pictures and the mark.
    virtual void Clear();

    // The strip that shows what this one is asked (not owned; nullptr: none). Either side may
    // go first: the link ends with it.
    void SetDisplay(TBildList* display);
    TBildList* Display() const { return display_; }

    struct Mark {
        double x = 0, y = 0, z = 0;
        bool operator==(const Mark&) const = default;
    };
    QString Name;
    bool ReadOnly = false;
    qint64 FotoID = 0, BauteilID = 0, TreeTypID = 0, FotoID2 = 0, FotoID3 = 0, FotoID4 = 0;
    QString Dir;
    int MarkPos = -1;
    std::optional<Mark> Position;

    // Picture set heads, 0 when none; an argument below 1 gives 0 without a query.
    static qint64 GetBauteilFotoID(TZConnection& conn, qint64 bauteilId);
    static qint64 GetBVarianteFotoID(TZConnection& conn, qint64 varianteId);
    static qint64 GetGehauseFotoID(TZConnection& conn, qint64 varianteId);  // the variant's package
    static qint64 GetKisteFotoID(TZConnection& conn, qint64 kisteId);
    static qint64 GetBKisteFotoID(TZConnection& conn, qint64 bkisteId);  // the box of a stock row
    static qint64 GetProjektFotoID(TZConnection& conn, qint64 projektId);  // a version: its main row's
    static qint64 GetDokuFotoID(TZConnection& conn, qint64 dokuId);
    // The type's picture: treeTypID when not 0, else the part's type.
    static qint64 GetBauteilTypFotoID(TZConnection& conn, qint64 bauteilId, qint64 treeTypId = 0);
    static qint64 GetAdrFotoID(TZConnection& conn, qint64 adrId);  // a contact without one: its address's

private:
    TBildList* display_ = nullptr;
    std::vector<TBildList*> feeders_;  // the strips whose display this one is
};

}  // namespace vorak
