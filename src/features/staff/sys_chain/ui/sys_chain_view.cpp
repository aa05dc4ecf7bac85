/*
 * Draws the staff page for chain networks and providers: an app bar with one add button, and below
 * it a scroll area holding an upper part and a card of network rows. Changes of the model and of
 * the page state both run rebuild(), which leaves standing what would come out the same. Network
 * rows go from snapshot to comparable looks to widgets, which are kept by network id and placed
 * bit by bit over later turns. Provider and trash lists are built whole on a redraw. Taps go to
 * the page state or open a network or provider.
 */
#include "features/staff/sys_chain/ui/sys_chain_view.h"

#include "core/translator.h"
#include "features/staff/sys_chain/ui/sys_chain_network_page.h"
#include "features/staff/sys_chain/ui/sys_chain_provider_view.h"
#include "features/staff/sys_chain/ui/sys_chain_tiles.h"
#include "layout/ui/appbar_widget.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "widgets/ui/app_back_guard.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/tap_target.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace sys_chain_view_detail {

QWidget* spinner(const QString& key, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(key);
    // A range of 0 to 0 puts the bar in its endless busy mode, as no progress is known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(20, 4);
    return bar;
}

}  // namespace sys_chain_view_detail

namespace scv = sys_chain_view_detail;

// Takes over model and state by making them children of the page. The widgets that last are built
// once here; later changes reach them through rebuild(), which refills m_top and the rows of
// m_treeRows.
SysChainNodesView::SysChainNodesView(SysChainModel* model, SysChainPageState* state, QWidget* parent)
    : QWidget(parent), m_model(model), m_state(state), m_title(zk::tr(QStringLiteral("sys_chain_title"))) {
    setObjectName(QStringLiteral("sys_chain_page"));
    model->setParent(this);
    state->setParent(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    // The bar is given the address of the title, so the text lives in a member and not in a local
    // of this constructor.
    bar.title = &m_title;
    SysChainPageState* st = state;
    m_add = AppbarWidget::iconButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("sys_chain_network_add")), nullptr);
    m_add->setObjectName(QStringLiteral("sys_chain_network_add"));
    // The tab is read when the click comes, so the one connection serves all tabs although
    // rebuild() changes what the button stands for.
    QObject::connect(m_add, &QToolButton::clicked, this, [this] {
        if (m_state->tab() == 2) openProvider(std::nullopt);
        else openNetwork(std::nullopt);
    });
    bar.trailing = m_add;
    auto* appbar = new AppbarWidget(std::move(bar), this);
    col->addWidget(appbar);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sys_chain_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 32);
    m_body->setSpacing(0);
    // What stands above the tree has a layout of its own, so it can be cleared and filled again
    // without touching the network rows.
    m_top = new QVBoxLayout;
    m_top->setContentsMargins(0, 0, 0, 0);
    m_top->setSpacing(0);
    m_body->addLayout(m_top);
    m_treeRows = new AppRowColumn;
    m_treeRows->setObjectName(QStringLiteral("sys_chain_tree"));
    // The rows that fill the page come with it, the rest over later turns.
    m_treeParts.fillScreen({firstScreenOf(scroll), [this] { return askedHeight(m_treeRows); }});
    auto* card = new AppFormCard({m_treeRows}, QMargins(0, 4, 0, 4));
    m_tree = new QWidget(content);
    auto* treeBox = new QVBoxLayout(m_tree);
    treeBox->setContentsMargins(16, 0, 16, 0);
    treeBox->addWidget(card);
    // Hidden until rebuild() has placed at least one row, so no empty card shows while loading.
    m_tree->hide();
    m_body->addWidget(m_tree);
    // Takes up the spare height, so a short page stays at the top.
    m_body->addStretch(1);
    scroll->setWidget(content);
    col->addWidget(scroll, 1);
    // Leaving is blocked while a write of the page runs.
    new AppBackGuard(this, [st] { return !st->idle(); });
    // Model and state report separately: new data comes from the first, while the tab, the trash
    // filter and running writes come from the second. Both lead to the same redraw.
    model->changes().changes(this, [this](quint64) { rebuild(); });
    state->changes().changes(this, [this](quint64) { rebuild(); });
    if (appbar->backButton()) {
        state->changes().subscribe(appbar->backButton(), [st, b = appbar->backButton()](quint64) { b->setEnabled(st->idle()); });
    }
    // Draws the page once before any change has come; without a snapshot or an error that is the
    // loading logo.
    rebuild();
}

// The model is still alive here, since Qt deletes child objects only later, in the base class
// destructor.
SysChainNodesView::~SysChainNodesView() {
    if (m_model) m_model->dispose();
}

// Loading starts with the first show and not in the constructor. A page hidden and shown again
// keeps its data, as m_loaded is never set back.
void SysChainNodesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    m_state->startLoad();
}

// No network means a new one is to be added. Nothing opens while a write runs or before the first
// snapshot.
void SysChainNodesView::openNetwork(std::optional<SysChainNetwork> network) {
    if (!m_state->idle() || !m_model->state().snapshot) return;
    // An empty net falls back to mainnet, so the network page is always given a net by name.
    const QString net = m_state->net().isEmpty() ? QStringLiteral("mainnet") : m_state->net();
    openSysChainNetwork(this, m_model, m_state->deps(), std::move(network), net);
}

// Looks the network up in the snapshot of this moment, so a row drawn earlier opens current data.
// An id that is no longer there opens nothing; whether the page is idle is checked in
// openNetwork().
void SysChainNodesView::openNetworkId(const QString& networkid) {
    if (!m_model->state().snapshot) return;
    if (auto n = m_model->state().snapshot->network(networkid)) openNetwork(std::move(n));
}

// Follows the rules of openNetwork(), but the provider comes as a copy from the caller and is not
// looked up again.
void SysChainNodesView::openProvider(std::optional<SysChainProvider> provider) {
    if (!m_state->idle() || !m_model->state().snapshot) return;
    openSysChainProvider(this, m_model, m_state->deps(), std::move(provider));
}

// Works in two halves. The tree is brought up to date first, because the upper part needs to know
// whether it is empty; then the upper part is cleared and filled, unless its look is unchanged.
void SysChainNodesView::rebuild() {
    if (m_add) {
        // One add button: a provider on the providers tab, a network of the tab's net on the others.
        const QString key = m_state->tab() == 2 ? QStringLiteral("sys_chain_provider_add") : QStringLiteral("sys_chain_network_add");
        m_add->setObjectName(key);
        m_add->setToolTip(zk::tr(key));
        m_add->setEnabled(m_model->state().snapshot.has_value() && m_state->idle());
    }
    const SysChainState& ms = m_model->state();
    // Cleared first and set again only in the tree branch, so row making left over for later turns
    // ends once the page shows something else.
    m_treeWanted = false;
    if (ms.snapshot && m_state->tab() < 2 && !m_state->trash()) {
        // These three values stand for all that treeLooks() reads: the serial for the snapshot,
        // the net for the choice of rows, the pending row for the busy mark. While they are equal
        // the looks need not be worked out again.
        TreeFrom from{ms.snapshotSerial, m_state->net(), m_state->pendingRow()};
        if (m_treeFrom == from) {
            m_treeWanted = true;  // the rows stand as placed, or their later parts go on
            placeTreeLater();
        } else {
            showTree(treeLooks(*ms.snapshot));
            m_treeFrom = std::move(from);
        }
        const QList<SysChainTreeLook>& looks = m_looks;
        // An empty tree hides the whole card; the empty state is drawn in the upper part instead.
        m_tree->setVisible(m_treeRows->count() > 0);
        // What stands above the tree is drawn again only when it changed: taking
        // widgets out of a window walks all of the window's widgets.
        const SysChainTopLook top{m_state->tab(), m_state->idle(), m_state->busy(), ms.snapshot->testnetState,
                                  sysChainMergedWarnings(ms.writeWarnings, ms.snapshot->warnings),
                                  ms.snapshot->offlineLocalOnly, looks.isEmpty()};
        if (m_topLook == top) return;
        m_topLook = top;
    } else {
        // The upper part is about to show something else, so the remembered look no longer fits
        // it. If it were kept, coming back to an equal network tab would return early and leave
        // the wrong content. The built rows stay in m_built and are used again if their looks
        // still match.
        m_topLook.reset();
        m_treeFrom.reset();
        m_tree->hide();
    }
    // The tabs and chips cleared here may be the very widgets whose tap led to this redraw.
    clearLayoutLater(m_top);
    QWidget* host = m_body->parentWidget();
    if (!ms.snapshot) {
        // Neither loading nor failed is the state before the first load, and it counts as loading.
        // An error is drawn here only while there is no snapshot; with one, the page goes on
        // showing its data.
        if (ms.loading || !ms.errorText) {
            AppLogoBusyArgs busy;
            busy.captionKey = QStringLiteral("loading");
            auto* logo = new AppLogoBusy(std::move(busy), host);
            logo->setObjectName(QStringLiteral("sys_chain_loading"));
            m_top->addWidget(logo, 0, Qt::AlignCenter);
        } else {
            AppLoadFailStateArgs args;
            if (ms.error) args.result = *ms.error;
            // The error text is surely set here, as the branch above took the case without it.
            args.message = *ms.errorText;
            SysChainPageState* st = m_state;
            args.onRetry = [st] { st->startLoad(); };
            auto* fail = new AppLoadFailState(std::move(args), host);
            fail->setObjectName(QStringLiteral("sys_chain_error"));
            m_top->addWidget(fail);
        }
        return;
    }
    const SysChainSnapshot& s = *ms.snapshot;
    SysChainPageState* st = m_state;
    // The order fixes the tab numbers used throughout: 0 mainnet, 1 testnet, 2 providers. The
    // tests for below 2 mean a network tab.
    auto* tabs = new AppTabStrip({zk::tr(QStringLiteral("wallet_net_mainnet")), zk::tr(QStringLiteral("wallet_net_testnet")),
                                  zk::tr(QStringLiteral("sys_chain_tab_providers"))},
                                 st->tab(), [st](int i) { st->setTab(i); }, true, {}, {}, host);
    tabs->setObjectName(QStringLiteral("sys_chain_tabs"));
    m_top->addWidget(tabs);
    auto* form = new QWidget(host);
    // The name carries tab and filter, such as sys_chain_tab_1_false for the live testnet
    // networks.
    form->setObjectName(QStringLiteral("sys_chain_tab_%1_%2").arg(st->tab()).arg(st->trash() ? "true" : "false"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(16, 16, 16, 0);
    col->setSpacing(0);
    // Warnings of writes and of the snapshot come as one list, shown one to a line. The look
    // compared above uses the same merge.
    const QStringList warnings = sysChainMergedWarnings(ms.writeWarnings, s.warnings);
    if (!warnings.isEmpty()) {
        col->addWidget(
            appNotice(QStringLiteral("sys_chain_warnings"), warnings.join(QLatin1Char('\n')), NoticeTone::warn)
                .title(zk::tr(QStringLiteral("sys_chain_warnings")))
                .make(form));
        col->addSpacing(16);
    }
    if (st->tab() < 2 && !st->trash() && s.offlineLocalOnly) {
        col->addWidget(appNotice(QStringLiteral("sys_chain_local_only"),
                                 zk::tr(QStringLiteral("sys_chain_offline_local_only")), NoticeTone::warn)
                           .icon(AppIcon::cloudUpload)
                           .make(form));
        col->addSpacing(16);
    }
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_chain_filter")), true, true, form));
    auto* chips = new AppChoiceChips({{QStringLiteral("live"), zk::tr(QStringLiteral("sys_chain_filter_live"))},
                                      {QStringLiteral("deleted"), zk::tr(QStringLiteral("sys_chain_filter_deleted"))}},
                                     st->trash() ? QStringLiteral("deleted") : QStringLiteral("live"),
                                     [st](const QString& v) { st->setTrash(v == QLatin1String("deleted")); },
                                     QStringLiteral("sys_chain_filter_"), form);
    chips->setEnabled(st->idle());
    col->addWidget(chips);
    col->addSpacing(16);
    // The trash filter is asked before the tab, as it applies to all three; buildTrash() picks its
    // sections by the tab.
    if (st->trash()) {
        buildTrash(col);
    } else if (st->tab() == 2) {
        buildProviders(col, s);
    } else {
        if (st->tab() == 1) {
            col->addWidget(testnetCard(s));
            col->addSpacing(16);
        }
        // showTree() filled m_looks earlier in this redraw or in one before it. Only the empty
        // case is drawn here, since the rows themselves stand below this layout.
        if (m_looks.isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::hub, zk::tr(QStringLiteral("sys_chain_networks_empty")), form);
            empty->setObjectName(QStringLiteral("sys_chain_networks_empty"));
            col->addWidget(empty);
        }
    }
    m_top->addWidget(form);
}

// While the page state is busy a spinner takes the place of the switch, so it can't be tapped
// twice. Any state other than 1 shows as off.
QWidget* SysChainNodesView::testnetCard(const SysChainSnapshot& s) {
    SysChainPageState* st = m_state;
    QWidget* trailing = nullptr;
    if (st->busy()) {
        trailing = scv::spinner(QStringLiteral("sys_chain_testnet_busy"), nullptr);
    } else {
        auto* sw = new AppSwitch(s.testnetState == 1);
        sw->setObjectName(QStringLiteral("sys_chain_testnet"));
        sw->setEnabled(st->idle());
        // Listens to clicked, which setting the switch from code does not send, so drawing it
        // never starts a write.
        QObject::connect(sw, &QAbstractButton::clicked, st, [st](bool on) {
            st->startTestnet(on);
        });
        trailing = sw;
    }
    QWidget* row = sysTitleRow(QStringLiteral("sys_chain_testnet_row"), zk::tr(QStringLiteral("sys_chain_testnet_open")), {trailing});
    return new AppFormCard({row}, QMargins(16, 12, 16, 12));
}

// Turns the tree into plain values holding all that a row shows, so placeTree() can tell by
// comparing whether a built row still fits.
QList<SysChainTreeLook> SysChainNodesView::treeLooks(const SysChainSnapshot& s) const {
    const QList<SysChainTreeRow> rows = s.tree(m_state->net());
    QList<SysChainTreeLook> looks;
    looks.reserve(rows.size());
    for (const SysChainTreeRow& r : rows) {
        const SysChainNetwork& n = r.network;
        // The list is empty only for the first row, which sets its first mark. With rows A and B,
        // removing A turns the mark of B from false to true, so B is made anew without its
        // divider.
        looks << SysChainTreeLook{n.networkid, n.name, sysChainNetworkBadges(s, n), sysChainNetworkSubtitle(n), r.child,
                                  looks.isEmpty(), m_state->pendingRow() == QStringLiteral("network:") + n.networkid,
                                  n.everEnabled};
    }
    return looks;
}

// Draws from the look alone. Anything else read while drawing would go stale, because the row is
// kept as long as its look stays equal.
QWidget* SysChainNodesView::treeRow(const SysChainTreeLook& look) {
    const QString& id = look.networkid;
    auto* row = new QWidget;
    auto* box = new QVBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The divider belongs to the row below it, so rows can move without separate divider widgets.
    // A child row's line starts at 40 instead of 16, in step with its indent.
    if (!look.first) box->addWidget(new AppDivider(1, look.child ? 40 : 16, 16, row));
    QWidget* title = sysChainTitleRow(QStringLiteral("sys_chain_net_title_") + id, look.name, look.badges, row);
    QWidget* leading = nullptr;
    if (look.child) {
        auto* arrow = sysChainLabel(QStringLiteral("\u21b3"), row, true);
        arrow->setObjectName(QStringLiteral("sys_chain_net_child_") + id);
        leading = arrow;
    }
    // The row outlives the drawing it was made in: the network a tap opens, and
    // whether anything may be opened or deleted now, are read when it comes.
    QWidget* tile = sysChainTile(QStringLiteral("sys_chain_net_") + id, title, look.subtitle, false, look.pending,
                                 QStringLiteral("sys_chain_row_busy_network_") + id, [this, id] { openNetworkId(id); }, leading,
                                 row);
    SysChainPageState* st = m_state;
    const QString name = look.name;
    const bool ever = look.everEnabled;
    // The swipe is always on, unlike that of a provider: idle is no part of the look, so a kept
    // row could not follow it.
    box->addWidget(sysChainSwipe(QStringLiteral("sys_chain_net_swipe_") + id, tile, [st, id, name, ever] {
        st->startRemove(SysChainTable::network, id, name, ever);
    }, true));
    return row;
}

// Takes a new set of looks. Parts still running for the old set are stopped first, then one pass
// places the kept rows and at most one new row.
void SysChainNodesView::showTree(const QList<SysChainTreeLook>& looks) {
    m_looks = looks;
    m_treeWanted = true;
    m_treeParts.stop();
    // The rows kept from the tree before take their new places at once.
    if (placeTree(1)) placeTreeLater();
}

void SysChainNodesView::placeTreeLater() {
    // Nothing to do if parts already run or all rows are in place, so rebuild() may call this on
    // any change.
    if (m_treeParts.running() || m_treeRows->count() >= m_looks.size()) return;
    // Each turn makes at most one more row. The flag is asked first, so no row is made after the
    // page has left the tree.
    m_treeParts.startWhile([this] { return m_treeWanted && placeTree(1); });
}

// Brings the card in line with m_looks, making at most the given number of new rows, and tells
// whether some are still missing. With looks A, B, C, D, current rows for A and C, and a limit of
// 1, it keeps A, makes B, keeps C and stops at D: three of four are placed and it returns true.
bool SysChainNodesView::placeTree(int make) {
    const QList<SysChainTreeLook>& looks = m_looks;
    QList<QWidget*> next;
    next.reserve(looks.size());
    QHash<QString, Built> built;
    built.reserve(looks.size());
    int made = 0;
    qsizetype i = 0;
    for (; i < looks.size(); ++i) {
        const SysChainTreeLook& look = looks.at(i);
        const auto it = m_built.constFind(look.networkid);
        // Same id but another look is not enough: the row is made again and the old widget goes at
        // the end.
        const bool kept = it != m_built.cend() && it->look == look;
        if (!kept && made == make) break;
        if (!kept) ++made;
        QWidget* row = kept ? it->row : treeRow(look);
        next << row;
        built.insert(look.networkid, Built{look, row});
    }
    // Current rows below the ones shown now wait for their turn.
    for (qsizetype j = i; j < looks.size(); ++j) {
        // Without being carried over, these rows would count as dropped, be deleted below and have
        // to be made again on a later turn.
        const auto it = m_built.constFind(looks.at(j).networkid);
        if (it != m_built.cend() && it->look == looks.at(j)) built.insert(it.key(), *it);
    }
    // Only the stretch between the rows that kept their places from either end changes.
    const int want = int(next.size());
    const int had = m_treeRows->count();
    int head = 0;
    while (head < had && head < want && m_treeRows->rowAt(head) == next.at(head)) ++head;
    // The tail is counted only in what the head left over, so no row counts twice. Going from A,
    // B, C, D to A, X, C, D gives a head of 1 and a tail of 2: one row is taken at place 1 and X
    // goes in there.
    int tail = 0;
    while (tail < had - head && tail < want - head && m_treeRows->rowAt(had - 1 - tail) == next.at(want - 1 - tail)) ++tail;
    if (head + tail < had || head + tail < want) {
        const QList<QWidget*> taken = m_treeRows->takeRows(head, had - head - tail);
        const QList<QWidget*> placed = next.mid(head, want - head - tail);
        // A row that only moved within the stretch is both taken and placed again, so it must not
        // be hidden.
        const QSet<QWidget*> shown(placed.begin(), placed.end());
        for (QWidget* w : taken)
            if (!shown.contains(w)) w->hide();
        m_treeRows->insertRows(head, placed);
        // A row hidden earlier while it waited for its turn has to be shown again.
        for (QWidget* w : placed)
            if (w->isHidden()) w->show();
    }
    // Compared by widget and not by id, since an id whose look changed now has a new widget and
    // its old one must go.
    QSet<QWidget*> keep;
    for (const Built& b : std::as_const(built)) keep.insert(b.row);
    // Deleted only once control is back in the event loop, as a tap or swipe on that very row may
    // have led here.
    for (const Built& b : std::as_const(m_built))
        if (!keep.contains(b.row)) b.row->deleteLater();
    m_built = std::move(built);
    return want < looks.size();
}

// These rows are not kept between redraws, so idle and pending can be fixed at drawing time: on
// this tab rebuild() has no early return and draws them anew on each change.
void SysChainNodesView::buildProviders(QVBoxLayout* into, const SysChainSnapshot& s) {
    QWidget* host = into->parentWidget();
    const QList<SysChainProvider> providers = sysChainLiveProviders(s);
    if (providers.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::computer, zk::tr(QStringLiteral("sys_chain_providers_empty")), host);
        empty->setObjectName(QStringLiteral("sys_chain_providers_empty"));
        into->addWidget(empty);
        return;
    }
    SysChainPageState* st = m_state;
    QList<QWidget*> widgets;
    for (const SysChainProvider& p : providers) {
        if (!widgets.isEmpty()) widgets << new AppDivider(1, 16, 16);
        QWidget* title = sysChainTitleRow(QStringLiteral("sys_chain_provider_title_") + p.providerid, p.name,
                                          sysChainProviderBadges(p), host);
        const bool pending = st->pendingRow() == QStringLiteral("provider:") + p.providerid;
        // Left empty while a write runs, so the tile has nothing to open.
        std::function<void()> open;
        // Captures a copy of the provider, as the loop variable is gone by the time of the tap.
        if (st->idle()) open = [this, p] { openProvider(p); };
        QWidget* row = sysChainTile(QStringLiteral("sys_chain_provider_") + p.providerid, title, sysChainProviderSubtitle(p),
                                 false, pending, QStringLiteral("sys_chain_row_busy_provider_") + p.providerid, std::move(open),
                                 nullptr, host);
        const QString id = p.providerid, name = p.name;
        const bool ever = p.everEnabled;
        widgets << sysChainSwipe(QStringLiteral("sys_chain_provider_swipe_") + p.providerid, row, [st, id, name, ever] {
            st->startRemove(SysChainTable::provider, id, name, ever);
        }, st->idle());
    }
    into->addWidget(new AppFormCard(widgets, QMargins(0, 4, 0, 4), host));
}

// The trash is loaded apart from the snapshot and has its own loading and error values; as above,
// neither of them set counts as loading.
void SysChainNodesView::buildTrash(QVBoxLayout* into) {
    QWidget* host = into->parentWidget();
    const SysChainState& ms = m_model->state();
    if (!ms.trash) {
        if (ms.trashLoading || !ms.trashErrorText) {
            AppLogoBusyArgs busy;
            busy.captionKey = QStringLiteral("loading");
            auto* logo = new AppLogoBusy(std::move(busy), host);
            logo->setObjectName(QStringLiteral("sys_chain_trash_loading"));
            into->addWidget(logo, 0, Qt::AlignCenter);
        } else {
            AppLoadFailStateArgs args;
            if (ms.trashError) args.result = *ms.trashError;
            args.message = *ms.trashErrorText;
            args.compact = true;
            SysChainPageState* st = m_state;
            args.onRetry = [st] { st->startLoadTrash(); };
            auto* fail = new AppLoadFailState(std::move(args), host);
            fail->setObjectName(QStringLiteral("sys_chain_trash_error"));
            into->addWidget(fail);
        }
        return;
    }
    // Only what belongs to the current tab comes back, so the trash can be empty on one tab and
    // filled on another.
    const QList<SysChainTrashSection> sections = sysChainTrashSections(*ms.trash, m_state->tab());
    if (sections.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::trash, zk::tr(QStringLiteral("sys_chain_trash_empty")), host);
        empty->setObjectName(QStringLiteral("sys_chain_trash_empty"));
        into->addWidget(empty);
        return;
    }
    SysChainPageState* st = m_state;
    bool first = true;
    for (const SysChainTrashSection& section : sections) {
        into->addWidget(new AppFormSection(zk::tr(section.titleKey), true, first, host));
        first = false;
        QList<QWidget*> widgets;
        for (const SysChainTrashRow& r : section.rows) {
            if (!widgets.isEmpty()) widgets << new AppDivider(1, 16, 16);
            // Rows of several tables can stand on one page, so the table name goes into the object
            // names to keep equal ids apart.
            const QString suffix = sys_chain_enum::tableName(r.table) + QLatin1Char('_') + r.id;
            auto* row = new QWidget(host);
            row->setObjectName(QStringLiteral("sys_chain_trash_") + suffix);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(16, 10, 16, 10);
            auto* col = new QVBoxLayout;
            col->setSpacing(2);
            col->addWidget(sysChainLabel(r.title, row));
            col->addWidget(sysChainLabel(r.subtitle, row, true, r.address));
            // The text names the parent that has to be restored first; the button below stays
            // disabled for the same reason.
            if (!r.blockedBy.isEmpty()) {
                auto* blocked = sysChainLabel(
                    zk::tr(QStringLiteral("sys_chain_restore_parent_first"), {{QStringLiteral("name"), r.blockedBy}}), row, true);
                blocked->setWordWrap(true);
                blocked->setObjectName(QStringLiteral("sys_chain_restore_blocked_") + suffix);
                col->addWidget(blocked);
            }
            line->addLayout(col, 1);
            // Only the row being written shows the spinner; the buttons of the others stay but are
            // disabled until the page is idle.
            if (st->pendingRow() == r.key()) {
                line->addWidget(scv::spinner(QStringLiteral("sys_chain_row_busy_") + suffix, row));
            } else {
                auto* button = new QPushButton(zk::tr(QStringLiteral("sys_chain_restore")), row);
                button->setObjectName(QStringLiteral("sys_chain_restore_") + suffix);
                button->setFlat(true);
                button->setMaximumWidth(112);
                button->setEnabled(st->idle() && r.blockedBy.isEmpty());
                // Table and id are copied out of the loop's reference, as the click comes after
                // the sections are gone.
                const SysChainTable table = r.table;
                const QString id = r.id;
                QObject::connect(button, &QPushButton::clicked, st, [st, table, id] {
                    st->startRestore(table, id);
                });
                line->addWidget(button);
            }
            widgets << row;
        }
        into->addWidget(new AppFormCard(widgets, QMargins(0, 4, 0, 4), host));
    }
}

}  // namespace zk
