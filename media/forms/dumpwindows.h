#pragma once
// The picture and music windows in the text dump (the import window registers itself with
// the music page).
namespace vorak {

void RegisterMediaDumpWindows();

}  // namespace vorak
