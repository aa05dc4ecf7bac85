// The console's funds page: five tabs (reconciliations, holds, settlements,
// debts, adjustments), one part each, over one store id typed in the search
// field that narrows the first two and is needed by settlements and
// adjustments, which ask nothing without it. Every first page, tab change,
// search, filter and reload after a flow moves the generation on; a further
// page shares the generation of the list it extends and its failure only stops
// the spinner. A denial makes the page the denied state for good. Holds are
// placed and released and debts decided only through approval flows, one
// launch at a time, reloading the tab only when a form was sent; a start
// without an answer offers no second one of its flow until the tab is read back.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_fund_parts.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

struct ShopOpsFundDeps {
    std::shared_ptr<AdminShopOpsApi> api;
    // Whether an approval flow can be started (none: cannot tell) and starting it.
    std::function<QCoro::Task<std::optional<bool>>(QString biztype)> canStart;
    std::function<QCoro::Task<std::optional<ShopOpsStartResult>>(QWidget* context, QString biztype, Json data)>
        launch;
    // The filter sheet of a tab (0 or 1) over its flag: the pick, none when dismissed.
    std::function<QCoro::Task<std::optional<bool>>(QWidget* context, int tab, bool current)> filter;
    // Opens an approval flow instance.
    std::function<void(QString instid)> openFlow;
};

class ShopOpsFundController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kTabs = 5;
    // A store id: a positive 64-bit number.
    static constexpr int kIdDigits = 19;

    // merchantid: the store to start with ("" or anything but an id: all stores).
    ShopOpsFundController(ShopOpsFundDeps deps, QString merchantid = {}, int tab = 0, QObject* parent = nullptr);
    ~ShopOpsFundController() override;

    // When first shown: the first load and both startable checks, side by side.
    void start();
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    int tab() const { return m_tab; }
    // What the search field starts with.
    const QString& initialText() const { return m_initialText; }
    const QString& merchantid() const { return m_merchantid; }
    const ShopOpsFundRecon& recon() const { return m_recon; }
    const ShopOpsFundHolds& holds() const { return m_holds; }
    const ShopOpsFundSettles& settles() const { return m_settles; }
    const ShopOpsFundDebts& debts() const { return m_debts; }
    const ShopOpsFundAdjusts& adjusts() const { return m_adjusts; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool denied() const { return m_denied; }
    bool launching() const { return m_launching; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }
    bool startableChecked() const { return m_checked; }
    const std::optional<bool>& mayHold() const { return m_mayHold; }
    const std::optional<bool>& mayAdjust() const { return m_mayAdjust; }

    // Settlements and adjustments ask nothing without a store.
    bool needMerchant() const { return m_tab == 2 || m_tab == 4; }
    bool rowsEmpty() const { return part(m_tab).empty(); }
    // A minor-unit amount as text in its asset, for the sums the cards show unformatted.
    static QString minorText(const QString& minor, const QString& asset);
    // Whether the tab's filter is on (tabs 0 and 1).
    bool filtered() const;
    bool offersHoldAdd() const { return m_tab == 1 && m_mayHold == true && !m_denied && !unsure(kShopSettleHoldType); }
    bool offersRelease(const AdminShopHold& hold) const {
        return hold.active() && m_mayHold == true && !unsure(kShopSettleHoldType);
    }
    bool offersDecide(const AdminShopDebt& debt) const {
        return debt.open() && m_mayAdjust == true && !unsure(kShopAdjustType);
    }
    // A start of the flow went out without an answer and the tab has not been
    // read back since: it may have been filed, so no second one is offered.
    bool unsure(const QString& biztype) const { return m_unsure.contains(biztype); }
    bool anyUnsure() const { return !m_unsure.isEmpty(); }
    // The "cannot tell" notice of the hold (1) and debt (3) tabs.
    bool startableUnknown() const;

    void setTab(int tab);
    void search(const QString& text);
    void reload() { launch(load(false)); }
    void more();
    void pickFilter(QWidget* context) { launch(filterTask(context)); }
    void toggleRecon(const QString& key);
    void toggleNote(const QString& holdid);
    void openFlow(const QString& instid);
    void placeHold(QWidget* context);
    void release(const AdminShopHold& hold, QWidget* context);
    void decide(const AdminShopDebt& debt, QWidget* context);

    QCoro::Task<> load(bool more = false);
    QCoro::Task<> checks();
    QCoro::Task<> filterTask(QWidget* context);
    QCoro::Task<> launchTask(QWidget* context, QString biztype, Json values);

private:
    ShopOpsFundPart& part(int tab);
    const ShopOpsFundPart& part(int tab) const;
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsFundDeps m_deps;
    int m_tab = 0;
    QString m_initialText;
    QString m_merchantid;
    ShopOpsFundRecon m_recon;
    ShopOpsFundHolds m_holds;
    ShopOpsFundSettles m_settles;
    ShopOpsFundDebts m_debts;
    ShopOpsFundAdjusts m_adjusts;
    std::optional<bool> m_mayHold;
    std::optional<bool> m_mayAdjust;
    bool m_checked = false;
    bool m_launching = false;
    QSet<QString> m_unsure;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_denied = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_started = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
