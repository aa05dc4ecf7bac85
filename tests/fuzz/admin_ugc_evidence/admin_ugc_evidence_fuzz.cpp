// A post's evidence bundle as the server may send it: it reads without
// failing, its edits come ascending, its labels are never empty, and the
// export of the same value gives the value back under "data" exactly.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/admin_ugc_evidence.h"
#include "models/staff/admin/admin_ugc_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const AdminUgcEvidence ev = AdminUgcEvidence::fromJson(*value);
    for (int i = 1; i < ev.edits.size(); ++i) ZK_FUZZ_CHECK(ev.edits[i - 1].seq <= ev.edits[i].seq);
    for (const AdminUgcEvReport& r : ev.reports) {
        ZK_FUZZ_CHECK(!adminUgcEvReason(r.reason).isEmpty());
        ZK_FUZZ_CHECK(!adminUgcEvReportState(r.state).isEmpty());
        ZK_FUZZ_CHECK(!adminUgcEvTime(r.atMs).isEmpty());
    }
    for (const AdminUgcEvLog& l : ev.logs) ZK_FUZZ_CHECK(!adminUgcEvAction(l.action).isEmpty());
    if (ev.post) adminUgcEvAuthor(ev.post->post.author);

    const QByteArray bytes = adminUgcEvidenceBytes(*value, 1, QStringLiteral("Asia/Kuala_Lumpur"));
    ZK_FUZZ_CHECK(!bytes.isEmpty() && bytes.back() == '}' && !bytes.startsWith("\xEF\xBB\xBF"));
    const std::optional<Json> back = parseJson(bytes);
    ZK_FUZZ_CHECK(back && back->is_object() && back->size() == 4);
    ZK_FUZZ_CHECK(back->begin().key() == "format");
    ZK_FUZZ_CHECK((*back)["data"] == (value->is_object() ? *value : Json::object()));
    return 0;
}
