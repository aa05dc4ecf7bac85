// The user's own applications ("/main/my_applications"): the requests they
// filed through the flow engine, 20 a page, each opening its user page when
// it has one (identity and legal-entity verification).
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "models/flow/common/user_app.h"
#include "services/flow/engine/flow_badges.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FlowRepository;
class PageChrome;
class ShellSlot;

struct MyAppsDeps {
    FlowRepository* repository = nullptr;
    PageChrome* chrome = nullptr;      // default: one over shell
    const ShellSlot* shell = nullptr;  // the "/main" shell
    // Opens the user page of a kind ("identity_verify", "entity_verify");
    // false for any other. None: nothing opens.
    std::function<bool(const QString& page)> openPage = {};
};

class MyAppsController : public BaseController {
    Q_OBJECT
public:
    explicit MyAppsController(MyAppsDeps deps, QObject* parent = nullptr);
    ~MyAppsController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QList<UserApp>>& items() const { return m_items; }
    const Rx<LoadState>& loadState() const { return m_loadState; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }
    const std::optional<Result>& loadError() const { return m_loadError; }
    const std::optional<Result>& moreError() const { return m_moreError; }
    bool hasMore() const { return m_hasMore; }

    // Page 1 again; a further page in flight is dropped.
    QCoro::Task<> reload();
    // The next page, unless the list is complete, one is loading or the
    // first page is not in or reloading.
    QCoro::Task<> more();
    void retry() { launch(reload()); }
    void loadMore() { launch(more()); }

    // How a row shows an application's state.
    static FlowBadge badgeOf(const UserApp& app) { return userAppBadge(app.status); }
    // Whether an application has a user page to open.
    static bool canOpen(const UserApp& app);
    void open(const UserApp& app);

private:
    MyAppsDeps m_deps;
    std::unique_ptr<PageChrome> m_ownChrome;
    Rx<QList<UserApp>> m_items;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_moreFailed{false};
    std::optional<Result> m_loadError;
    std::optional<Result> m_moreError;
    int m_page = 0;
    bool m_hasMore = false;
    bool m_reloading = false;
    LoadGeneration m_gen;
};

}  // namespace zk
