// A store's payment-code history: its entries in server order, loaded at
// start, on retry and on pull-down; the entries shown stay through a failed
// reload, which then shows nothing of its failure.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace zk {

// 206 and 207 have texts of their own, any other action "shopops_other".
QString adminShopQrHistActionKey(qint64 action);

class ShopOpsQrHistoryController : public BaseController {
    Q_OBJECT
public:
    ShopOpsQrHistoryController(ShopOpsClaimDeps deps, QString merchantid, QObject* parent = nullptr);
    ~ShopOpsQrHistoryController() override;

    void start();
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    const QString& merchantid() const { return m_merchantid; }
    // None until the first load succeeds.
    const std::optional<QList<AdminShopQrHist>>& entries() const { return m_entries; }
    bool denied() const { return m_denied; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }

    void reload() { launch(load()); }
    QCoro::Task<> load();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsClaimDeps m_deps;
    QString m_merchantid;
    std::optional<QList<AdminShopQrHist>> m_entries;
    bool m_denied = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_started = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
