// The page that adds a payment QR code as a pay method.
//
// Object names: "pm_add_qr_view", "pm_qr_loading", "pm_qr_error",
// "pm_qr_currencies", "pm_qr_currencies_error", "pm_qr_kinds_empty",
// "pm_qr_kind", "pm_qr_kind_error" / "pm_qr_kind_unavailable",
// "pm_qr_payee_self", "pm_qr_holder", "pm_qr_payee_other", "pm_qr_other_warn",
// "pm_qr_payee", "pm_qr_payee_self_btn", "pm_qr_label", "pm_qr_thumb",
// "pm_qr_pick", "pm_qr_decoding", "pm_qr_content", "pm_qr_image_error",
// "pm_qr_submit_error", "pm_qr_submit".
#pragma once

#include "features/money/balance/paymethod/pm_add_qr_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class PmAddQrView : public QWidget {
    Q_OBJECT
public:
    explicit PmAddQrView(PmAddQrController& controller, QWidget* parent = nullptr);
    ~PmAddQrView() override;

private:
    void later();
    void rebuild();

    PmAddQrController& m_controller;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    bool m_pending = false;
};

}  // namespace zk
