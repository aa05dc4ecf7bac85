// The open-store page and the profile editor drawn offscreen with the English
// pack over scripted answers: the open page with its template field, the
// entity field and the notices of each kind; a full quota disabling the
// submit; the profile editor with a locked currency and its messages after a
// bad save. Pictures go to ZK_TEST_SHOTS when it is set
// (docs/screens/shop/manage/README.md).
#include "features/shop/manage/shop_open_controller.h"
#include "features/shop/manage/shop_profile_controller.h"
#include "features/shop/manage/ui/shop_open_view.h"
#include "features/shop/manage/ui/shop_profile_view.h"

#include "core/registry.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_notice.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_open_views_test_detail {

// Reads the pack straight from the assets, so the pictures and text checks use the real English
// wording without the application's own translator.
class EnglishTexts : public Translator {
public:
    // If the file cannot be opened or parsed, the pack stays an empty object and nothing is
    // thrown; each lookup then gives back its key.
    EnglishTexts() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly)) m_pack = parseJson(f.readAll()).value_or(Json::object());
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    // A key that is missing or whose value is not a string comes back unchanged, so a gap in the
    // pack shows up in a picture as the raw key. Parameters are filled in only when a text was
    // found.
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        const auto it = m_pack.find(toStd(key));
        if (it == m_pack.end() || !it->is_string()) return key;
        return fillTextParams(toQString(it->get<std::string>()), params);
    }

private:
    Json m_pack = Json::object();
};

// Several passes, since one event can post the next. Nothing here waits for real time, which is
// enough because the scripted answers finish at once.
void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// The view stays shown at this size afterwards, so later steps of the same test act on a laid-out
// widget of this height.
void shoot(QWidget& w, const QString& name, int height) {
    w.resize(420, height);
    w.show();
    settle();
    w.grab().save(shotPath(name));
}

// The four entity options cover different situations: two that are allowed, one that still needs
// verifying and one under review. Those two allowed ones carry a quota of their own next to the
// top-level one, which matters to a test that changes quotas. Json::array is spelled out so that a
// list of objects is not left to the brace rules.
Json demoCheck() {
    return Json{
        {"quota", {{"stores", 3}, {"used", 1}}},
        {"kyc", {{"passed", true}, {"level", 3}}},
        {"groups", Json::array({Json{{"groupid", "g1"}, {"name", "Bangsar Runners"}},
                                Json{{"groupid", "g2"}, {"name", "Kopi Lovers"}, {"has_store", true}}})},
        {"tz_device", "Asia/Kuala_Lumpur"},
        {"industries", Json::array({Json{{"industryid", "301"}, {"name", "Cafe and bakery"}}})},
        {"entities",
         {{"options",
           Json::array({
               Json{{"kind", 1}, {"verified", true}, {"allowed", true}, {"quota", {{"stores", 3}, {"used", 1}}}},
               Json{{"kind", 2},
                    {"kind_name", "Sdn Bhd"},
                    {"lineid", "21"},
                    {"verified", true},
                    {"allowed", true},
                    {"label_mask", "Ko** Trading · 0042"},
                    {"quota", {{"stores", 5}, {"used", 0}}}},
               Json{{"kind", 3}, {"kind_name", "Partnership"}, {"allowed", false}, {"need", "verify"}},
               Json{{"kind", 4}, {"kind_name", "Cooperative"}, {"allowed", false}, {"need", "reviewing"}},
           })},
          {"default", 0}}},
    };
}

// The values that tests rely on are currency_locked, which must disable the currency field, and
// category 102, whose widget is looked up by its id. The 30 lock minutes lie within the limit of
// 240, so they are no error in themselves.
Json demoStore() {
    return Json{{"merchantid", "1001"},
                {"name", {{"zh", "甘榜咖啡"}, {"en", "Kopi Kampung"}, {"ms", ""}}},
                {"intro", {{"en", "Kopi, kaya toast and soft-boiled eggs since 1990."}}},
                {"logo", ""},
                {"lang", "en"},
                {"currency", "MYR"},
                {"currency_locked", true},
                {"tz", "Asia/Kuala_Lumpur"},
                {"modes", 3},
                {"categories", {"101", "102"}},
                {"lock_minutes", 30},
                {"limits", {{"lock_minutes_max", 240}}},
                {"version", "v1"}};
}

}  // namespace shop_open_views_test_detail

using namespace shop_open_views_test_detail;

class ShopOpenViewsTest : public ::testing::Test {
protected:
    // The registry is given a plain pointer to the member texts, which the fixture still owns,
    // whereas Themes is handed over as a unique_ptr.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        find<Themes>().updateTheme(Skins::light);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // The translator must be unbound here, because texts is destroyed with the fixture right after
    // and the registry would keep a dangling pointer.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    // Returns a controller that has already been started. The caller must keep it alive longer
    // than the view built on it, which is why tests declare it first.
    std::unique_ptr<ShopOpenController> openPage(Json check) {
        ShopOpenDeps d;
        // The captures of a coroutine lambda live in the lambda object and not in the coroutine
        // frame. Here check is read before any suspension; putting a co_await ahead of it would
        // make the lambda's lifetime matter.
        d.openCheck = [check]() -> QCoro::Task<ShopOpenCheck> { co_return ShopOpenCheck::fromJson(check); };
        // Records what would be sent and then reports success, so an empty bodies list proves that
        // the form was stopped before the request.
        d.open = [this](Json body) -> QCoro::Task<Result> {
            bodies.append(body);
            co_return Result::fromMap(Json{{"state", 1}, {"value", {{"merchantid", "9001"}}}});
        };
        // Picks the first template without a dialog. value(0) gives a default entry when the list
        // is empty instead of reading out of range.
        d.pickIndustry = [](QList<ShopIndustryBrief> t) -> QCoro::Task<std::optional<ShopIndustryBrief>> {
            co_return t.value(0);
        };
        d.entityFeatureOn = [] { return true; };
        d.deviceTz = [](const QString& s) { return s; };
        d.uiLang = QStringLiteral("en");
        d.region = QStringLiteral("MY");
        auto c = std::make_unique<ShopOpenController>(std::move(d));
        c->start();
        return c;
    }
    // Unlike openPage() there is no start() call: the store is passed in directly, so the editor
    // has its data from the beginning.
    std::unique_ptr<ShopProfileController> profilePage(Json store) {
        ShopProfileDeps d;
        d.saveManage = [this](Json body) -> QCoro::Task<Result> {
            bodies.append(body);
            co_return Result::fromMap(Json{{"state", 1}});
        };
        d.uiLang = QStringLiteral("en");
        d.deviceTz = QStringLiteral("Asia/Kuala_Lumpur");
        return std::make_unique<ShopProfileController>(std::move(d), ShopManage::fromJson(store));
    }
    // Needs both the name and the type to match, so a widget with this name but another class
    // gives null. Asking for QWidget accepts any widget.
    template <typename T>
    static T* named(QWidget& root, const char* name) {
        return root.findChild<T*>(QString::fromLatin1(name));
    }

    EnglishTexts texts;
    // Both fakes append here, so one list shows every request a test has caused.
    QList<Json> bodies;
};

// Checks the page twice, before and after a template is chosen: the clear button is missing at
// first and present later. The quota notice is not a danger yet, since 1 of 3 stores is used.
TEST_F(ShopOpenViewsTest, TheOpenPageShowsTheEntityChoiceAndItsNotices) {
    auto c = openPage(demoCheck());
    ShopOpenView view(*c);
    settle();
    ASSERT_TRUE(named<QWidget>(view, "shop_open_entity"));
    EXPECT_TRUE(named<QWidget>(view, "shop_open_industry"));
    EXPECT_FALSE(named<QWidget>(view, "shop_open_industry_clear"));
    auto* quota = named<AppNotice>(view, "shop_open_quota");
    ASSERT_TRUE(quota);
    EXPECT_FALSE(quota->isDanger());
    EXPECT_TRUE(named<AppNotice>(view, "shop_open_entity_need"));
    EXPECT_FALSE(named<AppNotice>(view, "shop_open_kyc"));
    EXPECT_TRUE(named<QPushButton>(view, "shop_open_entity_go_verify"));
    shoot(view, "open_top", 1900);

    // The draft is written through the controller and not through widgets. The fake picker answers
    // at once, so the template is already chosen when submit() runs. Kind 2 is expected to bring
    // up the group field, and offline the place field.
    c->draft().kind = 2;
    c->draft().offline = true;
    c->pickIndustry();
    c->submit();
    settle();
    ASSERT_TRUE(named<QWidget>(view, "shop_open_industry_clear"));
    EXPECT_TRUE(named<QWidget>(view, "shop_open_tpl_hint"));
    EXPECT_TRUE(named<QWidget>(view, "shop_open_group"));
    EXPECT_TRUE(named<QWidget>(view, "shop_open_place"));
    EXPECT_EQ(named<QPushButton>(view, "shop_open_submit")->text(), texts.translate("shopcln_open_with_tpl", {}));
    EXPECT_TRUE(bodies.isEmpty()) << "a form with errors sends nothing";
    shoot(view, "open_template_errors", 2300);
}

// The low height of 640 is deliberate: the form must be longer than the window, or there would be
// no scrolling to test.
TEST_F(ShopOpenViewsTest, AStoppedSubmissionBringsTheFirstErrorIntoView) {
    auto c = openPage(demoCheck());
    ShopOpenView view(*c);
    view.resize(420, 640);
    view.show();
    settle();
    auto* form = named<QScrollArea>(view, "shop_open_form");
    ASSERT_TRUE(form);
    auto* submit = named<QPushButton>(view, "shop_open_submit");
    ASSERT_TRUE(submit && submit->isEnabled());
    form->ensureWidgetVisible(submit);
    settle();
    // The scroll position with the submit button in view, kept to compare with later. Requiring
    // more than 400 makes sure the page really was scrolled down, so that moving back up means
    // something.
    const int foot = form->verticalScrollBar()->value();
    ASSERT_GT(foot, 400);
    QTest::mouseClick(submit, Qt::LeftButton);
    settle();
    EXPECT_TRUE(bodies.isEmpty());
    // Looked up again because the view may have rebuilt its form after the click, which would
    // leave the old pointer dangling.
    form = named<QScrollArea>(view, "shop_open_form");
    ASSERT_TRUE(form);
    auto* name = named<QWidget>(view, "shop_open_name_en");  // the first field in error
    ASSERT_TRUE(name);
    // The field's rectangle in viewport coordinates, where the visible area starts at 0,0. Any
    // overlap is enough: a field 48 high at y -20 still counts, while one at y -100 ends above the
    // edge and fails.
    const QRect shown(name->mapTo(form->viewport(), QPoint(0, 0)), name->size());
    EXPECT_TRUE(form->viewport()->rect().intersects(shown)) << form->verticalScrollBar()->value();
    EXPECT_LT(form->verticalScrollBar()->value(), foot);
}

// The entities are removed because their options bring quotas with room left; now 2 of 2 stores
// used is the only quota in the answer. The same check also covers failed verification and an
// empty template list.
TEST_F(ShopOpenViewsTest, AFullQuotaDisablesTheSubmit) {
    Json check = demoCheck();
    check.erase("entities");
    check["quota"] = Json{{"stores", 2}, {"used", 2}};
    check["kyc"] = Json{{"passed", false}};
    check["industries"] = Json::array();
    auto c = openPage(check);
    ShopOpenView view(*c);
    settle();
    auto* quota = named<AppNotice>(view, "shop_open_quota");
    ASSERT_TRUE(quota);
    EXPECT_TRUE(quota->isDanger());
    EXPECT_TRUE(named<AppNotice>(view, "shop_open_kyc"));
    EXPECT_FALSE(named<QWidget>(view, "shop_open_industry")) << "no templates, no template field";
    EXPECT_FALSE(named<QPushButton>(view, "shop_open_submit")->isEnabled());
    shoot(view, "open_quota_full", 1650);
}

TEST_F(ShopOpenViewsTest, TheProfileEditorLocksTheCurrencyAndShowsItsMessages) {
    auto c = profilePage(demoStore());
    ShopProfileViewParts parts;
    // Creates the logo without a parent and keeps no pointer to it, so whoever calls this has to
    // take it over.
    parts.preview = [](const ShopProfilePreview& p) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = p.name;
        a.logo = p.media;
        a.imageBase = p.imageBase;
        a.imagePath = p.key;
        a.size = p.size;
        return new ShopStoreLogo(std::move(a));
    };
    ShopProfileView view(*c, std::move(parts));
    settle();
    auto* currency = named<AppFiatField>(view, "shop_profile_currency");
    ASSERT_TRUE(currency);
    EXPECT_FALSE(currency->tappable());
    EXPECT_TRUE(named<QLabel>(view, "shop_profile_currency_locked"));
    EXPECT_TRUE(named<QWidget>(view, "shop_profile_cat_top_102"));
    EXPECT_FALSE(named<QWidget>(view, "shop_profile_logo_clear")) << "no logo, nothing to clear";
    shoot(view, "profile", 1700);

    // With both ways switched off no mode is left, which is what the modes message reports. The
    // name of three spaces adds a second bad value.
    c->setOnline(false);
    c->setOffline(false);
    c->names()->of(QStringLiteral("en"))->setText(QStringLiteral("   "));
    // Goes through the real button and not the controller, so the link between the two is tested
    // as well. The view was already shown by shoot() above.
    QTest::mouseClick(named<QPushButton>(view, "shop_profile_save"), Qt::LeftButton);
    settle();
    auto* modes = named<QLabel>(view, "shop_profile_modes_error");
    ASSERT_TRUE(modes);
    // Finding the label is not enough, since it could exist and be hidden. isVisibleTo asks about
    // its state relative to the view, whether or not the view itself is on screen.
    EXPECT_TRUE(modes->isVisibleTo(&view));
    EXPECT_TRUE(bodies.isEmpty());
    shoot(view, "profile_errors", 2000);
}

}  // namespace zk::test
