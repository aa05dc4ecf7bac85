/*
 * Keeps the names for a rule's ids in one reactive value, which load() fills step by step and the
 * put methods extend. Each answer is published through m_refs.update() as it arrives, so early
 * names can show while later reads still run.
 */
#include "features/shop/price/shop_price_rule_refs.h"

#include <QPointer>

namespace zk {

// m_refs is built from the members because the parameters have been moved from by then; m_uiLang
// and m_storeLang must stay declared before it.
ShopPriceRuleRefs::ShopPriceRuleRefs(ShopPriceRuleRefsDeps deps, QString merchantid, QString uiLang, QString storeLang,
                                     QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_merchantid(std::move(merchantid)),
      m_uiLang(std::move(uiLang)),
      m_storeLang(std::move(storeLang)),
      m_refs(ShopPriceRefs(m_uiLang, m_storeLang)) {}

void ShopPriceRuleRefs::putProduct(const QString& productid, const QString& title) {
    m_refs.update([&](ShopPriceRefs& r) { r.putProduct(productid, title); });
}

void ShopPriceRuleRefs::putSku(const QString& skuid, const QString& productTitle, const QString& spec) {
    m_refs.update([&](ShopPriceRefs& r) { r.putSku(skuid, productTitle, spec); });
}

QString ShopPriceRuleRefs::scopeName(const QString& kind, const QString& id) const {
    return m_refs.get().scopeName(kind, id, m_deps.dicts);
}

QCoro::Task<> ShopPriceRuleRefs::load(std::function<QString()> scopeKind, std::function<QStringList()> scopeIds) {
    // Turns null when this object is destroyed. It has to be tested after each co_await, before
    // any member is used.
    QPointer guard = this;
    if (m_deps.locations) {
        try {
            const QList<ShopLocation> got = co_await m_deps.locations(m_merchantid);
            if (!guard) co_return;
            m_refs.update([&](ShopPriceRefs& r) { r.setLocations(got); });
        } catch (const std::exception&) {
            // their ids read "#" and the id
        }
        // A read that throws skips the test inside the try, so it is repeated before m_deps is
        // touched again.
        if (!guard) co_return;
    }
    if (m_deps.sections) {
        try {
            const QList<ShopSection> got = co_await m_deps.sections(m_merchantid);
            if (!guard) co_return;
            m_refs.update([&](ShopPriceRefs& r) { r.setSections(got); });
        } catch (const std::exception&) {
        }
        if (!guard) co_return;
    }
    if (!m_deps.api || scopeKind() != QLatin1String("products") || scopeIds().isEmpty()) co_return;
    try {
        const QList<QPair<QString, QString>> page = co_await m_deps.api->products(m_merchantid);
        if (!guard) co_return;
        m_refs.update([&](ShopPriceRefs& r) { r.putProducts(page); });
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    // The loop runs over a copy taken after the page read; an id added during the title reads is
    // not visited, and one named meanwhile is skipped by hasProduct().
    const QStringList ids = scopeIds();
    for (const QString& id : ids) {
        if (m_refs.get().hasProduct(id)) continue;
        QString title;
        try {
            title = co_await m_deps.api->productTitle(m_merchantid, id, m_uiLang, m_storeLang);
        } catch (const std::exception&) {
            // A failed read still hands fillProduct() an empty title, and the loop goes on to the
            // next id.
            title.clear();
        }
        if (!guard) co_return;
        m_refs.update([&](ShopPriceRefs& r) { r.fillProduct(id, title); });
    }
}

}  // namespace zk
