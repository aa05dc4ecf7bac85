#include "app/startup/ui/register_shop_pay_ui.h"

#include "app/startup/ui/register_wallet_cards_ui.h"
#include "app/startup/ui/wallet_ui_parts.h"
#include "app/startup/ui/window_parts.h"
#include "core/clock.h"
#include "core/snackbar_util.h"
#include "platform/image/file_picker.h"
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "features/shop_order/ui/register_shop_pay_page.h"
#include "features/wallet_send/wallet_send_entry.h"
#include "page_parts/step_up/step_up_parts.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/balance/balance_api.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/files/file_service.h"
#include "services/shop/shop_services.h"
#include "services/shop_order/shop_crypto_sender.h"
#include "services/shop_order/shop_crypto_sent.h"
#include "services/shop_order/shop_pay_api.h"
#include "services/shop_order/shop_pay_calls.h"
#include "services/step_up/step_up_verifier.h"
#include "services/wallet/wallet_channel.h"
#include "services/wallet_ext/ext_wallet_service.h"
#include "services/balance/pay_method_kind.h"
#include "services/balance/ui/pay_method_icon.h"

#include <QPointer>

namespace zk {

namespace register_shop_pay_ui_detail {

ShopPayTransport transportOf(ShopServices* shop, BalanceRepository* balance, const StepUpParts* stepUp) {
    ShopPayTransport t;
    ShopRepository* repo = &shop->repository();
    t.post = [repo](QString path, Json body, bool silent) { return repo->call(std::move(path), std::move(body), silent); };
    t.stepUp = [balance, stepUp](QString path, Json body, step_up::TxGuard guard) -> QCoro::Task<std::optional<Json>> {
        const BalanceApi api = BalanceApi::over(balance, stepUp ? stepUp->verifier.get() : nullptr);
        auto step = api.stepUpTrading(std::move(path), std::move(body), std::move(guard));
        co_return co_await step;
    };
    FileService* files = shop->deps().files;
    t.shotUpload = [files](QString merchantid, QString orderid, QString payid,
                           ShopClaimShot shot) -> QCoro::Task<std::optional<QString>> {
        if (!files) co_return std::nullopt;
        const Json scope{{"merchantid", toStd(merchantid)}, {"use", "claim"}, {"orderid", toStd(orderid)},
                         {"payid", toStd(payid)}};
        const QString type = shot.contentType();
        auto up = files->uploadScoped(false, shot.bytes, type, scope, shot.name, QStringLiteral("shop_priv"));
        const std::optional<FileRecord> record = co_await up;
        if (!record || record->filekey.isEmpty()) co_return std::nullopt;
        co_return QString(record->filekey);
    };
    return t;
}

// One payment screenshot from the platform's picker, at most 1600 x 1600 and 2 MiB; none when nothing was picked.
QCoro::Task<std::optional<ShopClaimShot>> pickShot() {
    FilePickSource* picker = windowFilePicker();
    if (!picker) co_return std::nullopt;
    PickOptions o;
    o.width = 1600;
    o.height = 1600;
    o.shouldCompress = true;
    o.maxSize = 2 * 1024 * 1024;
    QList<PickedFileData> picked;
    try {
        auto picking = picker->pickFiles(PickFileType::image, o);
        picked = co_await picking;
    } catch (const PlatformPickError& e) {
        SnackbarUtil::show(Result::fromError(e.message()));
        co_return std::nullopt;
    }
    if (picked.isEmpty() || picked.first().bytes.size() > o.maxSize) co_return std::nullopt;
    co_return ShopClaimShot{picked.first().bytes, picked.first().name};
}

// Which wallets can pay: the app's own when this device's vault can sign, an external one when bound and usable.
QCoro::Task<ShopPayCaps> capsOf(WalletChannel* channel, ExtWalletService* ext, std::function<QString()> sn) {
    ShopPayCaps caps;
    if (!FeatureGate::isOn(QStringLiteral("wallet"))) co_return caps;
    if (channel) {
        try {
            co_await channel->capabilityReady();
            caps.local = channel->supportsWalletSigning();
        } catch (...) {
            caps.local = false;
        }
    }
    caps.ext = !walletExternalPayerOf(ext, sn ? sn() : QString()).isEmpty();
    co_return caps;
}

}  // namespace register_shop_pay_ui_detail

void registerShopPayUi(Registry& reg, ShopPayUiDeps deps) {
    namespace d = register_shop_pay_ui_detail;
    ShopServices* shop = deps.shop;
    if (!shop || !deps.time) return;
    const TimeSource time = *deps.time;
    auto* calls = reg.put(std::make_unique<ShopPayCalls>(d::transportOf(shop, deps.balance, deps.stepUp)), {}, true);
    // The sent store and its sender outlive every page, so a transfer reported after the page closed is still kept.
    ShopCryptoSentDeps sentDeps;
    sentDeps.owner = shop->deps().accountSn;
    sentDeps.lock = shop->deps().appLock;
    sentDeps.clock = time.clock;
    ShopCryptoSentStore* store = reg.put(std::make_unique<ShopCryptoSentStore>(std::move(sentDeps)), {}, true);
    ShopCryptoSenderDeps senderDeps;
    senderDeps.store = store;
    senderDeps.submit = [calls](ShopCryptoSent s) { return calls->cryptoSubmit(s.m, s.o, s.payid, s.i, s.tx); };
    senderDeps.time = deps.time;
    senderDeps.lifecycle = deps.lifecycle;
    ShopCryptoSender* sender = reg.put(std::make_unique<ShopCryptoSender>(std::move(senderDeps)), {}, true);
    WalletUiParts* wallet = deps.wallet;
    WalletChannel* channel = wallet ? wallet->vault.channel : nullptr;
    ExtWalletService* ext = wallet ? wallet->ext.service : nullptr;
    std::function<QString()> sn = wallet && wallet->accountSn ? wallet->accountSn : shop->deps().accountSn;

    ShopPayPageDeps page;
    ShopPayDeps& pay = page.pay;
    pay.api = calls;
    pay.sender = sender;
    pay.time = time;
    pay.resolve = [post = ShopPayApi::Post([repo = &shop->repository()](QString path, Json body) {
                       return repo->call(std::move(path), std::move(body), true);
                   })](QString networkid, QString tokenid, ShopCryptoQuote quote,
                       QString storeName) -> QCoro::Task<std::optional<ShopCryptoTarget>> {
        try {
            ShopPayApi api(post);
            const QList<ShopCryptoNet> nets = co_await api.cryptoNets();
            co_return shopCryptoTargetOf(nets, networkid, tokenid, quote, storeName);
        } catch (...) {
            co_return std::nullopt;
        }
    };
    pay.open = [channel, ext, sn](bool external, WalletMerchantPay merchant,
                                         std::function<void(const WalletTransferOutcome&)> onSent)
        -> QCoro::Task<ShopPayWalletStart> {
        WalletMerchantPayDeps w;
        w.channel = channel;
        w.sn = sn;
        w.externalPayer = [ext](QString who) { return walletExternalPayerOf(ext, who); };
        w.busy = &showWalletTransferBusy;
        w.open = [](WalletSendPreset preset) -> QCoro::Task<> {
            openRoute(RouteId::mainWalletSend, {}, std::move(preset));
            co_return;
        };
        // No flag of its own: the transfer entries' registered one, so one start runs at a time.
        const WalletMerchantStart started = co_await startWalletMerchantPay(external, std::move(merchant), std::move(onSent), std::move(w));
        switch (started) {
        case WalletMerchantStart::opened: co_return ShopPayWalletStart::opened;
        case WalletMerchantStart::busy: co_return ShopPayWalletStart::busy;
        case WalletMerchantStart::invalid: co_return ShopPayWalletStart::invalid;
        case WalletMerchantStart::noLocal: co_return ShopPayWalletStart::noLocal;
        case WalletMerchantStart::noExternal: co_return ShopPayWalletStart::noExternal;
        }
        co_return ShopPayWalletStart::invalid;
    };
    pay.caps = [channel, ext, sn] { return d::capsOf(channel, ext, sn); };
    pay.pickShot = &d::pickShot;
    QPointer<ClipboardGuard> clipboard(deps.clipboard);
    pay.copy = [clipboard](QString text) {
        if (clipboard) clipboard->copy(text);
    };
    page.lifecycle = deps.lifecycle;
    page.view.qrEntries = deps.qrEntries;
    page.view.qrIcon = [](int qrKind, QWidget* parent) -> QWidget* { return new PayMethodIcon(PayMethodKind::qr(qrKind), parent); };
    registerShopPayPage(std::move(page));
}

}  // namespace zk
