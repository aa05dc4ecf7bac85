/*
 * Reads the static receive code and the sealed QR picture of a pay method, and rejects a record
 * whose needed text or key is empty.
 */
#include "models/money/balance/balance_receive_records.h"

#include "models/money/balance/balance_values.h"

namespace zk {

BalanceStaticCode BalanceStaticCode::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("static"));
    BalanceStaticCode c;
    c.content = str(at(m, "content"));
    if (c.content.isEmpty()) balanceFail(QStringLiteral("content"));
    return c;
}

BalancePmQr BalancePmQr::fromJson(const Json& value) {
    using namespace balance_read;
    const Json& m = map(value, QStringLiteral("pm_qr"));
    BalancePmQr q;
    q.url = str(at(m, "url"));
    if (q.url.isEmpty()) balanceFail(QStringLiteral("pm_qr.url"));
    q.contentKey = QByteArray::fromBase64(str(at(m, "contentkey")).toLatin1());
    // Tested after decoding, so a text that holds nothing decodable fails just like an empty one.
    if (q.contentKey.isEmpty()) balanceFail(QStringLiteral("pm_qr.contentkey"));
    // Unlike the address and the key, this text may be empty.
    q.qrContent = str(at(m, "qr_content"));
    return q;
}

}  // namespace zk
