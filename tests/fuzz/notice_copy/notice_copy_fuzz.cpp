// The notice service's stored copies and the inbox's list replies: a copy that
// reads back must write and read to itself; nothing but a refused copy throws,
// and no inbox reply throws at all.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/notice/inbox_item.h"
#include "models/content/notice/notice_copy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    try {
        const NoticeCopy c = NoticeCopy::decode(QString::fromUtf8(bytes));
        const NoticeCopy again = NoticeCopy::decode(c.encode());
        ZK_FUZZ_CHECK(again.items == c.items);
        ZK_FUZZ_CHECK(again.mark == c.mark);
        ZK_FUZZ_CHECK(c.lacksLang || again.version == c.version);
        ZK_FUZZ_CHECK(!c.lacksLang || c.version.isEmpty());
    } catch (const std::exception&) {
        // Refused: the service drops such a copy.
    }
    if (const std::optional<Json> json = parseJson(bytes)) {
        for (const InboxItem& i : inboxItemsOf(*json)) {
            const InboxHeadline h = inboxHeadline(i);
            ZK_FUZZ_CHECK(!h.key.isEmpty());
            ZK_FUZZ_CHECK(!i.read().unread);
            ZK_FUZZ_CHECK(i.beforeMs() >= 0 || i.updatetime.has_value());
        }
    }
    return 0;
}
