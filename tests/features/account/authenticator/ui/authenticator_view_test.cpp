#include "services/account/authenticator/authenticator_fakes.h"
#include "routing/app_pages.h"
#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/kv_box.h"
#include "core/net/http_provider.h"
#include "core/router/route.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "features/account/authenticator/ui/authenticator_view.h"
#include "support/manual_time.h"
#include "widgets/kit_ports.h"
#include "features/account/authenticator/ui/register_authenticator_page.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/clipboard/clipboard_guard_port.h"
#include "widgets/secure_clipboard.h"
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/elided_label.h"
#include "themes/themes.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QToolButton>

namespace zk::authenticator_test {
namespace {

// "12345678901234567890" (RFC 6238's SHA-1 seed) in base32.
const QString kViewRfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

class AuthenticatorViewTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        KvBox::setDirectory(m_dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        // The pages' store is this fixture's store.
        storeRef = Registry::instance().put<AuthenticatorStore>(std::move(store), {}, true);

        window = std::make_unique<QWidget>();
        central = new QWidget(window.get());
        window->resize(480, 800);
        central->resize(480, 800);
        host = new OverlayHost(central);
        Registry::instance().bind<OverlayHost>(host);
        kitPorts().overlay = host;  // the app's overlay, where the kit's dialogs open
        dialogs = Registry::instance().put<Dialogs>(std::make_unique<OverlayDialogs>(host));
        kitPorts().dialogs = dialogs;
        window->show();

        guard.setClipboard({[this] { return std::optional<QString>(board); }, [this](const QString& t) { board = t; }});
        // The guard clears on the test's timers; the page's code displays copy through it.
        guard.setTimerFactory(time.source().oneShot);
        guard.setForeground([this] { return &foreground; });
        kitPorts().clipboard = Registry::instance().put<SecureClipboard>(std::make_unique<ClipboardGuardPort>(&guard));
    }

    void TearDown() override {
        // The view goes first: it holds a reference to its controller.
        window.reset();
        QApplication::processEvents();
        ownedController.reset();
        Registry::instance().clear();
    }

    AuthenticatorController& makeController() {
        ownedController = std::make_unique<AuthenticatorController>(storeRef, time.source());
        return *ownedController;
    }

    AuthenticatorView* openPage(AuthenticatorController* c) {
        c->setTimeSync([]() -> QCoro::Task<bool> { co_return true; });
        c->setClipboardGuard(&guard);
        c->setDialogs(dialogs);
        c->onInit();
        auto* view = new AuthenticatorView(*c, host, central);
        view->resize(central->size());
        view->show();
        view->lower();
        QApplication::processEvents();
        return view;
    }

    template <typename T>
    T* child(const QString& name) const {
        QApplication::processEvents();
        return window->findChild<T*>(name);
    }
    QWidget* card(const QString& id) const {
        for (QWidget* w : window->findChildren<QWidget*>(id)) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    }

    QTemporaryDir m_dir;
    HttpProvider m_http{HttpProvider::Collaborators{}};
    AuthenticatorStore* storeRef = nullptr;
    Dialogs* dialogs = nullptr;
    std::unique_ptr<QWidget> window;
    QWidget* central = nullptr;
    OverlayHost* host = nullptr;
    test::ManualTime time{1111111109000};
    // The guard clears on the test's clock.
    ClipboardGuard guard{&time.clock};
    QString board;
    Rx<bool> foreground{true};
    std::unique_ptr<AuthenticatorController> ownedController;
};

TEST_F(AuthenticatorViewTest, ListsAddsByLinkAndByHandCopiesAndRemoves) {
    AuthenticatorController& controller = makeController();
    openPage(&controller);

    // Empty: only the empty state and the add button.
    ASSERT_TRUE(test::spinUntil([&] { return child<QWidget>(QStringLiteral("totp_empty"))->isVisible(); }));
    EXPECT_FALSE(child<QWidget>(QStringLiteral("totp_list"))->isVisible());
    auto* add = child<QPushButton>(QStringLiteral("totp_add"));
    ASSERT_NE(add, nullptr);

    // Add by an otpauth link.
    add->click();
    ASSERT_NE(child<QPushButton>(QStringLiteral("totp_paste_uri")), nullptr);
    child<QPushButton>(QStringLiteral("totp_paste_uri"))->click();
    auto* uri = child<QLineEdit>(QStringLiteral("totp_uri_input"));
    ASSERT_NE(uri, nullptr);
    uri->setText(QStringLiteral("otpauth://totp/ACME:alice?secret=") + kViewRfcSecret);
    child<QPushButton>(QStringLiteral("totp_uri_add"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return card(QStringLiteral("ACME:alice")) != nullptr; }));
    EXPECT_FALSE(host->hasOverlay());
    QWidget* alice = card(QStringLiteral("ACME:alice"));
    auto* display = alice->findChild<AppCodeDisplay*>(QStringLiteral("app_code_display"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(alice->findChild<QLabel*>(QStringLiteral("app_code_value"))->text(), QStringLiteral("081 804"));
    EXPECT_EQ(alice->findChild<ElidedLabel*>(QStringLiteral("app_code_label"))->fullText(), QStringLiteral("ACME (alice)"));
    EXPECT_EQ(display->remainingMs(), 1000);
    EXPECT_FALSE(child<QWidget>(QStringLiteral("totp_empty"))->isVisible());

    // Add by hand; the secret is normalised and the issuer defaults.
    child<QPushButton>(QStringLiteral("totp_add"))->click();
    child<QPushButton>(QStringLiteral("totp_input"))->click();
    auto* issuer = child<QLineEdit>(QStringLiteral("totp_issuer"));
    ASSERT_NE(issuer, nullptr);
    EXPECT_EQ(issuer->text(), QStringLiteral("Zem Ko"));
    issuer->clear();
    child<QLineEdit>(QStringLiteral("totp_account_name"))->setText(QStringLiteral("bob"));
    child<QLineEdit>(QStringLiteral("totp_secret"))->setText(QStringLiteral("jbsw y3dp-ehpk 3pxp"));
    child<QPushButton>(QStringLiteral("totp_manual_add"))->click();
    // The list is built anew; its cards show on a later turn.
    ASSERT_TRUE(test::spinUntil(
        [&] { return card(QStringLiteral("Zem Ko:bob")) != nullptr && card(QStringLiteral("ACME:alice")) != nullptr; }));
    EXPECT_EQ(storeRef->accounts().get().size(), 2);
    EXPECT_EQ(saved(), storeRef->accounts().get());

    // Remove after dragging the row aside and confirming.
    AppSwipeDelete* row = nullptr;
    for (QWidget* w = card(QStringLiteral("ACME:alice")); w && !row; w = w->parentWidget()) {
        row = qobject_cast<AppSwipeDelete*>(w);
    }
    ASSERT_NE(row, nullptr);
    row->open();
    row->action()->click();
    auto* ok = child<QPushButton>(QStringLiteral("confirm_dialog_ok"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    // The list is built anew: the new cards are shown on a later turn of the loop.
    ASSERT_TRUE(test::spinUntil([&] {
        return card(QStringLiteral("ACME:alice")) == nullptr && card(QStringLiteral("Zem Ko:bob")) != nullptr;
    }));
    EXPECT_EQ(ids(saved()), QStringList{QStringLiteral("Zem Ko:bob")});
}

TEST_F(AuthenticatorViewTest, ACopiedCodeLeavesTheClipboardWhenItsStepEnds) {
    AuthenticatorController& controller = makeController();
    openPage(&controller);
    controller.addFromUri(QStringLiteral("otpauth://totp/ACME:alice?secret=") + kViewRfcSecret);
    ASSERT_TRUE(test::spinUntil([&] { return card(QStringLiteral("ACME:alice")) != nullptr; }));

    struct Case {
        const char* name;
        QString code;  // the code of that moment
        qint64 leftMs;  // until its step ends
    };
    // The clock starts one second before a step ends; the second copy is made
    // right at the start of the next step, when the first one was cleared.
    const QList<Case> cases{
        {"one second before the step ends", QStringLiteral("081804"), 1000},
        {"at the start of the next step", QStringLiteral("050471"), 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::processEvents();
        board.clear();
        QWidget* alice = card(QStringLiteral("ACME:alice"));
        ASSERT_NE(alice, nullptr);
        alice->findChild<QToolButton*>(QStringLiteral("app_code_copy"))->click();
        EXPECT_EQ(board, c.code);
        EXPECT_EQ(guard.pendingText(), std::optional<QString>(c.code));
        // Still there a moment before the expiry, gone at it.
        time.advance(c.leftMs - 1);
        EXPECT_EQ(board, c.code);
        time.advance(1);
        EXPECT_EQ(board, QString());
        EXPECT_FALSE(guard.armed());
    }
}

TEST_F(AuthenticatorViewTest, AnInvalidManualEntryKeepsTheSheetOpen) {
    AuthenticatorController& controller = makeController();
    openPage(&controller);
    child<QPushButton>(QStringLiteral("totp_add"))->click();
    child<QPushButton>(QStringLiteral("totp_input"))->click();
    child<QLineEdit>(QStringLiteral("totp_account_name"))->setText(QStringLiteral("bob"));
    child<QLineEdit>(QStringLiteral("totp_secret"))->setText(QStringLiteral("JBSWY3DPEHPK3PX"));  // 9 bytes
    child<QPushButton>(QStringLiteral("totp_manual_add"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(host->hasOverlay());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("totp_manual_add"))->isEnabled());
    EXPECT_TRUE(storeRef->accounts().get().isEmpty());
}

// A sheet left open while its page's controller closes, then goes: its Add
// calls neither the closed controller nor the gone one.
TEST_F(AuthenticatorViewTest, ASheetOfAClosedControllerAddsNothing) {
    AuthenticatorController& controller = makeController();
    openPage(&controller);
    child<QPushButton>(QStringLiteral("totp_add"))->click();
    child<QPushButton>(QStringLiteral("totp_input"))->click();
    child<QLineEdit>(QStringLiteral("totp_account_name"))->setText(QStringLiteral("bob"));
    child<QLineEdit>(QStringLiteral("totp_secret"))->setText(QStringLiteral("JBSWY3DPEHPK3PXP"));
    controller.onClose();
    child<QPushButton>(QStringLiteral("totp_manual_add"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(storeRef->accounts().get().isEmpty()) << "closed";
    ownedController.reset();
    child<QPushButton>(QStringLiteral("totp_manual_add"))->click();
    QApplication::processEvents();
    EXPECT_TRUE(storeRef->accounts().get().isEmpty()) << "gone";
}

TEST_F(AuthenticatorViewTest, HidingThePageStopsTheTick) {
    AuthenticatorController& controller = makeController();
    AuthenticatorView* view = openPage(&controller);
    EXPECT_TRUE(controller.ticking());
    view->hide();
    EXPECT_FALSE(controller.ticking());
    view->show();
    EXPECT_TRUE(controller.ticking());
}

TEST_F(AuthenticatorViewTest, TheRouteBuildsItsControllerAndPage) {
    auto deps = std::make_shared<AuthenticatorPageDeps>();
    deps->controller.store = storeRef;
    deps->controller.time = time.source();
    deps->controller.clipboard = &guard;
    deps->controller.dialogs = dialogs;
    deps->overlay = host;
    registerAuthenticatorPage(deps);
    const RouteEntry* entry = nullptr;
    for (const auto& e : AppPages::root().children) {
        if (e->name == QLatin1String("/authenticator")) entry = e.get();
    }
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->page);
    ASSERT_EQ(entry->bindings.size(), 1u);
    RoutePage page;
    page.registry = &Registry::instance();  // as the app's router hands its pages
    entry->bindings.front().apply(page);
    std::unique_ptr<QWidget> view(entry->page(page, nullptr));
    auto* authView = qobject_cast<AuthenticatorView*>(view.get());
    ASSERT_NE(authView, nullptr);
    EXPECT_EQ(authView->controller(), &find<AuthenticatorController>());
    EXPECT_TRUE(authView->controller()->ticking());  // built through the registry, so initialised
}

}  // namespace
}  // namespace zk::authenticator_test
