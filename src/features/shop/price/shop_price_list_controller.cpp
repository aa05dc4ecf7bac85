#include "features/shop/price/shop_price_list_controller.h"

#include "core/text/count_text.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/price/shop_price_stores.h"
#include "services/shop/price/shop_price_values.h"

#include <QPointer>

namespace zk {

ShopPriceListController::ShopPriceListController(ShopPriceListDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {
    updateTitle(zk::tr(QStringLiteral("shopr_lists")));
}

void ShopPriceListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

bool ShopPriceListController::merchant() const { return !shopPriceStores(m_store.my).has_value(); }

QString ShopPriceListController::k(const QString& key) const {
    // Personal stores name their locations "places".
    return m_store.kind == 1 ? key + QStringLiteral("_p") : key;
}

QString ShopPriceListController::kText(const QString& key) const { return zk::tr(k(key)); }

QList<ShopPriceList> ShopPriceListController::visible() const {
    const ShopPriceListState& s = m_state.get();
    if (!s.lists) return {};
    const std::optional<QStringList> stores = shopPriceStores(m_store.my);
    if (!stores) return *s.lists;
    QList<ShopPriceList> out;
    for (const ShopPriceList& l : *s.lists)
        if (l.exclusive() && stores->contains(l.locations.first())) out << l;
    return out;
}

QString ShopPriceListController::locName(const QString& locationid) const {
    QString lang = m_deps.uiLang ? m_deps.uiLang() : QString();
    if (lang.isEmpty()) lang = QStringLiteral("zh");
    for (const ShopLocation& l : m_state.get().locations)
        if (l.locationid == locationid) return l.name.pick(lang, m_store.lang);
    return QStringLiteral("#") + locationid;
}

ShopPriceListRow ShopPriceListController::row(const ShopPriceList& l) const {
    ShopPriceListRow r;
    r.plid = l.plid;
    r.title = l.name;
    r.off = l.state != 1;
    QString binding;
    if (l.locations.isEmpty())
        binding = zk::tr(k(QStringLiteral("shopr_pl_unbound")));
    else if (l.locations.size() == 1)
        binding = locName(l.locations.first());
    else
        binding = zk::trCount(m_store.kind == 1 ? QStringLiteral("shopr_pl_bound_n_p") : QStringLiteral("shopr_pl_bound_n"),
                              l.locations.size());
    r.line = QStringList{zk::tr(QStringLiteral("shopr_pl_adjust_v"), {{QStringLiteral("v"), shopBpText(l.adjustBp)}}),
                         zk::tr(QStringLiteral("shopr_pl_round_v"),
                                {{QStringLiteral("v"), ShopMoney::text(l.roundTo, m_store.currency)}}),
                         binding, zk::trCount(QStringLiteral("shopr_pl_rows_v"), l.rows)}
                 .join(QString::fromUtf8(" \u00b7 "));
    return r;
}

void ShopPriceListController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

QCoro::Task<> ShopPriceListController::load() {
    QPointer guard = this;
    const quint64 gen = m_gen.next();
    m_state.update([](ShopPriceListState& s) {
        s.failed = false;
        s.loading = true;
    });
    // Both asked at once, then both awaited.
    auto listsAsked = m_deps.lists(m_store.merchantid);
    auto locationsAsked = m_deps.locations(m_store.merchantid);
    std::optional<QList<ShopPriceList>> lists;
    std::optional<QList<ShopLocation>> locations;
    bool off = false;
    bool failed = false;
    try {
        lists = co_await listsAsked;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        failed = true;
    }
    try {
        locations = co_await locationsAsked;
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        failed = true;
    }
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_state.update([&](ShopPriceListState& s) {
        s.loading = false;
        if (lists) s.lists = std::move(lists);
        if (locations) {
            s.locations.clear();
            for (const ShopLocation& l : *locations)
                if (l.state != 0) s.locations << l;
        }
        if (off) s.off = true;
        s.failed = failed;
    });
}

QCoro::Task<> ShopPriceListController::openEditor(std::optional<ShopPriceList> list) {
    if (!m_deps.openEditor) co_return;
    if (!list && (!merchant() || m_store.locked())) co_return;
    QPointer guard = this;
    auto editing = m_deps.openEditor(m_store, std::move(list), m_state.get().locations);
    const std::optional<bool> result = co_await editing;
    if (!guard || isClosed() || result != std::optional<bool>(true)) co_return;
    co_await load();
}

}  // namespace zk
