/*
 * Keeps the common state of a sensitive sheet: the secure-window hold, the named reason, and the
 * one-way closed and released flags. The constructor takes the hold; release() or the destructor
 * gives it back. Changes of reason and closing end in changed(), so that a view listening to the
 * revision can redraw.
 */
#include "features/staff/shop_ops/shop_ops_sheet.h"

#include "core/translator.h"

namespace zk {

ShopOpsSheet::ShopOpsSheet(ShopOpsSheetDeps deps, QString tag, MessageType copied, QString merchantid, QString orderid,
                           QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_merchantid(std::move(merchantid)),
      m_orderid(std::move(orderid)),
      m_tag(std::move(tag)),
      m_copied(copied) {
    // Protected before anything of the order shows.
    secure(true);
}

// What the sheet shows is dropped by the sheet's own release; here only the hold goes back.
ShopOpsSheet::~ShopOpsSheet() { secure(false); }

void ShopOpsSheet::secure(bool on) {
    if (on) {
        // One hold at a time, and none once released.
        if (m_release || !m_deps.holdSecure || m_released) return;
        QPointer<ShopOpsSheet> self(this);
        m_release = m_deps.holdSecure(m_tag, [self] { return self && !self->m_released; });
        return;
    }
    // The exchange empties m_release before calling it, so one hold is never given back twice.
    if (auto release = std::exchange(m_release, {})) release();
}

void ShopOpsSheet::setReason(const QString& code) {
    m_reason = code;
    m_reasonMissing = false;
    changed();
}

std::optional<QString> ShopOpsSheet::pickReason() {
    if (m_reason) return m_reason;
    m_reasonMissing = true;
    changed();
    return std::nullopt;
}

void ShopOpsSheet::copy(const QString& value) {
    if (value.isEmpty() || !m_deps.copy) return;
    m_deps.copy(value);
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("admin_shopaddr_copied")), m_copied);
}

void ShopOpsSheet::close() {
    // The flag is set before listeners run; the close action comes last, when nothing is shown any
    // more.
    if (!closable()) return;
    m_closed = true;
    forget();
    changed();
    if (m_deps.close) m_deps.close();
}

void ShopOpsSheet::release() {
    if (m_released) return;
    m_released = true;
    secure(false);
    forget();
}

}  // namespace zk
