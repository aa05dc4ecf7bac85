// "/main/identity_verify": the identity verification record as three steps
// with its notice, and the one action that moves it on (the document form,
// submit, discard). The face step is the phone's on this host.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/account/kyc/kyc_deps.h"
#include "models/account/kyc/kyc_info.h"
#include "services/account/verification/kyc_rules.h"

#include <memory>

namespace zk {

class KycController : public BaseController {
    Q_OBJECT
public:
    explicit KycController(KycDeps deps, QObject* parent = nullptr);
    ~KycController() override;

    void onInit() override;
    void onClose() override;

    const Rx<KycPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<KycInfo>& info() const { return m_info; }
    const Rx<bool>& busy() const { return m_busy; }

    QList<KycStepView> steps() const { return kycStepsOf(m_info.get()); }
    KycPrimary primary() const { return kycPrimaryOf(steps()); }
    bool docDone() const;
    bool showDiscard() const { return kycShowDiscard(m_info.get().state()); }
    bool showEditDoc() const;
    // This host captures no face.
    static constexpr bool canLiveness = false;
    // The translated reason of a rejection.
    QString rejectReason() const;

    // Intents.
    void load();
    void onPrimary();
    void goDoc();
    void onEditDoc();
    void onFace();
    void onCommit();
    void onDiscard();
    void onStepTap(int step);

    QCoro::Task<> loadTask();
    QCoro::Task<> goDocTask();
    QCoro::Task<> editDocTask();
    QCoro::Task<> commitTask();
    QCoro::Task<> discardTask();

private:
    // The bar's title and refresh action.
    void enterChrome();
    void apply(const KycInfo& info);
    // Busy while the call and the reload after it run; a success toasts okKey.
    QCoro::Task<> runAction(QCoro::Task<Result> call, QString okKey, bool applyRecord);
    void sayNeed(int step) const;
    void say(const QString& text, MessageType type) const;
    QCoro::Task<bool> ask(QString title, QString content, QString confirmText, bool danger) const;
    QString statusOf(int step) const;

    KycDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    Rx<KycPhase> m_phase{KycPhase::loading};
    Rx<QString> m_error;
    Rx<KycInfo> m_info;
    Rx<bool> m_busy{false};
    LoadGeneration m_loads;
};

}  // namespace zk
