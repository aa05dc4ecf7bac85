// Chat evidence at its limits: the canonical text and the identity key's
// signature of a 50-message bundle of 2,000-code-point texts, as a dispute
// submission makes them. Goal: within 5 ms.
#include "core/uncaught_error.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "ratio_reporter.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/shop/refund/shop_im_evidence.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

namespace {

// Times how chat evidence is prepared: a bundle of messages is turned into its canonical text and
// signed with the account's identity key. The key is put into an in-memory store first, then the
// identity and the evidence builder are set up over it, and each round runs one build to its end.
// A second benchmark makes the canonical text without signing, so the two figures show the share
// of each step.
const QString kSn = QStringLiteral("61000002");

QList<zk::ShopImMsg> fullBundle() {
    // Mixed scripts, so the UTF-8 bytes hashed are about three times the code points.
    const QString unit = QStringLiteral("包裹破损 parcel damaged ");
    QString text;
    while (text.size() < 2000) text += unit;
    // The unit has 20 characters, so 100 copies give exactly 2,000; the cut keeps that length if
    // the unit changes. QString counts UTF-16 units, which equal code points here because no
    // character needs a surrogate pair.
    text.truncate(2000);
    QList<zk::ShopImMsg> out;
    for (int i = 1; i <= 50; ++i) {
        // Widened before the shift, as 2 << 30 already overflows a 32-bit int. The ids rise with
        // i, and the sent time is worked out from the id, so the two agree.
        const QString id = QString::number(qint64(i) << 30);
        out << zk::ShopImMsg{id, i % 2 ? kSn : QStringLiteral("61000009"), text, zk::ShopImEvidence::sentMsOf(id), 1};
    }
    return out;
}

// Takes the messages by value, so the coroutine owns its copy. The flag becomes true for a bundle
// with a signature; with no bundle or an empty signature it is false.
QCoro::Task<> buildOnce(zk::ShopImEvidence* ev, QList<zk::ShopImMsg> msgs, bool* ok) {
    const std::optional<zk::ShopImBundle> b = co_await ev->build(QStringLiteral("880001"), kSn, QStringLiteral("61000009"), kSn, msgs);
    *ok = b && !b->sig.isEmpty();
}

void BM_CanonAndSign(benchmark::State& state) {
    auto store = std::make_shared<zk::MemorySecureStore>();
    // The key has to be stored before the first build, since the signature is made with it.
    zk::runDetached(store->write(zk::E2eAccountIdentity::storeKey(kSn), zk::keybytes::toBase64(QByteArray(32, '\x07'))),
                    QStringLiteral("bench"));
    zk::E2eAccountIdentity identity(store, {});
    zk::ShopImEvidence ev(&identity, nullptr);
    const QList<zk::ShopImMsg> msgs = fullBundle();
    for (auto _ : state) {
        // Reset in every round, so an earlier success can't hide a later failure.
        bool ok = false;
        // The flag is a local read right after this call, so the build must finish before
        // runDetached returns.
        zk::runDetached(buildOnce(&ev, msgs, &ok), QStringLiteral("bench"));  // answered at once
        if (!ok) {
            state.SkipWithError("not signed");
            break;
        }
    }
}
// The reference: the canonical text alone.
void BM_CanonOnly(benchmark::State& state) {
    // The signature is left empty, as this benchmark makes the text without signing, and the
    // bundle is built once, outside the timed loop.
    const zk::ShopImBundle b{kSn, QStringLiteral("61000009"), kSn, fullBundle(), {}};
    for (auto _ : state) benchmark::DoNotOptimize(zk::ShopImEvidence::canonText(QStringLiteral("880001"), b));
}
BENCHMARK(BM_CanonOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CanonAndSign)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: the canonical text and signature of a 50-message bundle of 2,000-code-point texts within 5 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // Either benchmark may be filtered out of a run, so each line is printed when its figure
        // exists.
        const auto all = reporter.cpu().find("BM_CanonAndSign");
        if (all != reporter.cpu().end())
            std::printf("  %-36s %6.2f ms (goal <= 5 ms)  %s\n", "50 x 2,000 code points, signed", all->second,
                        all->second <= 5 ? "met" : "MISSED");
        const auto canon = reporter.cpu().find("BM_CanonOnly");
        if (canon != reporter.cpu().end()) std::printf("  %-36s %6.2f ms\n", "of which the canonical text", canon->second);
    });
}
