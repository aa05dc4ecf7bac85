// The reply values of the apps endpoints: the catalogue, the user's list, an
// opened app, scores, public pages and icon uploads. Whatever they read must
// survive the records' own map form.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/home/apps/apps_replies.h"

namespace {

void readValue(const zk::Json& value) {
    using namespace zk;
    if (const auto c = apps_reply::readCatalog(value)) {
        for (const ServiceSort& s : c->sorts) ZK_FUZZ_CHECK(ServiceSort::fromMap(s.toMap()) == s);
        for (const QString& sn : c->supports) ZK_FUZZ_CHECK(!sn.isEmpty());
    }
    if (const auto m = apps_reply::readMine(value)) {
        ZK_FUZZ_CHECK(m->fhidden >= 0);
        for (const MiniApp& a : m->apps) ZK_FUZZ_CHECK(MiniApp::fromMap(a.toMap()) == a);
    }
    apps_reply::readOpen(value);
    apps_reply::readScore(value);
    if (const auto p = apps_reply::readPublicPage(value)) {
        for (const PublicApp& a : p->apps) {
            // NaN never arrives from JSON text, so a record equals its own map form.
            ZK_FUZZ_CHECK(PublicApp::fromMap(a.toMap()) == a);
        }
    }
    apps_reply::readPublicTop(value);
    apps_reply::readAppList(value);
    apps_reply::readIconUpload(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readValue(*json);
    if (json->is_object() || json->is_array())
        for (const Json& item : *json) readValue(item);
    return 0;
}
