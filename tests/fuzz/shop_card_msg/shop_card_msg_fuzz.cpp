// A shop card message's content as another user wrote it: read as a product
// or store card with shop ids, or refused; its plain line and preview key for
// any text, never more.
#include "fuzz_util.h"
#include "models/shop/common/shop_card_msg.h"
#include "models/shop/common/shop_values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = zk::fuzz::textOf(data, size);
    if (const auto card = zk::ShopCardMsgData::parse(text)) {
        ZK_FUZZ_CHECK(card->kind == 1 || card->kind == 2);
        ZK_FUZZ_CHECK(zk::shopIdValid(card->merchantid));
        ZK_FUZZ_CHECK(card->kind == 1 ? zk::shopIdValid(card->productid) : card->productid.isEmpty());
        ZK_FUZZ_CHECK(card->locationid.isEmpty() || zk::shopIdValid(card->locationid));
        ZK_FUZZ_CHECK(text.startsWith(QLatin1Char('{')));
    }
    const QString key = zk::shopCardPreviewKey(text);
    ZK_FUZZ_CHECK(key == QLatin1String("msg_shop_card") || key == QLatin1String("msg_shop_card_store"));
    if (!text.startsWith(QLatin1Char('{'))) ZK_FUZZ_CHECK(zk::ShopCardMsgData::textOf(text).isEmpty());
    return 0;
}
