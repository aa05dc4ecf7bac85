/*
 * Loads the figures of one target for the chosen window and publishes each step through m_state. A
 * load first shows what the cache holds under key(), then awaits the cache's answer, or the
 * repository's own when there is no cache. Each load takes a ticket from m_gen, so when a newer
 * one has started the older result is not written.
 */
#include "page_parts/content/ugc/ugc_stats_controller.h"

#include "repositories/content/ugc/ugc_repository.h"

#include <QPointer>

#include <memory>

namespace zk {

namespace ugc_stats_controller_detail {

// A free coroutine keeps its arguments in its own frame; the captures of a coroutine lambda would
// go with the lambda.
QCoro::Task<std::optional<UgcStats>> fetchStats(UgcRepository* repo, int days, QString target,
                                                std::shared_ptr<std::optional<UgcFailure>> failure) {
    try {
        co_return co_await repo->stats(days, target);
    } catch (const UgcFailure& f) {
        *failure = f;
    }
    co_return std::nullopt;
}

}  // namespace ugc_stats_controller_detail

UgcStatsController::UgcStatsController(int type, QString target, UgcStatsDeps deps, QObject* parent)
    : BaseController(parent), m_type(type), m_target(std::move(target)), m_deps(std::move(deps)) {}

void UgcStatsController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

QString UgcStatsController::key() const {
    return QString::number(m_type) + QLatin1Char('|') + m_target + QLatin1Char('|') + QString::number(days());
}

void UgcStatsController::setRange(int index) {
    // days() indexes kDays unchecked, so only 0 to 2 may get in.
    if (index < 0 || index >= 3 || index == m_state.get().range) return;
    m_state.update([index](UgcStatsState& s) { s.range = index; });
    launch(load(false));
}

QCoro::Task<> UgcStatsController::load(bool force) {
    namespace d = ugc_stats_controller_detail;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    const QString k = key();
    std::optional<UgcStats> cached;
    if (m_deps.cache) cached = m_deps.cache->peek<UgcStats>(m_deps.zone, k);
    m_state.update([&](UgcStatsState& s) {
        s.stats = cached;
        s.loading = !cached;
        s.failed = false;
        s.failure.reset();
    });
    if (!m_deps.repo) co_return;
    // Shared, so a fetch that outlives this load still has somewhere to write its failure.
    auto failure = std::make_shared<std::optional<UgcFailure>>();
    ResidentCache::Loader<UgcStats> loader = [repo = m_deps.repo, days = days(), target = m_target, failure] {
        return d::fetchStats(repo, days, target, failure);
    };
    std::optional<UgcStats> got;
    if (m_deps.cache) {
        got = co_await m_deps.cache->get<UgcStats>(m_deps.zone, k, loader, force);
    } else {
        got = co_await loader();
    }
    // guard comes first: the other checks read members of this.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](UgcStatsState& s) {
        s.loading = false;
        if (got) {
            s.stats = got;
        } else if (!s.stats) {
            s.failed = true;
            s.failure = *failure;
        }
    });
}

}  // namespace zk
