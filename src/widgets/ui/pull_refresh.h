// Pull to refresh over a scroll area: dragging the content down by 80 points
// while it sits at its top (with the mouse, from anywhere in the list, rows
// and their buttons included, or with a touch pad's scroll gesture) arms it,
// releasing runs the action, and the band at the top shows the pull, then a
// busy text until the action completes, on the list's background over the
// rows it covers. A pull never also clicks what it
// started on. A mouse wheel's notches never pull.
//
// A press never pulls where a control under it takes the drag itself: a scroll
// bar or slider, a text field, selectable text, or any widget whose
// PullRefresh::kTakesDrag property is true (a reorder handle, a picker wheel).
// A control that takes only a drag of its own direction (a row swiped
// sideways) sets the property once the drag is its own, and the pull under way
// is dropped; it leaves alone a press that went the list's way first.
// A pull is dropped when the area leaves its top, on the next press, and when
// a popup, a modal window or a sheet opens; the release then goes where it
// would have gone without the pull.
//
// A list drawn anew in the place of one whose action still runs (a page that
// rebuilds its list when a read starts) takes that run over: its band shows the
// busy text and a pull or F5 waits until the run ends, as on the old list.
//
// F5 anywhere in the window runs the action of the list it is pressed in, or
// else of every list the window shows; with a sheet or dialog open over the
// page, only the lists on it, and otherwise the key is the sheet's. A page's
// own F5 shortcut keeps the key.
//
// Object names: "pull_refresh_band".
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QAbstractScrollArea;
class QWheelEvent;

namespace zk {

class FlightSignal;
class PullRefreshHub;

class PullRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kArmAt = 80;
    // The bool property a widget sets when a press on it starts a drag of its own.
    static constexpr const char* kTakesDrag = "takesDrag";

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
    // Drops a pull in progress without running the action.
    void cancel();
    bool wheel(QWheelEvent* we);
    // Files the list with the hub of the window it is shown in.
    void attach();
    QCoro::Task<> run();
    // Shows run, another list's, as this one's own until it ends.
    void adopt(std::shared_ptr<FlightSignal> run);
    // Notes where the area sits, for a list drawn in its place.
    void notePlace();
    void showBusy();
    bool atTop() const;

    QPointer<QAbstractScrollArea> m_area;
    const QObject* m_key;  // the area, as the hub files it
    std::function<QCoro::Task<>()> m_action;
    QLabel* m_band;
    QPointer<PullRefreshHub> m_hub;
    std::shared_ptr<FlightSignal> m_run;  // done when the running action ends
    QList<QPointer<QWidget>> m_place;     // the area's ancestors when the run began
    QString m_name;                       // and its name and kind then
    const QMetaObject* m_kind = nullptr;
    int m_pull = 0;
    int m_pressY = -1;
    bool m_wheelPull = false;  // a scroll gesture that began at the top
    bool m_busy = false;
};

}  // namespace zk
