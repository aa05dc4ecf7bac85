// The state and rules of the account-name input: a user name, an e-mail
// address or a phone number with its dialing code, detected while typing or
// fixed to one kind. The field over it is widgets/ui (UserNameWidget).
#pragma once

#include "core/rx.h"
#include "core/text/country_lang.h"
#include "widgets/text_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class CountryCodeSource;
class BaseController;
class CountryPickSession;

enum class UserNameType { none, username, email, phone };

// "none", "username", "email", "phone".
QString userNameTypeName(UserNameType type);

class UserNameController : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool allowUsername = true;
        UserNameType initialType = UserNameType::username;
        std::optional<QString> label;
        // Phones are checked as contact numbers (landlines allowed) instead of
        // by the country's mobile pattern.
        bool landline = false;
        // none: the kind is detected from the text; else only that kind.
        UserNameType mustType = UserNameType::none;
        // Told when the user picks another dialing code or region.
        std::function<void(const CountryLang&)> onTelPicked;
        QString telCode;     // "+60"
        QString telCountry;  // "MY"
        // The server's country guess for the picker's dialing code (the
        // registered CountryCodeSource; none: no guess).
        CountryCodeSource* countryCodes = nullptr;
    };

    // owner: the form's page controller, re-validated after a country choice.
    // text: the field's text (null: the controller keeps its own).
    UserNameController(BaseController* owner, TextController* text, FocusNode* nextFocus,
                       std::function<void()> onSubmit, Options options, QObject* parent = nullptr);
    UserNameController(BaseController* owner, TextController* text, Options options)
        : UserNameController(owner, text, nullptr, {}, std::move(options)) {}
    ~UserNameController() override;

    const Rx<QString>& telCode() const { return m_telCode; }
    const Rx<QString>& telCountry() const { return m_telCountry; }
    // The last accepted value; for a phone, the dialing code and number joined.
    const Rx<QString>& userName() const { return m_userName; }
    const Rx<bool>& valid() const { return m_valid; }
    // The detected (or fixed) kind's name.
    const Rx<QString>& type() const { return m_type; }
    // The user changed the text at least once.
    const Rx<bool>& touched() const { return m_touched; }

    TextController& text() const { return *m_text; }
    const Options& options() const { return m_options; }
    // The field's label, read in the present language.
    QString labelText() const;
    // A label of the owner's own (in place of Options::label), e.g. after a
    // change of language.
    void setLabel(const QString& label) { m_options.label = label; }
    // The kind's name again, after a change of language.
    void retranslate();
    FocusNode* nextFocusNode() const { return m_nextFocus; }
    void setNextFocusNode(FocusNode* node) { m_nextFocus = node; }

    // Puts a stored phone back into the input: the dialing code (given, or split
    // off the number, or that of the region) and the national number. A number
    // that cannot be split is remembered as it was stored.
    void prefill(const QString& storedCode, const QString& storedPhone, const QString& region,
                 const QString& hintRegion);
    // The dialing code without its first "+".
    QString phoneCc() const;
    // An unsplit stored number is still in the field with its code unchanged.
    bool legacyUntouched() const;

    // Every edit: stores the text and detects its kind.
    void onUserNameChanged(const QString& text);
    // The field's validator: an error text, or none when the text is accepted.
    std::optional<QString> onUserNameValid(const QString& text);
    void onUserNameClear();
    void onNext();
    // Opens the dialing-code picker (when one is registered); a choice sets the
    // code and region. The owner's form is validated afterwards.
    QCoro::Task<> onChooseCountry();

private:
    std::optional<QString> formatError(const QString& key);
    std::optional<QString> userNameCheck();
    std::optional<QString> emailCheck(const QString& text);
    std::optional<QString> phoneAccepted(const QString& text);
    // The picker's preparation: guesses the dialing code from the number and the
    // device position, and lifts the matching countries to the top.
    static QCoro::Task<> guessDialingCode(QPointer<UserNameController> guard, CountryCodeSource* server, QString number,
                                          std::shared_ptr<CountryPickSession> session);

    QPointer<BaseController> m_owner;
    std::unique_ptr<TextController> m_ownText;
    TextController* m_text;
    QPointer<FocusNode> m_nextFocus;
    std::function<void()> m_onSubmit;
    Options m_options;
    Rx<QString> m_telCode;
    Rx<QString> m_telCountry;
    Rx<QString> m_userName;
    Rx<bool> m_valid{false};
    Rx<QString> m_type;
    UserNameType m_kind;  // the kind m_type names
    Rx<bool> m_touched{false};
    std::optional<std::pair<QString, QString>> m_legacy;  // stored text, code at prefill
};

}  // namespace zk
