/*
 * Holds the input rules and submit steps of the refund sheets for shipping, notes, receipt and
 * payout proof. A form's send() reads its fields, uploads pictures first where it takes them, and
 * passes the result to the function it was given. A failed upload shows its own warning and ends
 * the submit by throwing Stopped before that function is called. The picture forms share one list,
 * whose bytes are wiped when pictures are dropped or the form is destroyed.
 */
#include "services/shop/refund/shop_refund_sheet_forms.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/order/shop_order_failure.h"

#include <QPointer>
#include <QRegularExpression>

#include <stdexcept>

namespace zk {

namespace shop_refund_sheet_forms_detail {

// Ends a submit that must not reach its call; the form stays open as it is.
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};

}  // namespace shop_refund_sheet_forms_detail

ShopRefundShotsForm::~ShopRefundShotsForm() {
    QList<ShopRefundShot> left = m_shots.get();
    m_shots.set({});
    shopRefundWipeBytes(left);
}

// Replacing [A, B] with [B, C] wipes A only. The new list is set before the wipe, so the form's
// state does not show a picture whose bytes are being cleared.
void ShopRefundShotsForm::setShots(QList<ShopRefundShot> shots) {
    QList<ShopRefundShot> dropped;
    for (const ShopRefundShot& old : m_shots.get()) {
        bool kept = false;
        // Compares buffer addresses, not contents: a shared copy is the same picture, while an
        // equal picture in a buffer of its own is not.
        for (const ShopRefundShot& s : shots) kept = kept || s.bytes.constData() == old.bytes.constData();
        if (!kept) dropped << old;
    }
    m_shots.set(std::move(shots));
    shopRefundWipeBytes(dropped);
}

QCoro::Task<std::optional<QStringList>> ShopRefundShotsForm::uploadShots(const ShopRefundUpload& upload) {
    // No pictures is a success with an empty key list; none is kept for failure.
    if (m_shots.get().isEmpty()) co_return QStringList{};
    QPointer<ShopRefundShotsForm> self = this;
    std::optional<QStringList> keys;
    try {
        if (upload) keys = co_await upload(m_shots.get());
    } catch (const std::exception&) {
        keys.reset();
    }
    // Pictures that yield no keys count as a failure. If the form is gone, no warning is shown,
    // and callers must check their own pointer before using the answer.
    if (self && (!keys || keys->isEmpty())) {
        SnackbarUtil::say(zk::tr(QStringLiteral("shopr_upload_failed")), MessageType::warn);
        co_return std::nullopt;
    }
    co_return keys;
}

ShopRefundShipForm::ShopRefundShipForm(Send send, bool reship, QObject* parent)
    : ShopMSheetForm(parent), m_send(std::move(send)), m_reship(reship) {}

// The whole carrier text must be a number: "3" passes, "" and "3a" do not. The carrier is judged
// first, so its error hides one in the tracking number.
QString ShopRefundShipForm::errorKey() const {
    bool number = false;
    m_carrier.get().toInt(&number);
    if (!number) return QStringLiteral("shopr_ship_err_carrier");
    if (!shopTrackNoOk(m_track.value())) return QStringLiteral("shopr_ship_err_track");
    return QString();
}

QString ShopRefundShipForm::shownError() const {
    const QString key = errorKey();
    return tried().get() && !key.isEmpty() ? zk::tr(key) : QString();
}

QCoro::Task<> ShopRefundShipForm::send() { co_await m_send(m_carrier.get().toInt(), m_track.value().trimmed()); }

ShopRefundNoteForm::ShopRefundNoteForm(ShopRefundNoteConfig config, Send send, ShopRefundUpload upload, QObject* parent)
    : ShopRefundShotsForm(parent), m_config(std::move(config)), m_send(std::move(send)), m_upload(std::move(upload)) {}

QString ShopRefundNoteForm::noteError() const {
    return tried().get() && m_note.value().trimmed().isEmpty() ? zk::tr(QStringLiteral("shopr_note_required")) : QString();
}

QCoro::Task<> ShopRefundNoteForm::send() {
    QPointer<ShopRefundNoteForm> self = this;
    const std::optional<QStringList> keys = co_await uploadShots(m_upload);
    // Must come before m_note is read, as the form may have been destroyed during the upload.
    if (!self || !keys) throw shop_refund_sheet_forms_detail::Stopped();
    co_await m_send(m_note.value().trimmed(), *keys);
}

ShopMRefundReceiveForm::ShopMRefundReceiveForm(Send send, QObject* parent)
    : ShopMSheetForm(parent), m_send(std::move(send)) {}

QCoro::Task<> ShopMRefundReceiveForm::send() { co_await m_send(m_restock.get()); }

ShopRefundProofLeg ShopRefundProofLeg::of(const ShopRefundLeg& leg) {
    return ShopRefundProofLeg{leg.verify, leg.toAddr, !leg.oldAddrs().isEmpty()};
}

ShopMRefundProofForm::ShopMRefundProofForm(ShopRefundProofLeg leg, Send send, ShopRefundUpload upload, QObject* parent)
    : ShopRefundShotsForm(parent), m_leg(std::move(leg)), m_send(std::move(send)), m_upload(std::move(upload)) {}

// A crypto leg without an address reports that before the hash is looked at. The 0x prefix is
// dropped for the check only: 0x plus 64 letters or digits passes as 64, while 0x12 leaves 2 and
// fails.
QString ShopMRefundProofForm::errorKey() const {
    static const QRegularExpression hash(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{16,128}")));
    const QString text = m_input.value().trimmed();
    if (!m_leg.crypto) {
        if (text.isEmpty() || text.size() > kRefMax) return QStringLiteral("shopmr_proof_err_ref");
        return QString();
    }
    if (m_leg.toAddr.isEmpty()) return QStringLiteral("shopmr_proof_wait_addr");
    const QString bare = text.startsWith(QLatin1String("0x")) ? text.mid(2) : text;
    if (!hash.match(bare).hasMatch()) return QStringLiteral("shopmr_proof_err_hash");
    return QString();
}

QString ShopMRefundProofForm::shownError() const {
    if (!tried().get() || !canSubmit()) return {};
    const QString key = errorKey();
    return key.isEmpty() ? QString() : zk::tr(key);
}

QCoro::Task<> ShopMRefundProofForm::send() {
    QPointer<ShopMRefundProofForm> self = this;
    // Clears the last refusal so that it does not stand beside a new attempt.
    m_rejection.set(QString());
    const QString text = m_input.value().trimmed();
    if (m_leg.crypto) {
        co_await m_send(text, QString(), QString());
        co_return;
    }
    QString fileKey;
    if (!shots().get().isEmpty()) {
        const std::optional<QStringList> keys = co_await uploadShots(m_upload);
        if (!self || !keys) throw shop_refund_sheet_forms_detail::Stopped();
        // One key is sent, the first. The list cannot be empty here, because uploadShots turns an
        // empty result for attached pictures into none.
        fileKey = keys->first();
    }
    co_await m_send(QString(), text, fileKey);
}

// Refusals about the proof or the address become text in the sheet. Anything else, Stopped
// included, changes nothing here.
void ShopMRefundProofForm::failed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ShopOrderFailure& f) {
        if (f.key() == QLatin1String("shop.refund_addr_changed")) {
            // The buyer named another address while the store paid: the page reloads and shows it.
            Q_EMIT done();
        } else if (f.key() == QLatin1String("shop.refund_proof_bad")) {
            m_rejection.set(shopRefundProofBadText(f.why()));
        } else if (f.key() == QLatin1String("shop.refund_addr_bad")) {
            m_rejection.set(shopRefundAddrBadText(f.why()));
        }
    } catch (...) {
    }
}

}  // namespace zk
