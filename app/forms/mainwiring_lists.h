#pragma once
// The list windows of the parts page's tools and of the documents' version menus: installed
// over the built main window.
namespace vorak {

class TfrmMain;

void InstallListWindows(TfrmMain* frm);

}  // namespace vorak
