// Pairing URIs pasted or scanned: a parsed one carries a 32-byte key whose
// SHA-256 is its topic.
#include "crypto/wc_crypto.h"
#include "fuzz_util.h"
#include "services/wallet/ext/wc/wc_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    if (const auto uri = wcParsePairingUri(fuzz::textOf(data, size))) {
        ZK_FUZZ_CHECK(uri->symKey.size() == 32);
        ZK_FUZZ_CHECK(wcTopicOf(uri->symKey) == uri->topic);
        ZK_FUZZ_CHECK(uri->version == 2);
    }
    return 0;
}
