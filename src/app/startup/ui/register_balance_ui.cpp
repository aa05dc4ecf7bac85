/*
 * Wires the window's money pages in this order: balance pages, pay code, pending request push, pay
 * methods, receive page and the pages a scan opens. The first section builds the shared page
 * callbacks and avatar ports, and the later ones copy them, so they have to be complete by then.
 * The pay code section in turn lends its dialogs, toasts and transfer opener to the push sheet and
 * the scan pages. Services such as auth, files and clipboard are held through QPointer and tested
 * at use; repositories, points, wallet signer and time source are plain pointers that have to
 * outlive the pages.
 */
#include "app/startup/ui/register_balance_ui.h"

#include "app/startup/register_balance.h"
#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/money/balance/code/pending_push.h"
#include "features/money/balance/code/ui/register_pending_sheet.h"
#include "features/money/balance/code/ui/register_paycode_page.h"
#include "features/money/balance/code/ui/register_scan_pay_pages.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "core/net/http_provider.h"
#include "services/push/push_service.h"
#include "features/money/balance/paymethod/ui/register_pay_method_pages.h"
#include "features/money/balance/receive/ui/register_receive_page.h"
#include "features/money/balance/ui/register_balance_pages.h"
#include "core/clock.h"
#include "core/controller/dialogs.h"
#include "core/feature_gate/feature_gate.h"
#include "core/uncaught_error.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "services/files/file_service.h"
#include "platform/image/file_picker.h"
#include "platform/platform_pc.h"
#include "repositories/files/file_repository.h"
#include "services/files/image_saver.h"
#include "repositories/money/balance/balance_repository.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/balance_uncertain_keys.h"
#include "services/chat/im/im_service.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/wallet/state/pay_crypto_assets.h"

#include "core/keep_captures.h"
#include "core/text/big_int.h"
#include "widgets/dict_service.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryFile>

#include <QGuiApplication>
#include <QPointer>

namespace zk {

namespace register_balance_ui_detail {

// Builds the receive page's dependencies. The balance argument must already hold its api, which is
// copied here, and deps.time is dereferenced untested, relying on the needPart check that
// registerBalanceUi makes first.
std::shared_ptr<ReceivePageUiDeps> receiveDeps(const BalanceUiDeps& deps, const BalancePageDeps& balance,
                                               ImAvatarPorts avatars) {
    const BalancePoints* points = deps.points;
    auto ui = std::make_shared<ReceivePageUiDeps>();
    ReceivePageDeps& d = ui->page;
    d.api = balance.api;
    QPointer<AuthService> auth(deps.auth);
    d.me = [auth] {
        // Signed out, or with the auth service gone, the page gets an empty peer.
        if (!auth || !auth->loggedIn().get()) return BalancePeer{};
        const UserSafeStore& u = auth->userSafe();
        return BalancePeer{u.sn, u.name, u.avatar, {}};
    };
    const TimeSource* time = deps.time;
    // The page gets a copy of the time source as it is now, while currentTime copies it afresh at
    // each call. A later change to the source is seen only through currentTime.
    d.time = *time;
    ui->currentTime = [time] { return *time; };
    d.askDanger = [](QString title, QString content, QString verb) -> QCoro::Task<bool> {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) co_return false;
        ConfirmDialogArgs args{std::move(title), std::move(content), std::move(verb), {}, true};
        co_return co_await dialogs->confirmDialog(std::move(args));
    };
    // The save runs detached, so the page doesn't wait for it. With the saver gone, the request
    // does nothing.
    d.saveRegion = [saver = QPointer<ImageSaver>(deps.saver)](QPointer<QObject> region) {
        if (saver)
            runDetached(saver->saveBoundary(std::move(region), QStringLiteral("receive_code.png")),
                        QStringLiteral("receive code save"));
    };
    d.toast = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    IWalletSigner* wallet = deps.vault;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure has to live until the last resume. That is why the capturing coroutines here go
    // through keepCaptures; those without captures don't need it.
    d.cryptoAccount = keepCaptures([auth, points, wallet]() -> QCoro::Task<std::optional<QString>> {
        // With nobody signed in, sn is empty and the lookup below still runs with it.
        const QString sn = auth && auth->loggedIn().get() ? auth->sn() : QString();
        ReceiveWalletHost host;
        // Without a wallet signer the three host callbacks stay empty functions.
        if (IWalletSigner* vault = wallet) {
            host.capabilityReady = [vault] { return vault->walletCapabilityReady(); };
            host.supportsSigning = [vault] { return vault->supportsWalletSigning(); };
            host.walletExists = [vault](QString who) { return vault->walletExists(std::move(who)); };
        }
        std::function<QCoro::Task<bool>(QString)> registered;
        std::function<QString(QString)> ext;
        // Both points are read at each call, so a provider that fills them after registration is
        // still found. An unfilled point leaves its function empty.
        if (points && points->receiveRegisteredAny) registered = points->receiveRegisteredAny.function();
        if (points && points->receiveExtPayerKey) ext = points->receiveExtPayerKey.function();
        co_return co_await receiveCryptoAccountFor(std::move(ext), std::move(host), std::move(registered), sn);
    });
    QPointer<FileService> files(deps.files);
    d.fetchSealed = keepCaptures([files](QString url) -> QCoro::Task<std::optional<QByteArray>> {
        if (!files) co_return std::nullopt;
        co_return co_await files->getPresigned(std::move(url), BalanceReceiveController::kSealedCap);
    });
    d.openSealed = keepCaptures([files](QByteArray sealed, QByteArray key) -> QCoro::Task<std::optional<QByteArray>> {
        if (!files) co_return std::nullopt;
        co_return co_await files->openSealed(std::move(sealed), std::move(key));
    });
    d.go = [](RouteId route) -> QCoro::Task<> { co_await pushRoute(route); };
    QPointer<ClipboardGuard> clipboard(deps.clipboard);
    // The result tells the page whether the text went to the clipboard guard; false means the
    // guard is gone.
    d.copy = [clipboard](QString text) {
        if (!clipboard) return false;
        clipboard->copy(text);
        return true;
    };
    // Answers the function that ends the hold. That function shares ownership of the hold and so
    // keeps it alive until it is destroyed. With no screen service it is a function that does
    // nothing, so the caller can call the result without a test.
    d.holdSecure = [screen = QPointer<ScreenService>(deps.screen)](std::function<bool()> alive) -> std::function<void()> {
        if (!screen) return [] {};
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(QStringLiteral("balance_receive"), std::move(alive));
        return [hold] {
            if (hold) hold->release();
        };
    };
    // The gate is asked at each call, so a change of the feature shows without registering the
    // page again.
    d.walletOn = [] { return FeatureGate::isOn(QStringLiteral("wallet")); };
    std::function<QWidget*(const QString&)> pane;
    // Decided once, unlike the two points read above: if receiveCryptoPane is unfilled now, the
    // page has no pane even if a provider comes later. Once set, the callback uses the point
    // without another test, so it has to stay filled.
    if (points && points->receiveCryptoPane) pane = [points](const QString& account) { return points->receiveCryptoPane(account); };
    ui->parts = receiveViewParts(avatars, std::move(pane));
    // Qt drops the connection when context is destroyed, which bounds the life of onState. Hidden
    // and suspended both arrive as background.
    ui->appStates = [](QObject* context, std::function<void(BalanceReceiveController::AppState)> onState) {
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, context, [onState](Qt::ApplicationState s) {
            using S = BalanceReceiveController::AppState;
            if (s == Qt::ApplicationActive) onState(S::resumed);
            else if (s == Qt::ApplicationInactive) onState(S::inactive);
            else onState(S::background);
        });
    };
    return ui;
}

// Asks for a yes to a risky step. With no dialog host the answer is false, as if the user had
// declined, so the step is never taken unasked.
QCoro::Task<bool> askDanger(QString title, QString content, QString verb) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    ConfirmDialogArgs args{std::move(title), std::move(content), std::move(verb), {}, true};
    co_return co_await dialogs->confirmDialog(std::move(args));
}

}  // namespace register_balance_ui_detail

void registerBalanceUi(Registry& reg, BalanceUiDeps deps) {
    const BalanceServices& balance = needPart(deps.balance, "balance");
    BalanceRepository* repository = &needPart(balance.repository, "balance.repository");
    // These two are checked here for their start-up error only; the pointers are used further
    // down, and the time source is dereferenced there without another test.
    needPart(deps.auth, "session.auth");
    needPart(deps.time, "time");
    auto ui = std::make_shared<BalancePagesUiDeps>();
    // A reference into ui, so whatever is set through it is what the pages share. A callback that
    // outlives this function has to capture it by copy, as sheetBase does below.
    BalancePageDeps& page = ui->page;
    const StepUpParts* stepUp = deps.stepUp;
    // The verifier is read at each call because the step-up parts may be filled after this
    // registration; until then the api is built with a null one.
    page.api = [repository, stepUp] { return BalanceApi::over(repository, stepUp ? stepUp->verifier.get() : nullptr); };
    QPointer<AuthService> auth(deps.auth);
    page.selfSn = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
    // Whether there are points is settled now, but the walletFiat point itself is looked up at
    // each call and gives an empty string while unfilled.
    if (const BalancePoints* points = deps.points) {
        page.walletFiat = [points](QString sn) {
            return points->walletFiat ? points->walletFiat(std::move(sn)) : QString();
        };
    }
    page.open = [](RouteId route, std::any argument) { openRoute(route, {}, std::move(argument)); };
    page.openAndWait = [](RouteId route, std::any argument) -> QCoro::Task<> {
        co_await pushRoute(route, {}, std::move(argument));
    };
    page.replace = [](RouteId route, std::any argument) { replaceRoute(route, {}, std::move(argument)); };
    page.back = [](RouteId fallback) { safeBack(routePath(fallback)); };
    page.say = [](QString text) { SnackbarUtil::say(text, MessageType::info); };
    page.warn = [](QString text) { SnackbarUtil::say(text, MessageType::warn); };
    // A plain address, not a QPointer, so the friends object has to outlive the pages.
    if (deps.im) page.friends = &deps.im->friends();
    page.uncertain = &needPart(balance.uncertain, "balance.uncertain");
    QPointer<ImService> im(deps.im);
    ui->avatars = ImAvatarPorts{deps.avatars, [im] { return im ? im->mySn() : QString(); }};
    registerBalancePages(ui);

    auto paycode = std::make_shared<PaycodePageUiDeps>();
    // A copy, not a link: a callback set on ui->page after this line would not reach the pay code
    // page.
    paycode->page = ui->page;
    paycode->avatars = ui->avatars;
    paycode->time = deps.time;
    // Null means that the auth service is gone; otherwise the address belongs to that service and
    // is valid only while it lives.
    paycode->locked = [auth]() -> const Rx<bool>* { return auth ? &auth->unlocking() : nullptr; };
    // A loader given by the caller wins; the one below is built only when this is empty.
    paycode->payCryptoAssets = deps.payCryptoAssets;
    // The wallet's own loader, local coins only: a code is paid from this device.
    if (!paycode->payCryptoAssets) {
        if (const PayCryptoAssetsLoader* loader = deps.payAssets) {
            paycode->payCryptoAssets = keepCaptures([loader]() -> QCoro::Task<QList<PaySource>> {
                auto loading = loader->load(std::nullopt, true);
                const PayCryptoAssets assets = co_await std::move(loading);
                QList<PaySource> out;
                for (const WalletAsset& a : assets.assets) {
                    // An amount the asset doesn't carry stays empty instead of becoming zero. With
                    // balance "1500000" and no fiatCents, the source gets the parsed 1500000 and
                    // empty cents, so an unknown value can be told from a worthless coin.
                    std::optional<BigInt> balance, cents;
                    if (a.balance) balance = parseBigInt(*a.balance);
                    if (a.fiatCents) cents = parseBigInt(*a.fiatCents);
                    out.append(PaySource::ofCrypto(a.network, a.token, balance, cents, assets.fiat));
                }
                co_return out;
            });
        }
    }
    paycode->walletOn = [] { return FeatureGate::isOn(QStringLiteral("wallet")); };
    // One log serves both the pay code page and the push opener, which gets the same pointer
    // below.
    paycode->issuedLog = reg.put(std::make_unique<PaycodeIssuedLog>(), {}, true);
    paycode->askDanger = register_balance_ui_detail::askDanger;
    paycode->toast = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    // Results that shouldToast turns down pass silently, so the callers can hand over any result
    // without filtering.
    paycode->failToast = [](const Result& r) {
        if (shouldToast(r)) SnackbarUtil::show(r);
    };
    const BalancePoints* points = deps.points;
    // Set only if the point is filled by now. The callback doesn't test it again, so the point has
    // to stay filled.
    if (points && points->openCryptoTransfer) {
        paycode->openCryptoTransfer = [points](BalancePeer payee, BalanceCryptoLock lock,
                                               std::function<void(QString)> onSent) {
            return points->openCryptoTransfer(std::move(payee), std::move(lock), std::move(onSent));
        };
    }
    // This slot links the page with the push opener: livePage below reads the controller out of it
    // at each call and answers null while none is there.
    paycode->live = reg.put(std::make_unique<PaycodeLivePage>(), {}, true);
    registerPaycodePage(paycode);
    // Without a push service no opener is made, and the pages are registered all the same.
    if (deps.push) {
        // A "balance_pending" push opens the request's sheet wherever the user is.
        PendingPushDeps push;
        push.api = page.api;
        push.account = page.selfSn;
        PaycodeLivePage* live = paycode->live;
        push.livePage = [live]() -> PaycodeController* { return live->page.data(); };
        push.locked = paycode->locked;
        if (paycode->time) push.time = *paycode->time;
        push.issued = paycode->issuedLog;
        const ImAvatarPorts avatars = ui->avatars;
        push.showSheet = [avatars](PendingSheetDeps sheet) { return openPendingSheet(std::move(sheet), avatars); };
        const std::shared_ptr<const PaycodePageUiDeps> sheetUi = paycode;
        // Builds the sheet's dependencies anew at each call, so each sheet gets an api with the
        // verifier of that moment. The shared pointer keeps the pay code dependencies alive, and
        // page is captured as a copy because the reference is gone when this function returns.
        push.sheetBase = [sheetUi, page]() {
            PendingSheetDeps s{page.api()};
            if (sheetUi->time) s.time = *sheetUi->time;
            s.walletOn = sheetUi->walletOn;
            s.askDanger = sheetUi->askDanger;
            s.openCryptoTransfer = sheetUi->openCryptoTransfer;
            s.toast = sheetUi->toast;
            s.failToast = sheetUi->failToast;
            s.logLine = sheetUi->logLine;
            return s;
        };
        push.open = page.open;
        push.toast = paycode->toast;
        push.failToast = paycode->failToast;
        auto* opener = reg.put(std::make_unique<PendingPushOpener>(std::move(push)), {}, true);
        // The registry owns the opener and this callback holds its plain address, so it must not
        // run once the registry has dropped the entry. The open runs detached, and the push
        // handler returns without waiting for it.
        deps.push->openBalancePending = [opener](const QString& pendid) {
            runDetached(opener->open(pendid), QStringLiteral("balance pending push"));
        };
    }

    auto pm = std::make_shared<PayMethodPageDeps>();
    pm->api = page.api;
    // Hands back what pushRoute answers, so the caller can wait for the page to close, whereas
    // open just starts the navigation.
    pm->navigate = [](RouteId route, std::any argument) { return pushRoute(route, {}, std::move(argument)); };
    pm->open = page.open;
    pm->confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) co_return false;
        co_return co_await dialogs->confirmDialog(std::move(args));
    };
    pm->done = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    pm->say = page.say;
    // Whole seconds since the epoch from the system clock; deps.time plays no part here.
    pm->clock = [] { return QDateTime::currentSecsSinceEpoch(); };
    pm->back = [](RouteId fallback, std::any result) { safeBack(routePath(fallback), std::move(result)); };
    pm->dict = [] { return dictService(); };
    // At most one image comes back, the first of the pick. No picker and an empty pick both answer
    // nullopt.
    pm->pickImage = []() -> QCoro::Task<std::optional<PickedFile>> {
        FilePickSource* picker = windowFilePicker();
        if (!picker) co_return std::nullopt;
        auto picking = picker->pickPaths(PickFileType::image, false);
        const QList<PickedFile> files = co_await picking;
        if (files.isEmpty()) co_return std::nullopt;
        co_return files.first();
    };
    pm->readImage = [](PickedFile file) -> QCoro::Task<QByteArray> {
        PlatformPC* host = windowHost();
        // The plain QByteArray result has no separate value for "no host", so this one throws. The
        // conversion answers nullopt and the decoding an empty string in the same case.
        if (!host) throw std::runtime_error("no platform host");
        co_return co_await host->readPickedFileBytes(std::move(file));
    };
    pm->convertImage = [](QByteArray bytes, QString ext) -> QCoro::Task<std::optional<ConvertedImage>> {
        PlatformPC* host = windowHost();
        if (!host) co_return std::nullopt;
        co_return co_await host->convertImageForUpload(std::move(bytes), std::move(ext), 1600, 90, 1600, true);
    };
    pm->decodeImage = [](QByteArray bytes, QString ext) -> QCoro::Task<QString> {
        PlatformPC* host = windowHost();
        if (!host) co_return QString();
        // The decoder reads a file: a private copy of the bytes, gone once read.
        QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/pay_qr_XXXXXX.") + ext);
        // The decoder opens the copy by name, so buffered bytes have to be flushed to disk first;
        // a failed open, a short write or a failed flush answers an empty string. The copy is a
        // local of the coroutine, so the file stays through the await and is removed when the
        // coroutine ends.
        if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) co_return QString();
        co_return co_await host->analyzeBarcodesImage(copy.fileName());
    };
    QPointer<FileService> files(deps.files);
    pm->uploadImage = keepCaptures([files](QByteArray bytes, QString name, QString mime) -> QCoro::Task<std::optional<QString>> {
        if (!files) co_return std::nullopt;
        // The service takes the type before the name, the reverse of this callback's order. Both
        // are strings, so a swap would still compile.
        auto uploading = files->upload(std::move(bytes), std::move(mime), std::move(name), QStringLiteral("pay_qr"));
        const std::optional<FileRecord> record = co_await uploading;
        if (!record) co_return std::nullopt;
        co_return std::optional<QString>(record->filekey);
    });
    FileRepository* fileRepository = deps.fileRepository;
    pm->deleteUpload = keepCaptures([fileRepository](QString filekey) -> QCoro::Task<> {
        if (!fileRepository) co_return;
        // Uses the same "pay_qr" tag that the upload above passed.
        auto removing = fileRepository->remove(std::move(filekey), QStringLiteral("pay_qr"), true);
        co_await removing;
    });
    registerPayMethodPages(pm);
    // Comes after page and the avatar ports are filled, since receiveDeps copies them.
    registerReceivePage(register_balance_ui_detail::receiveDeps(deps, page, ui->avatars));

    // The pages a scanned balance code opens: collect (a pay code) and pay-to (a receive code).
    auto scanPay = std::make_shared<ScanPayPagesDeps>();
    scanPay->page = ui->page;
    scanPay->avatars = ui->avatars;
    // Copies the source at each call, so a change to it is seen by pages opened later.
    scanPay->time = [time = deps.time] { return *time; };
    scanPay->walletOn = paycode->walletOn;
    scanPay->askDanger = paycode->askDanger;
    scanPay->failToast = paycode->failToast;
    // Taken from the finished pay code dependencies, so this has to stay below that section. It is
    // empty if the transfer point was unfilled there.
    scanPay->openCryptoTransfer = paycode->openCryptoTransfer;
    if (const PayCryptoAssetsLoader* loader = deps.payAssets) {
        scanPay->cryptoAssets = keepCaptures([loader](QSet<QString> families) -> QCoro::Task<QList<PaySource>> {
            // Unlike the pay code loader, this one passes on the families the caller asks for, and
            // its second argument is false, so it isn't held to local coins.
            auto loading = loader->load(std::move(families), false);
            const PayCryptoAssets assets = co_await std::move(loading);
            QList<PaySource> out;
            for (const WalletAsset& a : assets.assets) {
                std::optional<BigInt> balance, cents;
                if (a.balance) balance = parseBigInt(*a.balance);
                if (a.fiatCents) cents = parseBigInt(*a.fiatCents);
                out.append(PaySource::ofCrypto(a.network, a.token, balance, cents, assets.fiat));
            }
            co_return out;
        });
    }
    WalletRepository* wallets = deps.wallets;
    // Looks a network up by its exact key in the mainnet configuration. No repository, a reply
    // without a value and an unknown key all answer nullopt. The match is returned as a copy,
    // since the reply ends with the coroutine.
    scanPay->networkOf = keepCaptures([wallets](QString key) -> QCoro::Task<std::optional<WalletNetwork>> {
        if (!wallets) co_return std::nullopt;
        const Reply<WalletConfig> reply = co_await wallets->config(WalletNet::mainnet);
        if (!reply.value) co_return std::nullopt;
        for (const WalletNetwork& n : reply.value->networks)
            if (n.key == key) co_return n;
        co_return std::nullopt;
    });
    QPointer<ClipboardGuard> clipboard(deps.clipboard);
    // As on the receive page, false tells the caller that nothing was copied.
    scanPay->copy = [clipboard](QString text) {
        if (!clipboard) return false;
        clipboard->copy(text);
        return true;
    };
    scanPay->done = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    registerScanPayPages(scanPay);
}

}  // namespace zk
