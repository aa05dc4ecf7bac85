// The address sheet's state: a buyer's delivery address revealed only after
// the operator names a reason, through the staff step-up. The window is held
// secure for as long as the sheet exists (the hold is given back by the
// screen service itself when the sheet goes without releasing it); closing or
// releasing the sheet drops the address, and a reply after that changes
// nothing. "shop.forbidden" disables the reveal for the sheet's life.
#pragma once

#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/write_outcome.h"
#include "models/shop/order/shop_order.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// What both sensitive sheets are given.
struct ShopOpsSheetDeps {
    // Takes the window's secure mode with the privacy mask while alive holds;
    // gives the release. None: shown without protection.
    std::function<std::function<void()>(QString tag, std::function<bool()> alive)> holdSecure;
    // Through the clipboard guard, which clears it again later.
    std::function<void(QString text)> copy;
    std::function<void(QString text, MessageType type)> toast;
    // Pops the sheet.
    std::function<void()> close;
};

class ShopOpsAddressController : public QObject {
    Q_OBJECT
public:
    using Reveal =
        std::function<QCoro::Task<WriteOutcome<ShopOrderAddress>>(QString merchantid, QString orderid, QString reason)>;

    ShopOpsAddressController(ShopOpsSheetDeps deps, Reveal reveal, QString merchantid, QString orderid,
                             QObject* parent = nullptr);
    ~ShopOpsAddressController() override;

    // The failure key's notice text key, "" for none.
    static QString failTextKey(const QString& key);

    const Rx<int>& revision() const { return m_revision; }
    const std::optional<QString>& reason() const { return m_reason; }
    bool busy() const { return m_busy; }
    bool reasonMissing() const { return m_reasonMissing; }
    bool closed() const { return m_closed; }
    bool released() const { return m_released; }
    bool held() const { return static_cast<bool>(m_release); }
    const std::optional<ShopOrderAddress>& address() const { return m_address; }
    const QString& failKey() const { return m_failKey; }
    bool forbidden() const { return m_failKey == QLatin1String("shop.forbidden"); }
    bool canView() const { return !m_busy && !forbidden() && !m_closed; }

    // What closes the sheet, once it exists.
    void setCloseAction(std::function<void()> close) { m_deps.close = std::move(close); }
    void setReason(const QString& code);
    QCoro::Task<> view();
    // The sheet's buttons: the call runs on its own.
    void requestView();
    void copy(const QString& value);
    void close();
    // The sheet went: nothing it asked for changes anything any more.
    void release();

private:
    void secure(bool on);
    void changed() { m_revision.set(m_revision.get() + 1); }

    ShopOpsSheetDeps m_deps;
    Reveal m_reveal;
    QString m_merchantid;
    QString m_orderid;
    std::optional<QString> m_reason;
    bool m_busy = false;
    bool m_reasonMissing = false;
    bool m_closed = false;
    bool m_released = false;
    std::optional<ShopOrderAddress> m_address;
    QString m_failKey;
    std::function<void()> m_release;
    Rx<int> m_revision{0};
};

}  // namespace zk
