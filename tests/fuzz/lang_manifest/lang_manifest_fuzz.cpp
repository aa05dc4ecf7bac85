// The language pack manifest from the server and the pack address its base leads to.
#include "fuzz_util.h"
#include "services/system/locales/lang_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const auto manifest = parseLangManifest(fuzz::bytesOf(data, size));
    if (!manifest) return 0;
    const QUrl own(QStringLiteral("https://app.example/res/locales/client/ja_JP.json"));
    for (bool secure : {true, false}) {
        const QUrl url = langPackUri(manifest->base, QStringLiteral("ja_JP"), secure, own);
        // A pack comes from the server itself or from a web address with a host.
        const QString scheme = url.scheme();
        ZK_FUZZ_CHECK(url == own || (!url.host().isEmpty() &&
                                     (scheme == QLatin1String("https") || (!secure && scheme == QLatin1String("http")))));
    }
    for (const QString& code : manifest->codes) ZK_FUZZ_CHECK(!code.isEmpty());
    return 0;
}
