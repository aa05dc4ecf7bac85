/*
 * Holds the edit form of one location and carries it through saving, conflicts and side pages. The
 * field values are split: names and phone live in their text controllers, the rest in m_state, and
 * form() gathers both while fill() writes both. User changes arrive through touch() or change(),
 * which mark the form dirty; m_filling keeps fill() from counting as one. m_base holds the stored
 * values the form started from, so a conflict can tell the user's changes from other people's.
 * Tasks that go on using the controller after an await check a QPointer first, as it may be gone
 * by then.
 */
#include "features/shop/manage/shop_loc_edit_controller.h"

#include "core/text/country_lang.h"
#include "core/text/phone_util.h"
#include "core/translator.h"
#include "widgets/user_name_controller.h"

#include <QPointer>

namespace zk {

namespace shop_loc_edit_detail {

// The region is trimmed and upper-cased first, so " us " finds the row "US". An empty or unlisted
// region gives none, and the phone field then keeps its default dialing code.
std::optional<CountryLang> telOf(const QString& region) {
    const QString code = region.trimmed().toUpper();
    if (code.isEmpty()) return std::nullopt;
    for (const CountryLang& row : CountryLang::table())
        if (row.isoCode == code) return row;
    return std::nullopt;
}

}  // namespace shop_loc_edit_detail

// The order matters: fill() uses m_phoneCtl, so that is created first, and the text listeners are
// attached only after the first fill.
ShopLocEditController::ShopLocEditController(ShopLocEditDeps deps, ShopManage store,
                                             std::optional<ShopLocation> location, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_location(std::move(location)) {
    UserNameController::Options o;
    o.allowUsername = false;
    o.initialType = UserNameType::phone;
    o.mustType = UserNameType::phone;
    o.landline = true;
    o.label = zk::tr(QStringLiteral("shopm_loc_phone"));
    if (const std::optional<CountryLang> tel = shop_loc_edit_detail::telOf(m_deps.region)) {
        o.telCode = tel->phoneCode;
        o.telCountry = tel->isoCode;
    }
    // Picking a dialing code does not go through the number's text listener, so it has to mark the
    // form as changed itself.
    o.onTelPicked = [this](const CountryLang&) { touch(); };
    m_phoneCtl = std::make_unique<UserNameController>(this, &m_phone, std::move(o));
    m_base = shopLocFormOf(m_store, m_location);
    fill(m_base);
    for (const QString& lang : ShopLabels::langs())
        m_names.of(lang)->text().changes(this, [this](const QString&) { touch(); });
    m_phone.text().changes(this, [this](const QString&) { touch(); });
}

ShopLocEditController::~ShopLocEditController() = default;

// While m_filling is set touch() does nothing, so values written here neither make the form dirty
// nor raise the edit count.
void ShopLocEditController::fill(const ShopLocForm& f) {
    m_filling = true;
    m_names.set(f.name);
    // A number the user is typing stays in the field as it is.
    if (!m_phoneCtl->touched().get() || f.phone != m_phone.value())
        m_phoneCtl->prefill(f.phoneCc, f.phone, f.place ? f.place->country : QString(), m_deps.region);
    // The flags dirty, tried and edits are left alone: after a conflict merge the form still
    // counts as unsaved.
    m_state.update([&](ShopLocEditState& s) {
        s.kind = f.kind;
        s.place = f.place;
        s.blur = f.blur;
        s.tz = f.tz;
        s.venue = f.venue;
    });
    m_filling = false;
}

QString ShopLocEditController::titleKey() const {
    if (!isNew()) return QStringLiteral("shopm_loc_edit");
    return personal() ? QStringLiteral("shopm_place_add") : QStringLiteral("shopm_loc_add");
}

// A new location has no id to check a permission at, so adding one takes "settings" for the whole
// store.
bool ShopLocEditController::canEdit() const {
    if (isNew()) return m_store.my.can(QStringLiteral("settings"));
    return m_store.my.canAt(m_location->locationid, QStringLiteral("settings"));
}

bool ShopLocEditController::canInvite() const {
    return !isNew() && m_store.my.canAt(m_location->locationid, QStringLiteral("staff"));
}

ShopLocForm ShopLocEditController::form() const {
    const ShopLocEditState& s = m_state.get();
    ShopLocForm f;
    f.name = m_names.read();
    f.kind = s.kind;
    f.phone = m_phone.value();
    // An untouched legacy number keeps the code it was loaded with, so a comparison with m_base
    // does not take it for a user's change.
    f.phoneCc = m_phoneCtl->legacyUntouched() ? m_base.phoneCc : m_phoneCtl->phoneCc();
    f.place = s.place;
    f.blur = s.blur;
    f.tz = s.tz;
    f.venue = s.venue;
    return f;
}

std::optional<QString> ShopLocEditController::nameError() const {
    return shopLabelsError(m_names.read(), m_store.lang, kNameMax);
}

std::optional<QString> ShopLocEditController::placeError() const {
    const ShopLocEditState& s = m_state.get();
    return shopLocPlaceError(m_store, s.kind, s.place);
}

std::optional<QString> ShopLocEditController::phoneError() const {
    const QString number = m_phone.value().trimmed();
    // A legacy number nobody touched is not checked, so its old shape cannot block saving the
    // other fields.
    if (number.isEmpty() || m_phoneCtl->legacyUntouched()) return std::nullopt;
    if (m_phoneCtl->telCode().get().isEmpty() || !PhoneUtil::isContactPhone(number))
        return QStringLiteral("phone_err_contact");
    return std::nullopt;
}

// Unlike form(), this gives "" for a blank number and for an untouched legacy one, where form()
// keeps the code of m_base.
QString ShopLocEditController::phoneCcToSend() const {
    if (m_phone.value().trimmed().isEmpty() || m_phoneCtl->legacyUntouched()) return QString();
    return m_phoneCtl->phoneCc();
}

void ShopLocEditController::start() {
    // std::exchange returns the old value, so only the first call goes on.
    if (std::exchange(m_started, true)) return;
    if (m_deps.loadRegions) m_deps.loadRegions();
}

void ShopLocEditController::touch() {
    if (m_filling) return;
    m_state.update([](ShopLocEditState& s) {
        s.dirty = true;
        ++s.edits;
    });
}

// The setters go through here, so the permission check sits in one place, and the value, the dirty
// flag and the edit count reach observers as one update.
void ShopLocEditController::change(const std::function<void(ShopLocEditState&)>& apply) {
    if (!canEdit()) return;
    m_state.update([&](ShopLocEditState& s) {
        apply(s);
        s.dirty = true;
        ++s.edits;
    });
}

void ShopLocEditController::setKind(qint64 kind) {
    // Kinds outside 1 to 3 are ignored without a message, as is any change of kind in a personal
    // store.
    if (personal() || kind < 1 || kind > 3) return;
    change([kind](ShopLocEditState& s) { s.kind = kind; });
}

void ShopLocEditController::setPlace(const ShopPlace& place) {
    change([&](ShopLocEditState& s) { s.place = place; });
}

void ShopLocEditController::setBlur(qint64 blur) {
    if (blur < 0 || blur > 2) return;
    change([blur](ShopLocEditState& s) { s.blur = blur; });
}

void ShopLocEditController::setTz(const QString& tz) {
    change([&](ShopLocEditState& s) { s.tz = tz; });
}

void ShopLocEditController::setVenue(bool on) {
    change([on](ShopLocEditState& s) { s.venue = on; });
}

// Validates, sends, then takes one of three ways: a conflict reloads and merges and leaves the
// editor open, any other failure leaves the form as it is for another try, and success closes with
// true.
QCoro::Task<> ShopLocEditController::saveTask() {
    // Set before any check, so that an attempt stopped by errors still makes them show.
    m_state.update([](ShopLocEditState& s) { s.tried = true; });
    if (!canSave() || !m_deps.save) co_return;
    if (nameError() || placeError() || phoneError()) co_return;
    QPointer guard = this;
    const Json body = shopLocSaveBody(m_store, m_location, form(), phoneCcToSend());
    m_state.update([](ShopLocEditState& s) { s.saving = true; });
    const Result result = co_await m_deps.save(body);
    if (!guard) co_return;
    // Cleared before the result is looked at, so no outcome leaves canSave() blocked.
    m_state.update([](ShopLocEditState& s) { s.saving = false; });
    if (result.key() == QLatin1String("shop.conflict")) {
        const ShopLocForm mine = form();
        const bool found = co_await reloadLocation();
        if (!guard) co_return;
        if (!found) {
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_conflict_refresh_failed")), MessageType::error);
            co_return;
        }
        const ShopLocForm stored = shopLocFormOf(m_store, m_location);
        // With kind 1 and blur 0 in m_base, a user's blur of 2 and a stored kind of 3 merge to
        // kind 3 and blur 2.
        const ShopLocForm merged = shopLocRebase(m_base, mine, stored);
        // Moves only after the merge, which needs the old base. A later conflict then measures the
        // user's changes from this stored copy.
        m_base = stored;
        fill(merged);
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopm_conflict_merged")), MessageType::warn);
        co_return;
    }
    if (!result.isSuccess()) co_return;
    m_state.update([](ShopLocEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

// False covers a new location, no loader, a failed read, a controller gone meanwhile and a
// location no longer listed. m_location is replaced only on a match, so after a failure the
// earlier copy stays in use.
QCoro::Task<bool> ShopLocEditController::reloadLocation() {
    if (isNew() || !m_deps.locations) co_return false;
    QPointer guard = this;
    const QString id = m_location->locationid;
    try {
        const QList<ShopLocation> all = co_await m_deps.locations(m_store.merchantid);
        if (!guard) co_return false;
        for (const ShopLocation& l : all) {
            if (l.locationid != id) continue;
            m_location = l;
            co_return true;
        }
    } catch (const std::exception&) {
    }
    co_return false;
}

// The page function is taken by value, so it lives in the coroutine's frame while the page is
// open.
QCoro::Task<> ShopLocEditController::afterPage(std::function<QCoro::Task<>()> page) {
    if (isNew() || !page) co_return;
    QPointer guard = this;
    co_await page();
    if (!guard) co_return;
    // Only the location in use (its version) is refreshed; the form keeps what the user typed.
    co_await reloadLocation();
}

// showHours() also makes sure that the location and openHours exist, and the lambda uses both
// unchecked. The visibility and staff rows rely on their own show checks in the same way.
void ShopLocEditController::hours() {
    if (!showHours()) return;
    launch(afterPage([this] { return m_deps.openHours(m_store, *m_location); }));
}

void ShopLocEditController::visibility() {
    if (!showVisibility()) return;
    launch(afterPage([this] { return m_deps.openVisibility(m_store, *m_location); }));
}

void ShopLocEditController::staff() {
    if (!showStaff()) return;
    launch(afterPage([this] { return m_deps.openStaff(m_store, m_location->locationid); }));
}

void ShopLocEditController::inviteStaff() {
    if (!showInvite()) return;
    // Nothing of the location changes: it is not read again afterwards.
    launch(m_deps.invite(m_store, *m_location));
}

QCoro::Task<> ShopLocEditController::leave() {
    QPointer guard = this;
    // The question comes only for unsaved changes the user could have saved; otherwise the editor
    // closes at once. A declined question leaves it open.
    if (m_state.get().dirty && canEdit() && m_deps.confirmLeave) {
        const bool drop = co_await m_deps.confirmLeave();
        if (!guard || !drop) co_return;
    }
    Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
