/*
 * Draws the wallet home from the controller's state and sends clicks back to it. The phase, the
 * revision and a list of other values each ask for a rebuild, which replaces the whole page; the
 * view itself carries over only the scroll offset and the rail's memory. rebuild() picks the page
 * by phase, and the wallet page stacks notices, source row, total, actions and assets. A choice
 * such as the tab or the zero filter is not kept in its widget: it goes to the controller and is
 * read back at the next build.
 */
#include "features/wallet_home/ui/wallet_home_view.h"
#include "features/wallet_home/ui/wallet_home_source_row.h"
#include "page_parts/wallet/ui/wallet_page_frame.h"
#include "features/wallet_home/ui/wallet_home_rail.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "page_parts/wallet/ui/crypto_icon.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/visibility_gate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace wallet_home_view_detail {

QLabel* text(const QString& value, const QString& role = {}, const QString& name = {}) {
    auto* l = new QLabel(value);
    // Token names, symbols and error messages are data, so plain text keeps any tags in them from
    // being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QLabel* heading(const QString& value, qreal scale = 1.3) {
    QLabel* l = text(value);
    QFont f = l->font();
    // Scales the label's own point size, so headings follow the application font: 1.8 on a
    // 10-point font gives 18 points.
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* button(const QString& key, const QString& name, const QString& variant) {
    auto* b = new QPushButton(zk::tr(key));
    b->setObjectName(name);
    b->setProperty("variant", variant);
    // This is a default only; callers that need a lower button set a smaller minimum height after
    // the call.
    b->setMinimumHeight(40);
    return b;
}

AppNotice* notice(const QString& name, const QString& message, bool warn, QString actionKey = {},
                  std::function<void()> action = {}, bool busy = false) {
    AppNoticeArgs args;
    args.icon = warn ? AppIcon::warning : AppIcon::info;
    args.warn = warn;
    args.message = message;
    args.valueKey = name;
    // The button appears only when both a key and a callback are given; either one alone yields a
    // notice without an action.
    if (!actionKey.isEmpty() && action) {
        args.actionLabel = zk::tr(actionKey);
        args.actionKey = actionKey;
        args.onAction = std::move(action);
    }
    args.busy = busy;
    return new AppNotice(args);
}

// Returns the page and hands back, through col, the layout to fill. rebuild() relies on the page
// being a QScrollArea, because it saves and restores the offset only for that type.
QWidget* column(QVBoxLayout*& col, QScrollArea** scrollOut = nullptr) {
    QScrollArea* scroll = walletScrollColumn(col, {640, 16, 24});
    if (scrollOut) *scrollOut = scroll;
    return scroll;
}

// A missing amount reads "--", so it cannot be taken for a balance of 0. Decimals outside 0 to
// kMaxDecimals are not passed on to trimmed(); the amount is then returned unchanged.
QString amountText(const std::optional<QString>& amount, qint64 decimals) {
    if (!amount) return QStringLiteral("--");
    if (decimals < 0 || decimals > AmountFormat::kMaxDecimals) return *amount;
    return AmountFormat::trimmed(*amount, int(decimals));
}

}  // namespace wallet_home_view_detail

WalletHomeView::WalletHomeView(WalletController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_home_view"));
    m_stack = new QStackedWidget;
    WalletController* c = &controller;
    // The gate wraps the stack, so swapping pages inside it leaves the gate in place. Its
    // callbacks hold the controller by plain pointer, which therefore must outlive the view.
    m_gate = new VisibilityGate(m_stack, [c] { c->onHidden(); }, [c] { c->onShown(); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_gate);
    m_controller.phase().changes(this, [this](WalletPhase) { rebuildSoon(); });
    m_controller.revision().changes(this, [this](int) { rebuildSoon(); });
    // All of these lead to the same full rebuild. A further value read by the build methods needs
    // a signal that reaches rebuildSoon(), either in this list or through the phase or the
    // revision, or the page keeps showing the old one.
    for (RxNotifier* n : {m_controller.error().notifier(), m_controller.fellBack().notifier(),
                          m_controller.configError().notifier(), m_controller.addressError().notifier(),
                          m_controller.registering().notifier(), m_controller.needsRepair().notifier(),
                          m_controller.relayCount().notifier(), m_controller.otherNetPending().notifier(),
                          m_controller.busyText().notifier(), m_controller.soft().notifier(),
                          m_controller.extPending().notifier(), m_controller.extOrphan().notifier(),
                          m_controller.extAlerts().notifier(), m_controller.extChangedAddress().notifier(),
                          m_controller.localSetup().notifier()}) {
        connect(n, &RxNotifier::changed, this, [this] { rebuildSoon(); });
    }
    rebuild();
}

// Folds a burst of changes into one rebuild: the first call sets m_pending and queues the work,
// later ones return until rebuild() lowers the flag. Queuing also lets a click handler finish
// before the page with its button is replaced.
void WalletHomeView::rebuildSoon() {
    if (m_pending) return;
    m_pending = true;
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void WalletHomeView::rebuild() {
    namespace d = wallet_home_view_detail;
    // Lowered before any state is read, so a change during the build queues a further rebuild and
    // is not lost.
    m_pending = false;
    // The busy page is a plain widget, so it leaves m_scroll untouched: an offset of 300 on the
    // ready page survives a loading phase and is set again on the next ready page.
    if (auto* old = qobject_cast<QScrollArea*>(m_stack->currentWidget())) m_scroll = old->verticalScrollBar()->value();
    if (QWidget* old = m_stack->currentWidget())
        if (auto* rail = old->findChild<WalletAssetRail*>()) {
            // The memory has to be taken before the swap, because the rail goes with the old page;
            // buildAssets() passes it to the next rail.
            m_railMemory = rail->memory();
            // When the rail reports a lock with a pixel position, that position overrides the
            // scroll bar value read above and is the one restored at the end.
            if (!m_railMemory.lock.isEmpty() && m_railMemory.lockPixels) m_scroll = *m_railMemory.lockPixels;
        }
    QWidget* page = nullptr;
    switch (m_controller.phase().get()) {
    case WalletPhase::loading: {
        page = new QWidget;
        page->setObjectName(QStringLiteral("wallet_busy"));
        auto* col = new QVBoxLayout(page);
        col->addStretch(1);
        col->addWidget(new AppLogoBusy, 0, Qt::AlignHCenter);
        // The busy text is compared as a key: this one value selects the environment text, and
        // anything else, even an empty string, shows the general reading text.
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
    case WalletPhase::readOnly:
    case WalletPhase::ready:
        page = buildWallet();
        break;
    }
    QWidget* focus = focusWidget();
    // Takes the focus out of the old page before it is swapped, so that it stays within this view
    // and does not vanish with the focused widget.
    if (focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
    if (auto* scroll = qobject_cast<QScrollArea*>(page)) {
        const int at = m_scroll;
        // Queued because the new page has not been laid out yet: its scroll bar has no full range,
        // and a value set now would be clamped to it. The scroll area is the context object, so
        // the call is dropped if that page is destroyed first.
        QMetaObject::invokeMethod(scroll, [scroll, at] { scroll->verticalScrollBar()->setValue(at); }, Qt::QueuedConnection);
    }
}

QWidget* WalletHomeView::buildEmpty() {
    namespace d = wallet_home_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    page->setObjectName(QStringLiteral("wallet_empty"));
    WalletController* c = &m_controller;
    col->addWidget(d::heading(zk::tr(QStringLiteral("wallet_empty_title"))));
    col->addWidget(d::text(zk::tr(QStringLiteral("wallet_empty_desc")), QStringLiteral("secondary")));
    // Keys kept in software on this device: the notice leads to the risk statements first.
    if (m_controller.soft().get())
        col->addWidget(d::notice(QStringLiteral("wallet_soft_notice"), zk::tr(QStringLiteral("wallet_soft_notice")), true,
                                 QStringLiteral("wallet_soft_enable"), [c] { c->openSoftIntro(); }));
    QPushButton* create = d::button(QStringLiteral("wallet_create"), QStringLiteral("wallet_empty_create"), QStringLiteral("filled"));
    QPushButton* import = d::button(QStringLiteral("wallet_import"), QStringLiteral("wallet_empty_import"), QStringLiteral("outlined"));
    connect(create, &QPushButton::clicked, this, [c] { c->openCreate(); });
    connect(import, &QPushButton::clicked, this, [c] { c->openImport(); });
    // The source row is worth showing when there is a source to choose, an orphan or an alert.
    // With all three empty walletHomeSourceRow() is not called, and a null result from it adds
    // nothing.
    const bool listed = !m_controller.sources().isEmpty() || !m_controller.extOrphan().get().isEmpty() ||
                        !m_controller.extAlerts().get().isEmpty();
    if (QWidget* row = listed ? walletHomeSourceRow(m_controller) : nullptr) col->addWidget(row);
    col->addWidget(create);
    col->addWidget(import);
    if (m_controller.extAvailable()) col->addWidget(walletHomeExtConnectButton(m_controller));
    addNotices(col);
    col->addStretch(1);
    return page;
}

// The order of the tests is the order on screen, and the two early returns decide what applies. An
// external source can get the fallback and configuration notices, an empty home the fallback and
// other-net notices; the remaining phases run through the whole list and may show several at once.
void WalletHomeView::addNotices(QVBoxLayout* col) {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    if (m_controller.fellBack().get())
        col->addWidget(d::notice(QStringLiteral("wallet_fell_back"), zk::tr(QStringLiteral("wallet_fell_back")), true));
    // The local wallet's banners say nothing about an external one.
    if (m_controller.source().get().isExternal()) {
        if (!m_controller.configError().get().isEmpty())
            col->addWidget(d::notice(QStringLiteral("wallet_config_error"), m_controller.configError().get(), true,
                                     QStringLiteral("wallet_retry"), [c] { c->retryConfig(); }));
        return;
    }
    if (m_controller.phase().get() == WalletPhase::empty) {
        if (m_controller.otherNetPending().get() > 0)
            col->addWidget(d::notice(QStringLiteral("wallet_other_net"),
                                     zk::tr(QStringLiteral("wallet_other_net_pending"),
                                            {{QStringLiteral("count"), QString::number(m_controller.otherNetPending().get())}}),
                                     false, QStringLiteral("wallet_switch_net"), [c] { c->openOtherNet(); }));
        return;
    }
    if (!m_controller.configError().get().isEmpty())
        col->addWidget(d::notice(QStringLiteral("wallet_config_error"), m_controller.configError().get(), true,
                                 QStringLiteral("wallet_retry"), [c] { c->retryConfig(); }));
    // An address error is retried with a full reload(), while a configuration error above repeats
    // only the configuration through retryConfig().
    if (!m_controller.addressError().get().isEmpty())
        col->addWidget(d::notice(QStringLiteral("wallet_addr_error"), m_controller.addressError().get(), true,
                                 QStringLiteral("wallet_retry"), [c] { c->reload(); }));
    // No action is passed, so this notice has no button, unlike the two errors above.
    if (m_controller.needsRepair().get())
        col->addWidget(d::notice(QStringLiteral("wallet_repair"), zk::tr(QStringLiteral("wallet_vault_damaged")), true));
    if (m_controller.phase().get() == WalletPhase::readOnly)
        col->addWidget(d::notice(QStringLiteral("wallet_readonly"), zk::tr(QStringLiteral("wallet_readonly_notice")), false));
    // The chains are joined and then put in capitals, so "btc" and "eth" read "BTC, ETH". The last
    // argument marks the notice busy while a registration runs; registering() is among the watched
    // values, so its end redraws the notice.
    if (!m_controller.unregistered().get().isEmpty())
        col->addWidget(d::notice(QStringLiteral("wallet_unregistered"),
                                 zk::tr(QStringLiteral("wallet_unregistered_notice"),
                                        {{QStringLiteral("chains"), m_controller.unregistered().get().join(QStringLiteral(", ")).toUpper()}}),
                                 true, QStringLiteral("wallet_retry_register"), [c] { c->retryRegister(); },
                                 m_controller.registering().get()));
    // The backup reminder belongs to the ready phase alone; a read-only wallet does not get it,
    // whatever backedUp() says.
    if (m_controller.phase().get() == WalletPhase::ready && !m_controller.backedUp().get())
        col->addWidget(d::notice(QStringLiteral("wallet_backup_banner"), zk::tr(QStringLiteral("wallet_backup_banner")), true,
                                 QStringLiteral("wallet_backup_now"), [c] { c->openBackup(); }));
    if (m_controller.relayCount().get() > 0)
        col->addWidget(d::notice(QStringLiteral("wallet_relay_banner"),
                                 zk::tr(QStringLiteral("wallet_relay_banner"),
                                        {{QStringLiteral("count"), QString::number(m_controller.relayCount().get())}}),
                                 false, QStringLiteral("wallet_relay_open"), [c] { c->openRelayList(); }));
    // Here the pending count is not enough: the notice also needs canOpenOtherNet(), because its
    // button leads there.
    if (m_controller.otherNetPending().get() > 0 && m_controller.canOpenOtherNet())
        col->addWidget(d::notice(QStringLiteral("wallet_other_net"),
                                 zk::tr(QStringLiteral("wallet_other_net_pending"),
                                        {{QStringLiteral("count"), QString::number(m_controller.otherNetPending().get())}}),
                                 false, QStringLiteral("wallet_switch_net"), [c] { c->openOtherNet(); }));
}

// Serves the ready and read-only phases, and also an empty home on which an external source is
// chosen. The source row and the pending notice may each be null, and then the column simply
// closes up.
QWidget* WalletHomeView::buildWallet() {
    namespace d = wallet_home_view_detail;
    QVBoxLayout* col = nullptr;
    QWidget* page = d::column(col);
    page->setObjectName(QStringLiteral("wallet_ready"));
    addNotices(col);
    if (QWidget* row = walletHomeSourceRow(m_controller)) col->addWidget(row);
    col->addWidget(buildTotal());
    if (QWidget* pending = walletHomeExtPendingNotice(m_controller)) col->addWidget(pending);
    col->addWidget(buildActions());
    col->addWidget(buildAssets());
    col->addStretch(1);
    return page;
}

QWidget* WalletHomeView::buildTotal() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_total"));
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    const QString fiat = m_controller.fiat().get().toUpper();
    topRow->addWidget(d::text(zk::tr(QStringLiteral("wallet_total"), {{QStringLiteral("fiat"), fiat}}), QStringLiteral("secondary")), 1);
    const bool testnet = m_controller.homeNet() == WalletNet::testnet;
    // The button names the present net, while a click opens the other one. Where that is not
    // possible it is disabled but still tells which net is in view.
    auto* net = d::button(testnet ? QStringLiteral("wallet_testnet") : QStringLiteral("wallet_mainnet"),
                          QStringLiteral("wallet_net_badge"), testnet ? QStringLiteral("dangerOutlined") : QStringLiteral("outlined"));
    net->setMinimumHeight(28);
    net->setEnabled(m_controller.canOpenOtherNet());
    net->setToolTip(zk::tr(QStringLiteral("wallet_switch_net")));
    connect(net, &QPushButton::clicked, this, [c] { c->openOtherNet(); });
    topRow->addWidget(net);
    auto* refresh = d::button(QStringLiteral("wallet_refresh"), QStringLiteral("wallet_refresh"), QStringLiteral("text"));
    refresh->setMinimumHeight(28);
    connect(refresh, &QPushButton::clicked, this, [c] { c->pullToRefresh(); });
    topRow->addWidget(refresh);
    card->addChild(top);

    const WalletTotals totals = m_controller.totals();
    QString amount;
    // An unpriced wallet shows that text instead of a sum, even if cents has a value, and skips
    // the explanations below. Otherwise absent cents read "--", so an unknown total is not
    // mistaken for zero.
    if (m_controller.unpriced()) amount = zk::tr(QStringLiteral("wallet_testnet_unpriced"));
    else amount = totals.cents ? WalletFiat::format(*totals.cents) : QStringLiteral("--");
    QLabel* value = d::heading(amount, 1.8);
    value->setObjectName(QStringLiteral("wallet_total_amount"));
    card->addChild(value);
    if (!m_controller.unpriced()) {
        // The flags are tested independently, so one total can carry the balance line and the
        // price line together.
        if (totals.noBalance) card->addChild(d::text(zk::tr(QStringLiteral("wallet_total_no_balance")), QStringLiteral("secondary"), QStringLiteral("wallet_total_no_balance")));
        if (totals.noPrice) card->addChild(d::text(zk::tr(QStringLiteral("wallet_total_no_price")), QStringLiteral("secondary"), QStringLiteral("wallet_total_no_price")));
        if (m_controller.fiatNoQuote())
            card->addChild(d::text(zk::tr(QStringLiteral("wallet_fiat_no_quote"), {{QStringLiteral("fiat"), fiat}}), QStringLiteral("error"),
                                   QStringLiteral("wallet_fiat_no_quote")));
        // Without a source name there is no line at all; with a name but no address to open, the
        // name still appears as a disabled link.
        if (const std::optional<WalletFx> fx = m_controller.fxSource(); fx && !fx->name.isEmpty()) {
            auto* source = d::button(QStringLiteral("wallet_fx_source"), QStringLiteral("wallet_fx_source"), QStringLiteral("link"));
            source->setText(zk::tr(QStringLiteral("wallet_fx_source"), {{QStringLiteral("name"), fx->name}}));
            source->setMinimumHeight(24);
            source->setEnabled(!fx->url.isEmpty());
            connect(source, &QPushButton::clicked, this, [c] { c->openFxSource(); });
            card->addChild(source);
        }
    }
    return card;
}

QWidget* WalletHomeView::buildActions() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const bool ready = m_controller.phase().get() == WalletPhase::ready;
    // One table row per button: key is the translation key, name the object name, and shown lets
    // the phase leave an action out.
    struct Action {
        const char* key;
        const char* name;
        std::function<void()> run;
        bool shown;
    };
    // An external wallet sends through its own flow and is managed on its detail page.
    if (const std::optional<WalletSource> ext = m_controller.extSource()) {
        // Copied out of the optional, because the lambdas below run on a later click, when this
        // local variable is gone.
        const WalletSource source = *ext;
        const Action external[] = {
            {"wallet_send", "wallet_action_send", [c, source] { c->openExtSend(source); }, true},
            {"wallet_settings", "wallet_action_settings", [c, source] { c->openExtDetail(source); }, true},
        };
        for (const Action& a : external) {
            QPushButton* b = d::button(QString::fromLatin1(a.key), QString::fromLatin1(a.name), QStringLiteral("outlined"));
            auto run = a.run;
            connect(b, &QPushButton::clicked, this, [run] { run(); });
            row->addWidget(b, 1);
        }
        return box;
    }
    // Send and add token need the ready phase, so a read-only wallet offers receive, history and
    // settings. The tab key is read inside the lambdas, so an action uses the tab selected at the
    // moment of the click, not the one at build time.
    const Action actions[] = {
        {"wallet_receive", "wallet_action_receive", [c] { c->openReceive(c->tabKey().get()); }, true},
        {"wallet_send", "wallet_action_send", [c] { c->openSend(c->tabKey().get()); }, ready},
        {"wallet_history", "wallet_action_history", [c] { c->openHistory(c->tabKey().get()); }, true},
        {"wallet_add_token", "wallet_action_add_token", [c] { c->openAddToken(); }, ready},
        {"wallet_settings", "wallet_action_settings", [c] { c->openSettings(); }, true},
    };
    for (const Action& a : actions) {
        if (!a.shown) continue;
        QPushButton* b = d::button(QString::fromLatin1(a.key), QString::fromLatin1(a.name), QStringLiteral("outlined"));
        // The array ends with this method, so the connection keeps its own copy of the callback
        // rather than a reference to the entry.
        auto run = a.run;
        connect(b, &QPushButton::clicked, this, [run] { run(); });
        row->addWidget(b, 1);
    }
    return box;
}

QWidget* WalletHomeView::buildAssets() {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    const QList<WalletNetwork> tabs = m_controller.tabNetworks();
    QStringList labels{zk::tr(QStringLiteral("wallet_all_networks"))};
    // Position 0 is "all networks", which shifts each network by one: a tab key equal to
    // tabs[1].key selects position 2. A key that matches no tab leaves 0.
    int index = 0;
    for (int i = 0; i < tabs.size(); ++i) {
        labels << tabs[i].name;
        if (tabs[i].key == m_controller.tabKey().get()) index = i + 1;
    }
    // Reverses the shift: position 2 gives tabs[1].key, and 0 or a position past the list gives
    // the empty key for all networks. The list is captured by value, so positions keep matching
    // the labels drawn here even if the controller's networks change before the next rebuild.
    auto* strip = new AppTabStrip(labels, index, [c, tabs](int i) { c->selectTab(i <= 0 || i > tabs.size() ? QString() : tabs[i - 1].key); });
    strip->setObjectName(QStringLiteral("wallet_chain_tabs"));
    col->addWidget(strip);

    auto* zero = new QCheckBox(zk::tr(QStringLiteral("wallet_show_zero")));
    zero->setObjectName(QStringLiteral("wallet_show_zero"));
    // Set before the signal is connected, so drawing the current state does not report a toggle
    // back to the controller.
    zero->setChecked(m_controller.showZero().get());
    connect(zero, &QCheckBox::toggled, this, [c](bool on) { c->setShowZero(on); });
    col->addWidget(zero);

    const QMap<QString, QString>& errors = m_controller.balanceErrors().get();
    // Adds one network's heading, error and rows to the column; sub marks a child network, whose
    // heading is secondary and not bold. It captures locals by reference and must therefore stay
    // within this method.
    auto addGroup = [&](const WalletAssetGroup& group, bool sub) {
        auto* head = d::text(group.network.name, sub ? QStringLiteral("secondary") : QString(),
                             QStringLiteral("wallet_section_") + group.network.key);
        if (!sub) {
            QFont f = head->font();
            f.setBold(true);
            head->setFont(f);
        }
        col->addWidget(head);
        // A failed balance does not hide the network: its error stands above the rows, which are
        // still drawn.
        if (errors.contains(group.network.key))
            col->addWidget(d::text(errors.value(group.network.key), QStringLiteral("error"),
                                   QStringLiteral("wallet_balance_error_") + group.network.key));
        for (const WalletAsset& row : group.rows) col->addWidget(assetRow(row));
    };

    const QString tab = m_controller.tabKey().get();
    bool any = false;
    // A key whose network is no longer among the tabs is treated like the empty key. That agrees
    // with the strip above, where the same key leaves position 0 selected.
    if (tab.isEmpty() || !std::any_of(tabs.begin(), tabs.end(), [&](const WalletNetwork& n) { return n.key == tab; })) {
        QList<WalletAssetSection> sections = m_controller.allSections();
        if (!sections.isEmpty()) {
            // The rail keeps this callback beyond the end of the method, so it captures the view
            // and nothing local.
            auto row = [this](const WalletAsset& asset) { return assetRow(asset); };
            // The memory saved by rebuild() goes into the new rail, which is how its state gets
            // across the page swap.
            col->addWidget(walletHomeRail({std::move(sections), row, errors, m_railMemory, 640}));
            any = true;
        }
    } else {
        // One chain: the network itself and its children, every row without the zero filter but the user's choice.
        WalletChainTree tree(m_controller.shownNetworks());
        for (const WalletAssetSection& section : walletSections(m_controller.assets(), tree, m_controller.showZero().get())) {
            if (section.top.key != tab) continue;
            // The first group is drawn as the network itself and the later ones as its children:
            // with three groups, i = 0 gets the bold heading and 1 and 2 the secondary one.
            for (int i = 0; i < section.groups.size(); ++i) addGroup(section.groups[i], i > 0);
            any = true;
        }
    }
    // An empty list is explained in one of two ways: with a configuration there are no assets to
    // show, without one the text names the missing configuration instead.
    if (!any) {
        QLabel* none = d::text(zk::tr(m_controller.config().get() ? QStringLiteral("wallet_no_assets") : QStringLiteral("wallet_no_config")),
                               QStringLiteral("secondary"), QStringLiteral("wallet_no_assets"));
        none->setAlignment(Qt::AlignCenter);
        col->addWidget(none);
    }
    return box;
}

// Builds one token's card, with icon and names on the left and balance, fiat value, pending amount
// and unit price on the right. Each call makes a new widget, as both the rail's callback and
// addGroup need one they can place in a layout.
QWidget* WalletHomeView::assetRow(const WalletAsset& row) {
    namespace d = wallet_home_view_detail;
    WalletController* c = &m_controller;
    auto* card = new AppFormCard({}, QMargins(12, 8, 12, 8));
    // The network key is part of the name because the same symbol can occur on several networks:
    // key "eth" and symbol "USDT" give wallet_asset_eth_USDT.
    card->setObjectName(QStringLiteral("wallet_asset_") + row.network.key + QLatin1Char('_') + row.token.symbol);
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const std::optional<WalletConfig>& config = m_controller.config().get();
    // The icon is created even before a configuration has arrived; only its base path then stays
    // empty.
    h->addWidget(CryptoIcon::token(row.token, row.network, QStringLiteral("wallet_asset_icon_") + row.network.key + QLatin1Char('_') +
                                                               row.token.symbol,
                                   config ? config->iconBase : QString()));
    auto* left = new QWidget;
    auto* lc = new QVBoxLayout(left);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(2);
    auto* title = new QWidget;
    auto* th = new QHBoxLayout(title);
    th->setContentsMargins(0, 0, 0, 0);
    th->setSpacing(6);
    QLabel* symbol = d::text(row.token.symbol);
    QFont f = symbol->font();
    f.setBold(true);
    symbol->setFont(f);
    symbol->setWordWrap(false);
    th->addWidget(symbol);
    // A user value of 2 marks an unreviewed token, and that warning takes precedence: such a token
    // shows no bridge badge even if it has a bridge.
    if (row.token.user == 2) th->addWidget(new AppBadge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::warn, AppIcon::warning));
    else if (!row.token.bridge.isEmpty()) th->addWidget(new AppBadge(row.token.bridge, BadgeTone::neutral));
    th->addStretch(1);
    lc->addWidget(title);
    // A token without a name of its own shows its network's name, so the second line is not left
    // blank.
    lc->addWidget(d::text(row.token.name.isEmpty() ? row.network.name : row.token.name, QStringLiteral("secondary")));
    h->addWidget(left, 1);

    auto* right = new QWidget;
    auto* rc = new QVBoxLayout(right);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(2);
    QLabel* balance = d::text(d::amountText(row.balance, row.token.decimals), {}, QStringLiteral("wallet_asset_balance"));
    balance->setAlignment(Qt::AlignRight);
    rc->addWidget(balance);
    QString fiatText;
    // A known fiat value comes first, even for an unreviewed token. Without one, an unreviewed
    // token is called unpriced, while any other shows "--" for a value that is not known.
    if (row.fiatCents) fiatText = WalletFiat::format(*row.fiatCents) + QLatin1Char(' ') + m_controller.fiat().get().toUpper();
    else if (row.token.user == 2) fiatText = zk::tr(QStringLiteral("wallet_token_unpriced"));
    else fiatText = QStringLiteral("--");
    QLabel* fiat = d::text(fiatText, QStringLiteral("secondary"), QStringLiteral("wallet_asset_fiat"));
    fiat->setAlignment(Qt::AlignRight);
    rc->addWidget(fiat);
    // The test is on text: no pending value and exactly "0" both leave the line out.
    if (row.pending && *row.pending != QLatin1String("0")) {
        QString pendingText = *row.pending;
        // The sign is taken off before formatting and put back afterwards, with "+" for amounts
        // that had none. So "-1500000" is formatted as "1500000" with the token's decimals and
        // then gets its "-" again.
        const bool negative = pendingText.startsWith(QLatin1Char('-'));
        if (negative) pendingText = pendingText.mid(1);
        QLabel* pending = d::text(zk::tr(QStringLiteral("wallet_pending_amount"),
                                         {{QStringLiteral("amount"), (negative ? QStringLiteral("-") : QStringLiteral("+")) +
                                                                          d::amountText(pendingText, row.token.decimals)}}),
                                  QStringLiteral("secondary"), QStringLiteral("wallet_asset_pending"));
        pending->setAlignment(Qt::AlignRight);
        rc->addWidget(pending);
    }
    if (row.price) {
        QLabel* unit = d::text(QStringLiteral("@ ") + WalletFiat::unitPrice(*row.price), QStringLiteral("secondary"), QStringLiteral("wallet_asset_price"));
        unit->setAlignment(Qt::AlignRight);
        rc->addWidget(unit);
    }
    h->addWidget(right);
    card->addChild(line);
    // Only the ready phase gets a send button per row, in line with the send action in
    // buildActions().
    if (m_controller.phase().get() == WalletPhase::ready) {
        // Copied for the lambda, since row is a reference that may no longer be valid at the
        // click. openSend() receives the network key and the contract, not the symbol, to identify
        // the token.
        const QString network = row.network.key;
        const QString contract = row.token.contract;
        auto* send = d::button(QStringLiteral("wallet_send"), QStringLiteral("wallet_asset_send"), QStringLiteral("text"));
        send->setMinimumHeight(24);
        connect(send, &QPushButton::clicked, this, [c, network, contract] { c->openSend(network, contract); });
        card->addChild(send);
    }
    return card;
}

}  // namespace zk
