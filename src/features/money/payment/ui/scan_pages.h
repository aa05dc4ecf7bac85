// The pages around the camera view: the scanner with a bar of its own (guest,
// authenticator and pick pages), the scan result page, and the pick service
// through which other pages ask for one scanned text.
#pragma once

#include "features/money/payment/scan_controller.h"
#include "features/money/payment/scan_result_controller.h"
#include "routing/scan_picker.h"

#include <QWidget>

#include <functional>

namespace zk {

class Registry;
class ScanResultController;

// A top bar (back, the controller's title, an optional manual button) over ScanView.
class ScanBarPage : public QWidget {
    Q_OBJECT
public:
    ScanBarPage(ScanController& controller, std::function<void()> onBack, QString manualLabel = {},
                std::function<void()> onManual = {}, QWidget* parent = nullptr);
};

class ScanResultView : public QWidget {
    Q_OBJECT
public:
    explicit ScanResultView(ScanResultController& controller, QWidget* parent = nullptr);
};

// Pushes a pick page per request, each with its own controller under
// "scan_pick_" and a process-wide counter, released when the page goes.
class ScanPickService : public ScanPicker {
public:
    // deps: as the scanner's, without rules (the pick page dispatches nothing).
    ScanPickService(Registry& scopes, std::function<ScanDeps()> deps);
    QCoro::Task<std::optional<QString>> pickScanValue(bool barcodes = false, QString manualLabel = {}) override;

private:
    Registry* m_scopes;
    std::function<ScanDeps()> m_deps;
    int m_count = 0;
};

struct ScanPagesDeps {
    // Builds the scanner's deps for one visit; shell and chrome as each route needs.
    std::function<ScanDeps()> scan;
    const ShellSlot* payShell = nullptr;
    std::function<ScanResultDeps()> result;
};

// "/pay/scan", "/guest_scan", "/totp_scan" and "/main/scan_result".
void registerScanPages(ScanPagesDeps deps);

}  // namespace zk
