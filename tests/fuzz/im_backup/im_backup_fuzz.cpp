// Reading a chat backup file and a group envelope from the same bytes, then
// opening each under a fixed key: refusals are errors of their kind, never a crash.
#include "crypto/im_backup_file.h"
#include "crypto/im_envelope.h"
#include "crypto/im_group_envelope.h"
#include "fuzz_util.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    static const QByteArray kKey(32, '\x07');
    static const QByteArray kKeyText = kKey.toBase64();
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const im_backup::BackupFile file = im_backup::parse(bytes);
        ZK_FUZZ_CHECK(file.header.size() + file.nonce.size() + file.sealed.size() + 11 == bytes.size());
        const BackupData body = im_backup::open(file, kKey);
        BackupData::fromJson(body.toJson());
    } catch (const BackupError&) {
    } catch (const std::invalid_argument&) {  // a salt that is not base64
    }
    // A body that is any JSON object reads leniently or refuses "messages" of another type.
    if (const std::optional<Json> json = parseJson(bytes); json && json->is_object()) {
        try {
            const BackupData body = BackupData::fromJson(*json);
            ZK_FUZZ_CHECK(BackupData::fromJson(body.toJson()) == body);
        } catch (const std::invalid_argument&) {
        }
    }
    const QString keyId = im_envelope::groupKeyIdOf(bytes);
    if (const std::optional<QString> text = im_group_envelope::open(bytes, kKeyText))
        ZK_FUZZ_CHECK(!im_envelope::parseGroup(bytes)->body.isEmpty());
    if (!keyId.isEmpty()) ZK_FUZZ_CHECK(im_group_envelope::encode(keyId, {}).size() <= bytes.size());
    return 0;
}
