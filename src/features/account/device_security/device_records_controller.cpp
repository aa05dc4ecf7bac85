/*
 * Keeps an observable list of device records in step with the repository and lets the user remove
 * one. A load takes a ticket from m_generation and publishes its reply only while that ticket is
 * current. A removal passes the primary check, the single flight keyed by device id and the
 * confirmation before it reaches the repository. On success it voids the tickets of running loads
 * and edits the held list itself instead of loading again.
 */
#include "features/account/device_security/device_records_controller.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "features/account/device_security/device_page_context.h"
#include "repositories/account/device/device_repository.h"

#include <QPointer>

namespace zk {

DeviceRecordsController::DeviceRecordsController(std::shared_ptr<DevicePageContext> context, QObject* parent)
    : BaseController(parent), m_ctx(std::move(context)) {}

void DeviceRecordsController::reload() { launch(load()); }

QCoro::Task<> DeviceRecordsController::load() {
    QPointer<DeviceRecordsController> self = this;
    const quint64 ticket = m_generation.next();
    BusyScope busy(this, m_loading);
    Reply<QList<DeviceRecord>> r = co_await m_ctx->repo().records();
    // self is tested first because m_generation belongs to the controller, which may be gone after
    // the wait. A reply overtaken by a newer load is dropped, even if it arrives last.
    if (!self || !m_generation.isCurrent(ticket)) co_return;
    if (!r.value) co_return;
    m_items.set(std::move(*r.value));
}

void DeviceRecordsController::remove(const DeviceRecord& record) {
    if (record.isprimary) {
        DevicePageContext::fail(zk::tr(QStringLiteral("device_primary_kept")));
        return;
    }
    QPointer<DeviceRecordsController> self = this;
    std::function<QCoro::Task<bool>()> start = [self, record] {
        return self ? self->removeTask(record) : doneTask(false);
    };
    launch(forEffect(m_removals.run(record.deviceid, std::move(start))));
}

QCoro::Task<bool> DeviceRecordsController::removeTask(DeviceRecord record) {
    QPointer<DeviceRecordsController> self = this;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("device_remove"));
    args.content = zk::tr(QStringLiteral("device_remove_confirm"));
    args.confirmText = zk::tr(QStringLiteral("device_remove"));
    args.danger = true;
    const bool confirmed = co_await m_ctx->confirm(std::move(args));
    if (!self || !confirmed) co_return false;
    const Result r = co_await m_ctx->repo().remove(record.deviceid);
    if (!self || !r.isSuccess()) co_return false;
    // A load that left before the removal may still list the record.
    m_generation.invalidate();
    QList<DeviceRecord> left;
    // The list is read only now, after both waits, so rows loaded meanwhile are kept. Removing B
    // from A, B, C leaves A, C.
    for (const DeviceRecord& d : m_items.get()) {
        if (d.deviceid != record.deviceid) left.push_back(d);
    }
    m_items.set(left);
    co_return true;
}

}  // namespace zk
