// The statistics page of one target over the last 7, 30 or 90 days. Each
// window's figures stay in the resident cache ("ugc_stats", 300 s, keyed by
// type, target and days): choosing a window shows its cached figures at once
// (or the busy state) and then asks the cache, which answers at once while
// fresh. A failed load with nothing shown gives the failure state; with
// figures on screen a failed refresh changes nothing. Loads are numbered, so
// a reply of an older load or after the page closed is dropped.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/content/ugc/ugc_post.h"
#include "repositories/content/ugc/ugc_failure.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class UgcRepository;

struct UgcStatsDeps {
    UgcRepository* repo = nullptr;
    ResidentCache* cache = nullptr;
    ResidentZone zone;  // keyed "type|target|days"
};

struct UgcStatsState {
    int range = 0;  // index into kDays
    std::optional<UgcStats> stats;
    bool loading = true;
    bool failed = false;
    std::optional<UgcFailure> failure;
};

class UgcStatsController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kDays[3] = {7, 30, 90};

    UgcStatsController(int type, QString target, UgcStatsDeps deps, QObject* parent = nullptr);
    void onClose() override;

    const Rx<UgcStatsState>& state() const { return m_state; }
    int days() const { return kDays[m_state.get().range]; }
    // "1|901|30".
    QString key() const;

    void start() { launch(load(false)); }
    void setRange(int index);
    // Pull-to-refresh and the failure state's retry.
    void refresh() { launch(load(true)); }
    QCoro::Task<> load(bool force);

private:
    int m_type;
    QString m_target;
    UgcStatsDeps m_deps;
    Rx<UgcStatsState> m_state;
    LoadGeneration m_gen;
};

}  // namespace zk
