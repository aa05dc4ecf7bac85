#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include "core/translator.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace shop_admin_list_controller_detail {

QString statusText(int effective, int own) {
    const QString label = zk::tr(ShopCatStatus::label(effective));
    if (effective == own) return label;
    return zk::tr(QStringLiteral("shop_admin_status_inherit"), {{QStringLiteral("s"), label}});
}

}  // namespace shop_admin_list_controller_detail

QList<ShopAdminRow> shopAdminRows(const QList<ShopAdminNode>& nodes, const ShopMetaList& metas,
                                  const ShopMallScope& scope, bool templateMode) {
    namespace d = shop_admin_list_controller_detail;
    const QList<int> effective = shopAdminEffectiveStatusList(nodes, [&metas](const QString& id) {
        const ShopMeta* meta = metas.find(id);
        return meta ? meta->status : 0;
    });
    const QSet<QString> inside = shopScopeSubtree(nodes, scope.rootCatid);
    // The same few texts on thousands of rows: looked up once.
    const QString rootTag = zk::tr(QStringLiteral("shop_scope_root_tag")),
                  outsideTag = zk::tr(QStringLiteral("shop_scope_outside_tag")),
                  disabled = zk::tr(QStringLiteral("dict_disabled")), tplNone = zk::tr(QStringLiteral("shop_admin_tpl_none")),
                  tplSet = zk::tr(QStringLiteral("shop_admin_tpl_set")), sensitive = zk::tr(QStringLiteral("shop_admin_sensitive")),
                  banned = zk::tr(QStringLiteral("shop_admin_banned")), countryBan = zk::tr(QStringLiteral("shop_admin_country_ban"));
    // The status texts by effective and own status: a few pairs over all the rows.
    QHash<int, QString> statusTexts;
    // The ages likewise, and the id's line translated once: its text around the id, put together per row.
    QHash<int, QString> ageTexts;
    const QString idMark = QStringLiteral("\u0001\u0002\u0001");
    const QStringList idLine = zk::tr(QStringLiteral("dict_id"), {{QStringLiteral("id"), idMark}}).split(idMark);
    const ShopMeta defaults;
    QList<ShopAdminRow> rows;
    rows.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const ShopAdminNode& n = nodes.at(i);
        if (templateMode && !n.leaf) continue;
        const ShopMeta* found = metas.find(n.id);
        const ShopMeta& meta = found ? *found : defaults;
        // The parts joined by " · " as they come, without a list per row.
        QString subtitle;
        subtitle.reserve(idLine.first().size() + n.id.size() + 96);
        subtitle.append(idLine.first());
        for (qsizetype p = 1; p < idLine.size(); ++p) subtitle.append(n.id).append(idLine.at(p));
        const auto add = [&subtitle](const QString& part) { subtitle.append(QStringLiteral(" · ")).append(part); };
        if (!templateMode && !scope.rootCatid.isEmpty()) {
            if (n.id == scope.rootCatid)
                add(rootTag);
            else if (!inside.contains(n.id))
                add(outsideTag);
        }
        if (!n.active) add(disabled);
        const int status = effective.at(i);
        if (!templateMode && status != 0) {
            auto text = statusTexts.find(status * 8 + meta.status);
            if (text == statusTexts.end())
                text = statusTexts.insert(status * 8 + meta.status, d::statusText(status, meta.status));
            add(*text);
        }
        if (templateMode) {
            add(meta.tmpl.isEmpty() ? tplNone : tplSet);
        } else {
            if (meta.sensitive) add(sensitive);
            if (meta.minAge > 0)
            {
                auto text = ageTexts.find(meta.minAge);
                if (text == ageTexts.end())
                    text = ageTexts.insert(meta.minAge, zk::tr(QStringLiteral("shop_admin_age_n"),
                                                               {{QStringLiteral("n"), QString::number(meta.minAge)}}));
                add(*text);
            }
            if (meta.banned) add(banned);
            if (metas.hasBans(n.id)) add(countryBan);
        }
        ShopAdminRow row;
        row.node = n;
        row.title = templateMode ? n.path : n.name;
        row.subtitle = std::move(subtitle);
        row.indent = templateMode ? 16 : 16 + 24 * n.depth;
        row.muted = !n.active;
        rows.append(std::move(row));
    }
    return rows;
}

QString shopScopeBannerText(const QList<ShopAdminNode>& nodes, const ShopMallScope& scope) {
    QString name = QStringLiteral("#") + scope.rootCatid;
    for (const ShopAdminNode& n : nodes) {
        if (n.id == scope.rootCatid) name = n.path;
    }
    const bool blocked = scope.rootBanned || scope.rootMissing;
    return zk::tr(QStringLiteral("shop_scope_banner"), {{QStringLiteral("name"), name}}) + QLatin1Char('\n') +
           zk::tr(blocked ? QStringLiteral("shop_scope_banner_banned") : QStringLiteral("shop_scope_banner_hint"));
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
    if (!m_nodes.isEmpty()) refresh();
}

void ShopAdminListController::refresh() {
    m_rows = shopAdminRows(m_nodes, m_metas, m_scope, m_deps.templateMode);
    m_shown.set(m_shown.get() + 1);
}

void ShopAdminListController::toast(const QString& text, MessageType kind) const {
    if (m_deps.toast) m_deps.toast(text, kind);
}

void ShopAdminListController::takeScope(ShopMallScope scope) {
    m_reloadOnReturn = true;
    m_scope = std::move(scope);
    refresh();
}

QCoro::Task<> ShopAdminListController::load() {
    QPointer<ShopAdminListController> guard = this;
    if (m_nodes.isEmpty()) m_loadState.set(LoadState::loading);
    m_errorText.clear();
    m_error.reset();
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    const bool templateMode = m_deps.templateMode;
    QString failed;
    std::optional<Result> failure;
    try {
        if (!m_deps.dict || !api) throw ShopAdminError(Result());
        auto reading = m_deps.dict();
        const Result dict = co_await reading;
        if (!dict.isSuccess() || !dict.value() || !dict.value()->is_object()) throw ShopAdminError(dict);
        ShopMetaList metas = co_await api->metaList();
        ShopMallScope scope;
        if (!templateMode) scope = co_await api->mallScope();
        if (!guard || isClosed()) co_return;
        m_nodes = ShopAdminNode::flatten(*dict.value());
        m_metas = std::move(metas);
        m_scope = std::move(scope);
        m_loadState.set(LoadState::ready);
        refresh();
        co_return;
    } catch (const ShopAdminError& e) {
        failed = e.text();
        failure = e.result();
    } catch (const std::exception& e) {
        qWarning().noquote() << "shop admin: list load failed" << e.what();
        failed = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!guard || isClosed()) co_return;
    m_errorText = failed;
    m_error = failure;
    if (m_nodes.isEmpty()) {
        m_loadState.set(LoadState::failed);
    } else {
        toast(failed, MessageType::error);
    }
}

QCoro::Task<> ShopAdminListController::open(QString id) {
    QPointer<ShopAdminListController> guard = this;
    std::optional<ShopAdminNode> node;
    for (const ShopAdminNode& n : m_nodes) {
        if (n.id == id) node = n;
    }
    if (!node || !m_deps.open) co_return;
    m_reloadOnReturn = false;
    auto opening = m_deps.open(this, *node);
    const bool wrote = co_await opening;
    if (!guard || isClosed()) co_return;
    if (wrote || m_reloadOnReturn) co_await load();
}

QCoro::Task<> ShopAdminListController::restoreAll() {
    if (m_restoring.get() || !m_deps.api) co_return;
    QPointer<ShopAdminListController> guard = this;
    m_restoring.set(true);
    auto conflict = std::make_shared<bool>(false);
    std::shared_ptr<ShopAdminApi> api = m_deps.api;
    auto saving = api->saveScope(QString(), m_scope.version, [conflict](const Result& r) {
        *conflict = r.key() == QLatin1String("shop.conflict");
    });
    const std::optional<ShopMallScope> scope = co_await saving;
    if (!guard || isClosed()) co_return;
    m_restoring.set(false);
    if (scope) {
        m_scope = *scope;
        refresh();
        toast(zk::tr(QStringLiteral("shop_scope_restored")), MessageType::success);
        co_return;
    }
    // The scope's version was outdated: everything is read again.
    if (*conflict) co_await load();
}

}  // namespace zk
