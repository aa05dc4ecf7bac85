/*
 * Turns a product's location list into check rows and writes ticks back to it. The product's own
 * locs is the only record of the choice, so rows() derives each tick from it, while the locations
 * fetched by loadTask supply ids and names. Changes to locs go through changed(), which redraws
 * the rows before telling the owner.
 */
#include "features/shop/editing/shop_edit_sec_locs.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_product_edit.h"

#include <QPointer>

namespace zk {

ShopLocsModel::ShopLocsModel(ShopProductEdit& product, std::function<QCoro::Task<QList<ShopLocation>>()> load,
                             QString uiLang, QString storeLang, std::function<void()> onChanged, QObject* parent)
    : QObject(parent),
      m_product(product),
      m_load(std::move(load)),
      m_uiLang(std::move(uiLang)),
      m_storeLang(std::move(storeLang)),
      m_onChanged(std::move(onChanged)) {}

bool ShopLocsModel::all() const { return m_product.locs.isEmpty(); }

QList<ShopLocsRow> ShopLocsModel::rows() const {
    QList<ShopLocsRow> out;
    if (all() || m_failed) return out;
    out.append({QStringLiteral("0"), zk::tr(QStringLiteral("shopp_locs_online")),
                m_product.locs.contains(QStringLiteral("0"))});
    // Before the first load has finished, only the online row is there.
    if (m_locations)
        for (const ShopLocation& l : *m_locations)
            out.append({l.locationid, l.name.pick(m_uiLang, m_storeLang), m_product.locs.contains(l.locationid)});
    return out;
}

void ShopLocsModel::setAll(bool on) {
    if (on) {
        m_product.locs.clear();
    } else {
        // Switching "all" off starts with everything ticked: locations 4 and 7 give "0", "4", "7".
        // Without loaded locations it is just "0", which still keeps the list from being empty.
        QStringList list{QStringLiteral("0")};
        if (m_locations)
            for (const ShopLocation& l : *m_locations) list << l.locationid;
        m_product.locs = list;
    }
    changed();
}

void ShopLocsModel::toggle(const QString& id, bool on) {
    QStringList next = m_product.locs;
    if (on) {
        next << id;
    } else {
        next.removeAll(id);
    }
    if (next.isEmpty()) {
        // An empty list would mean every location: the last choice stays.
        Q_EMIT rowsChanged();
        // The product is unchanged, so the owner is not told; the signal alone lets the view put
        // the tick back.
        return;
    }
    m_product.locs = next;
    changed();
}

void ShopLocsModel::reload() { runDetached(loadTask(), QStringLiteral("shop locs load")); }

QCoro::Task<> ShopLocsModel::loadTask() {
    if (!m_load) co_return;
    m_failed = false;
    Q_EMIT rowsChanged();
    QPointer<ShopLocsModel> guard = this;
    std::optional<QList<ShopLocation>> got;
    try {
        got = co_await m_load();
    } catch (const std::exception&) {
    }
    if (!guard) co_return;
    // A load that throws leaves got without a value, whereas an empty list of locations counts as
    // a success.
    if (got) {
        m_locations = std::move(got);
    } else {
        m_failed = true;
    }
    Q_EMIT rowsChanged();
}

void ShopLocsModel::changed() {
    Q_EMIT rowsChanged();
    if (m_onChanged) m_onChanged();
}

}  // namespace zk
