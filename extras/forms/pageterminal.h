#pragma once
// The serial terminal of the extras page: connecting the port of the table file's settings,
// the received bytes shown as text, hex or through a conversion table (param rows 30), the
// send line with its history, the byte counters, pause and clear. The ring, the threads and
// the port live in extras/terminalsession.h; conversion and send bytes in extras/terminal.h.
// Registers UpdatecboTermCustom and rbTermChange by name.
// Sheet: tabExtraTerminal of pgExtra.
#include <QByteArray>
#include <QDateTime>
#include <vector>

#include "extras/terminal.h"
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageTerminal : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    void spTermConnectClick();
    void TermSerRecData(const QByteArray& chunk, quint32 generation);
    void spTermClearClick();
    void btnTermSendClick();
    // The bytes of a send line (false: the text holds a bad hex pair; nothing was sent).
    bool SendBytes(const QString& text, bool brk, bool cr, bool lf);
    void lstTermSendClick();
    // The port settings dialog; OK stores the settings and refreshes lbTermParam.
    void spTermParamClick();
    // The file's length as 4 bytes little-endian, then its bytes in blocks of 8,192.
    void spTermSendFileClick();
    // The view's lines into a UTF-8 text file ("SaveTerminal.txt" proposed; an existing file is
    // replaced only when confirmed).
    void spTermSaveClick();
    // A double-click on either counter resets it to 0.
    void edXCntClrDblClick(QObject* sender);
    void UpdatecboTermCustom();
    void rbTermChange(QObject* sender);
    // The conversion tables' dialog: OK reloads the list, Cancel goes back to ANSI.
    void spTermDWClick();

    qint64 RxCount() const { return rx_; }
    qint64 TxCount() const { return tx_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEnabledStates();
    TermMode Mode() const;
    const TTermTable* SelectedTable() const;

    std::vector<TTermTable> tables_;  // the entries of cboTermCustom
    qint64 rx_ = 0, tx_ = 0;
    QDateTime lastData_;  // TermLastData
    bool everConnected_ = false;
    QString lastFile_;  // TermLastFile
};

}  // namespace vorak
