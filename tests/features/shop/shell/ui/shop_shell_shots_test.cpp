// Pictures of the shop shell in both skins with the English pack, over a
// scripted message source: the messages tab with unread notice categories,
// store chats (unread, closed, gone, never written), a failed reload above
// what was shown, and the me tab under the bar with the scan button. Written
// to ZK_TEST_SHOTS when it is set (docs/screens/shop/shell/README.md).
#include "features/shop/shell/ui/shop_msg_tab_view.h"
#include "features/shop/shell/ui/shop_shell_view.h"

#include "core/registry.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

namespace shop_shell_shots_test_detail {

// Switches the whole application to one skin. Themes is looked up in the registry, so SetUp must
// have put it there first. The palette and style sheet are set on the application rather than on a
// widget, which is why a shell built afterwards picks them up and why TearDown clears the style
// sheet again.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Resizes before showing, so that the layout is made once for the size of the picture. The rounds
// of processEvents let queued layout, polish and paint work finish; a single round could leave
// events posted by the first one waiting. The skin is added to the name: "shop_shell_msg" in the
// dark skin becomes "shop_shell_msg_dark".
void grab(QWidget& w, const QString& name, Skins s) {
    w.resize(420, 760);
    w.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    w.grab().save(shotPath(name + (s == Skins::dark ? QStringLiteral("_dark") : QStringLiteral("_light"))));
}

// Builds one row of the chat list. A negative minutesAgo leaves the time unset, as for a store
// that was never written to; 60 * 26 gives a time 26 hours back. Times count from now, so the
// pictures show the same ages whenever they are taken.
ShopChatEntry chat(const char* id, const char* name, const char* preview, qint64 unread, qint64 minutesAgo) {
    ShopChatEntry e;
    e.merchantid = QString::fromLatin1(id);
    e.name = QString::fromLatin1(name);
    e.peer = QStringLiteral("880001");
    e.preview = QString::fromLatin1(preview);
    e.unread = unread;
    if (minutesAgo >= 0) e.at = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
    return e;
}

class Source : public ShopMsgSource {
public:
    bool failNext = false;
    QCoro::Task<QList<ShopChatEntry>> chats(ShopMsgCancelPtr) override {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // comes out where the task is awaited, as a failed request would.
        if (failNext) throw std::runtime_error("offline");
        ShopChatEntry closed = chat("12", "Teh Tarik Corner", "", 0, 60 * 30);
        closed.closed = true;
        closed.peer.clear();
        // Neither a name, a preview nor a time: the row has to be drawn from its id and the
        // unavailable mark.
        ShopChatEntry gone = chat("13", "", "", 0, -1);
        gone.unavailable = true;
        co_return QList<ShopChatEntry>{chat("10", "Kopi Kampung", "Thanks for your message. The store will get back to you shortly.", 2, 3),
                                       chat("11", "Batik Lane", "Your parcel left this morning", 120, 60 * 26), closed, gone};
    }
    QCoro::Task<QList<ShopNoticeDigest>> notices(ShopMsgCancelPtr) override {
        // The counts cover none, a single digit and three digits, so the pictures show how the
        // badge copes with each width.
        co_return QList<ShopNoticeDigest>{{ShopMsgCat::order, 2, false, QStringLiteral("Order 1024 was paid")},
                                          {ShopMsgCat::ship, 100, false, QStringLiteral("Your parcel is out for delivery")},
                                          {ShopMsgCat::promo, 0, false, QString()},
                                          {ShopMsgCat::bcast, 3, true, QStringLiteral("Year-end sale starts tonight")}};
    }
    QList<ShopChatEntry> remerge(const QList<ShopChatEntry>& entries) override { return entries; }
    QCoro::Task<> remove(QString) override { co_return; }
};

}  // namespace shop_shell_shots_test_detail

using namespace shop_shell_shots_test_detail;

class ShopShellShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry gets the address of a fixture member, so TearDown has to bind null before
        // texts is destroyed.
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        qApp->setStyleSheet(QString());
    }
    EnglishPack texts;
};

TEST_F(ShopShellShotsTest, Pictures) {
    // Shared, because the test keeps its own handle to turn failNext on and off while the shell is
    // using the same object.
    auto source = std::make_shared<Source>();
    ShopShellParts parts;
    parts.msgSource = [source] { return source; };
    parts.loggedIn = [] { return true; };
    parts.scanShown = [] { return true; };
    parts.meHeader = [](QWidget*) -> QWidget* {
        auto* l = new QLabel(QStringLiteral("Ada Tan · 1001"));
        l->setMinimumHeight(72);
        return l;
    };
    parts.catRows = [] {
        return QList<ShopMsgCatLook>{{ShopMsgCat::order, AppIcon::listAlt, zk::tr(QStringLiteral("shop_msg_order"))},
                                     {ShopMsgCat::ship, AppIcon::localShipping, zk::tr(QStringLiteral("shop_msg_ship"))},
                                     {ShopMsgCat::promo, AppIcon::campaign, zk::tr(QStringLiteral("shop_msg_promo"))},
                                     {ShopMsgCat::bcast, AppIcon::localOffer, zk::tr(QStringLiteral("shop_msg_bcast"))}};
    };
    parts.openNoticePrefs = [] {};
    // The skin is applied before the shell is built, and the inner block destroys that shell
    // before the next skin is set, so no page is carried over from light to dark.
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        {
            ShopShellArgs args;
            // Passed by address, so parts is declared outside the loop and outlives both shells.
            args.parts = &parts;
            args.routeTab = QStringLiteral("msg");
            ShopShellView shell(std::move(args));
            auto* tab = qobject_cast<ShopMsgTabView*>(shell.page(1));
            ASSERT_NE(tab, nullptr);
            // The chats arrive asynchronously; the picture must wait for the four scripted rows or
            // it would show the loading state.
            ASSERT_TRUE(spinUntil([&] { return tab->state().chats().size() == 4; }));
            grab(shell, QStringLiteral("shop_shell_msg"), s);
            // The failure has to follow a good load, otherwise there would be no earlier rows to
            // show under it. The flag goes back to false straight after the reload, because the
            // same source serves the first load of the next skin.
            source->failNext = true;
            await(tab->state().load());
            source->failNext = false;
            ASSERT_TRUE(tab->state().failed());
            grab(shell, QStringLiteral("shop_shell_msg_failed"), s);
            shell.onTab(3);
            grab(shell, QStringLiteral("shop_shell_me"), s);
        }
    }
}

}  // namespace zk::test
