// An account's external pending document as it lies on disk (another process
// or a damaged disk may have written anything): every section reader either
// answers or reports the damage, and what it reads writes back readable.
#include "fuzz_util.h"
#include "services/wallet/ext/ext_pending_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    ExtPendingDoc doc = ExtPendingDoc::parse(fuzz::textOf(data, size));
    try {
        for (const ExtPendingTx& r : doc.pending()) {
            const ExtPendingTx again = ExtPendingTx::fromJson(r.toJson());
            ZK_FUZZ_CHECK(again.sameAs(r));
            ZK_FUZZ_CHECK(again.key == ExtPendingTx::keyOf(r.net, r.network, r.from));
        }
    } catch (const ExtStoreCorrupt&) {
    }
    try {
        for (const Json& t : doc.tombsRaw()) ExtTombstone::fromJson(t);
    } catch (const ExtStoreCorrupt&) {
    }
    doc.settledRaw();
    doc.alertsRaw();
    if (!doc.broken()) {
        doc.addAlert(QStringLiteral("k"), QStringLiteral("eth"), QStringLiteral("0x1"), 1);
        const std::optional<QString> text = doc.encode();
        ZK_FUZZ_CHECK(text && !ExtPendingDoc::parse(*text).broken());
    }
    return 0;
}
