// The store moderation: the marketplace's stores by keyword and filter, 50 a
// page, and one store's detail where it is banned with a reason or let back.
// A reset drops whatever an older load or a "more" started before it brings;
// the rows shown stay until a load replaces them, also when it fails.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/util/load_state.h"
#include "features/staff/shop_moderation/shop_index_card_controller.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopStoreModListController;

struct ShopStoreModListDeps {
    std::shared_ptr<ShopStoreAdminApi> api;
    // The filter sheet: the new filter, or none when left.
    std::function<QCoro::Task<std::optional<ShopStoreFilter>>(ShopStoreFilter present)> pickFilter;
    // Opens a store's detail; true when it changed the store.
    std::function<QCoro::Task<bool>(ShopStoreModListController* list, QString merchantid)> openStore;
    // The search index's card over the list; none without it.
    std::optional<ShopIndexCardDeps> indexCard;
    // The official store sheet: true when it closed having made one (the list reloads either way).
    std::function<QCoro::Task<bool>(std::shared_ptr<ShopStoreAdminApi> api)> createOfficial;
};

class ShopStoreModListController : public BaseController {
    Q_OBJECT
public:
    explicit ShopStoreModListController(ShopStoreModListDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    // Loading and failed only until a page first loaded; ready ever after, when
    // a later failure shows below the rows kept.
    const Rx<LoadState>& loadState() const { return m_loadState; }
    // Raised by every reset after the first, for the index card to read again.
    const Rx<int>& resetTick() const { return m_resetTick; }
    ShopIndexCardController* indexCard() const { return m_indexCard; }
    // Whether the last page let this operator create official stores.
    bool canOfficial() const { return m_deps.api && m_deps.api->canOfficial() && m_deps.createOfficial; }
    // Bumped whenever the rows, the paging or a load's state change.
    const Rx<int>& shown() const { return m_shown; }
    const QList<ShopStoreRow>& rows() const { return m_rows; }
    bool hasMore() const { return !m_next.isEmpty(); }
    // A list request runs (a reset or a next page).
    bool loading() const { return m_loading; }
    const ShopStoreFilter& filter() const { return m_filter; }
    const QString& keyword() const { return m_keyword; }
    // The last load's failure, "" once a load went through; failure() its reply, when the server refused.
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& failure() const { return m_failure; }
    const std::shared_ptr<ShopStoreAdminApi>& api() const { return m_deps.api; }

    // The first page again with the filter and keyword as they are; the rows stay until it answers.
    QCoro::Task<> reset();
    // The next page, never while a load runs.
    QCoro::Task<> more();
    // The retry below the rows: the next page, or the first again when there is none.
    QCoro::Task<> retryMore();
    void search(QString keyword);
    void setFilter(ShopStoreFilter filter);
    QCoro::Task<> chooseFilter();
    QCoro::Task<> open(QString merchantid);
    QCoro::Task<> createOfficial();

private:
    QCoro::Task<> load(bool reset);
    void bump() { m_shown.set(m_shown.get() + 1); }

    ShopStoreModListDeps m_deps;
    ShopIndexCardController* m_indexCard = nullptr;
    Rx<int> m_resetTick{0};
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<int> m_shown{0};
    QList<ShopStoreRow> m_rows;
    QString m_next;
    ShopStoreFilter m_filter;
    QString m_keyword;
    QString m_errorText;
    std::optional<Result> m_failure;
    bool m_loading = false;
    LoadGeneration m_gen;
};

struct ShopStoreModDetailDeps {
    std::shared_ptr<ShopStoreAdminApi> api;
    QString merchantid;
    std::function<void(QString text, MessageType kind)> toast;
    // A ban or an unban went through.
    std::function<void()> onChanged;
};

class ShopStoreModDetailController : public BaseController {
    Q_OBJECT
public:
    explicit ShopStoreModDetailController(ShopStoreModDetailDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<LoadState>& loadState() const { return m_loadState; }
    const Rx<int>& shown() const { return m_shown; }
    const Rx<bool>& busy() const { return m_busy; }
    const std::optional<ShopStoreDetail>& detail() const { return m_detail; }
    // The store's name in the present language.
    QString name() const;
    // The present language as a shop language ("zh" without a locale).
    static QString uiLang();
    const QString& errorText() const { return m_errorText; }
    // Whether a ban or an unban went through, for the list to reload.
    bool changed() const { return m_changed; }
    // The chosen ban reason (one of shopBanReasons()), "" before one is chosen; a ban keeps it.
    const QString& reason() const { return m_reason; }
    void setReason(const QString& reason);
    bool canBan() const { return !m_reason.isEmpty() && !m_busy.get(); }

    QCoro::Task<> load();
    QCoro::Task<> ban();
    QCoro::Task<> unban();

private:
    QCoro::Task<> act(bool banIt);

    ShopStoreModDetailDeps m_deps;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<int> m_shown{0};
    Rx<bool> m_busy{false};
    std::optional<ShopStoreDetail> m_detail;
    QString m_errorText;
    QString m_reason;
    bool m_changed = false;
};

}  // namespace zk
