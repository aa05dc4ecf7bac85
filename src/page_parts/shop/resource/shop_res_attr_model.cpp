/*
 * Loads a store's groups and resources into one observable state and answers questions about a
 * reference value that the caller passes in each time; the model keeps no copy of that value.
 * load() fills the state in two stages, first both lists together and then the location names,
 * while rows(), options() and canAdd() are computed from whatever has arrived by then. An add runs
 * from addTo() through addTask() to add(), and its result leaves by the added signal. The
 * coroutines hold a QPointer to the model and test it after waiting, before they touch members
 * again, because the model can be destroyed while they are suspended.
 */
#include "page_parts/shop/resource/shop_res_attr_model.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QPointer>
#include <QSet>

namespace zk {

namespace shop_res_attr_model_detail {

const QString kSep = QStringLiteral(" · ");

}  // namespace shop_res_attr_model_detail

namespace sramd = shop_res_attr_model_detail;

ShopResAttrModel::ShopResAttrModel(ShopResAttrPorts ports, QString merchantid, qint64 kind, QString keyPrefix,
                                   QObject* parent)
    : QObject(parent),
      m_ports(std::move(ports)),
      m_merchantid(std::move(merchantid)),
      m_kind(kind),
      m_prefix(std::move(keyPrefix)) {}

// A reload that fails leaves the lists of an earlier load in place, so this can be true while
// failed is set as well.
bool ShopResAttrModel::loaded() const {
    const ShopResAttrState& s = m_state.get();
    return s.groups && s.resources;
}

bool ShopResAttrModel::storeHasNone() const {
    const ShopResAttrState& s = m_state.get();
    // loaded() has to come first: it keeps the two optionals from being dereferenced while they
    // are unset.
    return loaded() && s.groups->isEmpty() && s.resources->isEmpty();
}

QString ShopResAttrModel::locationLine(const QString& locationid, QStringList parts) const {
    // An id without a known name yields an empty string, so the line simply goes without it until
    // the names arrive. With the name "Main" and the part "Off" the result is "Main · Off"; with
    // neither it is "".
    const QString name = m_state.get().locationNames.value(locationid);
    if (!name.isEmpty()) parts.prepend(name);
    return parts.join(sramd::kSep);
}

QList<ShopResAttrRow> ShopResAttrModel::rows(const Json& value) const {
    const ShopResRefs refs = ShopResRefs::of(value);
    const ShopResAttrState& s = m_state.get();
    const QString& lang = m_ports.uiLang;
    // A record that was not found has two meanings. Once the lists are loaded it no longer exists,
    // and the title says so with the id; before that it may still arrive, so id 42 shows as "#42"
    // for the time being.
    const auto title = [&](const std::optional<QString>& found, const QString& id) {
        if (found) return *found;
        if (loaded()) return zk::tr(QStringLiteral("shopres_attr_gone"), {{QStringLiteral("id"), id}});
        return QStringLiteral("#") + id;
    };
    QList<ShopResAttrRow> out;
    for (const QString& id : refs.groups) {
        ShopResAttrRow row;
        row.group = true;
        row.id = id;
        row.key = m_prefix + QStringLiteral("g_") + id;
        row.deleteKey = m_prefix + QStringLiteral("del_g_") + id;
        std::optional<QString> found;
        // A reference without a matching record leaves found empty and off false, so it gets the
        // fallback title and no "off" part.
        if (s.groups)
            for (const ShopResGroup& g : *s.groups)
                if (g.rgid == id) {
                    found = g.display(lang);
                    row.off = !g.on();
                }
        row.title = title(found, id);
        QStringList parts{zk::tr(QStringLiteral("shopres_attr_group_tag"))};
        if (row.off) parts << zk::tr(QStringLiteral("shopres_off"));
        row.secondary = parts.join(sramd::kSep);
        out << row;
    }
    for (const QString& id : refs.ids) {
        ShopResAttrRow row;
        row.id = id;
        row.key = m_prefix + QStringLiteral("r_") + id;
        row.deleteKey = m_prefix + QStringLiteral("del_r_") + id;
        std::optional<QString> found;
        if (s.resources)
            for (const ShopResource& r : *s.resources)
                if (r.resourceid == id) {
                    found = r.display(lang);
                    row.off = !r.on();
                }
        row.title = title(found, id);
        // Unlike a group, which always carries its tag, a resource that is switched on has no
        // secondary text.
        if (row.off) row.secondary = zk::tr(QStringLiteral("shopres_off"));
        out << row;
    }
    return out;
}

AppSelectOptions<QString> ShopResAttrModel::options(const Json& value) const {
    const ShopResRefs refs = ShopResRefs::of(value);
    const ShopResAttrState& s = m_state.get();
    const QString& lang = m_ports.uiLang;
    const QSet<QString> groupsHeld(refs.groups.begin(), refs.groups.end());
    const QSet<QString> idsHeld(refs.ids.begin(), refs.ids.end());
    AppSelectOptions<QString> out;
    if (s.groups) {
        // Heading values start with "#", and add() refuses such a pick. The leaves carry "g:" or
        // "r:" before the id, so a group and a resource with the same id stay distinct in the
        // tree.
        AppSelectOption<QString> head{QStringLiteral("#g"), zk::tr(QStringLiteral("shopres_attr_groups"))};
        for (const ShopResGroup& g : *s.groups) {
            if (groupsHeld.contains(g.rgid)) continue;
            // A group that is switched off can still be picked; its subtitle then names that state
            // in place of the count.
            const QString state =
                g.on() ? zk::trCount(QStringLiteral("shopres_count_n"), g.count)
                       : zk::tr(QStringLiteral("shopres_off"));
            AppSelectOption<QString> o{QStringLiteral("g:") + g.rgid, g.display(lang)};
            const QString line = locationLine(g.locationid, {state});
            if (!line.isEmpty()) o.subtitle = line;
            head.children.push_back(std::move(o));
        }
        // Headings without children are dropped, so the tree is empty exactly when nothing is left
        // to pick. canAdd() relies on this.
        if (!head.children.empty()) out.push_back(std::move(head));
    }
    if (s.resources) {
        AppSelectOption<QString> head{QStringLiteral("#r"), zk::tr(QStringLiteral("shopres_attr_resources"))};
        for (const ShopResource& r : *s.resources) {
            if (idsHeld.contains(r.resourceid)) continue;
            QStringList parts;
            if (!r.on()) parts << zk::tr(QStringLiteral("shopres_off"));
            AppSelectOption<QString> o{QStringLiteral("r:") + r.resourceid, r.display(lang)};
            const QString line = locationLine(r.locationid, parts);
            if (!line.isEmpty()) o.subtitle = line;
            head.children.push_back(std::move(o));
        }
        if (!head.children.empty()) out.push_back(std::move(head));
    }
    return out;
}

bool ShopResAttrModel::canAdd(const Json& value) const {
    // The order matters for cost: options() builds the whole tree just to be tested for emptiness,
    // so it runs only after the cheaper checks pass.
    return loaded() && ShopResRefs::of(value).length() < ShopResRefs::kMax && !options(value).empty();
}

QCoro::Task<> ShopResAttrModel::load() {
    if (!m_ports.groups || !m_ports.resources) co_return;
    QPointer guard = this;
    // Cleared before the first wait, so that a retry stops showing the failure at once. Lists from
    // an earlier load are kept meanwhile.
    m_state.update([](ShopResAttrState& s) { s.failed = false; });
    const QString merchantid = m_merchantid;
    const qint64 kind = m_kind;
    try {
        // Both calls are made before either is awaited. QCoro tasks start when called, so the two
        // requests can run side by side.
        auto groupsCall = m_ports.groups(merchantid, kind);
        auto resourcesCall = m_ports.resources(merchantid, kind);
        QList<ShopResGroup> groups = co_await groupsCall;
        QList<ShopResource> resources = co_await resourcesCall;
        if (!guard) co_return;
        // One update sets both lists, so an observer never sees the groups of a load without its
        // resources.
        m_state.update([&](ShopResAttrState& s) {
            s.groups = std::move(groups);
            s.resources = std::move(resources);
        });
    } catch (const std::exception&) {
        if (guard) m_state.update([](ShopResAttrState& s) { s.failed = true; });
        co_return;
    }
    if (!m_ports.locations) co_return;
    // The names have their own try block: a failure here must not set failed, since the lists
    // already shown are usable without them.
    try {
        const QList<ShopLocation> locations = co_await m_ports.locations(merchantid);
        if (!guard) co_return;
        QHash<QString, QString> names;
        for (const ShopLocation& l : locations) names.insert(l.locationid, l.name.pick(m_ports.uiLang));
        m_state.update([&](ShopResAttrState& s) { s.locationNames = std::move(names); });
    } catch (const std::exception&) {
        // the secondary lines go without location names
    }
}

void ShopResAttrModel::reload() {
    runDetached(load(), QStringLiteral("resource attribute"));
}

void ShopResAttrModel::addTo(Json value, QString title) {
    runDetached(addTask(std::move(value), std::move(title)), QStringLiteral("resource attribute add"));
}

QCoro::Task<> ShopResAttrModel::addTask(Json value, QString title) {
    QPointer guard = this;
    const std::optional<ShopResRefs> next = co_await add(std::move(value), std::move(title));
    // Nothing is emitted for a dismissed picker, a refused add or a model that has gone, so a
    // receiver gets only real changes.
    if (guard && next) Q_EMIT added(*next);
}

QCoro::Task<std::optional<ShopResRefs>> ShopResAttrModel::add(Json value, QString title) {
    if (!m_ports.pick || !canAdd(value)) co_return std::nullopt;
    QPointer guard = this;
    // The picker works on the value as it was when the add began. The pick is applied to that same
    // value below, not to one the input may have been given in the meantime.
    auto picking = m_ports.pick(std::move(title), m_prefix + QStringLiteral("opt_"), options(value));
    const std::optional<QString> picked = co_await picking;
    if (!guard || !picked || picked->startsWith(QLatin1Char('#'))) co_return std::nullopt;
    co_return ShopResRefs::of(value).withPick(*picked);
}

}  // namespace zk
