// The library's staff records and the catalogue entry's document as any reply
// may carry them: rows, entries and jobs read without failing; an entry's
// document written for the server holds no signed media key outside "attrs"
// and "formula", writes the same a second time, and its specs read back and
// write again without failing.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/shop_admin/shop_catalog_doc.h"
#include "models/staff/shop_admin/shop_library_records.h"

namespace {

bool signedKeyIn(const zk::Json& value, const std::string& key) {
    if (key == "attrs" || key == "formula") return false;
    if (value.is_object()) {
        for (const auto& [k, v] : value.items()) {
            if (k == "url" || k == "th_url" || k == "exp_ms" || k == "pending") return true;
            if (signedKeyIn(v, k)) return true;
        }
    } else if (value.is_array()) {
        for (const zk::Json& v : value)
            if (signedKeyIn(v, key)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const AdminIndustryRow industry = AdminIndustryRow::fromJson(*value);
    (void)industry.importing();
    const AdminCatalogRow row = AdminCatalogRow::fromJson(*value);
    (void)row;
    const AdminCatalogDetail detail = AdminCatalogDetail::fromJson(*value);
    ZK_FUZZ_CHECK(detail.doc().is_object());
    ZK_FUZZ_CHECK(!detail.version().isEmpty());
    const QString lang = detail.lang();
    ZK_FUZZ_CHECK(lang.isEmpty() || shopLibLangOk(lang));
    (void)detail.mediaMoving();
    const AdminCloneJob job = AdminCloneJob::fromJson(*value);
    ZK_FUZZ_CHECK(job.industryid != QLatin1String("0"));
    ZK_FUZZ_CHECK(!job.canRetry() || job.canCancel());
    (void)shopLibStrs(*value);

    const Json written = shopCatalogDocWrite(detail.doc());
    ZK_FUZZ_CHECK(!signedKeyIn(written, {}));
    ZK_FUZZ_CHECK(shopCatalogDocWrite(written) == written);
    return 0;
}
