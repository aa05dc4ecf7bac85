#include "services/dict/server_dict_service.h"

#include "core/kv_box.h"
#include "core/uncaught_error.h"
#include "repositories/system/dict/dict_repository.h"
#include "services/dict/dict_tree_codec.h"

#include <QDebug>

#include <exception>

namespace zk {

namespace server_dict_detail {

QCoro::Task<> reloadQuietly(QPointer<ServerDictService> service, QString name) {
    if (!service) co_return;
    try {
        auto load = service->load(name);
        co_await load;
    } catch (const std::exception& e) {
        qWarning().noquote() << "dictionary" << name << "not reloaded:" << e.what();
    }
}

}  // namespace server_dict_detail

ServerDictService::ServerDictService(DictRepository* repo, KvBox* box, const Rx<QString>* language,
                                     const Clock* clock, QObject* parent)
    : QObject(parent), m_repo(repo), m_box(box), m_language(language), m_clock(clock) {}

void ServerDictService::onInit() {
    if (m_language && !m_languageLink) {
        m_languageLink = m_language->changes(this, [this](const QString&) { languageChanged(); });
    }
}

void ServerDictService::onClose() {
    QObject::disconnect(m_languageLink);
    m_languageLink = {};
}

QString ServerDictService::storageKey(const QString& name, const QString& language) {
    return QStringLiteral("dict:") + name + QLatin1Char(':') + language;
}

QString ServerDictService::language() const { return m_language ? m_language->get() : QString(); }

void ServerDictService::bump() { m_revision.set(m_revision.get() + 1); }

ServerDictService::TreePtr ServerDictService::readLocal(const QString& key) const {
    if (!m_box) return nullptr;
    const Json stored = m_box->value(key);
    if (!stored.is_string()) return nullptr;
    const std::optional<Json> doc = parseJson(stored.get<std::string>());
    if (!doc || !doc->is_object()) return nullptr;
    try {
        return std::make_shared<const DictTree>(dictTreeFromMap(*doc));
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<const DictTree> ServerDictService::tree(const QString& name) const {
    if (auto it = m_trees.constFind(name); it != m_trees.constEnd()) return *it;
    const QString key = storageKey(name, language());
    auto it = m_local.constFind(key);
    if (it == m_local.constEnd()) it = m_local.insert(key, readLocal(key));
    return *it;
}

QCoro::Task<std::shared_ptr<const DictTree>> ServerDictService::load(QString name, bool force) {
    if (!m_names.contains(name)) m_names.append(name);
    if (!force) {
        auto at = m_loadedAt.constFind(name);
        if (at != m_loadedAt.constEnd() && m_clock->monotonicMs() - *at < kFreshMs) co_return tree(name);
    }
    const QString key = storageKey(name, language());
    QPointer<ServerDictService> guard = this;
    auto flights = m_inFlight;  // the map outlives this service while the load runs
    std::function<QCoro::Task<TreePtr>()> start = [guard, name]() -> QCoro::Task<TreePtr> {
        if (!guard) co_return TreePtr();
        co_return co_await guard->fetch(name);
    };
    co_return co_await flights.run(key, std::move(start));
}

QCoro::Task<std::shared_ptr<const DictTree>> ServerDictService::fetch(QString name) {
    const QString lang = language();
    TreePtr current = tree(name);
    QPointer<ServerDictService> guard = this;
    QString held = current ? current->version : QString();
    // "unchanged" confirms a tree only when there is one: without it the tree itself is asked for once more.
    for (int ask = 0; ask < 2; ++ask) {
        auto request = m_repo->get(name, held);
        const Reply<DictPayload> reply = co_await request;
        if (!guard) co_return current;
        // A reply for the language before a switch is never stored or shown.
        if (language() != lang) co_return tree(name);
        if (!reply.ok()) co_return current;
        if (reply.value->unchanged) {
            if (!current) {
                held.clear();
                continue;
            }
            m_loadedAt.insert(name, m_clock->monotonicMs());
            if (!m_trees.contains(name)) {
                m_trees.insert(name, current);
                bump();
            }
            co_return current;
        }
        // Throws for a malformed tree before anything counts as loaded, so the next load asks again.
        auto parsed = std::make_shared<const DictTree>(dictTreeFromMap(reply.value->map));
        m_loadedAt.insert(name, m_clock->monotonicMs());
        const QString key = storageKey(name, lang);
        m_trees.insert(name, parsed);
        m_local.insert(key, parsed);
        if (m_box) m_box->put(key, Json(dictTreeToMap(*parsed).dump()));  // a failed write only costs the copy
        bump();
        co_return parsed;
    }
    // Still no tree: nothing is stored and nothing counts as loaded.
    qWarning().noquote() << "dictionary" << name << "answered unchanged without a tree";
    co_return current;
}

void ServerDictService::languageChanged() {
    m_trees.clear();
    m_local.clear();
    m_loadedAt.clear();
    bump();
    for (const QString& name : std::as_const(m_names)) {
        runDetached(server_dict_detail::reloadQuietly(this, name), QStringLiteral("dictionary reload"));
    }
}

}  // namespace zk
