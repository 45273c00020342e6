#pragma once
// Reads a ZIP archive held in memory (libzip, loaded at first use).
//   TZipReader zip;
//   if (!zip.Open(*FindResource("Hilfe", "ZIP"))) log(zip.ErrorString());
//   QByteArray page; if (zip.Read("Index.htm", page)) ...
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorak {

class TZipReader {
public:
    TZipReader() = default;
    ~TZipReader();
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    // The archive bytes are copied. False with ErrorString() when they are no archive.
    bool Open(const QByteArray& archive);
    void Close();
    bool IsOpen() const { return zip_ != nullptr; }
    // Member names in archive order (folders end with "/").
    QStringList Names() const;
    bool Contains(const QString& name) const;
    // The unpacked bytes of a member; false with ErrorString() naming a missing member.
    bool Read(const QString& name, QByteArray& data);
    QString ErrorString() const { return error_; }

private:
    QByteArray data_;
    void* zip_ = nullptr;
    QString error_;
};

}  // namespace vorak
