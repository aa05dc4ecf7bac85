// A sign-in challenge from the server: refused with a named field, or made
// into a message within 2,048 bytes whose fields hold no banned characters.
#include "core/text/amount_format.h"
#include "fuzz_util.h"
#include "services/wallet/ext/siwe_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> challenge = parseJson(fuzz::bytesOf(data, size));
    if (!challenge) return 0;
    const ExtNonce nonce(*challenge);
    nonce.chainIds();
    for (qint64 chain : {qint64(1), qint64(56), qint64(0)}) {
        try {
            const ExtSiweFields f =
                ExtSiweFields::fromNonce(*challenge, QStringLiteral("0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed"), chain);
            const QString message = buildSiweMessage(f);
            ZK_FUZZ_CHECK(message.toUtf8().size() <= kSiweMaxBytes);
            ZK_FUZZ_CHECK(siweCleanText(f.statement) && siweCleanText(f.domain) && siweCleanText(f.nonce));
            ZK_FUZZ_CHECK(message.split(QLatin1Char('\n')).size() == 11);
        } catch (const ArgumentError&) {
        }
    }
    precheckSiweSignature(nonce.statement(), nonce.nonce(), nonce.domain());
    return 0;
}
