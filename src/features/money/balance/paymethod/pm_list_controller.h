// The user's off-platform pay methods ("/balance_methods"): banks and QR codes
// in the user's order, reorder, default and removal behind step-up, and the
// add gates. With the argument "bank" only bank cards are shown; the QR methods
// still count and keep their places in the saved order.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/money/balance/paymethod/pay_method_deps.h"
#include "models/money/balance/pay_method_records.h"

#include <optional>

namespace zk {

enum class PmListPhase { loading, error, ready };

class PmListController : public BaseController {
    Q_OBJECT
public:
    PmListController(PayMethodPageDeps deps, bool bankOnly, QObject* parent = nullptr);
    ~PmListController() override;

    void onInit() override;
    void onClose() override;

    bool bankOnly() const { return m_bankOnly; }
    const Rx<PmListPhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalancePayMethodList>>& data() const { return m_data; }
    const Rx<QList<BalancePayMethod>>& banks() const { return m_banks; }
    const Rx<QList<BalancePayMethod>>& qrs() const { return m_qrs; }
    const Rx<QString>& busy() const { return m_busy; }

    bool kyc() const;
    int total() const;
    bool atLimit() const;
    bool canAdd() const { return kyc() && !atLimit(); }
    PayMethodAddArgs addArgs() const;
    qint64 pendingDefault() const;
    qint64 nowSec() const;

    void reload() { launch(load()); }
    QCoro::Task<> load();
    // newIndex counts places in the list without the moved item.
    void reorder(bool bank, int oldIndex, int newIndex);
    QStringList fullOrder() const;
    bool canSetDefault(const BalancePayMethod& method) const;
    void setDefault(const BalancePayMethod& method) { launch(runSetDefault(method)); }
    void remove(const BalancePayMethod& method) { launch(runRemove(method)); }
    void openAddBank() { launch(openAdd(RouteId::balanceMethodsBank)); }
    void openAddQr() { launch(openAdd(RouteId::balanceMethodsQr)); }
    void openKyc() const;
    void leave() const;
    // Set while an order is on its way to the server.
    bool sorting() const { return m_sorting; }

protected:
    void retranslate() override;

private:
    QCoro::Task<> runSetDefault(BalancePayMethod method);
    QCoro::Task<> runRemove(BalancePayMethod method);
    QCoro::Task<> openAdd(RouteId route);
    QCoro::Task<> sendOrder();

    PayMethodPageDeps m_deps;
    BalanceApi m_api;
    bool m_bankOnly = false;
    Rx<PmListPhase> m_phase{PmListPhase::loading};
    Rx<std::optional<BalancePayMethodList>> m_data;
    Rx<QList<BalancePayMethod>> m_banks;
    Rx<QList<BalancePayMethod>> m_qrs;
    Rx<QString> m_busy;
    LoadGeneration m_gen;
    bool m_sorting = false;
    bool m_sortAgain = false;
};

// Starts loading the "balance_qr_kind" dictionary when a dictionary service is
// given; does not wait.
class DictService;
void loadQrKindDict(DictService* dict);
// The display name of a QR kind; empty without a dictionary or such an item.
QString pmQrKindName(DictService* dict, qint64 kind);

}  // namespace zk
