// The store's return address: what a stored address puts into the inputs
// (the phone's code given, split off or kept as a legacy number), what a
// save sends, the required fields that keep it from being sent, and a failed
// load that never offers an empty form.
#include "features/shop/refund/shop_refund_return_addr_controller.h"

#include "core/registry.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/user_name_controller.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_refund_return_addr_test_detail {

// Runs ShopMReturnAddrController with load, save, toast and close replaced by lambdas on the
// fixture, and compares the inputs and the address sent with the one stored. KeyTexts makes
// translations return their keys, so error and toast checks do not depend on wording. A test sets
// addr and the failure flags first, then calls open(), which returns once loading has ended, well
// or badly. After that it edits the inputs, saves, and looks at saved, closed and toasts.
class KeyTexts : public Translator {
public:
    // The binding is global, so the object has to live as long as any controller that looks up
    // texts.
    KeyTexts() { Registry::instance().bind<Translator>(this); }
    // Leaves no pointer to a destroyed translator behind for the next test.
    ~KeyTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>&) const override { return key; }
};

// Filled by position, so it depends on the field order of ShopReturnAddr: the dialing code comes
// last there, though it is the second parameter here.
ShopReturnAddr stored(QString phone, QString cc, QString country = QStringLiteral("MY")) {
    return ShopReturnAddr{QStringLiteral("Ann Lee"), std::move(phone), std::move(country), QStringLiteral("Selangor"),
                          QStringLiteral("12 Jalan Tiga"), QStringLiteral("47000"), std::move(cc)};
}

}  // namespace shop_refund_return_addr_test_detail

namespace ra = shop_refund_return_addr_test_detail;

class ShopMReturnAddrControllerTest : public ::testing::Test {
protected:
    // A member, so it is bound before a test body starts and outlives the controllers, which are
    // locals there.
    ra::KeyTexts texts;
    // Empty stands for a store that has no address yet.
    std::optional<ShopReturnAddr> addr;
    bool loadFails = false;
    bool saveFails = false;
    // Addresses handed to save, including those it then refuses.
    QList<ShopReturnAddr> saved;
    int closed = 0;
    QStringList toasts;

    std::unique_ptr<ShopMReturnAddrController> open() {
        ShopMReturnAddrDeps d;
        d.load = [this](QString) -> QCoro::Task<std::optional<ShopReturnAddr>> {
            // Read on each load, so a test can clear the flag and have a retry succeed.
            if (loadFails) throw std::runtime_error("down");
            co_return addr;
        };
        d.save = [this](QString, ShopReturnAddr a) -> QCoro::Task<> {
            // Logged before the refusal, so a failed save can be told from one that was never
            // sent.
            saved << a;
            if (saveFails) throw std::runtime_error("refused");
            co_return;
        };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.close = [this] { ++closed; };
        // The device's region; it gives the code +60 when the stored phone has none.
        d.region = QStringLiteral("MY");
        auto c = std::make_unique<ShopMReturnAddrController>(std::move(d), QStringLiteral("7"));
        c->start();
        EXPECT_TRUE(spinUntil([&] { return !c->state().get().loading; }));
        return c;
    }
};

TEST_F(ShopMReturnAddrControllerTest, StoredPhonesComeBackAndGoOutAsTheServerKeepsThem) {
    struct Case {
        const char* name;
        ShopReturnAddr addr;
        QString shownCode;    // the dialing code in the input
        QString shownNumber;  // the number in the input
        QString sentPhone;
        QString sentCc;
    };
    // With its own code, 60 is shown as +60 and sent back as 60. "+6591234567" without a code is
    // split into +65 and 91234567, and sent as two parts. "12" has neither a code nor a plus, so
    // it is shown beside +60 but sent with an empty code, leaving the stored number as it was.
    const QList<Case> cases{
        {"own code", ra::stored(QStringLiteral("123456789"), QStringLiteral("60")), QStringLiteral("+60"),
         QStringLiteral("123456789"), QStringLiteral("123456789"), QStringLiteral("60")},
        {"international form", ra::stored(QStringLiteral("+6591234567"), QString(), QStringLiteral("SG")),
         QStringLiteral("+65"), QStringLiteral("91234567"), QStringLiteral("91234567"), QStringLiteral("65")},
        {"legacy", ra::stored(QStringLiteral("12"), QString()), QStringLiteral("+60"), QStringLiteral("12"),
         QStringLiteral("12"), QString()},
    };
    for (const Case& k : cases) {
        addr = k.addr;
        // Cleared for each case, since the wait below ends as soon as one address is there.
        saved.clear();
        auto c = open();
        EXPECT_TRUE(c->state().get().editing) << k.name;
        EXPECT_EQ(c->phoneCtl().telCode().get(), k.shownCode) << k.name;
        EXPECT_EQ(c->phone().value(), k.shownNumber) << k.name;
        c->save();
        ASSERT_TRUE(spinUntil([&] { return !saved.isEmpty(); })) << k.name;
        EXPECT_EQ(saved[0].phone, k.sentPhone) << k.name;
        EXPECT_EQ(saved[0].phoneCc, k.sentCc) << k.name;
        EXPECT_EQ(saved[0].name, QStringLiteral("Ann Lee")) << k.name;
    }
    // Not reset between cases, so it counts one closing for each of the three saves.
    EXPECT_EQ(closed, 3);
    EXPECT_TRUE(toasts.contains(QStringLiteral("shopmr_addr_saved")));
}

TEST_F(ShopMReturnAddrControllerTest, EditingALegacyNumberBringsBackTheFormatCheck) {
    addr = ra::stored(QStringLiteral("12"), QString());
    auto c = open();
    // The stored number is accepted as it is, though "12" would fail the check if typed.
    EXPECT_FALSE(c->phoneErr());
    // The phone controller and the text input are updated separately, so both are given the new
    // number.
    c->phoneCtl().onUserNameChanged(QStringLiteral("123"));
    c->phone().setText(QStringLiteral("123"));
    // phoneErr() reports the bad number before any save; phoneError() is checked after one.
    EXPECT_EQ(c->phoneErr(), QStringLiteral("phone_err_contact"));
    c->save();
    EXPECT_EQ(c->phoneError(), QStringLiteral("phone_err_contact"));
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ShopMReturnAddrControllerTest, RequiredFieldsKeepTheSaveBackAndShowAfterIt) {
    addr = ra::stored(QStringLiteral("123456789"), QStringLiteral("60"), QStringLiteral("my"));
    auto c = open();
    EXPECT_EQ(c->state().get().country, QString()) << "a lower-case country is no country";
    EXPECT_EQ(c->countryError(), QString()) << "errors wait for a save";
    // Blanks alone count as empty.
    c->region().setText(QStringLiteral("  "));
    c->save();
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(c->countryError(), QStringLiteral("shopmr_addr_required"));
    EXPECT_EQ(c->regionError(), QStringLiteral("shopmr_addr_required"));
    // The name is filled in, so the failed save marks just the fields that lack a value.
    EXPECT_EQ(c->nameError(), QString());
    c->setCountry(QStringLiteral("MY"));
    c->region().setText(QStringLiteral(" Selangor "));
    c->postcode().setText(QString());  // never required
    // Filling the field clears its error at once, without another save.
    EXPECT_EQ(c->regionError(), QString());
    c->save();
    ASSERT_TRUE(spinUntil([&] { return !saved.isEmpty(); }));
    // Surrounding blanks are cut off before sending.
    EXPECT_EQ(saved[0].region, QStringLiteral("Selangor"));
    EXPECT_EQ(saved[0].country, QStringLiteral("MY"));
    EXPECT_EQ(saved[0].postcode, QString());
}

TEST_F(ShopMReturnAddrControllerTest, AStoreWithoutAddressStartsEmptyWithTheDevicesCode) {
    // addr is left unset, so the load succeeds but finds no address.
    auto c = open();
    EXPECT_FALSE(c->state().get().editing);
    EXPECT_EQ(c->name().value(), QString());
    EXPECT_EQ(c->phoneCtl().telCode().get(), QStringLiteral("+60"));
    c->save();
    EXPECT_EQ(c->phoneError(), QStringLiteral("shopmr_addr_required"));
    EXPECT_TRUE(saved.isEmpty());
}

TEST_F(ShopMReturnAddrControllerTest, FailedLoadOffersNoFormAndAFailedSaveKeepsTheInput) {
    loadFails = true;
    auto c = open();
    EXPECT_TRUE(c->state().get().failed);
    // Nothing was loaded, so a save here could overwrite a stored address with blanks; it must not
    // be sent.
    c->save();
    EXPECT_TRUE(saved.isEmpty());
    loadFails = false;
    addr = ra::stored(QStringLiteral("123456789"), QStringLiteral("60"));
    c->retry();
    // Both flags are checked, because a retry still under way is not yet a success.
    ASSERT_TRUE(spinUntil([&] { return !c->state().get().failed && !c->state().get().loading; }));
    saveFails = true;
    c->save();
    // The logged address shows the save was tried, and the cleared flag that the refusal has been
    // handled.
    ASSERT_TRUE(spinUntil([&] { return !saved.isEmpty() && !c->state().get().saving; }));
    // The page stays open after a refusal, so the user can try again with the same input.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(c->name().value(), QStringLiteral("Ann Lee"));
}

}  // namespace zk::test
