#include "features/staff/shop_ops/shop_ops_invoice_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/keys/key_bytes.h"

#include <QPointer>

namespace zk {

ShopOpsInvoiceController::ShopOpsInvoiceController(ShopOpsSheetDeps deps, Calls calls, bool hasFile, QString merchantid,
                                                   QString orderid, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_calls(std::move(calls)),
      m_hasFile(hasFile),
      m_merchantid(std::move(merchantid)),
      m_orderid(std::move(orderid)) {
    secure(true);
}

ShopOpsInvoiceController::~ShopOpsInvoiceController() { release(); }

QString ShopOpsInvoiceController::failTextKey(const QString& key) {
    if (key == QLatin1String("shop.forbidden")) return QStringLiteral("admin_shopaddr_forbidden");
    if (key == QLatin1String("shop.invoice_view_limit") || key == QLatin1String("shop.address_view_limit"))
        return QStringLiteral("admin_shopaddr_limit");
    if (key == QLatin1String("shop.not_found")) return QStringLiteral("admin_shopinv_not_found");
    return {};
}

void ShopOpsInvoiceController::secure(bool on) {
    if (on) {
        if (m_release || !m_deps.holdSecure || m_released) return;
        QPointer<ShopOpsInvoiceController> self(this);
        m_release = m_deps.holdSecure(QStringLiteral("admin_shop_invoice"),
                                      [self] { return self && !self->m_released; });
        return;
    }
    if (auto release = std::exchange(m_release, {})) release();
}

bool ShopOpsInvoiceController::hasFile() const {
    if (!m_view) return m_hasFile;
    return !m_view->masked && m_view->hasFile;
}

void ShopOpsInvoiceController::setReason(const QString& code) {
    m_reason = code;
    m_reasonMissing = false;
    changed();
}

std::optional<QString> ShopOpsInvoiceController::pickReason() {
    if (m_reason) return m_reason;
    m_reasonMissing = true;
    changed();
    return std::nullopt;
}

QCoro::Task<> ShopOpsInvoiceController::view() {
    QPointer<ShopOpsInvoiceController> guard = this;
    if (m_busy || m_fileBusy || m_closed || m_released || forbidden()) co_return;
    const std::optional<QString> reason = pickReason();
    if (!reason) co_return;
    m_busy = true;
    m_failKey.clear();
    changed();
    std::optional<AdminShopInvoiceView> view;
    QString failKey;
    if (m_calls.view) {
        auto viewing = m_calls.view(m_merchantid, m_orderid, *reason);
        WriteOutcome<AdminShopInvoiceView> outcome = co_await viewing;
        switch (outcome.end()) {
            case WriteEnd::done:
                view = std::move(outcome.value());
                break;
            case WriteEnd::refused:
            case WriteEnd::unknown:
                failKey = outcome.failure().key();
                break;
            case WriteEnd::left:
                break;
        }
    }
    if (!guard || m_released || m_closed) co_return;
    m_busy = false;
    m_view = std::move(view);
    m_failKey = failKey;
    changed();
}

QCoro::Task<> ShopOpsInvoiceController::savePdf() {
    QPointer<ShopOpsInvoiceController> guard = this;
    if (m_busy || m_fileBusy || m_closed || m_released || forbidden() || !canSaveFiles()) co_return;
    const std::optional<QString> reason = pickReason();
    if (!reason) co_return;
    m_fileBusy = true;
    m_failKey.clear();
    changed();
    auto failure = std::make_shared<QString>();
    std::optional<QByteArray> bytes;
    if (m_calls.pdf) {
        auto fetching = m_calls.pdf(m_merchantid, m_orderid, *reason, [failure](QString key) { *failure = key; });
        bytes = co_await fetching;
    }
    if (!bytes) {
        if (!guard || m_released) co_return;
        m_fileBusy = false;
        m_failKey = *failure;
        changed();
        co_return;
    }
    if (!guard || m_released) {
        // Nothing is written for a sheet that went.
        keybytes::wipe(*bytes);
        co_return;
    }
    m_saving = true;
    changed();
    const QString name = adminShopInvoiceFileName(m_orderid, m_calls.nowMs ? m_calls.nowMs() : 0);
    const auto save = m_calls.saveFile;
    const auto toast = m_deps.toast;
    bool saved = false;
    QString path;
    try {
        // The writer's copy shares this buffer and is gone once the write is done.
        auto writing = save(*bytes, name);
        path = co_await writing;
        saved = true;
    } catch (...) {
    }
    keybytes::wipe(*bytes);
    if (!guard || m_released) co_return;
    if (toast) {
        if (saved) {
            toast(path.isEmpty() ? zk::tr(QStringLiteral("admin_shopinv_saved_web"))
                                 : zk::tr(QStringLiteral("admin_shopinv_saved"), {{QStringLiteral("path"), path}}),
                  MessageType::success);
        } else {
            toast(zk::tr(QStringLiteral("admin_shopinv_save_failed")), MessageType::fail);
        }
    }
    m_fileBusy = false;
    m_saving = false;
    changed();
}

void ShopOpsInvoiceController::requestView() { runDetached(view(), QStringLiteral("invoice sheet")); }

void ShopOpsInvoiceController::requestPdf() { runDetached(savePdf(), QStringLiteral("invoice sheet")); }

void ShopOpsInvoiceController::copy(const QString& value) {
    if (value.isEmpty() || !m_deps.copy) return;
    m_deps.copy(value);
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("admin_shopaddr_copied")), MessageType::success);
}

void ShopOpsInvoiceController::close() {
    if (m_saving) return;
    m_closed = true;
    m_view.reset();
    changed();
    if (m_deps.close) m_deps.close();
}

void ShopOpsInvoiceController::release() {
    if (m_released) return;
    m_released = true;
    secure(false);
    m_view.reset();
}

}  // namespace zk
