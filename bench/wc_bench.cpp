// WalletConnect: seal and open of a 1 KiB relay envelope (type 0, Base64 text
// around ChaCha20-Poly1305) against the bare AEAD calls on the same bytes,
// each making the buffers the envelope makes (the sealed bytes, its text, the
// decoded bytes and the opened ones) so the ratio is the format's work alone,
// the median of five runs; and
// one vault write of a 1 MiB store (encode, AES-256-GCM seal, atomic private
// file write with fsync, data key from the in-memory keyring).
#include "crypto/wc_crypto.h"
#include "platform/secure_store/secure_store.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "await.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstring>

namespace {

using namespace zk;

void envelope(benchmark::State& state) {
    QByteArray key(32, Qt::Uninitialized);
    randombytes_buf(key.data(), 32);
    const QByteArray plain(1024, 'x');
    for (auto _ : state) {
        const QString sealed = wcSealType0(key, plain);
        const QByteArray opened = wcOpenEnvelope(key, wcParseEnvelope(sealed));
        benchmark::DoNotOptimize(opened);
    }
}

void bare(benchmark::State& state) {
    unsigned char key[32];
    randombytes_buf(key, sizeof key);
    const QByteArray plain(1024, 'x');
    const auto uc = [](QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); };
    constexpr qsizetype kHead = 1 + 12;  // type and nonce
    for (auto _ : state) {
        // The envelope's buffers: type, nonce, sealed text and tag; the Base64
        // text of that (allocated, not written); the bytes decoded from it (copied here); the
        // opened text.
        QByteArray sealed(kHead + plain.size() + 16, Qt::Uninitialized);
        sealed[0] = 0;
        randombytes_buf(sealed.data() + 1, 12);
        unsigned long long n = 0;
        crypto_aead_chacha20poly1305_ietf_encrypt(uc(sealed) + kHead, &n, reinterpret_cast<const unsigned char*>(plain.data()),
                                                  plain.size(), nullptr, 0, nullptr, uc(sealed) + 1, key);
        QString text((sealed.size() + 2) / 3 * 4, Qt::Uninitialized);
        benchmark::DoNotOptimize(text.data());
        QByteArray decoded(sealed.size(), Qt::Uninitialized);
        std::memcpy(decoded.data(), sealed.constData(), size_t(sealed.size()));
        QByteArray opened(plain.size(), Qt::Uninitialized);
        unsigned long long m = 0;
        const int status = crypto_aead_chacha20poly1305_ietf_decrypt(uc(opened), &m, nullptr, uc(decoded) + kHead, n,
                                                                     nullptr, 0, uc(decoded) + 1, key);
        if (status != 0) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(opened);
    }
}

QCoro::Task<> writeOnce(std::shared_ptr<WcStore> store, int round) {
    Json entry = Json::object();
    entry["blob"] = std::string(1024 * 1024, char('a' + round % 26));
    co_await store->storage().set(QStringLiteral("big"), entry);
}

void vaultWrite(benchmark::State& state) {
    QTemporaryDir dir;
    auto keys = std::make_shared<MemorySecureStore>();
    auto vault = std::make_shared<FileWcVault>(std::make_shared<KeyringWcDekStore>(keys), dir.path());
    auto store = zk::bench::await(WcStore::open(vault, QStringLiteral("B1")));
    int round = 0;
    for (auto _ : state) zk::bench::await(writeOnce(store, round++));
    zk::bench::await(store->close());
}

constexpr int kRepetitions = 5;
BENCHMARK(envelope)->Name("wcEnvelope/1KiB")->Repetitions(kRepetitions);
BENCHMARK(bare)->Name("chachaBare/1KiB")->Repetitions(kRepetitions);
BENCHMARK(vaultWrite)->Name("wcVaultWrite/1MiB")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return 1;
    QCoreApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("seal+open 1 KiB relay envelope", "wcEnvelope/1KiB", "chachaBare/1KiB", 1.5);
    });
}
