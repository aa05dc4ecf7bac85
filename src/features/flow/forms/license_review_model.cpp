#include "features/flow/forms/license_review_model.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/staff/admin/admin_license_api.h"

#include <QPointer>

namespace zk {

LicenseReviewModel::LicenseReviewModel(QString instid, bool open, std::shared_ptr<AdminLicenseApi> api, QObject* parent)
    : QObject(parent), m_instid(std::move(instid)), m_open(open), m_api(std::move(api)) {}

bool LicenseReviewModel::staleKey(const QString& key) {
    return key == QLatin1String("shop.lic_not_pending") || key == QLatin1String("shop.not_found");
}

ReviewGate LicenseReviewModel::gate() const {
    QMap<int, ReviewImageState> states;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) states.insert(it.key(), it.value().state);
    return licenseReviewGate(m_stale, m_detail, states);
}

void LicenseReviewModel::start() {
    if (m_open) runDetached(load(), QStringLiteral("licence review load"));
}

void LicenseReviewModel::retry() {
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("licence review retry"));
}

void LicenseReviewModel::retryImages() { runDetached(retryFiles(), QStringLiteral("licence review images")); }

QCoro::Task<> LicenseReviewModel::load() {
    if (!m_open || !m_api) co_return;
    const quint64 ticket = m_gen.next();
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();
    QPointer<LicenseReviewModel> self(this);
    std::shared_ptr<AdminLicenseApi> api = m_api;
    std::optional<AdminLicenseDetail> got;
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
        for (const auto& [slot, token] : m_detail->files)
            if (!m_images.contains(slot)) m_images.insert(slot, Image{ReviewImageState::Loading, token, ++m_serials});
        Q_EMIT changed();
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const AdminLicenseError& e) {
        if (staleKey(e.key())) {
            goStale(e.text(), failure);
            co_return;
        }
        m_errorText = e.text();
    } catch (...) {
        m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
    }
    m_error = failure;
    m_detail.reset();
    m_images.clear();
    Q_EMIT changed();
}

void LicenseReviewModel::goStale(const QString& text, std::exception_ptr error) {
    m_gen.invalidate();
    m_detail.reset();
    m_images.clear();
    m_loading = false;
    m_errorText = text;
    m_error = std::move(error);
    m_stale = true;
    Q_EMIT changed();
    if (m_reloadInstance && m_reloadOnStale) runDetached(m_reloadInstance(), QStringLiteral("licence review instance"));
}

QCoro::Task<> LicenseReviewModel::retryFiles() {
    QList<int> failed;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        if (it->state == ReviewImageState::Failed) failed << it.key();
    if (failed.isEmpty() || !m_api) co_return;
    m_reloadOnStale = true;
    for (int slot : failed) m_images[slot].state = ReviewImageState::Loading;
    Q_EMIT changed();
    const quint64 ticket = m_gen.current();
    QPointer<LicenseReviewModel> self(this);
    std::shared_ptr<AdminLicenseApi> api = m_api;
    std::optional<AdminLicenseDetail> fresh;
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
        } catch (const AdminLicenseError& e) {
            if (staleKey(e.key())) {
                goStale(e.text(), failure);
                co_return;
            }
        } catch (...) {
        }
    }
    // The detail on screen stays; the fresh read only lends its tokens.
    for (int slot : failed) {
        const QString token = fresh ? fresh->token(slot) : QString();
        m_images[slot] = token.isEmpty() ? Image{ReviewImageState::Failed, {}, 0}
                                         : Image{ReviewImageState::Loading, token, ++m_serials};
    }
    Q_EMIT changed();
}

void LicenseReviewModel::imageShown(int slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial || it->state == ReviewImageState::Shown) return;
    it->state = ReviewImageState::Shown;
    Q_EMIT changed();
}

void LicenseReviewModel::imageFailed(int slot, quint64 serial) {
    auto it = m_images.find(slot);
    if (it == m_images.end() || it->serial != serial) return;
    it->state = ReviewImageState::Failed;
    Q_EMIT changed();
}

void LicenseReviewModel::actFailed(const QString& key) {
    if (!m_open || !staleKey(key)) return;
    m_reloadOnStale = true;
    runDetached(load(), QStringLiteral("licence review reload"));
}

LicenseReviewModel::Loader LicenseReviewModel::loader(int slot) const {
    std::shared_ptr<AdminLicenseApi> api = m_api;
    const QString token = m_images.value(slot).token;
    return [api, token]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!api || token.isEmpty()) co_return std::nullopt;
        QByteArray bytes = co_await api->file(token);
        co_return bytes;
    };
}

}  // namespace zk
