// The business-licence review's reader of a submission. Only a value that is
// no object is refused ("admin_license.detail"); the files that read have a
// slot of 0 or more and a token, in slot order.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/admin_license_detail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        const AdminLicenseDetail d = AdminLicenseDetail::fromJson(*value);
        ZK_FUZZ_CHECK(value->is_object());
        int last = -1;
        for (const auto& [slot, token] : d.files) {
            ZK_FUZZ_CHECK(slot >= 0 && slot >= last && !token.isEmpty());
            last = slot;
        }
    } catch (const AdminLicenseFormatError& e) {
        ZK_FUZZ_CHECK(!value->is_object());
        ZK_FUZZ_CHECK(std::string(e.what()) == "admin_license.detail");
    }
    return 0;
}
