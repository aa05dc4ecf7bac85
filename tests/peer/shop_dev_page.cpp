#include "peer/shop_dev_page.h"

#include "peer/shop_peer.h"
#include "peer/test_peer.h"

#include <QUrlQuery>

namespace zk::peer {

namespace shop_dev_page_detail {

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace shop_dev_page_detail

void installShopDevPage(TestPeer& peer, ShopPeer& shop) {
    peer.on(QStringLiteral("/dev/shop"), [&shop](const PeerRequest& r) {
        namespace d = shop_dev_page_detail;
        const QUrlQuery q(r.query);
        const QString productid = q.queryItemValue(QStringLiteral("productid"), QUrl::FullyDecoded).trimmed();
        const QString title = q.queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded).trimmed();
        const QString price = q.queryItemValue(QStringLiteral("price"), QUrl::FullyDecoded).trimmed();
        const QString store = QString::fromLatin1(ShopProductPeer::kOwnStore);
        QString result;
        if (!productid.isEmpty()) {
            bool priceOk = price.isEmpty();
            const qint64 minor = price.toLongLong(&priceOk);
            if (!price.isEmpty() && (!priceOk || minor < 0)) {
                result = QStringLiteral("the price is a whole number of minor units");
            } else {
                const bool saved = shop.productEdit.otherStaffSaves(store, productid, [&](Json& record) {
                    if (!title.isEmpty()) record["title"]["en"] = toStd(title);
                    if (!price.isEmpty() && record.contains("skus") && record["skus"].is_array() && !record["skus"].empty())
                        record["skus"][0]["price"] = toStd(QString::number(minor));
                });
                const std::optional<Json> now = shop.merchant.record(store, productid);
                result = saved && now ? QStringLiteral("saved by another staff member; version now %1")
                                            .arg(QString::fromStdString(now->value("version", std::string())))
                                      : QStringLiteral("no product %1 in store %2").arg(productid, store);
            }
        }
        QString html = QStringLiteral("<html><body><h3>Another staff member of store %1</h3>").arg(store);
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(d::escaped(result));
        html += QStringLiteral("<form action='/dev/shop'>product id <input name=productid value='%1'> "
                               "English title <input name=title> first price (minor units) <input name=price> "
                               "<input type=submit value='Save as them'></form></body></html>")
                    .arg(d::escaped(productid));
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
