#include "app/startup/ui/register_balance_ui.h"

#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/balance/code/ui/register_paycode_page.h"
#include "features/balance/paymethod/ui/register_pay_method_pages.h"
#include "features/balance/ui/register_balance_pages.h"
#include "repositories/balance/balance_repository.h"
#include "routing/navigation.h"
#include "services/auth/auth_service.h"
#include "services/balance/balance_points.h"
#include "services/im/im_service.h"
#include "services/step_up/step_up_verifier.h"
#include "services/wallet/pay_crypto_assets.h"

#include "core/text/big_int.h"
#include "widgets/dict_service.h"

#include <QDateTime>

#include <QPointer>

namespace zk {

void registerBalanceUi(Registry& reg, BalanceUiDeps deps) {
    auto ui = std::make_shared<BalancePagesUiDeps>();
    BalancePageDeps& page = ui->page;
    page.api = [] { return BalanceApi::over(&find<BalanceRepository>(), tryFind<StepUpVerifier>()); };
    QPointer<AuthService> auth(reg.tryFind<AuthService>());
    page.selfSn = [auth] { return auth && auth->loggedIn.get() ? auth->sn() : QString(); };
    if (const BalancePoints* points = deps.points) {
        page.walletFiat = [points](QString sn) {
            return points->walletFiat ? points->walletFiat(std::move(sn)) : QString();
        };
    }
    page.open = [](RouteId route, std::any argument) { openRoute(route, {}, std::move(argument)); };
    page.replace = [](RouteId route, std::any argument) { replaceRoute(route, {}, std::move(argument)); };
    page.back = [](RouteId fallback) { safeBack(routePath(fallback)); };
    page.say = [](QString text) { SnackbarUtil::say(text, MessageType::info); };
    page.warn = [](QString text) { SnackbarUtil::say(text, MessageType::warn); };
    if (deps.im) page.friends = &deps.im->friends();
    QPointer<ImService> im(deps.im);
    ui->avatars = ImAvatarPorts{deps.avatars, [im] { return im ? im->mySn() : QString(); }};
    registerBalancePages(ui);

    auto paycode = std::make_shared<PaycodePageUiDeps>();
    paycode->page = ui->page;
    paycode->avatars = ui->avatars;
    paycode->time = reg.tryFind<TimeSource>();
    paycode->locked = [auth]() -> const Rx<bool>* { return auth ? &auth->unlocking : nullptr; };
    paycode->payCryptoAssets = deps.payCryptoAssets;
    // The wallet's own loader, local coins only: a code is paid from this device.
    if (!paycode->payCryptoAssets) {
        if (const PayCryptoAssetsLoader* loader = reg.tryFind<PayCryptoAssetsLoader>()) {
            paycode->payCryptoAssets = [loader]() -> QCoro::Task<QList<PaySource>> {
                auto loading = loader->load(std::nullopt, true);
                const PayCryptoAssets assets = co_await std::move(loading);
                QList<PaySource> out;
                for (const WalletAsset& a : assets.assets) {
                    std::optional<BigInt> balance, cents;
                    if (a.balance) balance = parseBigInt(*a.balance);
                    if (a.fiatCents) cents = parseBigInt(*a.fiatCents);
                    out.append(PaySource::ofCrypto(a.network, a.token, balance, cents, assets.fiat));
                }
                co_return out;
            };
        }
    }
    paycode->walletOn = [] { return FeatureGate::isOn(QStringLiteral("wallet")); };
    paycode->issuedLog = reg.put(std::make_unique<PaycodeIssuedLog>(), {}, true);
    registerPaycodePage(paycode);

    auto pm = std::make_shared<PayMethodPageDeps>();
    pm->api = page.api;
    pm->navigate = [](RouteId route, std::any argument) { return pushRoute(route, {}, std::move(argument)); };
    pm->open = page.open;
    pm->confirm = [](ConfirmDialogArgs args) -> QCoro::Task<bool> {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) co_return false;
        co_return co_await dialogs->confirmDialog(std::move(args));
    };
    pm->done = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    pm->say = page.say;
    pm->clock = [] { return QDateTime::currentSecsSinceEpoch(); };
    pm->back = [](RouteId fallback, std::any result) { safeBack(routePath(fallback), std::move(result)); };
    pm->dict = [] { return dictService(); };
    registerPayMethodPages(pm);
}

}  // namespace zk
