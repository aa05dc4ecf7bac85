// The names the price rule editor shows for the ids a rule refers to
// (ShopPriceRefs): the store's active locations and menu sections, and product
// and SKU titles. They are gathered once when the editor opens, one read after
// the other, and while the user picks; a failed read is skipped and a result
// that comes after the editor closed is dropped.
#pragma once

#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "services/shop/price/shop_price_scope.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class DictService;

struct ShopPriceRuleRefsDeps {
    ShopPriceApi* api = nullptr;
    // Throw on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // The category tree's names; none: categories read "#" and the code.
    const DictService* dicts = nullptr;
};

class ShopPriceRuleRefs : public QObject {
    Q_OBJECT
public:
    ShopPriceRuleRefs(ShopPriceRuleRefsDeps deps, QString merchantid, QString uiLang, QString storeLang,
                      QObject* parent = nullptr);

    const Rx<ShopPriceRefs>& state() const { return m_refs; }
    const QString& uiLang() const { return m_uiLang; }

    // Locations, sections, then for a product scope the first product page
    // and the title of each id still unnamed; the scope is read as it is when
    // that step comes.
    QCoro::Task<> load(std::function<QString()> scopeKind, std::function<QStringList()> scopeIds);
    void putProduct(const QString& productid, const QString& title);
    void putSku(const QString& skuid, const QString& productTitle, const QString& spec);

    QString scopeName(const QString& kind, const QString& id) const;
    QString locName(const QString& locationid) const { return m_refs.get().locName(locationid); }

private:
    ShopPriceRuleRefsDeps m_deps;
    QString m_merchantid;
    QString m_uiLang;
    QString m_storeLang;
    Rx<ShopPriceRefs> m_refs;
};

}  // namespace zk
