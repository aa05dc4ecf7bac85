// The IM engine's sealed bodies: a direct envelope reads as its parts and a
// parsed one without repeated recipients writes back as the same bytes; a
// group envelope names its key. Opening never throws, whatever the bytes.
#include "crypto/im_envelope.h"
#include "fuzz_util.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    if (const auto env = im_envelope::parseDirect(bytes)) {
        ZK_FUZZ_CHECK(env->senderKey.size() == 32);
        QList<QPair<QString, QByteArray>> entries;
        QSet<QString> seen;
        for (const auto& [key, wrapped] : env->entries) {
            ZK_FUZZ_CHECK(!seen.contains(key));
            seen.insert(key);
            entries.append({key, wrapped.toByteArray()});
        }
        const QByteArray again = im_envelope::encodeDirect(env->senderKey, entries, env->body);
        // Repeated recipients collapse, so only a count that matches writes back the same.
        const int count = (quint8(bytes[34]) << 8) | quint8(bytes[35]);
        if (count == entries.size()) ZK_FUZZ_CHECK(again == bytes);
        ZK_FUZZ_CHECK(im_envelope::isDirect(again));
        const QByteArray seed(32, '\x07');
        const auto opened = im_envelope::openDirect(bytes, seed, QStringLiteral("1:d"), QStringLiteral("d"));
        (void)opened;
    }
    const auto group = im_envelope::parseGroup(bytes);
    ZK_FUZZ_CHECK(im_envelope::groupKeyIdOf(bytes) == (group ? group->keyId : QString()));
    return 0;
}
