#include "core/controller/frame_scheduler.h"
#include "core/registry.h"

#include <QDebug>

#include <exception>

namespace zk {

namespace frame_scheduler_detail {
struct State {
    int depth = 0;
    int flushing = 0;
    std::vector<std::function<void()>> queue;
};
State& state() { return findOrPut<State>(); }
}  // namespace frame_scheduler_detail

FrameScheduler::Phase FrameScheduler::phase() {
    const auto& s = frame_scheduler_detail::state();
    if (s.depth > 0) return Phase::building;
    if (s.flushing > 0) return Phase::postFrame;
    return Phase::idle;
}

void FrameScheduler::runAfterFrame(std::function<void()> action) {
    if (!action) return;
    if (phase() == Phase::building) {
        frame_scheduler_detail::state().queue.push_back(std::move(action));
        return;
    }
    action();
}

FrameScheduler::Frame::Frame() { ++frame_scheduler_detail::state().depth; }

FrameScheduler::Frame::~Frame() {
    auto& s = frame_scheduler_detail::state();
    if (--s.depth == 0) flush();
}

void FrameScheduler::flush() {
    auto& s = frame_scheduler_detail::state();
    ++s.flushing;
    // Callbacks may defer more work (a callback that builds a page opens a frame
    // of its own); keep going until nothing is left.
    while (!s.queue.empty() && s.depth == 0) {
        auto batch = std::move(s.queue);
        s.queue.clear();
        for (auto& action : batch) {
            // One failing callback must not cost the others their turn.
            try {
                action();
            } catch (const std::exception& e) {
                qWarning() << "after-frame action failed:" << e.what();
            } catch (...) {
                qWarning() << "after-frame action failed";
            }
        }
    }
    --s.flushing;
}

}  // namespace zk
