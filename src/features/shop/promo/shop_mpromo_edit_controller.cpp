/*
 * Edits one store promotion, new or loaded, from typed fields to a saved record. Texts live in
 * text controllers and everything else in the observable state; fill() spreads a promotion over
 * both, and form() gathers them again for the checks and the save body. Edits go through touch(),
 * which marks them unsaved and drops the shown error, while names, busy and similar changes update
 * the state directly. One flag, m_picking, keeps pickers and dialogs from overlapping, and busy
 * closes the form while a request runs. After a save or an action, reload() puts the server's copy
 * in place of the edits.
 */
#include "features/shop/promo/shop_mpromo_edit_controller.h"

#include "core/translator.h"
#include "models/shop/promo/shop_promo_failure.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_mpromo_edit_detail {

// The text of a check's key; the checks give only these.
QString checkText(const QString& key) {
    // Only listed keys are translated; a key missing here shows the general load failure text, so
    // a new check needs its key in this list.
    for (const char* k : {"spromo_err_name", "spromo_err_amount", "spromo_err_pct", "spromo_err_off_over_min",
                          "spromo_err_tier_off", "spromo_err_tier_order", "spromo_err_pct_second", "spromo_err_gift_min",
                          "spromo_err_gifts", "spromo_err_gift_qty", "spromo_err_scope", "spromo_err_valid_days",
                          "spromo_err_int", "spromo_err_per_user", "spromo_err_period", "spromo_err_keep_unlimited",
                          "spromo_err_only_grow", "spromo_err_end_later"})
        if (key == QLatin1String(k)) return zk::tr(QString::fromLatin1(k));
    return zk::tr(QStringLiteral("sys_load_failed"));
}

QString sectionName(const ShopSection& s, const QString& lang, const QString& storeLang) {
    return s.name.pick(lang, storeLang);
}

}  // namespace shop_mpromo_edit_detail

ShopMPromoEditController::ShopMPromoEditController(ShopMPromoEditDeps deps, ShopManage store,
                                                   std::optional<ShopPromo> promo, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    // The fixed inputs are watched once, here, for the controller's life. Tier and gift inputs
    // come and go, so each is watched where it is made.
    for (TextController* t : {&m_name, &m_min, &m_off, &m_pct, &m_cap, &m_perUser, &m_budget, &m_issueMax, &m_validDays})
        watch(*t);
    // fill() reads the promotion before the next line moves it into the state.
    fill(promo);
    m_state.update([&](ShopMPromoEditState& s) { s.promo = std::move(promo); });
}

void ShopMPromoEditController::watch(TextController& text) {
    text.text().changes(this, [this](const QString&) { typed(); });
}

// What may be done depends on the promotion and the present time, so it is worked out at each call
// and not stored. A promotion not yet created gets the acts of a fresh one.
ShopPromoActs ShopMPromoEditController::acts() const {
    const std::optional<ShopPromo>& p = m_state.get().promo;
    return p ? ShopPromoActs::of(*p, now()) : ShopPromoActs::fresh();
}

bool ShopMPromoEditController::full() const {
    const ShopPromoActs a = acts();
    return a.save && !a.limited && !m_state.get().busy;
}

// Wider than full(): it also lets through a promotion whose edits are limited. Only the end time
// uses it here; kind, scope, tiers, gifts and start keep stricter guards.
bool ShopMPromoEditController::fullOrLimited() const {
    const ShopPromoActs a = acts();
    return ((a.save && !a.limited) || a.limited) && !m_state.get().busy;
}

// Replaces the whole form with a promotion's values, or with the defaults of an empty form when
// there is none. It leaves the promotion, dirty and error of the state alone; the caller sets
// those.
void ShopMPromoEditController::fill(const std::optional<ShopPromo>& promo) {
    const ShopPromoForm f = promo ? ShopPromoForm::of(*promo, m_store.currency) : ShopPromoForm{};
    // Filling the fields is no edit of the user's.
    m_filling = true;
    m_name.setText(f.name);
    m_min.setText(f.min);
    m_off.setText(f.off);
    m_pct.setText(f.pct);
    m_cap.setText(f.cap);
    m_perUser.setText(f.perUser);
    m_budget.setText(f.budget);
    m_issueMax.setText(f.issueMax);
    m_validDays.setText(f.validDays);
    // The fields drawn over the old inputs are dropped on the redraw this fill brings; the inputs outlive them.
    for (auto& t : m_tierCtl) m_retired.push_back(std::shared_ptr<void>(std::move(t)));
    for (auto& q : m_giftQty) m_retired.push_back(std::shared_ptr<void>(std::move(q)));
    m_tierCtl.clear();
    for (const ShopPromoTierText& t : f.tiers) {
        auto c = std::make_unique<TierInputs>();
        // The texts are set before the input is watched.
        c->min.setText(t.min);
        c->off.setText(t.off);
        watch(c->min);
        watch(c->off);
        m_tierCtl.push_back(std::move(c));
    }
    m_giftQty.clear();
    // Gift rows and their quantity inputs are two lists tied by index: gift i has its quantity at
    // m_giftQty[i]. Each place that adds or removes a gift must change both.
    QList<ShopMPromoGiftView> gifts;
    for (const ShopPromoGiftRow& g : f.gifts) {
        auto q = std::make_unique<TextController>(g.qty);
        watch(*q);
        m_giftQty.push_back(std::move(q));
        gifts.append({g.productid, g.skuid, g.label});
    }
    m_filling = false;
    // One update carries all the values, so watchers don't see the new kind beside the old tiers
    // or gifts. The raised fills tells apart a refill that leaves the counts as they were.
    m_state.update([&](ShopMPromoEditState& s) {
        s.kind = f.kind;
        s.pctMode = f.pctMode;
        s.tiers = int(m_tierCtl.size());
        s.gifts = gifts;
        s.scopeKind = f.scopeKind;
        s.scopeIds = f.scopeIds;
        s.start = f.start;
        s.end = f.end;
        ++s.fills;
    });
}

// Takes the values as they stand at the call, with no check; shopPromoBuild() judges them. After a
// wait it must be called again to pick up what was typed meanwhile.
ShopPromoForm ShopMPromoEditController::form() const {
    const ShopMPromoEditState& s = m_state.get();
    ShopPromoForm f;
    f.kind = s.kind;
    f.name = m_name.value();
    f.min = m_min.value();
    f.off = m_off.value();
    f.pct = m_pct.value();
    f.cap = m_cap.value();
    f.perUser = m_perUser.value();
    f.budget = m_budget.value();
    f.issueMax = m_issueMax.value();
    f.validDays = m_validDays.value();
    f.pctMode = s.pctMode;
    f.tiers.clear();
    for (const auto& t : m_tierCtl) f.tiers.append({t->min.value(), t->off.value()});
    // Bounded by both lists, so a gift without its quantity input is left out instead of being
    // read past the end.
    for (int i = 0; i < s.gifts.size() && std::size_t(i) < m_giftQty.size(); ++i) {
        const ShopMPromoGiftView& g = s.gifts.at(i);
        f.gifts.append({g.productid, g.skuid, g.label, m_giftQty.at(std::size_t(i))->value()});
    }
    f.scopeKind = s.scopeKind;
    f.scopeIds = s.scopeIds;
    f.start = s.start;
    f.end = s.end;
    return f;
}

// A check reports one error at a time, so at most one field has a text; the others get nothing.
std::optional<QString> ShopMPromoEditController::errAt(const QString& field) const {
    const auto& err = m_state.get().error;
    if (!err || err->field != field) return std::nullopt;
    return shop_mpromo_edit_detail::checkText(err->key);
}

// Falls back to the id when no name is known: product 42 reads "#42" until loadNames() or a picker
// has stored its title under "p:42". The prefix is part of the key wherever names are read or
// written.
QString ShopMPromoEditController::scopeName(const QString& id) const {
    const ShopMPromoEditState& s = m_state.get();
    if (s.scopeKind == QLatin1String("cats")) {
        if (m_deps.categoryName) return m_deps.categoryName(id);
    } else if (s.scopeKind == QLatin1String("sections")) {
        for (const ShopSection& sec : s.sections)
            if (sec.sectionid == id) {
                const QString name = shop_mpromo_edit_detail::sectionName(sec, m_deps.uiLang, m_store.lang);
                if (!name.isEmpty()) return name;
            }
    } else if (s.scopeKind == QLatin1String("products")) {
        const QString name = s.names.value(QStringLiteral("p:") + id);
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("#") + id;
}

// The gift's own label wins, then the product's loaded title, then "#" and the id. An index out of
// range gives an empty text.
QString ShopMPromoEditController::giftLabel(int i) const {
    const ShopMPromoEditState& s = m_state.get();
    if (i < 0 || i >= s.gifts.size()) return {};
    const ShopMPromoGiftView& g = s.gifts.at(i);
    if (!g.label.isEmpty()) return g.label;
    const QString name = s.names.value(QStringLiteral("p:") + g.productid);
    return name.isEmpty() ? QStringLiteral("#") + g.productid : name;
}

// Only kind 1 has a count. With 12 issued, an issueMax of 0 means no limit and gives the text with
// 12 alone; an issueMax of 100 gives the one with 12 and 100.
QString ShopMPromoEditController::issuedText() const {
    const std::optional<ShopPromo>& p = m_state.get().promo;
    if (!p || p->kind != 1) return {};
    if (p->issueMax < 1) return zk::tr(QStringLiteral("spromo_issued_n"), {{QStringLiteral("n"), QString::number(p->issued)}});
    return zk::tr(QStringLiteral("spromo_issued_of"),
                  {{QStringLiteral("n"), QString::number(p->issued)}, {QStringLiteral("max"), QString::number(p->issueMax)}});
}

// An amount that can't be read counts as zero, and zero or less shows nothing.
std::optional<QString> ShopMPromoEditController::usedText() const {
    const std::optional<ShopPromo>& p = m_state.get().promo;
    if (!p || !p->used || p->used->value().value_or(BigInt(0)) <= 0) return std::nullopt;
    return shopAmountString(*p->used);
}

// The saved moment holds only while the start text is still the saved one. Once another time is
// chosen, or for a new promotion, the answer is 0.
qint64 ShopMPromoEditController::savedStartMs() const {
    const ShopMPromoEditState& s = m_state.get();
    return s.promo && s.start == s.promo->start ? s.promo->startMs : 0;
}

qint64 ShopMPromoEditController::savedEndMs() const {
    const ShopMPromoEditState& s = m_state.get();
    return s.promo && s.end == s.promo->end ? s.promo->endMs : 0;
}

// The exchange sets the flag and tells its old value in one step, so a repeated call doesn't load
// the names again.
void ShopMPromoEditController::start() {
    if (std::exchange(m_started, true)) return;
    launch(loadNames());
}

void ShopMPromoEditController::touch(const std::function<void(ShopMPromoEditState&)>& edit) {
    m_state.update([&](ShopMPromoEditState& s) {
        edit(s);
        s.dirty = true;
        s.error.reset();
    });
}

// Runs at each change of a watched text. The first keystroke marks the form dirty, and the first
// one after a failed check clears the error; those between change no state, since form() reads the
// texts from the inputs themselves.
void ShopMPromoEditController::typed() {
    // Already dirty without an error: nothing to draw anew for a keystroke.
    if (m_filling || (m_state.get().dirty && !m_state.get().error)) return;
    touch([](ShopMPromoEditState&) {});
}

void ShopMPromoEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

// The kind is fixed once the promotion exists; a new one takes 1 to 5.
void ShopMPromoEditController::setKind(qint64 kind) {
    if (!isNew() || m_state.get().busy || kind < 1 || kind > 5 || kind == m_state.get().kind) return;
    // The texts typed under another kind stay; the coupon mode starts at an amount off.
    touch([kind](ShopMPromoEditState& s) {
        s.kind = kind;
        s.pctMode = false;
    });
}

void ShopMPromoEditController::setPctMode(bool on) {
    if (!full() || on == m_state.get().pctMode) return;
    touch([on](ShopMPromoEditState& s) { s.pctMode = on; });
}

// The chosen ids belong to one scope kind: a category id means nothing among products, so a change
// of kind empties them.
void ShopMPromoEditController::setScopeKind(const QString& kind) {
    if (!full() || kind == m_state.get().scopeKind || !shopPromoScopeKinds().contains(kind)) return;
    touch([&kind](ShopMPromoEditState& s) {
        s.scopeKind = kind;
        s.scopeIds.clear();
    });
}

void ShopMPromoEditController::removeScopeId(const QString& id) {
    if (!full() || !m_state.get().scopeIds.contains(id)) return;
    touch([&id](ShopMPromoEditState& s) {
        QStringList ids = s.scopeIds;
        ids.removeOne(id);
        s.scopeIds = ids;
    });
}

// The new row goes to the end and moves no other, so fills stays as it is, unlike in removeTier().
void ShopMPromoEditController::addTier() {
    if (!full() || m_tierCtl.size() >= std::size_t(ShopPromoForm::kTiersMax)) return;
    auto c = std::make_unique<TierInputs>();
    watch(c->min);
    watch(c->off);
    m_tierCtl.push_back(std::move(c));
    touch([this](ShopMPromoEditState& s) { s.tiers = int(m_tierCtl.size()); });
}

// The last tier can't be removed.
void ShopMPromoEditController::removeTier(int i) {
    if (!full() || m_tierCtl.size() < 2 || i < 0 || std::size_t(i) >= m_tierCtl.size()) return;
    // The view drops the row's fields on the redraw this edit brings; the inputs outlive them.
    m_retired.push_back(std::shared_ptr<void>(std::move(m_tierCtl[std::size_t(i)])));
    // The slot was emptied by the move above and is now closed up. With three tiers, removing
    // index 1 leaves two, and the inputs of the old index 2 stand at 1; fills is raised because
    // the same index now means other inputs.
    m_tierCtl.erase(m_tierCtl.begin() + i);
    touch([this](ShopMPromoEditState& s) {
        s.tiers = int(m_tierCtl.size());
        ++s.fills;
    });
}

void ShopMPromoEditController::removeGift(int i) {
    // The index must fit both the gifts and their quantities, since the same position is taken out
    // of each.
    if (!full() || i < 0 || i >= m_state.get().gifts.size() || std::size_t(i) >= m_giftQty.size()) return;
    m_retired.push_back(std::shared_ptr<void>(std::move(m_giftQty[std::size_t(i)])));
    m_giftQty.erase(m_giftQty.begin() + i);
    touch([i](ShopMPromoEditState& s) {
        s.gifts.removeAt(i);
        ++s.fills;
    });
}

// Reads the store's sections first, then the titles of products that the scope or the gifts name.
// A failed read is passed over, so the ids it would have named keep showing as "#" and the id.
QCoro::Task<> ShopMPromoEditController::loadNames() {
    // The page can be closed during any wait. The guard turns null with the controller, so it is
    // asked after each co_await before a member is touched.
    QPointer guard = this;
    const QString merchantid = m_store.merchantid;
    if (m_deps.sections) {
        std::optional<QList<ShopSection>> read;
        try {
            read = co_await m_deps.sections(merchantid);
        } catch (const std::exception&) {
            read.reset();
        }
        if (!guard) co_return;
        // A failed read leaves the sections as they were, while an empty answer empties them.
        // Sections in state 0 are left out.
        if (read) {
            QList<ShopSection> kept;
            for (const ShopSection& s : *read)
                if (s.state != 0) kept.append(s);
            m_state.update([&](ShopMPromoEditState& s) { s.sections = kept; });
        }
    }
    // The ids are copied out before the titles are awaited, because scope and gifts may change
    // between two answers. An id in both appears once.
    QStringList ids;
    const ShopMPromoEditState& s = m_state.get();
    if (s.scopeKind == QLatin1String("products"))
        for (const QString& id : s.scopeIds)
            if (!ids.contains(id)) ids << id;
    for (const ShopMPromoGiftView& g : s.gifts)
        if (!ids.contains(g.productid)) ids << g.productid;
    if (!m_deps.productTitle) co_return;
    for (const QString& id : ids) {
        if (!guard) co_return;
        const QString key = QStringLiteral("p:") + id;
        // Asked again for each id: a picker may have stored the title while an earlier one was
        // loading.
        if (m_state.get().names.contains(key)) continue;
        QString title;
        try {
            title = co_await m_deps.productTitle(merchantid, id, m_deps.uiLang, m_store.lang);
        } catch (const std::exception&) {
            title.clear();
        }
        if (!guard) co_return;
        // An empty title isn't stored, so the "#" fallback stays in use.
        if (!title.isEmpty()) m_state.update([&](ShopMPromoEditState& st) { st.names.insert(key, title); });
    }
}

// Opens the picker that fits the scope kind and adds what was chosen. The kind is remembered at
// the start and compared at the end, so an id picked for one kind can't land in another.
QCoro::Task<> ShopMPromoEditController::addScopeTask() {
    const QString kind = m_state.get().scopeKind;
    if (!full() || m_picking || kind == QLatin1String("all")) co_return;
    QPointer guard = this;
    std::optional<QString> picked;
    m_picking = true;
    if (kind == QLatin1String("cats")) {
        if (m_deps.pickDict)
            picked = co_await m_deps.pickDict(QStringLiteral("shop_category"), zk::tr(QStringLiteral("spromo_scope_cats")));
    } else if (kind == QLatin1String("sections")) {
        // Sections already chosen aren't offered. The list is copied here, so it doesn't depend on
        // the state while the picker is open.
        AppSelectOptions<QString> options;
        for (const ShopSection& sec : m_state.get().sections)
            if (!m_state.get().scopeIds.contains(sec.sectionid))
                options.push_back({sec.sectionid, scopeNameOfSection(sec)});
        // With nothing to offer no list opens.
        if (!options.empty() && m_deps.pickOne)
            picked = co_await m_deps.pickOne(zk::tr(QStringLiteral("spromo_scope_sections")), QStringLiteral("shop_promo_pick_sec_"),
                                             options);
    } else if (kind == QLatin1String("products") && m_deps.pickProduct) {
        // Products already in the scope are handed over as the ones to leave out.
        QSet<QString> exclude;
        for (const QString& id : m_state.get().scopeIds) exclude.insert(id);
        const auto product = co_await m_deps.pickProduct(m_store.merchantid, exclude);
        if (!guard) co_return;
        if (product) {
            const QString key = QStringLiteral("p:") + product->first;
            const QString title = product->second;
            // The title is stored before the id joins the scope, so scopeName() has it at the
            // first redraw. Learning a name is no edit, so this doesn't go through touch().
            m_state.update([&](ShopMPromoEditState& s) { s.names.insert(key, title); });
            picked = product->first;
        }
    }
    if (!guard) co_return;
    m_picking = false;
    // Everything is checked again because the form may have changed while the picker was open: a
    // request may have begun or the id may be there by now.
    if (!picked || !full() || m_state.get().scopeKind != kind || m_state.get().scopeIds.contains(*picked)) co_return;
    const QString id = *picked;
    touch([&id](ShopMPromoEditState& s) { s.scopeIds << id; });
}

QString ShopMPromoEditController::scopeNameOfSection(const ShopSection& section) const {
    const QString name = shop_mpromo_edit_detail::sectionName(section, m_deps.uiLang, m_store.lang);
    return name.isEmpty() ? QStringLiteral("#") + section.sectionid : name;
}

// Picks a product, then one of its specs where there is a choice, and adds the pair with a
// quantity of 1. m_picking stays set over all these waits, and each way out that leaves the
// controller alive clears it.
QCoro::Task<> ShopMPromoEditController::addGiftTask() {
    if (!full() || m_picking || m_state.get().gifts.size() >= ShopPromoForm::kGiftsMax || !m_deps.pickProduct) co_return;
    QPointer guard = this;
    m_picking = true;
    const auto product = co_await m_deps.pickProduct(m_store.merchantid, {});
    if (!guard) co_return;
    if (!product) {
        m_picking = false;
        co_return;
    }
    const QString productid = product->first;
    const QString title = product->second;
    m_state.update([&](ShopMPromoEditState& s) { s.names.insert(QStringLiteral("p:") + productid, title); });
    std::optional<QList<QPair<QString, QString>>> skus;
    try {
        if (m_deps.productSkus) skus = co_await m_deps.productSkus(m_store.merchantid, productid);
    } catch (const std::exception&) {
        skus.reset();
    }
    if (!guard) co_return;
    // No answer differs from an empty list: without one the gift is given up with an error, while
    // an empty list goes on with sku "0".
    if (!skus) {
        m_picking = false;
        say(QStringLiteral("sys_load_failed"), MessageType::error);
        co_return;
    }
    QString skuid = QStringLiteral("0");
    QString label = title;
    // The list opens for several skus, or for a single one that has a spec to show. A single sku
    // without a spec is taken without asking and keeps the product's title as label.
    if (skus->size() > 1 || (skus->size() == 1 && !skus->first().second.isEmpty())) {
        AppSelectOptions<QString> options;
        QMap<QString, QString> labels;
        for (const auto& [id, spec] : std::as_const(*skus)) {
            const QString l = spec.isEmpty() ? title : spec;
            options.push_back({id, l});
            labels.insert(id, l);
        }
        std::optional<QString> picked;
        if (m_deps.pickOne) picked = co_await m_deps.pickOne(title, QStringLiteral("shop_promo_pick_sku_"), options);
        if (!guard) co_return;
        if (!picked) {
            m_picking = false;
            co_return;
        }
        skuid = *picked;
        // A product "Mug" with the spec "Blue" becomes "Mug · Blue"; this label is what
        // giftLabel() shows first.
        label = title + QStringLiteral(" · ") + labels.value(skuid);
    } else if (skus->size() == 1) {
        skuid = skus->first().first;
    }
    m_picking = false;
    // The limit is checked again after the waits, as at the start. The same product with another
    // sku counts as a different gift.
    if (!full() || m_state.get().gifts.size() >= ShopPromoForm::kGiftsMax) co_return;
    for (const ShopMPromoGiftView& g : m_state.get().gifts)
        if (g.productid == productid && g.skuid == skuid) co_return;  // listed already: nothing to add
    auto qty = std::make_unique<TextController>(QStringLiteral("1"));
    watch(*qty);
    // The quantity is added before the gift, so when watchers redraw on the touch below, the new
    // row already has its input.
    m_giftQty.push_back(std::move(qty));
    const ShopMPromoGiftView gift{productid, skuid, label};
    touch([&gift](ShopMPromoEditState& s) { s.gifts.append(gift); });
}

// The start needs the full form, while the end can also be changed on a limited promotion.
QCoro::Task<> ShopMPromoEditController::pickTimeTask(bool isStart) {
    if ((isStart ? !full() : !fullOrLimited()) || m_picking || !m_deps.pickTime) co_return;
    QPointer guard = this;
    const QString text = isStart ? m_state.get().start : m_state.get().end;
    QDateTime initial;
    // The picker opens at the time already set. When the text can't be read it opens at the
    // present minute, with the seconds dropped: 14:37:52 becomes 14:37.
    if (const std::optional<QDateTime> at = shopPromoParseLocal(text)) {
        initial = QDateTime(at->date(), at->time());
    } else {
        const QDateTime here = QDateTime::fromMSecsSinceEpoch(now());
        initial = QDateTime(here.date(), QTime(here.time().hour(), here.time().minute()));
    }
    const QString title = zk::tr(isStart ? QStringLiteral("spromo_start") : QStringLiteral("spromo_end"));
    m_picking = true;
    const std::optional<QDateTime> picked = co_await m_deps.pickTime(title, initial);
    if (!guard) co_return;
    m_picking = false;
    if (!picked || !picked->isValid()) co_return;
    const QString chosen = shopPromoLocalText(*picked);
    touch([isStart, &chosen](ShopMPromoEditState& s) { (isStart ? s.start : s.end) = chosen; });
}

// Checks the form, settles an earlier creation whose outcome is unknown, sends the body and reads
// the saved promotion back. Failed checks stop it before anything is sent.
QCoro::Task<> ShopMPromoEditController::save() {
    if (m_state.get().busy || m_picking || !acts().save) co_return;
    std::optional<ShopPromo> loaded = m_state.get().promo;
    // The loaded promotion and the limited flag go into the build, so the same texts can pass for
    // a new promotion and fail for a limited one.
    ShopPromoBuilt built = shopPromoBuild(form(), loaded, acts().limited, m_store.currency);
    if (const auto* err = std::get_if<ShopPromoFieldError>(&built)) {
        const ShopPromoFieldError e = *err;
        m_state.update([&e](ShopMPromoEditState& s) { s.error = e; });
        if (m_deps.toast) m_deps.toast(shop_mpromo_edit_detail::checkText(e.key), MessageType::error);
        co_return;
    }
    if (!m_deps.save) co_return;
    QPointer guard = this;
    // Only a creation needs this: sending it twice could make two promotions, while a loaded one
    // is saved under its own id. Busy is held during the lookup so that nothing else starts.
    if (m_create.open() && !loaded) {
        m_state.update([](ShopMPromoEditState& s) { s.busy = true; });
        const bool go = co_await checkCreate(std::get<ShopPromoSaveBody>(built));
        if (!guard) co_return;
        m_state.update([](ShopMPromoEditState& s) { s.busy = false; });
        if (!go) co_return;
        // Found with later changes: they go to that promotion, under its rules.
        loaded = m_state.get().promo;
        if (loaded) {
            built = shopPromoBuild(form(), loaded, acts().limited, m_store.currency);
            if (const auto* err = std::get_if<ShopPromoFieldError>(&built)) {
                const ShopPromoFieldError e = *err;
                m_state.update([&e](ShopMPromoEditState& s) { s.error = e; });
                if (m_deps.toast) m_deps.toast(shop_mpromo_edit_detail::checkText(e.key), MessageType::error);
                co_return;
            }
        }
    }
    const ShopPromoSaveBody body = std::get<ShopPromoSaveBody>(built);
    m_state.update([](ShopMPromoEditState& s) { s.busy = true; });
    QString savedId;
    bool reloadLoaded = false;
    bool uncertain = false;
    try {
        savedId = co_await m_deps.save(m_store.merchantid, body);
    } catch (const ShopPromoFailure& f) {
        // These two keys matter only for a promotion that was loaded, as there is a copy on the
        // server to read again.
        reloadLoaded = loaded && (f.key() == QLatin1String("shop.conflict") || f.key() == QLatin1String("shop.promo_locked"));
        uncertain = f.key().isEmpty();  // no answer of the server's came back
    } catch (const std::exception&) {
        // Shown by the transport; the edits stay.
        uncertain = true;
    }
    if (!guard) co_return;
    // Keeps the body of a creation together with whether its outcome is unknown, for the lookup at
    // the next save. This must come before the early return on an empty id.
    if (!loaded) m_create.answered(uncertain, body.toJson(m_store.merchantid));
    // Changed or locked meanwhile: the server's copy replaces the edits.
    if (reloadLoaded) co_await reload(loaded->promoid);
    if (!guard) co_return;
    m_state.update([](ShopMPromoEditState& s) { s.busy = false; });
    // An empty id means that the save didn't go through: changed stays as it was and no success is
    // told.
    if (savedId.isEmpty()) co_return;
    m_state.update([](ShopMPromoEditState& s) { s.changed = true; });
    say(QStringLiteral("spromo_saved"), MessageType::success);
    co_await reload(savedId);
}

// Looks for the promotion an unanswered creation may have made. True lets save() go on, either
// creating or changing the one found; false ends it, because the outcome is still unknown or the
// promotion already holds what was sent.
QCoro::Task<bool> ShopMPromoEditController::checkCreate(ShopPromoSaveBody body) {
    QPointer guard = this;
    const QString merchantid = m_store.merchantid;
    // Copied along with the list function, so the lookup's lambdas hold their own values and don't
    // reach into the controller while it waits.
    const Json sent = m_create.sent();
    const auto read = m_deps.list;
    if (!read) co_return true;
    const std::function<QCoro::Task<QList<ShopPromo>>()> list = [read, merchantid] { return read(merchantid); };
    // The id of the lost creation isn't known, so the match goes by kind, name, start and end as
    // they were sent. A record without a real id can't be saved to and doesn't match.
    const std::function<bool(const ShopPromo&)> matches = [sent](const ShopPromo& p) {
        const Json form{{"kind", p.kind}, {"name", toStd(p.name)}, {"start", toStd(p.start)}, {"end", toStd(p.end)}};
        return !p.promoid.isEmpty() && p.promoid != QLatin1String("0") && shopCreateSame(form, sent, {"kind", "name", "start", "end"});
    };
    auto looking = ShopCreateCheck::lookUp<ShopPromo>(list, matches);
    const ShopCreateLookup<ShopPromo> seen = co_await looking;
    if (!guard) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Compared before the remembered creation is forgotten. If the form was sent with the name
    // "Spring" and now says "Summer", the bodies differ and the new name goes to the promotion
    // found.
    const bool same = m_create.same(body.toJson(merchantid));
    m_create.forget();
    if (!seen.record) co_return true;
    const ShopPromo made = *seen.record;
    m_state.update([](ShopMPromoEditState& s) { s.changed = true; });
    if (same) {
        // The promotion was made: the page turns into its editor, as after a save.
        co_await reload(made.promoid);
        co_return false;
    }
    // Only the promotion is set, without fill(), so the later edits stay in the form for save() to
    // send.
    m_state.update([&made](ShopMPromoEditState& s) { s.promo = made; });
    co_return true;
}

// Starts, stops or deletes the promotion after a question. Any action but start and stop is held
// to the remove permission and gets the delete question.
QCoro::Task<> ShopMPromoEditController::act(QString action) {
    const std::optional<ShopPromo> p = m_state.get().promo;
    if (!p || m_state.get().busy || m_picking) co_return;
    const ShopPromoActs a = acts();
    const bool allowed = action == QLatin1String("start") ? a.start : action == QLatin1String("stop") ? a.stop : a.remove;
    if (!allowed) co_return;
    // Unsaved edits would be lost, since the reload after the action overwrites the form; the user
    // has to save first.
    if (m_state.get().dirty) {
        say(QStringLiteral("spromo_save_first"), MessageType::warn);
        co_return;
    }
    ConfirmDialogArgs ask;
    if (action == QLatin1String("start")) {
        ask.title = zk::tr(QStringLiteral("spromo_start_title"));
        ask.content = zk::tr(QStringLiteral("spromo_start_desc"));
        ask.confirmText = zk::tr(QStringLiteral("spromo_start_verb"));
    } else if (action == QLatin1String("stop")) {
        ask.title = zk::tr(QStringLiteral("spromo_stop_title"));
        ask.content = zk::tr(p->kind == 1 ? QStringLiteral("spromo_stop_desc_coupon") : QStringLiteral("spromo_stop_desc"));
        ask.confirmText = zk::tr(QStringLiteral("spromo_stop_verb"));
        ask.danger = true;
    } else {
        ask.title = zk::tr(QStringLiteral("spromo_delete_title"));
        ask.content = zk::tr(QStringLiteral("spromo_delete_desc"));
        ask.confirmText = zk::tr(QStringLiteral("delete"));
        ask.danger = true;
    }
    QPointer guard = this;
    m_picking = true;
    // Without a confirm function the answer is no, so nothing runs unasked.
    const bool yes = m_deps.confirm && co_await m_deps.confirm(std::move(ask));
    if (!guard) co_return;
    m_picking = false;
    if (!yes || m_state.get().busy) co_return;
    m_state.update([](ShopMPromoEditState& s) { s.busy = true; });
    bool done = true;
    try {
        if (m_deps.act) co_await m_deps.act(action, m_store.merchantid, *p);
    } catch (const std::exception&) {
        // The transport has shown the server's message.
        done = false;
    }
    if (!guard) co_return;
    // Set after a failure too: the server's state may differ from what the page showed, and the
    // reload below fetches it.
    m_state.update([](ShopMPromoEditState& s) {
        s.busy = false;
        s.changed = true;
    });
    if (done && action == QLatin1String("delete")) {
        Q_EMIT closeWith(true);
        co_return;
    }
    co_await reload(p->promoid);
}

// Takes the id by value, as callers pass one out of a promotion that fill() and the update below
// may replace.
QCoro::Task<> ShopMPromoEditController::reload(QString promoid) {
    if (!m_deps.get) co_return;
    QPointer guard = this;
    std::optional<ShopPromo> read;
    try {
        read = co_await m_deps.get(m_store.merchantid, promoid);
    } catch (const std::exception&) {
        read.reset();
    }
    if (!guard) co_return;
    if (!read) {
        // Gone or unreadable: the list shows what there is.
        Q_EMIT closeWith(true);
        co_return;
    }
    // The form is filled first, then the promotion is set and dirty cleared, so the fresh copy
    // counts as unedited.
    fill(read);
    m_state.update([&read](ShopMPromoEditState& s) {
        s.promo = read;
        s.dirty = false;
        s.error.reset();
    });
}

// Closes at once when nothing is unsaved, and otherwise only after a yes. While a picker or
// another question is open, a dirty form ignores the call.
QCoro::Task<> ShopMPromoEditController::leave() {
    if (!m_state.get().dirty) {
        Q_EMIT closeWith(std::nullopt);
        co_return;
    }
    if (m_picking || !m_deps.confirmLeave) co_return;
    QPointer guard = this;
    m_picking = true;
    const bool yes = co_await m_deps.confirmLeave();
    if (!guard) co_return;
    m_picking = false;
    if (yes) Q_EMIT closeWith(m_state.get().changed);
}

}  // namespace zk
