// Frame phases for work that must wait until the page being built is done.
// Widgets have no frame scheduler of their own, so whoever builds or rebuilds a
// page (router, shell outlet) opens a Frame around that work; work deferred with
// runAfterFrame while a frame is open runs, in order, when the outermost frame ends.
#pragma once

#include <functional>
#include <vector>

namespace zk {

class FrameScheduler {
public:
    enum class Phase { idle, building, postFrame };

    static Phase phase();

    // Runs action at once when idle or already in the post-frame phase; otherwise
    // once after the frame now being produced.
    static void runAfterFrame(std::function<void()> action);

    // Marks a frame being produced for as long as it lives. Nested frames join
    // the outer one.
    class Frame {
    public:
        Frame();
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
    };

private:
    static void flush();
};

}  // namespace zk
