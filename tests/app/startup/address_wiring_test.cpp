// The address book as the composed app builds it, over the real transport
// against the test peer: a new account finds its default address, edits it
// with a field the server rejects marked until changed, and the checkout's
// picker hands back the row the user taps; an address added from the picker
// starts its phone from the account's region, brings a refused field into
// view, and is listed and selected the moment it is saved.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "peer/data_peer.h"
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/account/address/address_pick.h"
#include "features/account/address/address_edit_controller.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::address_wiring_test {

class AddressWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        data.install(peer);
        data.installDemo();
    }
    // The app signed in as kSn, on the peer too (its books are per account).
    void signedIn() {
        composeSignedInWithRoles(QString::fromLatin1(kSn), {});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(kex.sessions().bindSn(find<AuthService>().token(), QString::fromLatin1(kSn)));
    }
    // The one address a new account's book starts with.
    QString seededId() { return toQString(data.addresses.bookOf(kSn).first()["addrid"].get<std::string>()); }

    static constexpr const char* kSn = "1000000000000000042";
    peer::DataPeer data;
};

TEST_F(AddressWiringTest, AnAccountEditsItsDefaultAddressAndPicksIt) {
    signedIn();
    if (HasFatalFailure()) return;
    const QString id = seededId();
    ASSERT_TRUE(openRoute(RouteId::address));
    auto* name = shown<QLabel>(QStringLiteral("addr_name_") + id);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Demo Buyer"));
    EXPECT_NE(shown<QWidget>(QStringLiteral("addr_default_") + id), nullptr);

    // The row opens the editor with the stored address.
    QTest::mouseClick(shown<QWidget>(QStringLiteral("addr_row_") + id), Qt::LeftButton, {}, QPoint(60, 12));
    auto* nameInput = shown<QLineEdit>(QStringLiteral("addr_f_name"));
    ASSERT_NE(nameInput, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return nameInput->text() == QStringLiteral("Demo Buyer"); }));
    nameInput->selectAll();
    QTest::keyClicks(nameInput, QStringLiteral("Dana Lim"));

    // The server rejects the dialing code: the phone shows the mark and the page stays.
    data.addresses.rejectField = QStringLiteral("phone_cc");
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("addr_save")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == zk::tr(QStringLiteral("addr_bad_field"))) return true;
        return false;
    })) << "no field marked";
    EXPECT_EQ(currentRouteName(), routePath(RouteId::addressEdit));

    // Editing the number clears the mark; the save lands and the list shows the new name.
    auto* phone = shown<QLineEdit>(QStringLiteral("addr_f_phone"));
    ASSERT_NE(phone, nullptr);
    QTest::keyClick(phone, Qt::Key_End);
    QTest::keyClick(phone, Qt::Key_Backspace);
    QTest::keyClicks(phone, QStringLiteral("9"));
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("addr_save")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] {
        auto* row = window->findChild<QLabel*>(QStringLiteral("addr_name_") + id);
        return row && row->isVisible() && row->text() == QStringLiteral("Dana Lim");
    })) << currentRouteName().toStdString();
    EXPECT_EQ(toQString(data.addresses.bookOf(kSn).first()["name"].get<std::string>()), QStringLiteral("Dana Lim"));
    EXPECT_EQ(data.addresses.bookOf(kSn).first()["phone"], "123456789");

    // The picker: the tapped row comes back to the caller.
    safeBack(routePath(RouteId::home));
    auto picking = pickAddress();
    auto* row = shown<QWidget>(QStringLiteral("addr_row_") + id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("addr_drag_") + id, 0), nullptr);  // no dragging while picking
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(60, 12));
    const std::optional<AddrBrief> picked = test::await(std::move(picking));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->addrid, id);
    EXPECT_EQ(picked->name, QStringLiteral("Dana Lim"));
}

TEST_F(AddressWiringTest, AnAddressAddedFromThePickerIsListedAtOnceAndSelected) {
    signedIn();
    if (HasFatalFailure()) return;
    const QString seeded = seededId();
    // The account shops in Singapore, whatever the device says.
    find<ShopServices>().places().set(AppBrowsePlace{QStringLiteral("Singapore"), {}, {}, QStringLiteral("SG")});
    window->resize(420, 520);
    auto picking = pickAddress();
    ASSERT_NE(shown<QWidget>(QStringLiteral("addr_row_") + seeded), nullptr);
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("addr_add")), Qt::LeftButton);
    auto* name = shown<QLineEdit>(QStringLiteral("addr_f_name"));
    ASSERT_NE(name, nullptr);
    auto* editor = tryFind<AddressEditController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->phoneCtl().telCode().get(), QStringLiteral("+65")) << "the account's region";
    QTest::keyClicks(name, QStringLiteral("Tan Wei Ming"));
    auto* phone = shown<QLineEdit>(QStringLiteral("addr_f_phone"));
    ASSERT_NE(phone, nullptr);
    QTest::keyClicks(phone, QStringLiteral("8"));
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("addr_f_country")), Qt::LeftButton, {}, QPoint(12, 8));
    QWidget* us = enabled<QWidget>(QStringLiteral("country-US-+1"), 10000);
    ASSERT_NE(us, nullptr);
    QTest::mouseClick(us, Qt::LeftButton, {}, QPoint(12, 8));
    auto* detail = shown<QPlainTextEdit>(QStringLiteral("addr_f_detail"), 10000);
    ASSERT_NE(detail, nullptr);
    detail->setPlainText(QStringLiteral("1 Infinite Loop"));

    // Saved from the bottom of the form: the phone the check refuses comes into view.
    auto* body = qobject_cast<QScrollArea*>(shown<QWidget>(QStringLiteral("address_edit_view"))->findChild<QScrollArea*>());
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return body->verticalScrollBar()->maximum() > 0; })) << "the form is taller than the window";
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    const auto inView = [&](QWidget* w) {
        const QRect at(w->mapTo(body->viewport(), QPoint(0, 0)), w->size());
        return body->viewport()->rect().contains(at);
    };
    ASSERT_FALSE(inView(phone));
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("addr_save")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return inView(phone); })) << "scrolled to the first field in error";
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("address_edit_refused_light")));
    }
    EXPECT_EQ(data.addresses.bookOf(kSn).size(), 1) << "nothing saved";

    QTest::keyClicks(phone, QStringLiteral("1234567"));
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("addr_save")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return data.addresses.bookOf(kSn).size() == 2; }));
    const QString added = toQString(data.addresses.bookOf(kSn).last()["addrid"].get<std::string>());
    EXPECT_EQ(data.addresses.bookOf(kSn).last()["phone_cc"], "65");
    // Back on the picker: the new address is there and selected, without reopening it.
    ASSERT_NE(shown<QWidget>(QStringLiteral("addr_selected_") + added, 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("addr_selected_") + seeded, 0), nullptr);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("address_pick_added_light")));
    }
    QTest::mouseClick(shown<QWidget>(QStringLiteral("addr_row_") + added), Qt::LeftButton, {}, QPoint(60, 12));
    const std::optional<AddrBrief> picked = test::await(std::move(picking));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->addrid, added);
}

// Pictures of the list and of the editor, in the light and the dark skin
// (ZK_TEST_SHOTS, docs/screens/account/address).
TEST_F(AddressWiringTest, PicturesOfTheListAndTheEditor) {
    signedIn();
    if (HasFatalFailure()) return;
    QList<Json>& book = data.addresses.bookOf(QString::fromLatin1(kSn));
    Json second = book.first();
    second["addrid"] = "7001";
    second["name"] = "Tan Wei Ming";
    second["country"] = "SG";
    second["region1"] = "Central Region";
    second["region1_id"] = "1201";
    second["region2"] = "Orchard";
    second["region3"] = "";
    second["detail"] = "Orchard Road 238, #12-01";
    second["tag"] = 2;
    second["is_default"] = false;
    book << second;
    const QString id = seededId();
    window->resize(480, 900);
    auto shot = [&](const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        ASSERT_TRUE(window->grab().save(test::shotPath(name)));
    };
    for (const auto& [skin, suffix] : {std::pair{Skins::light, QStringLiteral("light")}, std::pair{Skins::dark, QStringLiteral("dark")}}) {
        find<Themes>().updateTheme(skin);
        ASSERT_TRUE(openRoute(RouteId::address));
        ASSERT_NE(shown<QWidget>(QStringLiteral("addr_line_7001")), nullptr);
        ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("address_list_") + suffix));
        QTest::mouseClick(shown<QWidget>(QStringLiteral("addr_row_") + id), Qt::LeftButton, {}, QPoint(60, 12));
        auto* nameInput = shown<QLineEdit>(QStringLiteral("addr_f_name"));
        ASSERT_NE(nameInput, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return nameInput->text() == QStringLiteral("Demo Buyer"); }));
        ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("address_edit_") + suffix));
        safeBack(routePath(RouteId::home));
        safeBack(routePath(RouteId::home));
    }
}

}  // namespace zk::address_wiring_test
