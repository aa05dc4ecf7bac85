#include "features/shop/price/shop_price_list_edit_controller.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/price/shop_price_stores.h"
#include "services/shop/price/shop_price_values.h"

#include <QPointer>

#include <utility>

namespace zk {

namespace shop_price_list_edit_detail {

ShopPriceList fresh() {
    ShopPriceList l;
    l.plid = QStringLiteral("0");
    return l;  // the record's defaults: 100 %, one minor unit, on, version "0", unbound
}

// What a new list is recognised by among the store's lists.
Json createForm(const ShopPriceList& l) {
    Json locations = Json::array();
    for (const QString& id : l.locations) locations.push_back(toStd(id));
    return Json{{"name", toStd(l.name)}, {"adjust_bp", l.adjustBp}, {"round_to", toStd(l.roundTo)}, {"state", l.state},
                {"locations", locations}};
}

}  // namespace shop_price_list_edit_detail

ShopPriceListEditController::ShopPriceListEditController(ShopPriceListEditDeps deps, ShopManage store,
                                                         std::optional<ShopPriceList> list, QList<ShopLocation> locations,
                                                         QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_locations(std::move(locations)),
      m_isNew(!list.has_value()),
      m_merchant(!shopPriceStores(m_store.my).has_value()) {
    namespace d = shop_price_list_edit_detail;
    ShopPriceListEditState s;
    s.orig = list.value_or(d::fresh());
    m_state.set(s);
    fill(shopPriceListFieldsOf(s.orig, m_store.currency));
    for (TextController* text : {&m_name, &m_adjust, &m_round})
        text->text().changes(this, [this](const QString&) {
            if (!m_filling) touch();
        });
}

bool ShopPriceListEditController::readOnly() const { return m_state.get().busy || m_store.locked(); }

QString ShopPriceListEditController::k(const QString& key) const {
    // Personal stores name their locations "places".
    return m_store.kind == 1 ? key + QStringLiteral("_p") : key;
}

QString ShopPriceListEditController::kText(const QString& key) const { return zk::tr(k(key)); }

std::optional<qint64> ShopPriceListEditController::bp() const {
    const std::optional<qint64> v = shopBpParse(m_adjust.value());
    if (!v || *v < 5000 || *v > 30000) return std::nullopt;
    return v;
}

std::optional<QString> ShopPriceListEditController::roundMinor() const {
    const std::optional<QString> v = ShopMoney::parse(m_round.value(), m_store.currency);
    // At least one minor unit: the text is digits only, so "0" and "000" are the zero ones.
    if (!v || v->count(QLatin1Char('0')) == v->size()) return std::nullopt;
    return v;
}

std::optional<QString> ShopPriceListEditController::nameError() const {
    if (!m_state.get().tried) return std::nullopt;
    const QString name = m_name.value().trimmed();
    if (name.isEmpty() || name.toUcs4().size() > 32 || name.contains(ShopNameLimits::badChar()))
        return zk::tr(QStringLiteral("shopr_err_pl_name"));
    return std::nullopt;
}

std::optional<QString> ShopPriceListEditController::adjustError() const {
    if (!m_state.get().tried || bp()) return std::nullopt;
    return zk::tr(QStringLiteral("shopr_err_pl_adjust"));
}

std::optional<QString> ShopPriceListEditController::roundError() const {
    if (!m_state.get().tried || roundMinor()) return std::nullopt;
    return zk::tr(QStringLiteral("shopr_err_pl_round"));
}

QString ShopPriceListEditController::locName(const QString& locationid) const {
    QString lang = m_deps.uiLang ? m_deps.uiLang() : QString();
    if (lang.isEmpty()) lang = QStringLiteral("zh");
    for (const ShopLocation& l : m_locations)
        if (l.locationid == locationid) return l.name.pick(lang, m_store.lang);
    return QStringLiteral("#") + locationid;
}

QString ShopPriceListEditController::theirText(const QString& field) const {
    if (!m_theirs) return {};
    const ShopPriceList& t = *m_theirs;
    if (field == QLatin1String("name")) return t.name;
    if (field == QLatin1String("adjust_bp")) return shopBpText(t.adjustBp);
    if (field == QLatin1String("round_to")) return ShopMoney::text(t.roundTo, m_store.currency);
    if (field == QLatin1String("state")) return zk::tr(t.state == 1 ? QStringLiteral("shopr_on") : QStringLiteral("shopr_off"));
    if (field == QLatin1String("locations")) {
        QStringList names;
        for (const QString& id : t.locations) names << locName(id);
        return names.isEmpty() ? zk::tr(k(QStringLiteral("shopr_pl_unbound"))) : names.join(QStringLiteral(", "));
    }
    return {};
}

ShopPriceListFields ShopPriceListEditController::fields() const {
    const ShopPriceListEditState& s = m_state.get();
    return ShopPriceListFields{m_name.value(), m_adjust.value(), m_round.value(), s.on, s.bound};
}

void ShopPriceListEditController::fill(const ShopPriceListFields& f) {
    m_filling = true;
    if (m_name.value() != f.name) m_name.setText(f.name);
    if (m_adjust.value() != f.adjust) m_adjust.setText(f.adjust);
    if (m_round.value() != f.round) m_round.setText(f.round);
    m_filling = false;
    m_state.update([&](ShopPriceListEditState& s) {
        s.on = f.on;
        s.bound = f.bound;
    });
}

void ShopPriceListEditController::touch() {
    m_state.update([](ShopPriceListEditState& s) { s.dirty = true; });
}

void ShopPriceListEditController::setOn(bool on) {
    if (readOnly() || !m_merchant || m_state.get().on == on) return;
    m_state.update([on](ShopPriceListEditState& s) {
        s.on = on;
        s.dirty = true;
    });
}

void ShopPriceListEditController::setBound(const QString& locationid, bool bound) {
    if (readOnly() || !m_merchant || m_state.get().bound.contains(locationid) == bound) return;
    m_state.update([&](ShopPriceListEditState& s) {
        if (bound)
            s.bound << locationid;
        else
            s.bound.removeAll(locationid);
        s.dirty = true;
    });
}

void ShopPriceListEditController::keepTheirs(const QString& field) {
    if (!m_theirs || !m_state.get().clashes.contains(field)) return;
    ShopPriceListFields f = fields();
    shopPriceListTakeTheirs(f, *m_theirs, field, m_store.currency);
    fill(f);
    m_state.update([&](ShopPriceListEditState& s) { s.clashes.removeAll(field); });
}

void ShopPriceListEditController::keepMine(const QString& field) {
    m_state.update([&](ShopPriceListEditState& s) { s.clashes.removeAll(field); });
}

QString ShopPriceListEditController::limitedLocation() const {
    const QStringList& locs = m_state.get().orig.locations;
    return locs.isEmpty() ? QString() : locs.first();
}

ShopPriceList ShopPriceListEditController::edited() const {
    const ShopPriceListEditState& s = m_state.get();
    ShopPriceList l = s.orig;  // plid, version and rows as loaded
    l.name = m_name.value().trimmed();
    l.adjustBp = bp().value_or(s.orig.adjustBp);
    l.roundTo = roundMinor().value_or(s.orig.roundTo);
    l.state = s.on ? 1 : 0;
    // Only the loaded locations, in their order: a binding to one that is gone is dropped.
    l.locations.clear();
    for (const ShopLocation& loc : m_locations)
        if (s.bound.contains(loc.locationid)) l.locations << loc.locationid;
    return l;
}

bool ShopPriceListEditController::stale(const Result& r) const {
    // A list deleted meanwhile answers "not found": the read after it closes the page.
    return r.key() == QLatin1String("shop.conflict") || (!m_isNew && r.key() == QLatin1String("shop.not_found"));
}

void ShopPriceListEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

QCoro::Task<> ShopPriceListEditController::save() {
    if (m_state.get().busy || m_store.locked()) co_return;
    m_state.update([](ShopPriceListEditState& s) { s.tried = true; });
    if (nameError() || adjustError() || roundError()) co_return;
    // A field the other person changed too is decided first, so no save writes over it unseen.
    if (!m_state.get().clashes.isEmpty()) {
        say(QStringLiteral("shopr_clash_open"), MessageType::warn);
        co_return;
    }
    m_state.update([](ShopPriceListEditState& s) { s.busy = true; });
    QPointer guard = this;
    if (m_create.open()) {
        const bool go = co_await checkCreate();
        if (!guard) co_return;
        if (!go) {
            m_state.update([](ShopPriceListEditState& s) { s.busy = false; });
            co_return;
        }
    }
    const ShopPriceList list = edited();
    const bool creating = m_isNew;
    std::optional<Result> r;
    if (m_merchant) {
        auto saving = m_deps.save(m_store.merchantid, list, QString(), list.locations);
        r = co_await saving;
    } else {
        auto saving = m_deps.save(m_store.merchantid, list, limitedLocation(), std::nullopt);
        r = co_await saving;
    }
    if (!guard) co_return;
    if (creating) m_create.answered(shopReplyUncertain(*r), shop_price_list_edit_detail::createForm(list));
    m_state.update([](ShopPriceListEditState& s) { s.busy = false; });
    if (stale(*r)) {
        co_await refreshVersion();
    } else if (r->isSuccess()) {
        m_state.update([](ShopPriceListEditState& s) {
            s.dirty = false;
            s.changed = true;
        });
        Q_EMIT finished(true);
    }
}

QCoro::Task<> ShopPriceListEditController::remove() {
    if (m_isNew || !m_merchant || readOnly()) co_return;
    QPointer guard = this;
    const bool yes = m_deps.confirmDelete && co_await m_deps.confirmDelete();
    if (!guard || !yes || m_state.get().busy) co_return;
    m_state.update([](ShopPriceListEditState& s) { s.busy = true; });
    const ShopPriceList orig = m_state.get().orig;
    const Result r = co_await m_deps.remove(m_store.merchantid, orig.plid, orig.version);
    if (!guard) co_return;
    m_state.update([](ShopPriceListEditState& s) { s.busy = false; });
    if (stale(r)) {
        co_await refreshVersion();
    } else if (r.isSuccess()) {
        m_state.update([](ShopPriceListEditState& s) { s.dirty = false; });
        Q_EMIT finished(true);
    }
}

QCoro::Task<bool> ShopPriceListEditController::checkCreate() {
    namespace d = shop_price_list_edit_detail;
    QPointer guard = this;
    const Json sent = m_create.sent();
    const QString merchantid = m_store.merchantid;
    const auto lists = m_deps.lists;
    if (!lists) co_return true;
    const std::function<QCoro::Task<QList<ShopPriceList>>()> list = [lists, merchantid] { return lists(merchantid); };
    const std::function<bool(const ShopPriceList&)> matches = [sent](const ShopPriceList& l) {
        return !l.plid.isEmpty() && l.plid != QLatin1String("0") &&
               shopCreateSame(d::createForm(l), sent, {"name", "adjust_bp", "round_to", "state", "locations"});
    };
    auto looking = ShopCreateCheck::lookUp<ShopPriceList>(list, matches);
    const ShopCreateLookup<ShopPriceList> seen = co_await looking;
    if (!guard) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    const bool same = m_create.same(d::createForm(edited()));
    m_create.forget();
    if (!seen.record) co_return true;
    // The list was made: the page edits it from now on.
    const ShopPriceList made = *seen.record;
    m_isNew = false;
    m_state.update([&made](ShopPriceListEditState& s) {
        s.orig = made;
        s.changed = true;
    });
    if (!same) co_return true;  // what was changed since goes to it
    m_state.update([](ShopPriceListEditState& s) { s.dirty = false; });
    Q_EMIT finished(true);
    co_return false;
}

QCoro::Task<> ShopPriceListEditController::refreshVersion() {
    QPointer guard = this;
    const QString plid = m_state.get().orig.plid;
    std::optional<QList<ShopPriceList>> lists;
    try {
        lists = co_await m_deps.lists(m_store.merchantid);
    } catch (const std::exception&) {
        lists.reset();
    }
    if (!guard) co_return;
    if (!lists) {
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        co_return;
    }
    const ShopPriceList* theirs = nullptr;
    for (const ShopPriceList& l : *lists)
        if (l.plid == plid) {
            theirs = &l;
            break;
        }
    if (!theirs) {
        say(QStringLiteral("shopr_pl_gone"), MessageType::error);
        Q_EMIT finished(true);
        co_return;
    }
    const ShopPriceListMerged merged = shopPriceListMerge(m_state.get().orig, *theirs, fields(), m_store.currency);
    m_theirs = *theirs;
    fill(merged.fields);
    m_state.update([&](ShopPriceListEditState& s) {
        s.orig = *theirs;  // its version and rows from now on
        for (const QString& f : merged.clashes)
            if (!s.clashes.contains(f)) s.clashes << f;
    });
    // With a field both changed the plain "merged" note would hide that saving overwrites theirs.
    say(m_state.get().clashes.isEmpty() ? QStringLiteral("shopm_conflict_merged") : QStringLiteral("shopr_conflict_clash"),
        MessageType::warn);
}

QCoro::Task<> ShopPriceListEditController::leave() {
    if (!m_state.get().dirty) {
        Q_EMIT finished(std::nullopt);
        co_return;
    }
    QPointer guard = this;
    const bool yes = m_deps.confirmLeave && co_await m_deps.confirmLeave();
    if (!guard || !yes) co_return;
    Q_EMIT finished(m_state.get().changed);
}

void ShopPriceListEditController::itemsNow() {
    if (m_isNew || m_state.get().busy || !m_deps.openItems) return;
    launch(m_deps.openItems(m_store, m_state.get().orig, m_merchant ? QString() : limitedLocation()));
}

}  // namespace zk
