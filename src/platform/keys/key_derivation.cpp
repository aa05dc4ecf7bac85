#include "platform/keys/key_derivation.h"

#include "platform/keys/key_bytes.h"
#include "core/thread_yield.h"
#include "core/worker_task.h"

#include <QThreadPool>

#include <argon2.h>


namespace zk {

QByteArray argon2idCompute(const QByteArray& password, const QByteArray& salt, const Argon2Params& params) {
    if (params.memoryLog2KiB < 3 || params.memoryLog2KiB > 24) throw CryptoArgumentError("Argon2: memory out of range");
    QByteArray out(params.outputLength, Qt::Uninitialized);
    QByteArray pwd(password.constData(), password.size());  // argon2 may clear its input; keep the caller's intact
    QByteArray secret(params.secret.constData(), params.secret.size());
    WipeGuard pwdGuard(pwd);
    WipeGuard secretGuard(secret);
    argon2_context ctx{};
    ctx.out = reinterpret_cast<uint8_t*>(out.data());
    ctx.outlen = static_cast<uint32_t>(out.size());
    ctx.pwd = pwd.isEmpty() ? nullptr : reinterpret_cast<uint8_t*>(pwd.data());
    ctx.pwdlen = static_cast<uint32_t>(pwd.size());
    ctx.salt = reinterpret_cast<uint8_t*>(const_cast<char*>(salt.constData()));
    ctx.saltlen = static_cast<uint32_t>(salt.size());
    ctx.secret = secret.isEmpty() ? nullptr : reinterpret_cast<uint8_t*>(secret.data());
    ctx.secretlen = static_cast<uint32_t>(secret.size());
    ctx.ad = params.associatedData.isEmpty()
                 ? nullptr
                 : reinterpret_cast<uint8_t*>(const_cast<char*>(params.associatedData.constData()));
    ctx.adlen = static_cast<uint32_t>(params.associatedData.size());
    ctx.t_cost = static_cast<uint32_t>(params.iterations);
    ctx.m_cost = 1u << params.memoryLog2KiB;
    ctx.lanes = static_cast<uint32_t>(params.parallelism);
    ctx.threads = static_cast<uint32_t>(params.parallelism);
    ctx.version = ARGON2_VERSION_13;
    ctx.flags = ARGON2_DEFAULT_FLAGS;
    const int rc = argon2_ctx(&ctx, Argon2_id);
    if (rc != ARGON2_OK) {
        keybytes::wipe(out);
        throw CryptoArgumentError(std::string("Argon2id: ") + argon2_error_message(rc));
    }
    return out;
}

namespace key_derivation_detail {

// The worker's job: its own copies of the inputs; the password copy is zero-filled after use.
struct Argon2Job {
    QByteArray password;
    QByteArray salt;
    QByteArray operator()() {
        WipeGuard guard(password);
        // Argon2's lanes are threads this one makes, which take its nice value:
        // raised, the four of them give way to the window's thread.
        yieldThisThreadToTheWindow();
        return argon2idCompute(password, salt);
    }
};

}  // namespace key_derivation_detail

QCoro::Task<QByteArray> argon2idDerive(QByteArray password, QByteArray salt) {
    // The worker gets its own copies; ours is let go as soon as it has them
    // (zero-filled when the caller handed its only one).
    QByteArray pwdCopy(password.constData(), password.size());
    keybytes::release(password);
    key_derivation_detail::Argon2Job job{std::move(pwdCopy), salt};
    // A thread of its own (see yieldThisThreadToTheWindow); it ends with the derivation.
    auto pool = std::make_unique<QThreadPool>();
    pool->setMaxThreadCount(1);
    auto future = startOnWorker(pool.get(), std::move(job));
    auto task = awaitWorker(std::move(future));
    QByteArray key = co_await task;
    co_return key;
}

QCoro::Task<std::optional<QByteArray>> pbkdf2Sha512Native(QByteArray password, QByteArray salt) {
    keybytes::release(password);
    co_return std::nullopt;
}

}  // namespace zk
