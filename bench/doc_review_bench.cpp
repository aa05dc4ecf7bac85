// The entity review with six documents (five licence pages and an
// authorisation): the view built over a submission its client answers at
// once, and laid out at a phone width, as its first frame shows it, then each
// later turn that brings a part of it, a frame of its own, until every
// document is there (still downloading) and the view goes; the same view with
// its six documents arriving one a turn, each turn's tile given its bytes and
// what changed drawn as the window draws it, and the turn after it the picture
// reported shown; and the
// identity review built over a detail answered at once, as its first frame.
// Goal: every one of those frames within 16 ms by the wall clock, the worst.
#include "core/waker.h"
#include "features/flow/forms/entity_review_model.h"
#include "features/flow/forms/kyc_review_model.h"
#include "features/flow/forms/ui/entity_review_view.h"
#include "features/flow/forms/ui/kyc_review_view.h"
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_kyc_api.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "services/flow/engine/flow_registries.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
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

// A document's picture at the size its tile shows it.
QByteArray documentPng() {
    QImage img(320, 200, QImage::Format_RGB32);
    img.fill(QColor(0xe0, 0xd8, 0xc0));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// The submission at once; each document when the bench lets the next one come.
class HeldEntity : public zk::AdminEntityApi {
public:
    HeldEntity() : zk::AdminEntityApi(nullptr) {}
    QCoro::Task<zk::Result> post(QString path, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        if (path.endsWith(QLatin1String("/detail"))) co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"value", submission()}});
        auto held = std::make_shared<zk::Waker>();
        waiting.append(held);
        co_await held->next();
        // A buffer of its own: the tile wipes the one it is handed.
        co_return zk::Result::fromMap(zk::Json{{"state", 1}}, zk::ByteSlices{QByteArray(png.constData(), png.size())});
    }
    // Lets the oldest waiting document come; false when none waits.
    bool next() {
        if (waiting.isEmpty()) return false;
        waiting.takeFirst()->notify();
        return true;
    }
    const QByteArray png = documentPng();
    QList<std::shared_ptr<zk::Waker>> waiting;
};

// The identity review's detail at once; its photos never arrive within the build.
class LocalKyc : public zk::AdminKycApi {
public:
    LocalKyc() : zk::AdminKycApi(nullptr) {}
    QCoro::Task<zk::Result> post(QString path, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        if (path.endsWith(QLatin1String("/detail"))) {
            const zk::Json files{{"front", "tok_front"}, {"back", "tok_back"}, {"face", "tok_face"}};
            co_return zk::Result::fromMap(zk::Json{
                {"state", 1},
                {"value", {{"sn", "1001"}, {"attempts", 2}, {"doctype", 1}, {"country", "MY"}, {"realname", "Nur Aina"},
                           {"idno", "900101-14-5522"}, {"birthday", "1990-01-01"}, {"expire", "2031-06-30"},
                           {"faceactions", zk::Json::array({"blink", "nod", "turn_left", "open_mouth"})}, {"files", files}}}});
        }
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

// The view built and drawn (not timed), then each document let come on a turn of
// its own, its tile given its bytes and what changed drawn; then the turns that
// report them shown.
void entityReviewDocumentsArrive(benchmark::State& state) {
    auto api = std::make_shared<HeldEntity>();
    Host host;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto* model = new zk::EntityReviewModel(QStringLiteral("900"), true, api);
        auto view = std::make_unique<zk::EntityReviewView>(model, host, zk::FlowSecureHold{}, nullptr);
        view->resize(390, 2400);
        view->show();
        for (int turn = 0; turn < 100 && api->waiting.size() < 6; ++turn) QCoreApplication::processEvents();
        view->layout()->activate();
        view->repaint();
        const bool asked = api->waiting.size() == 6;
        state.ResumeTiming();
        if (!asked) {
            state.SkipWithError("documents not asked");
            break;
        }
        const auto shown = [&] {
            for (const char* slot : {"lic_1", "lic_2", "lic_3", "lic_4", "lic_5", "auth_1"}) {
                const std::optional<zk::ReviewImage> img = view->model().image(QString::fromLatin1(slot));
                if (!img || img->state != zk::ReviewImageState::Shown) return false;
            }
            return true;
        };
        bool done = false;
        for (int turn = 0; turn < 40 && !done; ++turn) {
            frames.time([&] {
                api->next();
                QCoreApplication::processEvents();
                view->layout()->activate();
                // The window's update: what changed drawn.
                QCoreApplication::sendPostedEvents();
            });
            state.PauseTiming();
            done = shown();
            state.ResumeTiming();
        }
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("documents not shown");
            break;
        }
    }
}

// The identity review built and laid out over a detail answered at once: its first frame.
void buildKycReview(benchmark::State& state) {
    auto api = std::make_shared<LocalKyc>();
    Host host;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        std::unique_ptr<zk::KycReviewView> view;
        frames.time([&] {
            auto* model = new zk::KycReviewModel(QStringLiteral("900"), true, api);
            view = std::make_unique<zk::KycReviewView>(model, host, zk::FlowSecureHold{}, nullptr);
            view->resize(390, 2400);
            view->layout()->activate();
        });
        state.PauseTiming();
        const bool built = view->tile(zk::KycFileSlot::Face) != nullptr;
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!built) {
            state.SkipWithError("photos not built");
            break;
        }
    }
}

}  // namespace

BENCHMARK(buildEntityReview)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(entityReviewDocumentsArrive)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond);
BENCHMARK(buildKycReview)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("anchor: the entity review, six documents, built and laid out at 390 px; its documents arriving; "
                    "the identity review built\n");
        std::printf("goal: every frame within 16 ms by the wall clock (the worst)\n");
        reporter.frames("entity review, six documents, and each later turn", "buildEntityReview", 16);
        reporter.frames("entity review, its documents arriving", "entityReviewDocumentsArrive", 16);
        reporter.frames("identity review built", "buildKycReview", 16);
    });
}
