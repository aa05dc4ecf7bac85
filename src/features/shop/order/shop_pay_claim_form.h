// The paid claim sheet's logic: an optional reference (at most 64 characters, a longer one is not filed)
// and an optional screenshot. Submitting first uploads a screenshot that has
// no file key yet (a failed upload marks it and posts nothing), then files the
// claim with the trimmed reference; a repeated submit reuses the key. The
// three refusals that end the claim close the sheet with their key, any other
// failure leaves it open as entered. The form owns the screenshot's bytes and
// zeroes them whenever it lets the shot go, also one picked after it closed.
#pragma once

#include "features/shop/order/shop_pay_controller.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// Overwrites every byte with zero in place.
void shopWipeBytes(QByteArray& bytes);

class ShopPayClaimForm : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefMax = 64;

    explicit ShopPayClaimForm(ShopPayClaimOps ops, QObject* parent = nullptr);
    ~ShopPayClaimForm() override;

    // Kept as typed; a reference past kRefMax (trimmed) is not filed.
    void setReference(const QString& text) { m_ref = text; }
    const QString& reference() const { return m_ref; }
    bool submitting() const { return m_submitting; }
    bool picking() const { return m_picking; }
    bool shotFailed() const { return m_shotFailed; }
    const std::optional<ShopClaimShot>& shot() const { return m_shot; }
    const QString& shotKey() const { return m_shotKey; }

    QCoro::Task<> pickShot();
    void drop();
    QCoro::Task<> go();
    // The sheet has gone: later answers change nothing, the shot is wiped.
    void dismiss();

    // Whenever a field above changes; ended once with the sheet's outcome.
    std::function<void()> onChange;
    std::function<void(ShopPayClaimEnd end)> onEnd;

private:
    void changed();

    ShopPayClaimOps m_ops;
    QString m_ref;
    bool m_submitting = false;
    bool m_picking = false;
    bool m_shotFailed = false;
    std::optional<ShopClaimShot> m_shot;
    QString m_shotKey;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
