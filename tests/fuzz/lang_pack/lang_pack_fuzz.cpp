// Downloaded and stored language packs, and filling the texts they hold.
#include "fuzz_util.h"
#include "locales/locales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const auto strict = Locales::decodePack(bytes, true);
    const auto lenient = Locales::decodePack(bytes, false);
    // Whatever a download may hold, a stored pack may hold too.
    if (strict) ZK_FUZZ_CHECK(lenient && *lenient == *strict && !strict->isEmpty());
    if (!lenient) return 0;
    const QMap<QString, QString> params{{QStringLiteral("name"), QStringLiteral("@name")},
                                        {QStringLiteral("n"), QStringLiteral("7")},
                                        {QStringLiteral("code"), QString()}};
    for (auto it = lenient->begin(); it != lenient->end(); ++it) fillTextParams(it.value(), params);
    return 0;
}
