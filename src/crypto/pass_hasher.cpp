#include "crypto/pass_hasher.h"

#include "crypto/crypto_primitives.h"
#include "platform/keys/key_derivation.h"
#include "core/worker_task.h"

#include <utility>
#include <QStringList>

namespace zk {

namespace pass_hasher_detail {

// The worker's job: its own copies of the inputs; the password copy is zero-filled after use.
struct Pbkdf2Job {
    QByteArray password;
    QByteArray salt;
    QByteArray operator()() {
        WipeGuard guard(password);
        return primitives::pbkdf2Sha512(password, salt, Pbkdf2Hasher::kIterations, 32);
    }
};

}  // namespace pass_hasher_detail

std::unique_ptr<PassHasher> PassHasher::create(const QString& idOrName) {
    const QString t = idOrName.toLower();
    if (t == QLatin1String("2") || t == QLatin1String("pbkdf2")) return std::make_unique<Pbkdf2Hasher>();
    return std::make_unique<Argon2Hasher>();
}

QCoro::Task<HashedKey> PassHasher::hashedAndKey(QString password, std::optional<QString> saltBase64) {
    const QByteArray salt = (saltBase64 && !saltBase64->isEmpty()) ? keybytes::fromBase64(*saltBase64) : newSalt();
    auto task = derive(std::move(password), salt);
    QByteArray key = co_await task;
    const QByteArray verifier = primitives::digest("SHA256", key);
    co_return HashedKey(keybytes::toBase64(salt) + QLatin1Char(':') + keybytes::toBase64(verifier), std::move(key));
}

QCoro::Task<QString> PassHasher::hash(QString password) {
    auto task = hashedAndKey(std::move(password), std::nullopt);
    HashedKey result = co_await task;
    co_return std::move(result.verifier);  // the key is zero-filled with result
}

QCoro::Task<QString> PassHasher::hashWithSalt(QString password, QString saltBase64) {
    auto task = hashedAndKey(std::move(password), std::move(saltBase64));
    HashedKey result = co_await task;
    co_return std::move(result.verifier);
}

QCoro::Task<QByteArray> Argon2Hasher::derive(QString password, QByteArray salt) {
    if (password.isEmpty()) throw CryptoArgumentError("Invalid argument (password): must not be empty");
    QByteArray bytes = password.toUtf8();
    keybytes::release(password);
    // argon2idDerive hands the worker its own copy and zero-fills the one it got.
    auto task = argon2idDerive(std::move(bytes), salt);
    QByteArray key = co_await task;
    co_return key;
}

QCoro::Task<std::optional<QByteArray>> Argon2Hasher::deriveKeyIfValid(QString password, QString stored) {
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 2) co_return std::nullopt;
    const QByteArray salt = keybytes::fromBase64(parts[0]);
    const QString expected = parts[1];
    auto task = derive(std::move(password), salt);
    QByteArray key = co_await task;
    if (keybytes::toBase64(primitives::digest("SHA256", key)) == expected) co_return key;
    keybytes::wipe(key);
    co_return std::nullopt;
}

QCoro::Task<QByteArray> Pbkdf2Hasher::derive(QString password, QByteArray salt) {
    QByteArray bytes = password.toUtf8();
    keybytes::release(password);
    WipeGuard bytesGuard(bytes);
    // The native step first; an answer of the wrong length is dropped and asked once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto task = pbkdf2Sha512Native(QByteArray(bytes.constData(), bytes.size()), salt);
        std::optional<QByteArray> native = co_await task;
        if (!native) break;
        if (native->size() == 32) co_return std::move(*native);
        keybytes::wipe(*native);
    }
    // 600000 iterations take a noticeable time: run them on a worker with its own copy.
    pass_hasher_detail::Pbkdf2Job job{QByteArray(bytes.constData(), bytes.size()), salt};
    auto future = startOnWorker(std::move(job));
    auto task = awaitWorker(std::move(future));
    QByteArray key = co_await task;
    co_return key;
}

}  // namespace zk
