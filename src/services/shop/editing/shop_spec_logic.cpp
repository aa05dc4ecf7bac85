/*
 * Makes the SKU list of a product from its option dimensions and keeps that list in step while the
 * dimensions are edited. Dimensions and values are matched by the texts ref() gives, so SKU specs,
 * generated combinations and labels all meet on the same strings. combos() produces the maps, and
 * rebuild() looks each one up among the present SKUs and creates what it does not find. When a
 * dimension gets its first value, attachNewDim() has to run before rebuild(), or the old SKUs have
 * no entry for it and are not found.
 */
#include "services/shop/editing/shop_spec_logic.h"

#include <QHash>

#include <limits>

namespace zk {

qint64 ShopSpecLogic::count(const QList<ShopSpecDim>& dims) {
    qint64 n = 1;
    for (const ShopSpecDim& d : dims) {
        const qint64 k = d.values.size();
        if (k == 0) continue;
        // Tested before multiplying, because a signed overflow could not be detected afterwards. k
        // is above zero here, so the division is defined.
        if (n > std::numeric_limits<qint64>::max() / k) return std::numeric_limits<qint64>::max();
        n *= k;
    }
    return n;
}

QList<ShopSpecMap> ShopSpecLogic::combos(const QList<ShopSpecDim>& dims) {
    // Starts from one empty map: the first dimension needs something to extend, and having no
    // values still gives one combination.
    QList<ShopSpecMap> current{ShopSpecMap{}};
    for (const ShopSpecDim& d : dims) {
        if (d.values.isEmpty()) continue;
        const QString dimRef = d.ref();
        QList<ShopSpecMap> next;
        next.reserve(current.size() * d.values.size());
        // Every map so far is extended by each value in turn, so sizes S, M and then colours red,
        // blue give S/red, S/blue, M/red, M/blue.
        for (const ShopSpecMap& m : std::as_const(current)) {
            for (const ShopSpecValue& v : d.values) {
                ShopSpecMap copy = m;
                copy.insert(dimRef, v.ref());
                next.append(std::move(copy));
            }
        }
        current = std::move(next);
    }
    return current;
}

namespace {

bool anyValues(const QList<ShopSpecDim>& dims) {
    for (const ShopSpecDim& d : dims)
        if (!d.values.isEmpty()) return true;
    return false;
}

ShopSkuRef freshSku(ShopSpecMap spec, const QString& price) {
    auto sku = std::make_shared<ShopSku>();
    sku->spec = std::move(spec);
    sku->price = price;
    return sku;
}

}  // namespace

QList<ShopSkuRef> ShopSpecLogic::rebuild(const QList<ShopSpecDim>& dims, const QList<ShopSkuRef>& skus,
                                         const QString& price) {
    if (!anyValues(dims)) {
        ShopSkuRef chosen;
        for (const ShopSkuRef& s : skus) {
            if (s && s->spec.isEmpty()) {
                chosen = s;
                break;
            }
        }
        if (!chosen && !skus.isEmpty()) chosen = skus.first();
        // Also reached when the first entry is a null pointer, not only for an empty list.
        if (!chosen) return {freshSku({}, price)};
        // Works through the shared pointer, so the same SKU in the caller's list loses its option
        // values too.
        chosen->spec.clear();
        return {chosen};
    }
    QHash<QString, ShopSkuRef> byKey;
    byKey.reserve(skus.size());
    for (const ShopSkuRef& s : skus)
        if (s) byKey.insert(s->key(), s);  // a later SKU of the same key replaces the earlier
    QList<ShopSkuRef> out;
    const QList<ShopSpecMap> all = combos(dims);
    out.reserve(all.size());
    for (const ShopSpecMap& m : all) {
        // A found SKU keeps its own price and edits; the price argument reaches new SKUs only.
        const auto it = byKey.constFind(ShopSku::keyOf(m));
        out.append(it != byKey.constEnd() ? *it : freshSku(m, price));
    }
    return out;
}

void ShopSpecLogic::attachNewDim(const ShopSpecDim& dim, const QList<ShopSkuRef>& skus) {
    if (dim.values.isEmpty()) return;
    const QString dimRef = dim.ref();
    const QString first = dim.values.first().ref();
    // {size: S} becomes {size: S, colour: red}; a SKU that already has an entry for the dimension
    // keeps it.
    for (const ShopSkuRef& s : skus)
        if (s && !s->spec.contains(dimRef)) s->spec.insert(dimRef, first);
}

QList<ShopSkuRef> ShopSpecLogic::lostSkus(const ShopSpecDim& dim, const ShopSpecValue& value,
                                          const QList<ShopSkuRef>& skus) {
    const QString dimRef = dim.ref();
    const QString valueRef = value.ref();
    QList<ShopSkuRef> out;
    for (const ShopSkuRef& s : skus) {
        if (!s || s->skuid == QLatin1String("0")) continue;
        const auto it = s->spec.constFind(dimRef);
        if (it != s->spec.constEnd() && *it == valueRef) out.append(s);
    }
    return out;
}

QString ShopSpecLogic::label(const QList<ShopSpecDim>& dims, const ShopSku& sku, const QString& lang) {
    return ShopSpecLabeller(dims, lang).label(sku);
}

ShopSpecLabeller::ShopSpecLabeller(const QList<ShopSpecDim>& dims, const QString& lang) {
    m_dims.reserve(dims.size());
    for (const ShopSpecDim& d : dims) {
        Dim dim{d.ref(), {}};
        dim.values.reserve(d.values.size());
        // Names are picked for one language here, so another language or edited dimensions need a
        // new labeller.
        for (const ShopSpecValue& v : d.values) dim.values.append({v.ref(), v.name.pick(lang)});
        m_dims.append(std::move(dim));
    }
}

QString ShopSpecLabeller::label(const ShopSku& sku) const {
    QStringList names;
    for (const Dim& d : m_dims) {
        const auto it = sku.spec.constFind(d.ref);
        if (it == sku.spec.constEnd()) continue;
        // A value ref the dimension does not list adds no name, which shortens the label.
        for (const auto& [ref, name] : d.values)
            if (ref == *it) names.append(name);
    }
    return names.join(QStringLiteral(" / "));
}

QList<ShopSkuRef> ShopSpecLogic::share(const QList<ShopSku>& skus) {
    QList<ShopSkuRef> out;
    out.reserve(skus.size());
    // Each SKU is copied into its own object, so later edits do not reach the list passed in.
    for (const ShopSku& s : skus) out.append(std::make_shared<ShopSku>(s));
    return out;
}

QList<ShopSku> ShopSpecLogic::values(const QList<ShopSkuRef>& skus) {
    QList<ShopSku> out;
    out.reserve(skus.size());
    // Null entries are left out, so the result can be shorter than the input.
    for (const ShopSkuRef& s : skus)
        if (s) out.append(*s);
    return out;
}

}  // namespace zk
