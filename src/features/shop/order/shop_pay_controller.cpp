/*
 * Drives the payment page of one checkout: load() reads it from the server, touch() rebuilds the
 * model the view draws, and m_watch asks for further loads and redraws. Wallet, hash, QR, claim
 * and points actions each find their row by payid, wait for an outside answer, store the result in
 * per-row maps and, where the server's state may have moved, load again. Coroutines here can
 * outlive the page, so after a wait they test a QPointer and isClosed() before using members. A
 * generation number lets only the newest load land.
 */
#include "features/shop/order/shop_pay_controller.h"

#include "core/net/not_known.h"

#include "core/keep_captures.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_values.h"
#include "platform/wallet_core/wallet_address.h"
#include "services/money/balance/balance_api.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/pay/shop_pay_api.h"
#include "models/shop/common/shop_query.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_pay_controller_detail {


QString say0(const char* key) { return zk::tr(QString::fromLatin1(key)); }

}  // namespace shop_pay_controller_detail

namespace spc = shop_pay_controller_detail;

// Builds what the wallet is asked to pay by joining the server's network list with a quote. It
// gives nothing when the network or token is not listed, when the quote disagrees with the listed
// token, or when the finished payment is not valid().
std::optional<ShopCryptoTarget> shopCryptoTargetOf(const QList<ShopCryptoNet>& networks, const QString& networkid,
                                                   const QString& tokenid, const ShopCryptoQuote& quote,
                                                   const QString& storeName) {
    const auto net = std::find_if(networks.begin(), networks.end(),
                                  [&](const ShopCryptoNet& n) { return n.networkid == networkid; });
    if (net == networks.end()) return std::nullopt;
    // An empty tokenid or "0" means the network's native coin; any other id must match a listed
    // token, compared as decimal text.
    WalletToken token = net->network.native;
    if (!tokenid.isEmpty() && tokenid != QLatin1String("0")) {
        const auto& tokens = net->network.tokens;
        const auto it = std::find_if(tokens.begin(), tokens.end(),
                                     [&](const WalletToken& t) { return QString::number(t.tokenId) == tokenid; });
        if (it == tokens.end()) return std::nullopt;
        token = *it;
    }
    const QString contract = token.contract;
    const QString symbol = token.symbol;
    const int decimals = saturatedInt(token.decimals);
    // Symbol and decimals must both agree, since the amount only has a meaning with its decimals:
    // 1500000 units are 1.5 at 6 decimals but 0.015 at 8.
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

// m_ptsIdem is made once per page and used by every payPoints call, so a repeat carries the same
// key. The watch's callbacks capture this, which is why the destructor closes the watch. deps has
// been moved from by then, so the later initializers read m_deps.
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
    // A malformed id shows as not found without any request, and neither the sender's signals nor
    // the capabilities are set up.
    if (!shopCartIdOk(m_checkoutid)) {
        m_loading = false;
        m_notFound = true;
        touch();
        return;
    }
    if (ShopCryptoSender* sender = m_deps.sender) {
        connect(sender, &ShopCryptoSender::entryChanged, this, [this](const QString& payid) {
            // The sender also reports payments of other checkouts; those without a row here are
            // ignored. Before the first answer there are no rows, so nothing passes.
            if (!foundRow(payid).row) return;
            const auto e = m_deps.sender->entry(payid);
            // A refusal for good: the chain check that failed, as a note under the row.
            const QLatin1String tx("shopo_tx_bad_");
            if (e && e->state == ShopSentState::rejected && e->note.startsWith(tx))
                m_notes.insert(payid, zk::tr(QStringLiteral("shopo_tx_bad_") + e->note.mid(tx.size())));
            touch();
        });
        connect(sender, &ShopCryptoSender::accepted, this, &ShopPayController::onAccepted);
    }
    // The two run side by side: the page can show the checkout before the capabilities arrive, and
    // loadCaps() redraws when they do.
    launch(load(true));
    launch(loadCaps());
}

// Raising the generation makes a load still waiting stale, so its answer is dropped when it
// resumes.
void ShopPayController::onClose() {
    m_gen.invalidate();
    m_watch.close();
    BaseController::onClose();
}

void ShopPayController::setBackground(bool background) { m_watch.setPaused(background); }

void ShopPayController::tell(const QString& text, MessageType type) {
    if (m_deps.say) m_deps.say(text, type);
}

// Publishes state to the view. A change to m_busy, m_notes, m_targets or the like shows only after
// this has rebuilt m_model, so call it once the members are consistent.
void ShopPayController::touch() {
    // A poll that brings the same checkout redraws nothing.
    const ShopPayPageModel before = m_model;
    rebuildModel();
    if (m_model == before) return;
    // Observers watch a counter, not the model itself: each step up means that m_model differs
    // from what was last drawn.
    m_changes.set(m_changes.get() + 1);
}

QString ShopPayController::timeText(qint64 ms) const {
    return m_deps.timeText ? m_deps.timeText(ms) : localTimeText(ms);
}

QString ShopPayController::leftText(qint64 ms) const { return shopPayLeft(ms); }

// Maps a refusal to the text shown under its row. A key that starts with the transaction prefix
// keeps its ending, so each failed chain check has its own sentence; three further keys have fixed
// texts.
QString ShopPayController::failText(const ShopOrderFailure& failure) {
    const QString key = shopPayFailText(failure.key(), failure.why(), QString());
    const QLatin1String tx("shopo_tx_bad_");
    if (key.startsWith(tx)) return zk::tr(QStringLiteral("shopo_tx_bad_") + key.mid(tx.size()));
    if (key == QLatin1String("shopo_qr_changed")) return zk::tr(QStringLiteral("shopo_qr_changed"));
    if (key == QLatin1String("shopo_store_paused")) return zk::tr(QStringLiteral("shopo_store_paused"));
    if (key == QLatin1String("shopo_claim_limit")) return zk::tr(QStringLiteral("shopo_claim_limit"));
    // Any other refusal: the server's own message as it came.
    return failure.message().isEmpty() ? zk::tr(QStringLiteral("shopo_pay_failed")) : failure.message();
}

// An unknown or empty reason gives the general text: "limit" becomes shopo_pts_fail_limit, while
// "" becomes shopo_pts_fail_other.
QString ShopPayController::ptsFailText(const QString& why) {
    // "paid": another page of this checkout paid its points first.
    static const QStringList known = {QStringLiteral("insufficient"), QStringLiteral("paused"), QStringLiteral("cooldown"),
                                      QStringLiteral("limit"), QStringLiteral("risk"), QStringLiteral("paid")};
    return zk::tr(known.contains(why) ? QStringLiteral("shopo_pts_fail_") + why : QStringLiteral("shopo_pts_fail_other"));
}

std::optional<ShopSentState> ShopPayController::sentStateOf(const QString& payid) const {
    const auto e = m_deps.sender ? m_deps.sender->entry(payid) : std::nullopt;
    if (!e) return std::nullopt;
    return e->state;
}

// ---- the checkout and its steps

QList<ShopPayController::Step> ShopPayController::steps() const {
    return m_checkout ? shopPaySteps(*m_checkout) : QList<Step>();
}

bool ShopPayController::allPaid() const { return shopPayAllPaid(m_checkout); }

bool ShopPayController::closed() const { return shopPayClosed(m_checkout); }

bool ShopPayController::terminal() const { return shopPayTerminal(m_checkout); }

// Covers the checkout's own deadlines and those of quotes fetched on this page, which the checkout
// may not carry yet.
QList<qint64> ShopPayController::deadlines() const { return shopPayDeadlines(m_checkout, m_quotes); }

// The pointers lead into m_checkout and dangle once a load replaces it. Callers therefore copy the
// ids they need before a co_await, or look the row up again afterwards. With no checkout or no
// such row both pointers are null.
ShopPayController::Found ShopPayController::foundRow(const QString& payid) const {
    if (!m_checkout) return {};
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows)
            if (r.payid == payid) return {&o, &r};
    return {};
}

ShopPayCheckout ShopPayController::withHints(ShopPayCheckout checkout) const { return shopPayWithHints(checkout, m_hints); }

bool ShopPayController::offsetPending(const ShopPayOrder& order) const {
    return std::any_of(order.rows.begin(), order.rows.end(), [](const ShopPayRow& r) { return r.kind == 2 && !shopPayRowPaid(r.state); });
}

// The ids the server stored on the row win; the hints handed to the page fill in only while the
// row names no network.
std::optional<std::pair<QString, QString>> ShopPayController::cryptoIds(const ShopPayOrder& order,
                                                                        const ShopPayRow& row) const {
    if (!row.networkid.isEmpty()) return std::pair{row.networkid, row.tokenid};
    const auto it = m_hints.crypto.constFind(order.key());
    if (it == m_hints.crypto.constEnd()) return std::nullopt;
    return std::pair{it->networkid, it->tokenid};
}

// Rebuilds a quote from the row alone, for a page that did not fetch one itself. A row without a
// pay-to address or with negative decimals has none. Only state 6 carries an expiry; elsewhere it
// is 0, which walletPay() would treat as expired unless it is given a top-up amount.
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
    // Taking a number here makes every earlier load stale. If load 4 answers after load 5 has
    // started, isCurrent(4) is false and its older checkout is dropped.
    const quint64 gen = m_gen.next();
    QPointer<ShopPayController> self(this);
    if (first) {
        m_loading = true;
        touch();
    }
    try {
        ShopPayCheckout answer = co_await m_deps.api->get(m_checkoutid);
        // self is tested first, because isClosed() and m_gen belong to a page that may be gone.
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_checkout = withHints(std::move(answer));
        m_loadFailed = false;
        // What the device kept of sent payments and wallet reports comes first: the
        // page stays loading meanwhile, so a row they cover is never shown as payable.
        if (first) {
            co_await reconcileSent();
            // Waiting for the sender gives another load time to start, so the same test is needed
            // again.
            if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        }
        m_loading = false;
        // A filed claim is remembered only while its row is still in state 1. Once the server
        // reports another state, or the row is gone, the mark goes too and claim() accepts the row
        // again.
        for (auto it = m_claimed.begin(); it != m_claimed.end();) {
            const Found f = foundRow(*it);
            if (!f.row || f.row->state != 1) it = m_claimed.erase(it);
            else ++it;
        }
        touch();
        m_watch.ensureClock();
        launch(resolveRows());
        if (first) m_watch.startWindow();
        // This comes after startWindow(), so a checkout that is already terminal on the first load
        // does not go on polling.
        if (terminal()) m_watch.stopPoll();
    } catch (const ShopFeatureOffError&) {
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_featureOff = true;
        touch();
    } catch (const ShopOrderFailure& f) {
        if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
        m_loading = false;
        // A missing checkout and a failed load are kept apart. In neither case is m_checkout
        // cleared, so a failed poll leaves the last checkout in place.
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

// The awaitable form, for a caller that must know when the load has ended; the other paths launch
// it and go on.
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
    if (!isClosed()) tell(spc::say0("copied"), MessageType::success);
}

// Capabilities are optional: without a callback, or when it throws, the defaults in ShopPayCaps
// apply and the page still works.
QCoro::Task<> ShopPayController::loadCaps() {
    QPointer<ShopPayController> self(this);
    ShopPayCaps caps;
    if (m_deps.caps) {
        try {
            caps = co_await m_deps.caps();
        } catch (...) {
            caps = {};
        }
    }
    if (!self || isClosed()) co_return;
    m_caps = caps;
    touch();
}

// Runs one action per row at a time and turns its failure into a note under that row. A second
// call for a busy payid returns at once, without running its action. action is taken by value so
// that the lambda, and with it the captures its coroutine reads, lives in this frame until the
// wait ends.
QCoro::Task<> ShopPayController::rowBusy(QString payid, std::function<QCoro::Task<>()> action) {
    if (m_busy.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    m_busy.insert(payid);
    // The old note goes before the new try, so a note seen afterwards belongs to the latest one.
    m_notes.remove(payid);
    touch();
    try {
        co_await action();
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const ShopOrderFailure& f) {
        if (self && !isClosed()) m_notes.insert(payid, failText(f));
    } catch (const std::exception&) {
        if (self && !isClosed()) m_notes.insert(payid, spc::say0("shopo_pay_failed"));
    }
    // On a page that is gone or closed there is no busy mark left to clear.
    if (!self || isClosed()) co_return;
    m_busy.remove(payid);
    touch();
}

// ---- crypto

QCoro::Task<> ShopPayController::resolveRows() {
    if (!m_checkout || !m_deps.resolve) co_return;
    QPointer<ShopPayController> self(this);
    struct Job {
        QString payid, networkid, tokenid, store;
        ShopCryptoQuote quote;
    };
    // The jobs are copied out first, because a load that lands during a wait replaces m_checkout
    // and would end the loops' references.
    QList<Job> jobs;
    const qint64 now = m_watch.clockNow();
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows) {
            // Rows in state 8 qualify regardless of expiry. A row in state 6 needs an address, no
            // quote fetched on this page and an expiry still ahead: one that equals now is already
            // too late.
            const bool takes = r.state == 8 || (r.state == 6 && !m_quotes.contains(r.payid) && !r.payTo.isEmpty() &&
                                                r.quoteExpireMs > 0 && r.quoteExpireMs > now);
            if (!takes || m_targets.contains(r.payid)) continue;
            const auto q = rowQuote(r);
            const auto ids = cryptoIds(o, r);
            if (!q || !ids) continue;
            jobs.append({r.payid, ids->first, ids->second, o.store.name, *q});
        }
    for (const Job& j : jobs) {
        // Another run, or quote(), may have filled this row while an earlier job waited.
        if (m_targets.contains(j.payid)) continue;
        // The empty entry reserves the row, so a run started by the next load does not resolve it
        // twice. If resolving fails the entry stays empty and later runs skip the row; a fresh
        // quote() replaces it.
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

// Asks the server for a new quote and resolves its wallet target, under the row's busy mark.
// Without a network from the row or the hints nothing is requested, and a note says so.
QCoro::Task<> ShopPayController::quote(QString payid) {
    const Found f = foundRow(payid);
    if (!f.row) co_return;
    const auto ids = cryptoIds(*f.order, *f.row);
    if (!ids) {
        m_notes.insert(payid, spc::say0("shopo_crypto_no_net"));
        touch();
        co_return;
    }
    QPointer<ShopPayController> self(this);
    // Copied before the wait, since f points into a checkout that a poll may replace.
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid, store = f.order->store.name;
    const QString networkid = ids->first, tokenid = ids->second;
    std::function<QCoro::Task<>()> fetch = [self, payid, merchantid, orderid, store, networkid, tokenid]() -> QCoro::Task<> {
        ShopPayController* page = self.data();
        if (!page) co_return;
        const ShopCryptoQuote q = co_await page->m_deps.api->cryptoQuote(merchantid, orderid, payid, networkid, tokenid);
        std::optional<ShopCryptoTarget> target;
        if (self && self->m_deps.resolve) {
            // A target that cannot be resolved does not fail the quote: the quote is stored with
            // an empty target, and walletPay() then opens nothing.
            try {
                target = co_await self->m_deps.resolve(networkid, tokenid, q, store);
            } catch (...) {
            }
        }
        if (!self || self->isClosed()) co_return;
        // Quote and target are stored with no wait between them, so walletPay() cannot meet a new
        // quote next to an old target.
        self->m_quotes.insert(payid, q);
        self->m_targets.insert(payid, target);
        self->m_watch.ensureClock();
        self->launch(self->load());
    };
    co_await rowBusy(payid, std::move(fetch));
}

// Opens the wallet for a row. An empty diff pays the whole quote; otherwise diff is the amount of
// a top-up on a row that was paid short. Nothing opens while the target or the quote is missing.
QCoro::Task<> ShopPayController::walletPay(QString payid, QString diff, bool external) {
    const Found f = foundRow(payid);
    if (!f.row || !m_deps.open) co_return;
    const auto target = m_targets.value(payid);
    // A quote fetched on this page goes before the one on the row, which may date from an earlier
    // load.
    const std::optional<ShopCryptoQuote> q = m_quotes.contains(payid) ? std::optional(m_quotes.value(payid)) : rowQuote(*f.row);
    if (!target || !q) co_return;
    const auto sent = m_deps.sender ? m_deps.sender->entry(payid) : std::nullopt;
    // A payment already sent for this row, or a mismatch the sender still holds, stops here, so a
    // second tap cannot pay the same row twice.
    if (sent && shopSentActive(sent->sent, f.row->state)) co_return;
    if (m_deps.sender && m_deps.sender->hasMismatch(payid)) co_return;
    // A quote that ends exactly now counts as expired. Top-ups skip this test, as they are bound
    // by the row's deadline instead.
    if (diff.isEmpty() && q->expireMs <= m_watch.clockNow()) {
        tell(spc::say0("shopo_crypto_expired"), MessageType::warn);
        touch();
        co_return;
    }
    WalletMerchantPay pay;
    if (!diff.isEmpty()) {
        pay = target->merchant;
        // A top-up goes to the address on the row, with only the missing amount and the row's
        // deadline, while network, token and decimals still come from the resolved target.
        pay.payTo = f.row->payTo;
        pay.amount = diff;
        pay.expireMs = f.row->deadlineMs;
        pay.topUp = true;
    } else {
        pay = target->merchant.withExpire(q->expireMs);
    }
    // The report carries the state the payment answers: 6 for a full payment, 8 for a top-up.
    const int st = diff.isEmpty() ? 6 : 8;
    // The report may come after the page closed: it holds the page weakly, the store and client strongly.
    QPointer<ShopPayController> self(this);
    const QString intentid = q->intentid;
    // The sender, not the page, takes the report: a transfer reported after the page closed is still kept.
    QPointer<ShopCryptoSender> sender(m_deps.sender);
    ShopSentReport report;
    report.merchantid = f.order->merchantid;
    report.orderid = f.order->orderid;
    report.payid = payid;
    report.intentid = q->intentid;
    report.target = pay;
    report.st = st;
    // The report is captured by value and completed with the outcome in a copy, so the callback
    // reads neither the page nor m_checkout.
    auto onSent = [sender, report](const WalletTransferOutcome& outcome) {
        if (!sender) return;
        ShopSentReport r = report;
        r.outcome = outcome;
        sender->onSent(r);
    };
    const ShopPayWalletStart start = co_await m_deps.open(external, pay, onSent);
    if (!self || isClosed()) co_return;
    // opened and busy need no message; the other results tell the buyer why no wallet came up.
    switch (start) {
    case ShopPayWalletStart::noLocal: tell(spc::say0("shopo_crypto_no_local"), MessageType::warn); break;
    case ShopPayWalletStart::noExternal: tell(spc::say0("shopo_crypto_no_ext"), MessageType::warn); break;
    case ShopPayWalletStart::invalid: tell(spc::say0("shopo_crypto_mismatch"), MessageType::warn); break;
    case ShopPayWalletStart::opened:
    case ShopPayWalletStart::busy: break;
    }
}

// Runs when the server has taken a transaction the sender handed in, perhaps long after the wallet
// closed. Payments of other checkouts are ignored.
void ShopPayController::onAccepted(const QString& payid, const ShopCryptoSubmitRes& answer) {
    if (isClosed() || !foundRow(payid).row) return;
    m_notes.remove(payid);
    // Both amounts are kept at once, so the page has received and needed at hand before the next
    // load lands.
    if (answer.state == shop_pay_state::kShort) m_shortAmounts.insert(payid, {answer.received, answer.need});
    touch();
    tell(spc::say0("shopo_crypto_submitted"), MessageType::success);
    m_watch.startWindow();
    launch(load());
}

void ShopPayController::resubmit(const QString& payid) {
    if (m_deps.sender) m_deps.sender->resubmit(payid);
}

QCoro::Task<> ShopPayController::reconcileSent() {
    if (!m_deps.sender || !m_checkout) co_return;
    // Only payments of this checkout's rows; the others wait for the store's flush.
    QSet<QString> payids;
    for (const ShopPayOrder& o : m_checkout->orders)
        for (const ShopPayRow& r : o.rows)
            if (!r.payid.isEmpty()) payids.insert(r.payid);
    // Awaited, not launched: load() keeps the page in its loading state until this returns.
    co_await m_deps.sender->resumeRows(std::move(payids));
}

// Lets the buyer type in a transaction hash for a payment made outside the page. The hash must
// belong to an intent, so a row without one gets a note and no question.
QCoro::Task<> ShopPayController::manualHash(QString payid) {
    const Found f = foundRow(payid);
    if (!f.row) co_return;
    // The newest quote's intent goes first, as in walletPay(); the row's own serves when no quote
    // was fetched here.
    const QString intentid = m_quotes.contains(payid) ? m_quotes.value(payid).intentid : f.row->intentid;
    if (intentid.isEmpty()) {
        m_notes.insert(payid, spc::say0("shopo_crypto_no_intent"));
        touch();
        co_return;
    }
    if (!m_deps.askHash) co_return;
    QPointer<ShopPayController> self(this);
    // The dialog gets the same check that submitHash() applies again to the trimmed text.
    const std::optional<QString> hash = co_await m_deps.askHash(&shopTxHashOk);
    if (!hash || !self || isClosed()) co_return;
    co_await submitHash(payid, intentid, *hash);
}

// Sends a hash for one row under its busy mark. It keeps its own error handling instead of using
// rowBusy(), because an unexpected failure has its own text here.
QCoro::Task<> ShopPayController::submitHash(QString payid, QString intentid, QString hash) {
    // Looked up anew, because the checkout may have been replaced while the buyer was typing.
    const Found f = foundRow(payid);
    const QString tx = hash.trimmed();
    if (!f.order || intentid.isEmpty() || !shopTxHashOk(tx)) co_return;
    if (m_busy.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid;
    m_busy.insert(payid);
    m_notes.remove(payid);
    touch();
    try {
        const ShopCryptoSubmitRes res = co_await m_deps.api->cryptoSubmit(merchantid, orderid, payid, intentid, tx);
        if (self && !isClosed()) {
            tell(spc::say0("shopo_crypto_submitted"), MessageType::success);
            // walletPay() turns the row away while the sender reports a mismatch, so an accepted
            // hash clears it.
            if (m_deps.sender) m_deps.sender->clearMismatch(payid);
            // State 8 means the payment arrived short, so the received and needed amounts are kept
            // for the row.
            if (res.state == 8) m_shortAmounts.insert(payid, {res.received, res.need});
            m_watch.startWindow();
            launch(load());
        }
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const ShopOrderFailure& failure) {
        if (self && !isClosed()) m_notes.insert(payid, failText(failure));
    } catch (const std::exception&) {
        if (self && !isClosed()) m_notes.insert(payid, spc::say0("shopo_crypto_submit_failed"));
    }
    if (!self || isClosed()) co_return;
    m_busy.remove(payid);
    touch();
}

// ---- QR, offline and points

QCoro::Task<> ShopPayController::showQr(QString payid) {
    const Found f = foundRow(payid);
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

// Opens the claim sheet for one row and acts on how it ends. A row whose sheet is open, or whose
// claim was filed and is still in state 1, is refused.
QCoro::Task<> ShopPayController::claim(QString payid) {
    const Found f = foundRow(payid);
    if (!f.order || !m_deps.claimSheet || m_claiming.contains(payid) || m_claimed.contains(payid)) co_return;
    QPointer<ShopPayController> self(this);
    // The sheet's calls hold the api pointer, not the page, so they do not depend on the page
    // still being open. The api object must outlive the sheet.
    ShopPayCalls* api = m_deps.api;
    const QString merchantid = f.order->merchantid, orderid = f.order->orderid;
    ShopPayClaimOps ops;
    // This lambda is itself a coroutine, so its captures live in the lambda object and not in the
    // coroutine frame; they must stay alive until the claim has been answered.
    ops.submit = keepCaptures([api, merchantid, orderid, payid](QString refNo, QString fileKey) -> QCoro::Task<> {
        co_await api->claim(merchantid, orderid, payid, fileKey, refNo);
    });
    ops.pick = m_deps.pickShot;
    ops.upload = [api, merchantid, orderid, payid](ShopClaimShot shot) {
        return api->uploadClaimShot(merchantid, orderid, payid, std::move(shot));
    };
    m_claiming.insert(payid);
    touch();
    std::optional<ShopPayClaimEnd> answer;
    try {
        answer = co_await m_deps.claimSheet(std::move(ops));
    } catch (...) {
        // The row is released before the error goes on to the caller; otherwise it would stay
        // marked as claiming and could not be claimed again.
        if (self && !isClosed()) {
            m_claiming.remove(payid);
            touch();
        }
        throw;
    }
    if (!self || isClosed()) co_return;
    m_claiming.remove(payid);
    // A sheet that ends without an answer counts as a default end, so with nothing filed and no
    // refusal the row is merely released.
    const ShopPayClaimEnd end = answer.value_or(ShopPayClaimEnd{});
    if (end.filed) {
        // Set before the load, so the row refuses a second claim until the server shows a new
        // state.
        m_claimed.insert(payid);
        m_notes.remove(payid);
        touch();
        tell(spc::say0("shopo_claim_done"), MessageType::success);
        m_watch.startWindow();
        launch(load());
        co_return;
    }
    // Each closing refusal leaves its own trace: a changed code or a paused store drops the stored
    // QR view, so it must be fetched again, while the limit marks the row as claim-limited.
    if (end.refusal == QLatin1String("shop.qr_changed")) {
        m_qrViews.remove(payid);
        m_notes.insert(payid, spc::say0("shopo_qr_changed"));
    } else if (end.refusal == QLatin1String("shop.claim_limit")) {
        m_claimLimited.insert(payid);
        m_notes.insert(payid, spc::say0("shopo_claim_limit"));
    } else if (end.refusal == QLatin1String("shop.store_paused_pay")) {
        m_qrViews.remove(payid);
        m_notes.insert(payid, spc::say0("shopo_store_paused"));
    }
    touch();
}

// Pays the checkout's whole points total in one call. It does nothing when the checkout has no
// such total or a payment is already running.
QCoro::Task<> ShopPayController::payPoints() {
    if (!m_checkout || !m_checkout->ptsTotal || m_ptsBusy) co_return;
    QPointer<ShopPayController> self(this);
    m_ptsBusy = true;
    m_ptsError.reset();
    touch();
    const QString checkoutid = m_checkout->checkoutid;
    try {
        // The expected transaction is built from the total as shown and the page's key, so what is
        // confirmed matches what the buyer saw.
        const ShopPayTxExpect expect = ShopPayTxExpect::of(*m_checkout->ptsTotal, m_ptsIdem);
        const std::optional<ShopPointsPayResult> res = co_await m_deps.api->payPoints(checkoutid, m_ptsIdem, expect);
        if (self && !isClosed() && res) {
            // A "failed" state comes with no reason here, so the general points text is used.
            if (res->state == QLatin1String("failed")) m_ptsError = ptsFailText({});
            m_watch.startWindow();
            launch(load());
        }
    } catch (const ShopOrderFailure& f) {
        if (self && !isClosed() && (f.key().isEmpty() || f.key() == kNotKnownKey)) {
            // Sent without an answer: not a failure. The checkout read afresh
            // says whether it was paid; the same key pays once if sent again.
            m_ptsError = spc::say0("stepup_outcome_unknown");
            m_watch.startWindow();
            launch(load());
        } else if (self && !isClosed()) {
            // Only shop.pay_points_failed carries a reason from the known list; other refusals
            // show the server's message, or a general text when it is empty.
            m_ptsError = f.key() == QLatin1String("shop.pay_points_failed")
                             ? ptsFailText(f.why())
                             : (f.message().isEmpty() ? spc::say0("shopo_pay_failed") : f.message());
        }
    } catch (const BalanceApiError& e) {
        if (self && !isClosed() && e.key() == QLatin1String("balance.client_tx_mismatch"))
            tell(spc::say0("approval_tx_invalid"), MessageType::error);
    } catch (const ShopFeatureOffError&) {
        if (self && !isClosed()) m_featureOff = true;
    } catch (const std::exception&) {
        if (self && !isClosed()) tell(spc::say0("shopo_pay_failed"), MessageType::error);
    }
    if (!self || isClosed()) co_return;
    // Reached after success and after the failures handled above alike, so the points button
    // becomes usable again.
    m_ptsBusy = false;
    touch();
}

}  // namespace zk
