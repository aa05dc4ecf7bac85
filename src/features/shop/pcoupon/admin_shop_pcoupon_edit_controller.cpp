/*
 * Holds one coupon's form between the page and the admin API: typed text lives in the text inputs,
 * the other choices and flags in m_state. fill() copies a coupon into both, form() reads both
 * back, and shopPCouponBuild() turns that into a request body or a fault. User edits pass through
 * touch(), which marks the form changed and drops the shown fault. Writes raise busy while they
 * wait, and mostly end in reload(), which reads the stored coupon and fills the form again over
 * any edits. The coroutines take a QPointer before waiting and test it with isClosed() afterwards,
 * as the page may close meanwhile.
 */
#include "features/shop/pcoupon/admin_shop_pcoupon_edit_controller.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "models/shop/common/shop_amount.h"
#include "repositories/shop/promo/shop_pcoupon_admin_api.h"
#include "services/shop/pcoupon/shop_pcoupon_budget.h"
#include "services/shop/price/shop_price_values.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/flow/engine/flow_zones.h"

#include <QDateTime>
#include <QPointer>

namespace zk {

namespace admin_shop_pcoupon_edit_detail {

// A missing amount and one whose value() gives no number both become an empty field, not a zero.
QString wholeText(const std::optional<ShopAmount>& amount) {
    if (!amount) return {};
    const std::optional<BigInt> v = amount->value();
    return v ? toQString(v->str()) : QString();
}

// A count below 1 shows as an empty field: 0 gives "", 50 gives "50".
QString countText(qint64 n) {
    return n < 1 ? QString() : QString::number(n);
}

// The text of a check's key; the checks give only these.
QString checkText(const QString& key) {
    for (const char* k : {"spromo_err_name", "spromo_err_asset", "spromo_err_amount", "spromo_err_pct",
                          "spromo_err_off_over_min", "spromo_err_valid_days", "spromo_err_int", "spromo_err_tier_off",
                          "spromo_err_tier_order", "spromo_err_scope", "spromo_err_per_user_pc", "spromo_err_period"})
        if (key == QLatin1String(k)) return zk::tr(QString::fromLatin1(k));
    // A key outside the list ends here, so the page shows a general message and not the raw key.
    return zk::tr(QStringLiteral("msg_load_failed"));
}

}  // namespace admin_shop_pcoupon_edit_detail

AdminShopPCouponEditController::AdminShopPCouponEditController(AdminShopPCouponEditDeps deps,
                                                               std::optional<ShopPCoupon> coupon,
                                                               ShopPCouponAdminApi* api, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(api) {
    // The fixed inputs are watched once, here. Tier rows come and go, so appendTier() watches
    // theirs.
    for (TextController* input :
         {&m_name, &m_asset, &m_min, &m_off, &m_pct, &m_cap, &m_perUser, &m_issueMax, &m_validDays})
        watch(*input);
    // The watches are already connected, so fill() raises m_filling to keep its own texts from
    // counting as edits.
    fill(coupon);
}

AdminShopPCouponEditController::~AdminShopPCouponEditController() = default;

qint64 AdminShopPCouponEditController::now() const {
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

void AdminShopPCouponEditController::watch(TextController& input) {
    input.text().changes(this, [this](const QString&) { typed(); });
}

// Worked out at each call from the coupon as loaded and the present time, not from unsaved edits.
// The unknown flag is tested first: the coupon is still absent then, and fresh() would offer a
// second create.
ShopPCouponActs AdminShopPCouponEditController::acts() const {
    const AdminShopPCouponEditState& s = m_state.get();
    if (s.unknown) return {};
    return s.coupon ? ShopPCouponActs::of(*s.coupon, now()) : ShopPCouponActs::fresh();
}

AdminShopPCouponStatus AdminShopPCouponEditController::status() const {
    AdminShopPCouponStatus out;
    const std::optional<ShopPCoupon>& c = m_state.get().coupon;
    // A new coupon has no status, so the defaults go back: no budget, no issued text, no hints.
    if (!c) return out;
    const ShopPCouponActs a = acts();
    out.stateLabel = zk::tr(ShopPromoState::labelKey(c->state));
    out.running = c->state == ShopPromoState::running;
    if (c->budget) {
        out.budget = shopAmountString(*c->budget);
        // A budget without a used amount counts as zero used, built from the budget amount itself,
        // so used is set whenever budget is.
        out.used = shopAmountString(c->used ? *c->used : c->budget->withAmount(0));
    }
    if (c->kind == 1) {
        const QString n = QString::number(c->issued);
        // With 30 issued and issueMax 0 the text carries just 30; with issueMax 100 it carries 30
        // and 100.
        out.issued = c->issueMax < 1
                         ? zk::tr(QStringLiteral("spromo_issued_n"), {{QStringLiteral("n"), n}})
                         : zk::tr(QStringLiteral("spromo_issued_of"),
                                  {{QStringLiteral("n"), n}, {QStringLiteral("max"), QString::number(c->issueMax)}});
    }
    // Shown for a coupon that can't be saved now although it is not over yet.
    out.liveHint = !a.save && c->state != ShopPromoState::over;
    out.deleteLocked = a.deleteLocked;
    return out;
}

// The state keeps one fault at a time, so a failed save marks the field it names, such as "min" or
// "tier0", and other names get none.
std::optional<QString> AdminShopPCouponEditController::errAt(const QString& field) const {
    const std::optional<ShopPCouponFault>& e = m_state.get().err;
    if (!e || e->field != field) return std::nullopt;
    return admin_shop_pcoupon_edit_detail::checkText(e->key);
}

QString AdminShopPCouponEditController::catName(const QString& id) const {
    return m_deps.catName ? m_deps.catName(id) : QStringLiteral("#") + id;
}

QString AdminShopPCouponEditController::assetFilter(const QString& typed) {
    return shopPCouponAssetInput(typed);
}

// Texts are passed on as typed, also those of inputs that the present kind or mode hides. Checking
// them is left to shopPCouponBuild().
ShopPCouponForm AdminShopPCouponEditController::form() const {
    const AdminShopPCouponEditState& s = m_state.get();
    ShopPCouponForm f;
    f.name = m_name.value();
    f.asset = m_asset.value();
    f.kind = s.kind;
    f.min = m_min.value();
    f.off = m_off.value();
    f.cap = m_cap.value();
    f.pctMode = s.pctMode;
    f.pct = m_pct.value();
    for (const auto& t : m_tiers) f.tiers.push_back({t->first.value(), t->second.value()});
    f.cats = s.cats;
    f.perUser = m_perUser.value();
    f.issueMax = m_issueMax.value();
    f.validDays = m_validDays.value();
    f.startMs = s.startMs;
    f.endMs = s.endMs;
    f.loaded = s.coupon;
    return f;
}

// The pair sits on the heap, so growing or erasing m_tiers moves pointers only, and references
// given out by tierMinInput() and tierOffInput() stay good.
void AdminShopPCouponEditController::appendTier(const QString& min, const QString& off) {
    auto t = std::make_unique<TierInputs>();
    t->first.setText(min);
    t->second.setText(off);
    // Watched after the first texts are set, so those do not reach typed().
    watch(t->first);
    watch(t->second);
    m_tiers.push_back(std::move(t));
}

// Moves a whole coupon, or the defaults of a new one, into inputs and state. The state begins as a
// copy, so flags not assigned here, such as busy, startable and budgetUnknown, keep their values.
void AdminShopPCouponEditController::fill(const std::optional<ShopPCoupon>& coupon) {
    namespace d = admin_shop_pcoupon_edit_detail;
    m_filling = true;
    // The old rows are kept alive in m_removed, as the page may still be showing them. Moving
    // leaves null pointers behind, hence the clear() that follows.
    for (auto& t : m_tiers) m_removed.push_back(std::move(t));
    m_tiers.clear();
    AdminShopPCouponEditState s = m_state.get();
    s.coupon = coupon;
    if (!coupon) {
        // The present minute, and a week from it.
        const qint64 ms = now();
        // For ms 1700000059999 the remainder is 19999, so the start is 1700000040000 and the end
        // 1700604840000.
        s.startMs = ms - ms % 60000;
        s.endMs = s.startMs + 604800000;
        appendTier({}, {});
    } else {
        const ShopPCoupon& c = *coupon;
        s.kind = c.kind;
        m_name.setText(c.name);
        // A coupon without an asset leaves the input as it stands, which on a fresh page is "PTS".
        if (const QString asset = c.asset(); !asset.isEmpty()) m_asset.setText(asset);
        m_min.setText(d::wholeText(c.rule.min));
        m_off.setText(d::wholeText(c.rule.off));
        m_cap.setText(d::wholeText(c.rule.cap));
        // A fixed amount wins: with both off and bps stored, the form opens in amount mode, though
        // the percent input is filled as well.
        s.pctMode = !c.rule.off && c.rule.bps.has_value();
        m_pct.setText(c.rule.bps ? ShopPctInput::of(*c.rule.bps) : QString());
        m_perUser.setText(QString::number(c.perUser));
        m_issueMax.setText(d::countText(c.issueMax));
        m_validDays.setText(d::countText(c.validDays));
        for (const ShopPromoTier& t : c.rule.tiers) appendTier(d::wholeText(t.min), d::wholeText(t.off));
        // One blank row at least, the same floor that canRemoveTier() keeps.
        if (c.rule.tiers.isEmpty()) appendTier({}, {});
        s.cats = c.cats;
        s.startMs = c.startMs;
        s.endMs = c.endMs;
    }
    // tierCount has to match m_tiers.size(): the view loops up to tierCount and reads each row
    // with at(), which throws past the end.
    s.tierCount = static_cast<int>(m_tiers.size());
    s.changed = false;
    s.err.reset();
    m_state.set(s);
    m_filling = false;
}

// Edit, changed flag and cleared error go through one update, so a listener doesn't see an edit
// without its flags.
void AdminShopPCouponEditController::touch(const std::function<void(AdminShopPCouponEditState&)>& edit) {
    m_state.update([&](AdminShopPCouponEditState& s) {
        edit(s);
        s.changed = true;
        s.err.reset();
    });
}

void AdminShopPCouponEditController::typed() {
    if (m_filling) return;
    // The first key sets changed; later keys return here. After a failed save err is set, so the
    // next key goes through once more to clear it.
    const AdminShopPCouponEditState& s = m_state.get();
    // Redrawn only when something shown changes, not at every key.
    if (s.changed && !s.err) return;
    touch([](AdminShopPCouponEditState&) {});
}

void AdminShopPCouponEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void AdminShopPCouponEditController::start() {
    // A second call does nothing, so the flows are asked for once at opening.
    if (std::exchange(m_started, true)) return;
    launch(loadStartable());
}

void AdminShopPCouponEditController::setKind(qint64 kind) {
    // The kind is fixed once a coupon is stored. Picking the present kind again is no edit and
    // leaves changed alone.
    if (!isNew() || !editable() || kind == m_state.get().kind) return;
    touch([kind](AdminShopPCouponEditState& s) { s.kind = kind; });
}

void AdminShopPCouponEditController::setPctMode(bool on) {
    if (!editable() || on == m_state.get().pctMode) return;
    touch([on](AdminShopPCouponEditState& s) { s.pctMode = on; });
}

void AdminShopPCouponEditController::addTier() {
    if (!canAddTier()) return;
    // The inputs come before the count: a redraw with tierCount 3 must find row 2 in m_tiers.
    appendTier({}, {});
    touch([this](AdminShopPCouponEditState& s) { s.tierCount = static_cast<int>(m_tiers.size()); });
}

void AdminShopPCouponEditController::removeTier(int i) {
    if (!canRemoveTier() || i < 0 || i >= static_cast<int>(m_tiers.size())) return;
    // Later rows move up: with rows 0, 1 and 2, removing 1 makes the old 2 the new 1. The touch()
    // below clears the error, so "tier2" can't linger on a shifted row.
    m_removed.push_back(std::move(m_tiers[i]));
    m_tiers.erase(m_tiers.begin() + i);
    touch([this](AdminShopPCouponEditState& s) { s.tierCount = static_cast<int>(m_tiers.size()); });
}

void AdminShopPCouponEditController::removeCat(const QString& id) {
    if (!editable() || !m_state.get().cats.contains(id)) return;
    // The id is copied into the edit, which keeps it valid even if the caller passed an element of
    // the list being changed.
    touch([id](AdminShopPCouponEditState& s) { s.cats.removeAll(id); });
}

QCoro::Task<> AdminShopPCouponEditController::addCatTask() {
    if (!editable() || !m_deps.pickCategory) co_return;
    QPointer guard = this;
    const std::optional<QString> id = co_await m_deps.pickCategory(zk::tr(QStringLiteral("spromo_scope_cats")));
    // Tested again after the picker closes, since a write may have begun or the coupon been
    // reloaded meanwhile. A category already in the list is ignored.
    if (!guard || isClosed() || !id || id->isEmpty() || m_state.get().cats.contains(*id) || !editable()) co_return;
    const QString picked = *id;
    touch([picked](AdminShopPCouponEditState& s) { s.cats << picked; });
}

QCoro::Task<> AdminShopPCouponEditController::pickTimeTask(bool start) {
    if (!editable() || !m_deps.pickTime) co_return;
    QPointer guard = this;
    const AdminShopPCouponEditState& s = m_state.get();
    const qint64 at = start ? s.startMs : s.endMs;
    const QString title = zk::tr(start ? QStringLiteral("spromo_start") : QStringLiteral("spromo_end"));
    // An unset moment, below 1, opens the wheel at the present time.
    auto picking = m_deps.pickTime(title, at < 1 ? now() : at);
    const std::optional<qint64> picked = co_await picking;
    if (!guard || isClosed() || !picked || !editable()) co_return;
    const qint64 ms = *picked;
    // Just the picked end is replaced; the other one is not moved along.
    touch([start, ms](AdminShopPCouponEditState& st) { (start ? st.startMs : st.endMs) = ms; });
}

QCoro::Task<> AdminShopPCouponEditController::loadStartable() {
    if (!m_deps.startable) co_return;
    QPointer guard = this;
    std::optional<QList<FlowStartItem>> items;
    try {
        items = co_await m_deps.startable();
    } catch (const std::exception&) {
        items.reset();
    }
    // After a failure startable keeps its value, false on a fresh page, so the budget button stays
    // hidden.
    if (!guard || isClosed() || !items) co_return;
    bool found = false;
    for (const FlowStartItem& item : *items) found = found || item.biztype == kShopPCouponBudgetType;
    m_state.update([found](AdminShopPCouponEditState& s) { s.startable = found; });
}

QCoro::Task<> AdminShopPCouponEditController::save() {
    if (!m_api || !editable()) co_return;
    QPointer guard = this;
    ShopPCouponBuilt built = shopPCouponBuild(form(), now());
    if (built.fault) {
        // The edits and the changed flag stay; the fault appears beside its field and in the
        // toast.
        const ShopPCouponFault fault = *built.fault;
        m_state.update([&fault](AdminShopPCouponEditState& s) { s.err = fault; });
        if (m_deps.toast) m_deps.toast(admin_shop_pcoupon_edit_detail::checkText(fault.key), MessageType::error);
        co_return;
    }
    // busy makes editable() false, which holds off a second save and further edits until the
    // answer is in.
    m_state.update([](AdminShopPCouponEditState& s) { s.busy = true; });
    auto saving = m_api->save(*built.body);
    const WriteOutcome<QString> saved = co_await saving;
    if (!guard || isClosed()) co_return;
    m_state.update([](AdminShopPCouponEditState& s) { s.busy = false; });
    const std::optional<ShopPCoupon>& loaded = m_state.get().coupon;
    switch (saved.end()) {
        case WriteEnd::done:
            if (saved.value().isEmpty()) co_return;
            say(QStringLiteral("spromo_saved"), MessageType::success);
            // For a new coupon this turns the page into the editor of a stored one: fill() sets
            // the coupon and isNew() becomes false.
            co_await reload(saved.value());
            co_return;
        case WriteEnd::refused: {
            // Refused for its state: the stored coupon read back shows where it stands.
            const QString key = saved.failure().key();
            // Other refusals keep the typed form, so it can be corrected and saved again. reload()
            // takes the id by value, so it may replace the coupon that loaded refers to.
            if (loaded && (key == QLatin1String("shop.conflict") || key == QLatin1String("shop.promo_locked")))
                co_await reload(loaded->pcouponid);
            co_return;
        }
        case WriteEnd::unknown:
            // A new one sent without an answer may exist, and has no id to read back by; a stored one is read
            // back to show where it stands.
            if (!loaded) {
                m_state.update([](AdminShopPCouponEditState& s) { s.unknown = true; });
                co_return;
            }
            co_await reload(loaded->pcouponid);
            co_return;
        case WriteEnd::left:
            co_return;
    }
}

QCoro::Task<> AdminShopPCouponEditController::reload(QString pcouponid) {
    if (!m_api) co_return;
    QPointer guard = this;
    std::optional<ShopPCoupon> coupon;
    try {
        coupon = co_await m_api->get(pcouponid);
    } catch (const std::exception&) {
        coupon.reset();
    }
    if (!guard || isClosed()) co_return;
    // A failed read and a coupon no longer found end alike: the page closes.
    if (!coupon) {
        Q_EMIT closeWith(false);
        co_return;
    }
    // Cleared ahead of fill(), which copies the state and so carries the cleared flag along.
    m_state.update([](AdminShopPCouponEditState& s) { s.budgetUnknown = false; });
    fill(coupon);
}

QCoro::Task<> AdminShopPCouponEditController::act(QString action) {
    const AdminShopPCouponEditState& s0 = m_state.get();
    if (!m_api || !s0.coupon || s0.busy) co_return;
    const ShopPCouponActs a = acts();
    const bool stop = action == QLatin1String("stop");
    // An action other than "stop" is treated as a delete and judged by a.remove.
    if (stop ? !a.stop : !a.remove) co_return;
    QPointer guard = this;
    bool sure = true;
    // Without a confirm function the answer counts as yes.
    if (m_deps.confirm) sure = co_await m_deps.confirm(action);
    if (!guard || isClosed() || !sure || m_state.get().busy) co_return;
    // Read again after the wait, as a reload may have brought a newer version, and copied because
    // the state can change during the call. A loaded coupon is not emptied later, since reload()
    // closes the page instead.
    const ShopPCoupon coupon = *m_state.get().coupon;
    m_state.update([](AdminShopPCouponEditState& s) { s.busy = true; });
    auto acting = stop ? m_api->stop(coupon) : m_api->remove(coupon);
    const WriteOutcome<Json> outcome = co_await acting;
    if (!guard || isClosed()) co_return;
    m_state.update([](AdminShopPCouponEditState& s) { s.busy = false; });
    // Any other end reads the coupon back to show where it stands.
    if (outcome.isDone() && !stop) {
        Q_EMIT closeWith(true);
        co_return;
    }
    co_await reload(coupon.pcouponid);
}

QCoro::Task<> AdminShopPCouponEditController::budget() {
    const AdminShopPCouponEditState& s = m_state.get();
    if (!s.coupon || !s.coupon->budgetForm || s.busy) co_return;
    // The form is filled from the stored coupon's budgetForm, which knows nothing of unsaved
    // edits.
    if (s.changed) {
        say(QStringLiteral("spromo_save_first"), MessageType::warn);
        co_return;
    }
    if (s.budgetUnknown) {
        say(QStringLiteral("flow_request_unknown"), MessageType::warn);
        co_return;
    }
    QPointer guard = this;
    // Copied, as the state's coupon may be replaced while the flow form is open.
    const QString id = s.coupon->pcouponid;
    auto opening = openBudgetForm(*s.coupon->budgetForm);
    const FlowFiled filed = co_await opening;
    if (!guard || isClosed() || filed == FlowFiled::no) co_return;
    if (filed == FlowFiled::unknown) {
        // Nothing on the coupon shows whether it waits for approval now.
        m_state.update([](AdminShopPCouponEditState& st) { st.budgetUnknown = true; });
        say(QStringLiteral("flow_request_unknown"), MessageType::warn);
        co_return;
    }
    say(QStringLiteral("spromo_budget_requested"), MessageType::success);
    co_await reload(id);
}

// Asks for the startable flows anew, since the state keeps only a flag and the flow item itself is
// needed. A missing function, item or form gives FlowFiled::no before a page opens.
QCoro::Task<FlowFiled> AdminShopPCouponEditController::openBudgetForm(Json initial) {
    if (!m_deps.startable || !m_deps.formOf || !m_deps.openForm || !m_deps.startFlow) co_return FlowFiled::no;
    QPointer guard = this;
    std::optional<QList<FlowStartItem>> items;
    try {
        items = co_await m_deps.startable();
    } catch (const std::exception&) {
        items.reset();
    }
    if (!guard || isClosed() || !items) co_return FlowFiled::no;
    std::optional<FlowStartItem> item;
    for (const FlowStartItem& i : *items) {
        if (i.biztype == kShopPCouponBudgetType) {
            item = i;
            break;
        }
    }
    if (!item) co_return FlowFiled::no;
    const std::optional<FlowFormSpec> spec = m_deps.formOf(item->biztype, item->form);
    if (!spec) co_return FlowFiled::no;
    // Copied out of m_deps, so the two closures below do not reach through this controller while
    // the flow page is open.
    auto openForm = m_deps.openForm;
    auto startFlow = m_deps.startFlow;
    const FlowStartItem chosen = *item;
    FlowFormOpen open = [openForm, initial, form = *spec, title = chosen.bizname](
                            std::function<QCoro::Task<bool>(Json)> submit) {
        return openForm(initial, std::move(submit), form, title);
    };
    FlowFormStart start = [startFlow, chosen](Json data) { return startFlow(chosen, std::move(data)); };
    auto filing = fileThroughFlowForm(std::move(open), std::move(start));
    co_return co_await filing;
}

QCoro::Task<> AdminShopPCouponEditController::leave() {
    QPointer guard = this;
    // An unchanged form closes at once; a changed one asks first, and a missing confirmLeave
    // counts as yes.
    if (m_state.get().changed) {
        bool sure = true;
        if (m_deps.confirmLeave) sure = co_await m_deps.confirmLeave();
        if (!guard || isClosed() || !sure) co_return;
    }
    Q_EMIT closeWith(false);
}

}  // namespace zk
