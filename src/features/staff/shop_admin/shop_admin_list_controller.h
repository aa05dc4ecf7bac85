// The shop's category tree as one indented list, in two modes: every category
// with its metadata at a glance and the mall scope as a banner that restores
// the whole tree, or only the leaves with their path and whether a template
// is set. The tree is the staff dictionary "shop_category"; a failed reload
// keeps the rows shown and says so in a toast.
#pragma once

#include "core/controller/base_controller.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/util/load_state.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "services/staff/shop_admin/shop_admin_tree.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// One row as the list shows it.
struct ShopAdminRow {
    ShopAdminNode node;
    QString title;     // the name, or the path in template mode
    QString subtitle;  // the translated parts joined by " · "
    int indent = 16;   // from the start edge
    bool muted = false;
};

// The rows of the nodes: every node in category mode, the leaves in template mode.
QList<ShopAdminRow> shopAdminRows(const QList<ShopAdminNode>& nodes, const ShopMetaList& metas,
                                  const ShopMallScope& scope, bool templateMode);
// The banner's text: the root's path (or "#" and its id) and the hint, or the warning when it is banned or missing.
QString shopScopeBannerText(const QList<ShopAdminNode>& nodes, const ShopMallScope& scope);

class ShopAdminListController;

struct ShopAdminListDeps {
    // The staff dictionary "shop_category".
    std::function<QCoro::Task<Result>()> dict;
    std::shared_ptr<ShopAdminApi> api;
    bool templateMode = false;
    // Opens a category's page; true when it wrote something.
    std::function<QCoro::Task<bool>(ShopAdminListController* list, ShopAdminNode node)> open;
    std::function<void(QString text, MessageType kind)> toast;
};

class ShopAdminListController : public BaseController {
    Q_OBJECT
public:
    explicit ShopAdminListController(ShopAdminListDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    bool templateMode() const { return m_deps.templateMode; }
    const Rx<LoadState>& loadState() const { return m_loadState; }
    // Bumped whenever the rows or the scope change.
    const Rx<int>& shown() const { return m_shown; }
    const Rx<bool>& restoring() const { return m_restoring; }
    const QString& errorText() const { return m_errorText; }
    const std::optional<Result>& error() const { return m_error; }
    // Made once per change of the tree, metadata, scope or language, not per look.
    const QList<ShopAdminRow>& rows() const { return m_rows; }
    const QList<ShopAdminNode>& nodes() const { return m_nodes; }
    const ShopMetaList& metas() const { return m_metas; }
    const ShopMallScope& scope() const { return m_scope; }
    const std::shared_ptr<ShopAdminApi>& api() const { return m_deps.api; }
    // A page opened from the list changed the scope: taken now, reread on return.
    void takeScope(ShopMallScope scope);

    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> open(QString id);
    // The whole tree as the scope again; a second press while one runs does nothing.
    QCoro::Task<> restoreAll();

private:
    void toast(const QString& text, MessageType kind) const;
    // The rows made again from what is held, and shown() bumped.
    void refresh();

    ShopAdminListDeps m_deps;
    Rx<LoadState> m_loadState{LoadState::loading};
    Rx<int> m_shown{0};
    Rx<bool> m_restoring{false};
    QString m_errorText;
    std::optional<Result> m_error;
    QList<ShopAdminNode> m_nodes;
    ShopMetaList m_metas;
    ShopMallScope m_scope;
    QList<ShopAdminRow> m_rows;
    bool m_reloadOnReturn = false;
};

// The template mode's own type, so the two routes never share one list in a route scope.
class ShopTemplateListController : public ShopAdminListController {
    Q_OBJECT
public:
    using ShopAdminListController::ShopAdminListController;
};

}  // namespace zk
