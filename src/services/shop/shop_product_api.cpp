#include "services/shop/shop_product_api.h"

namespace zk {

QCoro::Task<Result> ShopProductApi::report(QString productid, QString reason, QString detail, QString evidenceurl) {
    auto sending = m_send(QStringLiteral("/report"), Json{{"targettype", 19},
                                                          {"targetid", toStd(productid)},
                                                          {"reason", toStd(reason)},
                                                          {"detail", toStd(detail)},
                                                          {"evidenceurl", toStd(evidenceurl)}});
    co_return co_await std::move(sending);
}

}  // namespace zk
