// The curated wallet list as an asset file: bad entries are left out, ids
// stay unique, and names come out trimmed and not blank.
#include "fuzz_util.h"
#include "services/wallet/ext/curated_wallets.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QSet<QString> ids;
    for (const CuratedWallet& w : parseCuratedWallets(bytes)) {
        ZK_FUZZ_CHECK(!ids.contains(w.id));
        ids.insert(w.id);
        ZK_FUZZ_CHECK(!w.name.isEmpty() && w.name == w.name.trimmed());
        ZK_FUZZ_CHECK(w.logo == QStringLiteral("assets/wallets/") + w.id + QStringLiteral(".png"));
    }
    const QString text = fuzz::textOf(data, size);
    ZK_FUZZ_CHECK(sanitizeInjectedName(text).toUcs4().size() <= 32);
    ZK_FUZZ_CHECK(sanitizeWalletMessage(text).toUcs4().size() <= 200);
    walletInitial(text);
    return 0;
}
