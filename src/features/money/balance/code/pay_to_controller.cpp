/*
 * Takes a resolved receive code to a payment by one of two routes. load() reads the balance home
 * and the payer's coins; select() and pick() then record one source, a balance option or a coin. A
 * balance payment goes through the shared flow, which calls back through the hooks to check the
 * form and send the request, and for it the chosen option and the flow's asset have to name the
 * same asset. A coin payment bypasses the flow and opens a wallet transfer from payCrypto().
 */
#include "features/money/balance/code/pay_to_controller.h"

#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/balance_amount_rules.h"
#include "core/text/amount_format.h"

namespace zk {

// Runs while flow is being constructed, before m_deps and the Rx members declared after it exist.
// So it may only store the pointer in the lambdas; reading those members through self here would
// touch objects not yet built.
BalanceSendHooks PayToController::hooksFor(PayToController* self) {
    BalanceSendHooks hooks;
    hooks.readyToConfirm = [self] { return self->selectedOption().has_value(); };
    hooks.checkForm = [self] { return self->checkForm(); };
    hooks.fingerprintParts = [self](const BigInt& amount) { return self->fingerprintParts(amount); };
    hooks.sendRemark = [self] { return self->sendRemark(); };
    hooks.send = [self](BigInt amount, QString idem) { return self->send(std::move(amount), std::move(idem)); };
    hooks.confirmTitleKey = QStringLiteral("balance_pay_confirm");
    hooks.firstWarnKey = QStringLiteral("balance_first_pay_warn");
    hooks.mustViewPayee = true;
    hooks.sendNav = [self](RouteId route, std::any argument) {
        if (self->m_deps.sendNav) self->m_deps.sendNav(route, std::move(argument));
    };
    hooks.onDefinite = [self] { self->m_step.set(PayToStep::result); };
    return hooks;
}

PayToController::PayToController(PayToDeps deps, QObject* parent)
    : BaseController(parent), flow(hooksFor(this)), m_deps(std::move(deps)) {}

PayToController::~PayToController() {
    m_closed = true;
    flow.closed = true;
    m_live.kill();
}

void PayToController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_pay_to_title")));
    if (m_deps.code) {
        flow.setPayee(m_deps.code->payee);
        flow.setFirstTime(m_deps.code->first);
    }
    launch(load());
}

void PayToController::onClose() {
    // Set while the object can still live on: a load that resumes after the close finds this flag
    // and writes nothing, though its liveness token has not expired.
    m_closed = true;
    flow.closed = true;
    BaseController::onClose();
}

QList<BalancePayGroup> PayToController::groups() const { return m_deps.code ? m_deps.code->groups : QList<BalancePayGroup>{}; }

std::optional<BalanceFixed> PayToController::fixed() const {
    return m_deps.code ? m_deps.code->fixed : std::nullopt;
}

QList<BalancePayOption> PayToController::balanceOptions() const {
    QList<BalancePayOption> out;
    for (const BalancePayGroup& g : groups())
        for (const BalancePayOption& o : g.options)
            if (o.kind == BalancePayOptionKind::balance) out.append(o);
    return out;
}

QList<BalanceChainAddr> PayToController::cryptoChains() const {
    // A code with a fixed amount takes balance only, and the empty list also empties payee(), so
    // payCrypto() then finds no address to send to.
    if (!m_deps.code || fixed() || !walletOn()) return {};
    return m_deps.code->crypto;
}

PayeeNetworks PayToController::payee() const {
    PayeeNetworks p;
    for (const BalanceChainAddr& c : cryptoChains())
        if (!c.address.isEmpty()) p.addresses.insert(c.chain, c.address);
    return p;
}

QString PayToController::cryptoOffKey() const {
    return fixed() ? QStringLiteral("balance_not_open") : QStringLiteral("balance_pay_crypto_payee_off");
}

std::optional<BalanceAsset> PayToController::assetOf(const QString& code) const {
    if (!m_home.get()) return std::nullopt;
    return m_home.get()->assetOf(code);
}

bool PayToController::payable(const BalancePayOption& option) const {
    if (!option.ok) return false;
    const auto f = fixed();
    // An option that is ok can still be unpayable: when the code fixes an amount in one asset,
    // options in the others are refused.
    return !f || option.asset == f->asset;
}

std::optional<BalancePayOption> PayToController::selectedOption() const {
    if (!m_chosenOption.get()) return std::nullopt;
    for (const BalancePayOption& o : balanceOptions())
        if (o.asset == *m_chosenOption.get()) return o;
    return std::nullopt;
}

QString PayToController::reasonKeyOf(const QString& reason) {
    if (reason == QLatin1String("peer_cannot_receive")) return QStringLiteral("balance_reason_peer");
    if (reason == QLatin1String("insufficient")) return QStringLiteral("balance_reason_insufficient");
    if (reason == QLatin1String("kyc_required")) return QStringLiteral("balance_kyc_badge");
    if (reason == QLatin1String("paused")) return QStringLiteral("balance_paused");
    return QStringLiteral("balance_not_open");
}

QList<PaySource> PayToController::sources() const {
    QList<PaySource> out;
    for (const BalancePayOption& o : balanceOptions()) {
        const auto a = assetOf(o.asset);
        // An option whose asset is not in the home is left out; before the home has loaded this
        // drops them all and leaves the bank entry and whatever coins are stored.
        if (!a) continue;
        PaySource s = PaySource::ofBalance(*a);
        s.available = o.avail;
        s.payable = payable(o);
        // An ok option refused because the code fixes another asset has no failure reason to show,
        // so it is given not_open, which reasonKeyOf() turns into its fallback key.
        s.reason = reasonKeyOf(o.ok ? QStringLiteral("not_open") : o.reason);
        out.append(s);
    }
    out.append(PaySource::bank());
    out.append(m_cryptoSources.get());
    return out;
}

QString PayToController::sendRemark() const { return fixed() ? QString() : remarkInput.value().trimmed(); }

std::optional<BalanceAsset> PayToController::resultAsset() const {
    if (const auto& r = flow.result().get())
        if (const auto a = assetOf(r->asset)) return a;
    return flow.asset().get();
}

QCoro::Task<> PayToController::load() {
    if (!m_deps.code) {
        m_phase.set(BalancePagePhase::error);
        co_return;
    }
    const auto alive = m_live.token();
    m_phase.set(BalancePagePhase::loading);
    try {
        auto homeTask = m_deps.api.home();
        QList<PaySource> coins;
        const QList<BalanceChainAddr> chains = cryptoChains();
        if (!chains.isEmpty() && m_deps.cryptoAssets) {
            QSet<QString> families;
            for (const BalanceChainAddr& c : chains) families.insert(c.chain);
            try {
                coins = co_await m_deps.cryptoAssets(families);
            } catch (const std::exception&) {
                coins.clear();  // the balance still pays
            }
        }
        BalanceHome loaded = co_await std::move(homeTask);
        // expired() is tested first because m_closed is a member and may no longer be read once
        // the controller is destroyed.
        if (alive.expired() || m_closed) co_return;
        m_cryptoSources.set(coins);
        // Thrown into the catch below: without that asset in the home no option could be selected,
        // so the page shows its error instead of a form that cannot be paid.
        if (const auto f = fixed(); f && !loaded.assetOf(f->asset))
            throw BalanceFormatError(QStringLiteral("balance.payto.fixed_asset"));
        // Has to be stored before the loop: assetOf() reads m_home, and while it is empty the loop
        // finds no candidates.
        m_home.set(std::move(loaded));
        m_phase.set(BalancePagePhase::ready);
        QList<BalancePayOption> candidates;
        for (const BalancePayOption& o : balanceOptions())
            if (payable(o) && assetOf(o.asset)) candidates.append(o);
        if (candidates.size() == 1 && !m_chosenOption.get()) select(candidates.first());
    } catch (const std::exception& e) {
        if (alive.expired() || m_closed) co_return;
        if (!dynamic_cast<const BalanceApiError*>(&e) && m_deps.logLine)
            m_deps.logLine(QStringLiteral("balance.payto.home: ") + QString::fromUtf8(e.what()));
        m_phase.set(BalancePagePhase::error);
    }
}

void PayToController::select(const BalancePayOption& option) {
    const auto a = assetOf(option.asset);
    // send() reads the flow's asset anew, so a switch while the flow is busy could pair the
    // checked amount with another asset.
    if (!payable(option) || !a || flow.busy().get()) return;
    m_chosenOption.set(option.asset);
    flow.setAsset(a);
    PaySource s = PaySource::ofBalance(*a);
    s.available = option.avail;
    s.payable = true;
    m_chosenSource.set(s);
    m_amountError.set(std::nullopt);
    if (!balanceAmountTyping(amountInput.value(), int(a->decimals))) amountInput.clear();
}

void PayToController::requestConfirm() {
    // Once prepareConfirm() has said yes, confirmClosed() has to follow: at once when there is no
    // sheet, otherwise from confirmSheet() after the sheet has closed.
    if (!flow.prepareConfirm()) return;
    if (!m_deps.showConfirm) {
        flow.confirmClosed();
        return;
    }
    launch(confirmSheet());
}

QCoro::Task<> PayToController::confirmSheet() {
    QPointer<PayToController> self(this);
    auto showing = m_deps.showConfirm(flow, QPointer<QObject>(this));
    co_await std::move(showing);
    if (self) flow.confirmClosed();
}

void PayToController::requestPickMethod() {
    if (m_deps.pickMethod) launch(pickMethodSheet());
}

void PayToController::openOffPlatform(const BalancePayOption& option) {
    if (m_deps.openOffPlatform) launch(offPlatformPage(option));
}

QCoro::Task<> PayToController::offPlatformPage(BalancePayOption option) {
    // Copied to the frame because the catch may run after the controller is gone, when m_deps can
    // no longer be read.
    const std::function<void(QString)> logLine = m_deps.logLine;
    try {
        auto opening = m_deps.openOffPlatform(std::move(option), flow.payee().get().value_or(BalancePeer{}));
        co_await std::move(opening);
    } catch (const std::exception& e) {
        // A page that could not be pushed leaves the payer on this one.
        if (logLine) logLine(QStringLiteral("off-platform page: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> PayToController::pickMethodSheet() {
    QPointer<PayToController> self(this);
    auto picking = m_deps.pickMethod(*this);
    const std::optional<PaySource> chosen = co_await std::move(picking);
    if (self && chosen) pick(*chosen);
}

void PayToController::pick(const PaySource& source) {
    if (flow.busy().get()) return;
    switch (source.kind) {
    case PaySourceKind::bank:
        return;
    case PaySourceKind::balance: {
        if (!source.usable() || !source.asset) return;
        for (const BalancePayOption& o : balanceOptions()) {
            if (o.asset == source.asset->asset) {
                select(o);
                return;
            }
        }
        return;
    }
    case PaySourceKind::crypto:
        if (!payee().allows(source)) return;
        m_chosenSource.set(source);
        // The flow keeps its last balance asset, so this reset is what makes selectedOption()
        // empty and stops readyToConfirm and checkForm() from letting a balance payment through.
        m_chosenOption.set(std::nullopt);
        m_amountError.set(std::nullopt);
        return;
    }
}

std::optional<BigInt> PayToController::checkForm() {
    const auto a = flow.asset().get();
    const auto option = selectedOption();
    if (!a || !option) return std::nullopt;
    const auto f = fixed();
    std::optional<BigInt> amount;
    if (f) {
        if (a->asset != f->asset || option->asset != f->asset) return std::nullopt;
        amount = f->amount;
    } else {
        amount = parseBalanceAmountInput(amountInput.value().trimmed(), int(a->decimals));
    }
    // The limits are tested in this order and give one message at most. With min 100 and avail
    // 5000, a typed 50 is below the minimum, 100 and 5000 pass, and 6000 is over. A fixed amount
    // of 50 passes, since the minimum applies to typed amounts only.
    std::optional<QString> amountErr;
    if (!amount || *amount <= BigInt(0)) {
        amountErr = zk::tr(QStringLiteral("balance_transfer_amount_bad"));
    } else if (!f && *amount < a->min) {
        const QString min = balanceAssetText(a->min, *a);
        amountErr = zk::tr(QStringLiteral("balance_transfer_amount_min"), {{QStringLiteral("min"), min}});
    } else if (*amount > option->avail) {
        amountErr = zk::tr(QStringLiteral("balance_transfer_amount_over"));
    }
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair is one toward the
    // 50, where size() would count two. With a fixed amount the remark is empty and cannot fail.
    const bool remarkBad = sendRemark().toUcs4().size() > kRemarkMax;
    m_amountError.set(amountErr);
    m_remarkError.set(remarkBad ? std::optional<QString>(zk::tr(QStringLiteral("balance_remark_too_long"))) : std::nullopt);
    if (amountErr || remarkBad) return std::nullopt;
    return amount;
}

QStringList PayToController::fingerprintParts(const BigInt& amount) const {
    return {m_deps.code ? m_deps.code->rh : QString(), flow.payee().get() ? flow.payee().get()->sn : QString(),
            flow.asset().get() ? flow.asset().get()->asset : QString(), balanceAmountText(amount), sendRemark()};
}

QCoro::Task<std::optional<BalanceSendResult>> PayToController::send(BigInt amount, QString idem) {
    const auto p = flow.payee().get();
    const auto a = flow.asset().get();
    if (!p || !a || !m_deps.code) co_return std::nullopt;
    const auto f = fixed();
    // Repeats the check of checkForm(), as the asset is read again here; on a mismatch none is
    // returned and no request is made.
    if (f && a->asset != f->asset) co_return std::nullopt;
    auto paying = m_deps.api.pay(std::move(amount), a->asset, int(a->decimals), f.has_value(), std::move(idem),
                                 p->realname, p->sn, sendRemark(), m_deps.code->rh);
    co_return co_await std::move(paying);
}

QCoro::Task<> PayToController::payCrypto() {
    const auto p = flow.payee().get();
    const auto s = m_chosenSource.get();
    if (!p || flow.busy().get() || !s || s->kind != PaySourceKind::crypto || !s->network || !s->token) co_return;
    // Looked up anew, not taken from the pick: if the wallet has been switched off since, payee()
    // is empty and the payment stops here.
    const QString address = payee().addresses.value(s->network->family);
    if (address.isEmpty() || !m_deps.openCryptoTransfer) co_return;
    BalanceCryptoLock lock{s->network->family, address, s->network->key, s->token->contract, s->token->decimals,
                           s->token->symbol};
    co_await m_deps.openCryptoTransfer(*p, std::move(lock), {});
}

}  // namespace zk
