// The error reports' strict readers: a list or detail reply is either
// rejected with a "sys_errors." failure or read whole, with fingerprints set,
// states 0 to 3, counters not negative and fixed builds in range.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/sys_error_records.h"

#include <cstring>

namespace {

void checkIssue(const zk::SysErrorIssue& i) {
    ZK_FUZZ_CHECK(!i.fingerprint.isEmpty());
    ZK_FUZZ_CHECK(i.state >= 0 && i.state <= 3);
    ZK_FUZZ_CHECK(i.reports >= 0 && i.hits >= 0 && i.devices >= 0 && i.fixedBuild >= 0);
    ZK_FUZZ_CHECK(i.fixedBuilds.size() <= 10);
    for (const auto& b : i.fixedBuilds) ZK_FUZZ_CHECK(b.second >= 1 && b.second <= 2147483647);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        for (const SysErrorIssue& i : SysErrorPage::fromJson(*value).items) checkIssue(i);
    } catch (const SysErrorFormatError& e) {
        ZK_FUZZ_CHECK(std::strncmp(e.what(), "sys_errors.", 11) == 0);
    }
    try {
        const SysErrorDetail d = SysErrorDetail::fromJson(*value);
        checkIssue(d.issue);
        const QStringList fix = sysErrorFixPlatforms(d);
        ZK_FUZZ_CHECK(fix.size() <= 6);
        for (const QString& p : fix) ZK_FUZZ_CHECK(sysErrorPlatforms().contains(p));
    } catch (const SysErrorFormatError& e) {
        ZK_FUZZ_CHECK(std::strncmp(e.what(), "sys_errors.", 11) == 0);
    }
    return 0;
}
