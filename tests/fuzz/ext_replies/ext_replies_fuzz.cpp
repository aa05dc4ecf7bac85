// The server's replies about external wallets: the bound list (entries that
// do not read are dropped) and the WalletConnect section of the configuration.
#include "fuzz_util.h"
#include "services/wallet/ext/ext_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        for (const ExtAddress& a : ExtAddress::listFromJson(*value)) {
            ZK_FUZZ_CHECK(a.kind >= 1 && a.kind <= 3);
            ZK_FUZZ_CHECK(extNormAddress(a.address) == a.address);
        }
    } catch (const ExtFormatError&) {
    }
    extServesNet(*value);
    if (const std::optional<ExtWcConfig> wc = ExtWcConfig::fromConfig(*value)) {
        for (qint64 id : wc->chainIds()) ZK_FUZZ_CHECK(id > 0);
        ZK_FUZZ_CHECK(wc->projectId.size() == 32);
    }
    return 0;
}
