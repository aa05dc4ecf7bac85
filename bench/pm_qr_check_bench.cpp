// The whole check of a picked payment QR code against its kind, as the add page
// runs it once per picture: the longest EMVCo code (512 characters) and a
// 1,024-code-point web code, each with a typical kind pattern run on its worker.
// Goal: under 1 ms each on two cores (run it under taskset -c 0,1).
#include "services/money/balance/pm_qr_checks.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QString tlv(int id, const QString& v) {
    return QStringLiteral("%1%2").arg(id, 2, 10, QLatin1Char('0')).arg(v.size(), 2, 10, QLatin1Char('0')) + v;
}

QString longEmvco() {
    QString body = tlv(0, QStringLiteral("01")) + tlv(1, QStringLiteral("12")) +
                   tlv(26, tlv(0, QStringLiteral("com.example.pay")) + tlv(1, QStringLiteral("ACC123456")));
    while (body.size() + 4 + 101 <= 512 - 8) body += tlv(62, QString(97, u'X'));
    body += tlv(62, QString(512 - 8 - body.size() - 4, u'Y'));
    body += QStringLiteral("6304");
    return body + QStringLiteral("%1").arg(zk::pmCrc16(body), 4, 16, QLatin1Char('0')).toUpper();
}

void emvcoCheck(benchmark::State& state) {
    const QString content = longEmvco();
    zk::BalanceQrKind kind;
    kind.itemid = 1;
    kind.prefixes = {QStringLiteral("000201")};
    kind.pattern = QStringLiteral("000201010212[0-9A-Za-z .]*6304[0-9A-F]{4}");
    if (!zk::pmQrContentError(content, kind, true).isEmpty()) state.SkipWithError("the content was refused");
    for (auto _ : state) benchmark::DoNotOptimize(zk::pmQrContentError(content, kind, true));
}

void webCheck(benchmark::State& state) {
    const QString prefix = QStringLiteral("https://pay.example.com/qr/");
    QString content = prefix;
    while (content.size() < 1024) content += QStringLiteral("a1b2");
    content.truncate(1024);
    zk::BalanceQrKind kind;
    kind.itemid = 2;
    kind.prefixes = {prefix};
    kind.pattern = QStringLiteral("https://pay\\.example\\.com/qr/[A-Za-z0-9]+");
    if (!zk::pmQrContentError(content, kind, true).isEmpty()) state.SkipWithError("the content was refused");
    for (auto _ : state) benchmark::DoNotOptimize(zk::pmQrContentError(content, kind, true));
}

}  // namespace

BENCHMARK(emvcoCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(webCheck)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goal: each check under 1000 us\n");
        reporter.limit("EMVCo code of 512 characters", "emvcoCheck", 1);
        reporter.limit("web code of 1,024 code points", "webCheck", 1);
    });
}
