// The file area's records as the object store's presign replies and the
// commit answer carry them: upload and download presigns, the PUT headers,
// committed files; alone and in lists.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/common/json_read.h"
#include "models/files/file_record.h"

namespace zk::file_records_fuzz {

template <typename R>
void roundTrip(const Json& map) {
    try {
        const R r = R::fromJson(map);
        ZK_FUZZ_CHECK(R::fromJson(r.toJson()) == r);
        ZK_FUZZ_CHECK(qHash(R::fromJson(r.toJson())) == qHash(r));
        r.toString();
    } catch (const ModelTypeError&) {
    }
}

void readRecord(const Json& map) {
    roundTrip<PresignUpload>(map);
    roundTrip<PresignDownload>(map);
    roundTrip<FileRecord>(map);
    try {
        const UploadPresign u = UploadPresign::fromJson(map);
        ZK_FUZZ_CHECK(u.presign == PresignUpload::fromJson(map));
        ZK_FUZZ_CHECK(u.headers == UploadPresign::headersOf(map));
    } catch (const ModelTypeError&) {
    }
    for (const auto& [name, value] : UploadPresign::headersOf(map)) ZK_FUZZ_CHECK(!name.isEmpty());
    ZK_FUZZ_CHECK(FileSort::maxSizeOf(json_read::lenientStr(json_read::at(map, "sort"))) >= 0);
}

}  // namespace zk::file_records_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::file_records_fuzz;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readRecord(*json);
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readRecord(item);
    }
    return 0;
}
