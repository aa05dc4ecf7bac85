#include "features/flow/forms/kyc_review_model.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/staff/admin/admin_kyc_api.h"

#include <QPointer>

namespace zk {

KycReviewModel::KycReviewModel(QString instid, bool open, std::shared_ptr<AdminKycApi> api, QObject* parent)
    : QObject(parent), m_instid(std::move(instid)), m_open(open), m_api(std::move(api)) {}

bool KycReviewModel::staleKey(const QString& key) {
    return key == QLatin1String("verify.kyc_changed") || key == QLatin1String("verify.kyc_not_pending");
}

ReviewGate KycReviewModel::gate() const {
    QMap<KycFileSlot, ReviewImageState> states;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) states.insert(it.key(), it.value().state);
    return kycReviewGate(m_stale, m_detail, states);
}

void KycReviewModel::start() {
    if (m_open) runDetached(load(), QStringLiteral("kyc review load"));
}

void KycReviewModel::retry() {
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("kyc review retry"));
}

void KycReviewModel::retryPhotos() { runDetached(retryFiles(), QStringLiteral("kyc review photos")); }

void KycReviewModel::setImages(const AdminKycDetail& detail) {
    m_images.clear();
    for (KycFileSlot slot : kKycFileSlots) {
        Image img;
        img.token = detail.files.value(slot);
        if (!img.token.isEmpty()) {
            img.state = ReviewImageState::Loading;
            img.serial = ++m_serials;
        }
        m_images.insert(slot, img);
    }
}

QCoro::Task<> KycReviewModel::load() {
    if (!m_open || !m_api) co_return;
    const quint64 ticket = m_gen.next();
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    QPointer<KycReviewModel> self(this);
    std::shared_ptr<AdminKycApi> api = m_api;
    std::optional<AdminKycDetail> got;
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
        setImages(*m_detail);
        Q_EMIT changed();
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AdminKycError& e) {
        if (staleKey(e.key())) {
            goStale(e);
            co_return;
        }
        m_errorText = e.text();
    } catch (...) {
        m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
    }
    m_detail.reset();
    m_images.clear();
    m_error = failure;
    Q_EMIT changed();
}

void KycReviewModel::goStale(const std::exception& error) {
    m_detail.reset();
    m_images.clear();
    m_loading = false;
    m_errorText = adminReviewErrorText(error);
    m_error = std::current_exception();
    m_stale = true;
    Q_EMIT changed();
    if (m_reloadInstance && m_reloadOnStale) runDetached(m_reloadInstance(), QStringLiteral("kyc review instance"));
}

QCoro::Task<> KycReviewModel::retryFiles() {
    QList<KycFileSlot> failed;
    for (KycFileSlot slot : kKycFileSlots) {
        if (m_images.value(slot).state == ReviewImageState::Failed) failed << slot;
    }
    if (failed.isEmpty() || !m_api) co_return;
    m_reloadOnStale = true;
    for (KycFileSlot slot : failed) m_images[slot].state = ReviewImageState::Loading;
    Q_EMIT changed();
    const quint64 ticket = m_gen.current();
    QPointer<KycReviewModel> self(this);
    std::shared_ptr<AdminKycApi> api = m_api;
    std::optional<AdminKycDetail> fresh;
    try {
        fresh = co_await api->detail(m_instid);
    } catch (const AdminKycError& e) {
        if (self && m_gen.isCurrent(ticket) && m_open && staleKey(e.key())) {
            m_gen.invalidate();
            goStale(e);
            co_return;
        }
    } catch (...) {
    }
    if (!self || !m_gen.isCurrent(ticket) || !m_open) co_return;
    for (KycFileSlot slot : failed) {
        Image& img = m_images[slot];
        if (!fresh) {
            img.state = ReviewImageState::Failed;
            continue;
        }
        img.token = fresh->files.value(slot);
        img.state = img.token.isEmpty() ? ReviewImageState::None : ReviewImageState::Loading;
        img.serial = img.token.isEmpty() ? 0 : ++m_serials;
    }
    Q_EMIT changed();
}

void KycReviewModel::imageShown(KycFileSlot slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial || it->state == ReviewImageState::Shown) return;
    it->state = ReviewImageState::Shown;
    Q_EMIT changed();
}

void KycReviewModel::imageFailed(KycFileSlot slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial) return;
    it->state = ReviewImageState::Failed;
    Q_EMIT changed();
}

void KycReviewModel::actFailed(const QString& key) {
    if (!m_open || !staleKey(key)) return;
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("kyc review reload"));
}

KycReviewModel::Loader KycReviewModel::loader(KycFileSlot slot) const {
    std::shared_ptr<AdminKycApi> api = m_api;
    const QString token = m_images.value(slot).token;
    return [api, token]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!api || token.isEmpty()) co_return std::nullopt;
        QByteArray bytes = co_await api->file(token);
        co_return bytes;
    };
}

}  // namespace zk
