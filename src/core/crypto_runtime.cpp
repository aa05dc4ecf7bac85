/*
 * Starts OpenSSL explicitly, with default settings and no atexit handler.
 */
#include "core/crypto_runtime.h"

#include <openssl/crypto.h>

namespace zk {

void initCryptoRuntime() { OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr); }

}  // namespace zk
