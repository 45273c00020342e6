#pragma once
// Optional extension libraries: LibVorakExt (field texts of the project pages, its function
// list and information text) and "Barcode.so" (DataMatrix). Each is loaded on first use and
// stays loaded; a failed load is retried, and logged, at every call. Nothing here throws.
// User-interface thread only.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "foundation/extlibs_abi.h"

namespace vorak {

extern QString ExtLibPath;          // from [Programm] Dll; empty = "LibVorakExt.so" via library search
extern QStringList ExtFunctionList; // names reported by GetDLLFct
extern QString BarcodeLibPath;      // program directory + "Barcode.so", formed on first use

// Database description passed to the field functions (no password, see extlibs_abi.h).
struct ExtDbContext {
    int dbType = 0;
    QString protocol, host, database, user;
    int port = 0;
};

// The modules of a DataMatrix drawn by the barcode library.
struct DatamatrixModules {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> modules;  // width*height, row by row, 1 = dark
    bool dark(int x, int y) const { return modules[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

// A library that runs inside the program must be one only its owner (or root) can change:
// an absolute path to a regular file owned by the user or root, neither the file nor its
// directory writable by group or others. reason gets a short text when refused.
bool IsTrustedCodeFile(const QString& path, QString* reason = nullptr);

void LoadExtLib();
void UnloadExtLib(bool Force);
void GetExtFunctions(QString& Text);
void GetExtInfo(QString& Text);
bool CallHistErrorCode(std::uint32_t window, const ExtDbContext& context, QString& Text);
bool CallRMACode(std::uint32_t window, const ExtDbContext& context, QString& Text);
bool CallKVAuftrag(std::uint32_t window, const ExtDbContext& context, QString& Text);

void LoadBarcodeLib();
void UnloadBarcodeLib(bool Force);
int CallBuildDatamatrix(DatamatrixModules& Bitmap, const QString& Text);

// Directory of the program file with trailing "/" used for "Barcode.so"; defaults to the
// application directory. Tests point it elsewhere.
void SetExtLibProgramDir(const QString& dir);

}  // namespace vorak
