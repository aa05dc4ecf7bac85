/*
 * Wires the checkout payment page to the payment services, the app's own wallet signer, the
 * external wallet service, the screenshot picker and the clipboard. The page receives these as
 * callbacks that run while it is in use: they resolve where a crypto payment goes, start a wallet
 * transfer, report which wallets can pay and pick a proof image. Services and wallet objects are
 * captured as raw pointers and must outlive the page. A failure inside most of these callbacks is
 * turned into an empty or negative answer instead of being thrown at the page.
 */
#include "app/startup/ui/register_shop_pay_ui.h"

#include "app/startup/ui/register_wallet_cards_ui.h"
#include "app/startup/ui/wallet_ui_parts.h"
#include "app/startup/ui/window_parts.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "platform/image/file_picker.h"
#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "features/shop/order/ui/register_shop_pay_page.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "platform/wallet_signer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/order/shop_pay_services.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "services/money/balance/pay_method_kind.h"
#include "services/money/balance/ui/pay_method_icon.h"

#include <QPointer>

namespace zk {

namespace register_shop_pay_ui_detail {

// One payment screenshot from the platform's picker, at most 1600 x 1600 and 2 MiB; none when nothing was picked.
QCoro::Task<std::optional<ShopClaimShot>> pickShot() {
    // Looked up at each pick, so a picker that appears after registration is used. Without one the
    // answer is the same as for a cancelled pick.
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
    // The size is checked again on the bytes received, since the options are a request to the
    // picker. The limit is 2 * 1024 * 1024 = 2097152 bytes: a file of exactly that size passes,
    // one byte more yields none, without a message.
    if (picked.isEmpty() || picked.first().bytes.size() > o.maxSize) co_return std::nullopt;
    co_return ShopClaimShot{picked.first().bytes, picked.first().name};
}

// Which wallets can pay: the app's own when this device's vault can sign, an external one when bound and usable.
QCoro::Task<ShopPayCaps> capsOf(IWalletSigner* channel, ExtWalletService* ext, std::function<QString()> sn) {
    ShopPayCaps caps;
    // With the wallet feature off, the default capabilities go back and neither wallet is asked.
    if (!FeatureGate::isOn(QStringLiteral("wallet"))) co_return caps;
    if (channel) {
        try {
            // Readiness is awaited before the signing question, because the answer is read right
            // after it. A throw from either step counts as no local wallet and still lets the
            // external one be checked.
            co_await channel->walletCapabilityReady();
            caps.local = channel->supportsWalletSigning();
        } catch (...) {
            caps.local = false;
        }
    }
    // The account is read at this moment through sn, so a changed account is judged by its own
    // bound wallet. An unset sn asks with an empty account.
    caps.ext = !walletExternalPayerOf(ext, sn ? sn() : QString()).isEmpty();
    co_return caps;
}

}  // namespace register_shop_pay_ui_detail

void registerShopPayUi(Registry& reg, ShopPayUiDeps deps) {
    namespace d = register_shop_pay_ui_detail;
    ShopServices* shop = deps.shop;
    // Returning here registers nothing, as does the missing payment services check below.
    if (!shop || !deps.time) return;
    // Copied by value, so the page does not depend on the caller's TimeSource object staying
    // alive.
    const TimeSource time = *deps.time;
    // The app's one payment parts: the page and the session's flush share the sent store and its sender.
    ShopPayServices* services = deps.pay;
    if (!services) return;
    WalletUiParts* wallet = deps.wallet;
    IWalletSigner* channel = wallet ? wallet->vault.signer : nullptr;
    ExtWalletService* ext = wallet ? wallet->ext.service : nullptr;
    // The wallet's own account reader wins when it is set, otherwise the shop's is used. It is
    // kept as a function and not as a value, so each use reads the current account.
    std::function<QString()> sn = wallet && wallet->accountSn ? wallet->accountSn : shop->deps().accountSn;

    ShopPayPageDeps page;
    ShopPayDeps& pay = page.pay;
    pay.api = &services->calls();
    pay.sender = &services->sender();
    pay.time = time;
    // A coroutine lambda reaches its captures through the lambda object and not through its own
    // frame, so they must stay alive across the co_await below. This is why it is wrapped in
    // keepCaptures, as is the open callback. A failed network list gives no target.
    pay.resolve = keepCaptures([services](QString networkid, QString tokenid, ShopCryptoQuote quote,
                             QString storeName) -> QCoro::Task<std::optional<ShopCryptoTarget>> {
        try {
            const QList<ShopCryptoNet> nets = co_await services->payApi().cryptoNets();
            co_return shopCryptoTargetOf(nets, networkid, tokenid, quote, storeName);
        } catch (...) {
            co_return std::nullopt;
        }
    });
    pay.open = keepCaptures([channel, ext, sn](bool external, WalletMerchantPay merchant,
                                         std::function<void(const WalletTransferOutcome&)> onSent)
        -> QCoro::Task<ShopPayWalletStart> {
        WalletMerchantPayDeps w;
        w.channel = channel;
        w.sn = sn;
        // The external payer is asked for when the payment starts, not when the page is
        // registered, so a wallet bound in between counts.
        w.externalPayer = [ext](QString who) { return walletExternalPayerOf(ext, who); };
        w.busy = &showWalletTransferBusy;
        w.open = [](WalletSendPreset preset) -> QCoro::Task<> {
            openRoute(RouteId::mainWalletSend, {}, std::move(preset));
            co_return;
        };
        // No flag of its own: the transfer entries' registered one, so one start runs at a time.
        const WalletMerchantStart started = co_await startWalletMerchantPay(external, std::move(merchant), std::move(onSent), std::move(w));
        // Translates the wallet's result into the page's own enum, name for name. A new
        // WalletMerchantStart value needs a case here, otherwise it falls through to invalid
        // below.
        switch (started) {
        case WalletMerchantStart::opened: co_return ShopPayWalletStart::opened;
        case WalletMerchantStart::busy: co_return ShopPayWalletStart::busy;
        case WalletMerchantStart::invalid: co_return ShopPayWalletStart::invalid;
        case WalletMerchantStart::noLocal: co_return ShopPayWalletStart::noLocal;
        case WalletMerchantStart::noExternal: co_return ShopPayWalletStart::noExternal;
        }
        co_return ShopPayWalletStart::invalid;
    });
    pay.caps = [channel, ext, sn] { return d::capsOf(channel, ext, sn); };
    pay.pickShot = &d::pickShot;
    // The QPointer turns null when the guard is destroyed, and a later copy then does nothing.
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
