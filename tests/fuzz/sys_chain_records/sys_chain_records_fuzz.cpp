// The chain catalogue's strict readers: the list reply and the write replies.
// A refusal names its field under "sys_chain."; a reply that reads carries no
// key member anywhere and keeps its identifiers in form.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/staff/chain/sys_chain_records.h"

#include <QRegularExpression>

namespace {

bool idForm(const QString& id) {
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,18}\\z"));
    return re.match(id).hasMatch();
}

template <typename F>
void refusedOrRead(F&& read) {
    try {
        read();
    } catch (const zk::SysChainFormatError& e) {
        ZK_FUZZ_CHECK(QString::fromUtf8(e.what()).startsWith(QStringLiteral("sys_chain.")));
        ZK_FUZZ_CHECK(!e.field().isEmpty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    refusedOrRead([&] {
        const SysChainSnapshot s = SysChainSnapshot::fromJson(*value);
        sysChainAssertNoKey(*value);  // a reply that read has none
        for (const SysChainNetwork& n : s.networks) {
            ZK_FUZZ_CHECK(idForm(n.networkid));
            ZK_FUZZ_CHECK(n.parentid.isEmpty() || idForm(n.parentid));
            for (const SysChainNode& node : n.nodes) ZK_FUZZ_CHECK(node.role == 1 || node.role == 2);
            for (const SysChainToken& t : n.tokens) ZK_FUZZ_CHECK(t.display == 1 || t.display == 2);
        }
        for (const SysChainProvider& p : s.providers) ZK_FUZZ_CHECK(!(p.hasKey && p.keyInvalid));
        for (const QString& net : {QStringLiteral("mainnet"), QStringLiteral("testnet")}) {
            // Only live networks are listed, each at least once.
            qsizetype live = 0;
            for (const SysChainNetwork& n : s.networksOf(net)) live += n.deleted ? 0 : 1;
            const auto rows = s.tree(net);
            for (const SysChainTreeRow& row : rows) ZK_FUZZ_CHECK(!row.network.deleted);
            ZK_FUZZ_CHECK(rows.size() >= live);
        }
    });
    for (const char* field : {"", "networkid", "nodeid", "providerid", "tokenid"}) {
        refusedOrRead([&] {
            const SysChainWrite w = SysChainWrite::fromJson(*value, QString::fromLatin1(field));
            ZK_FUZZ_CHECK(w.id.isEmpty() || idForm(w.id));
        });
    }
    return 0;
}
