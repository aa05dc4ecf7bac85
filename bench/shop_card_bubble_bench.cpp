// A chat of 200 shop card bubbles (IM kind 11) as the room draws them: the
// room's list model, delegate and view over the card hooks, the bubbles'
// state over the card batcher. The room opens cold (every card skeleton,
// one turn's requests flushed as one batch), then the timed step lays the
// 200 rows out and paints a frame of live cards. Goal: every such frame within
// 16 ms by the wall clock (the worst of all repetitions), with
// one batch request ("batches": the batcher's flushes; "calls": its
// "/shop/cards" calls, at most 50 references each) for all 200 cards.
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/row_list_view.h"
#include "features/shop/share/shop_card_bubbles.h"
#include "features/shop/share/ui/shop_card_bubble.h"
#include "services/chat/im/im_kind_hooks.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_card_batcher.h"
#include "services/shop/share/shop_card_msg.h"

#include <QApplication>
#include <QImage>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kCards = 200;

// The most flushes any repetition's room made (-1: not run).
int mostBatches = -1;

zk::ChatMessage card(int i) {
    zk::ChatMessage m;
    m.id = QString::number(2000000 + i);
    m.seq = i;
    m.convkey = QStringLiteral("1:42");
    m.fromsn = i % 2 ? QStringLiteral("me") : QStringLiteral("42");
    m.kind = zk::MsgKind::shopCard;
    m.content =
        zk::ShopCardMsg::build(1, QStringLiteral("7"), QStringLiteral("Card %1").arg(i), QString::number(100 + i));
    m.createtime = QStringLiteral("2026-12-18 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
    return m;
}

// The cards answer as the server's would: one product per reference.
QCoro::Task<zk::Result> answer(int* batches, QString, zk::Json body) {
    ++*batches;
    zk::Json items = zk::Json::array();
    for (const zk::Json& ref : body.value("items", zk::Json::array())) {
        const std::string id = ref.value("productid", std::string());
        items.push_back(zk::Json{{"card",
                                  {{"merchantid", "7"},
                                   {"productid", id},
                                   {"title", "Kaya toast set " + id},
                                   {"price", {{"from", "1250"}, {"to", "1890"}, {"currency", "MYR"}}}}}});
    }
    co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"value", {{"items", items}}}});
}

struct Room {
    int batches = 0;  // "/shop/cards" calls (at most 50 references each)
    int flushes = 0;  // the batcher's flushes: one per frame that asked
    zk::ResidentCache cache;
    zk::ShopBrowseApi api{
        [this](QString path, zk::Json body) { return answer(&batches, std::move(path), std::move(body)); }};
    QList<std::function<void()>> turns;
    zk::ShopCardBatcher batcher{&api, &cache, [this](std::function<void()> fn) { turns.append(std::move(fn)); }};
    zk::ShopCardBubbles bubbles{&batcher, [] { return true; }};
    zk::ImKindHooks kinds;
    zk::MessageListModel model;
    zk::RowListView view;
    std::unique_ptr<zk::MessageDelegate> delegate;

    Room() {
        zk::ImKindBubble bubble;
        bubble.size = [this](const zk::ChatMessage& m, bool, const QFont& font, int maxWidth) {
            const bool shown = bubbles.showsCard(m.content, false);
            return zk::shop_card_bubble::size(shown, shown ? QString() : zk::ShopCardMsg::textOf(m.content), font,
                                              maxWidth);
        };
        bubble.paint = [this](QPainter* p, const QRect& box, const zk::ChatMessage& m, bool, const QFont& font,
                              const zk::ImBubbleColors& c) {
            zk::shop_card_bubble::paint(p, box, bubbles.look(m.content, false), font, {c.text, c.muted, c.fill},
                                        QImage());
        };
        kinds.setBubble(zk::MsgKind::shopCard, std::move(bubble));
        zk::MessageDelegateParts parts;
        parts.isOwn = [](const zk::ChatMessage& m) { return m.fromsn == QLatin1String("me"); };
        parts.bodyText = [](const zk::ChatMessage& m) { return m.content; };
        parts.quoteText = [](const zk::ChatMessage&) { return QString(); };
        parts.highlightId = [] { return QString(); };
        parts.kinds = &kinds;
        delegate = std::make_unique<zk::MessageDelegate>(model, parts);
        view.setItemDelegate(delegate.get());
        view.setModel(&model);
        view.resize(420, 760);
    }
    void flush() {
        while (!turns.isEmpty()) {
            const auto due = std::exchange(turns, {});
            flushes += int(due.size());
            for (const auto& fn : due) fn();
            QCoreApplication::processEvents();
        }
    }
    // Lays out every row and paints the viewport.
    void layoutAndPaint() {
        delegate->dropMeasures();
        view.doItemsLayout();
        for (int row = 0; row < model.rowCount(); ++row) view.sizeHintForRow(row);
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
        // Every card the whole chat shows is asked in this turn too.
        for (int row = 0; row < model.rowCount(); ++row) bubbles.look(model.at(row).content, false);
    }
};

void BM_ChatOfCardBubbles(benchmark::State& state) {
    Room room;
    QList<zk::ChatMessage> list;
    for (int i = 0; i < kCards; ++i) list << card(i);
    room.model.setMessages(list);
    room.layoutAndPaint();
    room.flush();
    zk::bench::FrameTimes frames;
    for (auto _ : state) frames.time([&] { room.layoutAndPaint(); });
    frames.report(state);
    state.counters["batches"] = room.flushes;
    mostBatches = std::max(mostBatches, room.flushes);
    state.counters["calls"] = room.batches;
    state.counters["asked"] = room.bubbles.loadsAsked();
}
BENCHMARK(BM_ChatOfCardBubbles)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: 200 card bubbles laid out and painted within 16 ms by the wall clock, with one batch request\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("200 card bubbles laid out and painted", "BM_ChatOfCardBubbles", 16);
        if (mostBatches < 0)
            std::printf("  %-36s not run\n", "batch requests for 200 cards");
        else
            std::printf("  %-36s %8d     (goal == 1)  %s\n", "batch requests for 200 cards", mostBatches,
                        mostBatches == 1 ? "met" : "MISSED");
    });
}
