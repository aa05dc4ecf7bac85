// Allow-list ranges typed or pasted by an administrator and the server's stored texts.
#include "core/text/cidr.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    QList<Cidr> ranges;
    for (const QString& token : splitCidrInput(text)) {
        ZK_FUZZ_CHECK(!token.isEmpty() && token.trimmed() == token);
        const auto c = Cidr::parse(token);
        if (!c) continue;
        // The canonical text reads back to the same range, and the range holds its own network.
        const auto again = Cidr::parse(c->toString());
        ZK_FUZZ_CHECK(again && *again == *c && again->toString() == c->toString());
        ZK_FUZZ_CHECK(c->contains(c->bytes()));
        ZK_FUZZ_CHECK(c->prefix() >= 0 && c->prefix() <= c->width());
        ranges.append(*c);
    }
    if (const auto a = Cidr::parseAddress(text)) ZK_FUZZ_CHECK(a->size() == 4 || a->size() == 16);
    allowsAddress(ranges, text);
    return 0;
}
