// What a price rule covers and how the rule editor names the ids it refers
// to: scope kinds, the names gathered when the editor opens and while the
// user picks, and what a pick list still offers. The rule keeps ids only.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zk {

class DictService;

struct ShopPriceScopeKinds {
    // "all", "products", "skus", "sections", "categories", in the editor's order.
    static const QStringList& all();
    // "shopr_scope_" and the kind.
    static QString labelKey(const QString& kind);
};

// One row of a pick list: the id it adds, its label and an optional second line.
struct ShopScopeOption {
    QString value;
    QString label;
    QString sub;
    bool operator==(const ShopScopeOption&) const = default;
};

// The names a rule editor shows for ids. Lives as long as the editor; names
// of ids removed from the rule stay.
class ShopPriceRefs {
public:
    // uiLang: the interface's shop language; storeLang: the store's, the fallback.
    ShopPriceRefs(QString uiLang, QString storeLang) : m_uiLang(std::move(uiLang)), m_storeLang(std::move(storeLang)) {}

    // Inactive ones (state 0) are dropped.
    void setLocations(const QList<ShopLocation>& locations);
    void setSections(const QList<ShopSection>& sections);
    const QList<ShopLocation>& locations() const { return m_locations; }
    const QList<ShopSection>& sections() const { return m_sections; }

    // A page of the product list: its titles replace what was known.
    void putProducts(const QList<QPair<QString, QString>>& products);
    void putProduct(const QString& productid, const QString& title);
    // A looked-up title fills only a name still missing; an empty one is dropped.
    void fillProduct(const QString& productid, const QString& title);
    bool hasProduct(const QString& productid) const { return m_names.contains(QStringLiteral("p:") + productid); }
    // "title · spec", or the title when the SKU has no spec text.
    void putSku(const QString& skuid, const QString& productTitle, const QString& spec);

    // The location's name, "#" and the id when it is not among the active ones.
    QString locName(const QString& locationid) const;
    // How one id of a scope kind reads in the scope rows.
    QString scopeName(const QString& kind, const QString& id, const DictService* dicts) const;

    // The active sections not chosen yet, in the server's order.
    QList<ShopScopeOption> sectionOptions(const QStringList& chosen) const;

private:
    QString m_uiLang, m_storeLang;
    QList<ShopLocation> m_locations;
    QList<ShopSection> m_sections;
    QHash<QString, QString> m_names;  // "p:" productid, "s:" skuid
};

// A product's SKUs (skuid, spec) not chosen yet: labelled by spec (the title
// on a second line), or by the title when the options label is empty.
QList<ShopScopeOption> shopSkuOptions(const QList<QPair<QString, QString>>& skus, const QStringList& chosen,
                                      const QString& productTitle);
// ids with id appended, unless it is there already.
QStringList shopScopeWith(const QStringList& ids, const QString& id);
// The interface's shop language ("zh", "en", "ms") of the present locale.
QString shopPriceUiLang();

}  // namespace zk
