#include "features/flow/forms/entity_review_model.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/staff/admin/admin_entity_api.h"

#include <QPointer>

namespace zk {

EntityReviewModel::EntityReviewModel(QString instid, bool open, std::shared_ptr<AdminEntityApi> api, QObject* parent)
    : QObject(parent), m_instid(std::move(instid)), m_open(open), m_api(std::move(api)) {}

bool EntityReviewModel::staleKey(const QString& key) {
    return key == QLatin1String("entity.changed") || key == QLatin1String("entity.not_pending");
}

std::optional<EntityReviewModel::Image> EntityReviewModel::image(const QString& slot) const {
    const auto it = m_images.constFind(slot);
    if (it == m_images.constEnd()) return std::nullopt;
    return *it;
}

ReviewGate EntityReviewModel::gate() const {
    QMap<QString, ReviewImageState> states;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) states.insert(it.key(), it.value().state);
    return entityReviewGate(m_stale, m_detail, states);
}

void EntityReviewModel::start() {
    if (m_open) runDetached(load(), QStringLiteral("entity review load"));
}

void EntityReviewModel::retry() {
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("entity review retry"));
}

void EntityReviewModel::retryDocuments() { runDetached(retryFiles(), QStringLiteral("entity review documents")); }

QCoro::Task<> EntityReviewModel::load() {
    if (!m_open || !m_api) co_return;
    const quint64 ticket = m_gen.next();
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    QPointer<EntityReviewModel> self(this);
    std::shared_ptr<AdminEntityApi> api = m_api;
    std::optional<AdminEntityDetail> got;
    std::exception_ptr failure;
    try {
        got = co_await api->detail(m_instid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_gen.isCurrent(ticket) || !m_open) co_return;
    m_loading = false;
    if (got) {
        m_stale = false;
        m_error = nullptr;
        m_detail = std::move(got);
        m_images.clear();
        for (const auto& [slot, token] : m_detail->files) m_images.insert(slot, Image{ReviewImageState::Loading, token, ++m_serials});
        Q_EMIT changed();
        co_return;
    }
    m_error = failure;
    try {
        std::rethrow_exception(failure);
    } catch (const AdminEntityError& e) {
        if (staleKey(e.key())) {
            goStale(e.text());
            co_return;
        }
        m_errorText = e.text();
    } catch (...) {
        m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
    }
    m_detail.reset();
    m_images.clear();
    Q_EMIT changed();
}

void EntityReviewModel::goStale(const QString& text) {
    m_gen.invalidate();
    m_detail.reset();
    m_images.clear();
    m_loading = false;
    m_errorText = text;
    m_stale = true;
    Q_EMIT changed();
    if (m_reloadInstance && m_reloadOnStale) runDetached(m_reloadInstance(), QStringLiteral("entity review instance"));
}

QCoro::Task<> EntityReviewModel::retryFiles() {
    QStringList failed;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        if (it->state == ReviewImageState::Failed) failed << it.key();
    if (failed.isEmpty() || !m_api) co_return;
    m_reloadOnStale = true;
    for (const QString& slot : failed) m_images[slot].state = ReviewImageState::Loading;
    Q_EMIT changed();
    const quint64 ticket = m_gen.current();
    QPointer<EntityReviewModel> self(this);
    std::shared_ptr<AdminEntityApi> api = m_api;
    std::optional<AdminEntityDetail> fresh;
    std::exception_ptr failure;
    try {
        fresh = co_await api->detail(m_instid);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_gen.isCurrent(ticket) || !m_open) co_return;
    if (!fresh) {
        try {
            std::rethrow_exception(failure);
        } catch (const AdminEntityError& e) {
            if (staleKey(e.key())) {
                m_error = failure;
                goStale(e.text());
                co_return;
            }
        } catch (...) {
        }
        for (const QString& slot : failed) m_images[slot].state = ReviewImageState::Failed;
        Q_EMIT changed();
        co_return;
    }
    if (!m_detail || !m_detail->sameSubmission(*fresh)) {
        m_error = std::make_exception_ptr(AdminEntityFormatError("admin_entity.changed"));
        goStale(zk::tr(QStringLiteral("entity_review_changed")));
        co_return;
    }
    // The detail on screen stays; the fresh read only lends its tokens.
    for (const QString& slot : failed) {
        const QString token = fresh->token(slot);
        if (token.isEmpty()) {
            m_images.remove(slot);
            continue;
        }
        m_images[slot] = Image{ReviewImageState::Loading, token, ++m_serials};
    }
    Q_EMIT changed();
}

void EntityReviewModel::imageShown(const QString& slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial || it->state == ReviewImageState::Shown) return;
    it->state = ReviewImageState::Shown;
    Q_EMIT changed();
}

void EntityReviewModel::imageFailed(const QString& slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial) return;
    it->state = ReviewImageState::Failed;
    Q_EMIT changed();
}

void EntityReviewModel::actFailed(const QString& key) {
    if (!m_open || !staleKey(key)) return;
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("entity review reload"));
}

EntityReviewModel::Loader EntityReviewModel::loader(const QString& slot) const {
    std::shared_ptr<AdminEntityApi> api = m_api;
    const QString token = m_images.value(slot).token;
    return [api, token]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!api || token.isEmpty()) co_return std::nullopt;
        QByteArray bytes = co_await api->file(token);
        co_return bytes;
    };
}

}  // namespace zk
