// The places pages over the real store-management client against the test
// peer's demo store 1001 (places 1 to 4, sections 501 and 502 with 503 under
// 501), as its owner: the store's hours save in the server's body (and the
// server takes them), a location's hours follow the store's with empty lists,
// a rest ends with 0, a conflict on the hours and on a location keeps this
// user's change and the other manager's; and, with the English pack, 480
// points wide, the pictures of the pages (ZK_TEST_SHOTS, docs/screens/shop/manage/).
#include "features/shop/manage/shop_loc_edit_controller.h"
#include "features/shop/manage/shop_loc_list_controller.h"
#include "features/shop/manage/shop_sec_controller.h"
#include "features/shop/manage/ui/shop_loc_edit_view.h"
#include "features/shop/manage/ui/shop_loc_list_view.h"
#include "features/shop/manage/ui/shop_sec_sheet.h"
#include "features/shop/manage/ui/shop_sec_view.h"
#include "page_parts/shop/manage/shop_hours_controller.h"
#include "page_parts/shop/manage/shop_hours_store_source.h"
#include "page_parts/shop/manage/ui/shop_hours_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "repositories/shop/manage/shop_manage_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_places_peer_test_detail {

// Runs the hours, location and section controllers through the real ShopManageApi, whose transport
// is replaced by a direct call into the in-process test peer. A request goes from a controller to
// the client, through the fixture's post to the handler the peer has for that path, and the answer
// comes back the same way, so a test can compare what a page shows with the body sent and the data
// the peer holds. Conflicts are made by loading a page first and then changing the peer's data
// behind it. PlacesEnglish gives these pages texts from the English pack, and the last test
// renders them to image files.
class PlacesEnglish : public Translator {
public:
    // A pack that cannot be opened or parsed leaves the empty object in place, and translate then
    // returns the keys themselves.
    PlacesEnglish() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // Falls back to the key when it is missing or its value is not a string. Parameters are
    // written as @name in the pack: with tz set to Asia/Kuala_Lumpur, "@tz" in the text becomes
    // that zone.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        QString text = toQString(it->get<std::string>());
        for (auto p = params.constBegin(); p != params.constEnd(); ++p)
            text.replace(QLatin1Char('@') + p.key(), p.value());
        return text;
    }

private:
    // The initializer matters when the file does not open, because find and end are then called on
    // an empty object rather than on a null value.
    Json m_pack = Json::object();
};

// The widget (taken over) on a page-coloured backdrop.
void placesGrab(QWidget* w, const QString& name, int height = 1000, int width = 480) {
    // Lives on the stack and becomes the parent of w, so w is deleted when this function returns.
    // Callers must pass a heap widget and not touch it afterwards.
    QWidget frame;
    frame.setAutoFillBackground(true);
    auto* col = new QVBoxLayout(&frame);
    col->setContentsMargins(0, 0, 0, 0);
    w->setParent(&frame);
    col->addWidget(w);
    frame.resize(width, height);
    frame.show();
    // Lets layout and queued updates run before the picture is taken; nothing here checks that
    // loading is done, so callers wait for that first.
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    frame.grab().save(shotPath(name));
}

// Picks one weekday's segments out of the server's flat list and drops the day number, so
// {"d":7,"s":1200,"e":1560} becomes {"s":1200,"e":1560}. Order is kept, and a day without segments
// gives an empty array.
Json placesWeek(const Json& hours, int day) {
    Json out = Json::array();
    for (const Json& seg : hours.value("week", Json::array()))
        if (seg.value("d", 0) == day) out.push_back(Json{{"s", seg["s"]}, {"e", seg["e"]}});
    return out;
}

}  // namespace shop_places_peer_test_detail

using namespace shop_places_peer_test_detail;

// Gives each test its own peer, client and clock. Pages get their dependencies from hoursPage and
// editDeps, so saves and loads reach the peer while navigation and date picking are stubbed.
class ShopPlacesPeerTest : public ::testing::Test {
protected:
    static constexpr const char* kStore = "1001";

    void SetUp() override {
        shop.install(peer);
        // The registry is given the address of a fixture member, which is why TearDown has to
        // unbind it.
        Registry::instance().bind<Translator>(&english);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        // Palette and style sheet belong to the whole application, so widgets created afterwards
        // pick them up without being told.
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        // Must happen before the fixture is destroyed, or the registry would keep pointing at a
        // dead translator.
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }

    // Stands in for the network. The body gets the host's platform added, as seen in the
    // "platform" key the tests find last, and the call carries the owner's session. A path without
    // a handler yields state -1 with the key "no.handler", so a wrong path shows up as a failed
    // result and not as a crash.
    QCoro::Task<Result> post(QString path, Json body) {
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return Result::fromMap(handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}});
    }

    ShopManage store() { return test::await(manage.manage(QString::fromLatin1(kStore))); }
    // Fetches the list anew on each call, so it also serves to read back what a save has changed.
    // An unknown id gives a default ShopLocation with an empty id.
    ShopLocation place(const QString& id) {
        for (const ShopLocation& l : test::await(manage.locations(QString::fromLatin1(kStore))))
            if (l.locationid == id) return l;
        return {};
    }

    // Without a location the page edits the store's own hours, with one that location's. It
    // returns after start(), when the hours may not be there yet, so callers wait for loaded
    // before they edit.
    std::unique_ptr<ShopHoursController> hoursPage(const ShopManage& s, std::optional<ShopLocation> l) {
        ShopHoursDeps d;
        // l is copied here because it is still needed below, where it is moved into the
        // controller.
        d.source = std::make_shared<ShopStoreHoursSource>(&manage, s, l);
        d.rest = [this](QString m, QString loc, qint64 until) {
            return manage.rest(std::move(m), std::move(loc), until);
        };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        // Ignores the title and the dates offered and answers with pickedDay, so set that member
        // before calling addExcTask.
        d.pickDay = [this](QString, QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> {
            co_return std::optional<QDate>(pickedDay);
        };
        d.clock = &clock;
        auto c = std::make_unique<ShopHoursController>(std::move(d), s, std::move(l));
        c->start();
        return c;
    }
    // Saving and listing go to the peer. The four page openers finish at once and do nothing, so a
    // test stays on the editor.
    ShopLocEditDeps editDeps() {
        ShopLocEditDeps d;
        d.save = [this](Json body) { return manage.saveLocation(std::move(body)); };
        d.locations = [this](QString m) { return manage.locations(std::move(m)); };
        d.openHours = [](ShopManage, ShopLocation) -> QCoro::Task<> { co_return; };
        d.openVisibility = [](ShopManage, ShopLocation) -> QCoro::Task<> { co_return; };
        d.openStaff = [](ShopManage, QString) -> QCoro::Task<> { co_return; };
        d.invite = [](ShopManage, ShopLocation) -> QCoro::Task<> { co_return; };
        d.toast = [this](QString text, MessageType) { toasts << text; };
        d.region = QStringLiteral("MY");
        d.deviceTz = QStringLiteral("Asia/Kuala_Lumpur");
        d.uiLang = QStringLiteral("en");
        return d;
    }
    // Reads the peer's own record, not the client's copy, under a key such as "1001:0". Location
    // id "0" holds the store's own hours.
    Json storedHours(const char* locationid = "0") {
        return shop.manage.hours.value(QString::fromLatin1(kStore) + QLatin1Char(':') +
                                       QString::fromLatin1(locationid));
    }

    // Declared before the client, whose transport reads both peer and sn through this fixture.
    peer::TestPeer peer;
    peer::ShopPeer shop;
    QString sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
    // The first callback carries the requests; the second collects the keys of results the client
    // reports itself. The unnamed bool of the transport is not used.
    ShopManageApi manage{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                         [this](const Result& r) { shown << r.key(); }};
    // shown holds what the client reports, toasts what the pages say. Keeping them apart lets a
    // test prove which side spoke.
    QStringList shown, toasts;
    // Empty means that the date picker is dismissed.
    std::optional<QDate> pickedDay;
    // Monday 2 March 2026, 10:00 UTC, or 18:00 in the store's zone.
    ManualClock clock{1'772'445'600'000};
    PlacesEnglish english;
};

TEST_F(ShopPlacesPeerTest, TheStoresHoursGoOutAsTheServerReadsThemAndMeetAnotherManager) {
    const ShopManage s = store();
    auto c = hoursPage(s, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return c->state().get().loaded.has_value(); }, 30000));
    EXPECT_FALSE(c->source().followable());
    // The two segments meet at minute 720 without overlapping, and both are stored as they are.
    c->setDay(1, {{120, 720}, {720, 1080}});
    c->setDay(7, {{1200, 1560}});  // Sunday 20:00 to 02:00
    // One segment more than a day may have, which makes the save stop before a request is sent.
    c->setDay(3, {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 90}});
    await(c->saveTask());
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/hours/save")), 0) << "five segments: nothing sent";
    // Clearing Wednesday removes the only obstacle, so the next save is the first to reach the
    // peer.
    c->setDay(3, {});
    await(c->saveTask());
    ASSERT_EQ(shop.manage.posts(QStringLiteral("/shop/hours/save")), 1);
    const Json body = *shop.manage.lastBody(QStringLiteral("/shop/hours/save"));
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
    // The comparison includes the order of the keys, not just their presence, so adding or moving
    // a field in the request needs a change here.
    EXPECT_EQ(keys, (QStringList{"merchantid", "locationid", "version", "follow", "week", "exc", "platform"}));
    EXPECT_EQ(body["locationid"], "0");
    EXPECT_EQ(body["follow"], false);
    EXPECT_EQ(placesWeek(storedHours(), 7), (Json{{{"s", 1200}, {"e", 1560}}})) << "the server took the night";
    EXPECT_TRUE(shown.isEmpty());

    // Another manager changes Tuesday while this user edits Friday.
    auto again = hoursPage(s, std::nullopt);
    // The page must have loaded before the other manager saves; otherwise it would start from the
    // new version and there would be no conflict.
    ASSERT_TRUE(spinUntil([&] { return again->state().get().loaded.has_value(); }, 30000));
    ASSERT_TRUE(shop.manage.anotherManagerSavesHours(QString::fromLatin1(kStore), QStringLiteral("0"), [](Json& h) {
        Json week = Json::array();
        for (const Json& seg : h["week"])
            if (seg.value("d", 0) != 2) week.push_back(seg);
        week.push_back(Json{{"d", 2}, {"s", 600}, {"e", 660}});
        h["week"] = week;
    }));
    again->setDay(5, {{540, 600}});
    // This save meets the newer version: the page merges both changes and says so, but the user
    // has to save again to store the result.
    await(again->saveTask());
    EXPECT_TRUE(shown.isEmpty()) << "a conflict is not toasted by the client";
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("shopm_conflict_merged")));
    await(again->saveTask());
    const Json stored = storedHours();
    EXPECT_EQ(placesWeek(stored, 2), (Json{{{"s", 600}, {"e", 660}}})) << "the other manager's Tuesday stays";
    EXPECT_EQ(placesWeek(stored, 5), (Json{{{"s", 540}, {"e", 600}}}));
    // Monday was changed by neither side in this round, so its two segments from the first save
    // must survive the merge.
    EXPECT_EQ(placesWeek(stored, 1), (Json{{{"s", 120}, {"e", 720}}, {{"s", 720}, {"e", 1080}}}));
}

TEST_F(ShopPlacesPeerTest, ALocationFollowsTheStoreAndARestEndsWithZero) {
    const ShopManage s = store();
    auto c = hoursPage(s, place(QStringLiteral("2")));
    ASSERT_TRUE(spinUntil([&] { return c->state().get().loaded.has_value(); }, 30000));
    EXPECT_TRUE(c->source().followable());
    EXPECT_EQ(c->zone(), "Asia/Kuala_Lumpur");
    // The location is taken off the store's hours before its own Tuesday is set, since the plan
    // belongs to a location that does not follow.
    c->setFollow(false);
    c->setDay(2, {{480, 600}});
    await(c->saveTask());
    EXPECT_EQ(placesWeek(storedHours("2"), 2), (Json{{{"s", 480}, {"e", 600}}}));

    // A second page reads the saved state back from the peer, instead of trusting what the first
    // one still holds in memory.
    auto back = hoursPage(s, place(QStringLiteral("2")));
    ASSERT_TRUE(spinUntil([&] { return back->state().get().loaded.has_value(); }, 30000));
    EXPECT_FALSE(back->state().get().edit.follow);
    back->setFollow(true);
    await(back->saveTask());
    const Json body = *shop.manage.lastBody(QStringLiteral("/shop/hours/save"));
    EXPECT_EQ(body["follow"], true);
    // The location had a Tuesday segment when this page loaded, so the empty list shows that
    // following drops the own plan from the request.
    EXPECT_EQ(body["week"], Json::array());
    EXPECT_EQ(body["exc"], Json::array());

    auto rest = hoursPage(s, std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return rest->state().get().loaded.has_value(); }, 30000));
    // The rest is given as an absolute end time, here one hour past the manual clock, and not as a
    // duration.
    await(rest->restTask(clock.nowMs() + 3'600'000));
    EXPECT_TRUE(rest->restActive());
    EXPECT_EQ(storedHours().value("rest_until_ms", 0LL), clock.nowMs() + 3'600'000);
    // Zero is the agreed value for no rest, so it has to arrive as 0 in the body and not as a
    // time.
    await(rest->restTask(0));
    EXPECT_EQ((*shop.manage.lastBody(QStringLiteral("/shop/hours/rest")))["until_ms"], 0);
    EXPECT_EQ(rest->restText(), zk::tr(QStringLiteral("shopm_rest_none")));
}

TEST_F(ShopPlacesPeerTest, ALocationSavedOverAnotherManagersChange) {
    const ShopManage s = store();
    // place("3") is read before the other manager's change, which gives the editor an outdated
    // version to save from.
    auto c = std::make_unique<ShopLocEditController>(editDeps(), s, place(QStringLiteral("3")));
    c->start();
    c->names().of(QStringLiteral("en"))->setText(QStringLiteral("Orchard kiosk B"));
    ASSERT_TRUE(shop.manage.anotherManagerSavesLocation(QString::fromLatin1(kStore), QStringLiteral("3"),
                                                        [](Json& l) { l["has_venue"] = true; }));
    // The first save ends in a merge: the typed name is kept and the other manager's venue flag is
    // taken over. Only the second save stores both.
    await(c->saveTask());
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("shopm_conflict_merged")));
    EXPECT_TRUE(c->state().get().venue) << "the other manager's venue comes in";
    await(c->saveTask());
    const ShopLocation saved = place(QStringLiteral("3"));
    EXPECT_EQ(saved.name.of(QStringLiteral("en")), "Orchard kiosk B");
    EXPECT_TRUE(saved.hasVenue);
    const Json body = *shop.manage.lastBody(QStringLiteral("/shop/location/save"));
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
    // As with the hours, the order of the fields is part of the check.
    EXPECT_EQ(keys, (QStringList{"merchantid", "locationid", "version", "kind", "name", "phone_cc", "phone", "blur",
                                 "tz", "has_venue", "vis", "place", "platform"}));
}

TEST_F(ShopPlacesPeerTest, Pictures) {
    const ShopManage s = store();
    {
        auto c = hoursPage(s, std::nullopt);
        ASSERT_TRUE(spinUntil([&] { return c->state().get().loaded.has_value(); }, 30000));
        c->setDay(1, {{540, 720}, {780, 1320}});
        // Saturday 10:00 to 02:00 on Sunday, as minute 1560 is 24 hours plus 120 minutes. The
        // Sunday segment from 01:00 overlaps it for an hour, which puts a clash in the picture.
        c->setDay(6, {{600, 1560}});
        c->setDay(7, {{60, 600}});  // inside Saturday's night
        // The later date is added first, so the picture also covers exceptions entered out of date
        // order.
        pickedDay = QDate(2026, 3, 6);
        await(c->addExcTask());
        pickedDay = QDate(2026, 3, 4);
        await(c->addExcTask());
        c->setExcClosed(1, false);
        // release() gives the controller away to the page, so c must not be used after this line.
        placesGrab(shopHoursPage(c.release()), QStringLiteral("shop_hours"), 2300);
    }
    {
        auto c = hoursPage(s, place(QStringLiteral("2")));
        ASSERT_TRUE(spinUntil([&] { return c->state().get().loaded.has_value(); }, 30000));
        c->setFollow(false);
        // The segments share minutes 500 to 600, so the save ends with an error and the picture
        // shows it.
        c->setDay(2, {{480, 600}, {500, 700}});
        await(c->saveTask());
        EXPECT_FALSE(c->state().get().error.isEmpty());
        placesGrab(shopHoursPage(c.release()), QStringLiteral("shop_hours_location_error"), 900);
    }
    {
        ShopLocListDeps d;
        d.locations = [this](QString m) { return manage.locations(std::move(m)); };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopLocListController>(std::move(d), s);
        c->start();
        ASSERT_TRUE(spinUntil([&] { return c->state().get().locations.has_value(); }, 30000));
        // The view only refers to the controller, so c keeps ownership and outlives the view,
        // which placesGrab deletes.
        auto* view = new ShopLocListView(*c);
        EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("shop_loc_drag_4")), nullptr);
        placesGrab(view, QStringLiteral("shop_locations"), 640);
        // The same places as an official store's locations, with their kinds, for a manager of place 3 only.
        ShopManage official = s;
        official.kind = 3;
        // Starts from an empty standing, so nothing of the owner's rights in s remains. After that
        // only "settings" at place 3 is granted.
        official.my = ShopMy();
        official.my.rel = 2;
        official.my.permsByLocation = {{QStringLiteral("3"), {QStringLiteral("settings")}}};
        ShopLocListDeps o;
        o.locations = [this](QString m) { return manage.locations(std::move(m)); };
        o.uiLang = QStringLiteral("en");
        auto oc = std::make_unique<ShopLocListController>(std::move(o), official);
        oc->start();
        ASSERT_TRUE(spinUntil([&] { return oc->state().get().locations.has_value(); }, 30000));
        auto* only = new ShopLocListView(*oc);
        EXPECT_NE(only->findChild<QWidget*>(QStringLiteral("shop_loc_badge_3")), nullptr);
        EXPECT_EQ(only->findChild<QWidget*>(QStringLiteral("shop_loc_add")), nullptr);
        placesGrab(only, QStringLiteral("shop_locations_one_manager"), 360);
    }
    {
        auto c = std::make_unique<ShopLocEditController>(editDeps(), s, place(QStringLiteral("2")));
        c->start();
        placesGrab(shopLocEditPage(c.release()), QStringLiteral("shop_location_editor"), 1250);
        // A member of staff at place 2 only sees it, with the staff rows.
        ShopManage staffer = s;
        staffer.my = ShopMy();
        staffer.my.rel = 2;
        staffer.my.permsByLocation = {{QStringLiteral("2"), {QStringLiteral("staff")}}};
        auto seen = std::make_unique<ShopLocEditController>(editDeps(), staffer, place(QStringLiteral("2")));
        seen->start();
        placesGrab(shopLocEditPage(seen.release()), QStringLiteral("shop_location_readonly"), 1250);
        // No location means a new one. Saving the untouched form brings up its errors for the
        // picture.
        auto fresh = std::make_unique<ShopLocEditController>(editDeps(), s, std::nullopt);
        fresh->start();
        await(fresh->saveTask());
        placesGrab(shopLocEditPage(fresh.release()), QStringLiteral("shop_location_new_errors"), 1100);
    }
    // Takes the same page twice, first for the top level and then for the children of section 501.
    for (const bool top : {true, false}) {
        ShopSecDeps d;
        d.sections = [this](QString m) { return manage.sections(std::move(m)); };
        d.uiLang = QStringLiteral("en");
        std::optional<ShopSection> parent;
        if (!top)
            for (const ShopSection& sec : test::await(manage.sections(QString::fromLatin1(kStore))))
                if (sec.sectionid == QLatin1String("501")) parent = sec;
        // parent stays empty on the first pass, which selects the top level.
        auto c = std::make_unique<ShopSecController>(std::move(d), s, parent);
        c->start();
        ASSERT_TRUE(spinUntil([&] { return c->state().get().all.has_value(); }, 30000));
        auto* view = new ShopSecView(*c);
        // Section 501 has a button for its children where it is listed itself; on its own sub-page
        // it is the parent and has no row.
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("shop_sec_kids_501")) != nullptr, top);
        placesGrab(view, top ? QStringLiteral("shop_sections") : QStringLiteral("shop_sections_sub"), 520);
    }
    {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(480, 640);
        OverlayHost host(&window);
        window.show();
        auto asked =
            ShopSecSheet::open(QStringLiteral("en"), zk::tr(QStringLiteral("shopm_sec_add")), ShopLabels(), &host);
        QAbstractButton* ok = nullptr;
        ASSERT_TRUE(
            spinUntil([&] { return (ok = window.findChild<QAbstractButton*>(QStringLiteral("shop_sec_ok"))); }));
        // Confirms with no name entered, so the sheet stays open and shows its error while the
        // window is captured.
        ok->click();
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        window.grab().save(shotPath(QStringLiteral("shop_section_sheet_error")));
        ASSERT_TRUE(host.closeTop());
        // Lets the dismissed sheet's task finish while the host and the window still exist.
        await(std::move(asked));
    }
}

}  // namespace zk::test
