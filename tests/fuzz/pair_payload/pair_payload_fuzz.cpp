// A scanned text read as a pairing code, and its short key.
#include "fuzz_util.h"
#include "services/chat/im/pair_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const std::optional<PairRequest> r = parsePairPayload(text);
    if (r) {
        ZK_FUZZ_CHECK(!r->sn.isEmpty() && !r->dev.isEmpty() && !r->pub.isEmpty());
        // Written out again, the request reads back the same.
        const std::optional<PairRequest> again = parsePairPayload(pairPayloadOf(r->sn, r->dev, r->pub));
        ZK_FUZZ_CHECK(again && *again == *r);
    }
    const QString shortKey = pairShortKey(text);
    ZK_FUZZ_CHECK(shortKey.size() <= 19);
    return 0;
}
