// Group QR texts (scanned) and group cards (chat card bodies).
#include "core/json.h"
#include "models/chat/im/group_code.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    if (const auto code = parseGroupQr(text)) {
        ZK_FUZZ_CHECK(!code->id.isEmpty() && !code->id.contains(QLatin1Char(':')));
        // A card built from a parsed code reads back as a group card with the same id and token.
        const auto card = parseJson(groupCardBody(code->id, code->id, code->token).toUtf8());
        ZK_FUZZ_CHECK(card && isGroupCard(*card));
        ZK_FUZZ_CHECK(jsonText((*card)["id"]) == code->id && jsonText((*card)["token"]) == code->token);
    }
    if (const auto json = parseJson(fuzz::bytesOf(data, size))) isGroupCard(*json);
    return 0;
}
