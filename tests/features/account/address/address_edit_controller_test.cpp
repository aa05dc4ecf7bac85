// The address editor's rules: a new address's presets, the local checks shown
// from the first save on, the region picked from the tree or typed, the tag,
// a picked location taken over, a server-rejected field marked until changed,
// the saved body and leaving with or without changes.
#include "features/account/address/address_edit_controller.h"

#include "features/account/address/address_fake_book.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace address_edit_test {

// Builds a two-level region tree: countries as roots, their regions as children. Region 1102
// belongs to 1001 (Malaysia) and not to 1002 (Singapore), which lets a test try a region under the
// wrong country.
DictTree editRegionTree() {
    DictTree t;
    t.name = QStringLiteral("shop_region");
    t.maxDepth = 2;
    t.items = {DictItem{"1001", "Malaysia", {}, {}, {DictItem{"1102", "Selangor"}, DictItem{"1103", "Johor"}}},
               DictItem{"1002", "Singapore", {}, {}, {DictItem{"1201", "Central"}}}};
    return t;
}

}  // namespace address_edit_test
using address_edit_test::editRegionTree;

// Runs the controller against an in-memory address book and a fake dictionary. The callbacks
// record what the page asked and how it closed, so tests compare these records with the requests
// logged in the book.
class AddressEditControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        book.add("7", "Ali", true);
        // kitPorts() is shared by the whole process and dicts is a member of this fixture, so
        // TearDown has to reset the pointer before the member is destroyed.
        kitPorts().dicts = &dicts;
    }
    void TearDown() override { kitPorts().dicts = nullptr; }

    // Creates and starts a controller; "0" stands for a new address, other ids are loaded from the
    // book. Events are processed before it returns, so the tests start from a loaded page.
    std::unique_ptr<AddressEditController> make(const QString& id = "0", const QString& locale = "MY") {
        AddressEditDeps deps;
        deps.api.emplace(book.post());
        deps.localeRegion = locale;
        deps.confirmReplace = [this](QString oldDetail, QString newDetail) -> QCoro::Task<bool> {
            // One entry for each question, so the size of the list tells how often the page asked.
            replaceAsked << oldDetail + "|" + newDetail;
            const bool yes = replaceAnswer;
            co_return yes;
        };
        // Agrees to every discard; the tests only look at how often it was asked.
        deps.confirmDiscard = [this]() -> QCoro::Task<bool> {
            ++discardAsked;
            co_return true;
        };
        // Records true for a saved address and nullopt for leaving without one. The controller
        // stays alive afterwards, so a test can go on using it.
        deps.close = [this](std::optional<bool> saved) { closed.push_back(saved); };
        auto c = std::make_unique<AddressEditController>(std::move(deps), id);
        c->onInit();
        settle();
        return c;
    }
    // Handles the events already pending and does not wait for later ones. Needed after each call
    // whose effect comes through a coroutine.
    static void settle() { QCoreApplication::processEvents(); }
    // A form that passes every local check, in a country without a region tree.
    static void fill(AddressEditController& c) {
        c.name().setText("Ali");
        c.phone().setText("123456789");
        c.setCountry("US");
        c.detail().setText("1 Main St");
    }
    // Searches backwards for the newest save request, including one the book refused, since calls
    // are logged before they are answered. Returns a null Json if there was none, so a comparison
    // on it fails instead of reading a wrong body.
    Json lastSave() const {
        for (auto it = book.calls.rbegin(); it != book.calls.rend(); ++it)
            if (it->path == "/user/address/save") return it->body;
        return Json();
    }

    FakeAddressBook book;
    FakeDictService dicts;
    QStringList replaceAsked;
    bool replaceAnswer = true;
    int discardAsked = 0;
    std::vector<std::optional<bool>> closed;
};

TEST_F(AddressEditControllerTest, ANewAddressPresetsTheDialingCodeOnly) {
    struct Case {
        const char* locale;
        const char* telCode;
    };
    // The lower-case "zr" must find its dialing code too, so the lookup may not depend on the case
    // of the locale.
    for (const Case& k : std::vector<Case>{{"MY", "+60"}, {"zr", "+243"}, {"", ""}, {"QQ", ""}}) {
        SCOPED_TRACE(k.locale);
        auto c = make("0", k.locale);
        EXPECT_EQ(c->titleKey(), "addr_add_title");
        EXPECT_EQ(c->phoneCtl().telCode().get(), k.telCode);
        EXPECT_EQ(c->state().get().country, "");
    }
    EXPECT_EQ(dicts.loads.first(), "shop_region");  // the tree starts loading with the page
}

TEST_F(AddressEditControllerTest, SavingAtOnceShowsTheLocalErrorsAndSendsNothing) {
    auto c = make();
    EXPECT_EQ(c->error("name"), std::nullopt);  // nothing before the first save
    c->save();
    settle();
    EXPECT_EQ(c->error("name"), "addr_err_name");
    EXPECT_EQ(c->error("phone"), "addr_err_phone");
    EXPECT_EQ(c->error("country"), "addr_err_country");
    EXPECT_EQ(c->error("detail"), "addr_err_detail");
    // No region tree has arrived and no custom tag was chosen, so neither field is required yet.
    EXPECT_EQ(c->error("region1"), std::nullopt);
    EXPECT_EQ(c->error("tag_text"), std::nullopt);
    EXPECT_EQ(book.count("/user/address/save"), 0);
    // The errors follow the edits at once.
    c->name().setText("Ali");
    EXPECT_EQ(c->error("name"), std::nullopt);
}

TEST_F(AddressEditControllerTest, NamesCountCodePointsAfterTrimming) {
    auto c = make();
    // Errors stay hidden until the first save, so this refused one is needed before the loop can
    // read them.
    c->save();
    settle();
    struct Case {
        QString name;
        bool ok;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
    // The limit is 32 code points. 31 letters and one emoji are 32 code points in 33 UTF-16 units
    // and pass; 16 emoji and 17 letters are 33 code points and fail. Two spaces on either side of
    // 32 letters are trimmed before counting.
    for (const Case& k : std::vector<Case>{{QString(32, 'a'), true},
                                           {QString(33, 'a'), false},
                                           {"   ", false},
                                           {"  " + QString(32, 'b') + "  ", true},
                                           {QString(31, 'a') + emoji, true},
                                           {emoji.repeated(16) + QString(17, 'a'), false}}) {
        SCOPED_TRACE(k.name.toStdString());
        c->name().setText(k.name);
        EXPECT_EQ(!c->error("name").has_value(), k.ok);
    }
}

TEST_F(AddressEditControllerTest, TheRegionIsPickedFromTheTreeOrTyped) {
    auto c = make();
    fill(*c);
    // Replaces the country set by fill(), because this part needs one that the tree knows.
    c->setCountry("MY");
    EXPECT_FALSE(c->regionDict());  // the tree has not arrived: typed
    c->region1().setText("Selangor typed");
    dicts.put(editRegionTree());
    settle();
    EXPECT_TRUE(c->regionDict());
    EXPECT_EQ(c->regionRoot(), "1001");
    EXPECT_EQ(c->region1().value(), "Selangor typed");  // the typed text stays
    // Once the tree covers the country, typed text alone no longer satisfies the check and a
    // region has to be picked.
    c->save();
    settle();
    EXPECT_EQ(c->error("region1"), "loc_region1_need");
    EXPECT_EQ(book.count("/user/address/save"), 0);

    c->setRegion1Id("1102");
    EXPECT_EQ(c->error("region1"), std::nullopt);
    c->setCountry("SG");  // another country clears the pick
    EXPECT_EQ(c->state().get().region1Id, "");
    EXPECT_EQ(c->error("region1"), "loc_region1_need");
    c->setRegion1Id("1102");  // Malaysia's region is no region of Singapore
    EXPECT_EQ(c->error("region1"), "loc_region1_need");
    c->setCountry("MY");
    // Switching countries cleared the earlier pick, so it has to be made again before the save can
    // pass.
    c->setRegion1Id("1102");
    c->save();
    settle();
    EXPECT_EQ(lastSave()["region1"], "Selangor");  // the tree's name
    EXPECT_EQ(lastSave()["region1_id"], "1102");

    // A country outside the table: typed, not checked, saved with "0".
    auto typed = make();
    // The tree is still loaded for this second controller, but fill() chooses a country that is
    // not in it.
    fill(*typed);
    typed->region1().setText(" Texas ");
    typed->save();
    settle();
    EXPECT_EQ(lastSave()["region1"], "Texas");
    EXPECT_EQ(lastSave()["region1_id"], "0");
}

TEST_F(AddressEditControllerTest, TheCustomTagNeedsItsText) {
    auto c = make();
    fill(*c);
    c->setTag(AddressTag::custom);
    c->save();
    settle();
    EXPECT_EQ(c->error("tag_text"), "addr_err_tag");
    EXPECT_EQ(book.count("/user/address/save"), 0);
    c->tagText().setText("Gym");
    c->setTag(AddressTag::home);  // the text is no longer asked for, nor sent
    c->save();
    settle();
    EXPECT_EQ(lastSave()["tag"], 1);
    EXPECT_EQ(lastSave()["tag_text"], "");
    // The refused first save must not have closed the page, so exactly one entry is expected.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front(), true);
}

TEST_F(AddressEditControllerTest, AStoredAddressLoadsWithoutBecomingDirty) {
    // The row is changed before make(), because the controller reads it while starting.
    book.rows.first()["tag"] = 5;
    book.rows.first()["lat"] = "3.1";
    book.rows.first()["lon"] = "101.6";
    auto c = make("7");
    EXPECT_EQ(c->titleKey(), "addr_edit_title");
    EXPECT_EQ(c->name().value(), "Ali");
    // The book stores the code as "60"; the controller shows it with the plus sign.
    EXPECT_EQ(c->phoneCtl().telCode().get(), "+60");
    EXPECT_EQ(c->phone().value(), "123456789");
    EXPECT_EQ(c->state().get().tag, 0);  // an unknown tag reads as none
    EXPECT_TRUE(c->state().get().isDefault);
    // Filling the fields from the loaded row must not count as an edit, or leaving an untouched
    // address would ask about discarding changes.
    EXPECT_FALSE(c->state().get().dirty);
    c->leave();
    EXPECT_EQ(discardAsked, 0);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed.front(), std::nullopt);

    auto gone = make("99");
    EXPECT_EQ(gone->state().get().loadError, "gone");
    gone->reload();
    settle();
    // One request for address 7, one for 99 and one for the reload.
    EXPECT_EQ(book.count("/user/address/get"), 3);
}

TEST_F(AddressEditControllerTest, AServerRejectedFieldStaysMarkedUntilChanged) {
    auto c = make();
    fill(*c);
    // The book uses up a prepared failure with the next call, so it is set again before each save
    // that should be refused. Here the server names the field in an object; further down it is a
    // bare string. Both forms must be understood.
    book.failures["/user/address/save"] =
        Json{{"state", -1}, {"key", "address.bad_field"}, {"value", Json{{"field", "lat"}}}};
    c->save();
    settle();
    // The server's field "lat" is shown on the form's "loc", just as "phone_cc" is shown on
    // "phone" below.
    EXPECT_EQ(c->error("loc"), "addr_bad_field");
    EXPECT_TRUE(c->valid());  // a mark on the location does not block
    EXPECT_FALSE(c->state().get().saving);
    c->takeLocation(LocationValue{"3.2", "101.7", "US", "", "", "", "1 Main St", "", ""});
    settle();
    EXPECT_EQ(c->error("loc"), std::nullopt);  // a new pick clears it

    book.failures["/user/address/save"] =
        Json{{"state", -1}, {"key", "address.bad_field"}, {"value", "phone_cc"}};
    c->save();
    settle();
    EXPECT_EQ(c->error("phone"), "addr_bad_field");
    EXPECT_FALSE(c->valid());
    const int saves = book.count("/user/address/save");
    // The prepared failure is already used up, so a request sent now would succeed. The unchanged
    // count proves that the page itself held the save back.
    c->save();
    settle();
    EXPECT_EQ(book.count("/user/address/save"), saves);  // blocked until the number changes
    // Changing another field must leave the mark on the phone in place.
    c->touch("name");
    EXPECT_EQ(c->error("phone"), "addr_bad_field");
    c->touch("phone");
    EXPECT_EQ(c->error("phone"), std::nullopt);
    // Another failure changes nothing on the page.
    book.failures["/user/address/save"] = Json{{"state", -1}, {"key", "system.busy"}};
    c->save();
    settle();
    EXPECT_EQ(c->state().get().badField, "");
    EXPECT_TRUE(closed.empty());
}

TEST_F(AddressEditControllerTest, APickedLocationIsTakenOverAskingBeforeReplacingTheDetail) {
    struct Case {
        const char* name;
        QString typed;
        QString picked;
        bool answer;
        int asked;
        QString detail;
    };
    // Longer than the 200 characters the detail keeps, so the first case expects 50 of them to be
    // cut.
    const QString longAddress(250, 'x');
    const std::vector<Case> cases = {
        {"long address cut", "", longAddress, true, 0, QString(200, 'x')},
        {"no address keeps the typed one", "2 Side Rd", "", true, 0, "2 Side Rd"},
        {"same address asks nothing", "2 Side Rd", "2 Side Rd", true, 0, "2 Side Rd"},
        {"replaced on yes", "2 Side Rd", "9 New Rd", true, 1, "9 New Rd"},
        {"kept on no", "2 Side Rd", "9 New Rd", false, 1, "2 Side Rd"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = make();
        c->detail().setText(k.typed);
        // The fixture's list is shared by all cases, so the questions of the previous case are
        // dropped first.
        replaceAsked.clear();
        replaceAnswer = k.answer;
        c->takeLocation(LocationValue{"3.1", "101.6", "MY", "Selangor", "PJ", "SS2", k.picked, "47800", ""});
        settle();
        EXPECT_EQ(replaceAsked.size(), k.asked);
        EXPECT_EQ(c->detail().value(), k.detail);
        // Coordinates, country, regions and postcode come over either way.
        EXPECT_EQ(c->state().get().lat, "3.1");
        EXPECT_EQ(c->state().get().country, "MY");
        EXPECT_EQ(c->region3().value(), "SS2");
        EXPECT_EQ(c->postcode().value(), "47800");
        // Holds even when the user refuses the new detail, because the other location fields have
        // changed.
        EXPECT_TRUE(c->state().get().dirty);
    }
    auto c = make();
    c->takeLocation(LocationValue{"3.1", "101.6", "MY", "", "", "", "", "", ""});
    settle();
    c->clearCoordinates();
    EXPECT_FALSE(c->locationValue()->hasCoord());
    EXPECT_EQ(c->state().get().country, "MY");  // the address fields stay
}

TEST_F(AddressEditControllerTest, LeavingAfterAChangeAsks) {
    auto c = make();
    c->leave();
    EXPECT_EQ(discardAsked, 0);
    // An untouched new address closes at once, without a question and without waiting for events.
    EXPECT_EQ(closed.size(), 1u);
    // Touching a field is enough to make the page dirty, even though its text stays the same.
    c->touch("name");
    EXPECT_TRUE(c->holdsBack());
    c->leave();
    settle();
    EXPECT_EQ(discardAsked, 1);
    // The first entry came from leaving the untouched page, the second from the confirmed discard.
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed.back(), std::nullopt);
}

}  // namespace zk::test
