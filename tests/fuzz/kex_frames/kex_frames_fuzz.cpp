// The server's frames of the session key exchange.
#include "fuzz_util.h"
#include "services/session/hs_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if (const auto hs = parseHsFrame(bytes)) {
        // The parts put back together are the frame.
        ZK_FUZZ_CHECK(buildClientHsFrame(hs->payload, hs->tokenBytes) == bytes);
        hs->token();
    }
    if (const auto ke = parseKeFrame(bytes)) {
        ZK_FUZZ_CHECK(ke->signedPart + ke->signature == bytes);
        ZK_FUZZ_CHECK(ke->signedPart.size() == 41 + ke->serverValue.size());
        ZK_FUZZ_CHECK(ke->kexAlgoId >= 0 && ke->kexAlgoId < 256 && ke->hashAlgoId >= 0 && ke->hashAlgoId < 256);
    }
    return 0;
}
