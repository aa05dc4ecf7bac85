#include "widgets/user_name_controller.h"
#include "widgets/kit_ports.h"

#include "core/controller/base_controller.h"
#include "core/registry.h"
#include "core/text/core_util.h"
#include "core/text/phone_util.h"
#include "core/translator.h"
#include "widgets/country_picker.h"

#include <QRegularExpression>

namespace zk {

namespace user_name_detail {

QString bracketed(const QString& head, const QString& key) {
    return zk::tr(head) + QStringLiteral(" [") + zk::tr(key) + QLatin1Char(']');
}

bool allDigits(const QString& text) {
    static const QRegularExpression rx(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*")));
    return rx.match(text).hasMatch();
}

QString labelFor(const UserNameController::Options& o) {
    if (o.label) return *o.label;
    switch (o.mustType) {
        case UserNameType::username:
            return zk::tr(QStringLiteral("username"));
        case UserNameType::email:
            return zk::tr(QStringLiteral("email"));
        case UserNameType::phone:
            return zk::tr(QStringLiteral("phone_number"));
        case UserNameType::none:
            break;
    }
    QStringList parts;
    if (o.allowUsername) parts << zk::tr(QStringLiteral("username"));
    parts << zk::tr(QStringLiteral("email")) << zk::tr(QStringLiteral("phone_number"));
    return parts.join(QStringLiteral(" / "));
}

}  // namespace user_name_detail

QString UserNameController::labelText() const { return user_name_detail::labelFor(m_options); }

QString userNameTypeName(UserNameType type) {
    switch (type) {
        case UserNameType::username:
            return QStringLiteral("username");
        case UserNameType::email:
            return QStringLiteral("email");
        case UserNameType::phone:
            return QStringLiteral("phone");
        case UserNameType::none:
            break;
    }
    return QStringLiteral("none");
}

UserNameController::UserNameController(BaseController* owner, TextController* text, FocusNode* nextFocus,
                                       std::function<void()> onSubmit, Options options, QObject* parent)
    : QObject(parent),
      m_owner(owner),
      m_ownText(text ? nullptr : std::make_unique<TextController>()),
      m_text(text ? text : m_ownText.get()),
      m_nextFocus(nextFocus),
      m_onSubmit(std::move(onSubmit)),
      m_options(std::move(options)),
      m_telCode(m_options.telCode),
      m_telCountry(m_options.telCountry),
      m_type(userNameTypeName(m_options.initialType)),
      m_kind(m_options.initialType) {}

UserNameController::~UserNameController() = default;

void UserNameController::prefill(const QString& storedCode, const QString& storedPhone, const QString& region,
                                 const QString& hintRegion) {
    m_legacy.reset();
    QString cc = storedCode.trimmed();
    if (cc.startsWith(QLatin1Char('+'))) cc.remove(0, 1);
    if (!cc.isEmpty()) {
        const QString code = QLatin1Char('+') + cc;
        m_telCode.set(code);
        const auto country = telCountryOf(code, hintRegion);
        m_telCountry.set(country ? country->isoCode : QString());
        m_text->setText(storedPhone);
        return;
    }
    if (const auto split = PhoneUtil::splitIntl(storedPhone)) {
        const QString code = QLatin1Char('+') + split->first;
        m_telCode.set(code);
        const auto country = telCountryOf(code, hintRegion.isEmpty() ? region : hintRegion);
        m_telCountry.set(country ? country->isoCode : QString());
        m_text->setText(split->second);
        return;
    }
    if (const auto country = countryByCode(region)) {
        m_telCode.set(country->phoneCode);
        m_telCountry.set(country->isoCode);
    }
    m_text->setText(storedPhone);
    if (!storedPhone.trimmed().isEmpty()) m_legacy = std::make_pair(storedPhone, m_telCode.get());
}

QString UserNameController::phoneCc() const {
    QString cc = m_telCode.get();
    if (cc.startsWith(QLatin1Char('+'))) cc.remove(0, 1);
    return cc;
}

bool UserNameController::legacyUntouched() const {
    return m_legacy && m_text->value() == m_legacy->first && m_telCode.get() == m_legacy->second;
}

void UserNameController::onUserNameChanged(const QString& text) {
    m_text->setText(text);
    m_touched.set(true);
    UserNameType type = UserNameType::none;
    if (m_options.allowUsername) {
        if (CoreUtil::isMaybeUserName(text)) {
            type = UserNameType::username;
        } else if (PhoneUtil::isMybePhoneNumber(text)) {
            type = UserNameType::phone;
        } else if (CoreUtil::isMaybeEmail(text)) {
            type = UserNameType::email;
        }
    } else if (text.isEmpty()) {
        type = m_options.initialType;
    } else {
        type = user_name_detail::allDigits(text) ? UserNameType::phone : UserNameType::email;
    }
    m_kind = type;
    m_type.set(userNameTypeName(type));
}

void UserNameController::retranslate() { m_type.set(userNameTypeName(m_kind)); }

std::optional<QString> UserNameController::formatError(const QString& key) {
    m_valid.set(false);
    return user_name_detail::bracketed(QStringLiteral("wrong_format"), key);
}

std::optional<QString> UserNameController::userNameCheck() {
    if (!CoreUtil::isValidbeUserName(m_userName.get())) return formatError(QStringLiteral("username"));
    m_valid.set(true);
    return std::nullopt;
}

std::optional<QString> UserNameController::emailCheck(const QString& text) {
    if (!CoreUtil::isMaybeEmail(text)) return formatError(QStringLiteral("email"));
    m_valid.set(true);
    return std::nullopt;
}

std::optional<QString> UserNameController::phoneAccepted(const QString& text) {
    m_userName.set(m_telCode.get() + text);
    m_valid.set(true);
    return std::nullopt;
}

std::optional<QString> UserNameController::onUserNameValid(const QString& text) {
    if (text.isEmpty()) {
        m_userName.set(QString());
        m_valid.set(false);
        return zk::tr(QStringLiteral("required"));
    }
    m_userName.set(text);
    switch (m_options.mustType) {
        case UserNameType::username:
            return userNameCheck();
        case UserNameType::email:
            return emailCheck(text);
        case UserNameType::phone: {
            bool ok = false;
            if (m_options.landline) {
                if (m_telCode.get().isEmpty()) return formatError(QStringLiteral("phone_number"));
                ok = PhoneUtil::isContactPhone(text.trimmed());
            } else {
                ok = PhoneUtil::isValidPhoneNumber(m_telCode.get(), text);
            }
            return ok ? phoneAccepted(text) : formatError(QStringLiteral("phone_number"));
        }
        case UserNameType::none:
            break;
    }
    if (m_options.allowUsername && CoreUtil::isMaybeUserName(text)) return userNameCheck();
    if (!PhoneUtil::isMybePhoneNumber(text)) {
        if (CoreUtil::isMaybeEmail(text)) return emailCheck(text);
        m_valid.set(false);
        return zk::tr(QStringLiteral("wrong_format"));
    }
    if (m_telCode.get().isEmpty()) {
        m_valid.set(false);
        return user_name_detail::bracketed(QStringLiteral("required"), QStringLiteral("country_region"));
    }
    return PhoneUtil::isValidPhoneNumber(m_telCode.get(), text) ? phoneAccepted(text)
                                                                 : formatError(QStringLiteral("phone_number"));
}

void UserNameController::onUserNameClear() {
    m_valid.set(false);
    m_text->clear();
    m_kind = m_options.allowUsername ? UserNameType::none : m_options.initialType;
    m_type.set(userNameTypeName(m_kind));
}

void UserNameController::onNext() {
    if (m_onSubmit) m_onSubmit();
}

QCoro::Task<> UserNameController::onChooseCountry() {
    auto* picker = kitPort(kitPorts().countryPicker);
    if (!picker) co_return;
    QPointer<UserNameController> guard = this;
    CountryPickArgs args;
    args.selected = m_telCountry.get();
    args.title = zk::tr(QStringLiteral("country_region"));
    args.phoneCodes = true;
    if (m_owner && m_options.countryCodes && m_telCode.get().isEmpty()) {
        CountryCodeSource* server = m_options.countryCodes;
        const QString number = m_text->value();
        // Not a coroutine itself: the picker may drop the callback while the guess runs.
        args.prepare = [guard, server, number](std::shared_ptr<CountryPickSession> session) {
            return guessDialingCode(guard, server, number, std::move(session));
        };
    }
    const std::optional<CountryLang> picked = co_await picker->pickCountry(std::move(args));
    if (!guard) co_return;
    if (picked) {
        const bool same = picked->phoneCode == m_telCode.get() && picked->isoCode == m_telCountry.get();
        m_telCode.set(picked->phoneCode);
        m_telCountry.set(picked->isoCode);
        if (!same && m_options.onTelPicked) m_options.onTelPicked(*picked);
    }
    if (m_owner) m_owner->validateForm();
}

QCoro::Task<> UserNameController::guessDialingCode(QPointer<UserNameController> guard, CountryCodeSource* server,
                                                   QString number, std::shared_ptr<CountryPickSession> session) {
    PhoneCodeLocator* locator = kitPort(kitPorts().phoneCodes);
    if (!locator) co_return;
    const PhoneCodeGuess guess = co_await locator->calculate(std::move(number), *server);
    if (!guard) co_return;
    // The guess only fills a code still empty: a country the user picked while
    // it ran stays.
    if (!guess.positionCode.isEmpty() && guard->m_telCode.get().isEmpty()) guard->m_telCode.set(guess.positionCode);
    if (session && session->isOpen()) session->onTopCountry(guess.candidates);
}

}  // namespace zk
