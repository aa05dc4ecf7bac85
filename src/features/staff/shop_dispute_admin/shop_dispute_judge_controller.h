// The judgement sheet's state: what the operator chose and typed, whether a
// refused submit has shown its error (it then follows every change), and the
// submit itself: incomplete entries never leave; a complete judgement goes
// through the client's step-up and the sheet closes on success, when the
// dispute changed under the operator, or when no answer came back (the page
// then shows the dispute as it now stands). Refusals are said in the app's
// words: the server's text is not written for operators.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"
#include "models/shop/refund/shop_dispute.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopDisputeJudgeController : public BaseController {
    Q_OBJECT
public:
    // The failure keys that close the sheet so the page shows the dispute as it now stands.
    static QStringList closingKeys();

    ShopDisputeJudgeController(std::shared_ptr<AdminShopDisputeApi> api, ShopDispute dispute, QObject* parent = nullptr);

    // Closes the sheet; true: the dispute page reads the dispute again.
    std::function<void(bool changed)> onDone;

    const Rx<int>& revision() const { return m_revision; }
    const ShopDispute& dispute() const { return m_dispute; }
    const AdminShopJudgeEntries& entries() const { return m_entries; }
    int penalty() const { return m_penalty; }
    bool abuse() const { return m_abuse; }
    const QString& note() const { return m_note; }
    bool busy() const { return m_busy; }
    bool tried() const { return m_tried; }
    // The first broken rule's key, "" when complete.
    QString error() const { return adminShopJudgeError(m_dispute, m_entries); }
    // The error line's key while shown, else "".
    QString shownError() const { return m_tried ? error() : QString(); }
    std::optional<QString> cap() const { return adminShopJudgeCap(m_dispute); }

    void setResult(const QString& result);
    void setLiable(const QString& liable);
    void setPenalty(int code);
    void setAbuse(bool on);
    void setAmount(const QString& text);
    void setNote(const QString& text);

    // The judgement as it would be sent.
    AdminShopJudge judgement() const;
    QCoro::Task<> go();
    // Closes the sheet unchanged when no judgement is in flight (whose answer
    // still has to be heard): the page found the dispute past judging.
    void dismiss();

private:
    void changed() { m_revision.set(m_revision.get() + 1); }

    std::shared_ptr<AdminShopDisputeApi> m_api;
    ShopDispute m_dispute;
    AdminShopJudgeEntries m_entries;
    int m_penalty = 0;
    bool m_abuse = false;
    QString m_note;
    bool m_busy = false;
    bool m_tried = false;
    Rx<int> m_revision{0};
};

}  // namespace zk
