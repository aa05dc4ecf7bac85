// The pairing page: the own code on a device without the account identity;
// on the device with it a start panel, then the camera (or why it cannot
// scan), and once a device is vouched for, the done hint.
//
// Object names: "device_pair_view", "pair_done", "pair_not_ready", "pair_qr_card",
// "pair_start_panel", "pair_scan_start", "pair_from_gallery", "pair_scanner",
// "pair_scan_prep", "pair_scan_resume", "pair_scan_gallery", "pair_scan_stop",
// "pair_scan_unavailable", "pair_scan_cancel".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class DevicePairController;

class DevicePairView : public QWidget {
    Q_OBJECT
public:
    explicit DevicePairView(DevicePairController& controller, QWidget* parent = nullptr);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void rebuild();
    QWidget* ownCode();
    QWidget* startPanel();
    QWidget* scanner();

    DevicePairController& m_controller;
    QVBoxLayout* m_box = nullptr;
    QWidget* m_shown = nullptr;
};

}  // namespace zk
