// Pull to refresh over a scroll area: dragging the content down by 80 points
// while it sits at its top (with the mouse, from anywhere in the list, rows
// and their buttons included, or with a touch pad's scroll) arms it,
// releasing runs the action, and the band at the top shows the pull, then a
// busy text until the action completes. A pull never also clicks what it
// started on. F5 anywhere in the window runs the action of the list it is
// pressed in, or else of every list the window shows, unless the page has an
// F5 of its own.
//
// Object names: "pull_refresh_band".
#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QAbstractScrollArea;

namespace zk {

class PullRefreshHub;

class PullRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kArmAt = 80;

    PullRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<>()> action);
    ~PullRefresh() override;
    bool busy() const { return m_busy; }
    // The pull so far, in points.
    int pulled() const { return m_pull; }
    // Runs the action unless it runs already.
    void trigger();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class PullRefreshHub;
    void setPull(int pull);
    void release();
    QCoro::Task<> run();
    bool atTop() const;

    QPointer<QAbstractScrollArea> m_area;
    const QObject* m_key;  // the area, as the hub files it
    std::function<QCoro::Task<>()> m_action;
    QLabel* m_band;
    int m_pull = 0;
    int m_pressY = -1;
    bool m_busy = false;
};

}  // namespace zk
