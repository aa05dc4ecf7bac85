// Diagnostic texts and the stored error log: scrub on any text (twice changes
// nothing, never longer than a few placeholders per character), the stored
// entries of the box "errrep" and the update check's reply.
#include "core/diag/app_diag.h"
#include "core/json.h"
#include "fuzz_util.h"
#include "repositories/system/app/update_info.h"
#include "services/diagnostics/error_log.h"

#include <stdexcept>

namespace {

void readEntry(const zk::Json& item) {
    try {
        if (auto e = zk::ErrorLog::fromJson(item)) {
            const auto back = zk::ErrorLog::fromJson(e->toJson());
            ZK_FUZZ_CHECK(back && back->fingerprint == e->fingerprint && back->hits == e->hits);
            e->detailText();
            e->wire();
        }
    } catch (const std::out_of_range&) {
    }
    zk::UpdateInfo::fromMap(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const QString once = AppDiag::scrub(text);
    ZK_FUZZ_CHECK(AppDiag::scrub(once) == once);
    ZK_FUZZ_CHECK(AppDiag::preCut(text, 64).size() <= 64);
    AppDiag::redactPII(text);
    if (const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size))) {
        readEntry(*json);
        if (json->is_array()) {
            for (const Json& item : *json) readEntry(item);
        }
    }
    return 0;
}
