// The verdict sheet's state: the results offered (paid and not paid only
// once the proof was seen, withdrawn always), the pick and its error, the
// danger confirmation, and the submit, which keeps the sheet open with its
// pick when the verdict was not recorded.
#pragma once

#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A result's effect text key, "" for one that is not a result.
QString adminShopQrResultEffectKey(qint64 result);

class ShopOpsVerdictController : public QObject {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<bool>(qint64 result)>;
    using Confirm = std::function<QCoro::Task<bool>(ShopOpsConfirm)>;

    ShopOpsVerdictController(bool proofShown, Submit submit, Confirm confirm, QObject* parent = nullptr);

    const Rx<int>& revision() const { return m_revision; }
    bool proofShown() const { return m_proofShown; }
    QList<qint64> options() const;
    const std::optional<qint64>& picked() const { return m_picked; }
    bool pickError() const { return m_pickError; }
    bool inFlight() const { return m_inFlight; }

    void pick(qint64 result);
    void submitNow();
    QCoro::Task<> submit();

Q_SIGNALS:
    // The verdict was recorded: the sheet closes.
    void done();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    bool m_proofShown;
    Submit m_submit;
    Confirm m_confirm;
    std::optional<qint64> m_picked;
    bool m_pickError = false;
    bool m_inFlight = false;
    Rx<int> m_revision{0};
};

}  // namespace zk
