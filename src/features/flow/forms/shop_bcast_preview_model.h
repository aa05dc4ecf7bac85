// The live preview of a shop broadcast under approval: the broadcast and the
// console's metadata, loaded when shown and again on retry; a reply of an
// older attempt, or one that arrives after the view went, changes nothing.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "models/staff/admin/shop_bcast_records.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class AdminShopBcastApi;

class ShopBcastPreviewModel : public QObject {
    Q_OBJECT
public:
    ShopBcastPreviewModel(QString bcastid, std::shared_ptr<AdminShopBcastApi> api, QObject* parent = nullptr);
    ~ShopBcastPreviewModel() override;

    void load();

    bool loading() const { return m_loading; }
    const std::optional<BcastDetail>& detail() const { return m_detail; }
    const std::optional<BcastMeta>& meta() const { return m_meta; }
    const Result& failure() const { return m_error; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runDetail(quint64 generation);
    QCoro::Task<> runMeta(quint64 generation);

    QString m_id;
    std::shared_ptr<AdminShopBcastApi> m_api;
    std::optional<BcastDetail> m_detail;
    std::optional<BcastMeta> m_meta;
    Result m_error;
    bool m_loading = true;
    quint64 m_generation = 0;
    Liveness m_live;
};

}  // namespace zk
