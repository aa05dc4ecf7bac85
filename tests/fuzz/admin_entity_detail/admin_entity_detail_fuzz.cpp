// The entity review's reader of a submission. A refusal names its rule under
// "admin_entity."; a detail that reads keeps only valid slots with tokens, in
// slot order, requires at least one licence page, and reads its own output back.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/admin_entity_detail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        const AdminEntityDetail d = AdminEntityDetail::fromJson(*value);
        int last = -1;
        for (const auto& [slot, token] : d.files) {
            ZK_FUZZ_CHECK(entitySlotOk(slot) && !token.isEmpty());
            ZK_FUZZ_CHECK(entitySlotOrder(slot) > last);
            last = entitySlotOrder(slot);
        }
        const QStringList required = entityRequiredSlots(d);
        ZK_FUZZ_CHECK(required.contains(QStringLiteral("lic_1")));
        ZK_FUZZ_CHECK(d.repSelf == 1 || required.contains(QStringLiteral("auth_1")));
        ZK_FUZZ_CHECK(required.size() <= 10 && entityShownSlots(d).size() <= 10);
        const AdminEntityDetail again = AdminEntityDetail::fromJson(d.toJson());
        ZK_FUZZ_CHECK(again.sameSubmission(d) && again.files == d.files);
    } catch (const AdminEntityFormatError& e) {
        ZK_FUZZ_CHECK(QString::fromUtf8(e.what()).startsWith(QStringLiteral("admin_entity.")));
    }
    return 0;
}
