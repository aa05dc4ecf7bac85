/*
 * Gathers display names for the ids in a price rule and turns an id into row text. load() writes
 * the results of its reads into m_state, remember() adds single names, and the lookup methods read
 * that state without fetching. A lookup before its name has arrived therefore gives a fallback
 * text, and a later call gives the name. The object may be destroyed while a read is pending, so
 * load() checks a guarded pointer before it touches members again.
 */
#include "features/shop_price/shop_price_rule_refs.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopPriceRuleRefs::ShopPriceRuleRefs(ShopPriceRuleRefsDeps deps, QString merchantid, QString storeLang, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_storeLang(std::move(storeLang)) {}

QString ShopPriceRuleRefs::uiLang() const {
    const QString lang = m_deps.uiLang ? m_deps.uiLang().toLower() : QString();
    return lang.isEmpty() ? QStringLiteral("zh") : lang;
}

// The caller passes the full key with its prefix, such as "p:42". A name already stored under that
// key is replaced.
void ShopPriceRuleRefs::remember(const QString& key, const QString& name) {
    m_state.update([&](ShopPriceRuleRefsState& s) { s.names.insert(key, name); });
}

QString ShopPriceRuleRefs::sectionName(const ShopSection& section) const { return section.name.pick(uiLang(), m_storeLang); }

QString ShopPriceRuleRefs::locName(const QString& locationid) const {
    for (const ShopLocation& l : m_state.get().locations)
        if (l.locationid == locationid) return l.name.pick(uiLang(), m_storeLang);
    return QStringLiteral("#") + locationid;
}

// The fallback differs by kind: with no stored name, product "42" reads "#42", while a SKU gets a
// translated text holding its id. An unknown kind returns the bare id.
QString ShopPriceRuleRefs::scopeName(const QString& kind, const QString& id) const {
    const ShopPriceRuleRefsState& s = m_state.get();
    if (kind == QLatin1String("products")) return s.names.value(QStringLiteral("p:") + id, QStringLiteral("#") + id);
    if (kind == QLatin1String("skus")) {
        const auto it = s.names.constFind(QStringLiteral("s:") + id);
        return it != s.names.constEnd() ? *it : zk::tr(QStringLiteral("shopr_sku_n"), {{QStringLiteral("id"), id}});
    }
    if (kind == QLatin1String("sections")) {
        for (const ShopSection& sec : s.sections)
            if (sec.sectionid == id) return sectionName(sec);
        return QStringLiteral("#") + id;
    }
    if (kind == QLatin1String("categories"))
        return m_deps.categoryName ? m_deps.categoryName(id) : QStringLiteral("#") + id;
    return id;
}

QCoro::Task<> ShopPriceRuleRefs::load(std::function<QString()> scopeKind, std::function<QStringList()> scopeIds) {
    // Becomes null when this object is destroyed during a co_await. It is tested after a failed
    // read too, since an exception can also arrive after destruction.
    QPointer guard = this;
    if (m_deps.locations) {
        try {
            const QList<ShopLocation> got = co_await m_deps.locations(m_merchantid);
            if (!guard) co_return;
            QList<ShopLocation> active;
            for (const ShopLocation& l : got)
                if (l.state != 0) active << l;
            m_state.update([&](ShopPriceRuleRefsState& s) { s.locations = active; });
        } catch (const std::exception&) {
            // the names read "#" and the id
        }
        if (!guard) co_return;
    }
    if (m_deps.sections) {
        try {
            const QList<ShopSection> got = co_await m_deps.sections(m_merchantid);
            if (!guard) co_return;
            QList<ShopSection> active;
            for (const ShopSection& sec : got)
                if (sec.state != 0) active << sec;
            m_state.update([&](ShopPriceRuleRefsState& s) { s.sections = active; });
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    // The scope callbacks run only after the guard check, and a rule on other kinds or with no ids
    // costs no product request.
    if (!m_deps.api || scopeKind() != QLatin1String("products") || scopeIds().isEmpty()) co_return;
    try {
        const QList<QPair<QString, QString>> page = co_await m_deps.api->products(m_merchantid);
        if (!guard) co_return;
        m_state.update([&](ShopPriceRuleRefsState& s) {
            for (const auto& [id, title] : page) s.names.insert(QStringLiteral("p:") + id, title);
        });
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    // A copy, so the loop stays valid if the selection changes while a title is awaited.
    const QStringList ids = scopeIds();
    for (const QString& id : ids) {
        // Skips titles that came with the page or were remembered meanwhile, which saves one
        // request per id.
        if (m_state.get().names.contains(QStringLiteral("p:") + id)) continue;
        QString title;
        try {
            title = co_await m_deps.api->productTitle(m_merchantid, id, uiLang(), m_storeLang);
        } catch (const std::exception&) {
            title.clear();
        }
        if (!guard) co_return;
        if (!title.isEmpty()) remember(QStringLiteral("p:") + id, title);
    }
}

}  // namespace zk
