// The verification service's public-key answer: a parsed one is a P-256 JWK
// with two 32-byte coordinates and a positive expiry; nothing throws.
#include "fuzz_util.h"
#include "services/wallet/ext/wc/wc_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto key = wcParseVerifyKey(body)) {
        ZK_FUZZ_CHECK(key->expiresAt > 0);
        ZK_FUZZ_CHECK(key->publicKey.is_object() && key->publicKey["crv"] == "P-256");
        for (const char* c : {"x", "y"}) {
            const QByteArray v = QByteArray::fromStdString(key->publicKey[c].get<std::string>());
            ZK_FUZZ_CHECK(QByteArray::fromBase64(v, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).size() == 32);
        }
    }
    return 0;
}
