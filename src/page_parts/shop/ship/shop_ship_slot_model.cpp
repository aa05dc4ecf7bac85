/*
 * Loads the template list through the given function and keeps it, with a failed flag, in a
 * reactive state that the slot draws from. Choices are written straight into the editor's product,
 * while warnings and options are worked out on each call from that product and the loaded list.
 */
#include "page_parts/shop/ship/shop_ship_slot_model.h"

#include "core/caught.h"
#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

ShopShipSlotModel::ShopShipSlotModel(QString merchantid, ShopProductEdit& product, Load load,
                                     std::function<void()> changed, QObject* parent)
    : QObject(parent),
      m_merchantid(std::move(merchantid)),
      m_product(product),
      m_load(std::move(load)),
      m_changed(std::move(changed)) {}

void ShopShipSlotModel::retry() {
    runDetached(load(), QStringLiteral("shipping slot"));
}

QCoro::Task<> ShopShipSlotModel::load() {
    QPointer<ShopShipSlotModel> guard = this;
    // A new attempt clears the old failure but leaves the list in place while it runs.
    m_state.update([](ShopShipSlotState& s) { s.failed = false; });
    if (!m_load) {
        m_state.update([](ShopShipSlotState& s) { s.failed = true; });
        co_return;
    }
    // The fetch works on copies, so it needs nothing from the model if that is destroyed during
    // the wait.
    const QString merchantid = m_merchantid;
    const Load run = m_load;
    auto fetch = caught([run, merchantid] { return run(merchantid); });
    Caught<std::optional<ShopShipTplList>> got = co_await fetch;
    if (!guard) co_return;
    if (got.error) {
        // The list shown so far stays.
        m_state.update([](ShopShipSlotState& s) { s.failed = true; });
        co_return;
    }
    // An answer without a list replaces the shown one with none, whereas an error above keeps it.
    std::optional<ShopShipTplList> list = got.value ? std::move(*got.value) : std::nullopt;
    m_state.update([&list](ShopShipSlotState& s) {
        s.failed = !list.has_value();
        s.list = std::move(list);
    });
}

void ShopShipSlotModel::chooseExpress(const QString& tplid) {
    m_product.shipExpress = tplid;
    chosen();
}

void ShopShipSlotModel::chooseLocal(const QString& tplid) {
    m_product.shipLocal = tplid;
    chosen();
}

void ShopShipSlotModel::chosen() {
    // The choice lives in the product, not in m_state, so the state's listeners have to be told
    // explicitly.
    m_state.refresh();
    if (m_changed) m_changed();
}

QStringList ShopShipSlotModel::warnings() const {
    const ShopShipSlotState& s = m_state.get();
    return shopShipSlotWarnings(m_product, s.list ? s.list->tpls : QList<ShopShipTpl>{});
}

// Kind 2 reads the local choice and any other kind the express one; before a list is loaded the
// options are built from an empty one.
QList<ShopShipSlotOption> ShopShipSlotModel::options(int kind) const {
    const ShopShipSlotState& s = m_state.get();
    return shopShipSlotOptions(s.list ? s.list->tpls : QList<ShopShipTpl>{}, kind,
                               kind == 2 ? m_product.shipLocal : m_product.shipExpress);
}

}  // namespace zk
