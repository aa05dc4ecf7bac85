// The names the price rule editor shows for the ids a rule refers to: the
// store's active locations (condition texts) and menu sections, and product
// and SKU titles under "p:" and "s:" keys. They are gathered once when the
// editor opens, one read after the other, and while the user picks; a failed
// read is skipped. Names are never dropped, so a removed id keeps its name.
#pragma once

#include "core/rx.h"
#include "models/shop/shop_manage.h"
#include "models/shop/shop_place.h"
#include "repositories/shop/shop_price_repository.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopPriceRuleRefsDeps {
    ShopPriceApi* api = nullptr;
    // Throw on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    std::function<QCoro::Task<QList<ShopSection>>(QString merchantid)> sections;
    // The interface language, lower case, "zh" when none.
    std::function<QString()> uiLang;
    std::function<QString(const QString& code)> categoryName;
};

struct ShopPriceRuleRefsState {
    QList<ShopLocation> locations;  // state not 0, in the server's order
    QList<ShopSection> sections;    // likewise
    QHash<QString, QString> names;  // "p:" + productid, "s:" + skuid
};

class ShopPriceRuleRefs : public QObject {
    Q_OBJECT
public:
    ShopPriceRuleRefs(ShopPriceRuleRefsDeps deps, QString merchantid, QString storeLang, QObject* parent = nullptr);

    const Rx<ShopPriceRuleRefsState>& state() const { return m_state; }
    const ShopPriceRuleRefsDeps& deps() const { return m_deps; }
    QString uiLang() const;

    // Locations, sections, then for a product scope the first product page
    // and each id still unnamed; scope is read as it is when that step comes.
    QCoro::Task<> load(std::function<QString()> scopeKind, std::function<QStringList()> scopeIds);
    void remember(const QString& key, const QString& name);

    // An id of the scope kind as its row shows it.
    QString scopeName(const QString& kind, const QString& id) const;
    // A location's name; "#" and the id when it is not among the active ones.
    QString locName(const QString& locationid) const;
    QString sectionName(const ShopSection& section) const;

private:
    ShopPriceRuleRefsDeps m_deps;
    QString m_merchantid;
    QString m_storeLang;
    Rx<ShopPriceRuleRefsState> m_state;
};

}  // namespace zk
