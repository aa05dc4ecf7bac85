// Opening a store: the page asks what opening requires (quota, identity,
// operating entities, the groups and industry templates on offer), fills the
// new-store form over its draft and submits the store, plainly or as a clone
// of a template. One idempotency key per visit goes with every attempt, so a
// retry after a lost answer never opens a second store; a submit runs at most
// once at a time.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"
#include "page_parts/shop/manage/shop_new_store_draft.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopOpenDeps {
    // Throws on any failure (also the shop being switched off).
    std::function<QCoro::Task<ShopOpenCheck>()> openCheck;
    // "/shop/open" with the draft's body; a failure is shown by the transport.
    std::function<QCoro::Task<Result>(Json body)> open;
    // "/shop/clone/start"; a failure is shown by the transport.
    std::function<QCoro::Task<Result>(ShopCloneOpts opts, QString idem)> cloneStart;
    // The user's stores changed.
    std::function<void()> storesChanged;
    std::function<QCoro::Task<std::optional<ShopIndustryBrief>>(QList<ShopIndustryBrief> templates)> pickIndustry;
    // The clone wizard from one of the user's stores into a new one; completes when it is left.
    std::function<QCoro::Task<>()> cloneMine;
    // The store-link sheet: the merchant id of a pasted link, none when closed.
    std::function<QCoro::Task<std::optional<QString>>()> storeLink;
    std::function<QCoro::Task<>(QString merchantid)> openStore;
    // The verification pages; each completes when its page closes.
    std::function<QCoro::Task<>()> goKyc;
    std::function<QCoro::Task<>()> goEntityVerify;
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    // The single-choice group picker; the chosen group's id, none when left.
    std::function<QCoro::Task<std::optional<QString>>(QList<ShopOpenGroupItem> groups, QString current)> pickGroup;
    std::function<QString()> idemKey;  // none: shopIdemKey
    // A zone name from the server, else the device's, else "".
    std::function<QString(const QString& fromServer)> deviceTz;
    std::function<bool()> entityFeatureOn;
    QString uiLang = QStringLiteral("zh");
    QString region;
};

class ShopOpenController : public BaseController {
    Q_OBJECT
public:
    explicit ShopOpenController(ShopOpenDeps deps, QObject* parent = nullptr);
    void onClose() override;

    void start();
    // Bumped by every change the page shows.
    const Rx<quint64>& revision() const { return m_rev; }

    const std::optional<ShopOpenCheck>& check() const { return m_check; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool submitting() const { return m_submitting; }
    bool changed() const { return m_changed; }
    bool showErrors() const { return m_showErrors; }
    // Counts the submissions stopped by the form's errors, so the page brings the first into view once each.
    int refusals() const { return m_refusals; }
    ShopNewStoreDraft& draft() { return m_draft; }
    const ShopNewStoreDraft& draft() const { return m_draft; }
    const QString& deviceZone() const { return m_deviceTz; }
    const std::optional<ShopIndustryBrief>& industry() const { return m_industry; }
    QList<ShopIndustryBrief> industries() const;
    bool entityFeatureOn() const { return m_deps.entityFeatureOn && m_deps.entityFeatureOn(); }

    // With entities the chosen option's quota (none without one), else the check's.
    std::optional<ShopQuota> quota() const;
    bool quotaFull() const;
    bool noAllowedEntity() const;
    // Identity falls short and no blocked entity option carries that prompt instead.
    bool kycNotice() const;
    bool submitEnabled() const;
    // The field's message once errors show ("" otherwise).
    QString err(const QString& key) const;

    void reload() { launch(load()); }
    void submit() { launch(submitTask()); }
    void pickIndustry() { launch(pickIndustryTask()); }
    void clearIndustry();
    void cloneMine() { launch(cloneMineTask()); }
    void fromOther() { launch(fromOtherTask()); }
    void goKyc() { launch(goTask(m_deps.goKyc)); }
    void goEntityVerify() { launch(goTask(m_deps.goEntityVerify)); }
    void setEntity(const QString& value);
    void addCategory() { launch(addCategoryTask()); }
    void pickGroup() { launch(pickGroupTask()); }
    // A change the form reports.
    void formChanged();
    // A name typed.
    void typed();
    // Back: asks before leaving a changed page.
    void back() { launch(backTask()); }

    QCoro::Task<> load();
    QCoro::Task<> submitTask();
    QCoro::Task<> pickIndustryTask();
    QCoro::Task<> cloneMineTask();
    QCoro::Task<> fromOtherTask();
    QCoro::Task<> goTask(std::function<QCoro::Task<>()> page);
    QCoro::Task<> addCategoryTask();
    QCoro::Task<> pickGroupTask();
    QCoro::Task<> backTask();

    // The clone request of a template open.
    ShopCloneOpts templateOpts() const;

Q_SIGNALS:
    // A plain open: the page closes with the new store's id ("" when the reply named none).
    void opened(QString merchantid);
    // A template open: the clone job's page takes this page's place.
    void openJob(QString jobid);
    // Left without a result.
    void leave();

protected:
    // The title in the present language.
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("shopm_open_title"))); }

private:
    bool shown() const { return !isClosed(); }
    void bump() { m_rev.set(m_rev.get() + 1); }
    void syncEntity();
    const QString& idem();

    ShopOpenDeps m_deps;
    ShopNewStoreDraft m_draft;
    std::optional<ShopOpenCheck> m_check;
    std::optional<ShopIndustryBrief> m_industry;
    QString m_deviceTz;
    QString m_idem;
    Rx<quint64> m_rev{0};
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_submitting = false;
    bool m_changed = false;
    bool m_showErrors = false;
    int m_refusals = 0;
    bool m_started = false;
};

}  // namespace zk
