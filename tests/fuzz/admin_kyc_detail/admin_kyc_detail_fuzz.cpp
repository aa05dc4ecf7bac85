// The identity review's reader of a submission. A refusal names its rule under
// "admin_kyc."; a detail that reads keeps only non-empty tokens of the three
// photo slots and always requires a front and a face.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/admin/admin_kyc_detail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    try {
        const AdminKycDetail d = AdminKycDetail::fromJson(*value);
        ZK_FUZZ_CHECK(!d.sn.isEmpty() && !d.sn.startsWith(QLatin1Char('0')));
        for (const QString& token : d.files) ZK_FUZZ_CHECK(!token.isEmpty());
        const QList<KycFileSlot> required = kycRequiredSlots(d.doctype);
        ZK_FUZZ_CHECK(required.contains(KycFileSlot::Front) && required.contains(KycFileSlot::Face));
        ZK_FUZZ_CHECK(kycDocLabelKey(d.doctype).startsWith(QStringLiteral("admin_kyc_doc_")));
        for (const QString& a : d.faceactions) faceActionReviewKey(a);
    } catch (const AdminKycFormatError& e) {
        ZK_FUZZ_CHECK(QString::fromUtf8(e.what()).startsWith(QStringLiteral("admin_kyc.")));
    }
    return 0;
}
