/*
 * Runs a transfer from choosing a payee to the server's answer. The picker looks an account up and
 * hands the result to the page through a callback. The page stores payee and asset in the send
 * flow, which calls back through the hooks to check the form and to send. Assets and a locked
 * payee load side by side, and the user can go on to confirm once both are ready. After a wait,
 * loads and look-ups check that their object still exists, that the page is open and that their
 * ticket is current before they change state.
 */
#include "features/money/balance/balance_transfer_controller.h"

#include "core/net/http_provider.h"
#include "core/text/account_sn.h"
#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_amount_rules.h"
#include "services/money/balance/balance_uncertain_keys.h"
#include "core/text/search_query.h"
#include "core/text/amount_format.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace balance_transfer_detail {

bool snDigits(const QString& sn) { return accountSnText(sn); }

bool transferable(const BalanceAsset& a) { return a.caps.transfer.ok; }

// What a failed look-up says: the page's own texts for the server's
// refusals, the transport's for a failure without a server key.
QString lookupFailureText(const BalanceApiError& error) {
    const QString key = error.key();
    if (key == QLatin1String("balance.peer_not_found")) return zk::tr(QStringLiteral("balance_peer_unknown"));
    if (!key.isEmpty()) return zk::tr(QStringLiteral("msg_load_failed"));
    // An empty text means there is nothing to tell the user; lookup() then gives no warning.
    return shouldToast(error.result()) ? error.result().message() : QString();
}

void logUnlessApi(const char* prefix, const std::exception& error) {
    // Server answers are skipped because the callers already turn them into a warning or an error
    // state.
    if (dynamic_cast<const BalanceApiError*>(&error)) return;
    qDebug().noquote() << QString::fromLatin1(prefix) + QString::fromUtf8(error.what());
}

}  // namespace balance_transfer_detail

// ---- the picker ----

TransferPickController::TransferPickController(const BalanceApi* api, std::function<QString()> selfSn,
                                               const Rx<QList<Friend>>* friends,
                                               std::function<void(BalancePeerLookup)> choosePeer,
                                               std::function<void(QString)> warn)
    : m_api(api), m_selfSn(std::move(selfSn)), m_friends(friends), m_choosePeer(std::move(choosePeer)),
      m_warn(std::move(warn)) {}

// Expires the tokens held by suspended look-ups, so that on resuming they stop before touching a
// member of the destroyed picker.
TransferPickController::~TransferPickController() { m_live.kill(); }

QList<Friend> TransferPickController::friends() const {
    QList<Friend> out;
    // The friends source may be null; the list is then empty, and a typed sn can still be
    // searched.
    if (!m_friends) return out;
    const QString self = m_selfSn ? m_selfSn() : QString();
    for (const Friend& f : m_friends->get()) {
        if (f.state != Friend::kActive || !balance_transfer_detail::snDigits(f.sn) || f.sn == self ||
            m_unpayable.contains(f.sn))
            continue;
        out << f;
    }
    return out;
}

QCoro::Task<std::optional<BalancePeerLookup>> TransferPickController::lookup(QString sn) {
    // m_lookingUp holds the sn being asked about, so a non-empty value means a look-up is running
    // and a second one is turned away. The empty result looks the same as a failure, and both
    // callers just stop.
    if (!m_lookingUp().isEmpty()) co_return std::nullopt;
    // Paying oneself is refused before a request goes out. This matters for a typed sn, since
    // friends() has already left the user out of the list.
    if (m_selfSn && sn == m_selfSn()) {
        if (m_warn) m_warn(zk::tr(QStringLiteral("balance_self_transfer")));
        co_return std::nullopt;
    }
    const quint64 ticket = m_gen.next();
    // Taken before the wait, because afterwards no member may be read until this token shows that
    // the picker still exists.
    const std::weak_ptr<int> alive = m_live.token();
    m_lookingUp.set(sn);
    try {
        auto call = m_api->lookup(sn, {}, true);
        BalancePeerLookup answer = co_await call;
        if (alive.expired() || m_closed || !m_gen.isCurrent(ticket)) co_return std::nullopt;
        // Cleared before the answer is judged, so that a mismatch frees the picker for the next
        // look-up just as a match does.
        m_lookingUp.set(QString());
        // The answer must be about the sn that was asked for, or the transfer would be addressed
        // to a different account. A mismatch is reported as an unknown payee.
        if (answer.peer.sn != sn) {
            if (m_warn) m_warn(zk::tr(QStringLiteral("balance_peer_unknown")));
            co_return std::nullopt;
        }
        co_return answer;
    } catch (const BalanceApiError& error) {
        if (alive.expired() || m_closed || !m_gen.isCurrent(ticket)) co_return std::nullopt;
        // Nobody to pay under this sn: the friend is not offered again on this visit.
        if (error.key() == QLatin1String("balance.peer_not_found")) m_unpayable.insert(sn);
        m_lookingUp.set(QString());
        const QString text = balance_transfer_detail::lookupFailureText(error);
        if (m_warn && !text.isEmpty()) m_warn(text);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        if (alive.expired()) co_return std::nullopt;
        // Logged even if the picker was closed meanwhile, but m_lookingUp is left alone in that
        // case. The user gets no warning for this kind of failure.
        balance_transfer_detail::logUnlessApi("balance.transfer.pick: ", error);
        if (!m_closed && m_gen.isCurrent(ticket)) m_lookingUp.set(QString());
        co_return std::nullopt;
    }
}

QCoro::Task<> TransferPickController::searchSn() {
    // The earlier result goes first, so openFound() can't choose an old payee while a new search
    // runs or after it has failed.
    m_found.set(std::nullopt);
    const QString sn = snCtl.value().trimmed();
    // The field keeps what was typed: what is no account number is refused, never read as another payee.
    if (const std::optional<QString> error = idSearchError(sn, kAccountSnMaxDigits)) {
        if (m_warn) m_warn(*error);
        co_return;
    }
    if (!balance_transfer_detail::snDigits(sn)) co_return;
    const std::weak_ptr<int> alive = m_live.token();
    auto asking = lookup(sn);
    std::optional<BalancePeerLookup> answer = co_await asking;
    if (alive.expired() || m_closed || !answer) co_return;
    m_found.set(std::move(answer));
}

// A typed search stores its result and waits for openFound(), but a friend whose look-up succeeds
// is passed on to the page at once. One answered with peer_not_found drops out of friends() from
// then on.
QCoro::Task<> TransferPickController::pickFriend(Friend f) {
    const std::weak_ptr<int> alive = m_live.token();
    auto asking = lookup(f.sn);
    std::optional<BalancePeerLookup> answer = co_await asking;
    if (alive.expired() || m_closed || !answer) co_return;
    if (m_choosePeer) m_choosePeer(*answer);
}

void TransferPickController::openFound() {
    if (m_found() && m_choosePeer) m_choosePeer(*m_found());
}

// ---- the page ----

BalanceTransferController::BalanceTransferController(BalancePageDeps deps, std::optional<BalanceTransferArgs> args,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)), m_api(m_deps.api()),
      m_flow(hooks()) {
    // The picker keeps plain pointers to m_api and the friends source, so both must outlive it.
    // m_pick is declared after m_api and is therefore destroyed before it. The callback holds a
    // guarded pointer and does nothing once the page is gone.
    const QPointer<BalanceTransferController> self = this;
    m_pick = std::make_unique<TransferPickController>(
        &m_api, m_deps.selfSn, m_deps.friends,
        [self](BalancePeerLookup lookup) {
            if (self) self->choosePeer(lookup);
        },
        m_deps.warn);
}

BalanceTransferController::~BalanceTransferController() = default;

// Called from the constructor's initializer list, when m_deps exists but the members declared
// after m_flow do not. The lambdas capture this, so those that use the step or the text fields
// must not run before construction is done.
BalanceSendHooks BalanceTransferController::hooks() {
    BalanceSendHooks h;
    h.readyToConfirm = [this] { return canProceed(); };
    h.checkForm = [this] { return checkForm(); };
    h.sendRemark = [this] { return sendRemark(); };
    h.send = [this](BigInt amount, QString idem) { return send(std::move(amount), std::move(idem)); };
    h.confirmTitleKey = QStringLiteral("balance_transfer_confirm");
    h.firstWarnKey = QStringLiteral("balance_first_transfer_warn");
    h.mustViewPayee = false;
    h.sendNav = [this](RouteId route, std::any argument) {
        if (m_deps.replace) m_deps.replace(route, std::move(argument));
    };
    h.onDefinite = [this] { m_step.set(TransferStep::result); };
    // The same store and account reader that onInit() uses to resend an unanswered transfer.
    h.uncertain = m_deps.uncertain;
    h.account = m_deps.selfSn;
    return h;
}

void BalanceTransferController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_transfer")));
    // A transfer left without an answer on an earlier visit is sent again with its key.
    if (m_deps.uncertain && m_deps.selfSn) launch(m_deps.uncertain->load(m_deps.selfSn()));
    launch(loadAssets());
    if (locked()) {
        // A locked payee skips the pick step. The sn and name from the arguments are set before
        // the look-up starts, or they could overwrite its answer. Until that answer arrives the
        // peer load is not ready, and canProceed() stays false.
        m_step.set(TransferStep::amount);
        BalancePeer preset;
        preset.sn = m_args->peerSn;
        preset.name = m_args->peerName;
        m_flow.setPayee(preset);
        launch(loadLockedPeer());
    }
}

void BalanceTransferController::onClose() {
    // Answers still on their way are dropped from here on. The flag and the invalidated
    // generations stop the two loads, and the picker's own flag stops its look-ups.
    m_flow.closed = true;
    m_pick->close();
    m_assetGen.invalidate();
    m_peerGen.invalidate();
    BaseController::onClose();
}

QCoro::Task<> BalanceTransferController::loadLockedPeer() {
    if (!locked()) co_return;
    // A retry takes a new ticket, so the answer to an earlier request no longer counts, whichever
    // comes back first.
    const quint64 ticket = m_peerGen.next();
    m_peerLoad.set(TransferLoad::loading);
    QPointer<BalanceTransferController> self = this;
    const QString sn = m_args->peerSn;
    try {
        // Silent: the payee card shows the failure with its retry.
        auto call = m_api.lookup(sn, {}, true);
        BalancePeerLookup answer = co_await call;
        if (!self || m_flow.closed || !m_peerGen.isCurrent(ticket)) co_return;
        // An answer about another sn leaves the preset payee in place with the error state, so
        // canProceed() stays false until a retry succeeds.
        if (answer.peer.sn != sn) {
            m_peerLoad.set(TransferLoad::error);
            co_return;
        }
        m_flow.setPayee(answer.peer);
        m_flow.setFirstTime(answer.first);
        m_peerLoad.set(TransferLoad::ready);
    } catch (const std::exception& error) {
        if (!self || m_flow.closed || !m_peerGen.isCurrent(ticket)) co_return;
        balance_transfer_detail::logUnlessApi("balance.transfer.lookup: ", error);
        m_peerLoad.set(TransferLoad::error);
    }
}

QCoro::Task<> BalanceTransferController::loadAssets() {
    const quint64 ticket = m_assetGen.next();
    m_assetLoad.set(TransferLoad::loading);
    QPointer<BalanceTransferController> self = this;
    try {
        auto call = m_api.home();
        BalanceHome answer = co_await call;
        if (!self || m_flow.closed || !m_assetGen.isCurrent(ticket)) co_return;
        m_home.set(answer);
        std::optional<BalanceAsset> chosen;
        // A reload keeps the user's asset if the new answer still lets it be transferred, and
        // takes the new copy of it. Otherwise the first visible transferable asset is used. With A
        // not transferable and B and C transferable, the first load picks B. If the user then
        // selects C, a reload keeps C, or goes back to B if C can no longer be transferred.
        if (m_flow.asset().get()) {
            const std::optional<BalanceAsset> fresh = answer.assetOf(m_flow.asset().get()->asset);
            if (fresh && balance_transfer_detail::transferable(*fresh)) chosen = fresh;
        }
        if (!chosen) {
            for (const BalanceAsset& a : answer.visibleAssets()) {
                if (balance_transfer_detail::transferable(a)) {
                    chosen = a;
                    break;
                }
            }
        }
        // May be empty when nothing can be transferred. The load still counts as ready, but
        // canProceed() is false without an asset.
        m_flow.setAsset(chosen);
        m_assetLoad.set(TransferLoad::ready);
    } catch (const std::exception& error) {
        if (!self || m_flow.closed || !m_assetGen.isCurrent(ticket)) co_return;
        balance_transfer_detail::logUnlessApi("balance.transfer.home: ", error);
        m_assetLoad.set(TransferLoad::error);
    }
}

QList<BalanceAsset> BalanceTransferController::assets() const {
    return m_home() ? m_home()->visibleAssets() : QList<BalanceAsset>();
}

int BalanceTransferController::transferableCount() const {
    int n = 0;
    for (const BalanceAsset& a : assets()) n += balance_transfer_detail::transferable(a) ? 1 : 0;
    return n;
}

BigInt BalanceTransferController::avail() const {
    // Without a loaded home or an account for the asset the balance counts as 0, so checkForm()
    // refuses any positive amount.
    if (!m_home() || !m_flow.asset().get()) return 0;
    const std::optional<BalanceAccount> account = m_home()->accountOf(m_flow.asset().get()->asset);
    return account ? account->avail : BigInt(0);
}

bool BalanceTransferController::canProceed() const {
    // On a page without a locked payee the peer load keeps its initial ready value, so a payee and
    // an asset are enough. With a locked payee the look-up must have succeeded too.
    return m_flow.payee().get() && m_peerLoad() == TransferLoad::ready && m_flow.asset().get();
}

bool BalanceTransferController::canPickAsset() const {
    // Two visible assets are enough to offer the choice, even if just one can be transferred;
    // selectAsset() ignores the other.
    return !m_flow.busy().get() && (transferableCount() > 1 || assets().size() > 1);
}

std::optional<BalanceAsset> BalanceTransferController::resultAsset() const {
    // The asset named in the result comes first, since that is what was sent. The selected one is
    // used when there is no result yet or home does not list it.
    if (m_flow.result().get() && m_home()) {
        if (auto found = m_home()->assetOf(m_flow.result().get()->asset)) return found;
    }
    return m_flow.asset().get();
}

void BalanceTransferController::selectAsset(const BalanceAsset& asset) {
    // Refused while busy, because send() reads the asset from the flow and the page should go on
    // showing the one being sent.
    if (!balance_transfer_detail::transferable(asset) || m_flow.busy().get()) return;
    m_flow.setAsset(asset);
    m_amountError.set(QString());
    // The typed amount survives a change of asset unless it does not fit the new asset's decimals.
    if (!balanceAmountTyping(m_amountCtl.value(), asset.decimals)) m_amountCtl.clear();
}

void BalanceTransferController::choosePeer(const BalancePeerLookup& lookup) {
    if (m_flow.closed) return;
    // Payee and first-time flag are set before the step changes, so the amount step opens with
    // both in place.
    m_flow.setPayee(lookup.peer);
    m_flow.setFirstTime(lookup.first);
    m_step.set(TransferStep::amount);
}

void BalanceTransferController::backToPick() {
    if (locked() || m_flow.busy().get()) return;
    m_step.set(TransferStep::pick);
}

void BalanceTransferController::back() {
    // With a payee that may still change, the amount step goes no further than backToPick(), which
    // does nothing while a payment is running. The other steps, and the amount step of a locked
    // payee, leave the page.
    if (m_step() == TransferStep::amount && !locked()) {
        backToPick();
        return;
    }
    if (m_deps.back) m_deps.back(RouteId::balance);
}

void BalanceTransferController::finish() {
    if (m_deps.back) m_deps.back(RouteId::balance);
}

std::optional<BigInt> BalanceTransferController::checkForm() {
    if (!m_flow.asset().get()) return std::nullopt;
    const BalanceAsset asset = *m_flow.asset().get();
    // The limits are compared in minor units. With 2 decimals, a minimum of 100 and 500 available,
    // "0.50" is 50 and too small, "6" is 600 and too much, and "2" is 200 and passes. The first
    // check that fails gives the text.
    const std::optional<BigInt> amount = parseBalanceAmountInput(m_amountCtl.value(), asset.decimals);
    QString amountError;
    if (!amount || *amount <= 0) {
        amountError = zk::tr(QStringLiteral("balance_transfer_amount_bad"));
    } else if (*amount < asset.min) {
        amountError = zk::tr(QStringLiteral("balance_transfer_amount_min"),
                             {{QStringLiteral("min"), balanceAssetText(asset.min, asset)}});
    } else if (*amount > avail()) {
        amountError = zk::tr(QStringLiteral("balance_transfer_amount_over"));
    }
    QString remarkError;
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair uses up one of
    // the 50.
    if (sendRemark().toUcs4().size() > 50) remarkError = zk::tr(QStringLiteral("balance_remark_too_long"));
    // Both errors are written on each full check. An empty text clears the message of an earlier
    // try, and a bad amount and a long remark show together.
    m_amountError.set(amountError);
    m_remarkError.set(remarkError);
    if (!amountError.isEmpty() || !remarkError.isEmpty()) return std::nullopt;
    return amount;
}

QCoro::Task<std::optional<BalanceSendResult>> BalanceTransferController::send(BigInt amount, QString idem) {
    // The flow calls this through its hook and supplies the key, which is passed on unchanged.
    // Nothing is sent without a payee and an asset. A failed request is not caught here, so the
    // exception reaches the flow.
    if (!m_flow.payee().get() || !m_flow.asset().get()) co_return std::nullopt;
    const BalancePeer payee = *m_flow.payee().get();
    const BalanceAsset asset = *m_flow.asset().get();
    auto call = m_api.transfer(std::move(amount), asset.asset, asset.decimals, std::move(idem), payee.realname,
                               payee.sn, sendRemark(), source());
    co_return co_await call;
}

void BalanceTransferController::next() {
    // Ignores a second press while the confirm sheet is open or a payment is running.
    if (m_flow.busy().get() || m_flow.confirming().get() || !canProceed()) return;
    if (!m_flow.prepareConfirm()) return;
    launch(confirmTask());
}

QCoro::Task<> BalanceTransferController::confirmTask() {
    QPointer<BalanceTransferController> self = this;
    if (m_deps.confirm) {
        auto showing = m_deps.confirm(m_flow, QPointer<QObject>(this));
        co_await showing;
    }
    // The page, and m_flow with it, may be destroyed while the sheet is open, so the guard is
    // tested before the flow is told. Without a confirm callback the flow is told at once.
    if (!self) co_return;
    m_flow.confirmClosed();
}

}  // namespace zk
