// The close sheet's state: the outcome (2 or 3) and a required note of at
// most 200 code points, their errors, the optional penalty launch and the
// submit through the step-up. The sheet closes after a close, and also after
// "shop.conflict" (someone closed the case first: the reloaded list shows it
// as the server has it); any other refusal keeps it open with its inputs.
#pragma once

#include "core/rx.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "models/staff/shop_ops/shop_ops_records.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AdminShopOpsApi;

class ShopOpsRiskCloseController : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoteMax = 200;
    // Asks for the penalty flow: the sheet closes first and its page starts the
    // flow (a form opened over the sheet would stand beneath it).
    using Penalty = std::function<void()>;

    ShopOpsRiskCloseController(AdminShopRiskCase c, std::shared_ptr<AdminShopOpsApi> api, Penalty penalty,
                               QObject* parent = nullptr);

    const Rx<int>& revision() const { return m_revision; }
    const AdminShopRiskCase& riskCase() const { return m_case; }
    const std::optional<qint64>& outcome() const { return m_outcome; }
    const QString& note() const { return m_note; }
    // Field name ("state", "note") to error key.
    const QMap<QString, QString>& errors() const { return m_errors; }
    bool inFlight() const { return m_inFlight; }
    bool hasPenalty() const { return static_cast<bool>(m_penalty); }

    void pickOutcome(qint64 state);
    // A note that now passes drops its error (without a redraw: the field is being typed in).
    void setNote(const QString& note);
    void submitNow();
    void penaltyNow();
    QCoro::Task<> submit();

Q_SIGNALS:
    void done();
    // The penalty was asked for: the sheet closes.
    void penaltyAsked();

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    AdminShopRiskCase m_case;
    std::shared_ptr<AdminShopOpsApi> m_api;
    Penalty m_penalty;
    std::optional<qint64> m_outcome;
    QString m_note;
    QMap<QString, QString> m_errors;
    bool m_inFlight = false;
    Rx<int> m_revision{0};
};

}  // namespace zk
