/*
 * Runs the licence form's actions as coroutines over one observable state, which the form's
 * widgets read back. Edits go through small setters that also mark the form dirty; picking, date
 * choice, upload and leaving suspend and resume later. After each suspension a task first checks a
 * guarded pointer, because the controller may have been destroyed meanwhile. The submitting flag
 * locks kind, photograph removal and new picks while files are sent, and m_closing lets closeWith
 * go out a single time.
 */
#include "features/shop/license/shop_license_submit_controller.h"

#include "core/translator.h"
#include "repositories/shop/common/shop_license_api.h"

#include <QPointer>

namespace zk {

// The choices are computed from m_list, not from the parameter, which has been moved from by then.
// This relies on m_list being declared before m_choices in the class.
ShopLicenseSubmitController::ShopLicenseSubmitController(ShopLicenseApi* api, QString merchantid, ShopLicenseList list,
                                                         QDateTime openedAt, ShopLicenseSubmitPorts ports,
                                                         QObject* parent)
    : BaseController(parent),
      m_api(api),
      m_mid(std::move(merchantid)),
      m_list(std::move(list)),
      m_openedAt(std::move(openedAt)),
      m_ports(std::move(ports)),
      m_choices(shopLicenseKindChoices(m_list)) {
    m_number.text().changes(this, [this](const QString&) { markDirty(); });
}

ShopLicenseFormErrors ShopLicenseSubmitController::errors() const {
    const ShopLicenseSubmitState& s = m_state.get();
    if (!s.errorsShown) return {};
    return shopLicenseFormErrors(s.kind, int(s.photos.size()), m_number.value(), s.expire, m_openedAt.date());
}

// The picking flag admits one open picker at a time, so two picks cannot both claim the last free
// place.
bool ShopLicenseSubmitController::canAdd() const {
    const ShopLicenseSubmitState& s = m_state.get();
    return !s.submitting && !s.picking && s.photos.size() < kMaxPhotos;
}

// The early return means typing updates the state on the first edit alone, not on every keystroke.
void ShopLicenseSubmitController::markDirty() {
    if (m_state.get().dirty) return;
    m_state.update([](ShopLicenseSubmitState& s) { s.dirty = true; });
}

void ShopLicenseSubmitController::setKind(const QString& code) {
    if (m_state.get().submitting) return;
    m_state.update([&code](ShopLicenseSubmitState& s) {
        s.kind = code;
        s.dirty = true;
    });
}

// Indexes are refused during a submission because submitTask keeps using its loop index across
// suspensions; a removal would shift the photographs under it.
void ShopLicenseSubmitController::removePhoto(int index) {
    const ShopLicenseSubmitState& s = m_state.get();
    if (s.submitting || index < 0 || index >= s.photos.size()) return;
    m_state.update([index](ShopLicenseSubmitState& st) {
        st.photos.removeAt(index);
        st.dirty = true;
    });
}

QCoro::Task<> ShopLicenseSubmitController::addPhotoTask() {
    if (!m_api || !canAdd()) co_return;
    QPointer guard = this;
    m_state.update([](ShopLicenseSubmitState& s) { s.picking = true; });
    std::optional<ShopLicenseImage> picked;
    // The exception is kept instead of leaving at once, so that picking is reset first. Otherwise
    // canAdd() would stay false and no further photograph could be added.
    std::exception_ptr failure;
    try {
        auto picking = m_api->pick();
        picked = co_await picking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) co_return;
    m_state.update([&picked](ShopLicenseSubmitState& s) {
        s.picking = false;
        // A dismissed picker yields no image, which clears the flag but leaves the photographs and
        // dirty as they were.
        if (picked && s.photos.size() < kMaxPhotos) {
            s.photos.append({*picked, {}, false});
            s.dirty = true;
        }
    });
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> ShopLicenseSubmitController::chooseDateTask() {
    if (!m_ports.pickDate || m_state.get().submitting) co_return;
    QPointer guard = this;
    // A form opened on 30 June and still open after midnight keeps 1 July as its first day, as the
    // opening time is fixed.
    const QDate first = tomorrow();
    const QDate initial = m_state.get().expire.value_or(first);
    auto picking = m_ports.pickDate(zk::tr(QStringLiteral("shoplic_expire")), initial, first);
    const std::optional<QDate> picked = co_await picking;
    if (!guard || !picked || !picked->isValid()) co_return;
    m_state.update([&picked](ShopLicenseSubmitState& s) {
        s.expire = *picked;
        s.dirty = true;
    });
}

QCoro::Task<> ShopLicenseSubmitController::submitTask() {
    if (!m_api || m_state.get().submitting) co_return;
    QPointer guard = this;
    // This must precede the check below: errors() returns an empty result until errorsShown is
    // set, so any() would let an incomplete form through.
    m_state.update([](ShopLicenseSubmitState& s) { s.errorsShown = true; });
    if (errors().any()) co_return;
    m_state.update([](ShopLicenseSubmitState& s) { s.submitting = true; });
    // In order; a photograph uploaded by an earlier attempt keeps its key and is not sent again.
    for (int i = 0; i < m_state.get().photos.size(); ++i) {
        // A copy, since the state may be updated while the upload is suspended.
        const ShopLicensePhoto photo = m_state.get().photos.at(i);
        if (!photo.fileKey.isEmpty()) continue;
        std::optional<QString> key;
        try {
            auto uploading = m_api->upload(photo.image);
            key = co_await uploading;
        } catch (const std::exception&) {
            // An exception counts as a missing key, so both kinds of failure take the same path
            // below.
            key.reset();
        }
        if (!guard) co_return;
        if (!key || key->isEmpty()) {
            // Clearing submitting unlocks the form for another attempt. With three photographs and
            // a failure at index 1, index 0 keeps its key and index 2 has not been tried.
            m_state.update([i](ShopLicenseSubmitState& s) {
                s.photos[i].failed = true;
                s.submitting = false;
            });
            if (m_ports.fail) m_ports.fail(zk::tr(QStringLiteral("shoplic_upload_failed")));
            co_return;
        }
        m_state.update([i, &key](ShopLicenseSubmitState& s) {
            s.photos[i].fileKey = *key;
            s.photos[i].failed = false;
        });
    }
    const ShopLicenseSubmitState now = m_state.get();
    QStringList files;
    for (const ShopLicensePhoto& p : now.photos) files.append(p.fileKey);
    auto sending = m_api->submit(m_mid, now.kind.value_or(QString()), files, m_number.value().trimmed(), *now.expire);
    const Result r = co_await sending;
    if (!guard) co_return;
    // Cleared on success and failure alike, before the result is looked at.
    m_state.update([](ShopLicenseSubmitState& s) { s.submitting = false; });
    // A failure was toasted by the transport; the form stays as it was.
    if (r.isSuccess() && !std::exchange(m_closing, true)) Q_EMIT closeWith(true);
}

// Asks before dropping edits, unless a submission is running or no confirm port is set; then it
// closes at once. Closing emits no value, unlike the true sent after a successful submission.
QCoro::Task<> ShopLicenseSubmitController::leaveTask() {
    if (m_closing) co_return;
    const ShopLicenseSubmitState& s = m_state.get();
    if (s.dirty && !s.submitting && m_ports.confirm) {
        QPointer guard = this;
        ConfirmDialogArgs a;
        a.title = zk::tr(QStringLiteral("sys_discard_title"));
        a.content = zk::tr(QStringLiteral("sys_discard_desc"));
        a.confirmText = zk::tr(QStringLiteral("flow_discard"));
        a.danger = true;
        auto asking = m_ports.confirm(std::move(a));
        const bool yes = co_await asking;
        // m_closing is read again because another task may have closed the form while the question
        // was open.
        if (!guard || !yes || m_closing) co_return;
    }
    m_closing = true;
    Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
