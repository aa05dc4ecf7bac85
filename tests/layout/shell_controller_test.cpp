/*
 * Checks how a page's controller shares title, actions, menus, leadings and back guard with the
 * controller of the shell around it, using controllers alone, without shell views. A shell made
 * through a ShellSlot can be found by pages given the same slot: while it lives they read and
 * write its fields, otherwise their own. Writes made inside a FrameScheduler frame wait for its
 * end, so the order of registering and writing decides what the shell ends up with. The last tests
 * drive the guide controller's form check and its request to the login gate.
 */
#include "core/controller/controller_test_env.h"
#include "core/controller/frame_scheduler.h"
#include "layout/main_layout_controller.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace zk {
namespace {

// A type of its own, so that registering a page does not take the place of the shell, which is
// registered as MainLayoutController.
class MainPage : public MainLayoutController {
public:
    using MainLayoutController::MainLayoutController;
};

// The tooltip is the one thing that tells these actions apart; the icon is empty and the handler
// does nothing.
ActionItem action(const QString& tip) { return ActionItem(QIcon(), [] {}, tip); }

class ShellControllerTest : public ::testing::Test {
protected:
    ShellSlots shells;  // outlives the controllers
    test::ControllerEnv env;
    Registry& reg = Registry::instance();
};

// Walks one page through three states of its shell: not registered, registered lazily, and built.
// The page object stays the same, so the switch happens on access and not when the page is made.
TEST_F(ShellControllerTest, PageUsesOwnChromeUntilItsShellIsLive) {
    auto* page = reg.put(std::make_unique<MainPage>(&shells.main));
    // Not registered: own fields.
    page->setActions({action(QStringLiteral("a"))});
    EXPECT_EQ(page->actions().get().size(), 1);
    // Registered lazily but not built yet: still own fields.
    reg.lazyPut<MainLayoutController>([this] { return shells.main.make<MainLayoutController>(); });
    // Asking for the shell must not build it. The lazy factory has not run, so the slot is still
    // empty.
    EXPECT_EQ(page->shell(), nullptr);
    // Its base set the shell kind's title on its own field.
    EXPECT_EQ(page->title().get(), QStringLiteral("settings"));
    // Built: every chrome read goes to the shell.
    auto& shell = find<MainLayoutController>();
    EXPECT_EQ(page->shell(), &shell);
    // Addresses are compared, not values: the page hands out the shell's own field, so a view
    // bound to either one sees the same changes.
    EXPECT_EQ(&page->actions(), &shell.actions());
    EXPECT_EQ(&page->title(), &shell.title());
    EXPECT_EQ(shell.title().get(), QStringLiteral("settings"));
    // The shell never forwards to itself.
    EXPECT_EQ(shell.shell(), nullptr);
}

TEST_F(ShellControllerTest, DeferredSetterReachesShellLiveAtFrameEnd) {
    auto* page = reg.put(std::make_unique<MainPage>(&shells.main));
    {
        // Setters called while the frame is open are held until the closing brace. The shell is
        // registered after setMenus but before that point, so the held write has to pick its
        // target at the frame's end, not at the call.
        FrameScheduler::Frame frame;
        page->setMenus({MenuItem{QStringLiteral("m"), {}}});
        reg.put(shells.main.make<MainLayoutController>());
        // The shell is live by now, so an empty list shows that the write is still waiting.
        EXPECT_TRUE(page->menus().get().isEmpty());
    }
    auto& shell = find<MainLayoutController>();
    EXPECT_EQ(shell.menus().get().size(), 1);
    EXPECT_TRUE(page->menus().get().isEmpty() || &page->menus() == &shell.menus());
}

// Two held steps must run in order: the page's onInit asks for the shell to be cleared, then
// setActions asks for "new". In the other order the clearing would wipe the page's own action.
TEST_F(ShellControllerTest, EnteringPageClearsShellChromeThenSetsItsOwn) {
    auto& shell = *reg.put(shells.main.make<MainLayoutController>());
    shell.setActions({action(QStringLiteral("old"))});  // outside a frame: at once
    shell.setLeadings({action(QStringLiteral("old"))});
    TitleAvatar avatar;
    avatar.id = QStringLiteral("1");
    shell.setTitleAvatar(avatar);
    shell.setBackGuard(makeBackGuard([]() -> QCoro::Task<bool> { co_return true; }));
    {
        FrameScheduler::Frame frame;
        auto* page = reg.put(std::make_unique<MainPage>(&shells.main));  // onInit clears after the frame
        page->setActions({action(QStringLiteral("new"))});
        // Inside the frame the shell still shows the last page's chrome, so nothing flickers
        // through an empty state.
        EXPECT_EQ(shell.actions().get().front().tooltip(), QStringLiteral("old"));
    }
    ASSERT_EQ(shell.actions().get().size(), 1);
    EXPECT_EQ(shell.actions().get().front().tooltip(), QStringLiteral("new"));
    // Leadings, avatar and guard were not set by the new page, so they show that the clearing
    // covers more than the field being replaced.
    EXPECT_TRUE(shell.leadings().get().isEmpty());
    EXPECT_FALSE(shell.titleAvatar().get().has_value());
    EXPECT_EQ(shell.backGuard().get(), nullptr);
}

TEST_F(ShellControllerTest, ClearBackGuardRemovesOnlyTheInstalledOne) {
    auto& shell = *reg.put(shells.main.make<MainLayoutController>());
    auto* page = reg.put(std::make_unique<MainPage>(&shells.main));
    // Both guards have the same body and differ in identity alone. Clearing with other must leave
    // mine installed, so a page that leaves late cannot remove the guard of the page that followed
    // it.
    BackGuard mine = makeBackGuard([]() -> QCoro::Task<bool> { co_return false; });
    BackGuard other = makeBackGuard([]() -> QCoro::Task<bool> { co_return false; });
    page->setBackGuard(mine);
    EXPECT_EQ(shell.backGuard().get(), mine);
    page->clearBackGuard(other);
    EXPECT_EQ(shell.backGuard().get(), mine);
    page->clearBackGuard(mine);
    EXPECT_EQ(shell.backGuard().get(), nullptr);
}

// A scanner opened to pick a value. It holds the pay slot like other pay pages, but its
// touchesShell keeps the shell's chrome as it was.
class PickerScan : public PayLayoutController {
public:
    explicit PickerScan(const ShellSlot* slot) : PayLayoutController(nullptr, slot) {}
    bool touchesShell() const override { return false; }
};

TEST_F(ShellControllerTest, PickerInsidePayLeavesPayChromeAlone) {
    auto& shell = *reg.put(shells.pay.make<PayLayoutController>(nullptr));
    // The pay shell starts with the title "scan" and backHome on. The title is changed to "Pay"
    // below so that a reset to the default would show.
    EXPECT_EQ(shell.title().get(), QStringLiteral("scan"));
    EXPECT_TRUE(shell.backHome().get());
    shell.title().set(QStringLiteral("Pay"));
    shell.setLeadings({action(QStringLiteral("keep"))});
    reg.put(std::make_unique<PickerScan>(&shells.pay));
    EXPECT_EQ(shell.title().get(), QStringLiteral("Pay"));
    EXPECT_EQ(shell.leadings().get().size(), 1);
}

TEST_F(ShellControllerTest, ClosedShellLeavesPageWithItsOwnChrome) {
    reg.put(shells.main.make<MainLayoutController>());
    auto* page = reg.put(std::make_unique<MainPage>(&shells.main), QStringLiteral("tagged"));
    page->setActions({action(QStringLiteral("x"))});
    // The page outlives its shell here. Its action went to the shell's list and goes with it; the
    // page falls back to its own list, which was never filled.
    reg.remove<MainLayoutController>();
    EXPECT_EQ(page->shell(), nullptr);
    EXPECT_TRUE(page->actions().get().isEmpty());
}

}  // namespace
}  // namespace zk


#include "core/router/router.h"
#include "layout/guide_layout_controller.h"

namespace zk {
namespace {

// Counts requests through a pointer to the test's own counter, since the guide controller owns the
// field and the test keeps no pointer to it.
class CountingField : public AccountField {
public:
    int* chosen;
    explicit CountingField(int* c) : chosen(c) {}
    void onChooseCountry() override { ++*chosen; }
};

class FailingForm : public FormState {
public:
    bool ok = false;
    bool validate() override { return ok; }
};

// Notes each unlock request with its target instead of showing a lock. deferred can be switched
// between controllers to cover both answers.
class RecordingGate : public GuideLoginGate {
public:
    bool deferred = true;
    std::vector<std::optional<QString>> calls;
    bool appLockDeferred() const override { return deferred; }
    void unlockForLogin(std::optional<QString> then) override { calls.push_back(then); }
};

// Three submits take three ways out. With kind "phone" and no dial code the country is asked for
// and nothing is submitted; with "+60" the form refuses; once ok is true the callback runs, so
// submitted ends at 1.
TEST_F(ShellControllerTest, GuideFormCheckAsksForTheCountryThenValidates) {
    int chosen = 0;
    auto& guide = *reg.put(
        std::make_unique<GuideLayoutController>([&](GuideLayoutController&, Rx<QString>&, std::function<void()>) {
            return std::make_unique<CountingField>(&chosen);
        }));
    EXPECT_EQ(guide.title().get(), QStringLiteral("login"));
    EXPECT_EQ(guide.accountKind().get(), QStringLiteral("username"));
    int submitted = 0;
    guide.accountKind().set(QStringLiteral("phone"));
    EXPECT_FALSE(guide.onFormValid([&] { ++submitted; }));
    EXPECT_EQ(chosen, 1);
    guide.dialCode().set(QStringLiteral("+60"));
    FailingForm form;
    guide.setFormProvider(FormProvider{&form, [&] { return &form; }});
    EXPECT_FALSE(guide.onFormValid([&] { ++submitted; }));
    form.ok = true;
    EXPECT_TRUE(guide.onFormValid([&] { ++submitted; }));
    EXPECT_EQ(submitted, 1);
}

TEST_F(ShellControllerTest, GuideAsksForTheDeferredAppLockWithTheThenTarget) {
    // The raw pointer is kept to read the calls later; the registry owns the gate from the next
    // line on.
    auto* gate = new RecordingGate;
    reg.put<GuideLoginGate>(std::unique_ptr<GuideLoginGate>(gate));  // owns it
    auto root = std::make_shared<RouteEntry>();
    root->name = QStringLiteral("/");
    auto login = std::make_shared<RouteEntry>();
    login->name = QStringLiteral("/login");
    root->children = {login};
    Router router(root, Registry::instance());
    Registry::instance().bind<Router>(&router);
    // Opened before the guide controller is made, which takes its target from the current
    // location. "%2Fmain%2Fwallet" must arrive decoded as "/main/wallet".
    router.open(QStringLiteral("/login?then=%2Fmain%2Fwallet"));
    reg.put(std::make_unique<GuideLayoutController>(GuideLayoutController::AccountFieldFactory{}, gate));
    // The request comes on a later turn, so the test spins instead of checking at once.
    ASSERT_TRUE(test::spinUntil([&] { return !gate->calls.empty(); }));
    EXPECT_EQ(gate->calls.front().value_or(QString()), QStringLiteral("/main/wallet"));
    gate->deferred = false;
    // A tag of its own lets this second controller stand beside the first. The gate now says
    // nothing is deferred, so after a turn of the event loop the count must still be 1.
    reg.put(std::make_unique<GuideLayoutController>(GuideLayoutController::AccountFieldFactory{}, gate),
            QStringLiteral("second"));
    QCoreApplication::processEvents();
    EXPECT_EQ(gate->calls.size(), 1u);
}

}  // namespace
}  // namespace zk
