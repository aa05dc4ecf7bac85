// The payment page's model, made from the controller's state after each change.
#include "features/shop/order/shop_pay_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/shop/order/shop_order_text.h"

#include <QRegularExpression>
#include <QSet>

namespace zk {

namespace shop_pay_page_build_detail {

using K = ShopPayPart::Kind;
using I = ShopPayPart::Icon;

bool paid(int state) { return shopPayRowPaid(state); }

QString tr0(const char* key) { return zk::tr(QString::fromLatin1(key)); }

// Base of the part builders below: it sets only kind, key and text, and leaves the other fields at
// the defaults of ShopPayPart for the caller to fill in.
ShopPayPart part(K kind, const QString& key, const QString& text = {}) {
    ShopPayPart p;
    p.kind = kind;
    p.key = key;
    p.text = text;
    return p;
}

ShopPayPart notice(const QString& key, const QString& text, I icon, BadgeTone tone = BadgeTone::neutral) {
    ShopPayPart p = part(K::notice, key, text);
    p.icon = icon;
    p.tone = tone;
    return p;
}

ShopPayPart faint(const QString& text, const QString& key = {}, double points = 12) {
    ShopPayPart p = part(K::text, key, text);
    p.style = ShopPayPart::Style::faint;
    p.points = points;
    return p;
}

// A busy button keeps its label but gets no action, so a tap during a running request has nothing
// to start. Callers that pass an empty action with busy false get a button that does nothing and
// is not marked busy; the claim buttons use this.
ShopPayPart button(const QString& key, const QString& label, bool busy, std::function<void()> action, bool primary = true) {
    ShopPayPart p = part(K::button, key, label);
    p.busy = busy;
    p.primary = primary;
    if (!busy) p.action = std::move(action);
    return p;
}

// Carries the translation key and the name of its parameter instead of a finished text, because
// the time left changes while the model stays the same.
ShopPayPart countdown(const QString& key, const char* textKey, const char* param, qint64 deadlineMs) {
    ShopPayPart p = part(K::countdown, key);
    p.textKey = QString::fromLatin1(textKey);
    p.param = QString::fromLatin1(param);
    p.deadlineMs = deadlineMs;
    return p;
}

// The shown text and the copied value are separate, so an amount can be displayed with its unit
// and copied as the bare number.
ShopPayPart copyRow(const QString& key, const QString& shown, const QString& copyKey, const QString& copied,
                    bool mono = false, double points = 16) {
    ShopPayPart p = part(K::copyRow, key, shown);
    p.value = copied;
    p.actionKey = copyKey;
    p.points = points;
    if (mono) p.style = ShopPayPart::Style::mono;
    return p;
}

// Minor units as a decimal text with decimals places, the unit after it.
QString rawAmount(const QString& minor, int decimals, const QString& unit) {
    QString out = minor;
    if (decimals > 0) {
        // Works on the digits as text, so a large amount loses no precision. The input has to be
        // plain digits; shortBody checks that before it calls this, since its amounts may be free
        // text.
        QString digits = minor;
        // Pads with zeros until one digit is left before the point: "5" with 3 decimals becomes
        // "0005" and ends as "0.005".
        if (digits.size() <= decimals) digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
        QString frac = digits.right(decimals);
        while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
        // Trailing zeros are gone from the fraction by now, so "1500000" with 6 decimals gives
        // "1.5", and "5000000" gives "5" with no point at all.
        out = digits.left(digits.size() - decimals);
        if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
    }
    return unit.isEmpty() ? out : out + QLatin1Char(' ') + unit;
}

QString methodLabel(qint64 method) { return ShopPayKind::name(method); }

// Paid is tested first and wins over the numbered states. A state not named here falls through to
// the primary tone, so a new server state still gets a colour.
BadgeTone rowTone(int state) {
    if (paid(state)) return BadgeTone::success;
    if (state == 8 || state == 11) return BadgeTone::warn;
    if (state == 9) return BadgeTone::critical;
    return BadgeTone::primary;
}

}  // namespace shop_pay_page_build_detail

// A step without a row is the points step, which covers the whole checkout and has no store of its
// own. A step with a row must also carry its order, which is read here unchecked; an unnamed store
// falls back to the order number.
QString ShopPayController::stepName(const Step& step) const {
    using namespace shop_pay_page_build_detail;
    if (!step.row) return tr0("shopo_pts_title");
    if (!step.order->store.name.isEmpty()) return step.order->store.name;
    return zk::tr(QStringLiteral("shopo_order_no"), {{QStringLiteral("no"), step.order->no}});
}

// Makes the timeline line of one step. It reads m_checkout unchecked for the points step, so it
// may run only once rebuildModel has settled on the checkout body.
ShopPayEntry ShopPayController::entryOf(const Step& step, int index) const {
    using namespace shop_pay_page_build_detail;
    ShopPayEntry e;
    e.title = stepName(step);
    e.key = QStringLiteral("shop_pay_step_") + QString::number(index);
    e.blockKey = QStringLiteral("shop_pay_block_") + step.key();
    if (!step.row) {
        const int s = m_checkout->ptsState;
        // Any points state other than 2, 3 or 4 reads as state 1, in the text as well as in the
        // tone below.
        e.status = tr0(s == 2 ? "shopo_pts_state_2" : s == 3 ? "shopo_pts_state_3" : s == 4 ? "shopo_pts_state_4" : "shopo_pts_state_1");
        e.tone = s == 3 ? BadgeTone::success : s == 4 ? BadgeTone::warn : BadgeTone::primary;
    } else {
        e.status = methodLabel(step.row->method) + QStringLiteral(" · ") + shopPayRowStateText(step.row->state);
        e.tone = rowTone(step.row->state);
    }
    return e;
}

// Builds the whole model afresh from the controller's fields and swaps it in at the end, so
// nothing of the former model survives. Parts hold actions that capture this and copies of ids,
// not references into m_checkout, which a later load can replace.
void ShopPayController::rebuildModel() {
    using namespace shop_pay_page_build_detail;
    ShopPayPageModel m;
    // The order decides which state wins: feature off, then not found, then loading, then error. A
    // checkout that is already there is still hidden while m_loading is set. A failed reload over
    // an existing checkout does not reach the error body; it only sets loadFailed further down.
    if (m_featureOff) m.body = ShopPayBody::featureOff;
    else if (m_notFound) m.body = ShopPayBody::notFound;
    else if (!m_checkout || m_loading) m.body = m_loading ? ShopPayBody::loading : ShopPayBody::error;
    else m.body = ShopPayBody::checkout;
    // Past this return m_checkout is certain to hold a value. The step and body methods below
    // dereference it without a check and rely on that.
    if (m.body != ShopPayBody::checkout) {
        m_model = std::move(m);
        return;
    }
    const ShopPayCheckout& c = *m_checkout;
    m.loadFailed = m_loadFailed;
    const bool done = allPaid();
    const bool shut = closed();
    // Done is tested before closed, so a fully paid checkout shows as done even if closed() is
    // true as well.
    m.head = done ? ShopPayHead::done : shut ? ShopPayHead::closed : ShopPayHead::head;
    // Counts distinct merchants, not orders: three orders from two merchants give 2.
    QSet<QString> stores;
    for (const ShopPayOrder& o : c.orders) stores.insert(o.merchantid);
    m.stores = int(stores.size());
    const int st = c.state;
    // States other than 1, 3, 4 and 5 share the text of state 2, so an unknown state still shows
    // something.
    m.stateText = tr0(st == 1 ? "shopo_ck_state_1" : st == 3 ? "shopo_ck_state_3" : st == 4 ? "shopo_ck_state_4"
                      : st == 5 ? "shopo_ck_state_5" : "shopo_ck_state_2");
    // Zero or less means no expiry is known; the model then keeps its default expiry and gets no
    // expiry text.
    if (c.expireMs > 0) {
        m.expireMs = c.expireMs;
        m.expireText = zk::tr(QStringLiteral("shopo_pay_expire"), {{QStringLiteral("time"), timeText(c.expireMs)}});
    }
    const QList<Step> all = steps();
    // A closed checkout gets neither timeline nor blocks, and so no payment button. A paid one
    // that is not closed keeps them, with the done lines of its rows.
    if (!all.isEmpty() && !shut) {
        for (int i = 0; i < all.size(); ++i) {
            const Step& s = all[i];
            m.timeline.append(entryOf(s, i));
            ShopPayBlock b;
            b.title = zk::tr(QStringLiteral("shopo_pay_step_n"),
                             {{QStringLiteral("index"), QString::number(i + 1)}, {QStringLiteral("name"), stepName(s)}});
            // Must stay the same expression as blockKey in entryOf, since that is how a timeline
            // entry names its block. The title counts from 1, while the entry's own key uses the
            // index from 0.
            b.key = QStringLiteral("shop_pay_block_") + s.key();
            b.parts = s.row ? rowBody(*s.order, *s.row) : pointsBody();
            m.blocks.append(std::move(b));
        }
    }
    m.refresh = !done && !shut;
    m_model = std::move(m);
}

// One block pays the points of all orders together: the total on top, a faint line for each order
// with something due, then the state of the payment and its button.
QList<ShopPayPart> ShopPayController::pointsBody() {
    using namespace shop_pay_page_build_detail;
    QList<ShopPayPart> out;
    const ShopPayCheckout& c = *m_checkout;
    const QString total = c.ptsTotal ? shopAmountString(*c.ptsTotal) : QString();
    ShopPayPart head = part(K::lineValue, QStringLiteral("shop_pay_points_total"), methodLabel(2));
    head.value = total;
    head.points = 16;
    out.append(head);
    for (const ShopPayOrder& o : c.orders) {
        QList<ShopAmount> dues;
        for (const ShopPayRow& r : o.rows)
            if (r.due && !r.due->asset.isEmpty()) dues.append(*r.due);
        // Rows with no due amount, or one without an asset, are left out of the sums. An order
        // left with nothing gets no line, and only the first sum of an order is shown.
        const QList<ShopAmount> sums = shopAmountSums(dues);
        if (sums.isEmpty()) continue;
        ShopPayPart line = part(K::lineValue, QStringLiteral("shop_pay_points_order_") + o.orderid,
                                o.store.name.isEmpty() ? o.no : o.store.name);
        line.value = shopAmountString(sums.first());
        line.points = 12;
        line.style = ShopPayPart::Style::faint;
        out.append(line);
    }
    if (c.ptsState == 2)
        out.append(notice(QStringLiteral("shop_pay_points_pending"), tr0("shopo_pts_pending"), I::hourglass));
    // Once paid, an earlier failure or unanswered try no longer stands.
    if (m_ptsError && c.ptsState != 3)
        out.append(notice(QStringLiteral("shop_pay_points_err"), *m_ptsError, I::warn, BadgeTone::warn));
    if (c.ptsState == 3) out.append(part(K::doneLine, QStringLiteral("shop_pay_points_paid")));
    // The button is offered in every points state but 2 (pending) and 3 (paid). State 4 therefore
    // allows another try, and the text of the last failure can stand above the button.
    if (c.ptsState != 2 && c.ptsState != 3)
        out.append(button(QStringLiteral("shop_pay_points_go"),
                          zk::tr(QStringLiteral("shopo_pay_points_go"), {{QStringLiteral("amount"), total}}), m_ptsBusy,
                          [this] { launch(payPoints()); }));
    return out;
}

// Common frame of the row blocks: warning, amount due, the body for the method, then the note.
// Methods 3, 4 and 5 have a body of their own.
QList<ShopPayPart> ShopPayController::rowBody(const ShopPayOrder& order, const ShopPayRow& row) {
    using namespace shop_pay_page_build_detail;
    QList<ShopPayPart> out;
    const QString& id = row.payid;
    if (row.method == 5) out.append(notice(QStringLiteral("shop_pay_warn_") + id, tr0("shopc_warn_qr"), I::warn, BadgeTone::warn));
    if (row.method == 3) out.append(notice(QStringLiteral("shop_pay_warn_") + id, tr0("shopc_warn_crypto"), I::warn, BadgeTone::warn));
    if (row.method == 4) out.append(notice(QStringLiteral("shop_pay_warn_") + id, tr0("shopc_warn_offline"), I::warn, BadgeTone::warn));
    ShopPayPart head = part(K::lineValue, QStringLiteral("shop_pay_due_") + id, methodLabel(row.method));
    // The value stays empty when the due amount is missing or has no usable value, so the line
    // shows just the method.
    if (row.due && row.due->value()) head.value = shopAmountString(*row.due);
    out.append(head);
    // While the order's points part is still open, the body is replaced by a lock notice, so this
    // row cannot be paid ahead of the points. A row already paid skips the lock and shows its done
    // line.
    if (offsetPending(order) && !paid(row.state)) {
        out.append(notice(QStringLiteral("shop_pay_need_points_") + id, tr0("shopo_need_points_first"), I::lock));
    } else if (row.method == 3) {
        cryptoBody(out, order, row);
    } else if (row.method == 5) {
        qrBody(out, order, row);
    } else if (row.method == 4) {
        offlineBody(out, row);
    } else {
        ShopPayPart badge = part(K::badge, QStringLiteral("shop_pay_soon_") + id, tr0("shopc_na_coming_soon"));
        out.append(badge);
    }
    // Added after whatever branch ran, the lock notice included, so the message of a failed action
    // stays visible when the row's state changes.
    if (m_notes.contains(id))
        out.append(notice(QStringLiteral("shop_pay_note_") + id, m_notes.value(id), I::error, BadgeTone::warn));
    return out;
}

// Picks one view for an unpaid crypto row, then appends the manual hash line. A transfer already
// sent comes first, then the server's row state, because a payment on its way must hide the quote
// and its wallet buttons.
void ShopPayController::cryptoBody(QList<ShopPayPart>& out, const ShopPayOrder& order, const ShopPayRow& row) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    if (paid(row.state)) {
        out.append(part(K::doneLine, QStringLiteral("shop_pay_paid_") + id));
        return;
    }
    const bool busy = m_busy.contains(id);
    const std::optional<ShopCryptoQuote> q = m_quotes.contains(id) ? std::optional(m_quotes.value(id)) : std::nullopt;
    // A row that has no entry in m_targets and one whose stored target is empty both give false
    // here, so either way no wallet button is offered.
    const bool hasTarget = m_targets.value(id).has_value();
    const qint64 now = m_watch.clockNow();
    const auto sent = m_deps.sender ? m_deps.sender->entry(id) : std::nullopt;
    if (m_deps.sender && m_deps.sender->hasMismatch(id)) {
        // A wallet report unlike the target: never silent, never paid twice.
        out.append(notice(QStringLiteral("shop_pay_crypto_report_") + id,
                          zk::tr(QStringLiteral("shopo_crypto_report_mismatch"),
                                 {{QStringLiteral("hash"), m_deps.sender->mismatchOf(id)}}),
                          I::warn, BadgeTone::warn));
    }
    // Tested before the row state: the server may still report the row as unpaid while the sent
    // transfer is being submitted, and showing the quote then would invite a second payment.
    if (sent && shopSentActive(sent->sent, row.state)) {
        sentNotice(out, id);
    } else if (row.state == 7) {
        // With 12 confirmations needed and 3 seen, the text is the progress "3 of 12". With none
        // seen yet it is the waiting text for 12; if the row does not give the number, the quote's
        // is used, and 0 without a quote.
        const QString text =
            row.confirmNeed >= 1 && row.confirms >= 1
                ? zk::tr(QStringLiteral("shopo_crypto_progress"),
                         {{QStringLiteral("x"), QString::number(row.confirms)},
                          {QStringLiteral("n"), QString::number(row.confirmNeed)}})
                : zk::trCount(QStringLiteral("shopo_crypto_waiting"), row.confirmNeed >= 1 ? row.confirmNeed
                                                                      : q                  ? q->confirmNeed
                                                                                           : 0);
        out.append(notice(QStringLiteral("shop_pay_crypto_wait_") + id, text, I::hourglass));
    } else if (row.state == 9) {
        out.append(notice(QStringLiteral("shop_pay_closed_") + id, tr0("shopo_row_closed"), I::block));
    } else if (row.state == 1 || row.state == 6) {
        // A quote rebuilt from the row itself is used only in state 6 and only when this page
        // holds none, for instance after the page was opened again. A quote fetched here takes
        // precedence.
        const std::optional<ShopCryptoQuote> own = !q && row.state == 6 ? rowQuote(row) : std::nullopt;
        // For the row's own quote, an expiry of 0 means unknown and is accepted; quoteView then
        // leaves out the countdown and the wallet buttons. The page's own quote in the next branch
        // needs an expiry strictly after now, so 0 fails there.
        if (own && (own->expireMs == 0 || own->expireMs > now)) {
            quoteView(out, row, *own, hasTarget, true);
        } else if (q && q->expireMs > now) {
            quoteView(out, row, *q, hasTarget, false);
        } else {
            if (q || row.state == 6) out.append(faint(tr0("shopo_crypto_expired"), QStringLiteral("shop_pay_crypto_expired_") + id, 14));
            // The button asks for a new quote if there was one before, held by the page or implied
            // by state 6. A row in state 1 with no quote gets the first-quote label and no expired
            // line.
            const bool again = q || row.state == 6;
            const QString payid = id;
            out.append(button(QStringLiteral("shop_pay_crypto_quote_") + id,
                              tr0(again ? "shopo_crypto_requote" : "shopo_crypto_quote"), busy,
                              [this, payid] { launch(quote(payid)); }));
        }
    } else if (row.state == 8) {
        shortBody(out, row, q, hasTarget);
    }
    (void)order;
    // Appended in every unpaid state, after whichever view was chosen, so a hash can be typed even
    // when no wallet or quote is at hand. While the row is busy the line stays but has no action.
    ShopPayPart manual = part(K::actionRow, QStringLiteral("shop_pay_crypto_manual_") + id, tr0("shopo_crypto_manual"));
    if (!busy) manual.action = [this, payid = id] { launch(manualHash(payid)); };
    out.append(manual);
}

// Shows what to send and where. With resume set, the quote was rebuilt from the row, so a notice
// says that a payment is being resumed and the network line is left out.
void ShopPayController::quoteView(QList<ShopPayPart>& out, const ShopPayRow& row, const ShopCryptoQuote& q, bool hasTarget,
                                  bool resume) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    // m_caps stays empty until the wallets have been looked up, so until then the resume notice
    // uses the text without a wallet.
    const bool withWallet = hasTarget && m_caps && (m_caps->local || m_caps->ext);
    if (resume)
        out.append(notice(QStringLiteral("shop_pay_crypto_resume_") + id,
                          tr0(q.expireMs > 0 && withWallet ? "shopo_crypto_resume_wallet" : "shopo_crypto_resume"), I::info));
    if (!resume && hasTarget)
        out.append(faint(zk::tr(QStringLiteral("shopo_crypto_network"), {{QStringLiteral("name"), m_targets.value(id)->networkName}})));
    out.append(faint(tr0("shopo_crypto_amount")));
    // With amount "1500000" and 6 decimals the row shows 1.5 and the symbol, but copies just
    // "1.5", which can be pasted into a wallet's amount field.
    out.append(copyRow(QStringLiteral("shop_pay_crypto_amount_") + id, rawAmount(q.amount, q.decimals, q.symbol),
                       QStringLiteral("shop_pay_crypto_copy_amount_") + id, rawAmount(q.amount, q.decimals, {}).trimmed()));
    out.append(faint(tr0("shopo_crypto_exact")));
    out.append(faint(tr0("shopo_crypto_to")));
    out.append(copyRow(QStringLiteral("shop_pay_crypto_addr_") + id, q.payTo, QStringLiteral("shop_pay_crypto_copy_addr_") + id,
                       q.payTo, true, 14));
    // Skipped only for a resumed quote whose expiry is unknown: there is no deadline to count down
    // to, and no wallet payment is offered without one.
    if (!resume || q.expireMs > 0) {
        out.append(countdown(QStringLiteral("shop_pay_crypto_expire_") + id, "shopo_crypto_expire", "left", q.expireMs));
        // The empty difference means the full amount of the quote; shortBody passes the missing
        // amount instead.
        walletButtons(out, row, hasTarget, {});
    }
}

// Shared by a full payment and a top-up. diff is the missing amount in minor units as text, or
// empty for a full payment; it goes unchanged into walletPay and also decides the keys and labels.
void ShopPayController::walletButtons(QList<ShopPayPart>& out, const ShopPayRow& row, bool hasTarget, const QString& diff) {
    // The amount a button pays is part of it, so a changed top-up is a changed button.
    const auto withDiff = [&diff](ShopPayPart p) {
        p.value = diff;
        return p;
    };
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    // A transfer the wallet reported for the row may have paid it: only a hash typed by hand goes on.
    if (m_deps.sender && m_deps.sender->hasMismatch(id)) return;
    // Keeps the two uses apart by key, "shop_pay_crypto_app_…" for a full payment and
    // "shop_pay_crypto_diff_app_…" for a top-up.
    const QString d = diff.isEmpty() ? QString() : QStringLiteral("diff_");
    const bool app = hasTarget && m_caps && m_caps->local;
    const bool ext = hasTarget && m_caps && m_caps->ext;
    if (app)
        out.append(withDiff(button(QStringLiteral("shop_pay_crypto_") + d + QStringLiteral("app_") + id,
                                   tr0(diff.isEmpty() ? "shopo_crypto_pay_app" : "shopo_crypto_diff_app"), false,
                                   [this, id, diff] { launch(walletPay(id, diff, false)); })));
    // The external wallet is the primary button only when the app's own wallet is not offered
    // above it, so at most one of the two is highlighted.
    if (ext)
        out.append(withDiff(button(QStringLiteral("shop_pay_crypto_") + d + QStringLiteral("ext_") + id,
                                   tr0(diff.isEmpty() ? "shopo_crypto_pay_ext" : "shopo_crypto_diff_ext"), false,
                                   [this, id, diff] { launch(walletPay(id, diff, true)); }, !app)));
    // Needs m_caps to be loaded, so the page does not claim that no wallet can pay while the
    // lookup is still running. It also appears when wallets exist but the row has no target.
    if (!app && !ext && m_caps)
        out.append(notice(QStringLiteral("shop_pay_crypto_nowallet_") + id, tr0("shopo_crypto_manual_only"), I::info));
}

// For a row that received less than was due. It offers a top-up when both the address and the
// missing amount are known, and otherwise points to the manual way.
void ShopPayController::shortBody(QList<ShopPayPart>& out, const ShopPayRow& row, const std::optional<ShopCryptoQuote>& q,
                                  bool hasTarget) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    std::optional<std::pair<QString, QString>> amounts;
    // Amounts kept in m_shortAmounts win over those of the row. It is enough for the row to carry
    // one of the two; the other then shows as empty.
    if (m_shortAmounts.contains(id)) amounts = m_shortAmounts.value(id);
    else if (!row.received.isEmpty() || !row.need.isEmpty()) amounts = std::pair{row.received, row.need};
    // -1 means the decimals are unknown. The row itself is asked first, then the quote, then the
    // due amount if it names a network; decimals and unit come from the same source so that they
    // always fit together.
    int decimals = -1;
    QString unit;
    if (row.decimals >= 0) {
        decimals = row.decimals;
        unit = row.symbol;
    } else if (q) {
        decimals = q->decimals;
        unit = q->symbol;
    } else if (row.due && !row.due->network.isEmpty()) {
        decimals = row.due->decimals;
        unit = row.due->symbol;
    }
    const QString need = amounts ? amounts->second : QString();
    // Accepts a whole number above zero without leading zeros or sign: "250" passes, while "0",
    // "", "007" and "1.5" do not. A top-up button thus never carries a zero or unreadable amount.
    static const QRegularExpression positive(QRegularExpression::anchoredPattern(QStringLiteral("[1-9]\\d*")));
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    const bool topUp = !row.payTo.isEmpty() && positive.match(need).hasMatch();
    const auto shown = [&](const QString& a) {
        // Falls back to the text as received when the decimals are unknown or it is not all
        // digits, because rawAmount would put the point in a wrong place.
        return decimals >= 0 && digits.match(a).hasMatch() ? rawAmount(a, decimals, unit) : a;
    };
    out.append(notice(QStringLiteral("shop_pay_crypto_short_") + id,
                      amounts ? zk::tr(QStringLiteral("shopo_crypto_short_n"),
                                       {{QStringLiteral("received"), shown(amounts->first)}, {QStringLiteral("need"), shown(need)}})
                              : tr0("shopo_crypto_short"),
                      I::warn, BadgeTone::warn));
    if (topUp) {
        out.append(faint(tr0("shopo_crypto_to")));
        out.append(copyRow(QStringLiteral("shop_pay_crypto_addr_") + id, row.payTo, QStringLiteral("shop_pay_crypto_copy_addr_") + id,
                           row.payTo, true, 14));
        out.append(faint(tr0("shopo_crypto_diff_note"), QStringLiteral("shop_pay_crypto_diff_note_") + id));
        // Passes the raw minor units, not the formatted text shown in the notice.
        walletButtons(out, row, hasTarget, need);
    } else {
        out.append(faint(tr0("shopo_crypto_short_manual"), QStringLiteral("shop_pay_crypto_short_manual_") + id));
    }
}

// Only to be called when the sender exists and has an entry for payid; both are dereferenced
// unchecked. cryptoBody tests them first.
void ShopPayController::sentNotice(QList<ShopPayPart>& out, const QString& payid) {
    using namespace shop_pay_page_build_detail;
    const ShopSentEntry entry = *m_deps.sender->entry(payid);
    const ShopCryptoSent& sent = entry.sent;
    const ShopSentState state = entry.state;
    // Any state other than submitting, failed or rejected gets the done text.
    const char* key = state == ShopSentState::submitting ? "shopo_crypto_sent_submitting"
                      : state == ShopSentState::failed   ? "shopo_crypto_sent_failed"
                      : state == ShopSentState::rejected ? "shopo_crypto_sent_rejected"
                                                         : "shopo_crypto_sent_done";
    // Failed and rejected are the two states that offer to submit the hash again. This repeats the
    // report of the same transfer, not the payment, so no money is sent twice.
    const bool again = state == ShopSentState::failed || state == ShopSentState::rejected;
    ShopPayPart n = notice(QStringLiteral("shop_pay_sent_") + payid, tr0(key), I::send, again ? BadgeTone::warn : BadgeTone::neutral);
    if (again) {
        n.actionLabel = tr0("shopo_crypto_resubmit");
        n.actionKey = QStringLiteral("shop_pay_resubmit_") + payid;
        n.action = [this, payid] { resubmit(payid); };
    }
    out.append(n);
    out.append(faint(tr0("shopo_crypto_sent_hash")));
    ShopPayPart hash = part(K::text, QStringLiteral("shop_pay_sent_hash_") + payid, sent.tx);
    hash.style = ShopPayPart::Style::mono;
    hash.points = 12;
    out.append(hash);
}

// Notices common to QR and offline rows. States other than 9, 10 and 11 add nothing; state 1 is
// handled by the callers, which offer the claim there.
void ShopPayController::claimState(QList<ShopPayPart>& out, const ShopPayRow& row) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    if (row.state == 10) {
        QString text = tr0("shopo_claim_done");
        // The line with the waiting time is added only for a real deadline; 0 leaves just the
        // claimed text.
        if (row.deadlineMs >= 1)
            text += QLatin1Char('\n') + zk::tr(QStringLiteral("shopo_claim_wait_until"), {{QStringLiteral("time"), timeText(row.deadlineMs)}});
        out.append(notice(QStringLiteral("shop_pay_claimed_") + id, text, I::hourglass));
    } else if (row.state == 11) {
        out.append(notice(QStringLiteral("shop_pay_verify_") + id, tr0("shopo_claim_verify"), I::support, BadgeTone::warn));
    } else if (row.state == 9) {
        out.append(notice(QStringLiteral("shop_pay_closed_") + id, tr0("shopo_row_closed"), I::block));
    }
}

// In state 1 the block moves from a show button to the code card with payee and amount, once
// m_qrViews holds the view for this row. In other unpaid states only the notice from claimState
// appears.
void ShopPayController::qrBody(QList<ShopPayPart>& out, const ShopPayOrder& order, const ShopPayRow& row) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    if (paid(row.state)) {
        out.append(part(K::doneLine, QStringLiteral("shop_pay_paid_") + id));
        return;
    }
    claimState(out, row);
    const bool busy = m_busy.contains(id);
    const bool shown = m_qrViews.contains(id);
    if (row.state == 1 && !shown)
        out.append(button(QStringLiteral("shop_pay_qr_show_") + id, tr0("shopo_qr_show"), busy, [this, id] { launch(showQr(id)); }));
    if (row.state == 1 && shown) {
        // operator[] on a non-const QHash would insert a missing key; shown has just proved the
        // entry exists. The reference is used only within this block, and the part takes copies.
        const ShopQrView& v = m_qrViews[id];
        ShopPayPart card = part(K::qrCard, QStringLiteral("shop_pay_qr_card_") + id, v.label.isEmpty() ? tr0("shoppay_kind_5") : v.label);
        card.value = v.content;
        card.caption = tr0("shopo_qr_caption");
        // The order id stands in for a missing order number, so files of different orders keep
        // different names.
        card.fileName = QStringLiteral("shop-pay-") + (order.no.isEmpty() ? order.orderid : order.no) + QStringLiteral(".png");
        card.sharePrefix = QStringLiteral("shop_pay_qr");
        // Clamps the wide kind value into int range instead of letting the conversion wrap it.
        card.qrKind = saturatedInt(v.kind);
        out.append(card);
        ShopPayPart payee = part(K::text, QStringLiteral("shop_pay_qr_payee_") + id,
                                 zk::tr(QStringLiteral("shopo_qr_payee"), {{QStringLiteral("name"), v.payee}}));
        out.append(payee);
        if (v.nameMismatch) {
            ShopPayPart badge = part(K::badge, QStringLiteral("shop_pay_qr_mismatch_") + id, tr0("shopo_qr_mismatch"));
            badge.tone = BadgeTone::critical;
            out.append(badge);
        }
        ShopPayPart amount = part(K::lineValue, QStringLiteral("shop_pay_qr_amount_") + id, tr0("shopo_qr_amount"));
        amount.value = shopAmountString(v.money());
        amount.style = ShopPayPart::Style::danger;
        out.append(amount);
    }
    // The claim is offered only while the row is in state 1 and this page has neither filed one
    // nor been told that the limit is reached. The local sets hide it even before a reload brings
    // a new row state.
    if (row.state == 1 && !m_claimed.contains(id) && !m_claimLimited.contains(id)) {
        // While the claim is in progress the button stays but gets an empty action, so a second
        // tap cannot start another. It becomes the primary button once the code is shown; before
        // that the show button is the main step.
        ShopPayPart b = button(QStringLiteral("shop_pay_claim_") + id, tr0("shopo_claim"), false,
                               m_claiming.contains(id) ? std::function<void()>() : [this, id] { launch(claim(id)); }, shown);
        out.append(b);
    }
}

void ShopPayController::offlineBody(QList<ShopPayPart>& out, const ShopPayRow& row) {
    using namespace shop_pay_page_build_detail;
    const QString& id = row.payid;
    if (paid(row.state)) {
        out.append(part(K::doneLine, QStringLiteral("shop_pay_paid_") + id));
        return;
    }
    out.append(faint(tr0("shopo_offline_desc"), QStringLiteral("shop_pay_offline_") + id, 13));
    // deadlineMs is read by state: in state 1 it is the pickup limit shown here, in state 10
    // claimState shows it as the time to wait for.
    if (row.deadlineMs > 0 && row.state == 1)
        out.append(faint(zk::tr(QStringLiteral("shopo_pickup_until"), {{QStringLiteral("time"), timeText(row.deadlineMs)}})));
    claimState(out, row);
    // Same conditions as in qrBody, so change both together. Here the button is never primary,
    // since the payment itself happens outside the page.
    if (row.state == 1 && !m_claimed.contains(id) && !m_claimLimited.contains(id))
        out.append(button(QStringLiteral("shop_pay_claim_") + id, tr0("shopo_claim"), false,
                          m_claiming.contains(id) ? std::function<void()>() : [this, id] { launch(claim(id)); }, false));
}

}  // namespace zk
