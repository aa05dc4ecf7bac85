/*
 * Runs the form for a store's return address: load() fills the text controllers and the state,
 * edits raise a counter, and save() validates before saveTask() sends the whole address. Name,
 * phone, region, street and postcode live in text controllers, while the country and the progress
 * flags live in ShopMReturnAddrState. bad() decides whether a save may go out, and the error
 * getters apply the same rules but stay silent until a save has been refused. Both coroutines
 * check after their await that the page still exists before touching members.
 */
#include "features/shop/refund/shop_refund_return_addr_controller.h"

#include "core/text/country_lang.h"
#include "core/text/phone_util.h"
#include "core/translator.h"
#include "widgets/user_name_controller.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

namespace shop_refund_return_addr_detail {

bool countryOk(const QString& code) {
    // The anchored pattern makes the whole string match: "KR" passes, while "kr", "KOR" and "" do
    // not.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    return re.match(code).hasMatch();
}

std::optional<CountryLang> telOf(const QString& region) {
    // The table is compared with a trimmed, upper-case code, so " kr " finds the row "KR". No
    // match gives nullopt, and the constructor then leaves the phone's dialing code options at
    // their defaults.
    const QString code = region.trimmed().toUpper();
    if (code.isEmpty()) return std::nullopt;
    for (const CountryLang& row : CountryLang::table())
        if (row.isoCode == code) return row;
    return std::nullopt;
}

}  // namespace shop_refund_return_addr_detail

ShopMReturnAddrController::ShopMReturnAddrController(ShopMReturnAddrDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {
    namespace d = shop_refund_return_addr_detail;
    UserNameController::Options o;
    o.allowUsername = false;
    o.initialType = UserNameType::phone;
    o.mustType = UserNameType::phone;
    o.landline = true;
    o.label = zk::tr(QStringLiteral("shopmr_addr_phone"));
    if (const std::optional<CountryLang> tel = d::telOf(m_deps.region)) {
        o.telCode = tel->phoneCode;
        o.telCountry = tel->isoCode;
    }
    // The dialing code is not among the texts watched below, so picking one has to count as an
    // edit by itself.
    o.onTelPicked = [this](const CountryLang&) { touch(); };
    // The phone controller works on m_phone by pointer. m_phoneCtl is declared after m_phone and
    // therefore destroyed before it; keep that order.
    m_phoneCtl = std::make_unique<UserNameController>(this, &m_phone, std::move(o));
    for (TextController* t : {&m_name, &m_phone, &m_region, &m_detail, &m_postcode})
        t->text().changes(this, [this](const QString&) { touch(); });
}

// Defined here because the header only forward-declares UserNameController, and destroying the
// unique_ptr needs the complete type.
ShopMReturnAddrController::~ShopMReturnAddrController() = default;

void ShopMReturnAddrController::touch() {
    // The error getters read the text controllers, which are outside the state; the raised count
    // makes the state differ, so the errors can be worked out again.
    m_state.update([](ShopMReturnAddrState& s) { ++s.edits; });
}

void ShopMReturnAddrController::start() {
    if (m_started) return;
    m_started = true;
    launch(load());
}

QCoro::Task<> ShopMReturnAddrController::load() {
    namespace d = shop_refund_return_addr_detail;
    QPointer<ShopMReturnAddrController> self = this;
    m_state.update([](ShopMReturnAddrState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopReturnAddr> addr;
    // addr is empty both when the store has no address and when the call threw; ok tells the two
    // apart. The first opens an empty form, the second the error state.
    bool ok = false;
    try {
        addr = co_await m_deps.load(m_merchantid);
        ok = true;
    } catch (const std::exception&) {
    }
    if (!self || isClosed()) co_return;
    if (!ok) {
        m_state.update([](ShopMReturnAddrState& s) {
            s.loading = false;
            s.failed = true;
        });
        co_return;
    }
    if (addr) {
        // Setting the texts fires touch(), so edits is already above zero after loading an address
        // and does not prove that the user typed.
        m_name.setText(addr->name);
        m_region.setText(addr->region);
        m_detail.setText(addr->detail);
        m_postcode.setText(addr->postcode);
        m_phoneCtl->prefill(addr->phoneCc, addr->phone, addr->country, addr->country);
    }
    // A stored country that is not two capitals becomes "", which bad() refuses, so the user has
    // to choose one before saving.
    const QString country = addr && d::countryOk(addr->country) ? addr->country : QString();
    m_state.update([&](ShopMReturnAddrState& s) {
        s.loading = false;
        s.editing = addr.has_value();
        s.country = country;
    });
}

std::optional<QString> ShopMReturnAddrController::phoneErr() const {
    const QString number = m_phone.value().trimmed();
    if (number.isEmpty()) return QStringLiteral("shopmr_addr_required");
    // An empty number is refused in any case, but with legacyUntouched() neither the dialing code
    // nor the format is checked. saveTask() tests the same condition and then sends an empty
    // phoneCc; change both together.
    if (!m_phoneCtl->legacyUntouched()) {
        if (m_phoneCtl->telCode().get().isEmpty() || !PhoneUtil::isContactPhone(number))
            return QStringLiteral("phone_err_contact");
    }
    return std::nullopt;
}

bool ShopMReturnAddrController::bad() const {
    // The postcode is not tested, so it may stay empty. Texts are trimmed as in saveTask(), so a
    // name of spaces counts as missing.
    return m_name.value().trimmed().isEmpty() || phoneErr() || m_detail.value().trimmed().isEmpty() ||
           m_region.value().trimmed().isEmpty() || !shop_refund_return_addr_detail::countryOk(m_state.get().country);
}

QString ShopMReturnAddrController::requiredIf(bool missing) const {
    return m_state.get().tried && missing ? zk::tr(QStringLiteral("shopmr_addr_required")) : QString();
}

QString ShopMReturnAddrController::nameError() const { return requiredIf(m_name.value().trimmed().isEmpty()); }
QString ShopMReturnAddrController::regionError() const { return requiredIf(m_region.value().trimmed().isEmpty()); }
QString ShopMReturnAddrController::detailError() const { return requiredIf(m_detail.value().trimmed().isEmpty()); }

QString ShopMReturnAddrController::countryError() const {
    return requiredIf(!shop_refund_return_addr_detail::countryOk(m_state.get().country));
}

QString ShopMReturnAddrController::phoneError() const {
    const std::optional<QString> key = phoneErr();
    return m_state.get().tried && key ? zk::tr(*key) : QString();
}

void ShopMReturnAddrController::setCountry(const QString& code) {
    m_state.update([&](ShopMReturnAddrState& s) {
        s.country = code;
        ++s.edits;
    });
}

void ShopMReturnAddrController::save() {
    const ShopMReturnAddrState& s = m_state.get();
    // A failed load blocks saving until a retry succeeds, and saving blocks a second request while
    // one is running.
    if (s.saving || s.loading || s.failed) return;
    if (bad()) {
        // Once set, tried is not cleared here, so from the first refused save on the errors come
        // and go with the input.
        m_state.update([](ShopMReturnAddrState& st) { st.tried = true; });
        return;
    }
    launch(saveTask());
}

QCoro::Task<> ShopMReturnAddrController::saveTask() {
    QPointer<ShopMReturnAddrController> self = this;
    m_state.update([](ShopMReturnAddrState& s) { s.saving = true; });
    ShopReturnAddr addr;
    addr.name = m_name.value().trimmed();
    addr.phone = m_phone.value().trimmed();
    addr.country = m_state.get().country;
    addr.region = m_region.value().trimmed();
    addr.detail = m_detail.value().trimmed();
    addr.postcode = m_postcode.value().trimmed();
    addr.phoneCc = m_phoneCtl->legacyUntouched() ? QString() : m_phoneCtl->phoneCc();
    bool saved = false;
    // The saved toast shows even when the page has gone meanwhile.
    const std::function<void(QString, MessageType)> toast = m_deps.toast;
    try {
        co_await m_deps.save(m_merchantid, addr);
        saved = true;
    } catch (const std::exception&) {
        // The transport showed the server's message; the input stays.
    }
    if (saved) {
        if (toast) toast(zk::tr(QStringLiteral("shopmr_addr_saved")), MessageType::success);
        // saving stays true after a success, so no further save starts while the page is being
        // left.
        if (self && !isClosed() && m_deps.close) m_deps.close();
        co_return;
    }
    if (!self || isClosed()) co_return;
    m_state.update([](ShopMReturnAddrState& s) { s.saving = false; });
}

}  // namespace zk
