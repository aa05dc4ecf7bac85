// Opening sealed data under a fixed key, then reading what opened the way the
// transport reads a reply body.
#include "core/json.h"
#include "core/result.h"
#include "core/wire_codec.h"
#include "crypto/crypto_util.h"
#include "platform/keys/key_bytes.h"
#include "fuzz_util.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    static const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray sealed = fuzz::bytesOf(data, size);
    for (const bool portable : {false, true}) {
        QByteArray plain;
        try {
            plain = CryptoUtil::openDataSync(sealed, kKey, portable);
        } catch (const std::exception&) {
            continue;  // refused: too short, unknown version or cipher, or forged
        }
        ZK_FUZZ_CHECK(plain.size() == sealed.size() - CryptoUtil::kOverhead);
        try {
            if (WireCodec::isEncoded(plain)) {
                if (auto message = WireCodec::decode(plain)) Result::fromMap(message->map, message->blobs);
            } else if (auto json = parseJson(plain)) {
                Result::fromMap(*json);
            }
            CryptoUtil::utf8Text(plain);
        } catch (const ReplyDecodeError&) {
        } catch (const CryptoFormatError&) {
        }
    }
    return 0;
}
