#include "widgets/part_builder.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace zk {

struct PartBuilder::Run {
    QPointer<QObject> owner;
    Clock clock;
    std::function<bool()> part;
    std::function<void()> afterTurn;
    std::function<void()> done;
    bool live = true;
    qint64 partsNs = 0;      // the last turn's parts
    qint64 partsEnded = -1;  // when they ended
};

PartBuilder::PartBuilder(QObject* owner, Clock clock) : m_owner(owner), m_clock(std::move(clock)) {
    if (!m_clock) {
        QElapsedTimer since;
        since.start();
        m_clock = [since] { return since.nsecsElapsed(); };
    }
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
    m_run = std::make_shared<Run>(Run{m_owner, m_clock, std::move(part), std::move(afterTurn), std::move(done)});
    post(m_run, true);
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
                          std::function<void()> done) {
    if (!owner) return;
    auto* own = new part_builder_detail::OwnRun(owner);
    own->parts.start(count, std::move(part), std::move(afterTurn), [own, done = std::move(done)] {
        if (done) done();
        own->deleteLater();
    });
}

void PartBuilder::startWhileOn(QObject* owner, std::function<bool()> part, std::function<void()> afterTurn,
                               std::function<void()> done) {
    if (!owner) return;
    auto* own = new part_builder_detail::OwnRun(owner);
    own->parts.startWhile(std::move(part), std::move(afterTurn), [own, done = std::move(done)] {
        if (done) done();
        own->deleteLater();
    });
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
    // Bound to the owner: its death drops the call. The run is held weakly, so
    // a stop or a new run drops it too.
    QMetaObject::invokeMethod(
        run->owner.data(),
        [weak = std::weak_ptr<Run>(run), wait] {
            const std::shared_ptr<Run> r = weak.lock();
            if (!r || !r->live) return;
            if (wait)
                post(r, false);
            else
                turn(r);
        },
        Qt::QueuedConnection);
}

void PartBuilder::turn(const std::shared_ptr<Run>& run) {
    const qint64 began = run->clock();
    // What the loop did between two turns is mostly the placing, layout and
    // paint of the last turn's parts: the parts get the share of the budget
    // that leaves room for theirs, so a turn and what it brings fit together.
    // The first turn, with nothing to go by, takes a quarter: the placing and
    // layout of a part can cost twice or thrice its making.
    qint64 budget = run->partsEnded < 0 ? kBudgetNs / 4 : kBudgetNs;
    if (run->partsEnded >= 0 && run->partsNs > 0) {
        const qint64 between = std::max<qint64>(0, began - run->partsEnded);
        budget = kBudgetNs * run->partsNs / (run->partsNs + std::min(between, 100 * kBudgetNs));
    }
    bool more = true;
    do {
        more = run->part();
        if (!run->live) return;
    } while (more && run->clock() - began < budget);
    run->partsEnded = run->clock();
    run->partsNs = run->partsEnded - began;
    if (run->afterTurn) {
        run->afterTurn();
        if (!run->live) return;
    }
    if (more) {
        post(run, false);
        return;
    }
    run->live = false;
    if (run->done) run->done();
}

}  // namespace zk
