/*
 * Turns the wallet controller's current state into one widget page and replaces that page whenever
 * the state changes. Change signals lead through rebuildSoon() to a queued rebuild(), which picks
 * a page by wallet phase and swaps it into a stack; the build functions only read the controller
 * and keep no copy of its state. Taps travel the other way: callbacks call the controller, and its
 * changes come back as the next rebuild. Three things outlive a page: the pending flag, the scroll
 * offset and the asset rail's memory. The last two must be read from the old page before it is
 * swapped out.
 */
#include "features/wallet/home/ui/wallet_home_view.h"
#include "core/text/count_text.h"
#include "features/wallet/home/ui/wallet_home_rail.h"
#include "features/wallet/home/ui/wallet_home_source_row.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "models/wallet/common/wallet_chain_tabs_plan.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "widgets/ui/wallet_chain_tabs.h"
#include "page_parts/wallet/parts/ui/wallet_net_sheet.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/visibility_gate.h"

#include <QGraphicsOpacityEffect>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace wallet_home_view_detail {

QLabel* text(const QString& value, const QString& role = {}, const QString& name = {}) { return walletText(value, role, name); }

// The scale multiplies the label's own point size, so headings follow the base font: 10 points
// become 13 at the default 1.3 and 18 at the 1.8 used for the total.
QLabel* heading(const QString& value, qreal scale = 1.3) {
    QLabel* l = text(value);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The key is translated without placeholders, so a caller whose text needs values must call
// setText afterwards. The height of 40 is only a starting minimum: the refresh and rate-source
// buttons lower it to 28 and 24.
QPushButton* button(const QString& key, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(key));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    b->setMinimumHeight(40);
    return b;
}

// The action key decides the button: with no key there is none, with a key it serves as both the
// text key and the object name. A key with an empty callback gives a disabled button, unless busy
// is set. Passing the result of actionOr() straight in therefore works even when it is empty.
AppNotice* notice(const QString& name, const QString& message, bool warn, QString actionKey = {},
                  std::function<void()> action = {}, bool busy = false) {
    AppNoticeArgs args;
    args.icon = warn ? AppIcon::warning : AppIcon::info;
    args.warn = warn;
    args.message = message;
    args.valueKey = name;
    // Without a callback the button stays, disabled.
    if (!actionKey.isEmpty()) {
        args.actionLabel = zk::tr(actionKey);
        args.actionKey = actionKey;
        args.onAction = std::move(action);
    }
    args.busy = busy;
    // Tests args.onAction and not action, because action has been moved from by now and its
    // content is unspecified. Busy is left out since the notice receives that flag itself.
    const bool inert = !actionKey.isEmpty() && !args.onAction && !busy;
    auto* notice = new AppNotice(args);
    // The button is found by its object name, so other buttons inside the notice keep their state.
    if (inert)
        for (QPushButton* b : notice->findChildren<QPushButton*>())
            if (b->objectName() == actionKey) b->setEnabled(false);
    return notice;
}

// Hands back the scroll area as the page and its content layout through col. rebuild() recognises
// such pages by casting to QScrollArea, so a page made here gets its scroll position saved and
// restored.
QWidget* column(QVBoxLayout*& col, QScrollArea** scrollOut = nullptr) {
    QScrollArea* scroll = walletScrollColumn(col, {640, 16, 24});
    if (scrollOut) *scrollOut = scroll;
    return scroll;
}

// A missing amount gives "--", which keeps unknown apart from zero. Decimals outside 0 to
// kMaxDecimals return the raw string unchanged; without that test the cast to int could wrap,
// turning 4294967298 into 2 and showing a wrong amount.
QString amountText(const std::optional<QString>& amount, qint64 decimals) {
    if (!amount) return QStringLiteral("--");
    if (decimals < 0 || decimals > AmountFormat::kMaxDecimals) return *amount;
    return AmountFormat::trimmed(*amount, int(decimals));
}

}  // namespace wallet_home_view_detail

// The controller is held by reference and its address is captured in callbacks all over this
// class, so it must outlive the view.
WalletHomeView::WalletHomeView(WalletController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_home_view"));
    m_stack = new QStackedWidget;
    // Callbacks capture this pointer and not a page widget, so they hold nothing that a rebuild
    // replaces.
    WalletController* c = &controller;
    // The hide callback comes first and the show callback second; swapped, the controller would
    // take a visible page for a hidden one. The gate wraps the whole stack, so it stays in place
    // while pages come and go.
    m_gate = new VisibilityGate(m_stack, [c] { c->onHidden(); }, [c] { c->onShown(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_gate);
    m_controller.phase().changes(this, [this](WalletPhase) { rebuildSoon(); });
    m_controller.revision().changes(this, [this](int) { rebuildSoon(); });
    // A value that should repaint the page by itself belongs in this list. Others the pages read,
    // such as source, tabKey, fiat and showZero, cause no rebuild here on their own: they appear
    // when the phase, the revision or a listed notifier changes too.
    for (RxNotifier* n : {m_controller.error().notifier(), m_controller.fellBack().notifier(),
                          m_controller.configError().notifier(), m_controller.addressError().notifier(),
                          m_controller.registering().notifier(), m_controller.needsRepair().notifier(),
                          m_controller.relayCount().notifier(), m_controller.otherNetPending().notifier(),
                          m_controller.busyText().notifier(), m_controller.soft().notifier(),
                          m_controller.extPending().notifier(), m_controller.extOrphan().notifier(),
                          m_controller.extAlerts().notifier(), m_controller.extChangedAddress().notifier(),
                          m_controller.localSetup().notifier(), m_controller.adoptPending().notifier(),
                          m_controller.adoptBusy().notifier()}) {
        // The view is the context object, so these connections end with it.
        connect(n, &RxNotifier::changed, this, [this] { rebuildSoon(); });
    }
    // Called directly and not queued, so the stack already holds a page when the constructor
    // returns.
    rebuild();
}

// Merges a burst of changes into one rebuild: the first call sets the flag and posts the work,
// later calls return until rebuild() clears it. If phase, error and busyText change in one
// handler, the page is built once, after all three have their new values.
void WalletHomeView::rebuildSoon() {
    if (m_pending) return;
    m_pending = true;
    // Queued because the change may come from a click on a button inside the current page; that
    // handler must return before its page is replaced. With the view as context, a posted call is
    // dropped if the view is destroyed first.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Works in a fixed order: read what must survive from the old page, build the new one, move the
// focus, swap, then restore the scroll position.
void WalletHomeView::rebuild() {
    namespace d = wallet_home_view_detail;
    // Cleared before building, so a change signalled while the page is being built posts another
    // rebuild and is not lost.
    m_pending = false;
    // Pages without a scroll area, such as loading and error, leave m_scroll alone. The position
    // thus survives a wallet page that gives way to loading and then returns.
    if (auto* old = qobject_cast<QScrollArea*>(m_stack->currentWidget())) m_scroll = old->verticalScrollBar()->value();
    if (QWidget* old = m_stack->currentWidget())
        if (auto* rail = old->findChild<WalletAssetRail*>()) {
            // Kept in the view because the rail goes with its page; buildAssets() hands it to the
            // next rail. A page without a rail leaves the previous memory in place.
            m_railMemory = rail->memory();
            // A lock that carries pixels overrides the scroll bar value saved just above, so this
            // has to run after it.
            if (!m_railMemory.lock.isEmpty() && m_railMemory.lockPixels) m_scroll = *m_railMemory.lockPixels;
        }
    QWidget* page = nullptr;
    // The page starts as null and each case sets it. A new phase needs its own case, or
    // walletSwapPage() receives null.
    switch (m_controller.phase().get()) {
    case WalletPhase::loading: {
        page = new QWidget;
        page->setObjectName(QStringLiteral("wallet_busy"));
        auto* col = new QVBoxLayout(page);
        // A stretch of 1 here against 2 at the end places the logo and text a third of the way
        // down the free height: 300 spare pixels split into 100 above and 200 below.
        col->addStretch(1);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
        // busyText is compared with one known key and is not itself shown. Any other value, an
        // empty one included, falls back to the general reading text.
        const bool checking = m_controller.busyText().get() == QLatin1String("wallet_checking_env");
        QLabel* busy = d::text(checking ? zk::tr(QStringLiteral("wallet_checking_env")) : zk::tr(QStringLiteral("wallet_reading")),
                               QStringLiteral("secondary"));
        busy->setAlignment(Qt::AlignCenter);
        col->addWidget(busy);
        col->addStretch(2);
        break;
    }
    case WalletPhase::error: {
        AppErrorStateArgs args;
        args.message = m_controller.error().get();
        args.retryKey = QStringLiteral("wallet_retry");
        WalletController* c = &m_controller;
        args.onRetry = [c] { c->reload(); };
        page = new AppErrorState(args);
        page->setObjectName(QStringLiteral("wallet_error"));
        break;
    }
    case WalletPhase::empty:
        // An external wallet chosen on an empty home shows its holdings.
        page = m_controller.source().get().isExternal() ? buildWallet() : buildEmpty();
        break;
    // Both phases share one page; the builders test for readOnly themselves where the two differ.
    case WalletPhase::readOnly:
    case WalletPhase::ready:
        page = buildWallet();
        break;
    }
    // Focus inside the outgoing page is taken over by the view before the swap. Otherwise Qt would
    // pass it along the focus chain once the focused widget is hidden or destroyed, to a widget
    // the user did not choose.
    QWidget* focus = focusWidget();
    if (focus && m_stack->isAncestorOf(focus)) setFocus();
    // Past this call the old page must not be touched; its scroll value, rail memory and focus
    // have all been dealt with above.
    walletSwapPage(m_stack, page);
    if (auto* scroll = qobject_cast<QScrollArea*>(page)) {
        const int at = m_scroll;
        // Deferred because a new page has no scroll range until it is laid out: setting 400 on a
        // range of 0 to 0 would be clamped to 0. The scroll area is the context object, so the
        // call is dropped if this page is replaced before it runs.
        QMetaObject::invokeMethod(scroll, [scroll, at] { scroll->verticalScrollBar()->setValue(at); }, Qt::QueuedConnection);
    }
}

// The page for an account with no wallet while no external source is chosen. From top to bottom:
// notices and unfinished work, the payer source if there is one to speak of, the introduction,
// then the ways to get a wallet.
QWidget* WalletHomeView::buildEmpty() {
    namespace d = wallet_home_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    page->setObjectName(QStringLiteral("wallet_empty"));
    // The layout's own spacing is zero so that the gap() calls alone set the distances; a default
    // spacing would be added to them.
    col->setSpacing(0);
    WalletController* c = &m_controller;
    const auto gap = [&col](int points) { col->addSpacing(points); };
    // Keys kept in software on this device.
    const bool soft = m_controller.soft().get();
    if (QWidget* notices = walletSoftNotices(!soft, std::nullopt, false)) col->addWidget(notices);
    addOtherNetNotice(col);
    // The wallet made at sign-in waits to join this account: finish it or give it up.
    if (m_controller.adoptPending().get()) {
        // One flag closes both ways out while the joining runs: the resume callback is empty, the
        // notice is shown busy and the abandon button is disabled, so finishing and giving up
        // cannot be started together.
        const bool busy = m_controller.adoptBusy().get();
        col->addWidget(d::notice(QStringLiteral("wallet_login_pending"), zk::tr(QStringLiteral("wallet_login_resume_notice")), true,
                                 QStringLiteral("wallet_login_resume"), busy ? std::function<void()>{} : [c] { c->resumeAdoptNow(); },
                                 busy));
        auto* abandon = new QPushButton(zk::tr(QStringLiteral("wallet_login_abandon")));
        abandon->setObjectName(QStringLiteral("wallet_login_abandon"));
        abandon->setProperty("variant", QStringLiteral("text"));
        abandon->setEnabled(!busy);
        connect(abandon, &QPushButton::clicked, this, [c] { c->abandonAdoptNow(); });
        col->addWidget(abandon, 0, Qt::AlignRight);
        gap(12);
    }
    // On an empty home the source row is asked for only if there is a source, an unbound payment,
    // an alert or a list error to show. buildWallet() asks for it each time and relies on the null
    // result alone.
    const bool listed = !m_controller.sources().isEmpty() || !m_controller.extOrphan().get().isEmpty() ||
                        !m_controller.extAlerts().get().isEmpty() || m_controller.showExtListError();
    if (QWidget* row = listed ? walletHomeSourceRow(m_controller) : nullptr) {
        col->addWidget(row);
        gap(12);
    }

    gap(24);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("wallet_intro_icon"));
    icon->setPixmap(AppIcons::pixmap(AppIcon::wallet, presentThemeColor().primary(), 56, devicePixelRatioF()));
    // The fixed size with scaled contents holds the icon at 56 by 56 layout units whatever the
    // pixel size of the pixmap, which is made for this screen's pixel ratio.
    icon->setFixedSize(56, 56);
    icon->setScaledContents(true);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    gap(16);
    QLabel* title = d::heading(zk::tr(QStringLiteral("wallet_intro_title")));
    title->setObjectName(QStringLiteral("wallet_intro"));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    gap(10);
    QLabel* desc = d::text(zk::tr(QStringLiteral("wallet_intro_desc")), QStringLiteral("secondary"), QStringLiteral("wallet_intro_desc"));
    desc->setAlignment(Qt::AlignCenter);
    col->addWidget(desc);
    gap(24);

    // Keys in software: the risk statements come before any wallet is made.
    if (soft) {
        // This replaces both create and import: with keys in software, neither is offered on this
        // page, so the introduction with its statements cannot be passed by.
        QPushButton* enable = d::button(QStringLiteral("wallet_soft_enable"), QStringLiteral("wallet_soft_enable"), QStringLiteral("filled"));
        // actionOr() may return an empty function. The same result sets the enabled state and
        // guards the connect, since calling an empty std::function would throw on a click.
        const std::function<void()> open = m_controller.actionOr(RouteId::mainWalletSoftIntro, [c] { c->openSoftIntro(); });
        enable->setEnabled(static_cast<bool>(open));
        if (open) connect(enable, &QPushButton::clicked, this, open);
        col->addWidget(enable);
    } else {
        QPushButton* create = d::button(QStringLiteral("wallet_create"), QStringLiteral("wallet_create"), QStringLiteral("filled"));
        QPushButton* import = d::button(QStringLiteral("wallet_import"), QStringLiteral("wallet_import"), QStringLiteral("outlined"));
        // Connected whether or not the route exists: a disabled button emits no clicked signal, so
        // the enabled state set below is enough to hold these back.
        connect(create, &QPushButton::clicked, this, [c] { c->openCreate(); });
        connect(import, &QPushButton::clicked, this, [c] { c->openImport(); });
        create->setEnabled(m_controller.routeRegistered(RouteId::mainWalletCreate));
        import->setEnabled(m_controller.routeRegistered(RouteId::mainWalletImport));
        col->addWidget(create);
        gap(12);
        col->addWidget(import);
    }
    if (m_controller.extAvailable()) {
        gap(12);
        col->addWidget(walletHomeExtConnectButton(m_controller));
    }
    gap(8);
    QPushButton* relay = d::button(QStringLiteral("wallet_relay_create"), QStringLiteral("wallet_relay_create"), QStringLiteral("text"));
    // Same pattern as the software entry above: an empty result leaves the button visible but
    // disabled and unconnected.
    const std::function<void()> ask = m_controller.actionOr(RouteId::mainWalletRelayCreate, [c] { c->openRelayCreate(); });
    relay->setEnabled(static_cast<bool>(ask));
    if (ask) connect(relay, &QPushButton::clicked, this, ask);
    col->addWidget(relay, 0, Qt::AlignHCenter);
    if (QWidget* entry = relayEntry()) {
        gap(12);
        col->addWidget(entry);
    }
    // Takes up the height left over, so the content stays at the top when the window is taller
    // than the page.
    col->addStretch(1);
    return page;
}

// The other-net notice; its action only where the other net can be opened.
void WalletHomeView::addOtherNetNotice(QVBoxLayout* col) {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    // With a count of zero nothing is added, not even the spacing, so the column above and below
    // closes up.
    if (const int pending = m_controller.otherNetPending().get(); pending > 0) {
        // Each net has its own complete sentence instead of a net name put into a shared one. With
        // 3 payments pending on testnet, the testnet text is used with a count of 3.
        const bool otherIsTestnet = m_controller.otherNet() == WalletNet::testnet;
        const bool open = m_controller.canOpenOtherNet();
        const QString text = zk::trCount(otherIsTestnet ? QStringLiteral("wallet_other_net_pending_testnet")
                                                        : QStringLiteral("wallet_other_net_pending_mainnet"),
                                         pending, {}, QStringLiteral("count"));
        // When the other net cannot be opened, no action key is passed and the notice has no
        // button at all. This differs from the entries built on actionOr(), which keep a disabled
        // button.
        col->addWidget(open ? d::notice(QStringLiteral("wallet_other_net_pending"), text, true, QStringLiteral("wallet_other_net_view"),
                                        [c] { c->openOtherNet(); })
                            : d::notice(QStringLiteral("wallet_other_net_pending"), text, true));
        col->addSpacing(12);
    }
}

// The entry to the requests of this account's devices; none without their page.
QWidget* WalletHomeView::relayEntry() {
    // Callers must expect null and add spacing only after testing for it.
    if (!m_controller.routeRegistered(RouteId::mainWalletRelayList)) return nullptr;
    WalletController* c = &m_controller;
    AppActionRowArgs args;
    args.label = zk::tr(QStringLiteral("wallet_relay_requests"));
    args.icon = AppIcon::devices;
    args.chevron = true;
    args.onTap = [c] { c->openRelayList(); };
    // Zero card margins let the row, and with it the tap area, reach the edges of the card.
    auto* card = new AppFormCard({new AppActionRow(args)}, QMargins(0, 0, 0, 0));
    card->setObjectName(QStringLiteral("wallet_relay_entry"));
    return card;
}

// Under the chain tabs, above the tab's body: what kept the page from reading the addresses or the configuration.
QWidget* WalletHomeView::buildErrors() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    // The address error and the note about missing registered addresses concern this account's own
    // wallet, so they are hidden while an external source is shown. The configuration error
    // applies to both.
    const bool local = !m_controller.source().get().isExternal();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_page_errors"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Tracks whether anything was added, so that the caller gets null instead of an empty box that
    // would still take up layout spacing.
    bool any = false;
    if (local && !m_controller.addressError().get().isEmpty()) {
        col->addSpacing(12);
        col->addWidget(d::notice(QStringLiteral("wallet_addr_error"), m_controller.addressError().get(), true,
                                 QStringLiteral("wallet_retry"), [c] { c->reload(); }));
        any = true;
    }
    // Only a read-only device gets this: it depends on addresses registered elsewhere, so an empty
    // list leaves it nothing to show. It can appear together with the address error above.
    if (local && m_controller.phase().get() == WalletPhase::readOnly && m_controller.addresses().get().isEmpty()) {
        auto* none = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("wallet_no_registered")));
        none->setObjectName(QStringLiteral("wallet_no_registered"));
        col->addWidget(none);
        any = true;
    }
    if (!m_controller.configError().get().isEmpty()) {
        col->addSpacing(16);
        // Retries the configuration alone, while the address error above reloads everything
        // through reload(). buildAssets() makes the same configuration test and ends the page
        // below this notice.
        col->addWidget(d::notice(QStringLiteral("wallet_config_error"), m_controller.configError().get(), true,
                                 QStringLiteral("wallet_retry"), [c] { c->retryConfig(); }));
        any = true;
    }
    if (any) return box;
    // The box has no parent yet, so nothing else would free it; its layout goes with it.
    delete box;
    return nullptr;
}

// The top column above the payer source: software-vault notices, banners, the other-net notice.
void WalletHomeView::addNotices(QVBoxLayout* col) {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    // Each block carries its own gap below it, so a notice that is left out leaves no hole in the
    // column.
    const auto spaced = [col](QWidget* w) {
        col->addWidget(w);
        col->addSpacing(12);
    };
    // The local wallet's notices and banners say nothing about an external one.
    if (!m_controller.source().get().isExternal()) {
        if (QWidget* notices = walletSoftNotices(!m_controller.soft().get(), std::nullopt, false)) col->addWidget(notices);
        // Most of the conditions below turn on this. A read-only device skips the request banner,
        // the backup reminder and the registration warning, and gets the read-only hint instead.
        const bool readOnly = m_controller.phase().get() == WalletPhase::readOnly;
        // The banner's callback comes from actionOr(), so without the request list page the banner
        // still shows the count but its button is disabled.
        if (!readOnly && m_controller.relayCount().get() > 0)
            spaced(d::notice(QStringLiteral("wallet_relay_banner"),
                             zk::trCount(QStringLiteral("wallet_relay_banner"), m_controller.relayCount().get(), {},
                                         QStringLiteral("count")),
                             true, QStringLiteral("wallet_relay_banner_open"),
                             m_controller.actionOr(RouteId::mainWalletRelayList, [c] { c->openRelayList(); })));
        if (readOnly) {
            spaced(d::notice(QStringLiteral("wallet_read_only"), zk::tr(QStringLiteral("wallet_read_only_hint")), false,
                             QStringLiteral("wallet_relay_create"),
                             m_controller.actionOr(RouteId::mainWalletRelayCreate, [c] { c->openRelayCreate(); })));
            // Held in a local so that begin() and end() below belong to the same list; two
            // separate calls to sources() could return two different lists.
            const QList<WalletSource> sources = m_controller.sources();
            // The connect button is offered here only until the first external source is listed.
            const bool externalListed = std::any_of(sources.begin(), sources.end(), [](const WalletSource& s) { return s.isExternal(); });
            if (m_controller.extAvailable() && !externalListed) spaced(walletHomeExtConnectButton(m_controller));
        }
        // Shown in the read-only phase too, unlike the next two. Repairing and registering again
        // both call retryRegister() and share the registering flag, so one running attempt shows
        // both notices as busy.
        if (m_controller.needsRepair().get())
            spaced(d::notice(QStringLiteral("wallet_needs_repair"), zk::tr(QStringLiteral("wallet_needs_repair")), false,
                             QStringLiteral("wallet_repair_now"), [c] { c->retryRegister(); }, m_controller.registering().get()));
        // Left out when read-only, because such a device holds no keys and so has nothing to back
        // up.
        if (!readOnly && !m_controller.backedUp().get())
            spaced(d::notice(QStringLiteral("wallet_not_backed_up"), zk::tr(QStringLiteral("wallet_not_backed_up")), true,
                             QStringLiteral("wallet_backup_now"), m_controller.actionOr(RouteId::mainWalletBackup, [c] { c->openBackup(); })));
        // The names are joined first and then put in upper case, so a list of evm and btc reads
        // "EVM, BTC". An empty list means there is nothing left to register.
        if (!readOnly && !m_controller.unregistered().get().isEmpty())
            spaced(d::notice(QStringLiteral("wallet_unregistered"),
                             zk::tr(QStringLiteral("wallet_unregistered"),
                                    {{QStringLiteral("chains"), m_controller.unregistered().get().join(QStringLiteral(", ")).toUpper()}}),
                             true, QStringLiteral("wallet_register_retry"), [c] { c->retryRegister(); },
                             m_controller.registering().get()));
    }
    // Outside the local-wallet branch on purpose: payments waiting on the other net are announced
    // whichever source is shown.
    addOtherNetNotice(col);
}

// Below the payer source: the fall-back and the testnet's missing prices.
void WalletHomeView::addNetLines(QVBoxLayout* col) {
    namespace d = wallet_home_view_detail;
    // The two notices are independent and can appear together, for instance after falling back to
    // a net that has no prices.
    if (m_controller.fellBack().get()) {
        col->addWidget(d::notice(QStringLiteral("wallet_net_fell_back"), zk::tr(QStringLiteral("wallet_net_fell_back")), false));
        col->addSpacing(12);
    }
    // The same unpriced() test makes buildTotal() show a reason in place of a figure, so this
    // notice and that line come and go together.
    if (m_controller.unpriced()) {
        col->addWidget(d::notice(QStringLiteral("wallet_net_testnet_notice"), zk::tr(QStringLiteral("wallet_net_testnet_notice")), true));
        col->addSpacing(12);
    }
}

// Shared by the ready and read-only phases and by an empty home with an external source chosen, so
// no step here may assume that a local wallet exists.
QWidget* WalletHomeView::buildWallet() {
    namespace d = wallet_home_view_detail;
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = nullptr;
    QWidget* page = d::column(col, &scroll);
    page->setObjectName(QStringLiteral("wallet_ready"));
    // Pulling the wallet page down (the mouse drags it too) reads everything again.
    WalletController* home = &m_controller;
    // The result of refreshAll() is returned so that the pull gesture receives it. The helper is
    // given the scroll area and is not placed in the column.
    auto* pull = new PullRefresh(scroll, [home] { return home->refreshAll(false); });
    pull->setObjectName(QStringLiteral("wallet_pull"));
    addNotices(col);
    if (QWidget* row = walletHomeSourceRow(m_controller)) col->addWidget(row);
    addNetLines(col);
    col->addWidget(buildTotal());
    if (QWidget* pending = walletHomeExtPendingNotice(m_controller)) col->addWidget(pending);
    // Both tests are needed: the phase describes the local wallet and can be read-only while an
    // external source is on screen, and then the local device's requests do not belong on the
    // page.
    const bool readOnlyLocal = m_controller.phase().get() == WalletPhase::readOnly && !m_controller.source().get().isExternal();
    if (readOnlyLocal) {
        // This device asks the key-holding one to sign: its requests are one tap away.
        if (QWidget* entry = relayEntry()) col->addWidget(entry);
    }
    col->addWidget(buildAssets());
    col->addStretch(1);
    return page;
}

// The card holds the title row, then a figure or the reason for its absence, then lines that
// qualify the figure, and last the round action entries.
QWidget* WalletHomeView::buildTotal() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_total"));
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    // An empty currency is allowed for: the title then uses a text without the placeholder.
    const QString fiat = m_controller.fiat().get().toUpper();
    QLabel* title = d::text(fiat.isEmpty() ? zk::tr(QStringLiteral("wallet_total_bare"))
                                           : zk::tr(QStringLiteral("wallet_total"), {{QStringLiteral("fiat"), fiat}}),
                            QStringLiteral("secondary"), QStringLiteral("wallet_total_title"));
    // Wrapping is off so the title stays on one line while the stretch of 1 gives it the width
    // left by the net badge and the refresh button.
    title->setWordWrap(false);
    topRow->addWidget(title, 1);
    // The net badge in a tap target of at least 48 by 48; it opens the net sheet.
    auto* net = new QToolButton;
    net->setObjectName(QStringLiteral("wallet_net_badge"));
    net->setAutoRaise(true);
    net->setCursor(Qt::PointingHandCursor);
    net->setToolTip(zk::tr(QStringLiteral("wallet_switch_net")));
    // The button has no text of its own, only a badge inside it, so assistive tools need the net's
    // name from here.
    net->setAccessibleName(walletNetLabel(m_controller.homeNet()));
    auto* netRow = new QHBoxLayout(net);
    netRow->setContentsMargins(4, 4, 4, 4);
    netRow->addWidget(walletNetBadge(m_controller.homeNet()), 0, Qt::AlignCenter);
    // QToolButton computes its size from its own text and icon and ignores a layout placed inside
    // it, so the width is read from that layout, after the badge is in it. A hint of 70 gives a
    // width of 70, a hint of 30 gives 48.
    net->setMinimumSize(std::max(48, netRow->sizeHint().width()), 48);
    connect(net, &QToolButton::clicked, this, [c] { c->chooseNet(); });
    topRow->addWidget(net);
    auto* refresh = d::button(QStringLiteral("wallet_refresh"), QStringLiteral("wallet_refresh"), QStringLiteral("text"));
    refresh->setMinimumHeight(28);
    connect(refresh, &QPushButton::clicked, this, [c] { c->pullToRefresh(); });
    topRow->addWidget(refresh);
    card->addChild(top);

    // The total line: the first reason there is no figure, else the figure.
    const WalletTotals totals = m_controller.totals();
    // An empty reason means that a figure can be shown; the code below tests it twice, so each
    // branch that blocks the figure must set it.
    QString reason;
    QString reasonKey;
    // The order is the priority: a net without prices wins over an empty price list, and that wins
    // over a currency without a quote. Only the first match is shown, and each has its own object
    // name so they can be told apart.
    if (m_controller.unpriced()) {
        reason = zk::tr(QStringLiteral("wallet_net_unpriced"));
        reasonKey = QStringLiteral("wallet_total_unpriced");
    } else if (m_controller.pricesEmpty()) {
        reason = zk::tr(QStringLiteral("wallet_prices_empty"));
        reasonKey = QStringLiteral("wallet_total_prices_empty");
    } else if (m_controller.fiatNoQuote()) {
        reason = zk::tr(QStringLiteral("wallet_fiat_no_quote"), {{QStringLiteral("fiat"), fiat}});
        reasonKey = QStringLiteral("wallet_total_no_quote");
    }
    if (!reason.isEmpty()) {
        QLabel* line = d::text(reason, QStringLiteral("secondary"), reasonKey);
        QFont f = line->font();
        f.setPointSizeF(KitTextScale::points(12));
        line->setFont(f);
        card->addChild(line);
    } else {
        // Missing cents give "--", while a total of zero cents is still formatted as a figure.
        QLabel* value = d::heading(totals.cents ? WalletFiat::format(*totals.cents) : QStringLiteral("--"), 1.8);
        value->setObjectName(QStringLiteral("wallet_total_amount"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        card->addChild(value);
    }
    // Lines about a figure only where there is one.
    if (reason.isEmpty() && totals.cents) {
        if (const std::optional<WalletFx> fx = m_controller.fxSource()) {
            // The rate's source identifier stands in when it has no display name, so the line does
            // not end up blank.
            const QString name = fx->name.isEmpty() ? fx->source : fx->name;
            auto* source = d::button(QStringLiteral("wallet_fx_source"), QStringLiteral("wallet_fx_source"), QStringLiteral("link"));
            // button() has already set the translation of this key without a name; this puts in
            // the text with the placeholder filled.
            source->setText(zk::tr(QStringLiteral("wallet_fx_source"), {{QStringLiteral("name"), name}}));
            source->setProperty("flush", true);
            source->setProperty("faint", true);
            source->setMinimumHeight(24);
            // Without a URL the source is still named, but as a disabled button, so the click
            // handler connected below cannot fire.
            source->setEnabled(!fx->url.isEmpty());
            connect(source, &QPushButton::clicked, this, [c] { c->openFxSource(); });
            // Under the figure, at its left edge.
            card->column()->addWidget(source, 0, Qt::AlignLeft);
        }
        // This line and the next are separate tests and can both appear: the total may leave out
        // assets whose balance is unknown as well as assets that have no price.
        if (totals.noBalance) card->addChild(d::text(zk::tr(QStringLiteral("wallet_total_no_balance")), QStringLiteral("secondary"), QStringLiteral("wallet_total_no_balance")));
        if (totals.noPrice) card->addChild(d::text(zk::tr(QStringLiteral("wallet_total_partial")), QStringLiteral("secondary"), QStringLiteral("wallet_total_no_price")));
    }
    card->column()->addSpacing(16);
    card->addChild(buildActions());
    return card;
}

// The entries are first collected as plain records and then turned into widgets in one loop, so
// local and external wallets differ only in the list. Its order is the order on screen.
QWidget* WalletHomeView::buildActions() {
    WalletController* c = &m_controller;
    // run may be empty, which marks an entry that is shown but cannot be used. The object name is
    // a string literal read as Latin-1.
    struct Action {
        QString label;
        const char* name;
        AppIcon icon;
        std::function<void()> run;
    };
    QList<Action> actions;
    // An external wallet receives and lists its history at its own address, sends through its
    // own flow and is managed on its detail page.
    if (const std::optional<WalletSource> ext = m_controller.extSource()) {
        // Copied so that the lambdas can capture their own value; ext is gone when this branch
        // ends, but the taps come later.
        const WalletSource source = *ext;
        // These entries skip actionOr(), so unlike the local ones they are not tied to a
        // registered route. The tab key is read when the entry is tapped, not when the page is
        // built, so receive and history open for the tab selected at that time.
        actions = {
            {zk::tr(QStringLiteral("wallet_receive")), "wallet_act_receive", AppIcon::qrCode, [c] { c->openReceive(c->tabKey().get()); }},
            {zk::tr(QStringLiteral("wallet_send")), "wallet_act_send", AppIcon::arrowForward, [c, source] { c->openExtSend(source); }},
            {zk::tr(QStringLiteral("wallet_history")), "wallet_act_history", AppIcon::history, [c] { c->openHistory(c->tabKey().get()); }},
            {zk::tr(QStringLiteral("wallet_settings")), "wallet_act_settings", AppIcon::tune, [c, source] { c->openExtDetail(source); }},
        };
    } else {
        // An entry whose page the app does not have is shown dimmed and does nothing.
        actions << Action{zk::tr(QStringLiteral("wallet_receive")), "wallet_act_receive", AppIcon::qrCode,
                          c->actionOr(RouteId::mainWalletReceive, [c] { c->openReceive(c->tabKey().get()); })};
        // A read-only device holds no keys: its sends go through a sign request.
        if (m_controller.phase().get() != WalletPhase::readOnly)
            actions << Action{zk::tr(QStringLiteral("wallet_send")), "wallet_act_send", AppIcon::arrowForward,
                              c->actionOr(RouteId::mainWalletSend, [c] { c->openSend(c->tabKey().get()); })};
        // A read-only device ends up with three entries, since send was skipped above; otherwise
        // there are four.
        actions << Action{zk::tr(QStringLiteral("wallet_history")), "wallet_act_history", AppIcon::history,
                          c->actionOr(RouteId::mainWalletHistory, [c] { c->openHistory(c->tabKey().get()); })};
        actions << Action{zk::tr(QStringLiteral("wallet_settings")), "wallet_act_settings", AppIcon::tune,
                          c->actionOr(RouteId::mainWalletSettings, [c] { c->openSettings(); })};
    }
    QList<QWidget*> entries;
    for (const Action& a : actions) {
        AppCircleEntryArgs args;
        args.icon = a.icon;
        args.label = a.label;
        args.onTap = a.run;
        args.key = QString::fromLatin1(a.name);
        entries << new AppCircleEntry(args);
    }
    auto* row = new AppCircleEntryRow(entries);
    row->setObjectName(QStringLiteral("wallet_actions"));
    return row;
}

// Below the tab strip and errors comes one of two bodies: a single network's address and assets,
// or the combined list for the tab that covers all networks. Each early return hands back the same
// box with what it holds so far.
QWidget* WalletHomeView::buildAssets() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    const QList<WalletNetwork> networks = m_controller.shownNetworks();
    // An empty result means the tab for all networks and leads to the combined list further down.
    // The last argument matches tabs.withAll below; the two have to agree, or the strip and the
    // body would follow different rules.
    const std::optional<WalletNetwork> tabNetwork =
        walletChainTabsCurrent(WalletChainTree(networks), m_controller.tabKey().get(), true);
    if (!networks.isEmpty()) {
        WalletChainTabsArgs tabs;
        tabs.networks = networks;
        // The strip gets the same networks and key as the lookup above, so the highlighted tab and
        // the body under it belong together.
        tabs.selectedKey = m_controller.tabKey().get();
        tabs.onSelect = [c](const QString& key) { c->selectTab(key); };
        tabs.withAll = true;
        tabs.keyPrefix = QStringLiteral("wallet_tabs");
        auto* strip = new WalletChainTabs(std::move(tabs));
        strip->setObjectName(QStringLiteral("wallet_chain_tabs"));
        col->addWidget(strip);
    }
    if (QWidget* errors = buildErrors()) col->addWidget(errors);
    // A configuration error ends the body here, with its retry notice already in the box. An
    // address error does not stop it: the cards below are still built.
    if (!m_controller.configError().get().isEmpty()) return box;
    if (tabNetwork) {
        col->addWidget(buildAddressCard(*tabNetwork));
        // Null for a network with no asset groups and no way to add a token; the address card then
        // stands alone.
        if (QWidget* assets = buildNetworkAssets(*tabNetwork)) col->addWidget(assets);
        return box;
    }

    if (m_controller.assets().isEmpty()) {
        // Tells two empty states apart: with a configuration loaded there really are no assets,
        // without one the list could not be made.
        QLabel* none = d::text(zk::tr(m_controller.config().get() ? QStringLiteral("wallet_no_assets") : QStringLiteral("wallet_no_config")),
                               QStringLiteral("secondary"), QStringLiteral("wallet_no_assets"));
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none);
        return box;
    }
    auto* head = new QWidget;
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(new AppFormSection(zk::tr(QStringLiteral("wallet_assets"))), 1, Qt::AlignBottom);
    QLabel* zeroLabel = d::text(zk::tr(QStringLiteral("wallet_show_zero")), QStringLiteral("secondary"), QStringLiteral("wallet_show_zero_label"));
    zeroLabel->setWordWrap(false);
    QFont zf = zeroLabel->font();
    zf.setPointSizeF(KitTextScale::points(9));
    zeroLabel->setFont(zf);
    auto* zeroBox = new QWidget;
    auto* zh = new QHBoxLayout(zeroBox);
    zh->setContentsMargins(0, 0, 0, 4);
    zh->setSpacing(8);
    zh->addWidget(zeroLabel, 0, Qt::AlignVCenter);
    // The state goes in through the constructor, before toggled is connected, so building the page
    // cannot call setShowZero() and start another rebuild.
    auto* zero = new AppSwitch(m_controller.showZero().get());
    zero->setObjectName(QStringLiteral("wallet_show_zero"));
    // The visible label is a separate widget, so its text is repeated as the switch's accessible
    // name.
    zero->setAccessibleName(zeroLabel->text());
    connect(zero, &AppSwitch::toggled, this, [c](bool on) { c->setShowZero(on); });
    zh->addWidget(zero, 0, Qt::AlignVCenter);
    hh->addWidget(zeroBox, 0, Qt::AlignBottom);
    col->addWidget(head);
    QList<WalletAssetSection> sections = m_controller.allSections();
    // Assets exist but no section is left to show. The heading with the zero-balance switch is
    // already in the column, so the user can still change what is listed.
    if (sections.isEmpty()) {
        QLabel* hint = d::text(zk::tr(QStringLiteral("wallet_all_empty_hint")), QStringLiteral("secondary"), QStringLiteral("wallet_all_empty"));
        hint->setAlignment(Qt::AlignCenter);
        col->addWidget(hint);
        return box;
    }
    auto row = [this](const WalletAsset& asset) { return assetRow(asset, true); };
    // The memory that rebuild() took from the previous rail goes into the new one, which lets it
    // carry on across a page swap. The row lambda asks for the compact form, as the sections here
    // are drawn inside the rail.
    col->addWidget(walletHomeRail({std::move(sections), row, m_railMemory, 640}));
    return box;
}

QWidget* WalletHomeView::buildAddressCard(const WalletNetwork& network) {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    const std::optional<WalletSource> ext = m_controller.extSource();
    // An external source is shown with the evm family whichever network tab is open, so the icon,
    // the label and the notes below follow this value and not network.family.
    const QString family = ext ? QStringLiteral("evm") : network.family;
    // Always false for a local wallet. When true, the card's closing note names the one chain
    // given by verifyChain instead of giving the general EVM note.
    const bool chainBound = ext && ext->extKind == 2;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("wallet_addresses"))));
    auto* card = new AppFormCard({}, QMargins(16, 8, 16, 16));
    card->setObjectName(QStringLiteral("wallet_addr_card"));
    auto* top = new QWidget;
    auto* th = new QHBoxLayout(top);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(8);
    // For an external source no network is passed, which leaves the family as the only thing to
    // choose the icon by.
    th->addWidget(new ChainIcon(family, ext ? std::nullopt : std::optional<WalletNetwork>(network), 24));
    QLabel* label = d::text(walletFamilyLabel(family), QStringLiteral("secondary"), QStringLiteral("wallet_addr_family"));
    label->setWordWrap(false);
    th->addWidget(label, 1);
    const QString address = m_controller.addressOf(network);
    // run is called without a test, so callers must pass a function that is not empty. A button
    // that should do nothing is disabled afterwards instead.
    auto iconButton = [this](AppIcon icon, const QString& tip, const QString& name, std::function<void()> run) {
        auto* b = new QToolButton;
        b->setIcon(AppIcons::themed(icon));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setObjectName(name);
        b->setToolTip(zk::tr(tip));
        b->setFixedSize(36, 36);
        connect(b, &QToolButton::clicked, this, [run] { run(); });
        return b;
    };
    // The parameter is a reference that may end with the caller, while the lambdas run on later
    // clicks, so they capture this copy.
    const WalletNetwork n = network;
    QToolButton* copy = iconButton(AppIcon::copy, QStringLiteral("copy"), QStringLiteral("wallet_addr_copy"), [c, n] { c->copyAddress(n); });
    // An empty address means there is none to copy.
    copy->setEnabled(!address.isEmpty());
    th->addWidget(copy);
    // An external address has its own receive page; the local one needs the app's.
    QToolButton* qr = iconButton(AppIcon::qrCode, QStringLiteral("qr_code"), QStringLiteral("wallet_addr_qr"), [c, n] { c->openReceive(n.key); });
    qr->setEnabled(ext || m_controller.routeRegistered(RouteId::mainWalletReceive));
    th->addWidget(qr);
    card->addChild(top);
    card->column()->addSpacing(4);
    WalletAddressTextArgs text;
    text.text = address;
    text.pointSize = 13;
    text.selectable = true;
    // The name carries the family, giving for example "wallet_addr_evm".
    text.key = QStringLiteral("wallet_addr_") + family;
    card->addChild(new WalletAddressText(text));
    // At most one of the two notes appears: this one needs chainBound to be false, the next needs
    // it true. Families other than evm get neither, because a chain-bound source is external and
    // so always counts as evm here.
    if (family == QLatin1String("evm") && !chainBound) {
        card->column()->addSpacing(6);
        card->addChild(d::text(zk::tr(QStringLiteral("wallet_evm_addr_note")), QStringLiteral("secondary"), QStringLiteral("wallet_evm_addr_note")));
    }
    if (chainBound) {
        card->column()->addSpacing(4);
        card->addChild(d::text(zk::tr(QStringLiteral("wallet_ext_contract_note"),
                                      {{QStringLiteral("network"), m_controller.extChainName(ext->verifyChain)}}),
                               QStringLiteral("secondary"), QStringLiteral("wallet_ext_contract_note")));
    }
    col->addWidget(card);
    return box;
}

QWidget* WalletHomeView::buildNetworkAssets(const WalletNetwork& network) {
    // The network and its children, every row whatever its balance.
    const WalletChainTree tree(m_controller.shownNetworks());
    // Filled with a copy, as the section list lasts only as long as the loop. If no section has
    // this network at its top, it stays empty and the page falls back to the card for adding a
    // token.
    QList<WalletAssetGroup> groups;
    for (const WalletAssetSection& section : walletSections(m_controller.assets(), tree, true))
        if (section.top.key == network.key) groups = section.groups;
    // Bitcoin has no tokens; an external source is an EVM address.
    const QString family = m_controller.extSource() ? QStringLiteral("evm") : network.family;
    const bool canAdd = family != QLatin1String("btc");
    // Null needs both conditions: a network that takes tokens always gets a box, if only to hold
    // the row that adds one.
    if (groups.isEmpty() && !canAdd) return nullptr;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("wallet_assets"))));
    // Remembers whether the add-token row found a place in the network's own group, so that it
    // appears exactly once on the tab.
    bool ownGroup = false;
    for (int i = 0; i < groups.size(); ++i) {
        const WalletAssetGroup& group = groups[i];
        // The tab already names its own network, so that group gets no title; child networks are
        // headed by theirs. With the network's own group first and one child after it, the column
        // reads: card, gap of 12, child title, gap of 4, child card.
        const bool top = group.network.key == network.key;
        if (!top) {
            col->addSpacing(i > 0 ? 12 : 0);
            auto* title = new QLabel(group.network.name);
            // The name comes from data. Plain text stops QLabel from guessing at rich text, so a
            // name with markup characters is shown as written.
            title->setTextFormat(Qt::PlainText);
            title->setProperty("textRole", QStringLiteral("secondary"));
            title->setObjectName(QStringLiteral("wallet_group_") + group.network.key);
            col->addWidget(title);
            col->addSpacing(4);
        } else if (i > 0) {
            col->addSpacing(12);
        }
        QList<QWidget*> rows;
        for (const WalletAsset& row : group.rows) rows << assetRow(row, false);
        if (top && canAdd) {
            // The row joins the network's own card and not a child's, because the key it passes on
            // is that of the open tab.
            rows << addTokenRow(network.key);
            ownGroup = true;
        }
        col->addWidget(walletHomeGroupCard(rows, 16, QStringLiteral("wallet_group_card_") + group.network.key));
    }
    // Reached when there are no groups at all or only those of child networks. The card takes the
    // object name the network's own group would have had, which is free since that group does not
    // exist.
    if (canAdd && !ownGroup) {
        if (!groups.isEmpty()) col->addSpacing(12);
        col->addWidget(walletHomeGroupCard({addTokenRow(network.key)}, 16, QStringLiteral("wallet_group_card_") + network.key));
    }
    return box;
}

QWidget* WalletHomeView::addTokenRow(const QString& networkKey) {
    WalletController* c = &m_controller;
    AppActionRowArgs args;
    args.label = zk::tr(QStringLiteral("wallet_add_token"));
    args.icon = AppIcon::plus;
    args.tone = AppActionTone::primary;
    args.chevron = true;
    // The key is captured by value because the tap comes long after this call. An empty result is
    // what selects the dimmed form below.
    args.onTap = m_controller.actionOr(RouteId::mainWalletAddToken, [c, networkKey] { c->openAddToken(networkKey); });
    auto* row = new AppActionRow(args);
    row->setObjectName(QStringLiteral("wallet_add_token"));
    if (!args.onTap) {
        // Without the page the row stays, dimmed like a round entry, and does nothing.
        row->setEnabled(false);
        // Disabling stops the taps and the effect does the fading. The row takes ownership of the
        // effect in setGraphicsEffect().
        auto* dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.4);
        row->setGraphicsEffect(dim);
    }
    return row;
}

// Builds one asset line for both lists: compact is true in the rail that covers all networks and
// false on a single network's tab, and it changes only gaps and padding. Unknown values are
// optional and are either left out or shown as "--".
QWidget* WalletHomeView::assetRow(const WalletAsset& row, bool compact) {
    namespace d = wallet_home_view_detail;
    const WalletToken& token = row.token;
    // This one flag changes three things below: the row's id uses the contract, the unit price is
    // left out, and a note that the token has no price replaces the fiat value.
    const bool unreviewed = token.user == 2;
    // The id ends up in nearly all object names of the row, so it must differ between rows. Symbol
    // ABC on network key eth gives "eth_ABC", and with bridge xy "eth_ABC_xy". An unreviewed token
    // uses its contract, since its symbol may equal that of another token.
    QString id = row.network.key + QLatin1Char('_') + (unreviewed ? token.contract : token.symbol);
    if (!unreviewed && !token.bridge.isEmpty()) id += QLatin1Char('_') + token.bridge;
    const QString fiat = m_controller.fiat().get().toUpper();
    const std::optional<WalletConfig>& config = m_controller.config().get();
    // value() returns an empty string for a network without an error, so an empty text means there
    // is nothing to report.
    const QString error = m_controller.balanceErrors().get().value(row.network.key);
    auto small = [](const QString& value, const QString& name, bool faint = true) {
        QLabel* l = d::text(value, faint ? QStringLiteral("secondary") : QString(), name);
        QFont f = l->font();
        f.setPointSizeF(KitTextScale::points(9));
        l->setFont(f);
        return l;
    };

    AppRecordRowArgs args;
    // Without a configuration the icon gets an empty base string, so the row can be built before
    // the configuration has loaded.
    args.leading = CryptoIcon::token(token, row.network, QStringLiteral("wallet_asset_icon_") + id, config ? config->iconBase : QString());
    QLabel* symbol = d::text(token.symbol, {}, QStringLiteral("wallet_asset_title_") + id);
    symbol->setWordWrap(false);
    QFont f = symbol->font();
    f.setWeight(QFont::DemiBold);
    symbol->setFont(f);
    args.title = walletMarkedTitle(symbol, walletBridgeMarks(token, QStringLiteral("wallet_asset_bridge_") + id) +
                                               walletUnreviewedMarks(token, QStringLiteral("wallet_asset_unreviewed_") + id));
    // Holds only the lines that apply, in display order: unit price, balance error, pending
    // change. The error is shown only while there is no balance; a known balance is shown without
    // it.
    QList<QWidget*> lines;
    if (row.price && !unreviewed)
        lines << small(WalletFiat::unitPrice(*row.price) + QLatin1Char(' ') + fiat, QStringLiteral("wallet_asset_price_") + id);
    if (!row.balance && !error.isEmpty()) lines << small(error, QStringLiteral("wallet_asset_error_") + id);
    // The pending line needs a known balance as well. Zero is recognised by the exact string "0".
    if (row.balance && row.pending && *row.pending != QLatin1String("0")) {
        QString pendingText = *row.pending;
        // The sign is taken off before formatting and put back by hand, so that gains get a plus
        // as well: "-250" is formatted as "250" and shown with a minus in front, while "250" gets
        // a plus.
        const bool negative = pendingText.startsWith(QLatin1Char('-'));
        if (negative) pendingText = pendingText.mid(1);
        lines << small(zk::tr(QStringLiteral("wallet_asset_pending"),
                              {{QStringLiteral("amount"), (negative ? QStringLiteral("-") : QStringLiteral("+")) +
                                                               d::amountText(pendingText, token.decimals) + QLatin1Char(' ') + token.symbol}}),
                       QStringLiteral("wallet_asset_pending_") + row.network.key);
    }
    // With no lines the subtitle stays unset, so the record row is not given an empty widget to
    // make room for.
    if (!lines.isEmpty()) {
        auto* sub = new QWidget;
        auto* sc = new QVBoxLayout(sub);
        sc->setContentsMargins(0, 0, 0, 0);
        sc->setSpacing(2);
        for (QWidget* l : lines) sc->addWidget(l);
        args.subtitle = sub;
    }
    auto* right = new QWidget;
    right->setObjectName(QStringLiteral("wallet_asset_right_") + id);
    auto* rc = new QVBoxLayout(right);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(2);
    // Both forms carry the same object name, so the amount can be found whether or not the balance
    // is known; only the style differs.
    QLabel* amount = row.balance ? d::text(d::amountText(row.balance, token.decimals), {}, QStringLiteral("wallet_asset_amount_") + id)
                                 : small(QStringLiteral("--"), QStringLiteral("wallet_asset_amount_") + id);
    amount->setAlignment(Qt::AlignRight);
    amount->setWordWrap(false);
    rc->addWidget(amount);
    if (row.balance) {
        // Stays null when the token has a balance but no fiat value, and then the amount stands
        // alone. The unreviewed case is tested first, so its note wins even if a fiat value is
        // present.
        QLabel* second = nullptr;
        if (unreviewed) second = small(zk::tr(QStringLiteral("wallet_token_unpriced")), QStringLiteral("wallet_asset_unpriced_") + id);
        else if (row.fiatCents)
            second = small(QStringLiteral("\u2248 ") + WalletFiat::format(*row.fiatCents) + QLatin1Char(' ') + fiat, QStringLiteral("wallet_asset_fiat_") + id);
        if (second) {
            second->setAlignment(Qt::AlignRight);
            rc->addWidget(second);
        }
    }
    args.trailing = right;
    args.trailingFraction = 0.4;
    // The narrower figures belong to the compact form: gaps of 8 instead of 12, and side padding
    // of 12 instead of 16. The vertical padding is 10 in both.
    args.leadingGap = compact ? 8 : 12;
    args.trailingGap = compact ? 8 : 12;
    args.topAlign = true;
    args.padding = QMargins(compact ? 12 : 16, 10, compact ? 12 : 16, 10);
    args.chevron = false;
    auto* widget = new AppRecordRow(args);
    widget->setObjectName(QStringLiteral("wallet_asset_") + id);
    return widget;
}

}  // namespace zk
