// Frames from the WalletConnect relay: a delivery names its topic and message,
// an answer its call's id; nothing throws, whatever the text.
#include "fuzz_util.h"
#include "services/wallet/ext/wc/wc_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const auto frame = wcParseRelayFrame(fuzz::textOf(data, size));
    if (frame && frame->kind == WcRelayFrame::Kind::subscription) ZK_FUZZ_CHECK(!frame->rawId.is_discarded());
    return 0;
}
