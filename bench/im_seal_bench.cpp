// A direct IM envelope for three devices against the bare work it does: seal
// (three X25519 agreements, three 32-byte key seals, one content seal) and
// open on one device (one agreement, one key open, one content open) of a
// 1 KiB text, against the same calls made one after the other without the
// envelope. A group envelope of 1 KiB and 64 KiB (seal and open under the
// group key) against CryptoUtil's seal and open of the same text; at 64 KiB
// against the format's floor as well: that seal and open plus what the frame
// itself asks (the key decoded from Base64 on each side, the sealed body put
// behind the frame's header in one buffer). Prints the ratios against their
// goals after the runs.
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "crypto/heap_settings.h"
#include "crypto/im_envelope.h"
#include "crypto/im_group_envelope.h"
#include "platform/keys/key_bytes.h"

#include <QByteArray>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zk;

struct Devices {
    Devices() {
        sender = keybytes::random(32);
        senderPub = im_envelope::x25519PublicOf(sender);
        for (int i = 0; i < 3; ++i) {
            seeds.append(keybytes::random(32));
            recipients.append({QStringLiteral("20001:dev-%1").arg(i), im_envelope::x25519PublicOf(seeds.last())});
        }
    }
    QByteArray sender;
    QByteArray senderPub;
    QList<QByteArray> seeds;
    QList<im_envelope::Recipient> recipients;
};

const QString& text1k() {
    static const QString t(1024, QLatin1Char('x'));
    return t;
}

void envelope(benchmark::State& state) {
    const Devices d;
    const im_envelope::RandomSource random = im_envelope::systemRandom();
    for (auto _ : state) {
        const std::optional<QByteArray> sealed = im_envelope::sealDirect(text1k(), d.sender, d.senderPub, d.recipients, random);
        const std::optional<QString> opened =
            im_envelope::openDirect(*sealed, d.seeds[1], QStringLiteral("20001:dev-1"), QStringLiteral("dev-1"));
        benchmark::DoNotOptimize(opened);
    }
}

void bare(benchmark::State& state) {
    const Devices d;
    for (auto _ : state) {
        const QByteArray contentKey = keybytes::random(32);
        const QByteArray body = CryptoUtil::sealDataSync(text1k().toUtf8(), contentKey, 1);
        QList<QByteArray> wrapped;
        for (const im_envelope::Recipient& r : d.recipients)
            wrapped.append(CryptoUtil::sealDataSync(contentKey, primitives::x25519(d.sender, r.publicKey), 1));
        const QByteArray key = CryptoUtil::openDataSync(wrapped[1], primitives::x25519(d.seeds[1], d.senderPub));
        const QString text = CryptoUtil::utf8Text(CryptoUtil::openDataSync(body, key));
        benchmark::DoNotOptimize(text);
    }
}

QString textOf(int bytes) { return QString(bytes, QLatin1Char('x')); }

void groupEnvelope(benchmark::State& state) {
    const QByteArray key = keybytes::random(32).toBase64();
    const QString text = textOf(int(state.range(0)));
    for (auto _ : state) {
        const std::optional<QByteArray> sealed = im_group_envelope::seal(text, key, QStringLiteral("5e1f0a2b3c4d6e7f"));
        const std::optional<QString> opened = im_group_envelope::open(*sealed, key);
        benchmark::DoNotOptimize(opened);
    }
}

void groupBare(benchmark::State& state) {
    const QByteArray key = keybytes::random(32);
    const QString text = textOf(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray sealed = CryptoUtil::sealDataSync(text.toUtf8(), key, 1);
        const QString opened = CryptoUtil::utf8Text(CryptoUtil::openDataSync(sealed, key));
        benchmark::DoNotOptimize(opened);
    }
}

// The group format's floor: the bare seal and open, the key decoded from its
// Base64 text for each, and the sealed body copied behind the frame's header.
void groupFloor(benchmark::State& state) {
    const QByteArray keyText = keybytes::random(32).toBase64();
    const QString text = textOf(int(state.range(0)));
    const QByteArray id = QByteArrayLiteral("5e1f0a2b3c4d6e7f");
    for (auto _ : state) {
        const QByteArray sealKey = QByteArray::fromBase64(keyText);
        const QByteArray body = CryptoUtil::sealDataSync(text.toUtf8(), sealKey, 1);
        QByteArray framed;
        framed.reserve(3 + id.size() + body.size());
        framed.append('\x02').append('\x02').append(char(id.size())).append(id).append(body);
        const QByteArray openKey = QByteArray::fromBase64(keyText);
        const QString opened =
            CryptoUtil::utf8Text(CryptoUtil::openDataSync(QByteArray::fromRawData(framed.constData() + 3 + id.size(),
                                                                                  body.size()),
                                                          openKey));
        benchmark::DoNotOptimize(opened);
    }
}

constexpr int kRepetitions = 5;
BENCHMARK(groupEnvelope)->Name("group")->Arg(1024)->Arg(65536)->Repetitions(kRepetitions);
BENCHMARK(groupBare)->Name("groupBare")->Arg(1024)->Arg(65536)->Repetitions(kRepetitions);
BENCHMARK(groupFloor)->Name("groupFloor")->Arg(65536)->Repetitions(kRepetitions);
BENCHMARK(envelope)->Name("direct/3devices/1KiB")->Repetitions(kRepetitions);
BENCHMARK(bare)->Name("bare/3devices/1KiB")->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return 1;
    zk::applyHeapSettings();
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("seal+open 1 KiB direct, 3 devices", "direct/3devices/1KiB", "bare/3devices/1KiB", 1.5);
        reporter.ratio("seal+open 1 KiB group", "group/1024", "groupBare/1024", 1.25);
        reporter.ratio("seal+open 64 KiB group", "group/65536", "groupBare/65536", 0);
        reporter.ratio("its floor, 64 KiB", "groupFloor/65536", "groupBare/65536", 0);
        reporter.ratio("seal+open 64 KiB group / floor", "group/65536", "groupFloor/65536", 1.1);
    });
}
