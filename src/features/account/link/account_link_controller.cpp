/*
 * Drives the account link page: it loads the OAuth links and wallet logins into observable fields,
 * and adds or removes either kind. Public handlers launch coroutines, which hold a QPointer to the
 * controller and test it after a wait, mostly with isClosed(), because the page can go away
 * meanwhile. A change is first sent plainly; if it is refused, stepUp() reads a verification plan
 * from the reply and has the verifier take over. Success on either path ends in a reload, so the
 * rows shown come from the server and are not edited locally.
 */
#include "features/account/link/account_link_controller.h"

#include "core/caught.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "models/account/common/oauth_mode.h"
#include "models/account/common/unbind_rule.h"
#include "models/common/json_read.h"
#include "repositories/account/oauth/oauth_repository.h"
#include "repositories/wallet/login/wallet_login_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/session/user_safe_store.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/account/step_up/wallet_sign_source.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zk {

AccountLinkController::AccountLinkController(AccountLinkDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Both repositories are used without a null check from here on. The other dependencies are
    // optional and are tested where they are used.
    if (!m_deps.oauth || !m_deps.wallets) throw std::logic_error("account link: the repositories are required");
    if (!m_deps.chrome) {
        // Without a chrome from the caller, the shell supplies one, or a plain ShellChrome stands
        // in when there is no shell. m_ownChrome owns it, while m_deps.chrome is just the pointer
        // the rest of the class uses.
        m_ownChrome = m_deps.shell ? m_deps.shell->pageChrome() : std::make_unique<ShellChrome>();
        m_deps.chrome = m_ownChrome.get();
    }
}

AccountLinkController::~AccountLinkController() = default;

void AccountLinkController::onInit() {
    BaseController::onInit();
    m_deps.chrome->enterPage();
    m_deps.chrome->setTitle(zk::tr(QStringLiteral("account_link")));
    load();
}

void AccountLinkController::load() { launch(loadTask()); }

// QCoro tasks start running when called, so the wallet half is under way while the OAuth replies
// are awaited. It is awaited last, so whoever awaits this task resumes with both halves finished,
// though m_loaded is already true once the OAuth rows are set.
QCoro::Task<> AccountLinkController::loadTask() {
    QPointer<AccountLinkController> self(this);
    auto wallets = loadWallet();
    auto offering = m_deps.oauth->providers();
    const Reply<OAuthInfo> offered = co_await offering;
    if (!self || isClosed()) co_return;
    auto listing = m_deps.oauth->links(true);
    const Result linked = co_await listing;
    if (!self || isClosed()) co_return;
    // Stays unset when the reply has no web list, which keeps "not stated" distinct from an empty
    // list for linkRowsOf().
    std::optional<QStringList> web;
    QStringList providers;
    if (offered.value) {
        providers = offered.value->providers;
        if (offered.value->web) web = QStringList(offered.value->web->begin(), offered.value->web->end());
    }
    // A failed or empty links reply becomes an empty object, so the rows are still built from the
    // offered providers and the page still counts as loaded.
    const Json value = linked.isSuccess() && linked.value() ? *linked.value() : Json::object();
    m_links.set(linkRowsOf(providers, web, value));
    m_loaded.set(true);
    co_await wallets;
}

// Reads the configuration and the linked wallets, then publishes them together. The signers are
// probed in between, because whether the local wallet can be added depends on the address found
// there.
QCoro::Task<> AccountLinkController::loadWallet() {
    QPointer<AccountLinkController> self(this);
    // Both reads at once.
    auto configuring = m_deps.wallets->config();
    auto listing = m_deps.wallets->list();
    const Reply<WalletLoginConfig> config = co_await configuring;
    const Reply<QList<WalletLoginRow>> rows = co_await listing;
    if (!self || isClosed()) co_return;
    const bool enabled = config.value && config.value->enable;
    const QList<WalletLoginRow> found = rows.value.value_or(QList<WalletLoginRow>{});
    // Rows keep the probe necessary even with wallet login switched off, since linked wallets are
    // still listed and may have to sign for their own removal. With neither, the wallet is not
    // asked for its address.
    if (enabled || !found.isEmpty()) {
        const bool externalRows =
            std::any_of(found.begin(), found.end(), [](const WalletLoginRow& r) { return r.source != 1; });
        auto probing = probeSigners(config.value && config.value->external.has_value(), externalRows);
        co_await probing;
        if (!self || isClosed()) co_return;
    }
    m_walletEnabled.set(enabled);
    // Applies when the reply has no whole-number "max", for instance after a failed read.
    int max = 5;
    // The server's whole number, saturated: 4294967297 stays a large limit instead of wrapping to 1.
    if (const std::optional<Json>& v = rows.result.value(); v && v->is_object() && v->contains("max") && (*v)["max"].is_number_integer())
        max = saturatedInt(json_read::truncatedNumber((*v)["max"]).value_or(std::numeric_limits<qint64>::max()));
    m_walletMax.set(max);
    m_walletRows.set(found);
    // The local wallet can be added when it has an address that is not among the linked rows yet.
    m_localAddable.set(!m_localAddress.isEmpty() && !wallet_sign::isWalletLoginAddress(m_localAddress, found));
}

// Finds out which wallets could sign: external ones as the configuration allows, and the local one
// by its address, left empty when there is no reader for it. The curated list is fetched just when
// a row comes from an external wallet.
QCoro::Task<> AccountLinkController::probeSigners(bool externalAllowed, bool externalRows) {
    QPointer<AccountLinkController> self(this);
    m_externalUsable.set(externalAllowed);
    QString address;
    if (m_deps.localAddress) {
        auto reading = m_deps.localAddress();
        address = co_await reading;
    }
    if (!self) co_return;
    m_localAddress = address;
    if (!externalRows || !m_deps.loadCurated) co_return;
    // Only for the rows' logos: a list that cannot be read leaves the initials.
    try {
        auto loading = m_deps.loadCurated();
        co_await loading;
    } catch (...) {
    }
}

// Rows with source 1, rows with a blank wallet name, and a missing lookup all give an empty
// result, in which case the row has no logo.
QString AccountLinkController::walletLogo(const WalletLoginRow& row) const {
    const QString name = row.wallet.trimmed();
    if (row.source == 1 || name.isEmpty() || !m_deps.curatedLogo) return {};
    return m_deps.curatedLogo(name);
}

// Both the server's setting and the feature flag must be on; a missing featureOn counts as off.
bool AccountLinkController::walletAddAllowed() const {
    return m_walletEnabled.get() && m_deps.featureOn && m_deps.featureOn(QStringLiteral("wallet_login"));
}

void AccountLinkController::onAddTapped() { launch(pickAddTask()); }

QCoro::Task<> AccountLinkController::pickAddTask() {
    // Checked before the picker opens, so no choice is offered that could not be carried out.
    // addWalletTask() repeats the busy and allowed checks, because either may change while the
    // picker is open.
    if (m_walletBusy.get() || !walletAddAllowed() || walletAtLimit() || !m_deps.pickAdd) co_return;
    QPointer<AccountLinkController> self(this);
    auto picking = m_deps.pickAdd(m_localAddable.get(), m_externalUsable.get());
    const std::optional<QString> kind = co_await picking;
    if (!self || isClosed() || !kind) co_return;
    auto adding = addWalletTask(*kind);
    co_await adding;
}

void AccountLinkController::onAddWalletLogin(const QString& kind) { launch(addWalletTask(kind)); }

QCoro::Task<> AccountLinkController::addWalletTask(QString kind) {
    if (m_walletBusy.get() || !walletAddAllowed()) co_return;
    QPointer<AccountLinkController> self(this);
    m_walletBusy.set(true);
    // An exception from the steps is held until the busy flag has been cleared and is rethrown
    // after that; otherwise it would leave the flag set and block further wallet changes. The
    // reference capture holds because kind lives in this coroutine's frame.
    auto adding = caught([&] { return addWalletSteps(std::move(kind)); });
    const Caught<void> added = co_await std::move(adding);
    if (self && !isClosed()) m_walletBusy.set(false);
    added.rethrow();
}

// Goes through challenge, signature, proof and link in that order, each needing the one before. A
// failed challenge or proof ends the run; a refused link goes on to verification.
QCoro::Task<> AccountLinkController::addWalletSteps(QString kind) {
    QPointer<AccountLinkController> self(this);
    auto asking = m_deps.wallets->challenge();
    const Reply<Json> challenge = co_await asking;
    if (!self || isClosed() || !challenge.value) co_return;
    const WalletChallenge read = WalletChallenge::fromJson(*challenge.value);
    const std::shared_ptr<WalletSignSource> source = m_deps.signSource ? m_deps.signSource(kind) : nullptr;
    // Only the proof comes back from the source: the key stays in the wallet.
    enum class Signed { ok, rejected, timeout, failed };
    // Starts as failed, so a missing source, text that does not parse and JSON that is not an
    // object all end in the same message. A rejected signature is the user's own choice and gets
    // no message.
    Signed outcome = Signed::failed;
    std::optional<Json> proof;
    try {
        if (source) {
            auto signing = source->sign(read);
            const QString text = co_await signing;
            proof = parseJson(text.toUtf8());
            if (proof && proof->is_object()) outcome = Signed::ok;
        }
    } catch (const WalletSignRejected&) {
        outcome = Signed::rejected;
    } catch (const WalletSignTimeout&) {
        outcome = Signed::timeout;
    } catch (const std::exception&) {
        outcome = Signed::failed;
    }
    if (!self || isClosed()) co_return;
    if (outcome == Signed::timeout) SnackbarUtil::say(zk::tr(QStringLiteral("wallet_sign_timeout")), MessageType::fail);
    if (outcome == Signed::failed) SnackbarUtil::say(zk::tr(QStringLiteral("wallet_sign_failed")), MessageType::fail);
    // Past this point proof holds an object, which writing the nonce into it requires.
    if (outcome != Signed::ok) co_return;
    (*proof)["nonce"] = toStd(read.nonce);
    auto proving = m_deps.wallets->prove(*proof);
    const Result proved = co_await proving;
    if (!self || isClosed() || !proved.isSuccess()) co_return;
    auto linking = m_deps.wallets->link();
    const Result linked = co_await linking;
    if (!self || isClosed()) co_return;
    if (linked.isSuccess()) {
        auto changing = walletChanged();
        co_await changing;
        co_return;
    }
    // The request body is empty, as the proof was sent in its own call before. The follow-up is a
    // coroutine lambda, whose captures live in the closure and not in the coroutine frame, so the
    // closure must outlast its suspensions.
    auto verifying = stepUp(linked, QStringLiteral("/wallet-login/link"), Json::object(), int(ValidateType::walletLink),
                            keepCaptures([self]() -> QCoro::Task<> {
                                if (self) co_await self->walletChanged();
                            }),
                            true);
    co_await verifying;
}

void AccountLinkController::onLink(const QString& provider) {
    if (!m_deps.flowFactory) return;
    QPointer<AccountLinkController> self(this);
    // m_flow keeps the flow alive while run() is in progress. The callback tests its own guarded
    // pointer, as it may fire after the controller is gone.
    m_flow = m_deps.flowFactory([self] {
        if (self) self->load();
    });
    if (m_flow) launch(m_flow->run(provider));
}

void AccountLinkController::onUnlink(const QString& provider) { launch(unlinkTask(provider)); }

QCoro::Task<> AccountLinkController::unlinkTask(QString provider) {
    QPointer<AccountLinkController> self(this);
    // A temporary row, made just to get the provider's display name from name().
    const QString name = LinkRow{provider, {}, true, false}.name();
    ConfirmDialogArgs args{zk::tr(QStringLiteral("account_unlink_title"), {{QStringLiteral("name"), name}}),
                           zk::tr(QStringLiteral("account_unlink_body")), zk::tr(QStringLiteral("account_unlink")), {}, true};
    // Without a way to ask, nothing is unlinked: the confirmation is a precondition, not an extra.
    if (!m_deps.confirm) co_return;
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || isClosed() || !yes) co_return;
    auto posting = m_deps.oauth->unlink(provider);
    const Result first = co_await posting;
    if (!self || isClosed()) co_return;
    if (first.isSuccess()) {
        auto loading = loadTask();
        co_await loading;
        co_return;
    }
    // Repeats the unlink through verification with the same provider in the body, and reloads both
    // halves of the page afterwards.
    auto verifying = stepUp(first, QStringLiteral("/identity/unlink"), Json{{"provider", toStd(provider)}},
                            int(ValidateType::verifyUserSafe), keepCaptures([self]() -> QCoro::Task<> {
                                if (self) co_await self->loadTask();
                            }));
    co_await verifying;
}

void AccountLinkController::onUnlinkWalletLogin(const QString& address) { launch(unlinkWalletTask(address)); }

QCoro::Task<> AccountLinkController::unlinkWalletTask(QString address) {
    if (m_walletBusy.get()) co_return;
    // The unbind rule is applied before asking for confirmation. It weighs the account's other
    // bindings and the wallet logins left without this address, and returns a translation key for
    // the reason, or an empty string when removal is allowed.
    const UnbindFacts facts =
        m_deps.auth ? UnbindFacts::of(m_deps.auth->userSafe().binds, m_deps.auth->userSafe().setup) : UnbindFacts{};
    const QString blocked = canUnbindWalletLogin(facts, otherWalletLogins(m_walletRows.get(), address));
    if (!blocked.isEmpty()) {
        SnackbarUtil::say(zk::tr(blocked), MessageType::warn);
        co_return;
    }
    QPointer<AccountLinkController> self(this);
    ConfirmDialogArgs args{zk::tr(QStringLiteral("account_wallet_login_unlink_title")),
                           zk::tr(QStringLiteral("account_wallet_login_unlink_body")),
                           zk::tr(QStringLiteral("account_wallet_login_unlink")), {}, true};
    if (!m_deps.confirm) co_return;
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || isClosed() || !yes) co_return;
    // Set after the confirmation, so cancelling the dialog has nothing to undo. It stays set
    // through the request and the reload or verification that follows.
    m_walletBusy.set(true);
    auto posting = m_deps.wallets->unlink(address);
    const Result first = co_await posting;
    if (!self) co_return;
    if (first.isSuccess()) {
        auto changing = walletChanged();
        co_await changing;
    } else {
        auto verifying = stepUp(first, QStringLiteral("/wallet-login/unlink"), Json{{"address", toStd(address)}},
                                int(ValidateType::walletUnlink),
                                keepCaptures([self]() -> QCoro::Task<> {
                                    if (self) co_await self->walletChanged();
                                }),
                                true);
        co_await verifying;
    }
    if (self && !isClosed()) m_walletBusy.set(false);
}

// Follows a linked or unlinked wallet: rows first, then the account record. The second step does
// not test isClosed(), so the record is refreshed even if the page was closed meanwhile, as long
// as the controller exists.
QCoro::Task<> AccountLinkController::walletChanged() {
    QPointer<AccountLinkController> self(this);
    auto loading = loadWallet();
    co_await loading;
    if (!self || !m_deps.auth) co_return;
    // The account's own record (which the unbind rule reads) follows the change.
    auto refreshing = m_deps.auth->refreshMy();
    co_await refreshing;
}

// Turns a refused first reply into a verification dialog for the same request. A reply that yields
// no plan ends here without a message; with a plan but no verifier, the refusal itself is shown.
// The after callback is what reloads the page's data.
QCoro::Task<> AccountLinkController::stepUp(Result first, QString path, Json body, int type,
                                            std::function<QCoro::Task<>()> after, bool walletStep) {
    const std::optional<Json> plan = planFromFirstReply(first);
    if (!plan) co_return;
    StepUpVerifier* verifier = m_deps.stepUp ? m_deps.stepUp() : nullptr;
    if (!verifier) {
        SnackbarUtil::show(first);
        co_return;
    }
    // One dialog at a time: a second request is dropped, not queued.
    if (verifier->dialogOpen()) co_return;
    StepUpRequest request = StepUpRequest::of(std::move(path), std::move(body), ValidateType(type));
    request.plan = *plan;
    request.refused = first;
    if (walletStep) {
        // The wallets that may sign are the account's wallet logins; a business
        // failure may still have changed them.
        const auto make = [this](const QString& kind) {
            return m_deps.signSource ? m_deps.signSource(kind) : std::shared_ptr<WalletSignSource>();
        };
        request.walletSign = wallet_sign::sourcesFor(m_externalUsable.get(), m_localAddress, m_walletRows.get(), make);
        QPointer<AccountLinkController> self(this);
        // Launched as a task of its own, since this callback is synchronous and cannot await the
        // reload.
        request.onBusinessError = [self](const Result&) {
            if (self && !self->isClosed()) self->launch(self->walletChanged());
        };
    }
    // The reply's JSON is ignored, because after() reads the new state from the server. Its task
    // is returned so that the verifier can wait for the reload.
    auto showing = verifier->showValidate(std::move(request), [after](Json) { return after(); });
    co_await showing;
}

}  // namespace zk
