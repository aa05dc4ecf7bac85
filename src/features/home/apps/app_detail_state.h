// The rating state of the app information panel: the average, count and own
// score the server last confirmed, and the stars the user is picking. At most
// one score request runs; taps made meanwhile collapse into the newest one.
#pragma once

#include "core/rx.h"
#include "features/home/apps/apps_actions.h"

#include <QObject>

#include <optional>

namespace zk {

class AppDetailState : public QObject {
    Q_OBJECT
public:
    AppDetailState(PublicApp app, AppsActions actions, QObject* parent = nullptr);

    const PublicApp& app() const { return m_app; }
    const Rx<double>& avg() const { return m_avg; }
    const Rx<qint64>& count() const { return m_count; }
    const Rx<qint64>& mine() const { return m_mine; }
    const Rx<bool>& busy() const { return m_busy; }
    // The stars while the user rates; 0 otherwise.
    const Rx<int>& shownScore() const { return m_shown; }
    // What the stars show: the score being picked, else the confirmed own score.
    int stars() const { return m_shown.get() >= 1 ? m_shown.get() : int(m_mine.get()); }
    // The last line's key and argument: "apps_rated" with the own score,
    // "apps_score_count" with the count, or nothing.
    std::optional<std::pair<QString, qint64>> lastLine() const;
    // The average to one decimal, or none while nobody has rated.
    std::optional<QString> scoreText() const;

    void rate(int score);

private:
    QCoro::Task<> run(int score);

    PublicApp m_app;
    AppsActions m_actions;
    Rx<double> m_avg;
    Rx<qint64> m_count;
    Rx<qint64> m_mine{0};
    Rx<bool> m_busy{false};
    Rx<int> m_shown{0};
    std::optional<int> m_pending;
};

}  // namespace zk
