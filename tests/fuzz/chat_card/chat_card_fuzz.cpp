// A card message's content as another user wrote it: read as a person or a
// group card, or refused, never more.
#include "features/chat/room/card_body.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = zk::fuzz::textOf(data, size);
    if (const auto card = zk::CardBody::parse(text)) {
        ZK_FUZZ_CHECK(!card->id.isEmpty());
        ZK_FUZZ_CHECK(text.startsWith(QLatin1Char('{')));
    }
    return 0;
}
