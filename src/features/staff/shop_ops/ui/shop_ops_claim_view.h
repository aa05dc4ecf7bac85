// One payment-code claim's page: the head card, the payment's figures, the
// buyer's proof (the reference with its copy button, the screenshot as a
// private picture kept across redraws of the same key) and the claim and
// verdict buttons the summary allows.
//
// Object names: "shopops_claim_view", "shopops_qrd_list", "shopops_qrd_error",
// "shopops_qrd_refresh_error", "shopops_qr_fail_<key>", "shopops_acts_unknown",
// "shopops_qrd_head", "shopops_qrd_due", "shopops_qrd_proof",
// "shopops_qrd_no_proof", "shopops_qrd_ref", "shopops_qrd_ref_copy",
// "shopops_qrd_ref_hidden", "shopops_qrd_shot" (the picture; its tile
// "shopops_qrd_shot_thumb"), "shopops_qrd_shot_hidden", "shopops_qr_claim",
// "shopops_qr_verdict", "admin_shop_ops_denied_qr".
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOpsClaimController;
class ShopPrivateImage;

class ShopOpsClaimView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsClaimView(ShopOpsClaimController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* proofCard();
    QWidget* shot();

    ShopOpsClaimController& m_c;
    QVBoxLayout* m_body = nullptr;
    QPointer<ShopPrivateImage> m_shot;
    QString m_shotKey;
};

}  // namespace zk
