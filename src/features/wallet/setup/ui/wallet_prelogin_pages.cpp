/*
 * Runs wallet creation or import as a pushed page and returns the resulting session to the
 * awaiting caller. open() copies the shared dependencies, replaces the actions that leave the
 * page, and builds the matching controller and view. Those actions and the bar's back action meet
 * in one shared Closer, which pops the route with a session or with nothing. The page starts the
 * controller before building the view and tears them down in the opposite order.
 */
#include "features/wallet/setup/ui/wallet_prelogin_pages.h"

#include "core/rx.h"
#include "core/translator.h"
#include "features/wallet/setup/ui/wallet_create_view.h"
#include "features/wallet/setup/ui/wallet_import_view.h"
#include "features/wallet/setup/wallet_create_controller.h"
#include "features/wallet/setup/wallet_import_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/root_navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace wallet_prelogin_pages_detail {

// What the page's close actions share: closed once, with the value the page's route gives back.
struct Closer {
    RootNavigator* navigator = nullptr;
    QPointer<QWidget> page;
    bool closed = false;
    void close(WalletPreloginSessionPtr session) {
        // The first close decides the result: if backWith and leave both fire, the second is
        // ignored. Nothing happens either while page is unset or once it is deleted.
        if (closed || !page) return;
        closed = true;
        // Later: the controller asking may still be on the stack.
        RootNavigator* nav = navigator;
        // The page is the timer's context object, so the pop is dropped if the page is deleted
        // before the timer fires.
        QTimer::singleShot(0, page.data(), [nav, session = std::move(session)] {
            // An empty std::any stands for no session; open() turns it back into a null pointer.
            nav->pop(session ? std::any(session) : std::any());
        });
    }
};

}  // namespace wallet_prelogin_pages_detail

WalletPreloginPage::WalletPreloginPage(QString titleKey, std::unique_ptr<WalletFlowController> controller,
                                       const ViewFactory& view, std::function<void()> back, QWidget* parent)
    : QWidget(parent), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("wallet_prelogin_page"));
    // The title must outlive the bar that reads it. destroyed is emitted from the QObject
    // destructor, after AppbarWidget's own destructor has run, so it is freed there.
    auto* title = new Rx<QString>(zk::tr(titleKey));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = title;
    WalletFlowController* c = m_controller.get();
    bar.backAction = [c, back = std::move(back)] {
        if (c->nativeBusy()) return;
        if (back) back();
    };
    auto* appbar = new AppbarWidget(std::move(bar));
    connect(appbar, &QObject::destroyed, [title] { delete title; });
    col->addWidget(appbar);
    // onInit comes before the view is built, so the view's constructor meets a controller that has
    // already started.
    m_controller->onInit();
    col->addWidget(view(*m_controller), 1);
}

WalletPreloginPage::~WalletPreloginPage() {
    // The view goes first: its widgets may hold words the close wipes.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Left to the base class, the children would be deleted after m_controller is gone, though the
    // view and the back action still refer to it. findChildren returned a separate list, so
    // deleting while looping is fine.
    for (QWidget* child : children) delete child;
    m_controller->onClose();
}

QCoro::Task<WalletPreloginSessionPtr> WalletPreloginPages::open(QString mode, WalletPreloginHandoffPtr handoff) {
    namespace d = wallet_prelogin_pages_detail;
    RootNavigator* navigator = m_navigator ? m_navigator() : nullptr;
    if (!navigator || !handoff) co_return WalletPreloginSessionPtr{};
    auto closer = std::make_shared<d::Closer>();
    closer->navigator = navigator;

    // This is a copy, so the overrides below leave the dependencies of the signed-in pages
    // unchanged.
    WalletSetupDeps deps = *m_deps;
    deps.leave = [closer] { closer->close({}); };
    deps.backWith = [closer](WalletPreloginSessionPtr session) { closer->close(std::move(session)); };
    deps.go = {};
    deps.shell = nullptr;
    deps.walletChanged = {};
    WalletPreloginStash* stash = m_stash;
    // Without a stash, discardStaged stays as it was in the copied dependencies.
    if (stash) deps.discardStaged = [stash](QString sn) { return stash->discard(std::move(sn)); };
    WalletFlowArgs args;
    args.prelogin = handoff;

    const bool import = mode == QLatin1String("import");
    std::unique_ptr<WalletFlowController> controller;
    WalletPreloginPage::ViewFactory view;
    if (import) {
        controller = std::make_unique<WalletImportController>(deps, args);
        // The cast relies on the controller made one line above; the two must be changed together.
        view = [](WalletFlowController& c) -> QWidget* { return new WalletImportView(static_cast<WalletImportController&>(c)); };
    } else {
        controller = std::make_unique<WalletCreateController>(deps, args);
        view = [](WalletFlowController& c) -> QWidget* { return new WalletCreateView(static_cast<WalletCreateController&>(c)); };
    }
    auto* page = new WalletPreloginPage(import ? QStringLiteral("wallet_login_import") : QStringLiteral("wallet_login_create"),
                                        std::move(controller), view, [closer] { closer->close({}); });
    // Until this is set, close() returns at once, so a leave asked for while the page is being
    // constructed has no effect.
    closer->page = page;
    const QString name = import ? QStringLiteral("wallet_login_import") : QStringLiteral("wallet_login_create");
    auto pushing = navigator->pushPlain(name, {}, page, {});
    const std::any result = co_await pushing;
    // The route may have ended without close(). Marking it closed keeps a late leave or backWith
    // from popping whatever page is then on top.
    closer->closed = true;
    // The pointer form of any_cast gives null for an empty or different value instead of throwing.
    if (const auto* session = std::any_cast<WalletPreloginSessionPtr>(&result)) co_return WalletPreloginSessionPtr(*session);
    co_return WalletPreloginSessionPtr{};
}

}  // namespace zk
