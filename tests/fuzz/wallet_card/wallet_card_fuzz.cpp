// Chat transfer cards: a message text read as a card; a card read back from
// its own text is the same card.
#include "services/wallet/state/wallet_transfer_card.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(text);
    if (card) {
        const std::optional<WalletTransferCard> again = WalletTransferCard::read(card->encode());
        ZK_FUZZ_CHECK(again && again->encode() == card->encode());
    }
    WalletCardCache cache;
    ZK_FUZZ_CHECK(static_cast<bool>(cache.parse(text)) == card.has_value() || text.size() > WalletTransferCard::kMaxText);
    return 0;
}
