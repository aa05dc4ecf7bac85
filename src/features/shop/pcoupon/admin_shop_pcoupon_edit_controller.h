// The staff editor of one platform coupon: a new coupon saved, or a saved one
// shown, changed, stopped, deleted and given a budget through the approval
// flow "shop_pcoupon_budget". The form is kept apart from the coupon as last
// loaded, whose id and version every call carries. Every write runs through
// the staff step-up; a conflict or a locked coupon reloads it and drops the
// edits. While a write runs nothing can be changed.
#pragma once

#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "core/write_outcome.h"
#include "models/flow/common/flow_zone.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/pcoupon/shop_pcoupon_form.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

class ShopPCouponAdminApi;

struct AdminShopPCouponEditDeps {
    std::function<qint64()> nowMs;
    // The flows the user may start (loadStartableFlows); none after a failure.
    std::function<QCoro::Task<std::optional<QList<FlowStartItem>>>()> startable;
    // The registered form (flowFormOf); none when there is none.
    std::function<std::optional<FlowFormSpec>(const QString& biztype, const QString& form)> formOf;
    // The flow form page (openFlowForm): true when its submit went through.
    std::function<QCoro::Task<bool>(Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec spec,
                                    QString title)>
        openForm;
    // Starts the flow (startFlow): done with the instance id, refused, not known or left.
    std::function<QCoro::Task<WriteOutcome<QString>>(FlowStartItem item, Json data)> startFlow;
    // The danger confirmation of "stop" or "delete".
    std::function<QCoro::Task<bool>(QString action)> confirm;
    // A "shop_category" code (title translated), none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(QString title)> pickCategory;
    // The date-time wheel (title translated) at ms: the picked moment, none when cancelled.
    std::function<QCoro::Task<std::optional<qint64>>(QString title, qint64 ms)> pickTime;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
    // A category's display name; none: "#" and the code.
    std::function<QString(const QString& id)> catName;
};

struct AdminShopPCouponEditState {
    std::optional<ShopPCoupon> coupon;  // as last loaded
    qint64 kind = 1;
    bool pctMode = false;
    int tierCount = 0;
    QStringList cats;
    qint64 startMs = 0;
    qint64 endMs = 0;
    bool busy = false;
    bool changed = false;
    bool startable = false;
    std::optional<ShopPCouponFault> err;
    // A new coupon was sent without an answer: it may exist, and nothing here
    // can find it. The page says so and writes nothing more until opened anew.
    bool unknown = false;
    // A budget request went out without an answer: it may have been filed,
    // and the coupon does not show it. None other until the coupon is read again.
    bool budgetUnknown = false;
};

// What the status card shows of a loaded coupon.
struct AdminShopPCouponStatus {
    QString stateLabel;
    bool running = false;
    std::optional<QString> used;  // with budget: both as amount texts
    std::optional<QString> budget;
    std::optional<QString> issued;  // kind 1
    bool liveHint = false;
    bool deleteLocked = false;
};

class AdminShopPCouponEditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxTiers = 5;

    AdminShopPCouponEditController(AdminShopPCouponEditDeps deps, std::optional<ShopPCoupon> coupon,
                                   ShopPCouponAdminApi* api, QObject* parent = nullptr);
    ~AdminShopPCouponEditController() override;

    const Rx<AdminShopPCouponEditState>& state() const { return m_state; }
    TextController& nameInput() { return m_name; }
    TextController& assetInput() { return m_asset; }
    TextController& minInput() { return m_min; }
    TextController& offInput() { return m_off; }
    TextController& pctInput() { return m_pct; }
    TextController& capInput() { return m_cap; }
    TextController& perUserInput() { return m_perUser; }
    TextController& issueMaxInput() { return m_issueMax; }
    TextController& validDaysInput() { return m_validDays; }
    TextController& tierMinInput(int i) { return m_tiers.at(i)->first; }
    TextController& tierOffInput(int i) { return m_tiers.at(i)->second; }

    // What the coupon allows now: save alone for a new one, nothing after a
    // new one sent without an answer.
    ShopPCouponActs acts() const;
    bool editable() const { return acts().save && !m_state.get().busy; }
    bool isNew() const { return !m_state.get().coupon; }
    bool kindOne() const { return m_state.get().kind == 1; }
    AdminShopPCouponStatus status() const;
    bool canAddTier() const { return editable() && m_state.get().tierCount < kMaxTiers; }
    bool canRemoveTier() const { return editable() && m_state.get().tierCount > 1; }
    // The translated error of the last failed check when it names field.
    std::optional<QString> errAt(const QString& field) const;
    QString catName(const QString& id) const;
    // The form as typed.
    ShopPCouponForm form() const;
    // The asset input's filter.
    static QString assetFilter(const QString& typed);

    void start();
    void setKind(qint64 kind);
    void setPctMode(bool on);
    void addTier();
    void removeTier(int i);
    void removeCat(const QString& id);
    void addCat() { launch(addCatTask()); }
    void pickStart() { launch(pickTimeTask(true)); }
    void pickEnd() { launch(pickTimeTask(false)); }
    void saveNow() { launch(save()); }
    void stopNow() { launch(act(QStringLiteral("stop"))); }
    void deleteNow() { launch(act(QStringLiteral("delete"))); }
    void budgetNow() { launch(budget()); }
    void leaveNow() { launch(leave()); }

    QCoro::Task<> loadStartable();
    QCoro::Task<> save();
    QCoro::Task<> act(QString action);
    QCoro::Task<> budget();
    QCoro::Task<> reload(QString pcouponid);
    QCoro::Task<> leave();
    QCoro::Task<> addCatTask();
    QCoro::Task<> pickTimeTask(bool start);

Q_SIGNALS:
    // The page closes; the list reloads whatever the answer.
    void closeWith(bool result);

private:
    using TierInputs = std::pair<TextController, TextController>;

    void fill(const std::optional<ShopPCoupon>& coupon);
    void appendTier(const QString& min, const QString& off);
    void watch(TextController& input);
    // Applies an edit: changed is set, the shown error goes.
    void touch(const std::function<void(AdminShopPCouponEditState&)>& edit);
    void typed();
    // The budget form page: whether the request was filed, or sent without an answer.
    QCoro::Task<FlowFiled> openBudgetForm(Json initial);
    void say(const QString& key, MessageType type);
    qint64 now() const;

    AdminShopPCouponEditDeps m_deps;
    ShopPCouponAdminApi* m_api;
    TextController m_name;
    TextController m_asset{QStringLiteral("PTS")};
    TextController m_min;
    TextController m_off;
    TextController m_pct;
    TextController m_cap;
    TextController m_perUser{QStringLiteral("1")};
    TextController m_issueMax;
    TextController m_validDays;
    std::vector<std::unique_ptr<TierInputs>> m_tiers;
    // Tier inputs taken out; kept until the page goes, as a view may still hold them this turn.
    std::vector<std::unique_ptr<TierInputs>> m_removed;
    Rx<AdminShopPCouponEditState> m_state;
    bool m_filling = false;
    bool m_started = false;
};

}  // namespace zk
