// One store's console: the store as its managers see it, kept in the resident
// cache (a store seen before paints at once, a refresh elsewhere shows here),
// and the store-level actions: pause or resume, close, leave, transfer and its
// cancel, and binding an operating entity. Every page a row opens reloads the
// store when it closes, whatever it answered. One action runs at a time.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "models/shop/common/shop_manage.h"
#include "widgets/app_select_option.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopManageDeps {
    // The cached record of any age; none when the cache holds nothing.
    std::function<std::optional<ShopManage>(QString merchantid)> peek;
    // The record through the cache (force: past a fresh entry); none when nothing came back.
    std::function<QCoro::Task<std::optional<ShopManage>>(QString merchantid, bool force)> load;
    // Whether the last load that gave nothing met a switched-off shop.
    std::function<bool()> featureOff;
    // Drops the cached store list and this store's record.
    std::function<void(QString merchantid)> changed;
    // Runs refreshed (bound to context) whenever another page refreshed the cached record.
    std::function<void(QObject* context, QString merchantid, std::function<void()> refreshed)> watch;

    // Writes; failures other than "shop.conflict" were shown by the client.
    std::function<QCoro::Task<Result>(QString merchantid, QString version, qint64 state)> setState;
    std::function<QCoro::Task<Result>(QString merchantid)> leave;
    std::function<QCoro::Task<Result>(QString merchantid)> cancelTransfer;
    // Under verification: none when it was cancelled; "shop.uncertain" when its outcome is unknown.
    std::function<QCoro::Task<std::optional<Result>>(QString merchantid, QString version)> close;
    std::function<QCoro::Task<std::optional<Result>>(QString merchantid, QString version, QString lineid)> bindEntity;
    // Throws on any failure.
    std::function<QCoro::Task<ShopOpenCheck>()> openCheck;

    // The picker over the entity choices (select options); the value picked, none when dismissed.
    std::function<QCoro::Task<std::optional<QString>>(AppSelectOptions<QString> options)> pickEntity;

    // True when confirmed.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // The transfer sheet; true when a transfer started or its outcome is unknown.
    std::function<QCoro::Task<bool>(ShopManage store)> transferSheet;
    std::function<void(QString text, MessageType kind)> toast;
    // Back, or to the store list when there is nothing to go back to.
    std::function<void()> leavePage;
    // The interface language ("zh" when none).
    std::function<QString()> uiLang;
};

struct ShopManageState {
    std::optional<ShopManage> store;
    bool loading = false;
    bool acting = false;
    bool failed = false;
    bool featureOff = false;
};

class ShopManageController : public BaseController {
    Q_OBJECT
public:
    ShopManageController(ShopManageDeps deps, QString merchantid, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopManageState>& state() const { return m_state; }
    const QString& merchantid() const { return m_merchantid; }
    QString uiLang() const;

    // Shows the cached record, follows the cache and loads once.
    void start();
    // The pull-down and the retries: past the cache.
    void reload() { launch(load(true)); }
    // A row's page: whatever it answers, the store is reloaded once it closes.
    void openPage(std::function<QCoro::Task<>()> page);

    void toggle();
    void close();
    void leave();
    void transfer();
    void cancelTransfer();
    void bindEntity();

    QCoro::Task<> load(bool force);
    QCoro::Task<> runToggle();
    QCoro::Task<> runClose();
    QCoro::Task<> runLeave();
    QCoro::Task<> runTransfer();
    QCoro::Task<> runCancelTransfer();
    QCoro::Task<> runBindEntity();
    QCoro::Task<> runPage(std::function<QCoro::Task<>()> page);

protected:
    void retranslate() override;

private:
    void show(std::optional<ShopManage> store);
    void setActing(bool on);
    QCoro::Task<> afterChange();
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);
    void toast(const QString& text, MessageType kind) const;

    ShopManageDeps m_deps;
    QString m_merchantid;
    Rx<ShopManageState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
