/*
 * Sends a store transfer to a serial number and closes the sheet once the request worked or its
 * outcome is uncertain. The setters store the input as given, and start() checks it, sets busy and
 * waits for the answer. A refusal or a missing answer clears busy and leaves the sheet open with
 * its input.
 */
#include "features/shop/manage/shop_transfer_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/shop_console_rules.h"
#include "models/shop/common/shop_values.h"

#include <QPointer>

namespace zk {

ShopTransferController::ShopTransferController(ShopTransferDeps deps, ShopManage store, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

QString ShopTransferController::snError() const {
    const ShopTransferState& s = m_state.get();
    // Kept as typed: a text that is no number shows the error at once, a blank one from the first press.
    if (shopSnOk(s.sn) || (!s.tried && s.sn.trimmed().isEmpty())) return {};
    return zk::tr(QStringLiteral("shopm_err_sn"));
}

QStringList ShopTransferController::noticeLines() const {
    return shopTransferNoticeLines(m_store);
}

void ShopTransferController::setSn(const QString& sn) {
    m_state.update([&](ShopTransferState& s) { s.sn = sn; });
}

void ShopTransferController::setKeepMe(bool on) {
    m_state.update([on](ShopTransferState& s) { s.keepMe = on; });
}

void ShopTransferController::startNow() {
    runDetached(start(), QStringLiteral("shop transfer start"));
}

// Reads "expire_ms" as an integer or as text, so " 1500 " gives 1500. A missing field, another
// type, text such as "12x" or a number too large for 64 bits gives 0, which start() treats as no
// known expiry.
qint64 ShopTransferController::expireOf(const Result& result) {
    if (!result.value() || !result.value()->is_object()) return 0;
    const Json& value = *result.value();
    const auto it = value.find("expire_ms");
    if (it == value.end()) return 0;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_string()) {
        bool ok = false;
        const qint64 ms = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? ms : 0;
    }
    return 0;
}

QCoro::Task<> ShopTransferController::start() {
    m_state.update([](ShopTransferState& s) { s.tried = true; });
    // A copy, so the number and flag that are sent are the ones checked here, whatever is typed
    // later.
    const ShopTransferState now = m_state.get();
    if (now.busy || !shopSnOk(now.sn) || !m_deps.start) co_return;
    QPointer<ShopTransferController> self = this;
    m_state.update([](ShopTransferState& s) { s.busy = true; });
    const std::optional<Result> r = co_await m_deps.start(m_store.merchantid, now.sn.trimmed(), now.keepMe);
    if (!self) co_return;
    m_state.update([](ShopTransferState& s) { s.busy = false; });
    // Without a result no toast is shown here and the sheet stays open.
    if (!r) co_return;
    // Tested before success, since an uncertain outcome must not be handled like a refusal: it
    // warns and still answers true.
    if (r->key() == QLatin1String("shop.uncertain")) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_uncertain")), MessageType::warn);
        Q_EMIT closeWith(true);
        co_return;
    }
    if (!r->isSuccess()) co_return;
    const qint64 expire = expireOf(*r);
    const QString text = expire < 1 ? zk::tr(QStringLiteral("shopm_transfer_sent"))
                                    : zk::tr(QStringLiteral("shopm_transfer_sent_until"),
                                             {{QStringLiteral("t"), localTimeText(expire)}});
    if (m_deps.toast) m_deps.toast(text, MessageType::success);
    // Emitted last, as a receiver may delete this object.
    Q_EMIT closeWith(true);
}

}  // namespace zk
