// The staff pages as the composed app wires them, against the test peer,
// signed in as the owner of the demo store: the staff page opens from its
// point with the owner and the bookable switch, a person invited through the
// sheet on the window's overlay shows as pending once the sheet closed, and
// from the roles page a role edited in its editor (pushed above, saved from
// its bar) reaches the server; a place's invitation opens the sheet fixed to
// that place. Pictures go to ZK_TEST_SHOTS when it is set
// (docs/screens/shop/manage/).
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/shop/manage/ui/shop_staff_pages.h"
#include "peer/shop_staff_peer.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/elided_label.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_staff_wiring_test {

// Walks the owner through the staff pages in one long session: a refused and then an accepted
// invitation, a role edited from the roles page, and an invitation bound to one place. The page
// entries come from the window's extension bags and are started detached, while the test works
// their widgets by object name. After an action the test looks first at the peer's store and then
// at the page, which shows that the change was sent and also read back. The steps build on each
// other, so their order matters.
class ShopStaffWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(shop.merchant.ownerSn);
        staff.install(peer);
    }

    // Null when no window bag is of this type; the pointer belongs to the bag, so it must not be
    // deleted here.
    const ShopStaffPages* pages() {
        for (const std::unique_ptr<ExtensionBag>& b : find<AppExtensions>().windowBags)
            if (auto* found = dynamic_cast<const ShopStaffPages*>(b.get())) return found;
        return nullptr;
    }
    // A failed assertion leaves only this helper, so callers ask HasFatalFailure() afterwards
    // before they go on.
    void click(const QString& key) {
        QWidget* w = enabled<QWidget>(key, 15000);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
    }
    void shot(const char* name) {
        // Several rounds, since handling one event can post further layout and paint events that
        // the picture should include.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QString::fromLatin1(name)));
    }

    // Works on the shop peer's own manage data, so an invitation or role change made through the
    // pages can be checked in shop.manage.
    peer::ShopStaffPeer staff{&shop.manage};
};

TEST_F(ShopStaffWiringTest, StaffAreInvitedAndRolesEditedThroughThePages) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    const ShopStaffPages* bag = pages();
    ASSERT_NE(bag, nullptr);
    ASSERT_TRUE(bag->staff);
    ASSERT_TRUE(bag->invite);
    const ShopManage store = test::await(find<ShopServices>().manage().manage(QStringLiteral("1001")));
    ASSERT_TRUE(store.my.owner());
    runDetached(bag->staff(store, QStringLiteral("0")), QStringLiteral("staff page"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_staff_owner"), 30000), nullptr);
    // Looked for without waiting: the switch has to be there together with the owner's row, not
    // turn up later.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopres_owner_tile_") + shop.merchant.ownerSn, 0), nullptr)
        << "the resources area's switch";
    shot("app_staff_page");

    // An invitation through the sheet.
    const QString cashier = staff.roleNamed(QStringLiteral("1001"), QStringLiteral("Cashier"));
    click(QStringLiteral("shop_staff_invite"));
    if (HasFatalFailure()) return;
    const QString snName = QStringLiteral("shop_staff_sn_input");
    // The sheet draws its rows again when the number turns bad or good: each look finds the field anew.
    const auto snError = [&] {
        QLineEdit* input = enabled<QLineEdit>(snName, 0);
        // Climbs from the input to the nearest ancestor that holds an error label, which keeps to
        // this field's own error. A hidden label counts as no error, and so does a field that is
        // not there at the moment.
        for (QWidget* w = input; w; w = w->parentWidget())
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("app_text_field_error")))
                return l->isVisible() ? l->text() : QString();
        return QString();
    };
    auto* sn = enabled<QLineEdit>(snName, 15000);
    ASSERT_NE(sn, nullptr);
    sn->setFocus();
    // Without its letter this would read 61000088, a number accepted further down, so a field that
    // silently dropped the "x" would invite that person.
    QTest::keyClicks(sn, QStringLiteral("6100x0088"));
    ASSERT_TRUE(test::spinUntil([&] { return snError() == zk::tr(QStringLiteral("shopm_err_sn")); }, 15000))
        << "no serial number: the field's error at once";
    sn = enabled<QLineEdit>(snName, 15000);
    ASSERT_NE(sn, nullptr);
    EXPECT_EQ(sn->text(), "6100x0088") << "kept as typed, never read as 61000088";
    auto* box = enabled<QCheckBox>(QStringLiteral("shop_staff_role_") + cashier, 15000);
    ASSERT_NE(box, nullptr);
    // With a role ticked, the bad number is the only thing left that can hold the invitation back.
    box->click();
    click(QStringLiteral("shop_staff_ok"));
    if (HasFatalFailure()) return;
    // There is no event to wait for when nothing should happen, so a few rounds give a wrongly
    // sent request the chance to show up in the count.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(shop.manage.posts(QStringLiteral("/shop/staff/invite")), 0) << "nothing is sent";
    EXPECT_EQ(snError(), zk::tr(QStringLiteral("shopm_err_sn")));

    sn = enabled<QLineEdit>(snName, 15000);
    ASSERT_NE(sn, nullptr);
    sn->setFocus();
    // Selected so that the keys replace the bad text instead of adding to it.
    sn->selectAll();
    QTest::keyClicks(sn, QStringLiteral("61000088"));
    ASSERT_TRUE(test::spinUntil([&] { return snError().isEmpty(); }, 15000));
    shot("app_staff_invite_sheet");
    click(QStringLiteral("shop_staff_ok"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        test::spinUntil([&] { return shop.manage.member(QStringLiteral("1001"), "61000088") != nullptr; }, 60000));
    // The role was ticked while the number was still bad, so this also shows that the choice
    // outlived the sheet's redraws.
    EXPECT_EQ(shop.manage.member(QStringLiteral("1001"), "61000088")->roles, QStringList{cashier});
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_staff_pending_61000088_0"), 60000), nullptr)
        << "the page read the list again once the sheet closed";
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_staff_ok"), 0), nullptr) << "the sheet closed";
    shot("app_staff_page_invited");

    // A role edited from the roles page.
    const QString helper = staff.roleNamed(QStringLiteral("1001"), QStringLiteral("Weekend helper"));
    click(QStringLiteral("shop_staff_roles"));
    if (HasFatalFailure()) return;
    click(QStringLiteral("shop_role_") + helper);
    if (HasFatalFailure()) return;
    auto* review = enabled<QCheckBox>(QStringLiteral("shop_perm_review"), 30000);
    ASSERT_NE(review, nullptr);
    // A click toggles the box, and the wait below expects "review" among the role's permissions,
    // so the box must start unticked.
    review->click();
    click(QStringLiteral("shop_role_save"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil(
        [&] { return shop.manage.role(QStringLiteral("1001"), helper)->perms.contains(QStringLiteral("review")); },
        60000));
    // The inner lookup has a timeout of 0 so that each round asks only about the present moment;
    // the outer wait does the waiting.
    ASSERT_TRUE(
        test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shop_role_edit_host"), 0) == nullptr; }, 60000))
        << "the editor closed";
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_role_add"), 30000), nullptr) << "back on the roles page";
    // Built through the translator like the page's own text, with n as 2 and used as 0, so the
    // comparison does not depend on the language.
    const QString meta = zk::tr(QStringLiteral("shopm_role_meta"), {{QStringLiteral("n"), QStringLiteral("2")},
                                                                    {QStringLiteral("used"), QStringLiteral("0")}});
    ASSERT_TRUE(test::spinUntil(
        [&] {
            QWidget* row = shown<QWidget>(QStringLiteral("shop_role_") + helper, 0);
            if (!row) return false;
            for (QLabel* l : row->findChildren<QLabel*>()) {
                // An elided label may display a shortened text, so its full text is compared;
                // other labels are compared as they are.
                const auto* elided = dynamic_cast<const ElidedLabel*>(l);
                if ((elided ? elided->fullText() : l->text()) == meta) return true;
            }
            return false;
        },
        60000))
        << "the roles page read the roles again";
    shot("app_roles_page");

    // A place's invitation: the sheet fixed to that place.
    ShopLocation place;
    place.locationid = QStringLiteral("2");
    place.name = ShopLabels().withLang(QStringLiteral("en"), QStringLiteral("Mid Valley"));
    // The lambda captures nothing and takes its values as parameters: a coroutine keeps its
    // parameters in its own frame, while captures would go with the temporary lambda as soon as
    // this statement ends.
    runDetached(
        [](const ShopStaffPages* b, ShopManage s, ShopLocation l) -> QCoro::Task<> {
            co_await b->invite(std::move(s), std::move(l));
        }(bag, store, place),
        QStringLiteral("place invite"));
    auto* scope = shown<AppPickField>(QStringLiteral("shop_staff_scope"), 30000);
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->tappable()) << "the place is fixed";
    EXPECT_EQ(scope->text(), "Mid Valley");
    ASSERT_NE(enabled<QLineEdit>(QStringLiteral("shop_staff_sn_input"), 15000), nullptr);
}

}  // namespace zk::shop_staff_wiring_test
