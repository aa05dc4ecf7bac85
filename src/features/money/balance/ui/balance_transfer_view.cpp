/*
 * Leads through a transfer in three steps: picking the payee, entering the amount, seeing the
 * result. The bar stays, and a stacked widget under it holds a single page, which rebuild()
 * replaces by the controller's step. Most changes are queued so that one event loop turn gives one
 * rebuild; the friend list, the found card, the search button and the field errors are updated in
 * place. The pointers to those parts are null when the current page lacks them. Taps go to the
 * controller, whose values then bring about the redraw.
 */
#include "features/money/balance/ui/balance_transfer_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/money/balance/balance_transfer_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/money/balance/balance_values.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace balance_transfer_view_detail {

QLabel* faint(const QString& text, const QString& key, double points, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// Equal stretches on both sides hold the spinner in the middle at any width.
QWidget* centredSpinner() {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->addStretch(1);
    row->addWidget(new AppInlineSpinner);
    row->addStretch(1);
    return w;
}

QScrollArea* scroller(QWidget* content, const QString& key) {
    auto* s = new QScrollArea;
    s->setObjectName(key);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidget(content);
    return s;
}

QWidget* chevron() {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::themed(AppIcon::chevronRight).pixmap(20, 20));
    return l;
}

// The error line follows the controller's value in place.
void followError(QWidget* field, const Rx<QString>& error) {
    // The field may arrive as a plain QWidget from the page parts. If it is no AppTextField,
    // nothing is subscribed and it keeps the error it was built with. The subscription is tied to
    // the field and not to the view, because each rebuild makes a new field.
    auto* text = qobject_cast<AppTextField*>(field);
    if (!text) return;
    error.changes(text, [text](const QString& e) { text->setErrorText(e); });
}

}  // namespace balance_transfer_view_detail

BalanceTransferView::BalanceTransferView(BalanceTransferController& controller, BalancePageParts parts,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    // The page's frame is made once here. Only the content of m_body is replaced later, so the bar
    // and the scope survive each step.
    setObjectName(QStringLiteral("balance_transfer_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppbarArgs bar;
    bar.title = &controller.title();
    BalanceTransferController* c = &controller;
    bar.backAction = [c] { c->back(); };
    col->addWidget(new AppbarWidget(std::move(bar)));
    m_body = new QStackedWidget;
    col->addWidget(m_body, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));

    // One rebuild per turn however many values changed together.
    auto queue = [this] {
        // If the step and the payee change in the same turn, the first call starts the timer and
        // the second returns here, which makes one rebuild.
        if (m_rebuildQueued) return;
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            // The flag is cleared before the rebuild, so that a change made during it queues
            // another one and is not lost.
            m_rebuildQueued = false;
            rebuild();
        });
    };
    controller.step().changes(this, [queue](TransferStep) { queue(); });
    controller.peerLoad().changes(this, [queue](TransferLoad) { queue(); });
    controller.assetLoad().changes(this, [queue](TransferLoad) { queue(); });
    controller.home().changes(this, [queue](const auto&) { queue(); });
    // The field errors are written into the fields in place (amountView): a
    // rebuild under the user's typing would take the focus and the next keys.
    BalanceSendFlow& flow = controller.flow();
    flow.payee().changes(this, [queue](const auto&) { queue(); });
    flow.asset().changes(this, [queue](const auto&) { queue(); });
    flow.busy().changes(this, [queue](bool) { queue(); });
    flow.confirming().changes(this, [queue](bool) { queue(); });
    flow.result().changes(this, [queue](const auto&) { queue(); });
    TransferPickController& pick = controller.pick();
    pick.tab().changes(this, [queue](int) { queue(); });
    // A lookup starts and ends without a full rebuild, so the number field keeps its focus and
    // cursor. rebuildFriends() returns at once on the number tab, and m_snGo is null on the
    // friends tab.
    pick.lookingUp().changes(this, [this](const QString&) {
        rebuildFriends();
        if (m_snGo) m_snGo->setEnabled(m_controller.pick().lookingUp().get().isEmpty());
    });
    pick.found().changes(this, [this](const auto&) { rebuildFound(); });
    // There may be no source to follow. The friend list is then refreshed only by a page rebuild
    // or a change of the lookup.
    if (pick.friendsSource()) pick.friendsSource()->changes(this, [this](const auto&) { rebuildFriends(); });
    // Called directly and not through the queue, so that the stack has a page before the
    // constructor returns.
    rebuild();
}

BalanceTransferView::~BalanceTransferView() = default;

void BalanceTransferView::rebuild() {
    // The focused widget is about to be replaced, so its object name is remembered in place of its
    // pointer. Focus outside this view is ignored and is not pulled in.
    QWidget* focused = focusWidget();
    const QString focusKey = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // The loop takes index 0 each time because the stack shrinks as it goes. removeWidget() only
    // takes the page out of the stack; the page still exists and has to be deleted separately.
    while (m_body->count() > 0) {
        QWidget* old = m_body->widget(0);
        m_body->removeWidget(old);
        old->deleteLater();
    }
    // Cleared before the new page is built, since pickView() sets only the pointers its tab uses.
    // A pointer left over would lead the in-place updates into a page that is waiting for
    // deletion.
    m_friends = nullptr;
    m_found = nullptr;
    m_snGo = nullptr;
    QWidget* page = nullptr;
    switch (m_controller.step()) {
    case TransferStep::pick: page = pickView(); break;
    case TransferStep::amount: page = amountView(); break;
    case TransferStep::result: page = resultView(); break;
    }
    // The stack is empty at this point, so the page added becomes the current one without a
    // further call.
    m_body->addWidget(page);
    // Looked up in the new page only: the old one stays a child until deleted.
    if (!focusKey.isEmpty()) {
        // This works for widgets that carry the same object name in both pages, such as
        // "balance_transfer_sn_input". After a change of step the name is often not found, and the
        // focus is then left alone.
        if (auto* again = page->findChild<QWidget*>(focusKey)) again->setFocus();
    }
}

// Builds one tab only, the friends at index 0 and the number search otherwise. A change of tab
// comes back through the queued rebuild.
QWidget* BalanceTransferView::pickView() {
    namespace d = balance_transfer_view_detail;
    BalanceTransferController* c = &m_controller;
    TransferPickController& pick = m_controller.pick();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* tabs = new AppTabStrip(QStringList{zk::tr(QStringLiteral("balance_transfer_friends")), zk::tr(QStringLiteral("balance_transfer_sn"))},
                                 pick.tab().get(), [c](int i) { c->selectTab(i); }, true, QMargins(8, 0, 8, 0));
    tabs->setObjectName(QStringLiteral("balance_transfer_tabs"));
    col->addWidget(tabs);
    if (pick.tab().get() == 0) {
        // The host and its layout must exist before rebuildFriends() runs, as that method fills
        // the layout and does nothing while the pointer is null.
        m_friends = new QWidget;
        auto* list = new QVBoxLayout(m_friends);
        list->setContentsMargins(16, 8, 16, 8);
        col->addWidget(d::scroller(m_friends, QStringLiteral("balance_transfer_friend_list")), 1);
        rebuildFriends();
        return w;
    }
    auto* sn = new QWidget;
    auto* snCol = new QVBoxLayout(sn);
    snCol->setContentsMargins(16, 16, 16, 16);
    snCol->setSpacing(8);
    auto* row = new QHBoxLayout;
    auto* input = new QLineEdit;
    input->setObjectName(QStringLiteral("balance_transfer_sn_input"));
    input->setPlaceholderText(zk::tr(QStringLiteral("balance_transfer_sn_input")));
    // Kept as typed: the search refuses what is no account number with its error.
    input->setInputMethodHints(Qt::ImhDigitsOnly);
    // The text lives in the controller and is put back here, so what was typed survives a rebuild.
    input->setText(pick.snCtl.value());
    TextController* snCtl = &pick.snCtl;
    // textEdited is sent for the user's typing and not for setText(), so text set by code is not
    // echoed back to the controller.
    QObject::connect(input, &QLineEdit::textEdited, input, [snCtl](const QString& t) { snCtl->setText(t); });
    QObject::connect(input, &QLineEdit::returnPressed, input, [c] { c->searchSn(); });
    row->addWidget(input, 1);
    auto* go = AppbarWidget::iconButton(AppIcons::themed(AppIcon::arrowForward), zk::tr(QStringLiteral("search")), sn);
    go->setObjectName(QStringLiteral("balance_transfer_sn_go"));
    // Sets the state for a lookup that is running already when the page is built. Later changes
    // are made by the subscription in the constructor.
    go->setEnabled(pick.lookingUp().get().isEmpty());
    QObject::connect(go, &QToolButton::clicked, go, [c] { c->searchSn(); });
    m_snGo = go;
    row->addWidget(go);
    snCol->addLayout(row);
    snCol->addWidget(d::faint(zk::tr(QStringLiteral("balance_transfer_sn_hint")), QStringLiteral("balance_transfer_sn_hint"), 12));
    // The result has a host of its own, so rebuildFound() can clear it without touching the input
    // above.
    m_found = new QWidget;
    auto* foundCol = new QVBoxLayout(m_found);
    foundCol->setContentsMargins(0, 8, 0, 0);
    snCol->addWidget(m_found);
    snCol->addStretch(1);
    col->addWidget(sn, 1);
    // A result may have been found before this page was built, and no change would announce it
    // again.
    rebuildFound();
    return w;
}

void BalanceTransferView::rebuildFriends() {
    namespace d = balance_transfer_view_detail;
    if (!m_friends) return;
    // The cast is unchecked and relies on pickView() giving this host a QVBoxLayout. Change both
    // together.
    auto* list = static_cast<QVBoxLayout*>(m_friends->layout());
    clearLayoutLater(list);
    BalanceTransferController* c = &m_controller;
    const QList<Friend> friends = m_controller.pick().friends();
    if (friends.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::groups, zk::tr(QStringLiteral("balance_transfer_friends_empty")));
        empty->setObjectName(QStringLiteral("balance_transfer_friends_empty"));
        list->addWidget(empty);
        list->addStretch(1);
        return;
    }
    const QString looking = m_controller.pick().lookingUp();
    for (const Friend& f : friends) {
        AppRecordRowArgs args;
        args.leading = m_parts.friendAvatar(f);
        args.titleText = f.display();
        args.subtitleText = zk::tr(QStringLiteral("sn")) + QLatin1Char(' ') + f.sn;
        // While a lookup runs, no row can be tapped. If the number looked up is "1002", that
        // friend's row shows the spinner and the others lose their chevron and their tap. With no
        // lookup, each row gets its tap.
        if (looking == f.sn) {
            args.trailing = new AppInlineSpinner;
            args.chevron = false;
        } else if (!looking.isEmpty()) {
            args.chevron = false;
        } else {
            args.onTap = [c, f] { c->pickFriend(f); };
        }
        auto* row = new AppRecordRow(std::move(args));
        // The number in the name gives each row a name of its own, by which rebuild() can also
        // find it again to restore the focus.
        row->setObjectName(QStringLiteral("balance_transfer_friend_") + f.sn);
        list->addWidget(row);
    }
    list->addStretch(1);
}

// Clears the old card first and then stops if there is no result, so a result that goes away takes
// its card with it.
void BalanceTransferView::rebuildFound() {
    namespace d = balance_transfer_view_detail;
    if (!m_found) return;
    QLayout* col = m_found->layout();
    clearLayoutLater(col);
    const auto& found = m_controller.pick().found().get();
    if (!found) return;
    BalanceTransferController* c = &m_controller;
    // The tap row encloses the tile, so the whole line opens the payee. The closure carries no
    // copy of the result; the controller uses what it holds at the time of the tap.
    auto* tap = new AppTapRow([c] { c->pick().openFound(); });
    auto* row = new QHBoxLayout(tap);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_parts.peerTile(found->peer, d::chevron()));
    auto* card = new AppFormCard({tap}, QMargins(16, 8, 16, 8));
    card->setObjectName(QStringLiteral("balance_transfer_found"));
    col->addWidget(card);
}

// The error is tested first. A failed load may leave no payee, and the next test would then show a
// spinner in place of the retry.
QWidget* BalanceTransferView::payeeCard() {
    namespace d = balance_transfer_view_detail;
    BalanceTransferController* c = &m_controller;
    const auto& payee = m_controller.flow().payee().get();
    QWidget* inside = nullptr;
    if (m_controller.peerLoad() == TransferLoad::error) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("msg_load_failed"));
        err.onRetry = [c] { c->retryPeer(); };
        err.retryKey = QStringLiteral("balance_transfer_peer_retry");
        err.compact = true;
        inside = new AppErrorState(err);
        inside->setObjectName(QStringLiteral("balance_transfer_peer_error"));
    } else if (!payee || m_controller.peerLoad() == TransferLoad::loading) {
        inside = d::centredSpinner();
    } else {
        QWidget* change = nullptr;
        // A locked payee gets no button, and the tile is handed a null trailing widget. Otherwise
        // the button is there but disabled while the flow is busy.
        if (!m_controller.locked()) {
            auto* b = new QPushButton(zk::tr(QStringLiteral("balance_transfer_change")));
            b->setObjectName(QStringLiteral("balance_transfer_change"));
            b->setProperty("variant", QStringLiteral("text"));
            b->setEnabled(!m_controller.flow().busy().get());
            QObject::connect(b, &QPushButton::clicked, b, [c] { c->backToPick(); });
            change = b;
        }
        inside = m_parts.peerTile(*payee, change);
    }
    auto* card = new AppFormCard({inside}, QMargins(16, 8, 16, 8));
    card->setObjectName(QStringLiteral("balance_transfer_peer"));
    return card;
}

// Answers one of four things: a spinner, the error with its retry, the empty state, or the card.
// The load state comes before the asset, so a missing asset counts as "none to send" only once
// loading is over.
QWidget* BalanceTransferView::assetCard() {
    namespace d = balance_transfer_view_detail;
    BalanceTransferController* c = &m_controller;
    if (m_controller.assetLoad() == TransferLoad::loading) return d::centredSpinner();
    if (m_controller.assetLoad() == TransferLoad::error) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("msg_load_failed"));
        err.onRetry = [c] { c->retryAssets(); };
        err.retryKey = QStringLiteral("balance_transfer_assets_retry");
        err.compact = true;
        auto* state = new AppErrorState(err);
        state->setObjectName(QStringLiteral("balance_transfer_assets_error"));
        return state;
    }
    const auto& asset = m_controller.flow().asset().get();
    if (!asset) {
        auto* empty = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("balance_transfer_no_asset")));
        empty->setObjectName(QStringLiteral("balance_transfer_no_asset"));
        return empty;
    }
    std::function<void()> tap;
    // The function stays empty when the controller allows no choice, and the tile is then built
    // without an action.
    if (m_controller.canPickAsset()) tap = [this] { pickAsset(); };
    const std::optional<BalanceAccount> account = m_controller.home().get()->accountOf(asset->asset);
    auto* availRow = new QWidget;
    auto* line = new QHBoxLayout(availRow);
    line->setContentsMargins(0, 8, 0, 8);
    line->addWidget(d::faint(zk::tr(QStringLiteral("balance_transfer_avail")), QStringLiteral("balance_transfer_avail_label"), 13));
    line->addStretch(1);
    auto* avail = new QLabel(balanceAssetText(m_controller.avail(), *asset));
    avail->setTextFormat(Qt::PlainText);
    avail->setObjectName(QStringLiteral("balance_transfer_avail"));
    line->addWidget(avail);
    // The false is the argument that carries the mask flag on the home page. The transfer page
    // does not pass the hidden setting on, and the available amount is shown plainly too.
    auto* card = new AppFormCard({m_parts.assetTile(*asset, account, false, tap), new AppDivider, availRow},
                                 QMargins(16, 4, 16, 4));
    card->setObjectName(QStringLiteral("balance_transfer_asset_card"));
    return card;
}

QWidget* BalanceTransferView::amountView() {
    using balance_transfer_view_detail::followError;
    BalanceTransferController* c = &m_controller;
    BalanceSendFlow& flow = m_controller.flow();
    // One reading for both input fields, so they are locked and released together. The change of
    // busy() queues the rebuild that applies it.
    const bool busy = flow.busy().get();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("balance_transfer_to")), false, true));
    col->addWidget(payeeCard());
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("balance_transfer_asset")), false, false));
    col->addWidget(assetCard());
    // The amount field takes its decimals from the asset, so it cannot be built before one is
    // chosen. The remark below does not depend on it.
    if (flow.asset().get()) {
        BalanceAmountFieldArgs amount;
        // The text is held by the controller and not by the field, so a rebuild that replaces the
        // field does not lose the amount.
        amount.controller = &m_controller.amountCtl();
        amount.decimals = flow.asset().get()->decimals;
        amount.label = zk::tr(QStringLiteral("balance_transfer_amount"));
        // This is the error at the time of building. followError() below takes over from there, so
        // that an error arising while the user types does not replace the field.
        amount.error = m_controller.amountError();
        amount.enabled = !busy;
        amount.onChanged = [c](const QString&) { c->amountEdited(); };
        amount.key = QStringLiteral("balance_transfer_amount");
        QWidget* field = m_parts.amountField(std::move(amount));
        followError(field, m_controller.amountError());
        col->addWidget(field);
    }
    AppTextFieldArgs remark;
    remark.controller = &m_controller.remarkCtl();
    remark.label = zk::tr(QStringLiteral("balance_remark"));
    remark.icon = AppIcons::themed(AppIcon::note);
    remark.hint = zk::tr(QStringLiteral("balance_remark_hint"));
    remark.errorText = m_controller.remarkError();
    remark.maxLength = 50;
    remark.enabled = !busy;
    remark.onChanged = [c](const QString&) { c->remarkEdited(); };
    remark.fieldKey = QStringLiteral("balance_transfer_remark");
    auto* remarkField = new AppTextField(std::move(remark));
    followError(remarkField, m_controller.remarkError());
    col->addWidget(remarkField);
    auto* next = new QPushButton(zk::tr(QStringLiteral("next")));
    next->setObjectName(QStringLiteral("balance_transfer_next"));
    next->setProperty("variant", QStringLiteral("filled"));
    // Worked out when the page is built, and refreshed by the queued rebuilds. During confirming
    // the button is off while the fields stay enabled; during busy both are off.
    next->setEnabled(!busy && !flow.confirming().get() && m_controller.canProceed());
    QObject::connect(next, &QPushButton::clicked, next, [c] { c->next(); });
    col->addWidget(next);
    col->addStretch(1);
    return balance_transfer_view_detail::scroller(w, QStringLiteral("balance_transfer_amount_page"));
}

// Without a result the page is just blank space. A result that arrives later queues a rebuild,
// which then adds the panel.
QWidget* BalanceTransferView::resultView() {
    BalanceTransferController* c = &m_controller;
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("balance_transfer_result"));
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(16, 24, 16, 24);
    const auto& result = m_controller.flow().result().get();
    if (result) {
        col->addWidget(m_parts.resultPanel(*result, m_controller.flow().payee().get(), m_controller.resultAsset(),
                                           [c] { c->finish(); }));
    }
    col->addStretch(1);
    return w;
}

// Shows the choice of asset in a sheet. The rows are built first and the sheet last, so a row
// cannot be given the sheet's pointer and has to find it when tapped.
void BalanceTransferView::pickAsset() {
    BalanceTransferController* c = &m_controller;
    const QString chosen = m_controller.flow().asset().get() ? m_controller.flow().asset().get()->asset : QString();
    auto* list = new QWidget;
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    const std::optional<BalanceHome>& home = m_controller.home();
    for (const BalanceAsset& a : m_controller.assets()) {
        if (col->count() > 0) col->addWidget(new AppDivider);
        const bool ok = a.caps.transfer.ok;
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("balance_transfer_asset_") + a.asset);
        auto* hcol = new QVBoxLayout(holder);
        hcol->setContentsMargins(0, 0, 0, 0);
        std::function<void()> tap;
        if (ok) {
            // Walks up from the list until it meets the sheet, then closes it. The asset is
            // selected first, and the return ends the walk at the nearest sheet. The closure
            // copies the asset, since the loop variable does not last until the tap.
            tap = [c, a, list] {
                c->selectAsset(a);
                for (QWidget* p = list; p; p = p->parentWidget()) {
                    if (auto* sheet = qobject_cast<AppFormSheet*>(p)) {
                        sheet->finish();
                        return;
                    }
                }
            };
        }
        // The sheet can be built without home data; the tiles then get no account.
        QWidget* tile = m_parts.assetTile(a, home ? home->accountOf(a.asset) : std::nullopt, false, tap);
        hcol->addWidget(tile);
        if (a.asset == chosen) {
            auto* mark = new QLabel;
            mark->setObjectName(QStringLiteral("balance_transfer_asset_check_") + a.asset);
            mark->setPixmap(AppIcons::themed(AppIcon::check).pixmap(20, 20));
            hcol->addWidget(mark, 0, Qt::AlignRight);
        }
        // An asset that cannot be sent stays in the list with a badge for the reason, and its tile
        // has no tap.
        if (!ok) {
            auto* badge = new AppBadge(zk::tr(balanceReasonBadgeKey(a.caps.transfer.reason)), BadgeTone::neutral);
            badge->setObjectName(QStringLiteral("balance_transfer_asset_off_") + a.asset);
            hcol->addWidget(badge, 0, Qt::AlignLeft);
            // Set on the holder, the effect dims the tile, the check mark and the badge together.
            // The holder takes ownership of it.
            auto* fade = new QGraphicsOpacityEffect(holder);
            fade->setOpacity(0.45);
            holder->setGraphicsEffect(fade);
        }
        col->addWidget(holder);
    }
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("balance_choose_asset"));
    args.children = {list};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_asset_sheet"));
    AppFormSheet::present(sheet);
}

}  // namespace zk
