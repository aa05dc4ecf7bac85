// Vault records read from disk: the file text gives a blob with its 16-byte
// nonce or a WcVaultCorrupt; a payload decodes or is refused with a reason,
// and a decoded one encodes again.
#include "fuzz_util.h"
#include "services/wallet/ext/wc/wc_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const QByteArray blob = wcRecordFileBlob(QString::fromUtf8(bytes));
        ZK_FUZZ_CHECK(blob.size() >= kWcNonceLength);
        try {
            wcOpen(QByteArray(32, '\x01'), QStringLiteral("U1"), blob);
        } catch (const WcVaultCorrupt&) {
        }
    } catch (const WcVaultCorrupt&) {
    }
    try {
        const WcRecordData d = decodeWcRecord(bytes, QStringLiteral("U1"));
        const QByteArray again = encodeWcRecord(d.app, d.secure, QStringLiteral("U1"), d.storage);
        const WcRecordData back = decodeWcRecord(again, QStringLiteral("U1"));
        ZK_FUZZ_CHECK(back.storage.size() == d.storage.size() && back.secure.size() == d.secure.size());
    } catch (const WcVaultCorrupt&) {
    } catch (const WcRecordTooLarge&) {
    }
    return 0;
}
