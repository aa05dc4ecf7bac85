// The transfer page ("/balance_transfer"): pick a payee (a friend or a typed
// sn), choose the asset, type the amount and remark, then confirm through the
// shared send flow, which owns the idempotency key, the step-up and the
// result. A payee named by the page's arguments is locked and looked up first.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/translator.h"
#include "features/money/balance/balance_page_deps.h"
#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_send_flow.h"
#include "services/money/balance/balance_transfer_args.h"
#include "widgets/text_controller.h"

#include <QSet>

#include <memory>
#include <optional>

namespace zk {

enum class TransferStep { pick, amount, result };
enum class TransferLoad { loading, error, ready };

// The payee picker of the pick step: one look-up at a time.
class TransferPickController {
public:
    TransferPickController(const BalanceApi* api, std::function<QString()> selfSn, const Rx<QList<Friend>>* friends,
                           std::function<void(BalancePeerLookup)> choosePeer, std::function<void(QString)> warn);
    ~TransferPickController();

    const Rx<int>& tab() const { return m_tab; }
    void selectTab(int tab) { m_tab.set(tab); }
    TextController snCtl;
    const Rx<QString>& lookingUp() const { return m_lookingUp; }
    const Rx<std::optional<BalancePeerLookup>>& found() const { return m_found; }
    const Rx<QList<Friend>>* friendsSource() const { return m_friends; }

    // Active friends with a valid sn other than the user's own, less those the
    // server said it has no payee for on this visit.
    QList<Friend> friends() const;
    QCoro::Task<> searchSn();
    QCoro::Task<> pickFriend(Friend f);
    void openFound();
    void close() { m_closed = true; }
    bool closed() const { return m_closed; }

private:
    Rx<int> m_tab{0};
    QCoro::Task<std::optional<BalancePeerLookup>> lookup(QString sn);

    const BalanceApi* m_api;
    std::function<QString()> m_selfSn;
    const Rx<QList<Friend>>* m_friends;
    std::function<void(BalancePeerLookup)> m_choosePeer;
    std::function<void(QString)> m_warn;
    Rx<QString> m_lookingUp;
    Rx<std::optional<BalancePeerLookup>> m_found;
    QSet<QString> m_unpayable;
    LoadGeneration m_gen;
    bool m_closed = false;
    Liveness m_live;
};

class BalanceTransferController : public BaseController {
    Q_OBJECT
public:
    BalanceTransferController(BalancePageDeps deps, std::optional<BalanceTransferArgs> args,
                              QObject* parent = nullptr);
    ~BalanceTransferController() override;

    void onInit() override;
    void onClose() override;

    BalanceSendFlow& flow() { return m_flow; }
    TransferPickController& pick() { return *m_pick; }
    const BalancePageDeps& deps() const { return m_deps; }

    const Rx<TransferStep>& step() const { return m_step; }
    const Rx<TransferLoad>& peerLoad() const { return m_peerLoad; }
    const Rx<TransferLoad>& assetLoad() const { return m_assetLoad; }
    const Rx<std::optional<BalanceHome>>& home() const { return m_home; }
    const Rx<QString>& amountError() const { return m_amountError; }
    const Rx<QString>& remarkError() const { return m_remarkError; }
    TextController& amountCtl() { return m_amountCtl; }
    TextController& remarkCtl() { return m_remarkCtl; }

    bool locked() const { return m_args && !m_args->peerSn.isEmpty(); }
    QList<BalanceAsset> assets() const;
    int transferableCount() const;
    BigInt avail() const;
    bool canProceed() const;
    bool canPickAsset() const;
    int source() const { return locked() ? m_args->source : 1; }
    std::optional<BalanceAsset> resultAsset() const;

    // Intents.
    void retryPeer() { launch(loadLockedPeer()); }
    void retryAssets() { launch(loadAssets()); }
    void selectAsset(const BalanceAsset& asset);
    void choosePeer(const BalancePeerLookup& lookup);
    void backToPick();
    // "Next": prepares the payment and opens the confirm sheet.
    void next();
    // The back button: to the pick step when the payee may still change, else leaves.
    void back();
    void finish();
    void searchSn() { launch(m_pick->searchSn()); }
    void pickFriend(const Friend& f) { launch(m_pick->pickFriend(f)); }
    void selectTab(int tab) { m_pick->selectTab(tab); }
    void amountEdited() { m_amountError.set(QString()); }
    void remarkEdited() { m_remarkError.set(QString()); }

    QCoro::Task<> loadLockedPeer();
    QCoro::Task<> loadAssets();
    // The amount in minor units, or none after the field errors were set.
    std::optional<BigInt> checkForm();
    QCoro::Task<std::optional<BalanceSendResult>> send(BigInt amount, QString idem);
    QString sendRemark() const { return m_remarkCtl.value().trimmed(); }

protected:
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("balance_transfer"))); }

private:
    BalanceSendHooks hooks();
    QCoro::Task<> confirmTask();

    BalancePageDeps m_deps;
    std::optional<BalanceTransferArgs> m_args;
    BalanceApi m_api;
    BalanceSendFlow m_flow;
    std::unique_ptr<TransferPickController> m_pick;
    Rx<TransferStep> m_step{TransferStep::pick};
    Rx<TransferLoad> m_peerLoad{TransferLoad::ready};
    Rx<TransferLoad> m_assetLoad{TransferLoad::loading};
    Rx<std::optional<BalanceHome>> m_home;
    Rx<QString> m_amountError;
    Rx<QString> m_remarkError;
    TextController m_amountCtl;
    TextController m_remarkCtl;
    LoadGeneration m_assetGen;
    LoadGeneration m_peerGen;
};

}  // namespace zk
