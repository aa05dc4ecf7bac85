/*
 * Runs the two reveals of an invoice sheet: the invoice request through the base sheet's reveal(),
 * and the PDF through fetch, write and wipe in savePdf(). m_fileBusy covers the whole PDF run and
 * keeps idle() false, while m_saving covers just the write and blocks closing.
 */
#include "features/staff/shop_ops/shop_ops_invoice_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/keys/key_bytes.h"

#include <QPointer>

namespace zk {

ShopOpsInvoiceController::ShopOpsInvoiceController(ShopOpsSheetDeps deps, Calls calls, bool hasFile, QString merchantid,
                                                   QString orderid, QObject* parent)
    : ShopOpsSheet(std::move(deps), QStringLiteral("admin_shop_invoice"), MessageType::success, std::move(merchantid),
                   std::move(orderid), parent),
      m_calls(std::move(calls)),
      m_hasFile(hasFile) {}

// Called here, where virtual calls still reach this class's forget(); from the base destructor
// they no longer would.
ShopOpsInvoiceController::~ShopOpsInvoiceController() { release(); }

QString ShopOpsInvoiceController::failTextKey(const QString& key) {
    if (key == QLatin1String("shop.forbidden")) return QStringLiteral("admin_shopaddr_forbidden");
    if (key == QLatin1String("shop.invoice_view_limit") || key == QLatin1String("shop.address_view_limit"))
        return QStringLiteral("admin_shopaddr_limit");
    if (key == QLatin1String("shop.not_found")) return QStringLiteral("admin_shopinv_not_found");
    return {};
}

// Once a view is there the constructor's flag no longer counts: a masked view gives false even if
// the flag was true.
bool ShopOpsInvoiceController::hasFile() const {
    if (!m_view) return m_hasFile;
    return !m_view->masked && m_view->hasFile;
}

QCoro::Task<> ShopOpsInvoiceController::view() {
    return reveal(m_calls.view, m_view);
}

QCoro::Task<> ShopOpsInvoiceController::savePdf() {
    QPointer<ShopOpsInvoiceController> guard = this;
    if (!idle() || closed() || released() || forbidden() || !canSaveFiles()) co_return;
    const std::optional<QString> reason = pickReason();
    if (!reason) co_return;
    m_fileBusy = true;
    m_failKey.clear();
    changed();
    // Shared with the callback, so the key has somewhere to go even if the callback outlives this
    // coroutine.
    auto failure = std::make_shared<QString>();
    std::optional<QByteArray> bytes;
    if (m_calls.pdf) {
        auto fetching = m_calls.pdf(m_merchantid, m_orderid, *reason, [failure](QString key) { *failure = key; });
        bytes = co_await fetching;
    }
    if (!bytes) {
        if (!guard || released()) co_return;
        m_fileBusy = false;
        // Stays empty if no pdf call is set or it reported no key.
        m_failKey = *failure;
        changed();
        co_return;
    }
    if (!guard || released()) {
        // Nothing is written for a sheet that went.
        keybytes::wipe(*bytes);
        co_return;
    }
    m_saving = true;
    changed();
    const QString name = adminShopInvoiceFileName(m_orderid, m_calls.nowMs ? m_calls.nowMs() : 0);
    // Copied into the coroutine, because the controller may be destroyed during the write and its
    // members with it.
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
    // Wiped before the guard is tested, so neither a failed write nor a vanished sheet skips it.
    keybytes::wipe(*bytes);
    if (!guard || released()) co_return;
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

}  // namespace zk
