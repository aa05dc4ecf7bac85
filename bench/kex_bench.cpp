// The client's half of the session key agreement (runKexAgreement: key pair,
// agreement with the server's value, SHA-256 of the secret) against the sum of
// the library calls that do the same work, for X25519 (the default), ECDH on
// P-256 and the X25519 + ML-KEM-1024 hybrid. The anchor makes no allocation
// of its own beyond its outputs and passes bytes between its steps. Then the
// whole exchange as the client runs it between its socket's frames
// (answerKeFrame and acceptHsFrame: the KE frame read, its ML-DSA-87 signature
// checked, the agreement, the device proof sealed into the HS frame, then the
// server's HS frame opened and its token read) against the library calls that
// work must make: the signature check under the server key decoded once, as
// the client keeps it, the agreement's calls, a salt, two HKDF-SHA512 steps and
// AES-256-GCM per sealed body, and the same buffers (the HS frame, the opened
// payload, the token text). Goal: each within 1.1x of its primitives.
#include "core/crypto_runtime.h"
#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "platform/keys/ml_dsa_impl.h"
#include "services/session/kex_agreement.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>
#include <qcoro/qcorotask.h>
#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include "crypto_kem/ml-kem-1024/clean/api.h"
#include "crypto_sign/ml-dsa-87/clean/api.h"
}

namespace {

// The server's side, made once: its public value for each scheme.
struct Server {
    QByteArray x25519 = zk::primitives::x25519KeyPair().publicKey;
    QByteArray p256 = zk::primitives::ecGenerate(zk::primitives::ecCurve(QStringLiteral("prime256v1"))).publicKey;
    QByteArray hybrid = x25519 + zk::primitives::mlKemKeyPair(QStringLiteral("ML-KEM-1024")).publicKey;
};
const Server& server() {
    static const Server s;
    return s;
}

// Awaits the agreement as the key exchange does; the schemes with a
// post-quantum step let the event loop turn once before it.
QCoro::Task<> agreeInto(int id, QByteArray serverValue, zk::KexAgreement& out, bool& done) {
    out = co_await zk::runKexAgreement({}, id, std::move(serverValue));
    done = true;
}

void agree(benchmark::State& state, int id, const QByteArray& serverValue) {
    for (auto _ : state) {
        zk::KexAgreement out;
        bool done = false;
        auto task = agreeInto(id, serverValue, out, done);
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(out.sessionKey.constData());
    }
}

void agreeX25519(benchmark::State& state) { agree(state, 1, server().x25519); }
void agreeP256(benchmark::State& state) { agree(state, 20, server().p256); }
void agreeHybrid(benchmark::State& state) { agree(state, 110, server().hybrid); }

// X25519: a random scalar, its public point, the shared point, SHA-256.
void rawX25519(benchmark::State& state) {
    const auto* peer = reinterpret_cast<const unsigned char*>(server().x25519.constData());
    for (auto _ : state) {
        unsigned char sk[32], pk[32], shared[32], key[32];
        randombytes_buf(sk, sizeof sk);
        crypto_scalarmult_base(pk, sk);
        if (crypto_scalarmult(shared, sk, peer) != 0) state.SkipWithError("low order");
        SHA256(shared, sizeof shared, key);
        benchmark::DoNotOptimize(pk);
        benchmark::DoNotOptimize(key);
    }
}

// ECDH on P-256 the way a caller of OpenSSL 3 writes it: a generated key,
// the peer's point from its coordinates, the derived x coordinate, SHA-256.
void rawP256(benchmark::State& state) {
    QByteArray encoded(1, '\x04');
    encoded += server().p256;
    for (auto _ : state) {
        EVP_PKEY* own = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "prime256v1");
        unsigned char pub[65];
        size_t pubLen = 0;
        EVP_PKEY_get_octet_string_param(own, "encoded-pub-key", pub, sizeof pub, &pubLen);
        EVP_PKEY_CTX* fromData = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
        OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string("group", const_cast<char*>("prime256v1"), 0),
            OSSL_PARAM_construct_octet_string("pub", encoded.data(), size_t(encoded.size())), OSSL_PARAM_construct_end()};
        EVP_PKEY* peer = nullptr;
        EVP_PKEY_fromdata_init(fromData);
        EVP_PKEY_fromdata(fromData, &peer, EVP_PKEY_PUBLIC_KEY, params);
        EVP_PKEY_CTX* check = EVP_PKEY_CTX_new_from_pkey(nullptr, peer, nullptr);
        if (EVP_PKEY_public_check(check) != 1) state.SkipWithError("point");
        EVP_PKEY_CTX* derive = EVP_PKEY_CTX_new_from_pkey(nullptr, own, nullptr);
        unsigned char shared[32], key[32];
        size_t len = sizeof shared;
        EVP_PKEY_derive_init(derive);
        EVP_PKEY_derive_set_peer(derive, peer);
        if (EVP_PKEY_derive(derive, shared, &len) != 1) state.SkipWithError("derive");
        SHA256(shared, len, key);
        benchmark::DoNotOptimize(key);
        EVP_PKEY_CTX_free(derive);
        EVP_PKEY_CTX_free(check);
        EVP_PKEY_CTX_free(fromData);
        EVP_PKEY_free(peer);
        EVP_PKEY_free(own);
    }
}

// The hybrid: an X25519 pair and agreement, ML-KEM-1024 encapsulation, and
// SHA-256 over label, both secrets, the ciphertext and both public keys.
void rawHybrid(benchmark::State& state) {
    const auto* spk = reinterpret_cast<const unsigned char*>(server().hybrid.constData());
    const unsigned char* ek = spk + 32;
    static const char kLabel[] = "kiv-kex-x25519-mlkem1024-v1";
    for (auto _ : state) {
        unsigned char sk[32], cpk[32], ssx[32], ss[32], key[32];
        std::vector<unsigned char> ct(PQCLEAN_MLKEM1024_CLEAN_CRYPTO_CIPHERTEXTBYTES);
        randombytes_buf(sk, sizeof sk);
        crypto_scalarmult_base(cpk, sk);
        if (crypto_scalarmult(ssx, sk, spk) != 0) state.SkipWithError("low order");
        PQCLEAN_MLKEM1024_CLEAN_crypto_kem_enc(ct.data(), ss, ek);
        // One digest over the joined parts, as the client takes it (the
        // incremental SHA256_* calls are deprecated in OpenSSL 3).
        std::vector<unsigned char> parts(kLabel, kLabel + sizeof kLabel - 1);
        parts.insert(parts.end(), ss, ss + sizeof ss);
        parts.insert(parts.end(), ssx, ssx + sizeof ssx);
        parts.insert(parts.end(), ct.begin(), ct.end());
        parts.insert(parts.end(), cpk, cpk + sizeof cpk);
        parts.insert(parts.end(), spk, spk + 32);
        SHA256(parts.data(), parts.size(), key);
        benchmark::DoNotOptimize(key);
    }
}

// The server of the whole exchange: its ML-DSA-87 key, its X25519 value and
// its signed KE frame (X25519, AES-256-GCM), made once.
struct ExchangeServer {
    QByteArray signPublic;
    QByteArray signSecret;
    QByteArray x25519Private;
    QByteArray keFrame;
    QByteArray token = QByteArrayLiteral("bench-token-0001");
    QByteArray proof = QByteArrayLiteral("device-0123456789abcdef0123456789abcdef|3");

    ExchangeServer() {
        signPublic.resize(PQCLEAN_MLDSA87_CLEAN_CRYPTO_PUBLICKEYBYTES);
        signSecret.resize(PQCLEAN_MLDSA87_CLEAN_CRYPTO_SECRETKEYBYTES);
        PQCLEAN_MLDSA87_CLEAN_crypto_sign_keypair(reinterpret_cast<uint8_t*>(signPublic.data()),
                                                  reinterpret_cast<uint8_t*>(signSecret.data()));
        const zk::primitives::RawKeyPair kx = zk::primitives::x25519KeyPair();
        x25519Private = QByteArray(kx.privateKey.constData(), kx.privateKey.size());
        keFrame = QByteArray("KE\x01\x66\x01\x01\x01\x00\x20", 9);
        keFrame += kx.publicKey;
        keFrame += QByteArray(32, '\x5a');
        QByteArray sig(PQCLEAN_MLDSA87_CLEAN_CRYPTO_BYTES, Qt::Uninitialized);
        size_t len = 0;
        PQCLEAN_MLDSA87_CLEAN_crypto_sign_signature_ctx(reinterpret_cast<uint8_t*>(sig.data()), &len,
                                                        reinterpret_cast<const uint8_t*>(keFrame.constData()),
                                                        size_t(keFrame.size()), nullptr, 0,
                                                        reinterpret_cast<const uint8_t*>(signSecret.constData()));
        keFrame += sig.left(qsizetype(len));
    }

    // The server's HS frame for the client's: the key from its value, a sealed
    // payload and the token (server work, outside the timed part).
    QByteArray hsFor(const QByteArray& clientHs) const {
        const QByteArray key =
            zk::CryptoUtil::normalizeKexSecret(zk::primitives::x25519(x25519Private, clientHs.mid(4, 32)));
        const QByteArray payload = zk::CryptoUtil::sealDataSync(QByteArrayLiteral("{\"ok\":1}"), key, 1);
        QByteArray hs("HS");
        hs.append(char(payload.size() >> 8)).append(char(payload.size() & 0xff)).append(payload).append(token);
        return hs;
    }
};
const ExchangeServer& exchangeServer() {
    static const ExchangeServer s;
    return s;
}

QCoro::Task<bool> checkWith(QByteArray key, QByteArray signedPart, QByteArray signature) {
    co_return zk::CryptoUtil::verifyHandshakeBytes(signedPart, signature, key);
}

QCoro::Task<> answerInto(QByteArray keBytes, QByteArray proof, zk::KexSignatureCheck check,
                         std::optional<zk::KexAnswer>& out, bool& done) {
    const std::optional<zk::KeFrame> frame = zk::parseKeFrame(keBytes);
    out = co_await zk::answerKeFrame(*frame, std::move(proof), std::move(check), {});
    done = true;
}

void exchangeApp(benchmark::State& state) {
    const ExchangeServer& server = exchangeServer();
    const QByteArray key = server.signPublic;
    zk::KexSignatureCheck check = [key](QByteArray signedPart, QByteArray signature) {
        return checkWith(key, std::move(signedPart), std::move(signature));
    };
    for (auto _ : state) {
        std::optional<zk::KexAnswer> answer;
        bool done = false;
        auto task = answerInto(server.keFrame, server.proof, check, answer, done);
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!answer) {
            state.SkipWithError("signature refused");
            break;
        }
        state.PauseTiming();
        const QByteArray hs = server.hsFor(answer->hsFrame);
        state.ResumeTiming();
        const std::optional<zk::HsFrame> frame = zk::parseHsFrame(hs);
        const QString token = zk::acceptHsFrame(*frame, answer->sessionKey);
        benchmark::DoNotOptimize(token.constData());
    }
}

// HKDF-SHA512 (RFC 5869) of 32 bytes, as libsodium's HMAC gives it.
void hkdf32(const unsigned char* ikm, const unsigned char* salt, const char* info, unsigned char* out) {
    unsigned char prk[64], t[64];
    crypto_auth_hmacsha512_state st;
    crypto_auth_hmacsha512_init(&st, salt, 32);
    crypto_auth_hmacsha512_update(&st, ikm, 32);
    crypto_auth_hmacsha512_final(&st, prk);
    const unsigned char one = 1;
    crypto_auth_hmacsha512_init(&st, prk, sizeof prk);
    crypto_auth_hmacsha512_update(&st, reinterpret_cast<const unsigned char*>(info), std::strlen(info));
    crypto_auth_hmacsha512_update(&st, &one, 1);
    crypto_auth_hmacsha512_final(&st, t);
    std::memcpy(out, t, 32);
    sodium_memzero(prk, sizeof prk);
    sodium_memzero(t, sizeof t);
}

// AES-256-GCM of n bytes with a 16-byte nonce and the 35-byte header as its
// associated data, on a context kept between calls; the tag behind the output
// (sealing) or checked against the one behind the input (opening).
bool gcm(EVP_CIPHER_CTX* ctx, bool seal, const unsigned char* key, const unsigned char* header,
         const unsigned char* in, int n, unsigned char* out) {
    int len = 0;
    if (EVP_CipherInit_ex2(ctx, nullptr, key, header + 3, seal ? 1 : 0, nullptr) != 1 ||
        EVP_CipherUpdate(ctx, nullptr, &len, header, 35) != 1 || EVP_CipherUpdate(ctx, out, &len, in, n) != 1)
        return false;
    if (seal)
        return EVP_CipherFinal_ex(ctx, out + n, &len) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out + n) == 1;
    unsigned char tag[16];
    std::memcpy(tag, in + n, 16);
    return EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1 && EVP_CipherFinal_ex(ctx, out + n, &len) == 1;
}

void exchangeRaw(benchmark::State& state) {
    const ExchangeServer& server = exchangeServer();
    const auto* pk = reinterpret_cast<const uint8_t*>(server.signPublic.constData());
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    size_t ivLen = 16;
    const OSSL_PARAM ivParams[] = {OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_AEAD_IVLEN, &ivLen),
                                   OSSL_PARAM_construct_end()};
    EVP_CipherInit_ex2(ctx, aes, nullptr, nullptr, 1, nullptr);
    EVP_CIPHER_CTX_set_params(ctx, ivParams);
    const auto* proof = reinterpret_cast<const unsigned char*>(server.proof.constData());
    const int proofLen = int(server.proof.size());
    for (auto _ : state) {
        // The KE frame read in place.
        const auto* ke = reinterpret_cast<const unsigned char*>(server.keFrame.constData());
        const int m = (ke[7] << 8) | ke[8];
        const size_t signedLen = size_t(41 + m);
        if (PQCLEAN_MLDSA87_CLEAN_crypto_sign_verify_ctx(ke + signedLen, size_t(server.keFrame.size()) - signedLen, ke,
                                                         signedLen, nullptr, 0, pk) != 0) {
            state.SkipWithError("signature refused");
            break;
        }
        unsigned char sk[32], shared[32], key[32], mk[32];
        randombytes_buf(sk, sizeof sk);
        // The HS frame: "HS", the value's length, the client's public value,
        // then the sealed proof (version, cipher id, salt, ciphertext, tag).
        QByteArray hsOut(4 + 32 + 51 + proofLen, Qt::Uninitialized);
        auto* h = reinterpret_cast<unsigned char*>(hsOut.data());
        h[0] = 'H', h[1] = 'S', h[2] = 0, h[3] = 32;
        crypto_scalarmult_base(h + 4, sk);
        if (crypto_scalarmult(shared, sk, ke + 9) != 0) state.SkipWithError("low order");
        SHA256(shared, sizeof shared, key);
        unsigned char* sealed = h + 36;
        sealed[0] = 0, sealed[1] = 1, sealed[2] = 1;
        randombytes_buf(sealed + 3, 32);
        hkdf32(key, sealed + 3, "aesgcm-encrypt", mk);
        if (!gcm(ctx, true, mk, sealed, proof, proofLen, sealed + 35)) state.SkipWithError("seal");
        sodium_memzero(sk, sizeof sk);
        sodium_memzero(shared, sizeof shared);

        state.PauseTiming();
        const QByteArray hs = server.hsFor(hsOut);
        state.ResumeTiming();

        // The server's HS frame: its payload opened, the token as text.
        const auto* in = reinterpret_cast<const unsigned char*>(hs.constData());
        const int n = (in[2] << 8) | in[3];
        const unsigned char* payload = in + 4;
        QByteArray opened(n - 51, Qt::Uninitialized);
        hkdf32(key, payload + 3, "aesgcm-encrypt", mk);
        if (!gcm(ctx, false, mk, payload, payload + 35, n - 51, reinterpret_cast<unsigned char*>(opened.data())))
            state.SkipWithError("open");
        sodium_memzero(opened.data(), size_t(opened.size()));
        char token[64];
        sodium_bin2base64(token, sizeof token, in + 4 + n, size_t(hs.size() - 4 - n),
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        const QString text = QString::fromLatin1(token);
        sodium_memzero(key, sizeof key);
        sodium_memzero(mk, sizeof mk);
        benchmark::DoNotOptimize(text.constData());
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(aes);
}

constexpr int kRepetitions = 7;
BENCHMARK(rawX25519)->Name("raw/x25519")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(agreeX25519)->Name("agree/x25519")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawP256)->Name("raw/p256")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(agreeP256)->Name("agree/p256")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawHybrid)->Name("raw/hybrid")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(agreeHybrid)->Name("agree/hybrid")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(exchangeRaw)->Name("raw/exchange")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
BENCHMARK(exchangeApp)->Name("agree/exchange")->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                m_cpu[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nratios (median CPU time per agreement or exchange, against the sum of its primitives):\n");
        for (const char* scheme : {"x25519", "p256", "hybrid", "exchange"}) {
            const auto a = m_cpu.find(std::string("agree/") + scheme);
            const auto b = m_cpu.find(std::string("raw/") + scheme);
            if (a == m_cpu.end() || b == m_cpu.end() || b->second <= 0) continue;
            const double r = a->second / b->second;
            std::printf("  %-28s %6.2fx  (goal <= 1.10x)  %s\n",
                        std::strcmp(scheme, "exchange") == 0 ? "whole exchange (X25519)"
                                                             : (std::string("agreement ") + scheme).c_str(),
                        r, r <= 1.1 ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> m_cpu;
};

}  // namespace

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before an agreement starts a worker (core/crypto_runtime.h)
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0) return 1;
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
