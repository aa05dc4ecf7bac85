/*
 * Fetches the tags of one type and emits changed() when a load starts and again once tags or a
 * UgcFailure came back. Tags of an earlier load stay through a failed one.
 */
#include "page_parts/content/ugc/ugc_tag_source.h"

#include "core/uncaught_error.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"

namespace zk {

UgcTagSource::UgcTagSource(UgcRepository* repository, int type, QObject* parent)
    : QObject(parent), m_repository(repository), m_type(type) {}

UgcTagSource::~UgcTagSource() {
    *m_alive = false;
}

void UgcTagSource::reload() {
    runDetached(load(), QStringLiteral("ugc tags"));
}

QCoro::Task<> UgcTagSource::load() {
    m_failed = false;
    Q_EMIT changed();
    std::weak_ptr<bool> alive = m_alive;
    if (!m_repository) {
        m_failed = true;
        Q_EMIT changed();
        co_return;
    }
    try {
        QList<UgcTag> got = co_await m_repository->tags(m_type);
        // The weak pointer expires with the source, so no member is touched after its deletion.
        if (alive.expired()) co_return;
        m_tags = std::move(got);
    } catch (const UgcFailure&) {
        if (alive.expired()) co_return;
        m_failed = true;
    }
    Q_EMIT changed();
}

}  // namespace zk
