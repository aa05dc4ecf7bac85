/*
 * Shows the add-token page in a stack whose current page follows the controller's phase: loading,
 * error or ready. The ready page has three parts that are refilled separately: the token library,
 * the tokens already pasted, and the contract entry with its preview. A change in the controller
 * queues one refill of the part it concerns, which reads the controller's state afresh; what the
 * person does goes straight to the controller and comes back as such a change. The part pointers
 * are set only while the ready page is up, so each refill tests its own before use.
 */
#include "features/wallet/home/ui/wallet_add_token_view.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_notices.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zk {

namespace wallet_add_token_view_detail {

// Labels are plain text, so markup in a token's name or symbol shows as typed instead of being
// rendered. The muted look is only a property, left to the style to act on.
QLabel* text(const QString& value, const QString& key, bool strong = false, bool muted = false) {
    auto* l = new QLabel(value);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (strong) {
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
    }
    if (muted) l->setProperty("textRole", QStringLiteral("secondary"));
    return l;
}

// The texts take the spare width, which pushes the trailing widget to the right edge. trailing may
// be null, as in the preview's head.
QWidget* row(QWidget* icon, QWidget* texts, QWidget* trailing, const QString& key) {
    auto* w = new QWidget;
    w->setObjectName(key);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    h->addWidget(icon);
    h->addWidget(texts, 1);
    if (trailing) h->addWidget(trailing);
    return w;
}

// Null parts are skipped, so a caller can pass nullptr for a token without a name and no gap is
// left.
QWidget* column(const QList<QWidget*>& parts) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    for (QWidget* p : parts)
        if (p) v->addWidget(p);
    return w;
}

// The closing stretch takes the spare width, so the marks stay right beside the title.
QWidget* titleWithMarks(QLabel* title, const QList<QWidget*>& marks) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(title);
    for (QWidget* m : marks) h->addWidget(m);
    h->addStretch(1);
    return w;
}

// A busy switch is disabled, so it can't be flipped again while its change is under way. The
// accessible name gives the state when on and the action when off.
AppSwitch* toggle(bool on, const QString& key, bool busy) {
    auto* s = new AppSwitch(on);
    s->setObjectName(key);
    s->setEnabled(!busy);
    s->setAccessibleName(zk::tr(on ? QStringLiteral("wallet_add_token_added_state") : QStringLiteral("wallet_add_token_add")));
    return s;
}

// The translation key also names the label: "wallet_add_token_paste" becomes
// "wallet_add_token_paste_heading", which keeps it apart from other widgets that use the bare key.
QLabel* heading(const QString& key) {
    QLabel* l = text(zk::tr(key), key + QStringLiteral("_heading"), true);
    l->setContentsMargins(4, 8, 4, 0);
    return l;
}

}  // namespace wallet_add_token_view_detail

WalletAddTokenView::WalletAddTokenView(WalletAddTokenController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("wallet_add_token_view"));
    m_stack = walletViewStack(this);
    // A phase change is shown at once, not queued like the changes of the parts below.
    connect(m_controller.phase().notifier(), &RxNotifier::changed, this, [this] { showPhase(); });
    WalletAddTokenController* c = &m_controller;
    // Each group of notifiers feeds one part, so typing a contract, for example, does not rebuild
    // the library's rows. A value that a rebuild reads but that is missing from its group shows up
    // only with the next change of another.
    for (RxNotifier* n : {c->items().notifier(), c->searching().notifier(), c->loadingMore().notifier(), c->searchError().notifier(),
                          c->pageError().notifier(), c->hasMore().notifier(), c->busyIds().notifier()})
        connect(n, &RxNotifier::changed, this, [this] { soon(m_libraryPending, &WalletAddTokenView::rebuildLibrary); });
    for (RxNotifier* n : {c->network().notifier(), c->pastedOff().notifier(), c->pastedBusy().notifier()})
        connect(n, &RxNotifier::changed, this, [this] { soon(m_pastedPending, &WalletAddTokenView::rebuildPasted); });
    for (RxNotifier* n : {c->preview().notifier(), c->lookingUp().notifier(), c->adding().notifier(), c->contractError().notifier(),
                          c->contractText().notifier()})
        connect(n, &RxNotifier::changed, this, [this] { soon(m_contractPending, &WalletAddTokenView::rebuildContract); });
    // No change has been signalled yet, so the first page is built by hand.
    showPhase();
}

// Folds a burst of changes into one rebuild: if items, searching and hasMore change in one go, the
// first call queues the rebuild and the other two return. Queueing also lets a switch finish its
// own toggled signal before its row is replaced. With this as the context object, the call is
// dropped if the view is destroyed first.
void WalletAddTokenView::soon(bool& pending, void (WalletAddTokenView::*rebuild)()) {
    if (pending) return;
    // The rebuild itself clears the flag, so it must do that before any early return; otherwise
    // this part would never refresh again.
    pending = true;
    QMetaObject::invokeMethod(this, [this, rebuild] { (this->*rebuild)(); }, Qt::QueuedConnection);
}

void WalletAddTokenView::showPhase() {
    WalletAddTokenController* c = &m_controller;
    QWidget* page = nullptr;
    // These point into the page about to be replaced. Cleared first, they make a rebuild that is
    // still queued return early when the new phase is not ready.
    m_library = m_pasted = m_preview = nullptr;
    m_contract = nullptr;
    m_lookup = m_add = nullptr;
    switch (c->phase().get()) {
    case WalletAddTokenPhase::loading:
        page = new QWidget;
        (new QVBoxLayout(page))->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
        break;
    case WalletAddTokenPhase::error: {
        AppErrorStateArgs args;
        args.message = c->loadError().get().text();
        args.messageKey = QStringLiteral("wallet_add_token_error");
        args.retryKey = QStringLiteral("wallet_add_token_retry");
        args.onRetry = [c] { c->retry(); };
        page = new AppErrorState(args);
        break;
    }
    case WalletAddTokenPhase::ready:
        page = buildReady();
        break;
    }
    // Moves the focus to the view itself when it sits inside the stack, so it isn't left on a
    // widget of the outgoing page.
    if (QWidget* focus = focusWidget(); focus && m_stack->isAncestorOf(focus)) setFocus();
    walletSwapPage(m_stack, page);
    // buildReady sets m_library together with the other pointers, so this one test stands for all
    // of them. The parts are filled directly, without an empty frame first; a rebuild queued
    // earlier still runs afterwards and merely repeats the work.
    if (m_library) {
        rebuildLibrary();
        rebuildPasted();
        rebuildContract();
    }
}

// Builds the fixed frame of the page and leaves the library, pasted and preview boxes empty for
// showPhase to fill. The fields live outside those boxes, so a refill does not destroy the input
// the person is typing in.
QWidget* WalletAddTokenView::buildReady() {
    namespace d = wallet_add_token_view_detail;
    WalletAddTokenController* c = &m_controller;
    auto* inner = new QWidget;
    inner->setMaximumWidth(640);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(10);

    const std::optional<WalletNetwork> network = c->network().get();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("wallet_add_token_network"));
    auto* hh = new QHBoxLayout(header);
    hh->setContentsMargins(4, 0, 4, 0);
    // Without a network the header has no icon and an empty name, but keeps its place.
    if (network) hh->addWidget(new ChainIcon(network->family, network, 20));
    hh->addWidget(d::text(network ? network->name : QString(), QStringLiteral("wallet_add_token_network_name"), true));
    if (c->net() == WalletNet::testnet) {
        hh->addWidget(walletTestnetMark(QStringLiteral("wallet_add_token_testnet")));
    }
    hh->addStretch(1);
    col->addWidget(header);

    col->addWidget(d::heading(QStringLiteral("wallet_add_token_library")));
    AppSearchFieldArgs search;
    search.hint = zk::tr(QStringLiteral("wallet_add_token_search_hint"));
    search.fieldKey = QStringLiteral("wallet_add_token_search");
    // The query comes from the controller, so it is still there when the page is built anew, say
    // after an error and a retry.
    search.initialText = c->query().get();
    // Typing and submitting take different calls: each edit goes to onQueryChanged, while
    // submitting asks for the search with searchNow.
    search.onChanged = [c](const QString& text) { c->onQueryChanged(text); };
    search.onSubmitted = [c](const QString& text) { c->searchNow(text); };
    col->addWidget(new AppSearchField(std::move(search)));

    // A box of its own fixes the part's place in the column; the rebuild changes only what is
    // inside.
    auto* library = new QWidget;
    m_library = new QVBoxLayout(library);
    m_library->setContentsMargins(0, 0, 0, 0);
    col->addWidget(library);
    auto* pastedBox = new QWidget;
    m_pasted = new QVBoxLayout(pastedBox);
    m_pasted->setContentsMargins(0, 0, 0, 0);
    col->addWidget(pastedBox);

    col->addWidget(d::heading(QStringLiteral("wallet_add_token_paste")));
    m_contract = new QLineEdit;
    m_contract->setObjectName(QStringLiteral("wallet_add_token_contract"));
    m_contract->setPlaceholderText(zk::tr(QStringLiteral("wallet_add_token_contract_hint")));
    m_contract->addAction(AppIcons::themed(AppIcon::share), QLineEdit::LeadingPosition);
    // Text beyond 128 characters, typed or pasted, is cut by the field before the controller sees
    // it.
    m_contract->setMaxLength(128);
    // Set before textChanged is connected, so restoring the text is not reported to the controller
    // as an edit.
    m_contract->setText(c->contractText().get());
    connect(m_contract, &QLineEdit::textChanged, this, [c](const QString& text) { c->onContractChanged(text); });
    connect(m_contract, &QLineEdit::returnPressed, this, [c] { c->startLookup(); });
    col->addWidget(m_contract);
    auto* previewBox = new QWidget;
    m_preview = new QVBoxLayout(previewBox);
    m_preview->setContentsMargins(0, 0, 0, 0);
    col->addWidget(previewBox);
    // Both buttons are built here; rebuildContract shows one of them, depending on whether there
    // is a preview.
    m_lookup = new QPushButton(zk::tr(QStringLiteral("wallet_add_token_lookup")));
    m_lookup->setObjectName(QStringLiteral("wallet_add_token_lookup"));
    m_lookup->setProperty("variant", QStringLiteral("filled"));
    connect(m_lookup, &QPushButton::clicked, this, [c] { c->startLookup(); });
    col->addWidget(m_lookup);
    m_add = new QPushButton(zk::tr(QStringLiteral("wallet_add_token_add")));
    m_add->setObjectName(QStringLiteral("wallet_add_token_add"));
    m_add->setProperty("variant", QStringLiteral("filled"));
    connect(m_add, &QPushButton::clicked, this, [c] { c->startAdd(); });
    col->addWidget(m_add);
    col->addStretch(1);

    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The large stretch gives the content nearly all the width until it reaches its maximum of
    // 640. In a 1000 pixel viewport the remaining 360 are split into 180 on each side; at 400
    // pixels the content gets about 392.
    row->addWidget(inner, 100);
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the widget, and the stack page returned is the scroll
    // area.
    scroll->setWidget(centred);
    return scroll;
}

// Refills the library box. The cases are tried in order and the first that fits ends the method:
// searching with nothing to show, a search error, an empty list, then the rows with their footer.
void WalletAddTokenView::rebuildLibrary() {
    namespace d = wallet_add_token_view_detail;
    // Cleared before anything else, so the early returns don't block later refreshes and a change
    // made during this pass can queue another.
    m_libraryPending = false;
    if (!m_library) return;
    clearLayoutLater(m_library);
    WalletAddTokenController* c = &m_controller;
    const QList<WalletLibToken>& items = c->items().get();
    // The busy mark appears only while the list is empty; a search that starts with rows on screen
    // leaves them there until the list changes.
    if (c->searching().get() && items.isEmpty()) {
        auto* busy = new AppLogoBusy;
        busy->setObjectName(QStringLiteral("wallet_add_token_searching"));
        m_library->addWidget(busy, 0, Qt::AlignCenter);
        return;
    }
    // A search error takes the place of the rows, even if the controller still holds some.
    if (!c->searchError().get().isEmpty()) {
        AppErrorStateArgs args;
        args.message = c->searchError().get();
        args.compact = true;
        args.messageKey = QStringLiteral("wallet_add_token_search_error");
        args.retryKey = QStringLiteral("wallet_add_token_search_retry");
        args.onRetry = [c] { c->retrySearch(); };
        m_library->addWidget(new AppErrorState(args));
        return;
    }
    if (items.isEmpty()) {
        AppNoticeArgs empty;
        empty.icon = AppIcon::searchOff;
        // With an empty query the library itself has nothing to offer; with a query, nothing
        // matched it.
        empty.message = zk::tr(c->query().get().isEmpty() ? QStringLiteral("wallet_add_token_library_empty")
                                                           : QStringLiteral("wallet_add_token_no_match"));
        empty.valueKey = QStringLiteral("wallet_add_token_empty");
        m_library->addWidget(new AppNotice(empty));
        return;
    }
    auto* card = new AppFormCard;
    for (const WalletLibToken& t : items) {
        // Compares addresses, not values, so a divider precedes each row but the first even if two
        // tokens are equal: three tokens get two dividers.
        if (&t != &items.front()) card->addChild(new AppDivider(1, 0, 0));
        // The id keeps object names apart between rows: token 7 has the row "wallet_lib_7" and the
        // switch "wallet_lib_switch_7".
        const QString n = QString::number(t.tokenId);
        const QList<QWidget*> marks = walletBridgeMarks(t.token(), QStringLiteral("wallet_lib_bridge_") + n);
        QWidget* title = d::titleWithMarks(d::text(t.symbol, QStringLiteral("wallet_lib_symbol_") + n, true), marks);
        QWidget* texts =
            d::column({title, t.name.isEmpty() ? nullptr : d::text(t.name, QStringLiteral("wallet_lib_name_") + n, false, true)});
        AppSwitch* s = d::toggle(t.shown(), QStringLiteral("wallet_lib_switch_") + n, c->busyIds().get().contains(t.tokenId));
        // Connected after the switch was created in its state, so building a row never calls
        // switchToken. The token is captured by value, as the loop's reference does not outlive
        // this method.
        connect(s, &AppSwitch::toggled, this, [c, t](bool on) { c->switchToken(t, on); });
        card->addChild(d::row(CryptoIcon::token(t.token(), std::nullopt, QStringLiteral("wallet_lib_icon_") + n, c->iconBase()), texts, s,
                              QStringLiteral("wallet_lib_") + n));
    }
    m_library->addWidget(card);
    // The footer is one of three, or nothing on the last page. Loading comes first, so a retry
    // replaces the error with the busy mark, and an error hides the "more" button.
    if (c->loadingMore().get()) {
        m_library->addWidget(new AppLogoBusy, 0, Qt::AlignCenter);
    } else if (!c->pageError().get().isEmpty()) {
        AppErrorStateArgs args;
        args.message = c->pageError().get();
        args.compact = true;
        args.messageKey = QStringLiteral("wallet_add_token_page_error");
        args.retryKey = QStringLiteral("wallet_add_token_page_retry");
        // Retries with loadMore, the same call as the "more" button, since only a further page
        // failed; the rows already loaded stay above. The search error above uses retrySearch
        // instead.
        args.onRetry = [c] { c->loadMore(); };
        m_library->addWidget(new AppErrorState(args));
    } else if (c->hasMore().get()) {
        auto* more = new QPushButton(zk::tr(QStringLiteral("wallet_history_more")));
        more->setObjectName(QStringLiteral("wallet_add_token_more"));
        more->setProperty("variant", QStringLiteral("text"));
        connect(more, &QPushButton::clicked, this, [c] { c->loadMore(); });
        m_library->addWidget(more, 0, Qt::AlignCenter);
    }
}

// Refills the box of pasted tokens. With none, the box stays empty and the heading goes too, as it
// is built in here and not in buildReady.
void WalletAddTokenView::rebuildPasted() {
    namespace d = wallet_add_token_view_detail;
    m_pastedPending = false;
    if (!m_pasted) return;
    clearLayoutLater(m_pasted);
    WalletAddTokenController* c = &m_controller;
    const QList<WalletToken> pasted = c->pasted();
    if (pasted.isEmpty()) return;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("wallet_add_token_pasted"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(d::heading(QStringLiteral("wallet_add_token_pasted")));
    auto* card = new AppFormCard;
    for (const WalletToken& t : pasted) {
        // These rows are keyed by contract, where the library's are keyed by token id; the same
        // text also looks up the off and busy states.
        const QString k = t.contract;
        // Each pasted token carries the unreviewed mark, after any bridge marks it has.
        const QList<QWidget*> marks = walletBridgeMarks(t, QStringLiteral("wallet_pasted_bridge_") + k) +
                                      QList<QWidget*>{walletUnreviewedMark(QStringLiteral("wallet_pasted_unreviewed_") + k)};
        QWidget* title = d::titleWithMarks(d::text(t.symbol, QStringLiteral("wallet_pasted_symbol_") + k, true), marks);
        WalletAddressTextArgs address;
        address.text = k;
        address.pointSize = 12;
        address.tone = WalletAddressTone::muted;
        address.key = QStringLiteral("wallet_pasted_contract_") + k;
        QWidget* texts = d::column({title, new WalletAddressText(address)});
        // The controller keeps the tokens that are switched off, so the test is negated: a
        // contract missing from pastedOff shows as on.
        AppSwitch* s = d::toggle(!c->pastedOff().get().contains(k), QStringLiteral("wallet_pasted_switch_") + k,
                                 c->pastedBusy().get().contains(k));
        connect(s, &AppSwitch::toggled, this, [c, t](bool on) { c->switchPasted(t, on); });
        card->addChild(d::row(CryptoIcon::token(t, std::nullopt, QStringLiteral("wallet_pasted_icon_") + k), texts, s,
                              QStringLiteral("wallet_pasted_") + k));
    }
    v->addWidget(card);
    m_pasted->addWidget(box);
}

// Updates the contract field and the two buttons in place and rebuilds only the box between them,
// so the field keeps its cursor while the person types.
void WalletAddTokenView::rebuildContract() {
    namespace d = wallet_add_token_view_detail;
    m_contractPending = false;
    // Stands for m_contract, m_lookup and m_add as well: buildReady sets the four together and
    // showPhase clears them together.
    if (!m_preview) return;
    WalletAddTokenController* c = &m_controller;
    // A lookup and an add block each other: while either runs, the field and both buttons are
    // disabled.
    const bool busy = c->lookingUp().get() || c->adding().get();
    // Written only when it differs. Setting the text moves the cursor to the end, which would
    // disturb each edit in the middle, and a real change is also sent back through textChanged.
    if (m_contract->text() != c->contractText().get()) m_contract->setText(c->contractText().get());
    m_contract->setEnabled(!busy);
    const QString error = c->contractError().get();
    m_contract->setProperty("error", !error.isEmpty());
    const std::optional<WalletTokenPreview> preview = c->preview().get();
    // A preview decides which button shows: lookup without one, add with one, never both.
    m_lookup->setVisible(!preview);
    m_lookup->setEnabled(!busy);
    // Only the button whose work is running reads "loading"; the other keeps its label, though it
    // is disabled too.
    m_lookup->setText(zk::tr(c->lookingUp().get() ? QStringLiteral("loading") : QStringLiteral("wallet_add_token_lookup")));
    m_add->setVisible(preview.has_value());
    m_add->setEnabled(!busy);
    m_add->setText(zk::tr(c->adding().get() ? QStringLiteral("loading") : QStringLiteral("wallet_add_token_add")));
    clearLayoutLater(m_preview);
    // An error does not end the method, so it can stand above a preview that is still held, for
    // instance when adding failed.
    if (!error.isEmpty()) {
        QLabel* e = d::text(error, QStringLiteral("wallet_add_token_contract_error"));
        e->setWordWrap(true);
        e->setProperty("textRole", QStringLiteral("error"));
        m_preview->addWidget(e);
    }
    if (!preview) return;
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("wallet_add_token_preview"));
    // Ids from 1 up count as listed. An id of 0 or less gives the unreviewed mark here and the
    // risk notice below.
    const bool listed = preview->listedTokenId >= 1;
    QList<QWidget*> marks;
    if (!listed) {
        marks << walletUnreviewedMark(QStringLiteral("wallet_add_token_preview_unreviewed"));
    }
    QLabel* symbol = d::text(preview->symbol, QStringLiteral("wallet_add_token_preview_symbol"), true);
    QFont big = symbol->font();
    // Enlarged after text() has set the weight; working on a copy of the label's font keeps it
    // demi-bold.
    big.setPointSizeF(KitTextScale::points(16));
    symbol->setFont(big);
    QWidget* texts = d::column({d::titleWithMarks(symbol, marks),
                                preview->name.isEmpty() ? nullptr
                                                        : d::text(preview->name, QStringLiteral("wallet_add_token_preview_name"), false, true)});
    // Never a remote picture in the preview: the built-in one of a listed symbol, else the initial.
    card->addChild(d::row(CryptoIcon::token(preview->token(), std::nullopt, QStringLiteral("wallet_add_token_preview_icon")), texts, nullptr,
                          QStringLiteral("wallet_add_token_preview_head")));
    // The count fills the "n" of the translated text, so a token with 18 decimals passes "18".
    card->addChild(d::text(zk::tr(QStringLiteral("wallet_add_token_decimals"), {{QStringLiteral("n"), QString::number(preview->decimals)}}),
                           QStringLiteral("wallet_add_token_preview_decimals"), false, true));
    card->addChild(d::text(zk::tr(QStringLiteral("wallet_add_token_contract")), QStringLiteral("wallet_add_token_preview_contract_label"),
                           false, true));
    WalletAddressTextArgs contract;
    contract.text = preview->contract;
    // Selectable, so the person can copy the full contract and compare it elsewhere.
    contract.selectable = true;
    contract.key = QStringLiteral("wallet_add_token_preview_contract");
    card->addChild(new WalletAddressText(contract));
    // Shared by the spoof and the listed notices, which both name the symbol; the general risk
    // notice takes no parameters.
    const QMap<QString, QString> params{{QStringLiteral("symbol"), preview->symbol}};
    if (!listed) {
        AppNoticeArgs risk;
        risk.icon = AppIcon::shieldQuestion;
        risk.danger = true;
        risk.message = zk::tr(QStringLiteral("wallet_add_token_risk"));
        risk.valueKey = QStringLiteral("wallet_add_token_risk");
        card->addChild(new AppNotice(risk));
        // Looked at only for an unlisted token, and added below the risk notice, not instead of
        // it. The copy keeps the icon and the danger look; only the message and its key change.
        if (preview->spoof) {
            AppNoticeArgs spoof = risk;
            spoof.message = zk::tr(QStringLiteral("wallet_add_token_spoof"), params);
            spoof.valueKey = QStringLiteral("wallet_add_token_spoof");
            card->addChild(new AppNotice(spoof));
        }
    } else {
        AppNoticeArgs note;
        note.icon = AppIcon::info;
        note.message = zk::tr(QStringLiteral("wallet_add_token_listed"), params);
        note.valueKey = QStringLiteral("wallet_add_token_listed");
        card->addChild(new AppNotice(note));
    }
    // The finished card goes below the error label, if there is one.
    m_preview->addWidget(card);
}

}  // namespace zk
