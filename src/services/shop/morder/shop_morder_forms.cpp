/*
 * Holds the input checks and the call sequence behind the merchant's order sheets. submit() asks
 * the subclass's inputOk() first, and a passing check starts run(), which awaits the subclass's
 * send() and ends in failed() or done(). Because send() is reached through that check, the
 * subclasses dereference their optional choices there without testing them again. The ship form
 * keeps tracking numbers in text controllers beside its parcel drafts and merges them when it
 * checks. The pickup form adds a timed lock that blocks submits until it runs out.
 */
#include "services/shop/morder/shop_morder_forms.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/text/phone_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/morder/shop_morder_api.h"
#include "widgets/user_name_controller.h"

#include <QPointer>

#include <algorithm>

namespace zk {

void ShopMSheetForm::submit() {
    if (m_busy.get()) return;
    if (!inputOk()) {
        // Set on a refused attempt; from then on the error getters may answer with text. A first
        // submit with good input leaves it false.
        m_tried.set(true);
        return;
    }
    // Busy goes up before the coroutine starts, so a second click during the call returns at the
    // first line.
    m_busy.set(true);
    runDetached(run(), QStringLiteral("shop.morder.sheet"));
}

QCoro::Task<> ShopMSheetForm::run() {
    // The sheet owns the form and may be closed while the call is pending, so no member is touched
    // after the await unless the guard still holds.
    QPointer<ShopMSheetForm> guard = this;
    std::exception_ptr error;
    try {
        auto call = send();
        co_await call;
    } catch (...) {
        // Kept for later, so that success and failure share the guard check and the busy reset
        // below.
        error = std::current_exception();
    }
    if (!guard) co_return;
    // Cleared before failed() or done(), so their handlers find the form idle.
    m_busy.set(false);
    if (error) {
        failed(error);
        co_return;
    }
    // Comes last: a listener may close the sheet that owns this form.
    Q_EMIT done();
}

// Serves both as the sheet's options and as the list setReason() accepts, so the two can't drift
// apart.
const QList<int>& ShopMRejectForm::reasons() {
    static const QList<int> codes{3, 4, 5, 6};
    return codes;
}

ShopMRejectForm::ShopMRejectForm(Send send, QObject* parent) : ShopMSheetForm(parent), m_send(std::move(send)) {}

// An unlisted code is ignored and the earlier choice stays.
void ShopMRejectForm::setReason(int reason) {
    if (reasons().contains(reason)) m_reason.set(reason);
}

QString ShopMRejectForm::reasonError() const {
    return tried().get() && !m_reason.get() ? zk::tr(QStringLiteral("shopm_ord_reason_required")) : QString();
}

// An empty optional equals no number, so with no reason chosen this stays empty and reasonError()
// alone speaks.
QString ShopMRejectForm::noteError() const {
    const bool missing = m_reason.get() == kNoteReason && m_note.value().trimmed().isEmpty();
    return tried().get() && missing ? zk::tr(QStringLiteral("shopm_ord_note_required")) : QString();
}

// Reason 3 passes with an empty note; reason 6 with a note of blanks is refused, since the note is
// trimmed before the test.
bool ShopMRejectForm::inputOk() {
    const auto r = m_reason.get();
    return r && (*r != kNoteReason || !m_note.value().trimmed().isEmpty());
}

// The note goes out as typed; trimming is for the check alone.
QCoro::Task<> ShopMRejectForm::send() {
    const int reason = *m_reason.get();
    // A note typed under reason 6 stays behind when another reason is sent.
    return m_send(reason, reason == kNoteReason ? m_note.value() : QString());
}

const QStringList& ShopMDenyForm::reasons() {
    static const QStringList codes{QStringLiteral("not_received"), QStringLiteral("amount_mismatch"),
                                   QStringLiteral("payee_mismatch")};
    return codes;
}

ShopMDenyForm::ShopMDenyForm(Send send, int claims, QObject* parent)
    : ShopMSheetForm(parent), m_send(std::move(send)), m_claims(claims) {}

// Unlisted codes are dropped without touching the current choice.
void ShopMDenyForm::setReason(const QString& reason) {
    if (reasons().contains(reason)) m_reason.set(reason);
}

QString ShopMDenyForm::reasonError() const {
    return tried().get() && !m_reason.get() ? zk::tr(QStringLiteral("shopm_ord_reason_required")) : QString();
}

bool ShopMDenyForm::inputOk() { return m_reason.get().has_value(); }

QCoro::Task<> ShopMDenyForm::send() { return m_send(*m_reason.get()); }

const QList<int>& ShopMShipForm::etaChoices() {
    static const QList<int> minutes{30, 60, 90, 120, 180};
    return minutes;
}

// A null clock falls back to the system clock. The form keeps the pointer, so a clock passed in
// must outlive it.
ShopMShipForm::ShopMShipForm(ShopMShipSends sends, bool express, QList<ShopMShipLine> lines, const Clock* clock,
                             std::optional<CountryLang> tel, QObject* parent)
    : ShopMSheetForm(parent),
      m_sends(std::move(sends)),
      m_express(express),
      m_lines(std::move(lines)),
      m_clock(clock ? clock : &Clock::system()) {
    // By default the first parcel carries everything still to ship.
    m_parcels.set({ShopMParcelDraft::allOf(m_lines)});
    // Held by shared_ptr so that a reference from trackNo() stays valid when addParcel() grows the
    // list.
    m_track.append(std::make_shared<TextController>());
    // Text edits bypass the setters, so each controller has to bump the edit counter itself for
    // the error line to follow.
    m_track.front()->text().changes(this, [this](const QString&) { touch(); });
    UserNameController::Options o;
    o.allowUsername = false;
    o.initialType = UserNameType::phone;
    o.mustType = UserNameType::phone;
    o.landline = true;
    o.label = zk::tr(QStringLiteral("shopm_ship_phone"));
    if (tel) {
        o.telCode = tel->phoneCode;
        o.telCountry = tel->isoCode;
    }
    o.onTelPicked = [this](const CountryLang&) { touch(); };
    // The controller works on m_phone, which is declared before it and therefore destroyed after
    // it.
    m_phoneCtl = std::make_unique<UserNameController>(nullptr, &m_phone, std::move(o));
    m_phone.text().changes(this, [this](const QString&) { touch(); });
    m_thirdNo.text().changes(this, [this](const QString&) { touch(); });
}

// Defined here because the header only forward-declares UserNameController, and unique_ptr needs
// the full type to delete it.
ShopMShipForm::~ShopMShipForm() = default;

QList<ShopMShipLine> ShopMShipForm::shippable() const {
    QList<ShopMShipLine> out;
    for (const ShopMShipLine& l : m_lines)
        if (l.leftMilli > 0) out.append(l);
    return out;
}

// A further parcel starts empty, unlike the first. touch() waits until the draft and its text
// controller both exist, so listeners to edits() find the two lists in step.
void ShopMShipForm::addParcel() {
    m_parcels.update([](QList<ShopMParcelDraft>& p) { p.append(ShopMParcelDraft()); });
    m_track.append(std::make_shared<TextController>());
    m_track.back()->text().changes(this, [this](const QString&) { touch(); });
    touch();
}

void ShopMShipForm::setCarrier(int parcel, const QString& code) {
    if (parcel < 0 || parcel >= m_parcels.get().size()) return;
    m_parcels.update([&](QList<ShopMParcelDraft>& p) { p[parcel].carrier = code; });
    touch();
}

void ShopMShipForm::setQty(int parcel, const QString& lineid, const QString& qty) {
    if (parcel < 0 || parcel >= m_parcels.get().size()) return;
    m_parcels.update([&](QList<ShopMParcelDraft>& p) { p[parcel].setQty(lineid, qty); });
    touch();
}

void ShopMShipForm::setCourierKind(int kind) {
    if (kind != 1 && kind != kThirdCourier) return;
    m_courier.set(kind);
    touch();
}

void ShopMShipForm::setEtaMinutes(int minutes) {
    if (!etaChoices().contains(minutes)) return;
    m_eta.set(minutes);
    touch();
}

// Copies the typed tracking numbers into the drafts. The list is published when at least one
// number differs, which spares listeners a notice on each check.
void ShopMShipForm::syncTrackNos() {
    QList<ShopMParcelDraft> p = m_parcels.get();
    bool changed = false;
    for (qsizetype i = 0; i < p.size() && i < m_track.size(); ++i) {
        const QString typed = m_track[i]->value();
        if (p[i].trackNo != typed) p[i].trackNo = typed, changed = true;
    }
    if (changed) m_parcels.set(std::move(p));
}

// Not const, since the express branch syncs the tracking numbers first. For local delivery the
// first fault wins: a bad phone hides a bad third-party number, which hides a missing arrival
// time.
QString ShopMShipForm::errorKey() {
    if (m_express) {
        syncTrackNos();
        return shopParcelsError(m_parcels.get(), m_lines);
    }
    const QString phone = m_phone.value().trimmed();
    // The phone is optional, but once typed it needs a dialing code as well as a valid number.
    if (!phone.isEmpty() && (m_phoneCtl->telCode().get().isEmpty() || !PhoneUtil::isContactPhone(phone)))
        return QStringLiteral("phone_err_contact");
    if (m_courier.get() == kThirdCourier && !shopTrackNoOk(m_thirdNo.value())) return QStringLiteral("shopm_ship_err_third");
    if (!m_eta.get()) return QStringLiteral("shopm_ship_err_eta");
    return {};
}

QString ShopMShipForm::shownErrorKey() { return tried().get() ? errorKey() : QString(); }

QString ShopMShipForm::shownError() {
    if (!tried().get()) return {};
    const QString key = errorKey();
    return key.isEmpty() ? QString() : zk::tr(key);
}

bool ShopMShipForm::inputOk() { return errorKey().isEmpty(); }

// The express drafts are current here, because inputOk() synced the tracking numbers just before.
QCoro::Task<> ShopMShipForm::send() {
    QPointer<ShopMShipForm> guard = this;
    if (m_express) {
        auto ship = m_sends.express(m_parcels.get());
        const bool dup = co_await ship;
        if (!guard) co_return;
        // Stored before run() emits done(), so a listener can already read warnedDup().
        m_dup = dup;
        // Accepted all the same: the server only warns about a reused number.
        if (dup) SnackbarUtil::say(zk::tr(QStringLiteral("shopm_ship_dup")), MessageType::warn);
        co_return;
    }
    const bool third = m_courier.get() == kThirdCourier;
    // Turns minutes from now into an absolute time: 30 becomes the current time plus 1800000 ms.
    const qint64 eta = m_clock->nowMs() + qint64(*m_eta.get()) * 60000;
    QString cc = m_phoneCtl->telCode().get();
    // The code is sent without its plus sign: "+60" goes out as "60".
    if (cc.startsWith(QLatin1Char('+'))) cc.remove(0, 1);
    // A third-party number left over from an earlier courier choice is withheld when the store
    // delivers itself.
    auto ship = m_sends.local(m_courier.get(), eta, m_phone.value(), cc, third ? m_thirdNo.value() : QString());
    co_await ship;
}

ShopMPickupForm::ShopMPickupForm(Send send, int codeLen, qint64 lockedUntilMs, TimeSource time, QObject* parent)
    : ShopMSheetForm(parent), m_send(std::move(send)), m_codeLen(codeLen), m_time(std::move(time)) {
    lock(lockedUntilMs);
}

ShopMPickupForm::~ShopMPickupForm() = default;

// Replaces any running lock. An end 60000 ms ahead locks the form and arms a timer for that span;
// 0 or a past end unlocks at once without a timer. m_lockedUntil is set before m_locked, so
// listeners to the flag read the new end.
void ShopMPickupForm::lock(qint64 until) {
    m_unlock.reset();
    m_lockedUntil = until;
    const qint64 left = until - m_time.clock->nowMs();
    m_locked.set(left > 0);
    if (left <= 0) return;
    m_unlock = m_time.oneShot(left, [this] {
        m_unlock.reset();
        m_locked.set(false);
    });
}

// While locked the submit is refused and the message left alone. With a length of 6, " 123456 "
// passes after trimming and "12345" does not.
bool ShopMPickupForm::inputOk() {
    if (m_locked.get()) return false;
    // The field keeps what was typed: only codeLen ASCII digits are a code.
    const QString code = m_code.value().trimmed();
    // Compared by range because QChar::isDigit would also accept digits of other scripts. An empty
    // code passes this test and falls to the length check.
    const bool digits = std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (code.size() != m_codeLen || !digits) {
        m_error.set(zk::trCount(QStringLiteral("shopm_pickup_len"), m_codeLen));
        return false;
    }
    m_error.set(QString());
    return true;
}

QCoro::Task<> ShopMPickupForm::send() { return m_send(m_code.value().trimmed()); }

// Rethrows to sort the failure by type. A locked answer starts the lock and sets no message; the
// old one was cleared by inputOk() before the call.
void ShopMPickupForm::failed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ShopMOrderFailure& f) {
        if (f.key() == QLatin1String("shop.pickup_locked")) {
            const qint64 now = m_time.clock->nowMs();
            const qint64 until = shopMPickupLockedUntil(f.value(), now);
            // Without a usable end time in the answer the lock runs for the default span from now.
            lock(until < 1 ? now + kShopMPickupLockMs : until);
        } else if (f.key() == QLatin1String("shop.pickup_code_wrong")) {
            m_error.set(zk::tr(QStringLiteral("shopm_pickup_wrong")));
        } else {
            m_error.set(f.message().isEmpty() ? zk::tr(QStringLiteral("shopm_pickup_failed")) : f.message());
        }
    } catch (...) {
        m_error.set(zk::tr(QStringLiteral("shopm_pickup_failed")));
    }
}

// Case and outer blanks don't matter: " my " finds the row "MY".
std::optional<CountryLang> shopMLocalTel(const QString& region) {
    const QString code = region.trimmed().toUpper();
    if (code.isEmpty()) return std::nullopt;
    for (const CountryLang& row : CountryLang::table())
        if (row.isoCode == code) return row;
    return std::nullopt;
}

}  // namespace zk
