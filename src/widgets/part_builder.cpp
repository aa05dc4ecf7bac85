#include "widgets/part_builder.h"

#include "core/uncaught_error.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

namespace zk {

struct PartBuilder::Run {
    QPointer<QObject> owner;
    Clock clock;
    std::function<bool()> part;
    std::function<void()> afterTurn;
    std::function<void()> done;
    std::function<void()> failed;  // after a part threw (a run of its own lets go of its holder)
    bool live = true;
    qint64 partsNs = 0;      // the last turn's parts
    qint64 partsEnded = -1;  // when they ended
};

namespace part_builder_detail {

PartBuilder::Clock threadCpuClock() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    return [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
#else
    QElapsedTimer since;
    since.start();
    return [since] { return since.nsecsElapsed(); };
#endif
}

// A run's next step, delivered on the loop's turn it is queued for.
class Step : public QEvent {
public:
    explicit Step(std::function<void()> go) : QEvent(type()), m_go(std::move(go)) {}
    static QEvent::Type type() {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    void go() const { m_go(); }

private:
    std::function<void()> m_go;
};

// Takes the steps of the runs on its thread.
class Relay : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() != Step::type()) return QObject::event(e);
        static_cast<Step*>(e)->go();
        return true;
    }
};

Relay* relay() {
    thread_local auto* one = new Relay;
    return one;
}

}  // namespace part_builder_detail

PartBuilder::PartBuilder(QObject* owner, Clock clock) : m_owner(owner), m_clock(std::move(clock)) {
    if (!m_clock) m_clock = part_builder_detail::threadCpuClock();
}

PartBuilder::~PartBuilder() {
    stop();
}

void PartBuilder::start(int count, std::function<void(int)> part, std::function<void()> afterTurn,
                        std::function<void()> done) {
    if (count <= 0) {
        stop();
        if (done) done();
        return;
    }
    startWhile([i = 0, count, part = std::move(part)]() mutable {
        part(i++);
        return i < count;
    }, std::move(afterTurn), std::move(done));
}

void PartBuilder::startWhile(std::function<bool()> part, std::function<void()> afterTurn,
                             std::function<void()> done) {
    stop();
    if (!m_owner) return;
    m_run = std::make_shared<Run>(Run{m_owner, m_clock, std::move(part), std::move(afterTurn), std::move(done), {}});
    if (m_first) {
        fillFirstScreen(m_run);
        return;
    }
    post(m_run, true);
}

void PartBuilder::fillScreen(FirstScreen first) {
    m_first = std::move(first);
}

void PartBuilder::fillFirstScreen(std::shared_ptr<Run> run) {
    const int reach = m_first.screen();
    const std::function<int()> height = m_first.built;  // a part may set another
    bool more = true;
    try {
        while (more && height() < reach) {
            more = run->part();
            if (!run->live) return;
            if (run->afterTurn) {
                run->afterTurn();
                if (!run->live) return;
            }
        }
    } catch (...) {
        run->live = false;
        throw;
    }
    if (more)
        post(run, true);
    else
        finish(run);
}

namespace part_builder_detail {

// Holds a run for its owner, as its child, until the run ends.
class OwnRun : public QObject {
public:
    explicit OwnRun(QObject* owner) : QObject(owner) {}
    PartBuilder parts{this};
};

}  // namespace part_builder_detail

void PartBuilder::startOn(QObject* owner, int count, std::function<void(int)> part, std::function<void()> afterTurn,
                          std::function<void()> done, FirstScreen first) {
    if (!owner) return;
    auto* own = new part_builder_detail::OwnRun(owner);
    own->parts.fillScreen(std::move(first));
    try {
        own->parts.start(count, std::move(part), std::move(afterTurn), [own, done = std::move(done)] {
            if (done) done();
            own->deleteLater();
        });
    } catch (...) {
        delete own;
        throw;
    }
    if (own->parts.running()) own->parts.m_run->failed = [own] { own->deleteLater(); };
}

void PartBuilder::startWhileOn(QObject* owner, std::function<bool()> part, std::function<void()> afterTurn,
                               std::function<void()> done) {
    if (!owner) return;
    auto* own = new part_builder_detail::OwnRun(owner);
    own->parts.startWhile(std::move(part), std::move(afterTurn), [own, done = std::move(done)] {
        if (done) done();
        own->deleteLater();
    });
    if (own->parts.running()) own->parts.m_run->failed = [own] { own->deleteLater(); };
}

void PartBuilder::stop() {
    // A turn running holds the run: marked dead, it ends after the part under way.
    if (m_run) m_run->live = false;
    m_run.reset();
}

bool PartBuilder::running() const {
    return m_run && m_run->live;
}

void PartBuilder::post(const std::shared_ptr<Run>& run, bool wait) {
    if (!run->owner) return;
    // The run is held weakly, so a stop or a new run drops the call; so does
    // the owner's death. The wait lets the layout the parts asked for run on
    // the loop's next turn; the turn itself is queued below the priority of
    // the paint that layout asks for, so the paint comes first.
    QCoreApplication::postEvent(part_builder_detail::relay(),
                                new part_builder_detail::Step([weak = std::weak_ptr<Run>(run), wait] {
                                    const std::shared_ptr<Run> r = weak.lock();
                                    if (!r || !r->live || !r->owner) return;
                                    if (wait)
                                        post(r, false);
                                    else
                                        turn(r);
                                }),
                                wait ? Qt::NormalEventPriority : Qt::LowEventPriority - 1);
}

void PartBuilder::turn(const std::shared_ptr<Run>& run) {
    bool more = false;
    try {
        more = turnParts(run);
    } catch (...) {
        // Ended here, not left running: a page that starts its builder again
        // only when it is not running would never build again.
        fail(run);
        UncaughtError::report(std::current_exception(), QStringLiteral("part builder"));
        return;
    }
    if (!run->live) return;
    if (more) {
        // Twice, as before the first turn: the layout this turn's parts asked
        // for comes on the next loop turn, their paint on the one after.
        post(run, true);
        return;
    }
    finish(run);
}

bool PartBuilder::turnParts(const std::shared_ptr<Run>& run) {
    const qint64 began = run->clock();
    // What the loop did between two turns is mostly the placing, layout and
    // paint of the last turn's parts: the parts get the share of the budget
    // that leaves room for theirs, so a turn and what it brings fit together.
    // The first turn, with nothing to go by, takes a quarter: the placing and
    // layout of a part can cost twice or thrice its making.
    constexpr qint64 floor = kBudgetNs / 4;
    qint64 budget = floor;
    if (run->partsEnded >= 0 && run->partsNs > 0) {
        const qint64 between = std::max<qint64>(0, began - run->partsEnded);
        budget = std::max(floor, kBudgetNs * run->partsNs / (run->partsNs + std::min(between, 100 * kBudgetNs)));
    } else if (run->partsEnded >= 0) {
        budget = kBudgetNs;
    }
    bool more = true;
    do {
        more = run->part();
        if (!run->live) return false;
    } while (more && run->clock() - began < budget);
    run->partsEnded = run->clock();
    run->partsNs = run->partsEnded - began;
    if (run->afterTurn) run->afterTurn();
    return more;
}

void PartBuilder::finish(const std::shared_ptr<Run>& run) {
    run->live = false;
    if (run->done) run->done();
}

void PartBuilder::fail(const std::shared_ptr<Run>& run) {
    const bool wasLive = std::exchange(run->live, false);
    if (wasLive && run->failed) run->failed();
}

}  // namespace zk
