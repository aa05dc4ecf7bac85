// The account-name input's detection, validation, prefilling and country
// choice, and the password field's rules and hashing.
#include "core/async_util.h"
#include "widgets/kit_ports.h"
#include "core/controller/base_controller.h"
#include "core/registry.h"
#include "core/text/country_code_source.h"
#include "core/text/phone_util.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/country_picker.h"
#include "widgets/password_controller.h"
#include "widgets/user_name_controller.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

using Options = UserNameController::Options;

// Sets the two options that most cases vary; the rest keep their defaults until a test changes
// them on the returned copy.
Options opts(UserNameType mustType = UserNameType::none, bool allowUsername = true) {
    Options o;
    o.mustType = mustType;
    o.allowUsername = allowUsername;
    return o;
}

// The allowUsername flag changes the reading of the same kind of text. With names allowed, letters
// mean a user name; without them "12a" can be neither a name nor a phone and counts as an e-mail.
// Digits alone are a phone either way. Empty text still reports "username" in the mode without
// names.
TEST(UserNameControllerTest, DetectsTheKindWhileTyping) {
    struct Case {
        bool allowUsername;
        const char* text;
        const char* type;
    } cases[] = {
        {true, "user_1", "username"}, {true, "0123456789", "phone"}, {true, "a.b@mail.com", "email"},
        {true, "@@", "none"},          {false, "", "username"},      {false, "123", "phone"},
        {false, "12a", "email"},
    };
    for (const auto& c : cases) {
        // Both the owner and the text controller may be null; the controller then holds a text of
        // its own, which the last check reads.
        UserNameController u(nullptr, nullptr, opts(UserNameType::none, c.allowUsername));
        u.onUserNameChanged(QString::fromUtf8(c.text));
        EXPECT_EQ(u.type().get(), QString::fromUtf8(c.type)) << c.text;
        EXPECT_TRUE(u.touched().get());
        EXPECT_EQ(u.text().value(), QString::fromUtf8(c.text));
    }
}

// The validator returns the error and also leaves its result in valid() and userName(). A rejected
// text stays in userName() as typed, while an accepted phone gets its dialling code in front:
// "+60" and "123456789" give "+60123456789". With no fixed kind, the kind detected from the text
// decides which message appears, and "@@", which is no kind, gets the message without a field
// name.
TEST(UserNameControllerTest, ValidationTable) {
    struct Case {
        const char* what;
        Options options;
        const char* telCode;
        const char* text;
        // No value means that the text is accepted.
        std::optional<QString> error;
        const char* accepted;  // userName afterwards
    } cases[] = {
        {"two letters", opts(), "", "ab", QStringLiteral("wrong_format [username]"), "ab"},
        {"user name", opts(), "", "alice_1", std::nullopt, "alice_1"},
        {"phone before a code", opts(), "", "123456789", QStringLiteral("required [country_region]"), "123456789"},
        {"phone with a code", opts(), "+60", "123456789", std::nullopt, "+60123456789"},
        {"phone off the pattern", opts(), "+60", "999", QStringLiteral("wrong_format [phone_number]"), "999"},
        {"two at signs", opts(), "", "@@", QStringLiteral("wrong_format"), "@@"},
        {"e-mail", opts(), "", "bob@x.io", std::nullopt, "bob@x.io"},
        {"empty", opts(), "", "", QStringLiteral("required"), ""},
        {"fixed e-mail", opts(UserNameType::email), "", "nope", QStringLiteral("wrong_format [email]"), "nope"},
        {"fixed user name", opts(UserNameType::username), "", "1abc", QStringLiteral("wrong_format [username]"), "1abc"},
        {"fixed phone", opts(UserNameType::phone), "+60", "123456789", std::nullopt, "+60123456789"},
    };
    for (const auto& c : cases) {
        // The row is const and the dialling code belongs to the options, so each case completes a
        // copy before the controller is built.
        Options o = c.options;
        o.telCode = QString::fromUtf8(c.telCode);
        UserNameController u(nullptr, nullptr, o);
        EXPECT_EQ(u.onUserNameValid(QString::fromUtf8(c.text)), c.error) << c.what;
        EXPECT_EQ(u.valid().get(), !c.error.has_value()) << c.what;
        EXPECT_EQ(u.userName().get(), QString::fromUtf8(c.accepted)) << c.what;
    }

    // Landline numbers follow other rules. A missing code is reported as a wrong phone format
    // here, not as a missing country as in the table. With a code the text is accepted with its
    // dash, space and leading zero, and all of them stay in the result: "+60" and "03-1234 5678"
    // give "+6003-1234 5678".
    Options landline = opts(UserNameType::phone);
    landline.landline = true;
    UserNameController noCode(nullptr, nullptr, landline);
    EXPECT_EQ(noCode.onUserNameValid(QStringLiteral("03-1234 5678")), QStringLiteral("wrong_format [phone_number]"));
    landline.telCode = QStringLiteral("+60");
    UserNameController withCode(nullptr, nullptr, landline);
    EXPECT_EQ(withCode.onUserNameValid(QStringLiteral("03-1234 5678")), std::nullopt);
    EXPECT_EQ(withCode.userName().get(), QStringLiteral("+6003-1234 5678"));
}

TEST(UserNameControllerTest, LabelsAndClearing) {
    EXPECT_EQ(UserNameController(nullptr, nullptr, opts(UserNameType::phone)).labelText(), QStringLiteral("phone_number"));
    EXPECT_EQ(UserNameController(nullptr, nullptr, opts()).labelText(), QStringLiteral("username / email / phone_number"));
    EXPECT_EQ(UserNameController(nullptr, nullptr, opts(UserNameType::none, false)).labelText(),
              QStringLiteral("email / phone_number"));
    // A label given in the options replaces the one composed from the allowed kinds.
    Options labelled;
    labelled.label = QStringLiteral("Contact");
    EXPECT_EQ(UserNameController(nullptr, nullptr, labelled).labelText(), QStringLiteral("Contact"));

    Options noNames = opts(UserNameType::none, false);
    noNames.initialType = UserNameType::email;
    // A text controller passed in is shared, so the clearing below must show in it. It is declared
    // before the user name controller and therefore outlives it.
    TextController text;
    UserNameController u(nullptr, &text, noNames);
    EXPECT_EQ(u.type().get(), QStringLiteral("email"));
    // The initial kind is a starting point, not a fixed one: typing digits still turns it into a
    // phone.
    u.onUserNameChanged(QStringLiteral("12345"));
    EXPECT_EQ(u.type().get(), QStringLiteral("phone"));
    u.onUserNameValid(QStringLiteral("bob@x.io"));
    // Clearing empties the text, drops the earlier acceptance and returns to the initial kind,
    // here "email". The controller below has no initial kind and returns to "none".
    u.onUserNameClear();
    EXPECT_EQ(text.value(), QString());
    EXPECT_FALSE(u.valid().get());
    EXPECT_EQ(u.type().get(), QStringLiteral("email"));

    UserNameController free(nullptr, nullptr, opts());
    free.onUserNameChanged(QStringLiteral("abc"));
    free.onUserNameClear();
    EXPECT_EQ(free.type().get(), QStringLiteral("none"));
}

// The first four texts are the input of prefill, the rest what it must leave behind. A given code
// is trimmed and gets its plus: " +60 " becomes "+60". Code 1 belongs to several countries, so the
// hint "CA" selects Canada and no hint gives the US. Without a code, "+60 123456789" is split at
// the code, while "0123456789" cannot be split and stays whole, leading zero included.
TEST(UserNameControllerTest, PrefillsStoredPhones) {
    struct Case {
        const char* what;
        const char* code;
        const char* phone;
        const char* region;
        const char* hint;
        const char* telCode;
        const char* telCountry;
        const char* text;
        // True for an old number stored without a recognisable code, even where the region
        // supplies one: "MY" fills in "+60" but the number still counts as legacy.
        bool legacy;
    } cases[] = {
        {"bare code", "60", "123456789", "", "", "+60", "MY", "123456789", false},
        {"code with plus", " +60 ", "123456789", "", "", "+60", "MY", "123456789", false},
        {"shared code, hint breaks the tie", "1", "2025550123", "", "CA", "+1", "CA", "2025550123", false},
        {"shared code, first entry", "1", "2025550123", "", "", "+1", "US", "2025550123", false},
        {"split from the number", "", "+60 123456789", "", "", "+60", "MY", "123456789", false},
        {"unsplit old number", "", "0123456789", "MY", "", "+60", "MY", "0123456789", true},
        {"nothing known", "", "0123456789", "", "", "", "", "0123456789", true},
    };
    for (const auto& c : cases) {
        UserNameController u(nullptr, nullptr, opts(UserNameType::phone));
        u.prefill(QString::fromUtf8(c.code), QString::fromUtf8(c.phone), QString::fromUtf8(c.region),
                  QString::fromUtf8(c.hint));
        EXPECT_EQ(u.telCode().get(), QString::fromUtf8(c.telCode)) << c.what;
        EXPECT_EQ(u.telCountry().get(), QString::fromUtf8(c.telCountry)) << c.what;
        EXPECT_EQ(u.text().value(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(u.legacyUntouched(), c.legacy) << c.what;
    }

    UserNameController edited(nullptr, nullptr, opts(UserNameType::phone));
    edited.prefill({}, QStringLiteral("0123456789"), QStringLiteral("MY"), {});
    // One edit ends the legacy state, since the text is no longer the stored number. The code that
    // came from the region stays, and phoneCc() gives it without the plus.
    edited.onUserNameChanged(QStringLiteral("01234567890"));
    EXPECT_FALSE(edited.legacyUntouched());
    EXPECT_EQ(edited.phoneCc(), QStringLiteral("60"));
    EXPECT_EQ(UserNameController(nullptr, nullptr, opts()).phoneCc(), QString());

    EXPECT_EQ(telCountryOf(QStringLiteral("+1"), QStringLiteral("CA"))->isoCode, QStringLiteral("CA"));
    EXPECT_EQ(telCountryOf(QStringLiteral("+1"), QString())->isoCode, QStringLiteral("US"));
    // The hint only chooses among countries that share a code; without a code it names none.
    EXPECT_FALSE(telCountryOf(QString(), QStringLiteral("US")));
}

// Accepts everything and counts the runs, so a test can tell whether a country choice validated
// the form again.
class CountingForm : public FormState {
public:
    bool validate() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

// Answers the country the server names for the device.
class RegionServer : public CountryCodeSource {
public:
    QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition> at) override {
        // Each request is recorded, so the size of the list shows how often the guess was made.
        asked.push_back(at);
        Reply<QString> r;
        r.value = QStringLiteral("MY");
        co_return r;
    }
    std::vector<std::optional<GeoPosition>> asked;
};

// The server's country guess waits for release().
class HeldRegionServer : public CountryCodeSource {
public:
    QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition>) override {
        // Counted before the wait, so a test can see that the request has arrived while its answer
        // is still held back.
        ++asked;
        co_await gate.pass();
        Reply<QString> r;
        r.value = QStringLiteral("MY");
        co_return r;
    }
    test::ReplyGate gate;
    int asked = 0;
};

// Answers at once with a country while the preparation still runs.
class QuickPicker : public CountryPicker {
public:
    // A session that reports itself closed from the start. Any call to onTopCountry is counted,
    // because a guess that arrives late must not reorder a list that is gone.
    struct Closed : CountryPickSession {
        bool isOpen() const override { return false; }
        void onTopCountry(const QStringList&) override { ++topped; }
        int topped = 0;
    };
    QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) override {
        // The preparation starts before the pick is returned, and its task is stored so the test
        // can ask later whether it has finished.
        if (args.prepare) preparing.push_back(args.prepare(session));
        co_return countryByCode(pick);
    }
    // An ISO code, or empty for a picker closed without a choice.
    QString pick;
    std::shared_ptr<Closed> session = std::make_shared<Closed>();
    std::vector<QCoro::Task<>> preparing;
};

// The guess, "MY" with "+60", is held at the gate until the picker has answered. After picking
// "SG" the code must stay "+65"; after closing without a choice there is nothing to protect, and
// "+60" fills the empty field.
TEST(UserNameControllerTest, ALateDialingCodeGuessNeverReplacesAPickedCountry) {
    auto owned = std::make_unique<QuickPicker>();
    // Ownership moves to the registry on the next line, so the test keeps a plain pointer for
    // setting the pick and reading the session.
    QuickPicker* picker = owned.get();
    kitPorts().countryPicker = Registry::instance().put<CountryPicker>(std::move(owned));
    BaseController owner;
    HeldRegionServer server;
    server.gate.held = true;
    Options o = opts(UserNameType::phone);
    o.countryCodes = &server;
    PhoneCodeLocator locator;  // start-up's guess, its memory fresh
    kitPorts().phoneCodes = &locator;

    struct Case {
        const char* pick;
        const char* code;  // after the guess arrives
    } cases[] = {{"SG", "+65"}, {"", "+60"}};  // picked: kept; closed without a choice: the guess fills in
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick);
        UserNameController u(&owner, nullptr, o);
        picker->pick = QString::fromUtf8(c.pick);
        // Returns with the guess still held: choosing a country does not wait for the preparation
        // to finish.
        test::await(u.onChooseCountry());
        ASSERT_TRUE(test::spinUntil([&] { return server.asked > 0; }));
        server.gate.release();
        // The code may be checked only after the preparation has ended; before that, "+65" would
        // pass even if the guess were about to overwrite it.
        ASSERT_TRUE(test::spinUntil([&] { return picker->preparing.back().isReady(); }));
        EXPECT_EQ(u.telCode().get(), QString::fromUtf8(c.code));
        EXPECT_EQ(picker->session->topped, 0);  // the picker has closed
        // The gate was opened for this case and must hold again before the next one sends its
        // request.
        server.gate.held = true;
    }
    // The port is a plain pointer to the picker that the registry owns, so it is emptied before
    // the picker is removed.
    kitPorts().countryPicker = nullptr;
    Registry::instance().remove<CountryPicker>();
}

// One controller opens the picker three times: closed without a choice, then "SG", then "SG"
// again. The form is validated after each, so the runs go 1, 2, 3, even when nothing was picked or
// the country stayed the same.
TEST(UserNameControllerTest, CountryChoiceSetsTheCodeAndRevalidates) {
    auto picker = std::make_unique<test::FakeCountryPicker>();
    test::FakeCountryPicker* fake = picker.get();
    kitPorts().countryPicker = Registry::instance().put<CountryPicker>(std::move(picker));
    BaseController owner;
    CountingForm form;
    // The controller under test reaches the form through its owner, so the form has to be in place
    // before the first choice.
    owner.setFormProvider(FormProvider{&form, [&form] { return &form; }});
    RegionServer server;

    QStringList told;
    Options o = opts(UserNameType::phone);
    o.onTelPicked = [&](const CountryLang& c) { told << c.isoCode; };
    o.countryCodes = &server;
    PhoneCodeLocator locator;  // start-up's guess, its memory fresh
    kitPorts().phoneCodes = &locator;
    UserNameController u(&owner, nullptr, o);

    fake->pickIso.clear();  // closed without a choice; the guess still ran while it was open
    test::await(u.onChooseCountry());
    EXPECT_TRUE(fake->lastPhoneCodes);
    EXPECT_EQ(u.telCode().get(), QStringLiteral("+60"));
    // The open picker is also told of the guess, so that it can move the country to the top of its
    // list.
    EXPECT_TRUE(fake->topped.contains(QStringLiteral("+60")));
    EXPECT_EQ(form.runs, 1);

    fake->pickIso = QStringLiteral("SG");
    test::await(u.onChooseCountry());
    EXPECT_EQ(u.telCode().get(), QStringLiteral("+65"));
    EXPECT_EQ(u.telCountry().get(), QStringLiteral("SG"));
    // The guess had filled in "+60", yet the picker opened with no country marked. After an actual
    // pick the next opening passes "SG".
    EXPECT_EQ(fake->asked.last(), QString());
    test::await(u.onChooseCountry());  // the same country again
    // Picking the same country twice reports it once, and the guess is not reported at all.
    EXPECT_EQ(told, QStringList{QStringLiteral("SG")});
    EXPECT_EQ(fake->asked.last(), QStringLiteral("SG"));
    EXPECT_EQ(form.runs, 3);
    EXPECT_EQ(server.asked.size(), 1u);  // the guess runs only while no code is chosen
    kitPorts().countryPicker = nullptr;
    Registry::instance().remove<CountryPicker>();

    // The port is null by now, and choosing must return without validating the form again.
    test::await(u.onChooseCountry());  // no picker: nothing happens
    EXPECT_EQ(form.runs, 3);
}

// Answers once the test opens its gate.
class GatedServer : public CountryCodeSource {
public:
    QCoro::Task<Reply<QString>> countryCodeAt(std::optional<GeoPosition>) override {
        // A signal has no memory: one emitted before this wait begins would be lost, so the
        // request must already be under way when the test emits it.
        co_await qCoro(&gate, &FlightSignal::done);
        Reply<QString> r;
        r.value = QStringLiteral("MY");
        co_return r;
    }
    FlightSignal gate;  // a public signal: awaiting a private one trips UBSan in the toolkit's headers
};

// Picks at once and leaves the preparation running.
class EagerPicker : public CountryPicker {
public:
    // Starts the preparation first, then returns Singapore from the country table without waiting.
    // The preparation is thus still running when the choice is applied.
    QCoro::Task<std::optional<CountryLang>> pickCountry(CountryPickArgs args) override {
        if (args.prepare) pending.emplace(args.prepare(std::make_shared<Session>()));
        for (const CountryLang& c : CountryLang::table()) {
            if (c.isoCode == QStringLiteral("SG")) co_return c;
        }
        co_return std::nullopt;
    }
    // Empty until the picker is called with a preparation. The test moves the task out and awaits
    // it, which gives it a definite end to check after.
    std::optional<QCoro::Task<>> pending;

private:
    struct Session : CountryPickSession {
        bool isOpen() const override { return false; }
        void onTopCountry(const QStringList&) override {}
    };
};

// The same rule as for the held gate above, in a stricter order: pick, then emit the answer, then
// await the preparation itself. When that await returns, the guess has been handled, so "+65" was
// kept and not merely not yet replaced.
TEST(UserNameControllerTest, AGuessArrivingAfterAPickNeverReplacesIt) {
    auto picker = std::make_unique<EagerPicker>();
    EagerPicker* eager = picker.get();
    kitPorts().countryPicker = Registry::instance().put<CountryPicker>(std::move(picker));
    BaseController owner;
    GatedServer server;
    Options o = opts(UserNameType::phone);
    o.countryCodes = &server;
    PhoneCodeLocator locator;  // start-up's guess, its memory fresh
    kitPorts().phoneCodes = &locator;
    UserNameController u(&owner, nullptr, o);
    test::await(u.onChooseCountry());
    EXPECT_EQ(u.telCode().get(), QStringLiteral("+65"));
    ASSERT_TRUE(eager->pending.has_value());
    Q_EMIT server.gate.done();  // the guess ("+60") arrives now
    test::await(std::move(*eager->pending));
    EXPECT_EQ(u.telCode().get(), QStringLiteral("+65"));
    kitPorts().countryPicker = nullptr;
    Registry::instance().remove<CountryPicker>();
}

// The rules run in a fixed order and the first one broken is reported: capital, small letter,
// digit, special character, length. So "abc1!de", which has no capital and just 7 characters,
// names the capital. "Äbcdef1!" fails because the umlaut does not count as one, and "~" and "'"
// are not among the accepted special characters. "Abcd\n1!x" has 8 characters but still fails the
// length rule because of the line break. Spaces alone are not treated as empty.
TEST(PasswordControllerTest, RulesTable) {
    struct Case {
        QString text;
        std::optional<QString> error;
    } cases[] = {
        {QString(), QStringLiteral("required")},
        {QStringLiteral("        "), QStringLiteral("contain_uppercase")},
        {QStringLiteral("abc"), QStringLiteral("contain_uppercase")},
        {QStringLiteral("abc1!de"), QStringLiteral("contain_uppercase")},
        {QStringLiteral("Äbcdef1!"), QStringLiteral("contain_uppercase")},
        {QStringLiteral("ABCDEF1!"), QStringLiteral("contain_lowercase")},
        {QStringLiteral("Abcdefg!"), QStringLiteral("contain_number")},
        {QStringLiteral("Abcdef1~"), QStringLiteral("contain_special")},
        {QStringLiteral("Abcdef1'"), QStringLiteral("contain_special")},
        {QStringLiteral("Abcde1!"), QStringLiteral("contain_8_chars")},
        {QStringLiteral("Abcd\n1!x"), QStringLiteral("contain_8_chars")},
        {QStringLiteral("Abcdef1!"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(passwordRuleError(c.text), c.error) << c.text.toStdString();
}

TEST(PasswordControllerTest, ConfirmationVisibilityAndHashing) {
    TextController first(QStringLiteral("Abcdef1!"));
    PasswordController confirm(nullptr, nullptr, &first);
    EXPECT_EQ(confirm.onPasswordValid(QStringLiteral("Abcdef1?")), QStringLiteral("newWithConfirmErr"));
    // The password rules come before the comparison: "abc" also differs from the first field, but
    // the rule error is the one shown.
    EXPECT_EQ(confirm.onPasswordValid(QStringLiteral("abc")), QStringLiteral("contain_uppercase"));
    EXPECT_EQ(confirm.onPasswordValid(QStringLiteral("Abcdef1!")), std::nullopt);
    EXPECT_TRUE(confirm.obscure().get());
    confirm.toggleVisibility();
    EXPECT_FALSE(confirm.obscure().get());

    test::FakePassHasher hasher;
    TextController blank(QStringLiteral("   "));
    PasswordController p(&blank);
    // A text of spaces is blank after trimming, so the result is empty and the hasher is not
    // called.
    EXPECT_EQ(test::await(p.getPasswordHashed(QStringLiteral("n1"), &hasher)), QString());
    EXPECT_EQ(hasher.calls, 0);
    blank.setText(QStringLiteral(" Abcdef1! "));
    // The spaces around the password are removed before hashing, so "h(Abcdef1!,n1)" shows the
    // bare password and the given nonce.
    EXPECT_EQ(test::await(p.getPasswordHashed(QStringLiteral("n1"), &hasher)), QStringLiteral("h(Abcdef1!,n1)"));
    EXPECT_THROW(test::await(p.getPasswordHashed()), std::logic_error);  // no session hasher registered
}

}  // namespace
}  // namespace zk
