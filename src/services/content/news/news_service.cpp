/*
 * Holds the news settings, the publish check, the read marks of the current account and the last
 * change event. Settings are loaded on demand through ensure(), and canPublish() builds on it.
 * Read marks follow the account: isRead() and markRead() first call syncOwner(), which swaps the
 * marks when the account differs.
 */
#include "services/content/news/news_service.h"

#include "core/kv_box.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "repositories/content/news/news_repository.h"

#include <QPointer>

namespace zk {

NewsService::NewsService(NewsRepository* repository, KvBox* box, std::function<QString()> account, QObject* parent)
    : QObject(parent), m_repository(repository), m_box(box), m_account(std::move(account)) {}

QCoro::Task<bool> NewsService::ensure(bool force) {
    // A forced call always sends its own request; the others stop at loaded settings or go through
    // the shared flight.
    if (force) co_return co_await load();
    if (m_loaded) co_return true;
    std::function<QCoro::Task<bool>()> start = [this] { return load(); };
    co_return co_await m_flight.run(std::move(start));
}

QCoro::Task<bool> NewsService::load() {
    if (!m_repository) co_return false;
    // The service may be destroyed while the request is out, so no member is touched after the
    // wait until this pointer is checked.
    QPointer<NewsService> self = this;
    const Result r = co_await m_repository->config();
    if (!self) co_return false;
    // A failed or malformed reply keeps the settings and lets the next call ask again.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return false;
    m_config.set(NewsConfig::fromMap(*r.value()));
    m_loaded = true;
    co_return true;
}

QString NewsService::publishBlockText(const NewsConfig& config) {
    if (config.publishblock == QLatin1String("pro")) return zk::tr(QStringLiteral("news_need_pro"));
    if (config.publishblock == QLatin1String("rank")) {
        return zk::tr(QStringLiteral("news_need_rank"), {{QStringLiteral("n"), QString::number(config.publishrank)}});
    }
    return {};
}

QCoro::Task<bool> NewsService::canPublish() {
    QPointer<NewsService> self = this;
    co_await ensure();
    if (!self) co_return false;
    // A block is checked against settings fetched now: the server may have lifted it.
    if (!m_config.get().publishblock.isEmpty()) {
        co_await ensure(true);
        if (!self) co_return false;
    }
    // If the refresh failed, the settings held before still decide. An empty text means publishing
    // may go ahead.
    const QString text = publishBlockText(m_config.get());
    if (text.isEmpty()) co_return true;
    SnackbarUtil::show(Result::fromError(text));
    co_return false;
}

NewsConfig NewsService::markConsented() {
    m_config.set(m_config.get().withConsent());
    return m_config.get();
}

void NewsService::syncOwner() {
    const QString sn = m_account ? m_account() : QString();
    const QString key = sn.isEmpty() ? QString() : kReadPrefix + sn;
    // An unset owner means never synced, while an empty key means nobody is signed in. Any change
    // of key drops the marks in memory, also those made while signed out.
    if (m_owner && *m_owner == key) return;
    m_owner = key;
    m_read.clear();
    m_readOrder.clear();
    if (key.isEmpty() || !m_box) return;
    const std::optional<Json> stored = m_box->get(key);
    if (!stored || !stored->is_array()) return;
    for (const Json& e : *stored) {
        const QString id = jsonText(e);
        // Duplicates are skipped to keep the set and the order list equal; otherwise evicting one
        // copy would unmark an id still listed.
        if (id.isEmpty() || m_read.contains(id)) continue;
        m_read.insert(id);
        m_readOrder << id;
    }
}

bool NewsService::isRead(const QString& newsid) {
    syncOwner();
    return m_read.contains(newsid);
}

void NewsService::markRead(const QString& newsid) {
    syncOwner();
    if (newsid.isEmpty() || m_read.contains(newsid)) return;
    m_read.insert(newsid);
    m_readOrder << newsid;
    while (m_readOrder.size() > kMaxRead) m_read.remove(m_readOrder.takeFirst());
    // Marks of nobody signed in stay in memory: the key is never written without an sn.
    if (m_box && m_owner && !m_owner->isEmpty()) {
        // Written oldest first, so after a reload the oldest mark is still the first to be
        // evicted.
        Json list = Json::array();
        for (const QString& id : std::as_const(m_readOrder)) list.push_back(id.toStdString());
        m_box->put(*m_owner, list);
    }
    // Rises only for a new mark; an empty or already read id has returned above.
    m_readRev.set(m_readRev.get() + 1);
}

NewsChange NewsService::notifyChange(const NewsChange& change) {
    // Every event is told, also one equal to the last.
    m_lastChange.update([&change](std::optional<NewsChange>& v) { v = change; });
    return change;
}

}  // namespace zk
