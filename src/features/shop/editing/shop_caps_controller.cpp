/*
 * Keeps a store's capabilities as loaded, in caps, beside the codes the user has switched on, in
 * selected; dirty() is the difference between the two. load() sets both together, toggle() changes
 * only selected, and saveTask() sends selected with the loaded version and loads again after a
 * success or a conflict. The coroutines hold a QPointer to the controller and test it with
 * isClosed() before they use state after a wait, since the controller may be gone by then.
 * Reading, saving, toasts and sheets come in through m_deps, whose functions may be empty and are
 * tested before use.
 */
#include "features/shop/editing/shop_caps_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_read.h"

#include <QPointer>

#include <algorithm>
#include <iterator>

namespace zk {

namespace shop_caps_controller_detail {

// The order of this list is the order in which groups() returns these groups.
const QStringList& knownGroups() {
    static const QStringList groups{QStringLiteral("base"),    QStringLiteral("price"),    QStringLiteral("sale"),
                                    QStringLiteral("form"),    QStringLiteral("channel"),  QStringLiteral("delivery"),
                                    QStringLiteral("stock"),   QStringLiteral("ship")};
    return groups;
}

// Falls back to the code itself when the capability is unknown or has no name.
QString nameIn(const ShopCaps& caps, const QString& code) {
    const ShopCap* cap = caps.of(code);
    return cap && !cap->name.isEmpty() ? cap->name : code;
}

// The codes that cannot be switched on, the blocked set of both walks.
QSet<QString> blockedOf(const ShopCaps& caps) {
    QSet<QString> out;
    // A capability counts as blocked only when it is off and gives a reason. One that is off
    // without a reason is merely not selected.
    for (const ShopCap& c : caps.caps)
        if (!c.core && !c.on && !c.why.isEmpty()) out.insert(c.code);
    return out;
}

// Leaves out core and locked capabilities, which the user can't switch, and skips repeated codes,
// so dirty() can compare by size.
QStringList origOnOf(const ShopCaps& caps) {
    QStringList out;
    for (const ShopCap& c : caps.caps)
        if (c.on && !c.core && !c.locked && !out.contains(c.code)) out << c.code;
    return out;
}

}  // namespace shop_caps_controller_detail

QString shopCapNames(const QStringList& names) { return names.join(zk::tr(QStringLiteral("shoppay_sep"))); }

QString shopCapWhyText(const ShopCap& cap, const ShopCapNameOf& nameOf) {
    if (cap.why.isEmpty()) return QString();
    if (cap.why == QLatin1String("dep")) {
        QStringList names;
        for (const QString& d : cap.deps) names << (nameOf ? nameOf(d) : d);
        return zk::tr(QStringLiteral("shopcap_why_dep"), {{QStringLiteral("caps"), shopCapNames(names)}});
    }
    // Only these reasons have a translation key; any other reason is shown as it came.
    static const QStringList known{QStringLiteral("not_ready"), QStringLiteral("platform_off"),
                                   QStringLiteral("category_deny"), QStringLiteral("category_must")};
    if (known.contains(cap.why)) return zk::tr(QStringLiteral("shopcap_why_") + cap.why);
    return cap.why;
}

ShopCapsController::ShopCapsController(ShopCapsDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

void ShopCapsController::onClose() {
    // Makes the ticket of a running load() stale, so its answer is dropped.
    m_gen.invalidate();
    BaseController::onClose();
}

QStringList ShopCapsController::origOn() const {
    const auto& caps = m_state.get().caps;
    return caps ? shop_caps_controller_detail::origOnOf(*caps) : QStringList();
}

bool ShopCapsController::dirty() const {
    const ShopCapsState& s = m_state.get();
    if (!s.caps) return false;
    const QStringList orig = origOn();
    // Order plays no part. With a and b loaded, a selection of b and a is unchanged; a and c has
    // the same size, but the loop misses b and reports a change.
    if (orig.size() != s.selected.size()) return true;
    for (const QString& c : orig)
        if (!s.selected.contains(c)) return true;
    return false;
}

bool ShopCapsController::canEdit() const { return m_store.my.can(QStringLiteral("settings")) && !m_store.locked(); }

QString ShopCapsController::nameOf(const QString& code) const {
    const auto& caps = m_state.get().caps;
    return caps ? shop_caps_controller_detail::nameIn(*caps, code) : code;
}

// Core and locked capabilities aren't kept in selected, so their switches have to be shown on from
// the flags.
bool ShopCapsController::shownOn(const ShopCap& cap) const {
    return cap.core || cap.locked || m_state.get().selected.contains(cap.code);
}

bool ShopCapsController::switchable(const ShopCap& cap) const {
    return canEdit() && !m_state.get().busy && !cap.core && !cap.locked && !cap.unavailable();
}

// Collects the groups in order of first appearance, then puts the known ones in their fixed order
// and the rest behind them. Capabilities from price, x and base come out as base, price, x.
QList<std::pair<QString, QList<ShopCap>>> ShopCapsController::groups() const {
    namespace d = shop_caps_controller_detail;
    QList<std::pair<QString, QList<ShopCap>>> found;
    const auto& caps = m_state.get().caps;
    if (!caps) return found;
    for (const ShopCap& c : caps->caps) {
        auto it = std::find_if(found.begin(), found.end(), [&](const auto& g) { return g.first == c.group; });
        if (it == found.end()) {
            found.append({c.group, {}});
            // Appending may move the list's storage, so the iterator is taken again.
            it = std::prev(found.end());
        }
        it->second.append(c);
    }
    QList<std::pair<QString, QList<ShopCap>>> out;
    for (const QString& g : d::knownGroups())
        for (const auto& f : std::as_const(found))
            if (f.first == g) out.append(f);
    for (const auto& f : std::as_const(found))
        if (!d::knownGroups().contains(f.first)) out.append(f);
    return out;
}

void ShopCapsController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

void ShopCapsController::setBusy(bool busy) {
    m_state.update([busy](ShopCapsState& s) { s.busy = busy; });
}

QCoro::Task<> ShopCapsController::load() {
    QPointer<ShopCapsController> self = this;
    // Each load takes a new ticket. If two overlap, the earlier one finds its ticket outdated
    // after the wait and leaves the state alone.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopCapsState& s) { s.failed = false; });
    std::optional<ShopCaps> caps;
    bool off = false;
    try {
        if (m_deps.caps) caps = co_await m_deps.caps(m_store.merchantid);
    } catch (const ShopFeatureOffError&) {
        // Kept apart from other errors, which leave caps empty and end as failed, where a retry
        // makes sense.
        off = true;
    } catch (const std::exception&) {
    }
    if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopCapsState& s) {
        if (caps) {
            // Read before the next line moves caps away. A successful load thus also replaces a
            // selection that wasn't saved.
            s.selected = shop_caps_controller_detail::origOnOf(*caps);
            s.caps = std::move(caps);
            ++s.loads;
        } else if (off) {
            s.featureOff = true;
        } else {
            s.failed = true;  // capabilities shown before stay
        }
    });
}

void ShopCapsController::toggle(const QString& code, bool on) {
    namespace d = shop_caps_controller_detail;
    const ShopCapsState& s = m_state.get();
    if (!s.caps) return;
    const ShopCap* cap = s.caps->of(code);
    if (!cap || !switchable(*cap)) {
        m_state.refresh();  // the switch shows the held value again
        return;
    }
    if (!on) {
        // Switching off is refused as long as this returns any codes; the toast names them and the
        // refresh puts the switch back.
        const QStringList needs = shopCapsLockedNeeds(s.caps->caps, code);
        if (!needs.isEmpty()) {
            QStringList names;
            for (const QString& c : needs) names << nameOf(c);
            if (m_deps.toast)
                m_deps.toast(zk::tr(QStringLiteral("shopcap_needed_by_must"), {{QStringLiteral("caps"), shopCapNames(names)}}),
                             MessageType::warn);
            m_state.refresh();
            return;
        }
    }
    const QSet<QString> blocked = d::blockedOf(*s.caps);
    QStringList next = shopCapsToggle(s.caps->caps, s.selected, code, on, blocked);
    // Takes core and locked codes out again, as origOnOf() does. Left in, they would make dirty()
    // true without a change by the user.
    next.removeIf([&](const QString& c) {
        const ShopCap* k = s.caps->of(c);
        return k && (k->core || k->locked);
    });
    // The selection is applied even if some dependencies are blocked; the toast after the update
    // names those.
    const QStringList missing = on ? shopCapsBlockedDeps(s.caps->caps, code, blocked) : QStringList();
    m_state.update([&](ShopCapsState& st) { st.selected = std::move(next); });
    if (!missing.isEmpty() && m_deps.toast) {
        QStringList names;
        for (const QString& c : missing) names << nameOf(c);
        m_deps.toast(zk::tr(QStringLiteral("shopcap_dep_blocked"), {{QStringLiteral("caps"), shopCapNames(names)}}),
                     MessageType::warn);
    }
}

QCoro::Task<> ShopCapsController::saveTask() {
    QPointer<ShopCapsController> self = this;
    const ShopCapsState& s = m_state.get();
    if (!s.caps || s.busy || !canEdit() || !m_deps.save) co_return;
    // Version and selection are copied before the wait, so the call sends what was held when
    // saving began.
    const QString version = s.caps->version;
    const QSet<QString> on(s.selected.begin(), s.selected.end());
    setBusy(true);
    const Result r = co_await m_deps.save(m_store.merchantid, version, on);
    if (!self || isClosed()) co_return;
    setBusy(false);
    // A capability in use puts the selection back without loading; a conflict or a missing
    // required one loads the present state. Any other failure leaves the selection as it was, so
    // it can be saved again.
    if (r.key() == QLatin1String("shop.cap_in_use")) {
        showInUse(r);
    } else if (r.key() == QLatin1String("shop.conflict") || r.key() == QLatin1String("shop.cap_required")) {
        co_await load();
    } else if (r.isSuccess()) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("saved")), MessageType::success);
        co_await load();
    }
}

void ShopCapsController::showInUse(const Result& result) {
    namespace rd = shop_read;
    // Held in a local because args may refer into it. A result without a value is read as an empty
    // object.
    const Json value = result.value().value_or(Json::object());
    const Json& args = rd::at(value, "args");
    const QString code = rd::str(rd::at(args, "cap"));
    const QStringList products = rd::strList(rd::at(args, "products"));
    m_state.update([this](ShopCapsState& s) { s.selected = origOn(); });
    if (m_deps.inUseSheet) m_deps.inUseSheet(nameOf(code), products);
}

QCoro::Task<> ShopCapsController::openDiffTask() {
    QPointer<ShopCapsController> self = this;
    const ShopCapsState& s = m_state.get();
    if (!s.caps || s.busy || !m_deps.packDiff) co_return;
    // Adopting ends in load(), which would overwrite an unsaved selection, so that has to be saved
    // first.
    if (dirty()) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcap_pack_save_first")), MessageType::warn);
        co_return;
    }
    setBusy(true);
    std::optional<ShopPackDiff> diff;
    try {
        diff = co_await m_deps.packDiff(m_store.merchantid);
    } catch (const std::exception&) {
    }
    if (!self || isClosed()) co_return;
    setBusy(false);
    if (!diff) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("sys_load_failed")), MessageType::error);
        co_return;
    }
    if (!m_deps.diffSheet) co_return;
    // The naming function gets its own copy, so the names in the sheet don't depend on the
    // controller or on a later load.
    const ShopCaps held = *m_state.get().caps;
    ShopCapNameOf names = [held](const QString& code) { return shop_caps_controller_detail::nameIn(held, code); };
    const bool adopt = co_await m_deps.diffSheet(*diff, std::move(names), canEdit());
    // Only those who may edit adopt, whatever a sheet answers.
    if (!self || isClosed() || !adopt || !canEdit() || !m_deps.adopt || !m_state.get().caps) co_return;
    setBusy(true);
    // The version is read again here, as the capabilities may have been reloaded while the sheet
    // was open.
    const Result r = co_await m_deps.adopt(m_store.merchantid, m_state.get().caps->version, diff->to);
    if (!self || isClosed()) co_return;
    setBusy(false);
    if (r.key() == QLatin1String("shop.conflict")) {
        co_await load();
    } else if (r.isSuccess()) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopcap_pack_adopted")), MessageType::success);
        co_await load();
    }
}

QCoro::Task<> ShopCapsController::leaveTask() {
    QPointer<ShopCapsController> self = this;
    if (dirty()) {
        // Without a confirmLeave function the changes are dropped unasked. With nothing changed
        // the question is skipped and the page closes at once.
        const bool drop = m_deps.confirmLeave ? co_await m_deps.confirmLeave() : true;
        if (!self || isClosed() || !drop) co_return;
    }
    if (m_deps.close) m_deps.close();
}

}  // namespace zk
