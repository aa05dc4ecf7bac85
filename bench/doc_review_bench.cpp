// The entity review with six documents (five licence pages and an
// authorisation): the view built over a submission its client answers at
// once, and laid out at a phone width, as its first frame shows it, then each
// later turn that brings a part of it, a frame of its own, until every
// document is there (still downloading) and the view goes. Goal: every one of
// those frames within 16 ms by the wall clock, the worst.
#include "features/flow/forms/entity_review_model.h"
#include "features/flow/forms/ui/entity_review_view.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "services/flow/engine/flow_registries.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

zk::Json submission() {
    zk::Json files = zk::Json::object();
    for (const char* slot : {"lic_1", "lic_2", "lic_3", "lic_4", "lic_5", "auth_1"}) files[slot] = std::string("tok_") + slot;
    return zk::Json{{"instid", "900"}, {"sn", "1001"}, {"name", "Aina Bakery Sdn Bhd"}, {"regno", "202301045521"},
                    {"rep", "Nur Aina"}, {"addr", "12 Jalan Bunga, Kuala Lumpur"}, {"attempts", 2}, {"rep_self", 0},
                    {"etype", 3}, {"doctype", "301"}, {"country", "MY"}, {"submit_ms", 1800000000000LL}, {"files_n", 5},
                    {"auth_files_n", 1}, {"kyc", {{"realname", "Nur Aina"}, {"doctype", 1}, {"country", "MY"}}},
                    {"dup", {{"reg_accounts", 1}, {"person_lines", 2}, {"attempt_no", 2}}}, {"files", files}};
}

// The submission at once; the documents never arrive within the measured build.
class LocalEntity : public zk::AdminEntityApi {
public:
    LocalEntity() : zk::AdminEntityApi(nullptr) {}
    QCoro::Task<zk::Result> post(QString path, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        if (path.endsWith(QLatin1String("/detail"))) co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"value", submission()}});
        QTimer never;
        never.setSingleShot(true);
        never.start(std::chrono::hours(1));
        co_await never;
        co_return zk::Result::fromMap(zk::Json{{"state", -1}});
    }
};

struct Host : zk::FlowDetailHost {
    QCoro::Task<> load() override { co_return; }
    void setApproveGate(std::optional<zk::FlowApproveGate>) override {}
    void watchActFailures(QObject*, std::function<void(const QString&)>) override {}
};

void buildEntityReview(benchmark::State& state) {
    auto api = std::make_shared<LocalEntity>();
    Host host;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        std::unique_ptr<zk::EntityReviewView> view;
        frames.time([&] {
            auto* model = new zk::EntityReviewModel(QStringLiteral("900"), true, api);
            view = std::make_unique<zk::EntityReviewView>(model, host, zk::FlowSecureHold{}, nullptr);
            view->resize(390, 2400);
            view->layout()->activate();
        });
        // Each later turn brings a part of the view: a frame of its own; the last one also lets it go.
        bool built = false;
        for (int turn = 0; !built && turn < 100; ++turn) {
            frames.time([&] {
                QCoreApplication::processEvents();
                view->layout()->activate();
                built = view->tile(QStringLiteral("auth_1")) != nullptr;
                if (!built) return;
                benchmark::DoNotOptimize(view->sizeHint());
                view.reset();
            });
        }
        if (!built) {
            state.SkipWithError("documents not built");
            break;
        }
    }
}

}  // namespace

BENCHMARK(buildEntityReview)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("anchor: the entity review, six documents, built and laid out at 390 px\n");
        std::printf("goal: buildEntityReview, its first frame and each later turn, within 16 ms by the wall clock (the worst)\n");
        reporter.frames("entity review, six documents, and each later part", "buildEntityReview", 16);
    });
}
