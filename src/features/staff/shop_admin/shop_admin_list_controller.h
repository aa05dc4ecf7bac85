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
#include "widgets/part_builder.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

// One row as the list shows it.
struct ShopAdminRow {
    ShopAdminNode node;
    QString title;     // the name, or the path in template mode
    QString subtitle;  // the translated parts joined by " · "
    int indent = 16;   // from the start edge
    bool muted = false;
};

// The rows of nodes taken in pre-order, one node at a time: each status inherited
// and the scope's subtree known as the nodes come, so the first rows of a long
// tree are made without the rest. The fixed texts are looked up once per maker.
class ShopAdminRowMaker {
public:
    ShopAdminRowMaker(ShopMetaList metas, ShopMallScope scope, bool templateMode);
    // The node's row appended to out; none for a category in template mode.
    void add(const ShopAdminNode& n, QList<ShopAdminRow>& out);

private:
    QString statusText(int effective, int own);
    QString ageText(qint64 age);

    ShopMetaList m_metas;
    ShopMallScope m_scope;
    ShopMeta m_defaults;
    bool m_templateMode;
    QString m_rootTag, m_outsideTag, m_disabled, m_tplNone, m_tplSet, m_sensitive, m_banned, m_countryBan;
    QStringList m_idLine;  // the id's line around the id, put together per row
    QHash<int, QString> m_statusTexts;  // by effective and own status: a few over all the rows
    QHash<qint64, QString> m_ageTexts;
    QList<int> m_statusUp;  // the effective status at each depth along the present path
    int m_rootDepth = -1;   // inside the scope root's subtree: its depth
    bool m_rootSeen = false;
};

// The rows of the nodes: every node in category mode, the leaves in template mode.
QList<ShopAdminRow> shopAdminRows(const QList<ShopAdminNode>& nodes, const ShopMetaList& metas,
                                  const ShopMallScope& scope, bool templateMode);
// The banner's text: the root's path (or "#" and its id) and the hint, or the warning when it is banned or missing.
QString shopScopeBannerText(const QList<ShopAdminNode>& nodes, const ShopMallScope& scope);
QString shopScopeBannerText(const std::optional<QString>& rootPath, const ShopMallScope& scope);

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
    // Made once per change of the tree, metadata, scope or language, not per look. A long
    // tree is read a part per turn after its first rows: these give every row and node,
    // reading what is left first.
    const QList<ShopAdminRow>& rows();
    const QList<ShopAdminNode>& nodes();
    // At least the first n rows (fewer only when there are no more), reading no further
    // than those need; the list builds what it shows from these.
    const QList<ShopAdminRow>& rowsUpTo(qsizetype n);
    // Every node read, every row made and what the list held before freed: no later turn left.
    bool complete() const { return !m_walk && m_rowsFrom >= m_nodes.size() && m_retired.empty(); }
    // The scope banner's text, without reading the rest of the tree.
    QString scopeBannerText() const;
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
    // A tree came in: read in part or whole.
    bool hasTree() const { return m_walk || !m_nodes.isEmpty(); }
    // The rest read, made and freed over later turns, until everything is.
    void later();
    // A node more read and its row made, or a list held before freed: whether any is left.
    bool more();
    // Rows made up to n; nodes read as they need.
    void makeRows(qsizetype n);
    // Up to n more nodes read; the walk ended when the tree is read through.
    void readNodes(qsizetype n);
    // What the list held before a reload or change, freed on a later turn rather than in the one that shows the new.
    void retire();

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
    // While the tree is still being read: its reply, the walk through it and where the rows stand.
    std::shared_ptr<const Result> m_tree;
    std::unique_ptr<ShopAdminTreeWalk> m_walk;
    std::optional<ShopAdminRowMaker> m_maker;
    qsizetype m_rowsFrom = 0;  // the first node with no row made yet
    std::vector<std::shared_ptr<const void>> m_retired;
    PartBuilder m_more{this};
    bool m_reloadOnReturn = false;
};

// The template mode's own type, so the two routes never share one list in a route scope.
class ShopTemplateListController : public ShopAdminListController {
    Q_OBJECT
public:
    using ShopAdminListController::ShopAdminListController;
};

}  // namespace zk
