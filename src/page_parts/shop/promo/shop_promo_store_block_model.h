// What the store promotion block shows and does: a store's promotions and the
// coupons the signed-in buyer may claim there, loaded only for a signed-in
// buyer, the newest load alone shown, and one claim per coupon at a time.
// Load failures keep what was shown; a claim's failure the transport has
// already told, so the block only clears its busy mark and reloads.
#pragma once

#include "core/async_util.h"
#include "models/shop/promo/shop_promo.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopPromoApi;

struct ShopPromoStoreBlockDeps {
    ShopPromoApi* api = nullptr;
    // Asked before each load: whether a buyer is signed in now.
    std::function<bool()> active;
    // The claim's success message.
    std::function<void(QString text)> said;
};

class ShopPromoStoreBlockModel : public QObject {
    Q_OBJECT
public:
    ShopPromoStoreBlockModel(ShopPromoStoreBlockDeps deps, QString merchantid, QString productid,
                             QObject* parent = nullptr);
    ~ShopPromoStoreBlockModel() override;

    const std::optional<ShopPromoStoreView>& view() const { return m_view; }
    // True when there is something to show.
    bool shows() const { return m_view && !m_view->isEmpty(); }
    bool claiming(const QString& promoid) const { return m_busy.contains(promoid); }
    bool started() const { return m_started; }
    const QString& merchantid() const { return m_merchantid; }

    // Loads unless nobody is signed in or there is no store.
    QCoro::Task<> load();
    // A draw: the first one after a sign-in starts the load.
    void drawn();
    // The host changed its store or product, or was pulled to refresh.
    void setHost(const QString& merchantid, const QString& productid);
    void refresh();
    QCoro::Task<> claim(QString promoid);
    // The view's intents: the first load, and a tap on a claim button.
    void begin();
    void claimTapped(const QString& promoid);
    // Drops every reply still on its way.
    void dispose() {
        m_disposed = true;
        m_gen.invalidate();
    }

Q_SIGNALS:
    void changed();

private:
    void start(QCoro::Task<> task);

    ShopPromoStoreBlockDeps m_deps;
    QString m_merchantid;
    QString m_productid;
    std::optional<ShopPromoStoreView> m_view;
    QSet<QString> m_busy;
    LoadGeneration m_gen;
    bool m_started = false;
    bool m_scheduled = false;
    bool m_disposed = false;
};

}  // namespace zk
