// A store's review list as the review tab drives it: the list body over a
// server that pages 1,000 reviews, each with one to four pictures (their bytes
// in memory), shown as painted rows of the kit's row list.
// - One scroll frame: the view moved by 120 units and the viewport drawn,
//   walking the whole list top to bottom: goal every frame within 16 ms by the
//   wall clock (the worst of all repetitions; its CPU time and the mean beside).
// - A page of 20 appended to 980 shown, measured and drawn once: for
//   information.
#include "page_parts/content/ugc/ui/ugc_review_list_body.h"
#include "page_parts/content/ugc/ui/ugc_review_row.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "widgets/ui/row_list_view.h"

#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "await.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kReviews = 1000;
constexpr int kPage = 20;

// Gives encoded JPEG bytes, not a ready image. The hue moves 37 degrees per seed and wraps at 360,
// so seed 10 has hue 10; the 200 seeds used by Tab all get different background hues.
QByteArray picture(int seed) {
    QImage img(240, 180, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor::fromHsv((seed * 37) % 360, 120, 220));
    p.setBrush(QColor::fromHsv((seed * 37 + 140) % 360, 160, 140));
    p.drawEllipse(QPoint(160, 60), 30, 30);
    p.drawRect(0, 120, 240, 60);
    // The painter has to be finished with the image before it is saved.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 80);
    return out;
}

// The picture count cycles through 1 to 4: review 7 has four, review 8 has one. Keys are unique to
// a review, but thumb addresses repeat every 50 reviews, so review 57 points to the pictures of
// r7. That keeps them within the 200 that Tab prepares.
zk::Json review(int i) {
    zk::Json media = zk::Json::array();
    for (int k = 0; k < 1 + i % 4; ++k)
        media.push_back({{"kind", "image"},
                         {"key", QStringLiteral("r%1_%2").arg(i).arg(k).toStdString()},
                         {"thumb", QStringLiteral("https://pics.example/r%1_%2.jpg").arg(i % 50).arg(k).toStdString()},
                         {"w", 480},
                         {"h", 360}});
    zk::Json tags = zk::Json::array();
    if (i % 3 == 0) tags.push_back({{"id", "t1"}, {"name", "Fast delivery"}});
    return {{"postid", QStringLiteral("p%1").arg(i).toStdString()},
            {"type", 17},
            {"target", "1001"},
            {"form", 3},
            {"author",
             {{"userid", QString::number(7700 + i % 6).toStdString()},
              {"name", QStringLiteral("Reviewer %1").arg(i % 6).toStdString()}}},
            {"content", QStringLiteral("Review %1: arrived quickly and well packed, the colour is a little darker than "
                                       "the photos but the quality is good for the price. Would order again from this "
                                       "store.")
                            .arg(i)
                            .toStdString()},
            {"stars", 1 + i % 5},
            {"dims", {{"quality", 1 + i % 5}, {"service", 5}}},
            {"tags", tags},
            {"media", media},
            {"likes", i % 7},
            {"create_ms", 1'700'000'000'000LL - i * 3'600'000LL}};
}

// Offset 960 gives the cursor "980"; offset 980 reaches 1,000 and gives an empty one, which stops
// loadUpTo().
zk::Json pageOf(int from) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < std::min(kReviews, from + kPage); ++i) items.push_back(review(i));
    zk::Json out{{"items", items},
                 {"cursor", from + kPage < kReviews ? QString::number(from + kPage).toStdString() : std::string()},
                 {"sort", "latest"}};
    // The area, with its forms, caps and rating, goes out with the first page only; later pages
    // carry just items, cursor and sort.
    if (from == 0)
        out["area"] = {{"type", 17},
                       {"target", "1001"},
                       {"forms", {{"review", {{"state", "open"}, {"count", kReviews}}}}},
                       {"caps",
                        {{"review",
                          {{"dims", {"quality", "service"}},
                           {"like", {{"on", true}, {"label", "useful"}}},
                           {"sorts", {"latest", "useful", "hot"}},
                           {"filters", {"stars", "media:image", "tag"}}}}}},
                       {"rating", {{"avg", "4.2"}, {"n", kReviews}, {"dist", {100, 100, 200, 300, 300}}}}};
    return out;
}

// Order matters here: body uses pictures and repo, and the pictures' lookup reads bytes, so each
// is declared after what it needs and destroyed before it. The lookup captures this, so a Tab must
// stay where it was built; BM_AppendPage holds it by pointer.
struct Tab {
    QHash<QString, QByteArray> bytes;
    zk::UgcRepository repo{[](QString, zk::Json body, bool) -> QCoro::Task<zk::Result> {
        const std::string cursor = body.value("cursor", std::string());
        // The empty cursor of a first request is turned into 0 before std::stoi, which throws on
        // empty text.
        co_return zk::Result::fromMap(
            zk::Json{{"state", 1}, {"value", pageOf(cursor.empty() ? 0 : std::stoi(cursor))}});
    }};
    std::unique_ptr<zk::UgcReviewPictures> pictures;
    std::unique_ptr<zk::UgcReviewListBody> body;

    Tab() {
        // Covers every address review() can produce: i % 50 gives 0 to 49 and k stays below 4. The
        // seed i * 4 + k runs from 0 to 199 without repeats.
        for (int i = 0; i < 50; ++i)
            for (int k = 0; k < 4; ++k)
                bytes.insert(QStringLiteral("https://pics.example/r%1_%2.jpg").arg(i).arg(k), picture(i * 4 + k));
        pictures = std::make_unique<zk::UgcReviewPictures>(
            [this](const QString& url) -> std::optional<QByteArray> {
                const auto it = bytes.constFind(url);
                // An unknown address gives nullopt rather than empty bytes, so the two cases stay
                // distinct.
                if (it == bytes.constEnd()) return std::nullopt;
                return *it;
            },
            zk::UgcReviewPictures::Load{});
        zk::UgcReviewListBodyArgs args;
        args.type = 17;
        args.target = QStringLiteral("1001");
        zk::UgcReviewListBodyDeps deps;
        deps.list.repo = &repo;
        deps.pictures = pictures.get();
        body = std::make_unique<zk::UgcReviewListBody>(args, deps);
        body->resize(420, 800);
        body->show();
        // Lets the events posted while the body was built and shown run before any page is asked
        // for.
        QCoreApplication::processEvents();
    }
    // Loads whole pages until at least n posts are in, so from 20 posts an n of 30 ends at 40. An
    // empty cursor ends it early, and a caller sees that only in the number of posts.
    void loadUpTo(int n) {
        while (body->list().posts().size() < n && !body->list().cursor().isEmpty())
            zk::bench::await(body->list().loadMore());
        // Brings the rows and the scroll bar's range up to date now; BM_ScrollFrame reads the
        // bar's maximum right after.
        body->rows()->doItemsLayout();
    }
    // Draws the visible rows into a new image within the call, so the painting is finished when it
    // returns and can be timed.
    void frame() {
        QImage image(body->rows()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        body->rows()->viewport()->render(&image);
    }
};

void BM_ScrollFrame(benchmark::State& state) {
    Tab tab;
    // All 50 pages are loaded before the loop, so the timed frames contain no loading of reviews.
    tab.loadUpTo(kReviews);
    QScrollBar* bar = tab.body->rows()->verticalScrollBar();
    zk::bench::FrameTimes frames;
    for (auto _ : state) {
        frames.awaitInput();  // the next wheel step
        // Covers the move and the drawing together; the wait for input before it is left out.
        frames.time([&] {
            const int next = bar->value() + 120;
            // A step past the end goes back to the top instead of stopping at the maximum: with a
            // maximum of 1,000, 950 leads to 0. The jump is timed like any other frame.
            bar->setValue(next > bar->maximum() ? 0 : next);
            tab.frame();
        });
    }
    frames.report(state);
    // Shows how many reviews the frames were drawn over; 1,000 means that every page arrived.
    state.counters["rows"] = double(tab.body->list().posts().size());
}
BENCHMARK(BM_ScrollFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Iterations(3400)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// A Tab can take the last page only once, so each iteration builds another with 980 reviews while
// the clock is paused.
void BM_AppendPage(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tab = std::make_unique<Tab>();
        tab->loadUpTo(kReviews - kPage);
        // Paints the visible rows once before the count and the clock start, so the first drawing
        // is not charged to the append.
        tab->frame();
        const qint64 before = tab->body->rows()->measures();
        state.ResumeTiming();
        zk::bench::await(tab->body->list().loadMore());
        tab->frame();
        state.PauseTiming();
        // Rows measured between the append and the end of its frame; the last iteration's figure
        // is the one kept.
        state.counters["measured"] = double(tab->body->rows()->measures() - before);
        // Destroys the tab while the clock is paused. Left to the end of the loop body, it would
        // go after ResumeTiming() and its teardown would be counted.
        tab.reset();
        state.ResumeTiming();
    }
}
// The three iterations are fixed because each one needs an untimed load of 49 pages.
BENCHMARK(BM_AppendPage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf(
        "goal: 1,000 reviews with pictures (bytes in memory), one scroll frame (120 units and the viewport "
        "drawn) within 16 ms by the wall clock; a page of 20 appended to 980, for information\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // Only the scroll frame is held to 16 ms; BM_AppendPage runs too but has no goal here.
        reporter.frames("scroll frame", "BM_ScrollFrame", 16);
    });
}
