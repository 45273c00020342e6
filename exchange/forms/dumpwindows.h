#pragma once
// The database transfer window in the text dump.
namespace vorak {

void RegisterExchangeDumpWindows();

}  // namespace vorak
