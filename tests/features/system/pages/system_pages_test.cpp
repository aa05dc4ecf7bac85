/*
 * Tests the system settings page and the pages it leads to: languages, themes, content width,
 * error reporting and feedback. Most tests build a controller with recording ports, put a view on
 * it, drive either one and compare object names, texts or recorded calls. Shared state sits in the
 * Registry and in KvBox, so tests that store settings point KvBox at a temporary directory,
 * destroy their views and controllers in an inner block where they must go first, and close the
 * boxes at the end. Views rebuild rows through posted events and deferred deletes, which is why
 * events are flushed before widgets are looked up. Feedback runs through a fake transport to a
 * peer that records what arrives.
 */
#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "features/system/pages/display_level_controllers.h"
#include "features/system/pages/feedback_controller.h"
#include "features/system/pages/languages_controller.h"
#include "features/system/pages/system_controller.h"
#include "features/system/pages/themes_controller.h"
#include "features/system/pages/ui/feedback_view.h"
#include "features/system/pages/ui/languages_view.h"
#include "features/system/pages/ui/register_system_pages.h"
#include "features/system/pages/ui/system_views.h"
#include "peer/system_peer.h"
#include "support/english_pack.h"
#include "repositories/system/app/app_repository.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "services/diagnostics/error_report_service.h"
#include "locales/locales.h"
#include "services/display/content_width_service.h"
#include "services/display/ui/content_width_scope.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/list_builders.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace zk::test {

namespace {
// Turns literals into the QStringList that rowKeys() and the recorders return, so that one
// comparison checks both the members and their order.
QStringList keys(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* k : list) out << QString::fromLatin1(k);
    return out;
}
}  // namespace

TEST(SystemLayout, RowsAndHeadingsForGuestsAndUsers) {
    SystemFacts guest;
    SystemLayout l = systemLayout(guest);
    EXPECT_EQ(l.rowKeys(), keys({"sys_languages", "sys_theme", "sys_text_scale", "sys_content_width", "sys_check_update",
                                 "sys_error_report", "sys_website", "sys_agreement", "sys_privacy", "sys_terms"}));
    ASSERT_EQ(l.groups.size(), 4);
    EXPECT_EQ(l.groups[0].key, QStringLiteral("display"));
    EXPECT_TRUE(l.groups[0].first);
    EXPECT_FALSE(l.groups[1].first);
    EXPECT_EQ(l.groups[1].title, QStringLiteral("sys_group_update"));

    guest.reporting = true;
    guest.errorUpload = true;
    guest.keyringNotice = guest.autoLock = guest.biometric = guest.ugcMutes = true;
    // Position 5 is where error reporting stands in the guest list above. The security rows come
    // first on the page, so had one of the facts just set let one through, everything would shift
    // and this slice would differ. It also shows that errorUpload adds no upload row for a guest.
    EXPECT_EQ(systemLayout(guest).rowKeys().mid(5, 3), keys({"sys_error_report", "sys_error_log", "sys_website"}));

    SystemFacts user = guest;
    user.guest = false;
    // With reporting off both the log row and the upload row are gone, even though errorUpload is
    // still true from the guest facts.
    user.reporting = false;
    l = systemLayout(user);
    EXPECT_EQ(l.rowKeys(), keys({"sys_keyring_notice", "sys_auto_lock", "sys_biometric", "sys_ugc_mutes", "sys_languages",
                                 "sys_theme", "sys_home_bar", "sys_text_scale", "sys_content_width", "sys_storage",
                                 "sys_check_update", "sys_feedback", "sys_error_report", "sys_website", "sys_agreement",
                                 "sys_privacy", "sys_terms"}));
    EXPECT_EQ(l.groups[0].key, QStringLiteral("security"));
    EXPECT_EQ(l.groups[2].title, QStringLiteral("sys_group_storage"));
    user.reporting = true;
    // Autostart brings a group of its own between display and storage, so storage moves from index
    // 2 to index 3 and the feedback group to index 4.
    user.autostart = user.shopNoImage = true;
    l = systemLayout(user);
    EXPECT_EQ(l.groups[2].rows, keys({"sys_autostart"}));
    EXPECT_EQ(l.groups[3].rows, keys({"sys_storage", "sys_shop_no_image", "sys_check_update"}));
    EXPECT_EQ(l.groups[4].rows, keys({"sys_feedback", "sys_error_report", "sys_error_log", "sys_error_upload"}));
    // Only the heading is checked here: without updates the group that holds storage takes another
    // title.
    user.canUpdate = false;
    EXPECT_EQ(systemLayout(user).groups[3].title, QStringLiteral("sys_group_storage_web"));

    // The guest table: unknown keys are hidden from guests, everything shows when signed in.
    EXPECT_FALSE(systemRowShows(QStringLiteral("sys_nope"), true));
    EXPECT_TRUE(systemRowShows(QStringLiteral("sys_nope"), false));
    EXPECT_TRUE(systemRowShows(QStringLiteral("sys_error_log"), true));
    EXPECT_FALSE(systemRowShows(QStringLiteral("sys_error_upload"), true));
}

// Supplies the parts and ports of the system page as recorders. Whatever a tapped row opens is
// appended to opened, as a route path, a "value|title" pair or a short word, so a test can tap
// many rows and compare one list. The observables and the list are captured by pointer or by this,
// so a controller made from them must not outlive the fixture.
class SystemViewTest : public ::testing::Test {
protected:
    SystemViewTest() {
        parts.checkUpdate = [this] { opened << QStringLiteral("update"); };
        auto tile = [](QWidget* parent) -> QWidget* { return new QLabel(QStringLiteral("tile"), parent); };
        parts.keyringNotice = tile;
        parts.openAutoLock = [this] { opened << QStringLiteral("auto_lock"); };
        parts.autoLockText = &lockText;
        parts.biometricVisible = [] { return true; };
        parts.biometricTile = tile;
        parts.ugcMutesOn = [] { return true; };
        parts.openUgcMutes = [this] { opened << QStringLiteral("ugc"); };
        parts.autostartVisible = [] { return true; };
        parts.autostartTile = tile;
    }
    // Returns a fresh set each time, so a test can add reports or themes before moving it into its
    // controller. Left as it is, there is no report service, and the rows that depend on reporting
    // stay hidden.
    SystemDeps deps() {
        SystemDeps d;
        d.loggedIn = &loggedIn;
        d.open = [this](RouteId id) { opened << routePath(id); };
        d.openWeb = [this](const QVariantMap& args) {
            opened << args.value(QStringLiteral("value")).toString() + QLatin1Char('|') + args.value(QStringLiteral("title")).toString();
            return true;
        };
        return d;
    }
    // Rows are told from other widgets by the "sys_" prefix of their object names. Group headings,
    // the version text and the report switch share that prefix and are left out by name.
    // Visibility is asked relative to the view, so rows hidden by a rebuild but not yet deleted do
    // not count.
    QStringList shownRows(QWidget& view) {
        QStringList out;
        for (QWidget* w : view.findChildren<QWidget*>()) {
            if (w->objectName().startsWith(QLatin1String("sys_")) && !w->objectName().startsWith(QLatin1String("sys_group_")) &&
                w->objectName() != QLatin1String("sys_version") && w->objectName() != QLatin1String("sys_error_report_switch") &&
                w->isVisibleTo(&view))
                out << w->objectName();
        }
        return out;
    }

    Rx<bool> loggedIn{false};
    Rx<QString> lockText{QStringLiteral("00:30")};
    QStringList opened;
    SystemPageParts parts;
};

TEST_F(SystemViewTest, ShowsTheRowsOfGuestsAndUsersAndEveryRowOpens) {
    SystemController controller(parts, deps());
    SystemView view(controller);
    view.resize(420, 2400);
    view.show();
    // The view is compared with the controller's own layout, so this catches a row the view drops
    // or misplaces. The count of 11 after it ties the layout to a number: the ten guest rows and
    // autostart.
    EXPECT_EQ(shownRows(view), controller.layout().rowKeys());
    // Start at login is a switch of this machine: guests see it too.
    EXPECT_EQ(shownRows(view).size(), 11);
    EXPECT_TRUE(shownRows(view).contains(QStringLiteral("sys_autostart")));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("sys_home_bar")));

    loggedIn.set(true);  // signing in rebuilds the list at once
    QCoreApplication::sendPostedEvents();
    const QStringList rows = shownRows(view);
    EXPECT_EQ(rows, controller.layout().rowKeys());
    EXPECT_TRUE(rows.contains(QStringLiteral("sys_home_bar")) && rows.contains(QStringLiteral("sys_feedback")));
    EXPECT_TRUE(rows.contains(QStringLiteral("sys_ugc_mutes")) && rows.contains(QStringLiteral("sys_keyring_notice")));
    EXPECT_EQ(rows.mid(0, 4), keys({"sys_keyring_notice", "sys_auto_lock", "sys_biometric", "sys_ugc_mutes"}));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("sys_group_desktop")));
    EXPECT_EQ(rows.mid(rows.indexOf(QStringLiteral("sys_content_width")), 3),
              keys({"sys_content_width", "sys_autostart", "sys_storage"}));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("sys_group_security"))->property("titleKey").toString(),
              QStringLiteral("sys_group_security"));

    // Fourteen rows that open something. The keyring, biometric and autostart rows are left out
    // because the fixture fills them with plain labels, and error reporting because it is a
    // switch.
    const QStringList tappable = keys({"sys_auto_lock", "sys_ugc_mutes", "sys_languages", "sys_theme", "sys_home_bar",
                                       "sys_text_scale", "sys_content_width", "sys_storage", "sys_check_update",
                                       "sys_feedback", "sys_website", "sys_agreement", "sys_privacy", "sys_terms"});
    for (const QString& key : tappable) {
        auto* row = view.findChild<QWidget*>(key);
        ASSERT_TRUE(row) << key.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    }
    const QString lang = QStringLiteral("/en_US?");
    // One entry per tap: a row that opened nothing or fired twice would shift the indexes read
    // below. Entries 10 to 13 are the web pages, from the website to the terms.
    ASSERT_EQ(opened.size(), tappable.size());
    EXPECT_EQ(opened.mid(0, 10), keys({"auto_lock", "ugc", "/languages", "/themes", "/main/home_bar", "/text_scale",
                                       "/content_width", "/main/storage", "update", "/feedback"}));
    EXPECT_TRUE(opened[10].contains(QStringLiteral("/api/v1/portal/download") + lang)) << opened[10].toStdString();
    EXPECT_TRUE(opened[13].contains(QStringLiteral("/api/v1/protocol/terms") + lang)) << opened[13].toStdString();
    EXPECT_TRUE(opened[13].endsWith(QStringLiteral("|service_terms")));

    // The row is looked up before the delay changes and searched afterwards, so the new text has
    // to appear in the row that is already there.
    auto* lock = view.findChild<QWidget*>(QStringLiteral("sys_auto_lock"));
    lockText.set(QStringLiteral("01:05"));  // the delay is followed
    bool found = false;
    for (QLabel* l : lock->findChildren<QLabel*>()) found = found || l->text() == QStringLiteral("01:05");
    EXPECT_TRUE(found);
}

// In a wide window the lists keep to the content width the user chose,
// centred, and spread out at once when the limit goes.
TEST_F(SystemViewTest, ListsKeepToTheChosenContentWidth) {
    // Declared first, so the directory is removed last, after the boxes that write to it are
    // closed. The inner block ends the locales and controllers before that closing.
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    {
        // The registry owns the service and widths is only a borrowed pointer, so it may not be
        // used after the remove() at the end of the block.
        auto* widths = Registry::instance().put(std::make_unique<ContentWidthService>());
        Locales locales(QLocale(QLocale::English, QLocale::UnitedStates), true);
        SystemController system(parts, deps());
        LanguagesController languages(&locales, nullptr, std::nullopt);
        languages.start();
        // Two widgets for each page, because a list row and a heading or search field could be
        // limited separately. The build functions make a fresh view for each case over the shared
        // controllers.
        struct Case {
            const char* page;
            std::function<QWidget*()> build;
            const char* row;
        } cases[] = {
            {"system", [&]() -> QWidget* { return new SystemView(system); }, "sys_languages"},
            {"system", [&]() -> QWidget* { return new SystemView(system); }, "sys_group_about"},
            {"languages", [&]() -> QWidget* { return new LanguagesView(languages, [](std::optional<QString>) {}); },
             "lang-en_US"},
            {"languages", [&]() -> QWidget* { return new LanguagesView(languages, [](std::optional<QString>) {}); },
             "lang_search"},
        };
        constexpr int kWindow = 1400;
        for (const Case& c : cases) {
            widths->setIndex(0);  // 720
            ContentWidthScope scope(widths, c.build());
            scope.resize(kWindow, 900);
            scope.show();
            // The widget is looked up on each call, not kept, and its place is mapped into the
            // scope's coordinates. A missing one gives an invalid QRect, which the assertion below
            // turns into a message with page and row.
            const auto span = [&] {
                QCoreApplication::processEvents();
                auto* w = scope.findChild<QWidget*>(QString::fromLatin1(c.row));
                return w ? QRect(w->mapTo(&scope, QPoint(0, 0)), w->size()) : QRect();
            };
            const QRect narrow = span();
            ASSERT_TRUE(narrow.isValid()) << c.page << " " << c.row;
            EXPECT_GE(narrow.left(), (kWindow - 720) / 2) << c.page << " " << c.row;
            EXPECT_LE(narrow.right(), (kWindow + 720) / 2) << c.page << " " << c.row;
            EXPECT_GT(narrow.width(), 600) << c.page << " " << c.row;
            widths->setIndex(4);  // no limit
            const QRect wide = span();
            // The narrow column starts at 340 or further right, so a drop of more than 300 puts
            // the row near the window's edge. Likewise a row of at most about 720 has to grow
            // beyond 1300 when it starts near full width, which no mere shift of the column could
            // do.
            EXPECT_LT(wide.left(), narrow.left() - 300) << c.page << " " << c.row;
            EXPECT_GT(wide.width(), narrow.width() + 600) << c.page << " " << c.row;
        }
        Registry::instance().remove<ContentWidthService>();
    }
    KvBox::closeAll();
}

// A search finds a language by the code under its row as well as by name, one
// that finds none says so, and the row standing for the languages not offered
// yet speaks of one or of many as it counts.
TEST_F(SystemViewTest, LanguageSearchFindsCodesAndSaysWhenNothingMatches) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    {
        Locales locales(QLocale(QLocale::English, QLocale::UnitedStates), true);
        LanguagesController languages(&locales, nullptr, std::nullopt);
        languages.start();
        EnglishPack english;
        // The pack lives on this stack frame and is only bound, not handed over, so the binding is
        // taken out again before the block ends. Real English text is needed here because the
        // singular and plural wording is what is tested.
        Registry::instance().bind<Translator>(&english);
        LanguagesView view(languages, [](std::optional<QString>) {});
        view.resize(600, 900);
        view.show();
        struct Case {
            const char* search;
            const char* row;  // a language row shown, or none
            const char* more;  // the "more" row's title and subtitle, or none
            const char* moreSubtitle;
            bool noMatch;
        } cases[] = {
            {"ms_MY", "lang-ms_MY", nullptr, nullptr, false},
            {"zh-cn", "lang-zh_CN", nullptr, nullptr, false},
            {"ko_KR", nullptr, "1 more language", "This language is not available yet", false},
            {"", "lang-en_US", nullptr, "These languages are not available yet", false},
            {"qqqq", nullptr, nullptr, nullptr, true},
        };
        // Replaced rows linger hidden until deleted: only the shown ones count.
        const auto shown = [&view]<typename T = QWidget>(const char* name, T* = nullptr) -> T* {
            for (T* w : view.findChildren<T*>(QString::fromLatin1(name)))
                if (w->isVisible()) return w;
            return nullptr;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.search);
            // Searching "zh-cn" has to find zh_CN, so neither letter case nor the kind of
            // separator may matter. "ko_KR" matches one language not offered yet and gives the
            // singular wording, while the empty search lists several and gives the plural.
            languages.onSearch(QString::fromLatin1(c.search));
            QCoreApplication::processEvents();
            // A null row or subtitle in the table means that nothing is claimed about it, not that
            // it must be absent. Only noMatch is checked both ways for each case.
            if (c.row) EXPECT_NE(shown(c.row), nullptr);
            QWidget* more = shown("lang_more");
            if (c.moreSubtitle) {
                ASSERT_NE(more, nullptr);
                auto* title = more->findChild<QLabel*>(QStringLiteral("app_record_title"));
                auto* subtitle = more->findChild<QLabel*>(QStringLiteral("app_record_subtitle"));
                ASSERT_TRUE(title && subtitle);
                if (c.more) EXPECT_EQ(title->text(), QString::fromLatin1(c.more));
                EXPECT_EQ(subtitle->text(), QString::fromLatin1(c.moreSubtitle));
            }
            QLabel* none = shown("lang_no_match", static_cast<QLabel*>(nullptr));
            EXPECT_EQ(none != nullptr, c.noMatch);
            if (c.noMatch && none) EXPECT_EQ(none->text(), QStringLiteral("Nothing matches your search."));
        }
        Registry::instance().remove<Translator>();
    }
    KvBox::closeAll();
}

TEST_F(SystemViewTest, ErrorReportSwitchFollowsTheServiceByPointerKeyboardAndRow) {
    // Built with empty dependencies: the switch needs only the service's enabled state, which
    // works without a repository. It is declared before the controller and the view, so it
    // outlives both.
    ErrorReportService reports{ErrorReportDeps{}};
    SystemDeps d = deps();
    d.reports = &reports;
    SystemController controller(parts, std::move(d));
    SystemView view(controller);
    view.resize(420, 2400);
    view.show();
    // A rebuild hides the old rows and deletes them later, and new rows show on
    // the next turn: look at the shown ones.
    const auto shown = [&]<typename T>(T*, const char* name) -> T* {
        QCoreApplication::sendPostedEvents();
        for (T* w : view.findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(&view)) return w;
        return nullptr;
    };
    // A fresh lookup each time instead of a stored pointer, since flipping the switch rebuilds the
    // list and a kept pointer would refer to a replaced widget.
    const auto sw = [&] { return shown(static_cast<AppSwitch*>(nullptr), "sys_error_report_switch"); };
    const auto logRow = [&] { return shown(static_cast<QWidget*>(nullptr), "sys_error_log") != nullptr; };
    ASSERT_TRUE(sw());
    EXPECT_FALSE(sw()->isChecked());
    EXPECT_FALSE(logRow());

    // Each way of flipping it reaches the service, and the list follows: the
    // log row shows exactly while reporting is on.
    struct Step {
        // The steps depend on each other: reporting starts off and each one flips it, giving on,
        // off, on, off. Reordering them keeps the pattern only if the expected values stay in
        // their places.
        const char* how;
        bool on;
    } steps[] = {{"click", true}, {"space", false}, {"return", true}, {"row", false}};
    for (const Step& step : steps) {
        const QString how = QString::fromLatin1(step.how);
        AppSwitch* s = sw();
        ASSERT_TRUE(s) << step.how;
        if (how == QLatin1String("click")) {
            QTest::mouseClick(s, Qt::LeftButton);
        } else if (how == QLatin1String("space")) {
            QTest::keyClick(s, Qt::Key_Space);
        } else if (how == QLatin1String("return")) {
            QTest::keyClick(s, Qt::Key_Return);
        } else {
            QWidget* row = shown(static_cast<QWidget*>(nullptr), "sys_error_report");
            ASSERT_TRUE(row);
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        }
        // Three places must agree after each flip: the service's value, the presence of the log
        // row and the rebuilt switch. Checking only the switch would miss one that toggles itself
        // without telling the service.
        EXPECT_EQ(reports.enabled().get(), step.on) << step.how;
        EXPECT_EQ(logRow(), step.on) << step.how;
        EXPECT_EQ(sw()->isChecked(), step.on) << step.how;
    }
}

TEST_F(SystemViewTest, ANewSkinRedrawsTheRowsInItsColour) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    // Owned by the registry and borrowed by the controller, so it is removed only after the inner
    // block has destroyed the controller and its view.
    auto* themes = Registry::instance().put(std::make_unique<Themes>());
    {
        SystemDeps d = deps();
        d.themes = themes;
        SystemController controller(parts, std::move(d));
        SystemView view(controller);
        view.resize(420, 2400);
        view.show();
        // Deferred deletions are run first; otherwise findChild could return the old row still
        // waiting to be deleted, and its unchanged icon would make the new skin look ignored. A
        // missing row or icon gives a null image, which the assertion below rejects.
        const auto iconOf = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* row = view.findChild<ListRow*>(QStringLiteral("sys_languages"));
            auto* icon = row ? row->findChild<QLabel*>(QStringLiteral("list_row_icon")) : nullptr;
            return icon ? icon->pixmap().toImage() : QImage();
        };
        const QImage light = iconOf();
        ASSERT_FALSE(light.isNull());
        const int before = controller.revision().get();
        themes->updateTheme(Skins::blue);
        // The revision is the signal a view rebuilds on, so it is checked apart from the picture:
        // a failure here points to the controller, a failure on the next line to the drawing.
        EXPECT_GT(controller.revision().get(), before);
        EXPECT_NE(iconOf(), light);
    }
    Registry::instance().remove<Themes>();
    KvBox::closeAll();
}

// A page opened above a system page and closed again leaves that page's
// controller in force, so its view keeps driving a live one; leaving the page
// releases it.
using SystemPagesRoutes = TransportFixture;
TEST_F(SystemPagesRoutes, ControllersOutliveAPageOpenedAboveThem) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    KvBox::open();
    Themes* themes = Registry::instance().put(std::make_unique<Themes>());
    // The page table is static and may hold pages from another test. It is emptied before
    // registering and again at the end, since the entries made here refer to a theme object that
    // is about to go.
    AppPages::resetForTests();
    SystemPageParts parts;
    SystemPagesDeps deps;
    deps.themes = themes;
    registerSystemPages(parts, deps);
    // Walks the route tree depth first, joining each entry's name to its parent's path, and
    // returns the first entry whose full path matches, or null. It is a std::function because a
    // lambda held in auto could not name itself in order to recurse.
    const std::function<const RouteEntry*(const RouteEntry&, const QString&, const QString&)> entryOf =
        [&](const RouteEntry& e, const QString& parent, const QString& path) -> const RouteEntry* {
        const QString full = fullPathOf(parent, e.name);
        if (full == path) return &e;
        for (const auto& child : e.children)
            if (const RouteEntry* hit = entryOf(*child, full, path)) return hit;
        return nullptr;
    };
    auto root = std::make_shared<RouteEntry>();
    root->name = QStringLiteral("/");
    struct Case {
        const char* path;
        std::function<QObject*()> controller;
    } cases[] = {{"/main/system", [] { return static_cast<QObject*>(tryFind<SystemController>()); }},
                 {"/feedback", [] { return static_cast<QObject*>(tryFind<FeedbackController>()); }}};
    for (const Case& c : cases) {
        const RouteEntry* real = entryOf(AppPages::root(), QString(), QString::fromLatin1(c.path));
        ASSERT_TRUE(real) << c.path;
        // Only the name and the bindings are copied into a flat table of the test's own. The
        // controllers are thus created and released by the real bindings, while the router never
        // needs the real pages.
        auto copy = std::make_shared<RouteEntry>();
        copy->name = QString::fromLatin1(c.path);
        copy->bindings = real->bindings;
        root->children.push_back(copy);
    }
    auto above = std::make_shared<RouteEntry>();
    above->name = QStringLiteral("/above");
    root->children.push_back(above);
    {
        // The block destroys the router while the registry still stands; clearing the registry
        // first would leave the router's routes with nothing to release.
        Router router(root, Registry::instance());
        for (const Case& c : cases) {
            router.replaceAll(QString::fromLatin1(c.path));
            // A QPointer turns null when its object is deleted. After the page above is closed the
            // first check therefore proves that the same controller is still alive, and the
            // comparison after it that a lookup finds this one and not a newer twin.
            const QPointer<QObject> before = c.controller();
            ASSERT_TRUE(before) << c.path;
            router.open(QStringLiteral("/above"));
            ASSERT_TRUE(router.back());
            ASSERT_TRUE(before) << c.path;
            EXPECT_EQ(c.controller(), before.data()) << c.path << ": replaced under its view";
            // Unlike open(), this takes the tested page off the stack, so its controller has to be
            // gone from the registry afterwards. It also leaves a plain starting point for the
            // next case.
            router.replaceAll(QStringLiteral("/above"));
            EXPECT_EQ(c.controller(), nullptr) << c.path;
        }
    }
    AppPages::resetForTests();
    Registry::instance().clear();
    KvBox::closeAll();
}

TEST(ThemesPage, BadgesAndSwitch) {
    const QColor light = ThemeColor::of(Skins::light).primary();
    QColor soft = light;
    soft.setAlpha(160);
    // Colours are compared as 0xAARRGGBB numbers, so the alpha counts too: 0xB3FFFFFF is white at
    // 179 of 255, about 70 %. Comparing rgba() also avoids QColor's equality, which tells apart
    // colours stored in different forms.
    EXPECT_EQ(themeBadgeColor(Skins::light, Skins::light).rgba(), soft.rgba());
    EXPECT_EQ(themeBadgeColor(Skins::light, Skins::dark).rgba(), 0xFF000000u);
    EXPECT_EQ(themeBadgeColor(Skins::dark, Skins::light).rgba(), 0xB3FFFFFFu);
    EXPECT_EQ(themeBadgeColor(Skins::dark, Skins::dark).rgba(), 0xFF000000u);
    EXPECT_EQ(themeBadgeColor(Skins::dark, Skins::blue).rgba(), 0xFF0D47A1u);
    EXPECT_EQ(themeBadgeColor(Skins::blue, Skins::light).rgba(), 0xFF000000u);
    EXPECT_EQ(skinNamed(QStringLiteral("pink")), Skins::pink);
    // An unknown name falls back to the light skin, so a stored name that no longer exists still
    // gives a usable theme.
    EXPECT_EQ(skinNamed(QStringLiteral("nope")), Skins::light);
    ThemesController c(nullptr, {});
    ASSERT_EQ(c.skins().size(), 9);
    EXPECT_EQ(c.skins().front(), Skins::light);
    EXPECT_EQ(c.skins().back(), Skins::yellow);
}

// A field that offers bare language codes ("zh", "en") finds them in a table
// keyed by language and region, and gets back the code it offered.
TEST(LanguagePick, OfferedBareCodesAreListedUnderTheirOwnNames) {
    struct Case {
        QStringList only;
        QStringList codes;
    };
    const QList<Case> cases{
        {keys({"zh", "en", "ms"}), keys({"zh", "en", "ms"})},
        {keys({"en_US", "ms"}), keys({"en_US", "ms"})},
        {keys({"xx", "en"}), keys({"en"})},  // no such language: left out
    };
    for (const Case& c : cases) {
        // No locale service is passed, so the names have to come from the language table alone.
        // The codes must come back exactly as offered and in that order: "en" stays "en" and does
        // not become "en_US".
        LanguagesController controller(nullptr, nullptr, LangPickArgs{QString(), c.only, QString()});
        controller.start();
        QStringList codes;
        for (const LangRow& row : controller.shown().get()) {
            codes << row.code;
            // A row that failed to find its language's name might show the bare code instead,
            // which this rules out.
            EXPECT_NE(row.nativeName, row.code) << "the language's own name";
        }
        EXPECT_EQ(codes, c.codes) << c.only.join(u',').toStdString();
    }
}

TEST(ContentWidthPage, RowInForceIsCheckedAndOthersSet) {
    QTemporaryDir dir;
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    ContentWidthService service;
    ContentWidthController controller(service);
    ContentWidthView view(controller);
    view.show();
    // Level 2 is what a new service holds when nothing is stored, hence the empty directory.
    // Tapping the row already in force must leave the level alone.
    auto* inForce = view.findChild<QWidget*>(QStringLiteral("content-width-2"));
    ASSERT_TRUE(inForce);
    EXPECT_TRUE(inForce->property("selected").toBool());
    QTest::mouseClick(inForce, Qt::LeftButton);
    EXPECT_EQ(service.level().get(), 2);
    QTest::mouseClick(view.findChild<QWidget*>(QStringLiteral("content-width-4")), Qt::LeftButton);
    EXPECT_EQ(service.level().get(), 4);
    // Changing the level replaces the rows. The old "content-width-4" was not selected, and until
    // it is deleted findChild could return it in place of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("content-width-4"))->property("selected").toBool());
    KvBox::closeAll();
}

// Feedback against the peer's "/feedback/submit", pictures through a fake upload.
class FeedbackTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        peer.on(QStringLiteral("/api/v1/feedback/submit"), [this](const peer::PeerRequest& r) {
            // The body arrives sealed with the session's key. It is opened here before parsing,
            // and the reply is sealed again because the client expects that of an answer.
            const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
            return sealedJsonReply(system.answerFeedback(body).map);
        });
        repo = std::make_unique<AppRepository>(provider.get());
    }
    FeedbackPorts ports() {
        FeedbackPorts p;
        p.upload = [this](QByteArray bytes, QString type, QString name) -> QCoro::Task<std::optional<QString>> {
            uploads << name + QLatin1Char('|') + type;
            // The attempt is recorded before it can fail, so uploads shows failed pictures too. A
            // null result stands for a failed upload; a success gives a key made from the name, as
            // in "key-a".
            if (name == failing || bytes.isEmpty()) co_return std::nullopt;
            co_return QStringLiteral("key-") + name;
        };
        // A lambda that is a coroutine reads its captures from the closure object, which therefore
        // has to live until the coroutine ends. This port is the one here that awaits something
        // and so can be suspended, which is why it is wrapped.
        p.post = keepCaptures([this](Json body) -> QCoro::Task<Result> {
            auto posting = repo->submitFeedback(std::move(body));
            co_return co_await posting;
        });
        p.pickImages = [this]() -> QCoro::Task<QList<FeedbackImage>> { co_return QList<FeedbackImage>(picks); };
        // Notes the caption at opening and then each change, so captions holds the whole progress
        // in order. The returned function counts the closing.
        p.busy = [this](const Rx<QString>& caption) {
            captions << caption.get();
            caption.changes(&holder, [this](const QString& t) { captions << t; });
            return std::function<void()>([this] { ++closed; });
        };
        p.toast = [this](const Result& r) { shown << QStringLiteral("%1|%2").arg(r.state()).arg(r.message()); };
        p.confirm = [this](ConfirmDialogArgs a) -> QCoro::Task<bool> {
            asked << a.content;
            co_return answer;
        };
        p.back = [this] { ++backs; };
        p.installed = [] { return std::pair<QString, qint64>{QStringLiteral("1.4.0"), 217}; };
        return p;
    }
    // A picture's first bytes (PNG for "png", JPEG otherwise) and the name after them.
    static FeedbackImage img(const char* name, const char* ext = "jpg") {
        const QByteArray head = QByteArray(ext) == "png" ? QByteArray::fromHex("89504e470d0a1a0a") : QByteArray::fromHex("ffd8ffe0");
        return FeedbackImage{QString::fromLatin1(name), head + QByteArray(name), QString::fromLatin1(ext)};
    }

    peer::SystemPeer system;
    std::unique_ptr<AppRepository> repo;
    QObject holder;
    QList<FeedbackImage> picks;
    QString failing;
    QStringList uploads, captions, shown, asked;
    bool answer = false;
    int closed = 0, backs = 0;
};

TEST_F(FeedbackTest, OneOfThreeUploadsFailingStillSendsTheFeedback) {
    FeedbackController c(ports(), QStringLiteral("MY"));
    c.contactCtl();
    EXPECT_FALSE(c.canSubmit());
    EXPECT_FALSE(await(c.submit()));  // empty content: refused with a toast
    EXPECT_EQ(shown.takeFirst(), QStringLiteral("-1|feedback_content_empty"));
    EXPECT_TRUE(system.feedback.isEmpty());

    // The blanks around the text are there to be trimmed, as the sent content below shows. The
    // number is typed without a country code, and "MY" from the constructor supplies the +60.
    c.setContent(QStringLiteral("  the app is slow  "));
    c.contactCtl().onUserNameChanged(QStringLiteral("123456789"));
    EXPECT_EQ(c.contact().get(), QStringLiteral("+60123456789"));
    // The second picture has no extension but starts with JPEG bytes, so its expected "image/jpeg"
    // can only come from the content.
    picks = {img("a"), img("b", ""), img("c", "png")};
    await(c.pickImagesTask());
    failing = QStringLiteral("b");
    EXPECT_TRUE(await(c.submit()));
    EXPECT_EQ(uploads, keys({"a|image/jpeg", "b|image/jpeg", "c|image/png"}));
    ASSERT_EQ(system.feedback.size(), 1);
    const Json sent = system.feedback.first();
    EXPECT_EQ(sent["kind"], 2);
    EXPECT_EQ(sent["content"], "the app is slow");
    EXPECT_EQ(sent["contact"], "+60123456789");
    // The failed "b" is left out and the others keep their order, with no empty entry in its
    // place.
    EXPECT_EQ(sent["images"], (Json{"key-a", "key-c"}));
    EXPECT_EQ(sent["appversion"], "1.4.0");
    EXPECT_EQ(sent["appbuild"], 217);
    // A single toast with state 1: the feedback counts as sent, and the lost picture is told in
    // the same message instead of a second one.
    EXPECT_EQ(shown, keys({"1|feedback_image_failed"}));
    // The opening caption, then one for each of the three pictures, then the general one again
    // while the form is posted. The failed second picture still has its number, so the count does
    // not jump.
    EXPECT_EQ(captions, keys({"feedback_submitting", "feedback_uploading(i=1,n=3)", "feedback_uploading(i=2,n=3)",
                              "feedback_uploading(i=3,n=3)", "feedback_submitting"}));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(c.sending().get());
    EXPECT_FALSE(c.dirty());  // cleared
    EXPECT_TRUE(c.images().get().isEmpty());
}

TEST_F(FeedbackTest, FailedPostKeepsTheFormAndPicksAreCapped) {
    FeedbackController c(ports(), QStringLiteral("DD"));
    EXPECT_EQ(c.contactCtl().telCode().get(), QStringLiteral("+49"));  // "DD" reads as "DE"
    EXPECT_FALSE(feedbackLocalTel(QStringLiteral("XX")));
    EXPECT_FALSE(feedbackLocalTel(QString()));
    picks = {img("p1")};
    await(c.pickImagesTask());
    // One picture is already held and five more are picked, but the limit is three in all: q1 and
    // q2 fill the free places and q3 to q5 are dropped.
    picks = {img("q1"), img("q2"), img("q3"), img("q4"), img("q5")};
    await(c.pickImagesTask());
    QStringList names;
    for (const auto& i : c.images().get()) names << i.name;
    EXPECT_EQ(names, keys({"p1", "q1", "q2"}));
    // Indexes outside the list are ignored, so of the three calls only the last removes something
    // and two pictures remain.
    c.removeImage(7);
    c.removeImage(-1);
    c.removeImage(0);
    EXPECT_EQ(c.images().get().size(), 2);

    // A mail address is trimmed but gets no dialling code, unlike a number.
    c.contactCtl().onUserNameChanged(QStringLiteral(" me@example.com "));
    EXPECT_EQ(c.contact().get(), QStringLiteral("me@example.com"));
    c.contactCtl().onUserNameChanged(QString(130, QLatin1Char('1')));
    EXPECT_EQ(c.contact().get(), QString(130, QLatin1Char('1')));  // too long with the code: the number alone

    c.setContent(QStringLiteral("idea"));
    c.setKind(1);
    // The peer still records the body, so the check on kind proves that the post was really sent
    // and then refused. The form stays filled for another try, yet the busy notice is closed and
    // sending is reset as after a success.
    system.failFeedback = true;
    EXPECT_FALSE(await(c.submit()));
    EXPECT_EQ(system.feedback.last()["kind"], 1);
    EXPECT_TRUE(c.dirty());
    EXPECT_EQ(c.images().get().size(), 2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(c.sending().get());
}

TEST_F(FeedbackTest, OnlyPicturesAreShownAndSentAsPictures) {
    FeedbackController c(ports());
    // A text file, named as a picture or not, and a picture whose name claims another kind.
    FeedbackImage text{QStringLiteral("notes.txt"), QByteArray(10000, 'a'), QStringLiteral("txt")};
    FeedbackImage disguised{QStringLiteral("notes.png"), QByteArray(10000, 'a'), QStringLiteral("png")};
    FeedbackImage png = img("shot", "png");
    png.extension = QStringLiteral("gif");
    picks = {text, disguised, png};
    await(c.pickImagesTask());
    // One bad file does not spoil the pick: each refused one gets its own toast by name, and the
    // good one after them is still taken.
    ASSERT_EQ(c.images().get().size(), 1);
    EXPECT_EQ(c.images().get().first().name, QStringLiteral("shot"));
    EXPECT_EQ(shown, keys({"-1|file_not_image(name=notes.txt)", "-1|file_not_image(name=notes.png)"}));
    c.setContent(QStringLiteral("see the picture"));
    EXPECT_TRUE(await(c.submit()));
    EXPECT_EQ(uploads, keys({"shot|image/png"}));  // the type of the bytes, not of the name
}

TEST_F(FeedbackTest, LeavingAsksOnlyWithEntries) {
    FeedbackController c(ports());
    EXPECT_TRUE(await(c.requestLeaveTask()));  // untouched: no dialog
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(asked.isEmpty());
    c.setContent(QStringLiteral("   "));
    EXPECT_FALSE(c.dirty());  // blanks only
    c.setContent(QStringLiteral("draft"));
    EXPECT_FALSE(await(c.requestLeaveTask()));
    EXPECT_EQ(asked, keys({"feedback_leave_confirm"}));
    EXPECT_EQ(backs, 1);
    // The same draft with the answer turned to yes: now the page is left and backs goes from 1 to
    // 2. Together with the refusal above, two questions have been asked so far.
    answer = true;
    EXPECT_TRUE(await(c.requestLeaveTask()));
    EXPECT_EQ(backs, 2);

    // The bar's back button goes through the same question.
    FeedbackView view(c);
    answer = false;
    auto* bar = view.findChild<QWidget*>(QStringLiteral("appbar_back"));
    ASSERT_TRUE(bar);
    QTest::mouseClick(bar, Qt::LeftButton);
    // The click starts a task nobody here can await, so the third question is waited for instead.
    // The answer is no again, hence backs stays at 2.
    EXPECT_TRUE(spinUntil([&] { return asked.size() == 3; }));
    EXPECT_EQ(backs, 2);
    auto* submit = view.findChild<QPushButton*>(QStringLiteral("feedback_submit"));
    ASSERT_TRUE(submit);
    EXPECT_TRUE(submit->isEnabled());

    // Two pictures: two thumbnails and the add tile; a third hides the tile.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::darkRed);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    red.save(&buffer, "JPEG");
    picks = {FeedbackImage{QStringLiteral("a.jpg"), jpeg, QStringLiteral("jpg")},
             FeedbackImage{QStringLiteral("b.jpg"), jpeg, QStringLiteral("jpg")}};
    await(c.pickImagesTask());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("feedback_thumb")).size(), 2);
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("feedback_add")));
    // The view is given a size and shown before positions are read, since the remove controls have
    // no meaningful geometry until the layout has run.
    view.resize(520, 900);
    view.show();
    // Each remove control overhangs its thumbnail yet stays whole inside the row.
    auto* row = view.findChild<QWidget*>(QStringLiteral("feedback_images"));
    const auto removes = row->findChildren<QWidget*>(QStringLiteral("thumb_remove"));
    ASSERT_EQ(removes.size(), 2);
    for (QWidget* r : removes) EXPECT_TRUE(row->rect().contains(r->geometry())) << r->geometry().y();
    EXPECT_TRUE(view.grab().save(shotPath(QStringLiteral("feedback"))));
    // Copied out first, because the assignment to picks below replaces the list it comes from.
    const FeedbackImage third = picks.first();
    picks = {third};
    await(c.pickImagesTask());
    // The add tile is taken away by deferred deletion, so it has to be flushed before its absence
    // can be checked. With three pictures the limit is reached and no new tile is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("feedback_add")));
}

}  // namespace zk::test
