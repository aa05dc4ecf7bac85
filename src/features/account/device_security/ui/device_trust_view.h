// Tab 2 of the device page: the trusted devices (untrust, offered only while
// two or more are trusted), this device's trust claim and the passkeys.
//
// Object names: "device_trusted_hint", "device_trusted_card", rows
// "device_trusted_<id>", "device_untrust_<id>", "device_no_trusted",
// "device_claim_card", "device_claim_button", "device_claim_pending",
// "device_claim_cancel"; "device_passkey_section", "device_passkey_unsupported",
// "device_passkey_card", rows "device_passkey_<id>" with
// "device_passkey_delete_<id>", "passkey_none", "device_passkey_add".
#pragma once

#include <QWidget>

namespace zk {

class DeviceTabPage;
class DeviceTrustController;

class DeviceTrustView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceTrustView(DeviceTrustController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* trustedCard();
    QWidget* claimSection();
    QWidget* passkeySection();

    DeviceTrustController& m_controller;
    DeviceTabPage* m_page;
};

}  // namespace zk
