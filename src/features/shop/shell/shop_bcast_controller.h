// "/shop/bcast": one broadcast notice by id, shown at once from the cached
// notice lists and refreshed from the server; the cached lists follow what the
// refresh learns (a fresh copy replaces the cached ones, a notice the server no
// longer has leaves them). The buyer follows its landing or stops receiving its
// category. A translatable notice carries a translation handle.
#pragma once

#include "core/async_util.h"
#include "features/shop/shell/shop_notice_deps.h"
#include "models/shop/common/shop_notice.h"
#include "widgets/translate_handle.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <optional>

namespace zk {

struct ShopBcastState {
    std::optional<ShopNoticeItem> notice;
    bool loading = true;
    bool failed = false;
    bool gone = false;
    bool unsubscribing = false;
    bool unsubscribed = false;
    std::exception_ptr error;
};

class ShopBcastController : public QObject {
    Q_OBJECT
public:
    ShopBcastController(ShopNoticePagesDeps deps, QString noticeid, QObject* parent = nullptr);
    ~ShopBcastController() override;

    const QString& noticeid() const { return m_id; }
    const ShopBcastState& state() const { return m_state; }
    // Only while the shown notice is translatable and a service is there.
    TranslateHandle* translation() const { return m_handle; }

    // A malformed id is gone at once; a cached copy shows before the load.
    void start();
    void close();
    QCoro::Task<> load();
    QCoro::Task<> go();
    QCoro::Task<> unsubscribe();
    // The page's taps.
    void retry();
    void tapGo();
    void tapUnsub();

Q_SIGNALS:
    void changed();

private:
    void show(const ShopNoticeItem& item);
    void dropHandle();

    ShopNoticePagesDeps m_deps;
    QString m_id;
    ShopBcastState m_state;
    LoadGeneration m_gen;
    bool m_closed = false;
    QPointer<TranslateHandle> m_handle;
};

}  // namespace zk
