#include "features/home/apps/app_detail_state.h"

#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

AppDetailState::AppDetailState(PublicApp app, AppsActions actions, QObject* parent)
    : QObject(parent), m_app(std::move(app)), m_actions(std::move(actions)), m_avg(m_app.avg), m_count(m_app.count) {}

std::optional<std::pair<QString, qint64>> AppDetailState::lastLine() const {
    if (m_mine.get() >= 1) return std::pair{QStringLiteral("apps_rated"), m_mine.get()};
    if (m_count.get() >= 1) return std::pair{QStringLiteral("apps_score_count"), m_count.get()};
    return std::nullopt;
}

std::optional<QString> AppDetailState::scoreText() const {
    if (m_count.get() == 0) return std::nullopt;
    return QString::number(m_avg.get(), 'f', 1);
}

void AppDetailState::rate(int score) {
    // The stars report only a changed pick; the same holds here for other callers.
    if (score == stars()) return;
    m_shown.set(score);
    if (m_busy.get()) {
        m_pending = score;
        return;
    }
    m_busy.set(true);
    runDetached(run(score), QStringLiteral("AppDetailState.rate"));
}

QCoro::Task<> AppDetailState::run(int score) {
    QPointer<AppDetailState> guard(this);
    int s = score;
    for (;;) {
        auto scoreApp = m_actions.scoreApp;
        std::optional<AppScore> reply;
        if (scoreApp) reply = co_await scoreApp(m_app.id, s);
        if (!guard) co_return;
        if (reply) {
            m_avg.set(reply->avg);
            m_count.set(reply->count);
            m_mine.set(reply->mine);
        }
        const std::optional<int> pending = std::exchange(m_pending, std::nullopt);
        if (!pending || *pending == s) {
            m_busy.set(false);
            m_shown.set(int(m_mine.get()));
            co_return;
        }
        s = *pending;
    }
}

}  // namespace zk
