/*
 * Runs one claim from picking a screenshot to filing it. pickShot and go are coroutines that may
 * resume after the form was dismissed or destroyed, so both hold m_alive weakly and test it before
 * touching members again. m_submitting keeps a second go, and a pick, from starting while a claim
 * is under way.
 */
#include "features/shop/order/shop_pay_claim_form.h"

#include "services/shop/order/shop_order_failure.h"

#include <cstring>

namespace zk {

// data() detaches a shared QByteArray first, so only this holder's copy is zeroed.
void shopWipeBytes(QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    std::memset(bytes.data(), 0, size_t(bytes.size()));
}

ShopPayClaimForm::ShopPayClaimForm(ShopPayClaimOps ops, QObject* parent) : QObject(parent), m_ops(std::move(ops)) {}

// m_alive turns false before drop(), so the wipe calls no onChange on a listener that may be going
// away.
ShopPayClaimForm::~ShopPayClaimForm() {
    *m_alive = false;
    drop();
}

void ShopPayClaimForm::changed() {
    if (onChange) onChange();
}

void ShopPayClaimForm::dismiss() {
    *m_alive = false;
    drop();
}

void ShopPayClaimForm::drop() {
    if (!m_shot) return;
    shopWipeBytes(m_shot->bytes);
    m_shot.reset();
    m_shotKey.clear();
    m_shotFailed = false;
    if (*m_alive) changed();
}

QCoro::Task<> ShopPayClaimForm::pickShot() {
    if (m_submitting || m_picking || !m_ops.pick) co_return;
    const std::weak_ptr<bool> alive = m_alive;
    m_picking = true;
    changed();
    std::optional<ShopClaimShot> picked;
    try {
        picked = co_await m_ops.pick();
    } catch (...) {
        picked.reset();
    }
    const auto live = alive.lock();
    if (!live || !*live) {
        // The form may already be destroyed here, so only the local picked is touched.
        if (picked) shopWipeBytes(picked->bytes);
        co_return;
    }
    m_picking = false;
    if (picked) {
        drop();
        // A buffer of its own, so wiping it wipes the only copy.
        picked->bytes.detach();
        m_shot = std::move(picked);
    }
    changed();
}

QCoro::Task<> ShopPayClaimForm::go() {
    if (m_submitting || m_ref.trimmed().size() > kRefMax) co_return;
    const std::weak_ptr<bool> alive = m_alive;
    const auto gone = [&alive] {
        const auto live = alive.lock();
        return !live || !*live;
    };
    m_submitting = true;
    changed();
    // A key left from an earlier try skips the upload. drop() clears the key, so a newly picked
    // shot is uploaded afresh.
    if (m_shot && m_shotKey.isEmpty()) {
        std::optional<QString> key;
        if (m_ops.upload) {
            try {
                key = co_await m_ops.upload(*m_shot);
            } catch (...) {
                key.reset();
            }
        }
        if (gone()) co_return;
        if (!key || key->isEmpty()) {
            m_submitting = false;
            m_shotFailed = true;
            changed();
            co_return;
        }
        m_shotKey = *key;
        m_shotFailed = false;
    }
    QString refusal;
    bool filed = false;
    try {
        const QString fileKey = m_shot ? m_shotKey : QString();
        if (m_ops.submit) co_await m_ops.submit(m_ref.trimmed(), fileKey);
        filed = true;
    } catch (const ShopOrderFailure& f) {
        static const QStringList closing = {QStringLiteral("shop.qr_changed"), QStringLiteral("shop.claim_limit"),
                                            QStringLiteral("shop.store_paused_pay")};
        // Any other key leaves refusal empty, so the sheet stays open and go can run again.
        if (closing.contains(f.key())) refusal = f.key();
    } catch (...) {
    }
    if (gone()) co_return;
    m_submitting = false;
    if (filed || !refusal.isEmpty()) {
        // onEnd may destroy the form, so no member is touched after it.
        if (onEnd) onEnd(ShopPayClaimEnd{filed, refusal});
        co_return;
    }
    changed();
}

}  // namespace zk
