#include "app/startup/register_shop_refund_evidence.h"

#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "core/keep_captures.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/shop/order/shop_pay_services.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_payout_proof.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_password.h"

namespace zk {

ShopRefundEvidenceParts::ShopRefundEvidenceParts() = default;
ShopRefundEvidenceParts::~ShopRefundEvidenceParts() = default;
ShopRefundEvidenceParts::ShopRefundEvidenceParts(ShopRefundEvidenceParts&&) noexcept = default;
ShopRefundEvidenceParts& ShopRefundEvidenceParts::operator=(ShopRefundEvidenceParts&&) noexcept = default;

ShopRefundEvidenceParts makeShopRefundEvidence(const StartupServices& s) {
    ShopRefundEvidenceParts out;
    E2eAccountIdentity* identity = s.im.e2e ? &s.im.e2e->account() : nullptr;
    out.evidence = std::make_unique<ShopImEvidence>(identity, s.im.store);

    ShopRefundProofs::Ports ports;
    ports.pay = s.shopPay ? &s.shopPay->payApi() : nullptr;
    ports.channel = s.vault.signer;
    if (WalletPassword* password = s.vault.password)
        ports.derive = [password](QString sn, QString typed) { return password->derive(std::move(sn), std::move(typed)); };
    ports.ext = s.walletExt.service;
    ports.sn = s.accountSn;
    if (s.time) ports.timers = s.time->oneShot;
    // The wallet password sheet the setup pages fill, read when it is asked for.
    if (AppExtensions* ext = s.extensions) {
        const Clock* clock = s.time ? s.time->clock : &Clock::system();
        ports.askPassword = keepCaptures([ext, clock](QString title, WalletVaultState state,
                                         ShopRefundProofs::PasswordCheck check) -> QCoro::Task<bool> {
            WalletPasswordSheet* sheet = ext->wallet.passwordSheet.get();
            if (!sheet) co_return false;
            WalletVaultStatus status;
            status.waitMs = state.waitMsAt(clock->nowMs());
            status.locked = status.waitMs > 0;
            co_return co_await sheet->show(title, status, std::move(check));
        });
    }
    out.proofs = std::make_unique<ShopRefundProofs>(std::move(ports));
    return out;
}

}  // namespace zk
