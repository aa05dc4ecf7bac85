// Where a product is sold ("locs"): empty for everywhere, "0" for online, else
// store location ids. The locations load once the section shows; a tick never
// leaves the list empty, since an empty list means every location.
#pragma once

#include "models/shop/common/shop_place.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopProductEdit;

struct ShopLocsRow {
    QString id;  // "0" online
    QString label;
    bool ticked = false;
};

class ShopLocsModel : public QObject {
    Q_OBJECT
public:
    // load throws on failure; uiLang the app's language, storeLang the store's.
    ShopLocsModel(ShopProductEdit& product, std::function<QCoro::Task<QList<ShopLocation>>()> load, QString uiLang,
                  QString storeLang, std::function<void()> onChanged, QObject* parent = nullptr);

    bool all() const;
    bool failed() const { return m_failed; }
    // The check rows while "all" is off: online, then the loaded locations; none after a failed load.
    QList<ShopLocsRow> rows() const;

    void setAll(bool on);
    void toggle(const QString& id, bool on);
    void reload();
    QCoro::Task<> loadTask();

Q_SIGNALS:
    void rowsChanged();

private:
    void changed();

    ShopProductEdit& m_product;
    std::function<QCoro::Task<QList<ShopLocation>>()> m_load;
    QString m_uiLang, m_storeLang;
    std::function<void()> m_onChanged;
    std::optional<QList<ShopLocation>> m_locations;
    bool m_failed = false;
};

}  // namespace zk
