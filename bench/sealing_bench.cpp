// Sealing and the wire codec against the bare primitives they are built on:
// seal + open of one body per cipher and size against the raw AEAD of the same
// size (also through the transport's body sealer), and decoding a 4 MiB reply
// of 16 or 256 blobs against decoding its map and making its blobs' slices
// (within 1.25x), the least a decode that hands back slices can do.
// Runs with the app's allocator settings. Prints each ratio against its goal
// after the runs. At 1 KiB the two per-message keys (HKDF) cost more than the
// AEAD itself, so there the goal stands against the format's floor (the raw
// AEAD plus two per-message keys): within 1.05x of it; the ratio to the raw
// AEAD is printed for information. The floor runs those calls in one loop, as
// the envelope does.
#include "core/wire_codec.h"
#include "crypto/cipher.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "crypto/heap_settings.h"

#include <QByteArray>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kAesGcm = 1;
constexpr int kXChaCha = 2;

QByteArray filled(qsizetype n, char c) { return QByteArray(n, c); }

// The raw AEADs as a caller of the libraries would use them for one body:
// fixed key and nonce, a new buffer for the sealed bytes and one for the
// opened bytes (as sealing and opening hand back), and for AES-GCM a new
// context per body. What remains between raw and sealed is the envelope's own
// work: the per-message key (HKDF-SHA512, eight SHA-512 blocks) and the header.
// "raw/aesgcm-kept" keeps one context and starts it over for each body, as
// sealing itself does: the cheapest way to run AES-GCM through OpenSSL.
struct RawAesGcm {
    explicit RawAesGcm(bool keep) : keep(keep) {
        if (keep) ctx = fresh();
    }
    ~RawAesGcm() {
        EVP_CIPHER_CTX_free(ctx);
        EVP_CIPHER_free(cipher);
    }

    QByteArray seal(const QByteArray& plain) const {
        QByteArray out(plain.size() + 16, Qt::Uninitialized);
        auto* o = reinterpret_cast<unsigned char*>(out.data());
        EVP_CIPHER_CTX* c = start(1);
        int len = 0;
        EVP_EncryptUpdate(c, o, &len, reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
        EVP_EncryptFinal_ex(c, o + len, &len);
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, o + plain.size());
        done(c);
        return out;
    }
    QByteArray open(const QByteArray& body) const {
        const int n = int(body.size() - 16);
        QByteArray out(n, Qt::Uninitialized);
        auto* in = reinterpret_cast<const unsigned char*>(body.constData());
        EVP_CIPHER_CTX* c = start(0);
        int len = 0;
        EVP_DecryptUpdate(c, reinterpret_cast<unsigned char*>(out.data()), &len, in, n);
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(in + n));
        const bool ok = EVP_DecryptFinal_ex(c, reinterpret_cast<unsigned char*>(out.data()) + len, &len) == 1;
        done(c);
        return ok ? out : QByteArray();
    }

private:
    EVP_CIPHER_CTX* fresh() const {
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        size_t ivLen = sizeof nonce;
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_AEAD_IVLEN, &ivLen),
                                     OSSL_PARAM_construct_end()};
        EVP_CipherInit_ex2(c, cipher, nullptr, nullptr, 1, params);
        return c;
    }
    EVP_CIPHER_CTX* start(int enc) const {
        EVP_CIPHER_CTX* c = keep ? ctx : fresh();
        int len = 0;
        EVP_CipherInit_ex2(c, nullptr, key, nonce, enc, nullptr);
        EVP_CipherUpdate(c, nullptr, &len, aad, sizeof aad);
        return c;
    }
    void done(EVP_CIPHER_CTX* c) const {
        if (!keep) EVP_CIPHER_CTX_free(c);
    }

public:
    // The floor below seals under each message's derived key.
    void useKey(const char* k) { std::memcpy(key, k, sizeof key); }

private:
    bool keep;
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    EVP_CIPHER_CTX* ctx = nullptr;
    unsigned char key[32] = {7};
    unsigned char nonce[16] = {9};
    unsigned char aad[35] = {1};
};

void rawAesGcm(benchmark::State& state, bool keep) {
    const RawAesGcm raw(keep);
    const QByteArray plain = filled(state.range(0), 'p');
    for (auto _ : state) {
        const QByteArray sealed = raw.seal(plain);
        const QByteArray opened = raw.open(sealed);
        if (opened.size() != plain.size()) state.SkipWithError("tag mismatch");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The raw XChaCha20-Poly1305 of one body: a new buffer for the sealed bytes and
// one for the opened bytes; an empty result when the tag does not match.
struct RawXChaCha {
    QByteArray seal(const QByteArray& plain, const unsigned char* key) const {
        QByteArray sealed(plain.size() + 16, Qt::Uninitialized);
        unsigned long long len = 0;
        crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(sealed.data()), &len,
                                                   reinterpret_cast<const unsigned char*>(plain.constData()),
                                                   plain.size(), aad, sizeof aad, nullptr, nonce, key);
        return sealed;
    }
    QByteArray open(const QByteArray& sealed, const unsigned char* key) const {
        QByteArray opened(sealed.size() - 16, Qt::Uninitialized);
        unsigned long long len = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(opened.data()), &len, nullptr,
                                                       reinterpret_cast<const unsigned char*>(sealed.constData()),
                                                       sealed.size(), aad, sizeof aad, nonce, key) != 0) {
            return {};
        }
        return opened;
    }

    unsigned char nonce[24] = {9};
    unsigned char aad[35] = {1};
};

void rawXChaCha(benchmark::State& state) {
    const RawXChaCha raw;
    const unsigned char key[32] = {7};
    const QByteArray plain = filled(state.range(0), 'p');
    for (auto _ : state) {
        const QByteArray opened = raw.open(raw.seal(plain, key), key);
        if (opened.size() != plain.size()) state.SkipWithError("tag mismatch");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

std::unique_ptr<zk::Cipher> cipherOf(int cipherId) {
    if (cipherId == kAesGcm) return std::make_unique<zk::AesGcmCipher>();
    return std::make_unique<zk::XChaCha20Cipher>();
}

void sealOpen(benchmark::State& state, int cipherId) {
    const QByteArray key = filled(32, 'k');
    const QByteArray plain = filled(state.range(0), 'p');
    for (auto _ : state) {
        const QByteArray sealed = zk::CryptoUtil::sealDataSync(plain, key, cipherId);
        const QByteArray opened = zk::CryptoUtil::openDataSync(sealed, key);
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The per-message key alone (HKDF-SHA512 over the session key and the salt,
// and for XChaCha20 an HChaCha20 step after it): sealing derives one and
// opening derives it again, so a round trip's floor is the raw AEAD plus two.
void messageKey(benchmark::State& state, int cipherId) {
    const std::unique_ptr<zk::Cipher> cipher = cipherOf(cipherId);
    const QByteArray key = filled(32, 'k');
    const QByteArray salt = filled(32, 's');
    const QByteArray info = cipher->info();
    char out[32];
    for (auto _ : state) {
        cipher->deriveKeyTo(key, salt, info, out);
        benchmark::DoNotOptimize(out);
    }
}

// The format's floor at one loop: each side derives the message key and runs the
// raw AEAD under it, as the envelope must, with nothing else around them. The
// same calls timed in separate loops (the raw AEAD plus two keys) come out a
// few percent cheaper than together, each loop keeping its own code and tables
// in the caches; that sum is printed for information.
void floorRoundTrip(benchmark::State& state, int cipherId) {
    const std::unique_ptr<zk::Cipher> cipher = cipherOf(cipherId);
    const QByteArray key = filled(32, 'k');
    const QByteArray salt = filled(32, 's');
    const QByteArray info = cipher->info();
    const QByteArray plain = filled(state.range(0), 'p');
    RawAesGcm aes(false);
    const RawXChaCha xchacha;
    char sealKey[32], openKey[32];
    const auto* sealBytes = reinterpret_cast<const unsigned char*>(sealKey);
    const auto* openBytes = reinterpret_cast<const unsigned char*>(openKey);
    for (auto _ : state) {
        cipher->deriveKeyTo(key, salt, info, sealKey);
        QByteArray opened;
        if (cipherId == kAesGcm) {
            aes.useKey(sealKey);
            const QByteArray sealed = aes.seal(plain);
            cipher->deriveKeyTo(key, salt, info, openKey);
            aes.useKey(openKey);
            opened = aes.open(sealed);
        } else {
            const QByteArray sealed = xchacha.seal(plain, sealBytes);
            cipher->deriveKeyTo(key, salt, info, openKey);
            opened = xchacha.open(sealed, openBytes);
        }
        if (opened.size() != plain.size()) state.SkipWithError("tag mismatch");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The transport's own path: the body sealer the HTTP provider awaits for each
// request body and each sealed reply (neither waits, so the round trip
// finishes inside the call).
QCoro::Task<> transportRoundTrip(zk::CryptoBodySealer& sealer, QByteArray plain, QByteArray key, int cipherId,
                                 QByteArray& opened) {
    const QByteArray sealed = co_await sealer.sealData(std::move(plain), key, cipherId);
    opened = co_await sealer.openData(sealed, key);
}

void sealOpenTransport(benchmark::State& state, int cipherId) {
    zk::CryptoBodySealer sealer;
    const QByteArray key = filled(32, 'k');
    const QByteArray plain = filled(state.range(0), 'p');
    for (auto _ : state) {
        QByteArray opened;
        auto task = transportRoundTrip(sealer, plain, key, cipherId, opened);
        if (opened.size() != plain.size()) state.SkipWithError("round trip did not finish");
        benchmark::DoNotOptimize(opened.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

zk::Json replyMap(int blobs) {
    return zk::Json{{"state", 1}, {"key", "system.success"}, {"value", {{"n", blobs}}}};
}

// A 4 MiB reply: a small map and blobs that fill the rest.
QByteArray reply(int blobs) {
    constexpr qsizetype kTotal = 4 << 20;
    QList<QByteArray> parts;
    const QByteArray map = zk::jsonBytes(replyMap(blobs));
    const qsizetype each = (kTotal - 5 - map.size()) / blobs - 4;
    for (int i = 0; i < blobs; ++i) parts.append(filled(each, char('a' + i % 26)));
    return zk::WireCodec::encode(replyMap(blobs), parts);
}

void decodeBytes(benchmark::State& state, const QByteArray& bytes, qsizetype blobs) {
    for (auto _ : state) {
        auto message = zk::WireCodec::decode(bytes);
        if (!message || message->blobs.size() != blobs) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(message->blobs.constData());
    }
}

void decodeReply(benchmark::State& state) {
    const QByteArray bytes = reply(int(state.range(0)));
    decodeBytes(state, bytes, state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The anchor: the same reply's map without its blobs. The blobs are slices of
// the reply, so they add one slice each and no byte's work.
void decodeMap(benchmark::State& state) {
    decodeBytes(state, zk::WireCodec::encode(replyMap(int(state.range(0)))), 0);
}

// The floor: the map decoded and a slice made for each blob at places found
// beforehand. Each slice takes a reference to the reply and lets it go, which
// on some machines costs more than the map: against this, what the decode
// adds is reading the lengths.
void decodeMapAndSlices(benchmark::State& state) {
    const QByteArray bytes = reply(int(state.range(0)));
    const QByteArray map = zk::WireCodec::encode(replyMap(int(state.range(0))));
    QList<std::pair<qsizetype, qsizetype>> places;
    if (const auto message = zk::WireCodec::decode(bytes))
        for (const zk::ByteSlice& b : message->blobs) places.append({b.data() - bytes.constData(), b.size()});
    for (auto _ : state) {
        auto message = zk::WireCodec::decode(map);
        if (!message) state.SkipWithError("not decoded");
        for (const auto& [offset, size] : places) message->blobs.append(zk::ByteSlice(bytes, offset, size));
        benchmark::DoNotOptimize(message->blobs.constData());
    }
}

void copy4MiB(benchmark::State& state) {
    const QByteArray bytes = filled(4 << 20, 'c');
    for (auto _ : state) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(copy.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Each is run five times, interleaved with the others; the ratios compare
// medians, which a busy machine disturbs less than single runs.
constexpr int kRepetitions = 5;
BENCHMARK_CAPTURE(rawAesGcm, aesgcm, false)
    ->Name("raw/aesgcm")
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(rawAesGcm, kept, true)
    ->Name("raw/aesgcm-kept")
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK(rawXChaCha)->Name("raw/xchacha20")->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(sealOpen, aesgcm, kAesGcm)
    ->Name("sealopen/aesgcm")
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(sealOpen, xchacha20, kXChaCha)
    ->Name("sealopen/xchacha20")
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(sealOpenTransport, aesgcm, kAesGcm)
    ->Name("transport/aesgcm")
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(sealOpenTransport, xchacha20, kXChaCha)
    ->Name("transport/xchacha20")
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(messageKey, aesgcm, kAesGcm)->Name("messagekey/aesgcm")->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(messageKey, xchacha20, kXChaCha)->Name("messagekey/xchacha20")->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(floorRoundTrip, aesgcm, kAesGcm)->Name("floor/aesgcm")->Arg(1 << 10)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(floorRoundTrip, xchacha20, kXChaCha)->Name("floor/xchacha20")->Arg(1 << 10)->Repetitions(kRepetitions);
BENCHMARK(decodeReply)->Name("decode/4MiB")->Arg(16)->Arg(256)->Repetitions(kRepetitions);
BENCHMARK(decodeMap)->Name("decode/map")->Arg(16)->Arg(256)->Repetitions(kRepetitions);
BENCHMARK(decodeMapAndSlices)->Name("decode/floor")->Arg(16)->Arg(256)->Repetitions(kRepetitions);
BENCHMARK(copy4MiB)->Name("copy/4MiB")->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return 1;
    // The allocator settings the app runs with (crypto/heap_settings.h).
    zk::applyHeapSettings();
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const std::map<std::string, double>& cpu = reporter.cpu();
        const char* sizes[] = {"1024", "65536", "1048576"};
        const char* labels[] = {"1 KiB", "64 KiB", "1 MiB"};
        // 1 KiB: against the floor below, the raw ratio for information.
        const double goals[] = {0, 1.25, 1.1};
        for (const char* cipher : {"aesgcm", "xchacha20"}) {
            for (int i = 0; i < 3; ++i) {
                reporter.ratio(std::string("seal+open ") + labels[i] + " " + cipher, std::string("sealopen/") + cipher + "/" + sizes[i],
                      std::string("raw/") + cipher + "/" + sizes[i], goals[i]);
            }
        }
        std::printf("  through the transport's body sealer:\n");
        for (const char* cipher : {"aesgcm", "xchacha20"}) {
            for (int i : {0, 2}) {
                reporter.ratio(std::string("seal+open ") + labels[i] + " " + cipher, std::string("transport/") + cipher + "/" + sizes[i],
                      std::string("raw/") + cipher + "/" + sizes[i], goals[i]);
            }
        }
        // What two per-message keys add to the raw AEAD: the least a round trip
        // of this envelope can cost, whatever the code around it.
        std::printf("  floor: the raw AEAD under two per-message keys (HKDF-SHA512, 16 SHA-512 blocks) in one loop, "
                    "and the envelope against it (goal <= 1.05x):\n");
        for (const char* cipher : {"aesgcm", "xchacha20"}) {
            const auto raw = cpu.find(std::string("raw/") + cipher + "/1024");
            const auto key = cpu.find(std::string("messagekey/") + cipher);
            const auto floor = cpu.find(std::string("floor/") + cipher + "/1024");
            if (raw == cpu.end() || key == cpu.end() || floor == cpu.end() || raw->second <= 0) continue;
            std::printf("  %-36s %6.2fx the raw AEAD (timed apart, the raw AEAD plus two keys: %.2fx)\n",
                        (std::string("floor 1 KiB ") + cipher).c_str(), floor->second / raw->second,
                        (raw->second + 2 * key->second) / raw->second);
            reporter.ratio(std::string("seal+open 1 KiB ") + cipher + " / floor", std::string("sealopen/") + cipher + "/1024",
                           std::string("floor/") + cipher + "/1024", 1.05);
        }
        std::printf("  against AES-GCM with one context kept:\n");
        for (int i = 0; i < 3; ++i) {
            reporter.ratio(std::string("seal+open ") + labels[i] + " aesgcm", std::string("sealopen/aesgcm/") + sizes[i],
                  std::string("raw/aesgcm-kept/") + sizes[i], goals[i]);
        }
        // Against the map and the slices: each blob adds its slice, never work
        // on its bytes; a decode that copied them would cost what one 4 MiB
        // copy does. The map alone and the copy are printed for information.
        for (const char* blobs : {"16", "256"}) {
            reporter.ratio(std::string("decode 4 MiB reply, ") + blobs + " blobs / map + slices",
                           std::string("decode/4MiB/") + blobs, std::string("decode/floor/") + blobs, 1.25);
            reporter.ratio(std::string("decode 4 MiB reply, ") + blobs + " blobs / its map alone",
                           std::string("decode/4MiB/") + blobs, std::string("decode/map/") + blobs, 0);
            reporter.ratio(std::string("decode 4 MiB reply, ") + blobs + " blobs / a 4 MiB copy",
                           std::string("decode/4MiB/") + blobs, "copy/4MiB", 0);
        }
    });
}
