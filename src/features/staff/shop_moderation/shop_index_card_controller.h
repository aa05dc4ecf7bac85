// The search index's card over the store list: the figures of the last status
// read, collapsible, and a full rebuild behind a danger confirmation for those
// the server allows. It never polls: a status is read when the card first shows,
// when the list hands it a new tick and after a rebuild was taken.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/rx.h"
#include "repositories/staff/shop_admin/shop_index_admin_api.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopIndexCardDeps {
    std::shared_ptr<ShopIndexAdminApi> api;
    // The danger confirmation; false when refused or dismissed.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm;
};

class ShopIndexCardController : public BaseController {
    Q_OBJECT
public:
    explicit ShopIndexCardController(ShopIndexCardDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;

    // Bumped whenever the status, the folding or busy changes.
    const Rx<int>& shown() const { return m_shown; }
    // None: the card takes no room.
    const std::optional<ShopIndexStatus>& status() const { return m_status; }
    bool expanded() const { return m_expanded; }
    bool busy() const { return m_busy; }
    // Offered only when the server says so, and usable while no rebuild runs.
    bool rebuildOffered() const { return m_status && m_status->canRebuild; }
    bool rebuildEnabled() const { return rebuildOffered() && !m_status->rebuild && !m_busy; }

    // A tick unlike the last one reads the status again.
    void setTick(int tick);
    void toggle();
    QCoro::Task<> load();
    QCoro::Task<> rebuild();

private:
    ShopIndexCardDeps m_deps;
    Rx<int> m_shown{0};
    std::optional<ShopIndexStatus> m_status;
    bool m_expanded = false;
    bool m_busy = false;
    int m_tick = 0;
    LoadGeneration m_gen;
};

}  // namespace zk
