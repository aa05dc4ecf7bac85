// One payment-code claim: its detail and the access summary (cached), the
// buyer's proof (the reference, the screenshot fetched by the page's private
// picture), the claim and the verdict. While a revealed proof is on the page
// the window is held secure. Results that decide the payment are offered only
// once the proof was seen: every proof given revealed, and the screenshot, if
// any, painted. A refused verdict's key stays on the page ("shop.forbidden",
// "system.rate_limit" have texts of their own) until a reload succeeds.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

class ShopOpsVerdictController;

class ShopOpsClaimController : public BaseController {
    Q_OBJECT
public:
    // Shows the verdict sheet over the controller (which the sheet then owns);
    // done when it closes.
    using VerdictSheet = std::function<QCoro::Task<>(ShopOpsVerdictController* sheet)>;

    ShopOpsClaimController(ShopOpsClaimDeps deps, VerdictSheet verdictSheet, QString merchantid, QString payid,
                           QObject* parent = nullptr);
    ~ShopOpsClaimController() override;

    void start();
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    const QString& merchantid() const { return m_merchantid; }
    const QString& payid() const { return m_payid; }
    bool busy() const { return m_busy; }
    bool inFlight() const { return m_inFlight; }
    const std::optional<AdminShopQrDetail>& detail() const { return m_detail; }
    const std::optional<AdminShopOpsHome>& home() const { return m_home; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }
    const QString& failKey() const { return m_failKey; }
    // The text of the failure key that has one, none otherwise.
    std::optional<QString> failText() const;
    bool secure() const { return static_cast<bool>(m_release); }
    // An amount of an asset without a form of its own, as its minor units.
    static QString minorText(const QString& minor, const QString& asset);
    const QString& shownShot() const { return m_shownShot; }
    bool proofShown() const;
    // What the page offers: none while closed or without a summary.
    bool mayClaim() const;
    bool mayJudge() const;

    // The screenshot's bytes for the page's private picture; none when it cannot be had.
    std::function<QCoro::Task<std::optional<QByteArray>>()> shotLoader() const;
    // The picture of key was painted.
    void shotShown(const QString& key);

    void reload() { launch(load()); }
    void claim() { launch(claimTask()); }
    void verdict() { launch(verdictTask()); }
    void copyRef();

    QCoro::Task<> load();
    QCoro::Task<> claimTask();
    QCoro::Task<> verdictTask();
    // The verdict sheet's submit: true when the verdict was recorded. Reloads either way.
    QCoro::Task<bool> submitVerdict(qint64 result);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }
    void setSecure(bool on);

    ShopOpsClaimDeps m_deps;
    VerdictSheet m_verdictSheet;
    QString m_merchantid;
    QString m_payid;
    bool m_busy = true;
    bool m_inFlight = false;
    std::optional<AdminShopQrDetail> m_detail;
    std::optional<AdminShopOpsHome> m_home;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    QString m_failKey;
    QString m_shownShot;
    std::function<void()> m_release;
    bool m_started = false;
    bool m_released = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
