// How any page asks for one scanned text (a tracking number, a barcode, a
// wallet address) without the scanner's dispatch. The scanner area provides it.
#pragma once

#include <QChar>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ScanPicker {
public:
    virtual ~ScanPicker() = default;
    // The scanned text, scanPickManual() when the user chose to type it, none
    // when the user left. barcodes: Code 128 is wanted too; manualLabel: when
    // not empty, a button offering manual entry.
    virtual QCoro::Task<std::optional<QString>> pickScanValue(bool barcodes = false, QString manualLabel = {}) = 0;

    // No code can equal it: a NUL before the name.
    static QString scanPickManual() { return QChar(u'\0') + QStringLiteral("scan_pick_manual"); }
};

}  // namespace zk
