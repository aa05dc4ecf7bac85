#ifndef ZK_PQ_RANDOMBYTES_H
#define ZK_PQ_RANDOMBYTES_H
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
/* The next randombytes calls on this thread read from seed (not copied; keep it
 * alive) until len bytes are used; afterwards the system source resumes. */
void zk_pq_use_seed(const uint8_t *seed, size_t len);
int PQCLEAN_randombytes(uint8_t *output, size_t n);
#ifdef __cplusplus
}
#endif
#endif
