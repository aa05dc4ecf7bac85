// Password key derivation entry points of the host: Argon2id on a background
// worker and the (absent) native PBKDF2-HMAC-SHA-512.
#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// Argon2 parameters; the defaults are the fixed ones of argon2idDerive.
struct Argon2Params {
    int memoryLog2KiB = 16;  // 2^16 KiB = 64 MiB
    int iterations = 3;
    int parallelism = 4;
    int outputLength = 32;
    QByteArray secret;
    QByteArray associatedData;
};

// Argon2id (RFC 9106, version 0x13) computed on the calling thread. Never call it
// on the UI thread with the default parameters; argon2idDerive moves it off.
QByteArray argon2idCompute(const QByteArray& password, const QByteArray& salt, const Argon2Params& params = {});

// Argon2id with 64 MiB, 3 passes, 4 lanes and 32 bytes of output, on a worker
// thread. The worker's copy of the password is zero-filled when it is done.
QCoro::Task<QByteArray> argon2idDerive(QByteArray password, QByteArray salt);

// The host's native PBKDF2-HMAC-SHA-512 (600000 iterations, 32 bytes). This host
// has none: it answers nothing at once and the caller uses its own implementation.
QCoro::Task<std::optional<QByteArray>> pbkdf2Sha512Native(QByteArray password, QByteArray salt);

}  // namespace zk
