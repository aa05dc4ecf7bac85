/*
 * Runs the payment page of one checkout: load() fetches it into m_checkout, and payments by
 * wallet, typed hash, claim or points ask for a new load instead of changing row states
 * themselves. What the page knows beyond the server's answer (quotes, targets, sent transfers,
 * notes, busy marks) is kept by payid and so survives the replaced checkout. Pointers from steps()
 * and rowOf() point into m_checkout and do not survive it, so coroutines copy what they need
 * before waiting. After a wait they test self and isClosed() before using the page. touch() makes
 * changes visible.
 */
#include "features/shop_order/shop_pay_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/shop_values.h"
#include "platform/wallet_core/wallet_address.h"
#include "services/balance/balance_api.h"
#include "services/shop_order/shop_order_failure.h"
#include "services/shop_order/shop_pay_api.h"
#include "models/shop/shop_query.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_pay_controller_detail {

// States 3 to 5 count as paid. State 9 ends a row without payment, so a checkout can be terminal()
// without being allPaid().
bool rowPaid(int state) { return state >= 3 && state <= 5; }
bool rowTerminal(int state) { return rowPaid(state) || state == 9; }

const QRegularExpression& hashRe() {
    // Compiled once and shared. It takes 32 to 128 ASCII letters and digits, so a 64-digit hex
    // hash passes with or without "0x"; spaces must be trimmed by the caller.
    static const QRegularExpression re(QStringLiteral("^[0-9A-Za-z]{32,128}$"));
    return re;
}

QString say0(const char* key) { return zk::tr(QString::fromLatin1(key)); }

}  // namespace shop_pay_controller_detail

using namespace shop_pay_controller_detail;

// Joins a network and token known to the wallet with the server's quote. An unknown network or
// token, a quote that does not fit the token, or an invalid pay request gives no target.
std::optional<ShopCryptoTarget> shopCryptoTargetOf(const QList<ShopCryptoNet>& networks, const QString& networkid,
                                                   const QString& tokenid, const ShopCryptoQuote& quote,
                                                   const QString& storeName) {
    const auto net = std::find_if(networks.begin(), networks.end(),
                                  [&](const ShopCryptoNet& n) { return n.networkid == networkid; });
    if (net == networks.end()) return std::nullopt;
    WalletToken token = net->network.native;
    // An empty id or "0" stands for the network's native coin, which is already in token.
    if (!tokenid.isEmpty() && tokenid != QLatin1String("0")) {
        const auto& tokens = net->network.tokens;
        const auto it = std::find_if(tokens.begin(), tokens.end(),
                                     [&](const WalletToken& t) { return QString::number(t.tokenId) == tokenid; });
        if (it == tokens.end()) return std::nullopt;
        token = *it;
    }
    const QString contract = token.contract;
    const QString symbol = token.symbol;
    const int decimals = int(token.decimals);
    // The request takes symbol and decimals from the wallet's token but address and amount from
    // the quote, so the two must describe the same token or the amount would be read wrongly.
    if (symbol != quote.symbol || decimals != quote.decimals) return std::nullopt;
    WalletMerchantPay pay;
    pay.network = net->network.key;
    pay.contract = contract;
    pay.symbol = symbol;
    pay.decimals = decimals;
    pay.payTo = quote.payTo;
    pay.amount = quote.amount;
    pay.merchantName = storeName;
    if (!pay.valid()) return std::nullopt;
    return ShopCryptoTarget{pay, net->network.name};
}

// A step without a row is the points step; it has no payid and gets a fixed key.
QString ShopPayController::Step::key() const { return row ? row->payid : QStringLiteral("points"); }

// Members are initialised in the order of their declaration, and m_ptsIdem and m_watch read
// m_deps, so m_deps has to be declared before both. m_ptsIdem is drawn once, so a repeated points
// payment from this page carries the same key as the first.
ShopPayController::ShopPayController(ShopPayDeps deps, QString checkoutid, ShopPayHints hints, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_checkoutid(std::move(checkoutid)),
      m_hints(std::move(hints)),
      m_ptsIdem(m_deps.newIdem ? m_deps.newIdem() : BalanceApi::newIdem()),
      m_watch(m_deps.time, {[this] { launch(load()); }, [this] { return terminal(); }, [this] { return deadlines(); },
                            [this] { touch(); }}) {
    rebuildModel();
}

ShopPayController::~ShopPayController() {
    *m_alive = false;
    m_watch.close();
}

void ShopPayController::onInit() {
    BaseController::onInit();
    // A malformed id is shown as not found without asking the server, and neither load is started.
    if (!shopCartIdOk(m_checkoutid)) {
        m_loading = false;
        m_notFound = true;
        touch();
        return;
    }
    launch(load(true));
    launch(loadCaps());
}

void ShopPayController::onClose() {
    // Done first so that a load still waiting finds itself out of date. Clearing the timers drops
    // pending retries, while the records already in the store stay there.
    m_gen.invalidate();
    m_watch.close();
    m_retryTimers.clear();
    BaseController::onClose();
}

void ShopPayController::setBackground(bool background) { m_watch.setPaused(background); }

void ShopPayController::tell(const QString& text, MessageType type) {
    if (m_deps.say) m_deps.say(text, type);
}

void ShopPayController::touch() {
    // The model is rebuilt before the counter moves, so whoever reacts to m_changes reads the new
    // model.
    rebuildModel();
    m_changes.set(m_changes.get() + 1);
}

QString ShopPayController::timeText(qint64 ms) const {
    return m_deps.timeText ? m_deps.timeText(ms) : localTimeText(ms);
}

QString ShopPayController::leftText(qint64 ms) const {
    // Rounds up to whole seconds, so the text reaches 00:00 when the time is really over: 1 ms
    // gives 00:01 and 61000 ms gives 01:01. Past times count as 0, and 359999 caps the text at
    // 99:59:59.
    qint64 secs = ms <= 0 ? 0 : (ms + 999) / 1000;
    secs = std::clamp<qint64>(secs, 0, 359999);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (secs < 3600) return two(secs / 60) + QLatin1Char(':') + two(secs % 60);
    return QString::number(secs / 3600) + QLatin1Char(':') + two(secs % 3600 / 60) + QLatin1Char(':') + two(secs % 60);
}

QString ShopPayController::failText(const ShopOrderFailure& failure) {
    const QString& key = failure.key();
    if (key == QLatin1String("shop.crypto_tx_mismatch")) {
        static const QStringList known = {QStringLiteral("to"),   QStringLiteral("token"),     QStringLiteral("network"),
                                          QStringLiteral("amount"), QStringLiteral("used"), QStringLiteral("not_found"),
                                          QStringLiteral("pending")};
        // A known reason becomes part of the text key, "amount" giving shopo_tx_bad_amount. An
        // unknown one falls back to shopo_tx_bad_other, so a new reason from the server does not
        // ask for a text that may not exist.
        const QString why = failure.why();
        return zk::tr(known.contains(why) ? QStringLiteral("shopo_tx_bad_") + why : QStringLiteral("shopo_tx_bad_other"));
    }
    if (key == QLatin1String("shop.qr_changed")) return say0("shopo_qr_changed");
    if (key == QLatin1String("shop.store_paused_pay")) return say0("shopo_store_paused");
    if (key == QLatin1String("shop.claim_limit")) return say0("shopo_claim_limit");
    return failure.message().isEmpty() ? say0("shopo_pay_failed") : failure.message();
}

QString ShopPayController::ptsFailText(const QString& why) {
    // The same fallback as in failText(). An empty reason also ends at shopo_pts_fail_other, which
    // payPoints() uses for a result that failed without saying why.
    static const QStringList known = {QStringLiteral("insufficient"), QStringLiteral("paused"), QStringLiteral("cooldown"),
                                      QStringLiteral("limit"), QStringLiteral("risk")};
    return zk::tr(known.contains(why) ? QStringLiteral("shopo_pts_fail_") + why : QStringLiteral("shopo_pts_fail_other"));
}

bool ShopPayController::txHashOk(const QString& hash) { return hashRe().match(hash.trimmed()).hasMatch(); }

bool ShopPayController::sentActive(const ShopCryptoSent& sent, int rowState) {
    // A top-up (st 8) is active while the row still waits in state 8, a full payment while the row
    // is in 1 or 6. Once a full payment moves the row to 8, its record no longer counts as active
    // and walletPay() lets a top-up start.
    if (sent.st == 8) return rowState == 8;
    return rowState == 1 || rowState == 6;
}

std::optional<ShopPayController::SentState> ShopPayController::sentStateOf(const QString& payid) const {
    const auto it = m_sent.constFind(payid);
    if (it == m_sent.constEnd()) return std::nullopt;
    return it->second;
}

// ---- the checkout and its steps

QList<ShopPayController::Step> ShopPayController::steps() const {
    // Points come first, as a step with null order and row, then the rows in the checkout's order.
    // Rows of another kind, of method 2 or without a payid are no steps. The pointers hold until
    // m_checkout is next assigned.
    QList<Step> out;
    if (!m_checkout) return out;
    if (m_checkout->hasPoints()) out.append(Step{});
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows)
            if (r.kind == 1 && r.method != 2 && !r.payid.isEmpty()) out.append(Step{&o, &r});
    return out;
}

bool ShopPayController::allPaid() const {
    if (!m_checkout) return false;
    if (m_checkout->state == 4) return true;
    const bool pts = m_checkout->hasPoints();
    if (pts && m_checkout->ptsState != 3) return false;
    // Guards against an empty checkout: with neither points nor a payable row nothing was paid, so
    // the answer is false. Paid points without rows give true.
    bool any = false;
    for (const Step& s : steps()) {
        if (!s.row) continue;
        any = true;
        if (!rowPaid(s.row->state)) return false;
    }
    return pts || any;
}

bool ShopPayController::closed() const { return m_checkout && m_checkout->state == 5; }

// Wider than allPaid(): points in state 4 and rows in state 9 have also come to their end. A
// checkout with no points and no steps is terminal too. load() stops polling on this answer.
bool ShopPayController::terminal() const {
    if (!m_checkout) return false;
    if (allPaid() || closed()) return true;
    if (m_checkout->hasPoints() && m_checkout->ptsState != 3 && m_checkout->ptsState != 4) return false;
    for (const Step& s : steps())
        if (s.row && !rowTerminal(s.row->state)) return false;
    return true;
}

QList<qint64> ShopPayController::deadlines() const {
    QList<qint64> out;
    if (m_checkout && !allPaid() && !closed() && m_checkout->expireMs > 0) out.append(m_checkout->expireMs);
    // Quotes fetched by this page count whatever the state of their row.
    for (const ShopCryptoQuote& q : m_quotes)
        if (q.expireMs >= 1) out.append(q.expireMs);
    // A row's own quote time is used just in state 6 and when m_quotes has no entry for it, so an
    // older time from the server does not compete with the quote fetched here.
    if (m_checkout)
        for (const ShopPayOrder& o : m_checkout->orders)
            for (const ShopPayRow& r : o.rows)
                if (r.state == 6 && !m_quotes.contains(r.payid) && !r.payTo.isEmpty() && r.quoteExpireMs > 0)
                    out.append(r.quoteExpireMs);
    return out;
}

// Sets both pointers or neither, so callers may test order or row alike. They point into
// m_checkout, so copy from them before a wait.
ShopPayController::Found ShopPayController::rowOf(const QString& payid) const {
    if (!m_checkout) return {};
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows)
            if (r.payid == payid) return {&o, &r};
    return {};
}

ShopPayCheckout ShopPayController::withHints(ShopPayCheckout checkout) const {
    // A store name from the server wins; the hint fills an empty one.
    for (ShopPayOrder& o : checkout.orders)
        if (o.store.name.isEmpty() && m_hints.stores.contains(o.key())) o.store = m_hints.stores.value(o.key());
    return checkout;
}

bool ShopPayController::offsetPending(const ShopPayOrder& order) const {
    return std::any_of(order.rows.begin(), order.rows.end(), [](const ShopPayRow& r) { return r.kind == 2 && !rowPaid(r.state); });
}

std::optional<std::pair<QString, QString>> ShopPayController::cryptoIds(const ShopPayOrder& order,
                                                                        const ShopPayRow& row) const {
    // The row's own network wins over the hint, which covers rows that have none yet.
    if (!row.networkid.isEmpty()) return std::pair{row.networkid, row.tokenid};
    const auto it = m_hints.crypto.constFind(order.key());
    if (it == m_hints.crypto.constEnd()) return std::nullopt;
    return std::pair{it->networkid, it->tokenid};
}

// Rebuilds a quote from what the server keeps on the row, for a page opened after the quote was
// made. No address or negative decimals means there is none. Outside state 6 the expiry is 0,
// which walletPay() takes as expired for a full payment and does not look at for a top-up.
std::optional<ShopCryptoQuote> ShopPayController::rowQuote(const ShopPayRow& row) const {
    if (row.payTo.isEmpty() || row.decimals < 0) return std::nullopt;
    return ShopCryptoQuote::fromJson(Json{{"intentid", toStd(row.intentid)},
                                          {"pay_to", toStd(row.payTo)},
                                          {"amount", toStd(row.need)},
                                          {"symbol", toStd(row.symbol)},
                                          {"decimals", row.decimals},
                                          {"expire_ms", row.state == 6 ? row.quoteExpireMs : 0}});
}

// ---- loading

QCoro::Task<> ShopPayController::load(bool first) {
    // Polls, refreshes and payments can all start loads that overlap; the newest one counts and
    // older answers are dropped by the generation checks below.
    const quint64 gen = m_gen.next();
    QPointer<ShopPayController> self(this);
    if (first) {
        m_loading = true;
        touch();
    }
    try {
        ShopPayCheckout answer = co_await m_deps.api->get(m_checkoutid);
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_checkout = withHints(std::move(answer));
        m_loadFailed = false;
        m_loading = false;
        // A filed claim is remembered until the server shows the row outside state 1 or without
        // it. From then on claim() is open for that payid again.
        for (auto it = m_claimed.begin(); it != m_claimed.end();) {
            const Found f = rowOf(*it);
            if (!f.row || f.row->state != 1) it = m_claimed.erase(it);
            else ++it;
        }
        touch();
        m_watch.ensureClock();
        launch(resolveRows());
        // A retried first load comes here again; reconcileSent() passes over transfers already in
        // m_sent.
        if (first) launch(reconcileSent());
        if (first) m_watch.startWindow();
        // Must come after startWindow(), so that a checkout already finished on the first load
        // does not go on polling.
        if (terminal()) m_watch.stopPoll();
    } catch (const ShopFeatureOffError&) {
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_featureOff = true;
        touch();
    } catch (const ShopOrderFailure& f) {
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_loading = false;
        // The key shop.not_found gets its own page state; other failures set m_loadFailed, which
        // the next successful load clears. The checkout loaded before stays in place either way.
        if (f.key() == QLatin1String("shop.not_found")) m_notFound = true;
        else m_loadFailed = true;
        touch();
    } catch (const std::exception&) {
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_loading = false;
        m_loadFailed = true;
        touch();
    }
}

QCoro::Task<> ShopPayController::reload() { return load(false); }

void ShopPayController::retryFirst() { launch(load(true)); }

void ShopPayController::refresh() {
    m_watch.startWindow();
    launch(load());
}

void ShopPayController::viewOrders() {
    if (m_deps.viewOrders) m_deps.viewOrders();
}

void ShopPayController::backToCart() {
    if (m_deps.backToCart) m_deps.backToCart();
}

void ShopPayController::copy(const QString& text) {
    if (m_deps.copy) m_deps.copy(text);
    if (!isClosed()) tell(say0("copied"), MessageType::success);
}

QCoro::Task<> ShopPayController::loadCaps() {
    QPointer<ShopPayController> self(this);
    ShopPayCaps caps;
    if (m_deps.caps) {
        try {
            caps = co_await m_deps.caps();
        } catch (...) {
            // Failing to learn the capabilities does not fail the page; it goes on with the
            // default ones.
            caps = {};
        }
    }
    if (!self || isClosed()) co_return;
    m_caps = caps;
    touch();
}

QCoro::Task<> ShopPayController::rowBusy(QString payid, std::function<QCoro::Task<>()> action) {
    // One action at a time for a payid: a second call ends silently. submitHash() uses the same
    // set, so a typed hash and a quote for one row exclude each other as well.
    if (m_busy.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    m_busy.insert(payid);
    m_notes.remove(payid);
    touch();
    try {
        // The action is a lambda coroutine whose captures live in the function object. Taking it
        // by value keeps that object in this frame until the wait is over; a reference to the
        // caller's temporary would dangle.
        co_await action();
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const ShopOrderFailure& f) {
        if (self && !isClosed()) m_notes.insert(payid, failText(f));
    } catch (const std::exception&) {
        if (self && !isClosed()) m_notes.insert(payid, say0("shopo_pay_failed"));
    }
    if (!self || isClosed()) co_return;
    m_busy.remove(payid);
    touch();
}

// ---- crypto

QCoro::Task<> ShopPayController::resolveRows() {
    if (!m_checkout || !m_deps.resolve) co_return;
    QPointer<ShopPayController> self(this);
    // Holds copies, because m_checkout may be replaced while the jobs below wait.
    struct Job {
        QString payid, networkid, tokenid, store;
        ShopCryptoQuote quote;
    };
    QList<Job> jobs;
    const qint64 now = m_watch.clockNow();
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows) {
            // Rows in state 8 need a target for the top-up. Rows in state 6 need one when the
            // server still holds a running quote this page did not fetch, as after reopening the
            // page.
            const bool takes = r.state == 8 || (r.state == 6 && !m_quotes.contains(r.payid) && !r.payTo.isEmpty() &&
                                                r.quoteExpireMs > 0 && r.quoteExpireMs > now);
            if (!takes || m_targets.contains(r.payid)) continue;
            const auto q = rowQuote(r);
            const auto ids = cryptoIds(o, r);
            if (!q || !ids) continue;
            jobs.append({r.payid, ids->first, ids->second, o.store.name, *q});
        }
    for (const Job& j : jobs) {
        // Checked again because a quote() or a second run may have added the target during an
        // earlier job's wait.
        if (m_targets.contains(j.payid)) continue;
        // An empty entry claims the payid before the wait, so an overlapping run does not resolve
        // it too. It also stays when resolving fails, and later loads then leave the row alone
        // until quote() sets a new target.
        m_targets.insert(j.payid, std::nullopt);
        std::optional<ShopCryptoTarget> target;
        try {
            target = co_await m_deps.resolve(j.networkid, j.tokenid, j.quote, j.store);
        } catch (...) {
        }
        if (!self || isClosed()) co_return;
        m_targets.insert(j.payid, target);
        touch();
    }
}

QCoro::Task<> ShopPayController::quote(QString payid) {
    const Found f = rowOf(payid);
    if (!f.row) co_return;
    const auto ids = cryptoIds(*f.order, *f.row);
    if (!ids) {
        m_notes.insert(payid, say0("shopo_crypto_no_net"));
        touch();
        co_return;
    }
    QPointer<ShopPayController> self(this);
    // Copied here since the pointers in f may be stale once the request has been sent.
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid, store = f.order->store.name;
    const QString networkid = ids->first, tokenid = ids->second;
    std::function<QCoro::Task<>()> fetch = [self, payid, merchantid, orderid, store, networkid, tokenid]() -> QCoro::Task<> {
        ShopPayController* page = self.data();
        if (!page) co_return;
        const ShopCryptoQuote q = co_await page->m_deps.api->cryptoQuote(merchantid, orderid, payid, networkid, tokenid);
        std::optional<ShopCryptoTarget> target;
        if (self && self->m_deps.resolve) {
            try {
                target = co_await self->m_deps.resolve(networkid, tokenid, q, store);
            } catch (...) {
            }
        }
        if (!self || self->isClosed()) co_return;
        // Quote and target are stored together after both waits, so walletPay() does not see a new
        // quote beside an old target. A target that could not be resolved is stored empty, and
        // walletPay() then opens nothing.
        self->m_quotes.insert(payid, q);
        self->m_targets.insert(payid, target);
        self->m_watch.ensureClock();
        self->launch(self->load());
    };
    co_await rowBusy(payid, std::move(fetch));
}

// An empty diff pays the whole quote; otherwise diff is the amount still missing and goes to the
// row's own address as a top-up with the row's deadline.
QCoro::Task<> ShopPayController::walletPay(QString payid, QString diff, bool external) {
    const Found f = rowOf(payid);
    if (!f.row || !m_deps.open) co_return;
    const auto target = m_targets.value(payid);
    // The quote fetched on this page is preferred to the one rebuilt from the row.
    const std::optional<ShopCryptoQuote> q = m_quotes.contains(payid) ? std::optional(m_quotes.value(payid)) : rowQuote(*f.row);
    if (!target || !q) co_return;
    const auto sent = m_sent.constFind(payid);
    // Stops a second transfer while an earlier one is still being taken up for this row.
    if (sent != m_sent.constEnd() && sentActive(sent->first, f.row->state)) co_return;
    // A top-up skips this check, as it runs under the row's deadline and not under the quote's
    // expiry.
    if (diff.isEmpty() && q->expireMs <= m_watch.clockNow()) {
        tell(say0("shopo_crypto_expired"), MessageType::warn);
        touch();
        co_return;
    }
    WalletMerchantPay pay;
    if (!diff.isEmpty()) {
        pay = target->merchant;
        pay.payTo = f.row->payTo;
        pay.amount = diff;
        pay.expireMs = f.row->deadlineMs;
        pay.topUp = true;
    } else {
        pay = target->merchant.withExpire(q->expireMs);
    }
    // Recorded with the transfer and read by sentActive(): 6 for the full payment, 8 for a top-up.
    const int st = diff.isEmpty() ? 6 : 8;
    // The report may come after the page closed: it holds the page weakly, the store and client strongly.
    QPointer<ShopPayController> self(this);
    const QString intentid = q->intentid;
    auto onSent = [self, payid, intentid, pay, st, store = m_deps.store, api = m_deps.api, m = f.order->merchantid,
                   o = f.order->orderid, clock = m_deps.time.clock](const WalletTransferOutcome& outcome) {
        if (self && !self->isClosed()) {
            self->onSent(payid, intentid, pay, outcome, st);
            return;
        }
        // Without a page there is no row to look up, so the ids captured before the wallet opened
        // are used, and the clock directly instead of the watch.
        const std::optional<ShopCryptoSent> sent = sentOf(payid, m, o, intentid, pay, outcome, st, clock->nowMs());
        if (sent) keepAndSubmit(store, api, *sent);
    };
    const ShopPayWalletStart start = co_await m_deps.open(external, pay, onSent);
    if (!self || isClosed()) co_return;
    switch (start) {
    case ShopPayWalletStart::noLocal: tell(say0("shopo_crypto_no_local"), MessageType::warn); break;
    case ShopPayWalletStart::noExternal: tell(say0("shopo_crypto_no_ext"), MessageType::warn); break;
    case ShopPayWalletStart::invalid: tell(say0("shopo_crypto_mismatch"), MessageType::warn); break;
    // An opened or busy wallet needs no message; the result arrives through onSent.
    case ShopPayWalletStart::opened:
    case ShopPayWalletStart::busy: break;
    }
}

// Makes a record just when the wallet reports what was asked for: same network, amount and
// receiver, and a well-formed hash. It uses its arguments alone, so it works after the page has
// gone.
std::optional<ShopCryptoSent> ShopPayController::sentOf(const QString& payid, const QString& merchantid,
                                                       const QString& orderid, const QString& intentid,
                                                       const WalletMerchantPay& merchant,
                                                       const WalletTransferOutcome& outcome, int st, qint64 nowMs) {
    const QString tx = outcome.txid.trimmed();
    const bool same = outcome.network == merchant.network && outcome.amount == merchant.amount &&
                      wallet::WalletAddressCheck::sameAddress(outcome.family, outcome.to, merchant.payTo) &&
                      txHashOk(tx);
    if (!same) return std::nullopt;
    ShopCryptoSent sent;
    sent.payid = payid;
    sent.m = merchantid;
    sent.o = orderid;
    sent.i = intentid;
    sent.tx = tx;
    sent.at = nowMs;
    sent.st = st;
    sent.amt = merchant.amount;
    return sent;
}

void ShopPayController::keepAndSubmit(ShopCryptoSentStore* store, ShopPayCalls* api, ShopCryptoSent sent) {
    // The page has gone: keep the record and submit it once; what is not taken waits for the store's flush.
    auto run = [](ShopCryptoSentStore* store, ShopPayCalls* api, ShopCryptoSent sent) -> QCoro::Task<> {
        // Stored before submitting, so a transfer already made is not lost if the program ends
        // during the request.
        if (store) co_await store->put(sent);
        if (!api) co_return;
        try {
            co_await api->cryptoSubmit(sent.m, sent.o, sent.payid, sent.i, sent.tx, true);
            if (store) co_await store->remove(sent.payid);
            co_return;
        } catch (const ShopOrderFailure& failure) {
            // A failure that may pass keeps the record for a later try. A permanent one goes on to
            // the removal below, as sending it again would not help.
            if (!shopCryptoSentPermanent(failure)) co_return;
        } catch (...) {
            co_return;
        }
        if (store) co_await store->remove(sent.payid);
    };
    // The application object is the context because the page no longer exists. The lambda captures
    // nothing and takes its data as parameters, which live in the coroutine's frame after this
    // function has returned.
    QCoro::connect(run(store, api, std::move(sent)), QCoreApplication::instance(), [] {});
}

void ShopPayController::onSent(const QString& payid, const QString& intentid, const WalletMerchantPay& merchant,
                               const WalletTransferOutcome& outcome, int st) {
    const Found f = rowOf(payid);
    if (!f.order) return;
    const std::optional<ShopCryptoSent> made =
        sentOf(payid, f.order->merchantid, f.order->orderid, intentid, merchant, outcome, st, m_watch.clockNow());
    if (!made) {
        // Neither recorded nor submitted; the row shows the reported hash and points to the manual entry.
        const QString tx = outcome.txid.trimmed();
        // The dash marks a report without a hash, so the entry is not blank.
        m_mismatch.insert(payid, tx.isEmpty() ? QStringLiteral("-") : tx);
        touch();
        return;
    }
    const ShopCryptoSent sent = *made;
    m_mismatch.remove(payid);
    // Set before the store is written, so walletPay() sees the transfer as sent from this moment.
    m_sent.insert(payid, {sent, SentState::submitting});
    touch();
    auto run = [](QPointer<ShopPayController> self, ShopCryptoSentStore* store, ShopCryptoSent sent) -> QCoro::Task<> {
        // The record is written first, then submitted. If the page goes during the write, the
        // record remains in the store for a later page or the flush.
        if (store) co_await store->put(sent);
        if (self) co_await self->trySubmit(sent);
    };
    launch(run(this, m_deps.store, sent));
}

QCoro::Task<> ShopPayController::trySubmit(ShopCryptoSent sent) {
    QPointer<ShopPayController> self(this);
    // Kept as locals because the store is still updated after the page may have gone, when members
    // can no longer be read.
    ShopCryptoSentStore* store = m_deps.store;
    ShopPayCalls* api = m_deps.api;
    // A manual resubmit() takes the place of a retry that is still waiting.
    m_retryTimers.remove(sent.payid);
    if (!isClosed()) {
        m_sent.insert(sent.payid, {sent, SentState::submitting});
        touch();
    }
    // C++ allows no co_await inside a catch handler, so the handlers note the outcome here and the
    // store is updated after them.
    bool refused = false;
    bool permanent = false;
    QString note;
    try {
        const ShopCryptoSubmitRes res = co_await api->cryptoSubmit(sent.m, sent.o, sent.payid, sent.i, sent.tx);
        if (self) m_retries.remove(sent.payid);
        // Taken by the server, so the record goes even when the page has closed; the page checks
        // come after it.
        if (store) co_await store->remove(sent.payid);
        if (!self || isClosed()) co_return;
        m_sent.insert(sent.payid, {sent, SentState::done});
        m_notes.remove(sent.payid);
        // State 8 means too little arrived; the two amounts are kept for the row.
        if (res.state == 8) m_shortAmounts.insert(sent.payid, {res.received, res.need});
        touch();
        tell(say0("shopo_crypto_submitted"), MessageType::success);
        m_watch.startWindow();
        launch(load());
    } catch (const ShopOrderFailure& failure) {
        refused = true;
        permanent = shopCryptoSentPermanent(failure);
        note = failText(failure);
    } catch (const std::exception&) {
        refused = true;
    }
    if (!refused) co_return;
    // Comes before the page check for the same reason as on success: a record refused for good
    // would otherwise be sent again later.
    if (permanent && store) co_await store->remove(sent.payid);
    if (!self || isClosed()) co_return;
    m_sent.insert(sent.payid, {sent, permanent ? SentState::rejected : SentState::failed});
    if (permanent) m_notes.insert(sent.payid, note);
    touch();
    // The record is still in the store at this point, so giving up on retries does not lose the
    // transfer.
    if (!permanent) scheduleRetry(sent);
}

void ShopPayController::scheduleRetry(const ShopCryptoSent& sent) {
    // Counts the retries already planned: the first failure waits 3 s, the second 10 s, the third
    // 30 s. At kRetries nothing more is planned until resubmit() clears the count.
    const int n = m_retries.value(sent.payid);
    if (n >= kRetries || isClosed()) return;
    static constexpr qint64 kDelays[kRetries] = {3000, 10000, 30000};
    m_retries.insert(sent.payid, n + 1);
    QPointer<ShopPayController> self(this);
    m_retryTimers.insert(sent.payid, std::shared_ptr<OneShotTimer>(m_deps.time.oneShot(kDelays[n], [self, sent] {
        if (!self) return;
        // The timer's handle goes after this turn: it must not die inside its own call.
        auto timer = self->m_retryTimers.take(sent.payid);
        QMetaObject::invokeMethod(self, [timer] {}, Qt::QueuedConnection);
        if (!self->isClosed()) self->launch(self->trySubmit(sent));
    })));
}

void ShopPayController::resubmit(const QString& payid) {
    const auto it = m_sent.constFind(payid);
    if (it == m_sent.constEnd()) return;
    // Clearing the count gives a manual try the full set of automatic retries again.
    m_retries.remove(payid);
    launch(trySubmit(it->first));
}

QCoro::Task<> ShopPayController::reconcileSent() {
    if (!m_deps.store) co_return;
    QPointer<ShopPayController> self(this);
    const QMap<QString, ShopCryptoSent> stored = co_await m_deps.store->read();
    if (!self || isClosed()) co_return;
    for (const ShopCryptoSent& s : stored) {
        // Picks up transfers stored by an earlier page. Records of other checkouts are left in the
        // store, and those this page already handles are not submitted twice.
        if (!rowOf(s.payid).row || m_sent.contains(s.payid)) continue;
        m_sent.insert(s.payid, {s, SentState::submitting});
        touch();
        launch(trySubmit(s));
    }
}

QCoro::Task<> ShopPayController::manualHash(QString payid) {
    const Found f = rowOf(payid);
    if (!f.row) co_return;
    // Read before the dialog opens, so the hash is filed under the intent that was current when
    // the user was asked, even if a load replaces the row meanwhile.
    const QString intentid = m_quotes.contains(payid) ? m_quotes.value(payid).intentid : f.row->intentid;
    if (intentid.isEmpty()) {
        m_notes.insert(payid, say0("shopo_crypto_no_intent"));
        touch();
        co_return;
    }
    if (!m_deps.askHash) co_return;
    QPointer<ShopPayController> self(this);
    const std::optional<QString> hash = co_await m_deps.askHash(&ShopPayController::txHashOk);
    if (!hash || !self || isClosed()) co_return;
    co_await submitHash(payid, intentid, *hash);
}

QCoro::Task<> ShopPayController::submitHash(QString payid, QString intentid, QString hash) {
    const Found f = rowOf(payid);
    const QString tx = hash.trimmed();
    // Checks the hash itself as well, although the dialog was given the same rule.
    if (!f.order || intentid.isEmpty() || !txHashOk(tx)) co_return;
    if (m_busy.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid;
    // Nothing goes into m_sent or the store here, so a failed submit is not retried by itself: the
    // user gets a note and can enter the hash again.
    m_busy.insert(payid);
    m_notes.remove(payid);
    touch();
    try {
        const ShopCryptoSubmitRes res = co_await m_deps.api->cryptoSubmit(merchantid, orderid, payid, intentid, tx);
        if (self && !isClosed()) {
            tell(say0("shopo_crypto_submitted"), MessageType::success);
            m_mismatch.remove(payid);
            if (res.state == 8) m_shortAmounts.insert(payid, {res.received, res.need});
            m_watch.startWindow();
            launch(load());
        }
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const ShopOrderFailure& failure) {
        if (self && !isClosed()) m_notes.insert(payid, failText(failure));
    } catch (const std::exception&) {
        if (self && !isClosed()) m_notes.insert(payid, say0("shopo_crypto_submit_failed"));
    }
    if (!self || isClosed()) co_return;
    m_busy.remove(payid);
    touch();
}

// ---- QR, offline and points

QCoro::Task<> ShopPayController::showQr(QString payid) {
    // The fetched view stays in m_qrViews by payid until a claim is refused because the code
    // changed or the store paused payment.
    const Found f = rowOf(payid);
    if (!f.order) co_return;
    QPointer<ShopPayController> self(this);
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid;
    std::function<QCoro::Task<>()> fetch = [self, payid, merchantid, orderid]() -> QCoro::Task<> {
        if (!self) co_return;
        const ShopQrView view = co_await self->m_deps.api->qrView(merchantid, orderid, payid);
        if (self && !self->isClosed()) self->m_qrViews.insert(payid, view);
    };
    co_await rowBusy(payid, std::move(fetch));
}

QCoro::Task<> ShopPayController::claim(QString payid) {
    const Found f = rowOf(payid);
    // A claim that is open or already filed blocks another one for the same payid.
    if (!f.order || !m_deps.claimSheet || m_claiming.contains(payid) || m_claimed.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    ShopPayCalls* api = m_deps.api;
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid;
    ShopPayClaimOps ops;
    // The operations hold the client and ids by value, so the sheet can call them without the
    // page. Note the order: the sheet passes the reference number first, while claim() takes the
    // file key first.
    ops.submit = [api, merchantid, orderid, payid](QString refNo, QString fileKey) -> QCoro::Task<> {
        co_await api->claim(merchantid, orderid, payid, fileKey, refNo);
    };
    ops.pick = m_deps.pickShot;
    ops.upload = [api, merchantid, orderid, payid](ShopClaimShot shot) {
        return api->uploadClaimShot(merchantid, orderid, payid, std::move(shot));
    };
    m_claiming.insert(payid);
    touch();
    ShopPayClaimEnd end;
    try {
        end = co_await m_deps.claimSheet(std::move(ops));
    } catch (...) {
        // The mark is removed before the error is passed on; left in place it would block later
        // claims for this payid.
        if (self && !isClosed()) {
            m_claiming.remove(payid);
            touch();
        }
        throw;
    }
    if (!self || isClosed()) co_return;
    m_claiming.remove(payid);
    if (end.filed) {
        // Blocks a second claim until load() sees the row leave state 1.
        m_claimed.insert(payid);
        m_notes.remove(payid);
        touch();
        tell(say0("shopo_claim_done"), MessageType::success);
        m_watch.startWindow();
        launch(load());
        co_return;
    }
    if (end.refusal == QLatin1String("shop.qr_changed")) {
        // The stored code no longer applies, so it is dropped and has to be fetched again with
        // showQr().
        m_qrViews.remove(payid);
        m_notes.insert(payid, say0("shopo_qr_changed"));
    } else if (end.refusal == QLatin1String("shop.claim_limit")) {
        m_claimLimited.insert(payid);
        m_notes.insert(payid, say0("shopo_claim_limit"));
    } else if (end.refusal == QLatin1String("shop.store_paused_pay")) {
        m_qrViews.remove(payid);
        m_notes.insert(payid, say0("shopo_store_paused"));
    }
    touch();
}

QCoro::Task<> ShopPayController::payPoints() {
    // Needs a points total and no payment under way; m_ptsBusy is set before the wait, so a double
    // tap sends one request.
    if (!m_checkout || !m_checkout->ptsTotal || m_ptsBusy) co_return;
    QPointer<ShopPayController> self(this);
    m_ptsBusy = true;
    m_ptsError.reset();
    touch();
    const QString checkoutid = m_checkout->checkoutid;
    try {
        // Built from the total shown now and the page's key, before the wait in which a load could
        // replace the checkout.
        const ShopPayTxExpect expect = ShopPayTxExpect::of(*m_checkout->ptsTotal, m_ptsIdem);
        const std::optional<ShopPointsPayResult> res = co_await m_deps.api->payPoints(checkoutid, m_ptsIdem, expect);
        // An empty result changes nothing but the busy mark. A result of "failed" sets the error
        // and still loads, so the page shows the server's state.
        if (self && !isClosed() && res) {
            if (res->state == QLatin1String("failed")) m_ptsError = ptsFailText({});
            m_watch.startWindow();
            launch(load());
        }
    } catch (const ShopOrderFailure& f) {
        if (self && !isClosed())
            m_ptsError = f.key() == QLatin1String("shop.pay_points_failed")
                             ? ptsFailText(f.why())
                             : (f.message().isEmpty() ? say0("shopo_pay_failed") : f.message());
    } catch (const BalanceApiError& e) {
        if (self && !isClosed() && e.key() == QLatin1String("balance.client_tx_mismatch"))
            tell(say0("approval_tx_invalid"), MessageType::error);
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const std::exception&) {
        if (self && !isClosed()) tell(say0("shopo_pay_failed"), MessageType::error);
    }
    if (!self || isClosed()) co_return;
    m_ptsBusy = false;
    touch();
}

}  // namespace zk
