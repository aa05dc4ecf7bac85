/*
 * Fills the scanner's rule slots from the services at hand, then registers the scan pages and the
 * pick service over one shared recipe for their deps. The rules sit in a permanent registry entry,
 * so the pages can point at them for good. Whatever belongs to the window, such as the camera
 * host, the file picker and the step-up verifier, is looked up at the moment of use, because it
 * may not exist yet when this runs.
 */
#include "app/startup/ui/register_scan_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/money/payment/ui/scan_pages.h"
#include "layout/main_layout_controller.h"
#include "layout/shell_controller.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "core/feature_gate/feature_gate.h"
#include "repositories/money/balance/balance_repository.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/money/balance/balance_api.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/chat/im/device_pairing.h"
#include "services/chat/im/group_join.h"
#include "services/shop/share/shop_link.h"
#include "widgets/secure_clipboard.h"

#include <QPointer>

namespace zk {

namespace register_scan_ui_detail {

// There are three outcomes: an exception when the window has no picker or host, nullopt when the
// user chose no file, and otherwise whatever the host read from the picture.
QCoro::Task<std::optional<QString>> pickImageCode() {
    FilePickSource* picker = windowFilePicker();
    PlatformPC* host = windowHost();
    if (!picker || !host) throw std::runtime_error("no image picker");
    const QList<PickedFile> files = co_await picker->pickPaths(PickFileType::image, false);
    if (files.isEmpty()) co_return std::nullopt;
    co_return co_await host->analyzeBarcodesImage(files.first().path);
}

// A store or product link opens its page in place of the scanner; the ids it
// hands on are valid shop ids (shopLinkOf checks them).
QCoro::Task<bool> openShopLink(QString text, ScanMoves moves) {
    // False tells the caller that the text is no shop link. A store link with merchant 12 opens
    // shopStore with merchantid=12; a product link with merchant 12 and product 7 opens
    // shopProduct with merchantid=12 and productid=7, plus locationid only when the link carries
    // one.
    const std::optional<ShopLink> link = shopLinkOf(text);
    if (!link) co_return false;
    RouteQuery query{{QStringLiteral("merchantid"), link->merchantId}};
    if (link->kind == ShopLinkKind::store) {
        // The store case returns before the product and location ids are read, as only a product
        // page takes them.
        moves.replace(RouteId::shopStore, query, {});
        co_return true;
    }
    query.append({QStringLiteral("productid"), link->productId});
    if (!link->locationId.isEmpty()) query.append({QStringLiteral("locationid"), link->locationId});
    moves.replace(RouteId::shopProduct, query, {});
    co_return true;
}

// The login, balance and shop link slots are filled in every case. The authenticator, im and
// pairing slots stay unfilled when their service is null.
void fillRules(const ScanUiDeps& scan, ScanRegistry& rules) {
    if (QPointer<AuthenticatorStore> store = scan.authenticator) {
        // A coroutine lambda reads its captures from the closure object, not from its own frame,
        // so the closure must still exist after each suspension; hence keepCaptures around this
        // and the other coroutine rules.
        rules.fill(scan_slot::authenticator, authenticatorScanRule(keepCaptures([store](QString uri) -> QCoro::Task<AddResult> {
                       // The store may have gone since the slots were filled; the scan then ends
                       // as unsupported.
                       if (!store) co_return AddResult::unsupported;
                       co_return co_await store->addFromUri(std::move(uri));
                   })));
    }
    // A login QR code of another device opens its confirmation page.
    rules.fill(scan_slot::qrLogin, qrLoginScanRule());
    // A pay code opens the merchant's collect page, a receive code the pay-to page.
    BalanceScanDeps balance;
    // The gate is asked at each call rather than once at start-up, so a change of the flag takes
    // effect without filling the slots again.
    balance.enabled = [] { return FeatureGate::isOn(QStringLiteral("balance")); };
    BalanceRepository* repository = scan.balance;
    const StepUpParts* stepUp = scan.stepUp;
    balance.resolve = keepCaptures([repository, stepUp](QString token) -> QCoro::Task<ScannedBalanceCode> {
        // The api is made anew for each code, because the verifier may appear only after this rule
        // was set. It is a local of the coroutine, so it stays alive across the await below.
        const BalanceApi api = BalanceApi::over(repository, stepUp ? stepUp->verifier.get() : nullptr);
        auto resolving = api.resolve(std::move(token));
        const BalanceResolved resolved = co_await std::move(resolving);
        ScannedBalanceCode code;
        if (const auto* receive = std::get_if<BalanceResolvedReceive>(&resolved)) {
            code.kind = ScannedBalanceCode::Kind::receive;
            code.record = *receive;
        } else {
            code.kind = ScannedBalanceCode::Kind::pay;
            // Anything but a receive code is taken as a pay code; std::get throws if the variant
            // holds neither.
            code.record = std::get<BalanceResolvedPaycode>(resolved);
        }
        co_return code;
    });
    rules.fill(scan_slot::balance, balanceScanRule(std::move(balance)));
    if (GroupJoin* join = scan.groupJoin) {
        rules.fill(scan_slot::im, imScanRule(keepCaptures([join](QString id, QString token) -> QCoro::Task<bool> {
                       co_return co_await join->apply(std::move(id), std::move(token));
                   })));
    }
    rules.fill(scan_slot::shopLink, &openShopLink);
    if (DevicePairing* pairing = scan.pairing) {
        // approve asks the user to confirm the device before it signs anything.
        rules.fill(scan_slot::pairing, pairingScanRule(
                                           keepCaptures([pairing](PairRequest request) -> QCoro::Task<PairResult> {
                                               co_return co_await pairing->approve(std::move(request));
                                           }),
                                           &DevicePairing::report));
    }
}

}  // namespace register_scan_ui_detail

ScanUi registerScanUi(Registry& reg, ScanUiDeps scan) {
    namespace d = register_scan_ui_detail;
    ScanUi out;
    // The registries are permanent and are put first, since the deps below keep a plain pointer to
    // the rules inside them.
    auto* registries = out.registries = reg.put(std::make_unique<StartupRegistries>(), {}, true);
    d::fillRules(scan, registries->scan);
    ShellSlots& shells = needPart(scan.shells, "shells");
    AppLifecycle* lifecycle = scan.lifecycle;
    const ShellSlot* payShell = &shells.pay;
    const ScanRegistry* rules = &registries->scan;
    const TimeSource* time = &needPart(scan.time, "time");
    // The recipe captures plain pointers by value, not this function's locals, so copies of it can
    // be run long after start-up. The scan pages and the pick service each get a copy and thus
    // share the same rules.
    const auto scanDeps = [rules, lifecycle, payShell, time]() {
        ScanDeps deps;
        // The host joins with the window, after the pages are set: reached when used.
        deps.createSource = [](bool barcodes) -> std::unique_ptr<ScanSource> {
            PlatformPC* host = windowHost();
            if (!host) throw std::runtime_error("no camera host");
            return host->createScanSource(barcodes);
        };
        deps.pickImageCode = [] { return d::pickImageCode(); };
        deps.rules = rules;
        deps.lifecycle = lifecycle;
        deps.backToPrevious = [payShell] {
            // The flag is reset only while the live shell is the pay layout; with no shell, or
            // another kind, the cast gives null and nothing happens.
            if (auto* pay = qobject_cast<PayLayoutController*>(payShell->live())) pay->backHome().set(false);
        };
        deps.time = *time;  // as registered at each visit
        return deps;
    };
    ScanPagesDeps pages;
    pages.scan = scanDeps;
    pages.payShell = payShell;
    const ShellSlot* mainShell = &shells.main;
    SecureClipboard* clipboard = scan.clipboard;
    pages.result = [clipboard, mainShell] {
        ScanResultDeps deps;
        deps.clipboard = clipboard;
        deps.shell = mainShell;
        return deps;
    };
    registerScanPages(std::move(pages));
    auto picker = std::make_unique<ScanPickService>(reg, scanDeps);
    // The service is registered under its interface, so other pages find it as ScanPicker. The
    // registry owns it, and the returned pointer only refers to it.
    out.picker = reg.put<ScanPicker>(std::move(picker), {}, true);
    return out;
}

}  // namespace zk
