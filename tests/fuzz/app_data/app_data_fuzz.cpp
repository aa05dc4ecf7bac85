// The app data the server sends and the app stores: mini-app, service and
// notice records, dictionary trees, geocoding results and country table rows.
// What reads back must write out the same.
#include "core/json.h"
#include "core/text/country_lang.h"
#include "fuzz_util.h"
#include "models/home/apps/public_app.h"
#include "models/common/json_read.h"
#include "models/system/location/location_candidate.h"
#include "models/content/notice/notice_item.h"
#include "services/dict/dict_tree_codec.h"

namespace {

// Only ModelTypeError counts as a refusal; any other exception type passes through. Each reader
// gets its own call, so one refusing the map does not keep the later ones from running.
template <typename Read>
void tolerant(Read&& read) {
    try {
        read();
    } catch (const zk::ModelTypeError&) {
    }
}

void readAll(const zk::Json& map) {
    using namespace zk;
    tolerant([&] {
        const PublicApp a = PublicApp::fromMap(map);
        // The two written maps are compared, not the records, and the input is no part of it:
        // reading may drop or default fields, but a second pass must change nothing.
        ZK_FUZZ_CHECK(PublicApp::fromMap(a.toMap()).toMap() == a.toMap());
        MiniApp::fromPublic(a);
    });
    tolerant([&] { MiniApp::fromMap(map); });
    tolerant([&] {
        const ServiceSort s = ServiceSort::fromMap(map);
        ZK_FUZZ_CHECK(ServiceSort::fromMap(s.toMap()) == s);
    });
    tolerant([&] {
        const NoticeItem n = NoticeItem::fromMap(map);
        ZK_FUZZ_CHECK(NoticeItem::fromMap(n.toMap()) == n);
    });
    tolerant([&] {
        const NoticeMark m = NoticeMark::fromMap(map);
        ZK_FUZZ_CHECK(NoticeMark::fromMap(m.toMap()) == m);
    });
    tolerant([&] {
        const Json written = dictTreeToMap(dictTreeFromMap(map));
        ZK_FUZZ_CHECK(dictTreeToMap(dictTreeFromMap(written)) == written);
    });
    // These three run outside tolerant, so a ModelTypeError from one of them would leave readAll.
    LocationCandidate::fromMap(map);
    ReverseAddress::fromMap(map);
    CountryLang::parseTable(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readAll(*json);
    // One level down only: [{"a":1},2] is read as the array, then the object, then 2. A scalar
    // would iterate as itself and be read twice.
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readAll(item);
    }
    return 0;
}
