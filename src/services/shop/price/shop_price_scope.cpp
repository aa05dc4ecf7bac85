/*
 * Keeps the names behind a rule's ids and turns an id back into something readable. Setters fill
 * two lists and one hash of names; locName and scopeName read them and fall back to a text holding
 * the id when a location, section, product or SKU is not known. The free functions work out what a
 * pick list offers and add a picked id to a rule's list, leaving the lists passed in unchanged.
 */
#include "services/shop/price/shop_price_scope.h"

#include "core/translator.h"
#include "services/shop/kit/shop_category_repo.h"

#include <algorithm>

namespace zk {

const QStringList& ShopPriceScopeKinds::all() {
    static const QStringList kinds{QStringLiteral("all"), QStringLiteral("products"), QStringLiteral("skus"),
                                   QStringLiteral("sections"), QStringLiteral("categories")};
    return kinds;
}

QString ShopPriceScopeKinds::labelKey(const QString& kind) { return QStringLiteral("shopr_scope_") + kind; }

// Replaces the whole list, so a second call does not add to the first.
void ShopPriceRefs::setLocations(const QList<ShopLocation>& locations) {
    m_locations.clear();
    for (const ShopLocation& l : locations)
        if (l.state != 0) m_locations << l;
}

void ShopPriceRefs::setSections(const QList<ShopSection>& sections) {
    m_sections.clear();
    for (const ShopSection& s : sections)
        if (s.state != 0) m_sections << s;
}

void ShopPriceRefs::putProducts(const QList<QPair<QString, QString>>& products) {
    for (const auto& [id, title] : products) putProduct(id, title);
}

void ShopPriceRefs::putProduct(const QString& productid, const QString& title) {
    // The prefix keeps a product and a SKU with the same id apart, as both live in one hash.
    // hasProduct and scopeName must use the same prefix.
    m_names.insert(QStringLiteral("p:") + productid, title);
}

void ShopPriceRefs::fillProduct(const QString& productid, const QString& title) {
    // The hasProduct test keeps a late lookup from overwriting a title that is already there.
    if (!title.isEmpty() && !hasProduct(productid)) putProduct(productid, title);
}

void ShopPriceRefs::putSku(const QString& skuid, const QString& productTitle, const QString& spec) {
    m_names.insert(QStringLiteral("s:") + skuid, spec.isEmpty() ? productTitle : productTitle + QStringLiteral(" \u00b7 ") + spec);
}

QString ShopPriceRefs::locName(const QString& locationid) const {
    for (const ShopLocation& l : m_locations)
        if (l.locationid == locationid) {
            // pick gets the interface language and the store's as fallback. When the name is still
            // empty, the break leads to the "#" form below.
            const QString name = l.name.pick(m_uiLang, m_storeLang);
            if (!name.isEmpty()) return name;
            break;
        }
    return QLatin1Char('#') + locationid;
}

QString ShopPriceRefs::scopeName(const QString& kind, const QString& id, const DictService* dicts) const {
    const QString unnamed = QLatin1Char('#') + id;
    if (kind == QLatin1String("products")) return m_names.value(QStringLiteral("p:") + id, unnamed);
    if (kind == QLatin1String("skus")) {
        const auto it = m_names.constFind(QStringLiteral("s:") + id);
        // Unlike the other kinds, an unknown SKU reads as a translated phrase around its id.
        return it != m_names.cend() ? *it : tr(QStringLiteral("shopr_sku_n"), {{QStringLiteral("id"), id}});
    }
    if (kind == QLatin1String("sections")) {
        for (const ShopSection& s : m_sections)
            if (s.sectionid == id) {
                const QString name = s.name.pick(m_uiLang, m_storeLang);
                return name.isEmpty() ? unnamed : name;
            }
        // Also reached for a section that exists but is inactive, since setSections dropped it.
        return unnamed;
    }
    if (kind == QLatin1String("categories")) return shopCategoryName(dicts, id);
    // For "all" and any kind not handled above.
    return unnamed;
}

QList<ShopScopeOption> ShopPriceRefs::sectionOptions(const QStringList& chosen) const {
    QList<ShopScopeOption> out;
    for (const ShopSection& s : m_sections)
        if (!chosen.contains(s.sectionid)) out << ShopScopeOption{s.sectionid, s.name.pick(m_uiLang, m_storeLang), {}};
    return out;
}

QList<ShopScopeOption> shopSkuOptions(const QList<QPair<QString, QString>>& skus, const QStringList& chosen,
                                      const QString& productTitle) {
    QList<ShopScopeOption> out;
    for (const auto& [skuid, spec] : skus) {
        if (chosen.contains(skuid)) continue;
        // The product title moves to the second line only when the spec can serve as the label;
        // otherwise the title is the label and there is no second line.
        out << (spec.isEmpty() ? ShopScopeOption{skuid, productTitle, {}} : ShopScopeOption{skuid, spec, productTitle});
    }
    return out;
}

QStringList shopScopeWith(const QStringList& ids, const QString& id) {
    // Adding "b" to "a", "b" changes nothing; adding "c" puts it last, so the order of picking is
    // kept.
    if (ids.contains(id)) return ids;
    QStringList out = ids;
    out << id;
    return out;
}

QString shopPriceUiLang() { return ShopCategoryRepo::shopLangOf(presentLanguageCode()); }

}  // namespace zk
