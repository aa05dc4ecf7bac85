#include "app/startup/register_shop_pay.h"

#include "core/feature_gate/feature_gate.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/money/balance/balance_api.h"
#include "services/files/file_service.h"
#include "services/shop/kit/shop_services.h"

#include <QPointer>

namespace zk {

namespace register_shop_pay_detail {

ShopPayTransport transportOf(const ShopPayStartDeps& deps) {
    ShopPayTransport t;
    ShopRepository* repo = &deps.shop->repository();
    t.post = [repo](QString path, Json body, bool silent) { return repo->call(std::move(path), std::move(body), silent); };
    BalanceRepository* balance = deps.balance;
    const StepUpParts* stepUp = deps.stepUp;
    t.stepUp = keepCaptures([balance, stepUp](QString path, Json body,
                                 std::function<bool(const std::optional<TxSummary>&)> guard)
        -> QCoro::Task<std::optional<Json>> {
        // The checkout's trading step-up is its points payment: the prompt for a missing password says so.
        const BalanceApi api(BalanceApi::httpPost(balance), BalanceApi::openValidateWith(stepUp ? stepUp->verifier.get() : nullptr),
                             [] { return balanceAskTradingPwd(QStringLiteral("balance_tradingpwd_desc_points")); });
        auto step = api.stepUpTrading(std::move(path), std::move(body), std::move(guard));
        co_return co_await step;
    });
    if (QPointer<FileService> files = deps.files) {
        t.shotUpload = keepCaptures([files](QString merchantid, QString orderid, QString payid,
                               ShopClaimShot shot) -> QCoro::Task<std::optional<QString>> {
            if (!files) co_return std::nullopt;
            const Json scope{{"merchantid", toStd(merchantid)}, {"use", "claim"}, {"orderid", toStd(orderid)},
                             {"payid", toStd(payid)}};
            const QString type = shot.contentType();
            auto up = files->uploadScoped(true, std::move(shot.bytes), type, scope, shot.name, QStringLiteral("shop_priv"));
            const std::optional<FileRecord> stored = co_await up;
            if (!stored || stored->filekey.isEmpty()) co_return std::nullopt;
            co_return QString(stored->filekey);
        });
    }
    return t;
}

}  // namespace register_shop_pay_detail

ShopPayServices* registerShopPay(Registry& reg, ShopPayStartDeps deps) {
    if (!deps.shop || !deps.balance || !deps.time)
        throw std::logic_error("the checkout payment needs the shop, the balance and the clock");
    ShopPayServicesDeps d;
    d.transport = register_shop_pay_detail::transportOf(deps);
    ShopRepository* repo = &deps.shop->repository();
    d.payApiPost = [repo](QString path, Json body, bool silent) { return repo->call(std::move(path), std::move(body), silent); };
    const StepUpParts* stepUp = deps.stepUp;
    d.payApiStepUp = ShopPayApi::defaultStepUp(d.payApiPost, [stepUp] { return stepUp ? stepUp->verifier.get() : nullptr; });
    QPointer<AppLockService> lock(deps.appLock);
    d.sent.owner = deps.accountSn;
    d.sent.lock = [lock]() -> AppLockCipher* { return lock.data(); };
    d.sent.clock = deps.time->clock;
    // Without an app lock the device's key seals them, so a restart still knows what was sent.
    d.sent.deviceKey = [lock]() -> AppLockCipher* { return lock ? &lock->deviceCipher() : nullptr; };
    d.sent.lockSet = [lock] { return lock && lock->hasPin(); };
    d.time = deps.time;
    d.lifecycle = deps.lifecycle;
    ShopPayServices* pay = reg.put(std::make_unique<ShopPayServices>(std::move(d)), {}, true);
    if (SessionHooks* hooks = deps.session) {
        hooks->addSessionActive(QStringLiteral("shop crypto sent"), [pay](QString) -> QCoro::Task<> {
            if (FeatureGate::isOn(QStringLiteral("shop_preview")))
                runDetached(pay->flushSent(), QStringLiteral("shop crypto sent"));
            co_return;
        });
    }
    if (lock) {
        QObject::connect(lock.data(), &AppLockService::keyOpened, &pay->sentStore(),
                         [pay] { runDetached(pay->sentStore().writeHeld(), QStringLiteral("shop crypto sent")); });
    }
    return pay;
}

}  // namespace zk
