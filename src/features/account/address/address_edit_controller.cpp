/*
 * Runs the form for adding or editing one postal address: it loads the stored record into text
 * fields and a shared state, checks the input, saves it and decides when the page may close.
 * Setters write the state and then pass through touch(), which marks the form dirty and lifts a
 * matching server complaint. The asynchronous steps (load, map pick, save, leave) are coroutines
 * that recheck after each wait that the controller still exists and is open. Validation has two
 * sources, the local check() and the one field the server last refused, and valid() needs both
 * clear on the fields it covers.
 */
#include "features/account/address/address_edit_controller.h"

#include "core/text/phone_util.h"
#include "core/translator.h"
#include "services/account/address/address_regions.h"
#include "widgets/country_picker.h"
#include "widgets/dict_service.h"

#include <QHash>
#include <QPointer>

namespace zk {

namespace address_edit_detail {

// Counts Unicode code points after trimming, so an emoji outside the basic plane counts as one
// where QString::size() gives two. " Anna " gives 4, and text of spaces alone gives 0, which fails
// any minimum of 1.
int codePoints(const QString& text) { return static_cast<int>(text.trimmed().toUcs4().size()); }

bool lengthIn(const QString& text, int min, int max) {
    const int n = codePoints(text);
    return n >= min && n <= max;
}

}  // namespace address_edit_detail

// Maps a server field name to the page field that shows it, so several server names can share one
// input: "lat", "lon" and "coord" become "loc". A name not in the table comes back unchanged, as
// "postcode" does.
QString addressPageField(const QString& serverField) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("phone_cc"), QStringLiteral("phone")}, {QStringLiteral("lat"), QStringLiteral("loc")},
        {QStringLiteral("lon"), QStringLiteral("loc")},        {QStringLiteral("coord"), QStringLiteral("loc")},
        {QStringLiteral("tag_text"), QStringLiteral("tag_text")}, {QStringLiteral("region1_id"), QStringLiteral("region1")},
    };
    return table.value(serverField, serverField);
}

// Replaces withdrawn country codes by their successors before the country lookup. The table is
// keyed in upper case, so the input is raised first: "dd" becomes "DD", then "DE", while "fr"
// simply becomes "FR".
QString addressLocaleRegion(const QString& region) {
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    const QString code = region.toUpper();
    return renamed.value(code, code);
}

// A blank id is stored as "0"; any other id is kept as given, untrimmed.
AddressEditController::AddressEditController(AddressEditDeps deps, QString addrid)
    : m_deps(std::move(deps)), m_addrid(addrid.trimmed().isEmpty() ? QStringLiteral("0") : std::move(addrid)) {
    UserNameController::Options o;
    o.allowUsername = false;
    o.initialType = UserNameType::phone;
    o.mustType = UserNameType::phone;
    o.label = zk::tr(QStringLiteral("addr_phone"));
    // The dialling code is guessed from the locale for a new address only; a stored one gets its
    // code from prefill() in load(). With no matching country the options stay without a code, and
    // check() refuses the phone while the code is empty.
    if (isNew()) {
        if (const auto tel = countryByCode(addressLocaleRegion(m_deps.localeRegion))) {
            o.telCode = tel->phoneCode;
            o.telCountry = tel->isoCode;
        }
    }
    // Picking another dialling code counts as an edit of the phone, so it marks the form dirty and
    // lifts a server mark on "phone" or "phone_cc".
    o.onTelPicked = [this](const CountryLang&) { touch(QStringLiteral("phone")); };
    m_phoneCtl = std::make_unique<UserNameController>(this, &m_phone, std::move(o));
}

AddressEditController::~AddressEditController() = default;

// The load error is held as finished text in the old language, so the load is run again instead of
// translating it in place.
void AddressEditController::retranslate() {
    m_phoneCtl->setLabel(zk::tr(QStringLiteral("addr_phone")));
    m_phoneCtl->retranslate();
    if (m_state.get().loadError) reload();
}

void AddressEditController::onInit() {
    BaseController::onInit();
    addressRegionLoad();
    // The region field turns into the picker when the tree arrives.
    if (DictService* dicts = dictService()) dicts->revision().changes(this, [this](quint64) { m_state.refresh(); });
    if (!isNew()) reload();
}

// The flag makes a coroutine that resumes after closing, while the object still exists, drop its
// result.
void AddressEditController::onClose() {
    m_closed = true;
    BaseController::onClose();
}

QString AddressEditController::titleKey() const {
    return isNew() ? QStringLiteral("addr_add_title") : QStringLiteral("addr_edit_title");
}

void AddressEditController::reload() { launch(load()); }

QCoro::Task<> AddressEditController::load() {
    QPointer<AddressEditController> self(this);
    m_state.update([](AddressEditState& s) {
        s.loading = true;
        s.loadError.reset();
    });
    std::optional<Addr> got;
    QString error;
    try {
        auto call = m_deps.api->get(m_addrid);
        got = co_await call;
    } catch (const AddressError& e) {
        error = e.text();
    } catch (const std::exception&) {
        error = zk::tr(QStringLiteral("msg_load_failed"));
    }
    // The pointer must be tested first: once the controller is destroyed, m_closed can't be read
    // either.
    if (!self || m_closed) co_return;
    if (!got) {
        m_state.update([&](AddressEditState& s) {
            s.loading = false;
            s.loadError = error;
        });
        co_return;
    }
    const Addr& a = *got;
    m_name.setText(a.name);
    m_phoneCtl->prefill(a.phone_cc, a.phone, a.country, a.country);
    // Without a stored dialling code the number is put into the field as it was saved.
    if (a.phone_cc.isEmpty()) m_phone.setText(a.phone);
    m_region1.setText(a.region1);
    m_region2.setText(a.region2);
    m_region3.setText(a.region3);
    m_detail.setText(a.detail);
    m_postcode.setText(a.postcode);
    m_tagText.setText(a.tag_text);
    // Clearing dirty here lets leave() close an untouched, freshly loaded address without a
    // question. A tag the page doesn't know falls back to none.
    m_state.update([&](AddressEditState& s) {
        s.loading = false;
        s.country = a.country;
        s.region1Id = a.region1_id;
        s.lat = a.lat;
        s.lon = a.lon;
        s.tag = AddressTag::known(a.tag) ? a.tag : AddressTag::none;
        s.isDefault = a.is_default;
        s.dirty = false;
    });
}

QString AddressEditController::regionRoot() const { return addressRegionRoot(m_state.get().country).value_or(QString()); }

bool AddressEditController::regionDict() const { return !regionRoot().isEmpty(); }

// Matches the server's refused field either by its own name or through its page field: a refusal
// of "region1_id" marks "region1".
bool AddressEditController::badFieldIs(const QString& field) const {
    const QString& bad = m_state.get().badField;
    return !bad.isEmpty() && (bad == field || addressPageField(bad) == field);
}

// Returns the error text for one page field, or none when the field is fine or has no rule. Region
// 1 is checked only where the country has a region tree, and the tag text only for a custom tag.
std::optional<QString> AddressEditController::check(const QString& field) const {
    namespace d = address_edit_detail;
    const AddressEditState& s = m_state.get();
    if (field == QLatin1String("name") && !d::lengthIn(m_name.value(), 1, 32)) return zk::tr(QStringLiteral("addr_err_name"));
    if (field == QLatin1String("phone")) {
        const QString code = m_phoneCtl->telCode().get();
        const QString number = m_phone.value().trimmed();
        if (code.isEmpty() || number.isEmpty() || !PhoneUtil::isValidPhoneNumber(code, number)) {
            return zk::tr(QStringLiteral("addr_err_phone"));
        }
    }
    if (field == QLatin1String("country") && s.country.isEmpty()) return zk::tr(QStringLiteral("addr_err_country"));
    if (field == QLatin1String("region1") && regionDict() && !addressRegionValid(s.country, s.region1Id)) {
        return zk::tr(QStringLiteral("loc_region1_need"));
    }
    if (field == QLatin1String("detail") && !d::lengthIn(m_detail.value(), 1, 200)) {
        return zk::tr(QStringLiteral("addr_err_detail"));
    }
    if (field == QLatin1String("tag_text") && s.tag == AddressTag::custom && !d::lengthIn(m_tagText.value(), 1, 16)) {
        return zk::tr(QStringLiteral("addr_err_tag"));
    }
    return std::nullopt;
}

// A server refusal shows at once; local errors wait until the first save attempt sets showErrors,
// so an empty new form doesn't open full of errors.
std::optional<QString> AddressEditController::error(const QString& field) const {
    if (badFieldIs(field)) return zk::tr(QStringLiteral("addr_bad_field"));
    if (!m_state.get().showErrors) return std::nullopt;
    return check(field);
}

bool AddressEditController::valid() const {
    for (const char* field : {"name", "phone", "country", "region1", "detail", "tag_text"}) {
        const QString f = QString::fromLatin1(field);
        if (badFieldIs(f) || check(f)) return false;
    }
    return true;
}

// Region 2, region 3 and postcode alone don't make a location: a form holding just a postcode
// gives none.
std::optional<LocationValue> AddressEditController::locationValue() const {
    const AddressEditState& s = m_state.get();
    LocationValue v;
    v.lat = s.lat;
    v.lon = s.lon;
    v.country = s.country;
    v.region1 = m_region1.value().trimmed();
    v.region1Id = s.region1Id;
    v.region2 = m_region2.value().trimmed();
    v.region3 = m_region3.value().trimmed();
    v.address = m_detail.value().trimmed();
    v.postcode = m_postcode.value().trimmed();
    if (v.hasCoord() || !v.country.isEmpty() || !v.region1.isEmpty() || !v.address.isEmpty()) return v;
    return std::nullopt;
}

// With a region tree the name is looked up from the chosen id, with the typed text passed along;
// without one the typed name is used and the id is left empty, so an id can't go out for a country
// that has no tree.
Addr AddressEditController::value() const {
    const AddressEditState& s = m_state.get();
    const bool dict = regionDict();
    Addr a;
    a.addrid = m_addrid;
    a.name = m_name.value().trimmed();
    a.phone_cc = m_phoneCtl->phoneCc();
    a.phone = m_phone.value().trimmed();
    a.country = s.country;
    a.region1 = dict ? addressRegionName(s.region1Id, m_region1.value().trimmed()) : m_region1.value().trimmed();
    a.region1_id = dict ? s.region1Id : QString();
    a.region2 = m_region2.value().trimmed();
    a.region3 = m_region3.value().trimmed();
    a.detail = m_detail.value().trimmed();
    a.postcode = m_postcode.value().trimmed();
    a.lat = s.lat;
    a.lon = s.lon;
    a.tag = s.tag;
    a.tag_text = m_tagText.value().trimmed();
    a.is_default = s.isDefault;
    return a;
}

// An empty field name marks the form dirty and raises the revision but leaves the server's mark in
// place.
void AddressEditController::touch(const QString& field) {
    m_state.update([&](AddressEditState& s) {
        s.dirty = true;
        if (!field.isEmpty() && !s.badField.isEmpty() &&
            (s.badField == field || addressPageField(s.badField) == field)) {
            s.badField.clear();
        }
        ++s.revision;
    });
}

// Choosing the same country again returns early, as going on would drop the chosen region id,
// which belongs to the previous country's tree.
void AddressEditController::setCountry(const QString& code) {
    if (code == m_state.get().country) return;
    m_state.update([&](AddressEditState& s) {
        s.region1Id.clear();  // the typed name stays
        s.country = code;
    });
    touch(QStringLiteral("country"));
}

void AddressEditController::setRegion1Id(const QString& id) {
    m_state.update([&](AddressEditState& s) { s.region1Id = id; });
    touch(QStringLiteral("region1"));
}

void AddressEditController::setTag(int tag) {
    m_state.update([&](AddressEditState& s) { s.tag = AddressTag::known(tag) ? tag : AddressTag::none; });
    touch(QStringLiteral("tag"));
}

void AddressEditController::setDefault(bool on) {
    m_state.update([&](AddressEditState& s) { s.isDefault = on; });
    touch({});
}

void AddressEditController::clearCoordinates() {
    m_state.update([](AddressEditState& s) {
        s.lat.clear();
        s.lon.clear();
    });
    touch({});
}

void AddressEditController::takeLocation(const LocationValue& picked) {
    if (picked == locationValue()) return;
    launch(takeLocationTask(picked));
}

// The location is taken by value because the caller's reference may be gone when the coroutine
// resumes after the question.
QCoro::Task<> AddressEditController::takeLocationTask(LocationValue picked) {
    QPointer<AddressEditController> self(this);
    const QString oldDetail = m_detail.value().trimmed();
    QString newDetail = picked.address;
    const QList<uint> points = newDetail.toUcs4();
    // Cuts at 200 code points, the limit check() sets for the detail, and cutting in UCS-4 can't
    // split a surrogate pair.
    if (points.size() > 200) newDetail = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), 200);
    // An empty detail is filled without asking. A differing one is replaced only after a yes, and
    // is kept when no confirmReplace is set or the picked address is empty; the other location
    // fields are taken over either way.
    bool replace = oldDetail.isEmpty();
    if (!oldDetail.isEmpty() && !newDetail.isEmpty() && oldDetail != newDetail) {
        if (m_deps.confirmReplace) {
            auto asking = m_deps.confirmReplace(oldDetail, newDetail);
            replace = co_await asking;
            if (!self || m_closed) co_return;
        }
    }
    m_region1.setText(picked.region1);
    m_region2.setText(picked.region2);
    m_region3.setText(picked.region3);
    if (replace && (!newDetail.isEmpty() || oldDetail.isEmpty())) m_detail.setText(newDetail);
    m_postcode.setText(picked.postcode);
    m_state.update([&](AddressEditState& s) {
        s.lat = picked.lat;
        s.lon = picked.lon;
        // Written directly rather than through setCountry(), which would clear the region id and
        // touch the form separately. A pick without a country keeps the current one.
        if (!picked.country.isEmpty()) s.country = picked.country;
        s.region1Id = picked.region1Id;
        s.dirty = true;
        if (addressPageField(s.badField) == QLatin1String("loc")) s.badField.clear();
        ++s.revision;
    });
}

void AddressEditController::save() {
    if (m_state.get().saving) return;
    launch(saveTask());
}

// Turns on local errors, then stops if valid() fails; saving is set only past that point, so a
// refused attempt doesn't block the next save().
QCoro::Task<> AddressEditController::saveTask() {
    QPointer<AddressEditController> self(this);
    m_state.update([](AddressEditState& s) { s.showErrors = true; });
    if (!valid()) {
        m_state.update([](AddressEditState& s) { ++s.refusals; });
        co_return;
    }
    m_state.update([](AddressEditState& s) { s.saving = true; });
    auto call = m_deps.api->save(value());
    const Result r = co_await call;
    if (!self || m_closed) co_return;
    m_state.update([](AddressEditState& s) { s.saving = false; });
    if (r.isSuccess()) {
        if (m_deps.close) m_deps.close(true);
        co_return;
    }
    // The stored mark makes valid() fail for a field it covers, so the same value isn't sent again
    // until an edit lifts the mark. The refusals counter changes even when the same field is
    // refused twice in a row.
    if (r.key() == QLatin1String("address.bad_field")) {
        const QString bad = addressBadField(r);
        m_state.update([&](AddressEditState& s) {
            s.badField = bad;
            ++s.refusals;
        });
    }
}

// While a save is running this is false, so leave() closes without asking.
bool AddressEditController::holdsBack() const { return m_state.get().dirty && !m_state.get().saving; }

void AddressEditController::leave() {
    if (!holdsBack()) {
        if (m_deps.close) m_deps.close(std::nullopt);
        return;
    }
    launch(leaveTask());
}

// Without a confirmDiscard callback the answer counts as yes. Closing here passes no value,
// whereas a successful save passes true, so the receiver can tell the two apart.
QCoro::Task<> AddressEditController::leaveTask() {
    QPointer<AddressEditController> self(this);
    bool yes = true;
    if (m_deps.confirmDiscard) {
        auto asking = m_deps.confirmDiscard();
        yes = co_await asking;
    }
    if (!self || m_closed || !yes) co_return;
    if (m_deps.close) m_deps.close(std::nullopt);
}

}  // namespace zk
