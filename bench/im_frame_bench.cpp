// Reading one IM socket message: ImFrame::decodeAll and each data frame's event
// map, against WireCodec::decode of the same envelopes handed over one by one
// (the least any reader of these payloads does). A message holds 16 pushes,
// each a map of the push keys and a sealed body of 256 B or 4 KiB. Runs with
// the app's allocator settings; prints each ratio against its goal.
#include "core/wire_codec.h"
#include "crypto/heap_settings.h"
#include "services/chat/im/im_frame.h"

#include <QByteArray>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 16;

zk::Json pushMap(int i) {
    return {{"type", "push"}, {"id", std::to_string(100000 + i)}, {"from", "10086"}, {"to", "10010"},
            {"kind", 1},      {"extra", "{\"burn\":0}"},           {"replyto", ""},  {"at", zk::Json::array()},
            {"atall", false}, {"seq", 4000 + i},                   {"cid", "local:m1x2y3-" + std::to_string(i)}};
}

struct Message {
    QByteArray bytes;                // the frames back to back, as received
    std::vector<QByteArray> payloads;  // the same envelopes, each on its own
};

Message message(qsizetype bodySize) {
    Message m;
    for (int i = 0; i < kFrames; ++i) {
        const QByteArray envelope = zk::WireCodec::encode(pushMap(i), {QByteArray(bodySize, char('a' + i))});
        m.bytes += zk::ImFrame(zk::ImFrame::kData, 0, 0, 0, 0, envelope).encode();
        m.payloads.push_back(envelope);
    }
    return m;
}

void wireDecode(benchmark::State& state) {
    const Message m = message(state.range(0));
    for (auto _ : state) {
        for (const QByteArray& payload : m.payloads) {
            auto decoded = zk::WireCodec::decode(payload);
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void frameEvents(benchmark::State& state) {
    const Message m = message(state.range(0));
    for (auto _ : state) {
        const QList<zk::ImFrame> frames = zk::ImFrame::decodeAll(m.bytes);
        for (const zk::ImFrame& frame : frames) {
            zk::Json event = frame.json();
            benchmark::DoNotOptimize(event);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void frameSplit(benchmark::State& state) {
    const Message m = message(state.range(0));
    for (auto _ : state) {
        const QList<zk::ImFrame> frames = zk::ImFrame::decodeAll(m.bytes);
        benchmark::DoNotOptimize(frames.constData());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

constexpr int kRepetitions = 5;
BENCHMARK(wireDecode)->Name("wire/decode")->Arg(256)->Arg(4096)->Repetitions(kRepetitions);
BENCHMARK(frameEvents)->Name("frame/decodeAll+json")->Arg(256)->Arg(4096)->Repetitions(kRepetitions);
BENCHMARK(frameSplit)->Name("frame/decodeAll")->Arg(256)->Arg(4096)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    zk::applyHeapSettings();
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("(a message of %d pushes)\n", kFrames);
        for (const char* size : {"256", "4096"}) {
            reporter.ratio(std::string("decodeAll + json, ") + size + " B bodies",
                           std::string("frame/decodeAll+json/") + size, std::string("wire/decode/") + size, 1.5);
            reporter.ratio(std::string("decodeAll alone, ") + size + " B bodies", std::string("frame/decodeAll/") + size,
                           std::string("wire/decode/") + size, 0);
        }
    });
}
