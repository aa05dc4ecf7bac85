// Relay envelopes: a parsed one has a known type, a 12-byte iv and at least a
// tag; opening with any key either gives bytes or refuses, never crashes.
#include "crypto/wc_crypto.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    try {
        const WcEnvelope env = wcParseEnvelope(fuzz::textOf(data, size));
        ZK_FUZZ_CHECK(env.type == 0 || env.type == 1);
        ZK_FUZZ_CHECK(env.iv.size() == kWcIvLength && env.sealed.size() >= 16);
        ZK_FUZZ_CHECK(env.type == 0 || env.senderPublicKey.size() == kWcKeyLength);
        try {
            wcOpenEnvelope(QByteArray(32, '\x05'), env);
        } catch (const WcEnvelopeError&) {
        }
    } catch (const WcEnvelopeError&) {
    }
    return 0;
}
