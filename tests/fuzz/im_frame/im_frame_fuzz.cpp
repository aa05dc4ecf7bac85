// One received IM socket message: its frames, and each data frame's event map.
#include "core/wire_codec.h"
#include "fuzz_util.h"
#include "services/chat/im/im_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QList<ImFrame> frames = ImFrame::decodeAll(bytes);
    qsizetype used = 0;
    for (const ImFrame& frame : frames) {
        // Each frame writes back as the very bytes it was read from, but for
        // the reserved bytes 29 to 31, which are read past and written as zeros.
        const QByteArray again = frame.encode();
        QByteArray read = bytes.mid(used, again.size());
        ZK_FUZZ_CHECK(read.size() == again.size());
        read.replace(29, 3, QByteArray(3, '\0'));
        ZK_FUZZ_CHECK(again == read);
        used += again.size();
        const auto one = ImFrame::decode(again);
        ZK_FUZZ_CHECK(one && one->type() == frame.type() && one->payload() == frame.payload());
        const Json map = frame.json();
        ZK_FUZZ_CHECK(map.is_object());
        if (map.empty()) continue;
        // An event map sent back as a data frame reads as the same map.
        const Json back = ImFrame::data(map).json();
        const auto type = map.find("type");
        const bool pull = type != map.end() && type->is_string() && type->get<std::string>() == "pull_result";
        if (pull) continue;
        // The content goes to the end of the map on the way back; the rest keeps its order.
        Json rest = map;
        Json restBack = back;
        const Json content = rest.contains("content") ? rest["content"] : Json();
        rest.erase("content");
        restBack.erase("content");
        ZK_FUZZ_CHECK(rest == restBack);
        if (content.is_binary() && !content.get_binary().empty()) ZK_FUZZ_CHECK(back["content"] == content);
    }
    ZK_FUZZ_CHECK(used <= bytes.size());
    ZK_FUZZ_CHECK(bytes.size() - used < ImFrame::kHeaderSize || !ImFrame::decode(bytes.mid(used)));
    return 0;
}
