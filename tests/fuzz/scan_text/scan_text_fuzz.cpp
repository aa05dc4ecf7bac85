// A scanned text read by the scanner's rules: its account need and the
// parts the rules take from it.
#include "features/money/payment/scan_text.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const bool needs = scan_text::needsAccount(text);
    if (const auto token = scan_text::balanceToken(text)) {
        ZK_FUZZ_CHECK(token->size() == scan_text::kBalanceTokenLength);
        ZK_FUZZ_CHECK(scan_text::isBalanceScheme(text) && needs);
    }
    if (const auto id = scan_text::qrLoginId(text)) ZK_FUZZ_CHECK(!id->isEmpty() && needs);
    if (const auto sn = scan_text::friendSn(text)) ZK_FUZZ_CHECK(!sn->isEmpty() && sn->trimmed() == *sn);
    return 0;
}
