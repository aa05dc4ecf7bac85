/* Random source of the post-quantum code: the system CSPRNG through libsodium,
 * with a one-shot, thread-local seed so that key generation from a given seed
 * (test vectors, deterministic derivations) uses the same code path. */
#include <sodium.h>
#include <stdint.h>
#include <string.h>

#include "pq_randombytes.h"

static _Thread_local const uint8_t *zk_pq_seed = 0;
static _Thread_local size_t zk_pq_seed_len = 0;

void zk_pq_use_seed(const uint8_t *seed, size_t len) {
    zk_pq_seed = seed;
    zk_pq_seed_len = len;
}

int PQCLEAN_randombytes(uint8_t *output, size_t n) {
    if (zk_pq_seed && zk_pq_seed_len >= n) {
        memcpy(output, zk_pq_seed, n);
        zk_pq_seed += n;
        zk_pq_seed_len -= n;
        if (zk_pq_seed_len == 0) {
            zk_pq_seed = 0;
        }
        return 0;
    }
    zk_pq_seed = 0;
    zk_pq_seed_len = 0;
    if (sodium_init() < 0) {
        return -1;
    }
    randombytes_buf(output, n);
    return 0;
}
