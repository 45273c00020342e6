#pragma once
// The technical-data windows and frames in the text dump.
namespace vorak {

void RegisterTechdataDumpWindows();

}  // namespace vorak
