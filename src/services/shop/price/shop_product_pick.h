// One product of a store picked from its searchable, paged list, for pages
// that then list its SKUs or keep its id: price rules, promotions, stock
// bindings and the shipping simulation. Excluded products are never offered,
// so a page can add fewer rows than it read while more pages remain.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "repositories/shop/common/shop_price_repository.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct ShopProductPickState {
    QList<QPair<QString, QString>> rows;
    QString next;
    bool loaded = false;
    bool loading = false;
    std::optional<QString> error;  // translated
};

class ShopProductPickController : public BaseController {
    Q_OBJECT
public:
    ShopProductPickController(QString merchantid, ShopPriceApi* api, QSet<QString> exclude, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopProductPickState>& state() const { return m_state; }
    const QString& keyword() const { return m_keyword; }

    void start() { launch(load(true)); }
    void search(const QString& text);
    void more() { launch(load(false)); }
    // The first page again, or the next one when rows are shown.
    void retry() { launch(load(!m_state.get().loaded)); }

    QCoro::Task<> load(bool reset);

private:
    QString m_merchantid;
    ShopPriceApi* m_api;
    QSet<QString> m_exclude;
    QString m_keyword;
    Rx<ShopProductPickState> m_state;
    LoadGeneration m_gen;
};

}  // namespace zk
