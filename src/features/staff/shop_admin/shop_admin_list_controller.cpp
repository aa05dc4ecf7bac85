/*
 * Turns a category tree, its metadata and the mall scope into the rows of a staff list, a little
 * at a time. load() fetches the three replies; a walk then reads the tree into m_nodes, and a row
 * maker turns those nodes, strictly in order, into m_rows. Rows are made when the list asks
 * through rowsUpTo(), and the rest on later turns by more(). Replaced data is parked in m_retired
 * and freed one piece a turn, so a large reply isn't destroyed at one go. A step of m_shown tells
 * the list to ask again.
 */
#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include "core/translator.h"

#include <QDebug>

#include <algorithm>
#include <limits>
#include <QPointer>

namespace zk {

ShopAdminRowMaker::ShopAdminRowMaker(ShopMetaList metas, ShopMallScope scope, bool templateMode)
    : m_metas(std::move(metas)), m_scope(std::move(scope)), m_templateMode(templateMode),
      // The same few texts on thousands of rows: looked up once.
      m_rootTag(zk::tr(QStringLiteral("shop_scope_root_tag"))), m_outsideTag(zk::tr(QStringLiteral("shop_scope_outside_tag"))),
      m_disabled(zk::tr(QStringLiteral("dict_disabled"))), m_tplNone(zk::tr(QStringLiteral("shop_admin_tpl_none"))),
      m_tplSet(zk::tr(QStringLiteral("shop_admin_tpl_set"))), m_sensitive(zk::tr(QStringLiteral("shop_admin_sensitive"))),
      m_banned(zk::tr(QStringLiteral("shop_admin_banned"))), m_countryBan(zk::tr(QStringLiteral("shop_admin_country_ban"))) {
    // The id's line translated once, its text around the id put together per row.
    const QString idMark = QStringLiteral("\u0001\u0002\u0001");
    // Splitting at the mark leaves the pieces around the id: a text of the form A-id-B gives A and
    // B, and add() puts the id back between them. A text without the id stays one piece.
    m_idLine = zk::tr(QStringLiteral("dict_id"), {{QStringLiteral("id"), idMark}}).split(idMark);
}

// Texts are cached per pair of statuses. The effective status is the highest on the path, so when
// it differs from the category's own it comes from an ancestor and is worded as inherited.
QString ShopAdminRowMaker::statusText(int effective, int own) {
    // The key is unique while own stays within 0 to 7: effective 2 with own 0 gives 16, with own 2
    // it gives 18.
    auto text = m_statusTexts.find(effective * 8 + own);
    if (text != m_statusTexts.end()) return *text;
    const QString label = zk::tr(ShopCatStatus::label(effective));
    return *m_statusTexts.insert(effective * 8 + own, effective == own ? label
                                                                       : zk::tr(QStringLiteral("shop_admin_status_inherit"),
                                                                                {{QStringLiteral("s"), label}}));
}

QString ShopAdminRowMaker::ageText(qint64 age) {
    auto text = m_ageTexts.find(age);
    if (text == m_ageTexts.end())
        text = m_ageTexts.insert(age, zk::tr(QStringLiteral("shop_admin_age_n"), {{QStringLiteral("n"), QString::number(age)}}));
    return *text;
}

// Nodes must come in tree order, parents before children and none left out, because the ancestors'
// statuses and the scope's subtree are carried from one call to the next.
void ShopAdminRowMaker::add(const ShopAdminNode& n, QList<ShopAdminRow>& out) {
    const ShopMeta* found = m_metas.find(n.id);
    // The highest status among the category and its ancestors.
    while (m_statusUp.size() > n.depth) m_statusUp.removeLast();
    // With [0, 2] left from the ancestors and an own status of 1 at depth 2, the result is 2 and
    // the stack becomes [0, 2, 2]. A following node at depth 1 first cuts it back to [0].
    const int status = std::max(m_statusUp.isEmpty() ? 0 : m_statusUp.last(), found ? found->status : 0);
    m_statusUp.append(status);
    // The scope's subtree: its root's first appearance and what follows deeper than it.
    bool inside = false;
    if (!m_scope.rootCatid.isEmpty()) {
        // With the root at depth 1, nodes at depth 2 and deeper are inside, and the next one at
        // depth 1 or less ends the subtree.
        if (m_rootDepth >= 0 && n.depth <= m_rootDepth) m_rootDepth = -1;
        inside = m_rootDepth >= 0;
        if (!m_rootSeen && n.id == m_scope.rootCatid) {
            m_rootSeen = true;
            m_rootDepth = n.depth;
            inside = true;
        }
    }
    // Template mode lists leaves only, so a call may append no row. The return stands after the
    // updates above, which each node has to go through.
    if (m_templateMode && !n.leaf) return;
    const ShopMeta& meta = found ? *found : m_defaults;
    // The parts joined by " · " as they come, without a list per row.
    QString subtitle;
    subtitle.reserve(m_idLine.first().size() + n.id.size() + 96);
    subtitle.append(m_idLine.first());
    for (qsizetype p = 1; p < m_idLine.size(); ++p) subtitle.append(n.id).append(m_idLine.at(p));
    const auto add = [&subtitle](const QString& part) { subtitle.append(QStringLiteral(" · ")).append(part); };
    if (!m_templateMode && !m_scope.rootCatid.isEmpty()) {
        if (n.id == m_scope.rootCatid)
            add(m_rootTag);
        else if (!inside)
            add(m_outsideTag);
    }
    if (!n.active) add(m_disabled);
    if (!m_templateMode && status != 0) add(statusText(status, meta.status));
    if (m_templateMode) {
        add(meta.tmpl.isEmpty() ? m_tplNone : m_tplSet);
    } else {
        if (meta.sensitive) add(m_sensitive);
        if (meta.minAge > 0) add(ageText(meta.minAge));
        if (meta.banned) add(m_banned);
        if (m_metas.hasBans(n.id)) add(m_countryBan);
    }
    ShopAdminRow row;
    row.node = n;
    row.title = m_templateMode ? n.path : n.name;
    row.subtitle = std::move(subtitle);
    // Depth 2 gives 16 + 48 = 64. Template rows stay flat, since their title is the whole path.
    row.indent = m_templateMode ? 16 : 16 + 24 * n.depth;
    row.muted = !n.active;
    out.append(std::move(row));
}

// Makes the whole list at once with the same row maker; the node count is an upper bound, as a
// node gives one row at most.
QList<ShopAdminRow> shopAdminRows(const QList<ShopAdminNode>& nodes, const ShopMetaList& metas,
                                  const ShopMallScope& scope, bool templateMode) {
    ShopAdminRowMaker maker(metas, scope, templateMode);
    QList<ShopAdminRow> rows;
    rows.reserve(nodes.size());
    for (const ShopAdminNode& n : nodes) maker.add(n, rows);
    return rows;
}

QString shopScopeBannerText(const std::optional<QString>& rootPath, const ShopMallScope& scope) {
    // A root that isn't in the tree is named by its id, so 42 shows as #42.
    const QString name = rootPath ? *rootPath : QStringLiteral("#") + scope.rootCatid;
    const bool blocked = scope.rootBanned || scope.rootMissing;
    return zk::tr(QStringLiteral("shop_scope_banner"), {{QStringLiteral("name"), name}}) + QLatin1Char('\n') +
           zk::tr(blocked ? QStringLiteral("shop_scope_banner_banned") : QStringLiteral("shop_scope_banner_hint"));
}

QString shopScopeBannerText(const QList<ShopAdminNode>& nodes, const ShopMallScope& scope) {
    std::optional<QString> path;
    for (const ShopAdminNode& n : nodes) {
        if (n.id == scope.rootCatid) path = n.path;
    }
    return shopScopeBannerText(path, scope);
}

ShopAdminListController::ShopAdminListController(ShopAdminListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopAdminListController::onInit() {
    BaseController::onInit();
    retranslate();
    reload();
}

void ShopAdminListController::retranslate() {
    updateTitle(zk::tr(m_deps.templateMode ? QStringLiteral("shop_admin_template") : QStringLiteral("shop_admin_category")));
    // The rows' texts are in the language too.
    if (hasTree()) refresh();
}

// Clears the rows and the maker together: the maker's state belongs to the nodes already passed,
// so a new one has to start again at node 0. The nodes themselves are kept.
void ShopAdminListController::retire() {
    if (!m_rows.isEmpty()) m_retired.push_back(std::make_shared<const QList<ShopAdminRow>>(std::move(m_rows)));
    m_rows = {};
    // It holds the metadata it was made with, perhaps the last hold on an older reply.
    if (m_maker) m_retired.push_back(std::make_shared<const ShopAdminRowMaker>(std::move(*m_maker)));
    m_maker.reset();
    m_rowsFrom = 0;
    later();
}

void ShopAdminListController::refresh() {
    // Only the rows the list shows are made now (it asks for them as it redraws); the rest on later turns.
    retire();
    m_shown.set(m_shown.get() + 1);
}

// Makes rows until there are n, reading on in the tree when the nodes run out. The list may end up
// shorter than n once the tree is exhausted.
void ShopAdminListController::makeRows(qsizetype n) {
    // Made on first need, so it takes the metadata, scope and language in force at that time.
    if (!m_maker) m_maker.emplace(m_metas, m_scope, m_deps.templateMode);
    while (m_rows.size() < n) {
        if (m_rowsFrom < m_nodes.size()) {
            m_maker->add(m_nodes.at(m_rowsFrom++), m_rows);
            continue;
        }
        if (!m_walk) break;
        // Template mode skips the categories: a few nodes more than rows.
        readNodes(std::max<qsizetype>(n - m_rows.size(), 16));
    }
}

// The walk reads the tree in place, so it is dropped before the tree is given up.
void ShopAdminListController::readNodes(qsizetype n) {
    if (!m_walk) return;
    m_walk->next(n, m_nodes);
    if (!m_walk->done()) return;
    // Read through: the reply goes on a later turn.
    m_walk.reset();
    m_retired.push_back(std::move(m_tree));
    m_tree.reset();
    later();
}

// The reference is to the live list: it may hold more or fewer than n rows, later calls extend it
// and retire() empties it.
const QList<ShopAdminRow>& ShopAdminListController::rowsUpTo(qsizetype n) {
    makeRows(n);
    return m_rows;
}

const QList<ShopAdminRow>& ShopAdminListController::rows() { return rowsUpTo(std::numeric_limits<qsizetype>::max()); }

const QList<ShopAdminNode>& ShopAdminListController::nodes() {
    while (m_walk) readNodes(std::numeric_limits<qsizetype>::max());
    return m_nodes;
}

// One run of turns is enough, because more() looks at the current state afresh on each turn.
void ShopAdminListController::later() {
    if (!complete() && !m_more.running()) m_more.startWhile([this] { return more(); });
}

// Does one piece of work a turn: first freeing, then reading, then making rows still owed. The
// answer tells whether another turn is needed.
bool ShopAdminListController::more() {
    // What went is freed a list a part: a part of its own, not beside reading.
    if (!m_retired.empty()) {
        m_retired.pop_back();
    } else if (m_walk) {
        const qsizetype read = m_nodes.size();
        // If all earlier nodes have their rows, the new node's row is made at once. After a
        // refresh in mid-reading the rows lag behind, and the last branch catches up once the tree
        // is read.
        readNodes(1);
        // The rows of what was read, so that nothing is left to make once the tree is read.
        if (m_rowsFrom >= read) {
            if (!m_maker) m_maker.emplace(m_metas, m_scope, m_deps.templateMode);
            while (m_rowsFrom < m_nodes.size()) m_maker->add(m_nodes.at(m_rowsFrom++), m_rows);
        }
    } else if (m_rowsFrom < m_nodes.size()) {
        // One more row; in template mode this passes over categories until a leaf turns up or the
        // nodes end.
        makeRows(m_rows.size() + 1);
    }
    return !complete();
}

QString ShopAdminListController::scopeBannerText() const {
    // The root may not have reached m_nodes yet while the tree is being read, so the walk is asked
    // for its path.
    if (m_walk) return shopScopeBannerText(m_walk->pathOf(m_scope.rootCatid), m_scope);
    return shopScopeBannerText(m_nodes, m_scope);
}

void ShopAdminListController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

// Shows the new scope at once from the data in hand; the flag makes a waiting open() reload when
// its page returns, even if that page reports no write.
void ShopAdminListController::takeScope(ShopMallScope scope) {
    m_reloadOnReturn = true;
    m_scope = std::move(scope);
    refresh();
}

// Members are replaced only after all replies have arrived, so a failed reload leaves the present
// list standing and reports by toast.
QCoro::Task<> ShopAdminListController::load() {
    QPointer<ShopAdminListController> guard = this;
    if (!hasTree()) m_loadState.set(LoadState::loading);
    m_errorText.clear();
    m_error.reset();
    // Copied to locals because the controller may be gone after an await; until the guard is
    // checked, only locals are used.
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    const bool templateMode = m_deps.templateMode;
    QString failed;
    std::optional<Result> failure;
    try {
        if (!m_deps.dict || !api) throw ShopAdminError(Result());
        auto reading = m_deps.dict();
        // Kept while the tree is read in parts: the walk reads it in place.
        auto dict = std::make_shared<const Result>(co_await reading);
        if (!dict->isSuccess() || !dict->value() || !dict->value()->is_object()) throw ShopAdminError(*dict);
        ShopMetaList metas = co_await api->metaList();
        ShopMallScope scope;
        if (!templateMode) scope = co_await api->mallScope();
        if (!guard || isClosed()) co_return;
        // The nodes read so far and the tree they came from go with the rows, freed on a later turn.
        m_walk.reset();
        // The walk went first, since it reads this tree.
        if (m_tree) m_retired.push_back(std::move(m_tree));
        if (!m_nodes.isEmpty()) m_retired.push_back(std::make_shared<const QList<ShopAdminNode>>(std::move(m_nodes)));
        m_nodes = {};
        m_tree = std::move(dict);
        m_walk = std::make_unique<ShopAdminTreeWalk>(*m_tree->value());
        m_retired.push_back(std::make_shared<const ShopMetaList>(std::move(m_metas)));
        m_metas = std::move(metas);
        m_scope = std::move(scope);
        // Comes after the new tree and walk are in place, so that the turns it starts find the new
        // work.
        retire();
        m_loadState.set(LoadState::ready);
        m_shown.set(m_shown.get() + 1);
        co_return;
    } catch (const ShopAdminError& e) {
        failed = e.text();
        failure = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop admin: list load failed" << e.what();
        failed = zk::tr(QStringLiteral("sys_load_failed"));
    }
    // Checked again, since an exception can also arrive after the controller has closed or gone.
    if (!guard || isClosed()) co_return;
    m_errorText = failed;
    m_error = failure;
    if (!hasTree()) {
        m_loadState.set(LoadState::failed);
    } else {
        toast(failed, MessageType::error);
    }
}

// Finds the node by reading the rest of the tree if need be, and keeps a copy, as a reload may
// replace m_nodes while the page is open.
QCoro::Task<> ShopAdminListController::open(QString id) {
    QPointer<ShopAdminListController> guard = this;
    std::optional<ShopAdminNode> node;
    for (const ShopAdminNode& n : nodes()) {
        if (n.id == id) node = n;
    }
    if (!node || !m_deps.open) co_return;
    // Cleared before opening, so that only a takeScope() during this visit counts.
    m_reloadOnReturn = false;
    auto opening = m_deps.open(this, *node);
    const bool wrote = co_await opening;
    if (!guard || isClosed()) co_return;
    if (wrote || m_reloadOnReturn) co_await load();
}

// Saves an empty root, which removes the scope. A second call while one is running does nothing.
QCoro::Task<> ShopAdminListController::restoreAll() {
    if (m_restoring.get() || !m_deps.api) co_return;
    QPointer<ShopAdminListController> guard = this;
    m_restoring.set(true);
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    // The version sent is the one last read; an outdated one comes back as the conflict handled
    // below.
    auto saving = api->saveScope(QString(), m_scope.version);
    const WriteOutcome<ShopMallScope> outcome = co_await saving;
    if (!guard || isClosed()) co_return;
    // Released before the outcome is handled, so a reload that follows doesn't hold it.
    m_restoring.set(false);
    switch (outcome.end()) {
        case WriteEnd::done:
            // The answer brings the saved scope with the version for the next save, so the rows
            // are remade without a reload.
            m_scope = outcome.value();
            refresh();
            toast(zk::tr(QStringLiteral("shop_scope_restored")), MessageType::success);
            break;
        case WriteEnd::unknown:
            // No answer is read back the same way: the write may have been made.
            co_await load();
            break;
        case WriteEnd::refused:
            // The scope's version was outdated: everything is read again.
            if (outcome.failure().key() == QLatin1String("shop.conflict")) co_await load();
            break;
        case WriteEnd::left:
            break;
    }
}

}  // namespace zk
