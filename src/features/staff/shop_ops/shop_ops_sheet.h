// What the two sensitive sheets (an order's address, its invoice) share: a
// reveal only after the operator names a reason, through the staff step-up;
// the window held secure for as long as the sheet exists (the hold is given
// back by the screen service itself when the sheet goes without releasing
// it); closing or releasing the sheet drops what it shows, and a reply after
// that changes nothing. "shop.forbidden" disables the reveal for the sheet's
// life.
#pragma once

#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/write_outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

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

// A call's outcome as a page keeps it: the value when done, else none; failKey
// is given the failure's key (empty when done or left).
template <typename T>
std::optional<T> shopOpsTaken(WriteOutcome<T> outcome, QString& failKey) {
    failKey = outcome.failure().key();
    if (!outcome.isDone()) return std::nullopt;
    return std::move(outcome.value());
}

class ShopOpsSheet : public QObject {
    Q_OBJECT
public:
    ~ShopOpsSheet() override;

    const Rx<int>& revision() const { return m_revision; }
    const std::optional<QString>& reason() const { return m_reason; }
    bool busy() const { return m_busy; }
    bool reasonMissing() const { return m_reasonMissing; }
    bool closed() const { return m_closed; }
    bool released() const { return m_released; }
    bool held() const { return static_cast<bool>(m_release); }
    const QString& failKey() const { return m_failKey; }
    bool forbidden() const { return m_failKey == QLatin1String("shop.forbidden"); }

    // What closes the sheet, once it exists.
    void setCloseAction(std::function<void()> close) { m_deps.close = std::move(close); }
    void setReason(const QString& code);
    void copy(const QString& value);
    void close();
    // The sheet went: nothing it asked for changes anything any more.
    void release();

protected:
    // tag names the secure hold; copied is how the copy's toast shows.
    ShopOpsSheet(ShopOpsSheetDeps deps, QString tag, MessageType copied, QString merchantid, QString orderid,
                 QObject* parent);

    // Drops what the sheet shows.
    virtual void forget() = 0;
    // No other call of the sheet's own is under way.
    virtual bool idle() const { return !m_busy; }
    // Whether the sheet may close now.
    virtual bool closable() const { return true; }

    // The reason named, else none and the field marked.
    std::optional<QString> pickReason();
    void changed() { m_revision.set(m_revision.get() + 1); }

    // One reveal with the reason named: busy meanwhile; shown is given the value
    // (none when it failed, its key then kept) unless the sheet went meanwhile.
    template <typename T>
    QCoro::Task<> reveal(std::function<QCoro::Task<WriteOutcome<T>>(QString merchantid, QString orderid, QString reason)> call,
                         std::optional<T>& shown) {
        QPointer<ShopOpsSheet> guard = this;
        if (!idle() || m_closed || m_released || forbidden()) co_return;
        const std::optional<QString> reason = pickReason();
        if (!reason) co_return;
        m_busy = true;
        m_failKey.clear();
        changed();
        std::optional<T> value;
        QString failKey;
        if (call) {
            auto calling = call(m_merchantid, m_orderid, *reason);
            value = shopOpsTaken(co_await calling, failKey);
        }
        if (!guard || m_released || m_closed) co_return;
        m_busy = false;
        shown = std::move(value);
        m_failKey = failKey;
        changed();
    }

    ShopOpsSheetDeps m_deps;
    QString m_merchantid;
    QString m_orderid;
    QString m_failKey;

private:
    void secure(bool on);

    QString m_tag;
    MessageType m_copied;
    std::optional<QString> m_reason;
    bool m_busy = false;
    bool m_reasonMissing = false;
    bool m_closed = false;
    bool m_released = false;
    std::function<void()> m_release;
    Rx<int> m_revision{0};
};

}  // namespace zk
