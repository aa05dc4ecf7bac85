// The compiled-in pin list text and the SubjectPublicKeyInfo walk over a
// server certificate.
#include "fuzz_util.h"
#include "platform/pinning/spki.h"
#include "platform/pinning/tls_pin_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const QByteArray spki = spkiDer(bytes);
        // The key is a whole DER element inside the certificate.
        ZK_FUZZ_CHECK(spki.size() >= 2 && spki.at(0) == 0x30 && bytes.contains(spki));
        ZK_FUZZ_CHECK(spkiSha256(bytes).size() == 32);
    } catch (const DerFormatError&) {
    }

    const QString text = fuzz::textOf(data, size);
    const std::optional<TlsPinList> pins = parseTlsPins(text);
    if (pins) {
        ZK_FUZZ_CHECK(!pins->isEmpty());
        for (const TlsPinSet& set : *pins) {
            ZK_FUZZ_CHECK(set.pins().size() >= 2 && set.expiry().isValid());
            for (const QByteArray& pin : set.pins()) ZK_FUZZ_CHECK(pin.size() == 32 && set.matches(pin));
            set.expiredAt(set.expiry());
            tlsPinsCover(pins, QStringLiteral("https://") + set.host() + QStringLiteral("/api"));
        }
    }
    tlsPinBlocks(QStringLiteral("https://example.com"), text);
    return 0;
}
