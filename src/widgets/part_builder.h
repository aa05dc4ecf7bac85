// Builds the later parts of a long page a few milliseconds a turn of the event
// loop: as many parts as fit in the budget, then the loop gets its turn (input,
// layout, paint) and the next parts follow on the next turn. A queued call, not
// a timer: an idle machine never waits between parts, and a fast one builds
// many parts a turn where a fixed count a turn would leave it waiting.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace zk {

class PartBuilder {
public:
    // A turn's parts and what the loop does for them before the next turn
    // (placing, layout, paint), at most: the parts get the share of it that the
    // last turn's left (a quarter in the first), the part that crosses it ends
    // the turn. Never less than that quarter: the loop's work between two turns
    // may be another page's, and on a busy loop the parts would shrink to one a
    // turn.
    static constexpr qint64 kBudgetNs = 3'000'000;
    // A monotonic time in nanoseconds; the default is the CPU time of the
    // calling thread, so the time the machine gives other programs between two
    // turns counts as none of the loop's work.
    using Clock = std::function<qint64()>;

    // Parts run only while owner lives, and on its thread.
    explicit PartBuilder(QObject* owner, Clock clock = {});
    ~PartBuilder();
    PartBuilder(const PartBuilder&) = delete;
    PartBuilder& operator=(const PartBuilder&) = delete;

    // part(0) .. part(count - 1) in order, from the turn after the next one on
    // (the page's first screen, built now, is laid out and drawn first). A run
    // under way is dropped. afterTurn, when given, runs after each turn's parts
    // (a page that gathers a turn's rows places them there at once), and done
    // after the last part. A part that throws ends the run (done never runs),
    // and the error is reported as an uncaught one.
    void start(int count, std::function<void(int)> part, std::function<void()> afterTurn = {},
               std::function<void()> done = {});
    // The same with parts not counted ahead: part() builds one and says whether
    // any is left. It is not called again once it says none is.
    void startWhile(std::function<bool()> part, std::function<void()> afterTurn = {},
                    std::function<void()> done = {});
    // The page's first screen, built in the call that starts a run: parts,
    // each followed by afterTurn, until built() (what they have built, in
    // pixels) reaches screen() (the view's height: firstScreenOf in
    // widgets/ui/first_screen.h); the rest over the turns after. A part that
    // throws there ends the run and the error goes to the caller.
    struct FirstScreen {
        std::function<int()> screen;
        std::function<int()> built;
        explicit operator bool() const { return screen && built; }
    };

    // A run that belongs to owner alone, for the parts of a widget a rebuild
    // replaces whole: it ends with the owner's death, or after its last part.
    static void startOn(QObject* owner, int count, std::function<void(int)> part, std::function<void()> afterTurn = {},
                        std::function<void()> done = {}, FirstScreen first = {});
    static void startWhileOn(QObject* owner, std::function<bool()> part, std::function<void()> afterTurn = {},
                             std::function<void()> done = {});

    // Every run from now on fills its first screen (see FirstScreen).
    void fillScreen(FirstScreen first);

    // The run under way dropped, its parts left unbuilt.
    void stop();
    bool running() const;

private:
    struct Run;
    static void post(const std::shared_ptr<Run>& run, bool wait);
    static void turn(const std::shared_ptr<Run>& run);
    static bool turnParts(const std::shared_ptr<Run>& run);
    static void finish(const std::shared_ptr<Run>& run);
    static void fail(const std::shared_ptr<Run>& run);
    void fillFirstScreen(std::shared_ptr<Run> run);

    QPointer<QObject> m_owner;
    Clock m_clock;
    std::shared_ptr<Run> m_run;
    FirstScreen m_first;
};

}  // namespace zk
