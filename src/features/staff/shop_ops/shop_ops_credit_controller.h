// The credit section: a merchant id typed and submitted names the merchant
// whose credit block shows; a text that is no number of at most 19 digits is
// refused with the search box's error (the block shown stays), and 0 names
// none. The page loads nothing itself: each merchant gets a block of its own,
// which loads when made.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"

#include <QString>

namespace zk {

class ShopOpsCreditController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 19;

    explicit ShopOpsCreditController(ShopOpsCreditBlockDeps blockDeps, QObject* parent = nullptr);

    void start();
    void submit(const QString& typed);

    const Rx<int>& revision() const { return m_revision; }
    // "" while no merchant is named.
    const QString& merchantid() const { return m_merchantid; }
    const ShopOpsCreditBlockDeps& blockDeps() const { return m_blockDeps; }

private:
    ShopOpsCreditBlockDeps m_blockDeps;
    QString m_merchantid;
    bool m_started = false;
    Rx<int> m_revision{0};
};

}  // namespace zk
