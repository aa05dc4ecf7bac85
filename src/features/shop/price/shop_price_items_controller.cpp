#include "features/shop/price/shop_price_items_controller.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/price/shop_price_values.h"

#include <QPointer>

namespace zk {

ShopPriceItemsController::ShopPriceItemsController(ShopPriceItemsDeps deps, ShopManage store, ShopPriceList list,
                                                   QString locationid, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_list(std::move(list)),
      m_locationid(std::move(locationid)) {
    updateTitle(zk::tr(QStringLiteral("shopr_items_title"), {{QStringLiteral("name"), m_list.name}}));
}

void ShopPriceItemsController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

ShopPriceItemRowText ShopPriceItemsController::rowText(const ShopPriceItem& item) const {
    ShopPriceItemRowText t;
    t.title = item.specLabel.isEmpty() ? item.title : item.title + QString::fromUtf8(" \u00b7 ") + item.specLabel;
    t.base = zk::tr(QStringLiteral("shopr_items_base"), {{QStringLiteral("v"), ShopMoney::text(item.base, m_store.currency)}});
    t.following = !item.price.has_value();
    t.price = ShopMoney::text(item.price.value_or(item.follow), m_store.currency);
    t.tag = zk::tr(t.following ? QStringLiteral("shopr_items_follow") : QStringLiteral("shopr_items_override"));
    return t;
}

void ShopPriceItemsController::start() {
    if (std::exchange(m_started, true)) return;
    launch(loadCaps());
    launch(load(true));
}

QCoro::Task<> ShopPriceItemsController::loadCaps() {
    if (!m_deps.caps) co_return;
    QPointer guard = this;
    bool on = false;
    try {
        const ShopCaps caps = co_await m_deps.caps(m_store.merchantid);
        const ShopCap* cap = caps.of(QStringLiteral("points_price"));
        on = cap && cap->effective;
    } catch (const std::exception&) {
        on = false;  // unreadable: no points prices
    }
    if (!guard || isClosed()) co_return;
    m_state.update([on](ShopPriceItemsState& s) { s.pointsOn = on; });
}

QCoro::Task<> ShopPriceItemsController::load(bool reset) {
    if (m_state.get().loading && !reset) co_return;
    const quint64 gen = reset ? m_gen.next() : m_gen.current();
    QPointer guard = this;
    m_state.update([](ShopPriceItemsState& s) {
        s.loading = true;
        s.error.reset();
    });
    const QString after = reset ? QString() : m_state.get().next;
    std::optional<ShopPriceItemPage> page;
    QString error;
    try {
        auto asking = m_deps.items(m_store.merchantid, m_list.plid, after);
        page = co_await asking;
    } catch (const ShopPriceError& e) {
        error = e.text();
    } catch (const std::exception&) {
        error = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!guard || isClosed() || !m_gen.isCurrent(gen)) co_return;
    m_state.update([&](ShopPriceItemsState& s) {
        s.loading = false;
        if (!page) {
            s.error = error;  // the rows already shown stay
            return;
        }
        if (reset) s.rows.clear();
        s.rows.append(page->items);
        s.next = page->next == QLatin1String("0") ? QString() : page->next;
        s.loaded = true;
    });
}

void ShopPriceItemsController::edit(int index) {
    if (!canEdit() || index < 0 || index >= m_state.get().rows.size() || !m_deps.edit) return;
    launch(editRow(index));
}

QCoro::Task<> ShopPriceItemsController::editRow(int index) {
    QPointer guard = this;
    const ShopPriceItem item = m_state.get().rows.at(index);
    auto editing = m_deps.edit(m_store, m_list.plid, m_locationid, item, m_state.get().pointsOn);
    const std::optional<ShopPriceItem> saved = co_await editing;
    if (!guard || isClosed() || !saved) co_return;
    m_state.update([&](ShopPriceItemsState& s) {
        // In place, nothing reloaded; the row is found again should a refresh have moved it.
        int at = index < s.rows.size() && s.rows.at(index).skuid == saved->skuid ? index : -1;
        for (int i = 0; at < 0 && i < s.rows.size(); ++i)
            if (s.rows.at(i).skuid == saved->skuid) at = i;
        if (at >= 0) s.rows[at] = *saved;
    });
}

ShopPriceItemSheetController::ShopPriceItemSheetController(ShopPriceItemSheetDeps deps, ShopManage store, QString plid,
                                                           QString locationid, ShopPriceItem item, bool pointsOn,
                                                           QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_plid(std::move(plid)),
      m_locationid(std::move(locationid)),
      m_item(std::move(item)),
      m_pointsOn(pointsOn),
      m_price(m_item.price ? ShopMoney::input(*m_item.price, m_store.currency) : QString()),
      m_points(m_item.points.value_or(QString())) {}

QString ShopPriceItemSheetController::subtitle() const {
    QStringList parts;
    if (!m_item.specLabel.isEmpty()) parts << m_item.specLabel;
    parts << zk::tr(QStringLiteral("shopr_items_follow_v"), {{QStringLiteral("v"), ShopMoney::text(m_item.follow, m_store.currency)}});
    return parts.join(QString::fromUtf8(" \u00b7 "));
}

bool ShopPriceItemSheetController::price(std::optional<QString>& out) const {
    const QString text = m_price.value().trimmed();
    out.reset();
    if (text.isEmpty()) return true;  // follows the list again
    out = ShopMoney::parse(text, m_store.currency);
    return out.has_value();
}

bool ShopPriceItemSheetController::points(std::optional<QString>& out) const {
    if (!m_pointsOn) {
        out = m_item.points;  // not shown: the row's own stays as it is
        return true;
    }
    const QString text = m_points.value().trimmed();
    out.reset();
    if (text.isEmpty()) return true;
    out = shopPointsParse(text);
    return out.has_value();
}

std::optional<QString> ShopPriceItemSheetController::priceError() const {
    std::optional<QString> v;
    if (!m_state.get().tried || price(v)) return std::nullopt;
    return zk::tr(QStringLiteral("shopr_err_amount"));
}

std::optional<QString> ShopPriceItemSheetController::pointsError() const {
    std::optional<QString> v;
    if (!m_state.get().tried || points(v)) return std::nullopt;
    return zk::tr(QStringLiteral("shopr_err_amount"));
}

QCoro::Task<> ShopPriceItemSheetController::save() {
    m_state.update([](ShopPriceItemSheetState& s) { s.tried = true; });
    std::optional<QString> own;
    std::optional<QString> pts;
    const bool ok = price(own) && points(pts);
    if (!ok || m_state.get().busy || !m_deps.save) co_return;
    m_state.update([](ShopPriceItemSheetState& s) { s.busy = true; });
    QPointer guard = this;
    auto saving = m_deps.save(m_store.merchantid, m_plid, {ShopPriceItemRow{m_item.skuid, own, pts}}, m_locationid);
    const Result r = co_await saving;
    if (!guard) co_return;
    m_state.update([](ShopPriceItemSheetState& s) { s.busy = false; });
    if (!r.isSuccess()) co_return;  // the transport has shown why; the sheet stays
    ShopPriceItem saved = m_item;
    saved.price = own;
    saved.points = pts;
    Q_EMIT finished(saved);
}

}  // namespace zk
