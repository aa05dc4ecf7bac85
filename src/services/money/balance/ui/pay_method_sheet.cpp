/*
 * Lets the user pick what to pay with, and draws the bar and option rows that show such a choice.
 * The picker has two layers: the first lists the plain sources and one row for crypto, the second
 * lists coins by network on an overlay entry above it. Choosing a coin finishes both layers, while
 * leaving the coin layer returns to the first. Answers travel as a std::any through the overlay
 * entry and are turned back into an optional source, so closing without a choice gives an empty
 * result. Handlers hold their sheet or entry weakly, because a tap may arrive when it is already
 * gone.
 */
#include "services/money/balance/ui/pay_method_sheet.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "models/money/balance/balance_values.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/wallet_chain_tabs.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace pay_method_sheet_detail {

QLabel* label(const QString& text, const QString& key, double points, bool faint = false, bool bold = false) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (faint) l->setProperty("textRole", QStringLiteral("muted"));
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

// Returns a badge only for a token whose user value is 2, and null otherwise. The null is meant to
// go straight into withMark, which then adds nothing.
QWidget* unreviewedMark(const std::optional<WalletToken>& token, const QString& key) {
    if (!token || token->user != 2) return nullptr;
    auto* b = new AppBadge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::warn);
    b->setObjectName(key);
    return b;
}

QWidget* checkMark() {
    auto* l = new QLabel;
    l->setPixmap(AppIcons::pixmap(AppIcon::check, presentThemeColor().primary(), 20));
    return l;
}

// Without a mark the first widget comes back unchanged, with no box around it, so calls can be
// nested for several optional marks. The stretch at the end keeps text and mark together at the
// left.
QWidget* withMark(QWidget* first, QWidget* mark) {
    if (!mark) return first;
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(first);
    row->addWidget(mark);
    row->addStretch();
    return box;
}

// A choice row: dimmed and without action when onTap is empty.
AppRecordRow* choiceTile(const QString& key, const PayMethodKind& icon, const QString& title, QWidget* second,
                         bool selected, std::function<void()> onTap, std::optional<bool> chevron = false) {
    AppRecordRowArgs args;
    args.leading = new PayMethodIcon(icon);
    args.titleText = title;
    args.subtitle = second;
    args.trailing = selected ? checkMark() : nullptr;
    // Must be read before the next line moves the handler away; afterwards onTap no longer tells
    // whether there was one.
    const bool off = !onTap;
    args.onTap = std::move(onTap);
    args.chevron = chevron;
    args.padding = QMargins(12, 10, 12, 10);
    auto* row = new AppRecordRow(std::move(args));
    row->setObjectName(key);
    row->setProperty("selected", selected);
    if (off) {
        // The effect covers the whole row including icon and badge. The row owns it, so it needs
        // no cleanup here.
        auto* dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.45);
        row->setGraphicsEffect(dim);
    }
    return row;
}

// The box with its stretch keeps the badge at its own width; placed directly as a subtitle it
// could be pulled across the row.
QWidget* offBadge(const QString& key, const QString& reasonKey) {
    auto* b = new AppBadge(zk::tr(reasonKey), BadgeTone::neutral);
    b->setObjectName(key);
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 0);
    row->addWidget(b);
    row->addStretch();
    return box;
}

// Dereferences the asset without a test, so it may be called only for a source that has one. The
// picker checks this before choosing this line.
QWidget* availLine(const PaySource& s) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(label(zk::tr(QStringLiteral("balance_transfer_avail")), QString(), 12, true));
    AmountTextStyle style;
    style.fontSize = 12;
    style.selectable = false;
    style.key = QStringLiteral("pay_method_avail_") + s.id();
    const BalanceAsset& a = *s.asset;
    row->addWidget(new AppAmountText(balanceAssetText(s.shownAvailable(), a), style));
    row->addStretch();
    return box;
}

// Keeps a layer as tall as its rows, at most 80 % of the window. Placed on
// its entry before its rows were laid out, a layer kept the small height they
// asked for then, which left rows below its edge, where a tap counts as one
// outside it and closes it. The rows' heights are known once laid out, so the
// fit follows their layout requests and the window's resizes.
class LayerFit : public QObject {
public:
    using Want = std::function<int(int width)>;

    // The layer is also the parent, so the raw pointer to it cannot outlast this object. The host
    // is separate and held weakly. The first fit runs here, with whatever sizes are known by now.
    LayerFit(QWidget* layer, OverlayHost* host, const QList<QWidget*>& watched, Want want)
        : QObject(layer), m_layer(layer), m_host(host), m_want(std::move(want)) {
        for (QWidget* w : watched) w->installEventFilter(this);
        QObject::connect(host, &OverlayHost::resized, this, [this] { fit(); });
        fit();
    }

    // Wrapped text grows taller as it gets narrower, so a widget that supports it is asked for its
    // height at the real width. Others, or a width not yet known, use the size hint.
    static int heightOf(QWidget* w, int width) {
        return w->hasHeightForWidth() && width > 0 ? w->heightForWidth(width) : w->sizeHint().height();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter sees the event before the widget has handled it, so measuring now would give
        // the old heights. The queued call measures afterwards, and is dropped if this object has
        // been deleted. The event itself is passed on.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { fit(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() {
        if (!m_host || !m_host->central()) return;
        // Before the first layout the layer has no width of its own, so the window's width stands
        // in for it.
        const int width = m_layer->width() > 0 ? m_layer->width() : m_host->central()->width();
        // With a window 900 high the cap is 720: rows needing 500 give a minimum of 500, rows
        // needing 1000 give 720. The floor of 120 keeps something visible in a very low window.
        const int cap = std::max(120, m_host->central()->height() * 4 / 5);
        const int h = std::min(m_want(width), cap);
        // Setting a height can cause another layout request, which leads back here. Writing only
        // changed values lets that cycle come to rest.
        if (m_layer->maximumHeight() != cap) m_layer->setMaximumHeight(cap);
        if (m_layer->minimumHeight() != h) m_layer->setMinimumHeight(h);
    }

    QWidget* m_layer;
    QPointer<OverlayHost> m_host;
    Want m_want;
};

void fitFirstLayer(AppFormSheet* sheet, OverlayHost* host) {
    // The widgets inside the two areas are measured, not the areas around them, because the
    // contents tell how tall the rows want to be. Their sum is the height the sheet asks for.
    QWidget* title = sheet->titleArea()->widget();
    QWidget* body = sheet->body()->widget();
    new LayerFit(sheet, host, {title, body}, [title, body](int width) {
        return LayerFit::heightOf(title, width) + LayerFit::heightOf(body, width);
    });
}

// The coin layer on its own entry above the first: dismissing it shows the
// first layer again, picking a coin answers for both.
QCoro::Task<std::optional<PaySource>> showCoins(QList<PaySource> coins, std::optional<PaySource> current,
                                                OverlayHost* host) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("pay_method_coin_sheet"));
    sheet->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(8);
    auto* header = new QHBoxLayout;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("pay_method_back"));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setAutoRaise(true);
    back->setFixedSize(36, 36);
    header->addWidget(back);
    auto* title = label(zk::tr(QStringLiteral("balance_pay_pick_token")), QStringLiteral("pay_method_coin_title"), 16,
                        false, true);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(title, 1);
    // Matches the 36-pixel back button on the other side, so that the title is centred in the
    // sheet and not merely in the remaining space.
    header->addSpacing(36);
    col->addLayout(header);
    auto* tabs = new QVBoxLayout;
    col->addLayout(tabs);
    auto* list = new QWidget;
    auto* listCol = new QVBoxLayout(list);
    listCol->setContentsMargins(0, 0, 0, 0);
    listCol->setSpacing(4);
    col->addWidget(list);
    col->addStretch();

    // Collects the networks in order of first appearance, without repeating a key. A coin without
    // a network adds no tab, and the filter below does not list it either.
    QList<WalletNetwork> networks;
    for (const PaySource& c : coins)
        if (c.network && std::none_of(networks.cbegin(), networks.cend(),
                                      [&](const WalletNetwork& n) { return n.key == c.network->key; }))
            networks.append(*c.network);
    // Shared, because the refill and the tab handler must see the same string after this scope's
    // copies are made. It starts on the network of the current coin; for another kind of source it
    // is empty, which leaves the first choice to the refill.
    auto networkKey = std::make_shared<QString>(current && current->kind == PaySourceKind::crypto && current->network
                                                    ? current->network->key
                                                    : QString());
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    // The first layer stays open underneath, so this entry adds no second dimming over it.
    options.barrierColor = Qt::transparent;
    OverlayEntry* entry = host->push(sheet, options);
    const QPointer<OverlayEntry> guard(entry);
    // Finishing without a value gives an empty answer, which reads as no coin picked and leaves
    // the first layer open.
    QObject::connect(back, &QToolButton::clicked, sheet, [guard] {
        if (guard) guard->finish();
    });

    auto fill = std::make_shared<std::function<void()>>();
    // The tabs hold the refill weakly: the sheet's await keeps it alive.
    const std::weak_ptr<std::function<void()>> refill = fill;
    *fill = [=] {
        // Hidden at once: the rows and tabs shown before never draw under the
        // new ones while they wait to be deleted (a tab's own tap refills).
        for (QLayout* layout : {static_cast<QLayout*>(listCol), static_cast<QLayout*>(tabs)})
            clearLayoutLater(layout);
        // The key is looked up anew on each refill. An empty or unknown key falls back to the
        // chain tree's own pick.
        std::optional<WalletNetwork> shown;
        for (const WalletNetwork& n : networks)
            if (n.key == *networkKey) shown = n;
        if (!shown) shown = WalletChainTree(networks).pick(std::nullopt);
        QList<PaySource> listed;
        for (const PaySource& c : coins)
            if (shown && c.network && c.network->key == shown->key) listed.append(c);
        // Equal ranks keep the order in which the coins came in. The comparison, like the rows
        // below, dereferences the token, so every listed source needs one.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const PaySource& a, const PaySource& b) { return a.token->rank() < b.token->rank(); });
        // With a single network there is nothing to switch, so the tabs are left out.
        if (networks.size() >= 2) {
            WalletChainTabsArgs t;
            t.networks = networks;
            if (shown) t.selectedKey = shown->key;
            t.keyPrefix = QStringLiteral("pay_method_tabs");
            t.onSelect = [networkKey, refill](const QString& key) {
                *networkKey = key;
                // The new key has to be stored first, since the refill reads it. A refill after
                // the sheet has ended finds the function gone and does nothing.
                if (const auto again = refill.lock()) (*again)();
            };
            tabs->addWidget(new WalletChainTabs(std::move(t)));
        }
        // The hint appears when none of the listed coins has a known balance. One known balance is
        // enough to drop it, and the other rows then show just their dashes.
        const bool anyBalance =
            std::any_of(listed.cbegin(), listed.cend(), [](const PaySource& c) { return c.balance.has_value(); });
        if (!listed.isEmpty() && !anyBalance)
            listCol->addWidget(label(zk::tr(QStringLiteral("balance_pay_crypto_qty_hint")),
                                     QStringLiteral("pay_method_qty_hint"), 12, true));
        for (const PaySource& c : listed) {
            const QString key = QStringLiteral("pay_method_coin_") + c.id();
            auto* lines = new QWidget;
            auto* lc = new QVBoxLayout(lines);
            lc->setContentsMargins(0, 0, 0, 0);
            lc->setSpacing(2);
            QWidget* bridge = nullptr;
            if (!c.token->bridge.isEmpty()) {
                bridge = new AppBadge(c.token->bridge, BadgeTone::neutral);
                bridge->setObjectName(key + QStringLiteral("_bridge"));
            }
            // The marks nest: symbol, then the unreviewed badge, then the bridge badge. A missing
            // badge adds no box at its level.
            auto* symbolRow = withMark(label(c.token->symbol, QString(), 14, false, true),
                                       unreviewedMark(c.token, key + QStringLiteral("_unreviewed")));
            lc->addWidget(withMark(symbolRow, bridge));
            // An unknown balance is shown as "--" and not as zero, so it cannot be mistaken for an
            // empty one. The decimals are clamped into int range because the formatter takes an
            // int.
            const QString amount = c.balance ? AppAmountText::rawText(balanceAmountText(*c.balance),
                                                                      saturatedInt(c.token->decimals), c.token->symbol)
                                             : QStringLiteral("--");
            lc->addWidget(label(amount, key + QStringLiteral("_balance"), 12, true));
            // A token with user value 2 gets the unpriced text even if a fiat value is present.
            // For the others the value is in cents, hence two decimals, and without a value the
            // line is missing altogether.
            if (c.token->user == 2) {
                lc->addWidget(label(zk::tr(QStringLiteral("wallet_token_unpriced")), key + QStringLiteral("_unpriced"), 12,
                                    true));
            } else if (c.fiatCents) {
                lc->addWidget(label(QStringLiteral("≈ ") +
                                        AppAmountText::rawText(balanceAmountText(*c.fiatCents), 2, c.fiat.toUpper()),
                                    key + QStringLiteral("_fiat"), 12, true));
            }
            const bool selected = current && current->id() == c.id();
            AppRecordRowArgs args;
            args.leading = new PayMethodIcon(c.iconKind());
            args.title = lines;
            args.trailing = selected ? checkMark() : nullptr;
            args.chevron = false;
            args.padding = QMargins(12, 8, 12, 8);
            // The coin is captured by value, because the list it comes from is local to this
            // refill while the row lives on.
            args.onTap = [guard, c] {
                if (guard) guard->finish(c);
            };
            auto* row = new AppRecordRow(std::move(args));
            row->setObjectName(key);
            row->setProperty("selected", selected);
            listCol->addWidget(row);
        }
    };
    (*fill)();
    // Created after the first fill, so that there are rows to measure. The list is watched besides
    // the sheet because a change of network changes its height.
    new LayerFit(sheet, host, {sheet, list}, [sheet](int width) { return LayerFit::heightOf(sheet, width); });
    // The local fill stays in the coroutine frame during this wait, which is what keeps the
    // function alive for the tabs' weak pointer.
    OverlayResultAwaiter awaiter{entry->outcome()};
    const std::any answer = co_await awaiter;
    std::optional<PaySource> picked;
    // The pointer form of any_cast yields null for an empty answer or another type instead of
    // throwing, so a dismissal ends as nullopt.
    if (const auto* s = std::any_cast<PaySource>(&answer)) picked = *s;
    co_return picked;
}

}  // namespace pay_method_sheet_detail

// Shows the first layer and completes when it closes. Without a given host the default one is
// used; if there is none, the answer is empty straight away and no widget has been built yet.
QCoro::Task<std::optional<PaySource>> PayMethodSheet::show(PayMethodSheetArgs a, OverlayHost* host) {
    namespace d = pay_method_sheet_detail;
    if (!host) host = OverlayHost::of();
    if (!host) co_return std::nullopt;
    // Worked out once before opening. The crypto row and the coin layer use this same list, so
    // later changes to the sources do not show until the sheet is opened again.
    const QList<PaySource> coins = payCoins(a.sources, a.walletOn, a.payee);
    auto* tiles = new QWidget;
    auto* col = new QVBoxLayout(tiles);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("balance_pay_method_pick"));
    args.children = {tiles};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("pay_method_sheet"));
    const QPointer<AppFormSheet> guard(sheet);
    const std::optional<PaySource> current = a.current;
    for (const PaySource& s : payFirstLayer(a.sources)) {
        const QString id = s.id();
        const bool usable = s.usable();
        // A usable balance shows what is available, another usable source shows no second line,
        // and one that cannot be used shows the reason instead.
        QWidget* second = usable && s.kind == PaySourceKind::balance && s.asset
                              ? d::availLine(s)
                              : (usable ? nullptr : d::offBadge(QStringLiteral("pay_method_off_") + id, s.reasonKey()));
        // Left empty for an unusable source: that is the signal on which choiceTile dims the row
        // and gives it no action.
        std::function<void()> onTap;
        if (usable)
            onTap = [guard, s] {
                if (guard) guard->finish(s);
            };
        col->addWidget(d::choiceTile(QStringLiteral("pay_method_") + id, s.iconKind(), s.title(), second,
                                     current && current->id() == id, std::move(onTap)));
    }
    // A single row stands for all coins. When the current source is a coin, the row carries its
    // title, icon and check mark, so the choice is visible without opening the second layer.
    if (a.walletOn) {
        const bool currentCrypto = current && current->kind == PaySourceKind::crypto;
        QWidget* second = nullptr;
        std::function<void()> onTap;
        // With no coin to offer, the row still appears, but dimmed and with the caller's reason
        // key as its badge.
        if (!coins.isEmpty()) {
            second = d::withMark(
                d::label(currentCrypto ? current->title() : zk::tr(QStringLiteral("balance_pay_crypto_pick")), QString(),
                         12, true),
                d::unreviewedMark(currentCrypto ? current->token : std::nullopt,
                                  QStringLiteral("pay_method_crypto_unreviewed")));
            onTap = [guard, coins, current, host]() -> void {
                // The lambda captures nothing and gets its values as parameters. Parameters are
                // copied into the coroutine frame, while captures would die with the lambda object
                // as soon as the tap handler returns, with the coroutine still waiting.
                auto coinLayer = [](QPointer<AppFormSheet> guard, QList<PaySource> coins,
                                    std::optional<PaySource> current, QPointer<OverlayHost> host) -> QCoro::Task<> {
                    if (!host) co_return;
                    auto showing = d::showCoins(coins, current, host);
                    const std::optional<PaySource> picked = co_await std::move(showing);
                    // Only a real pick finishes the first layer. It may have closed in the
                    // meantime, in which case the pick is dropped.
                    if (picked && guard) guard->finish(*picked);
                };
                runDetached(coinLayer(guard, coins, current, host), QStringLiteral("pay method coins"));
            };
        } else {
            second = d::offBadge(QStringLiteral("pay_method_off_crypto"), a.cryptoOffKey);
        }
        col->addWidget(d::choiceTile(QStringLiteral("pay_method_crypto"),
                                     currentCrypto ? current->iconKind() : PayMethodKind::wallet(),
                                     zk::tr(QStringLiteral("balance_pay_crypto_row")), second, currentCrypto,
                                     std::move(onTap), coins.isEmpty() ? std::optional<bool>(false) : std::nullopt));
    }
    d::fitFirstLayer(sheet, host);
    auto opening = AppFormSheet::open(sheet, host);
    // Resumes for a row of this layer, for a coin passed on by the coin layer, and for a
    // dismissal; only the first two carry a source.
    const std::any answer = co_await opening;
    std::optional<PaySource> chosen;
    if (const auto* s = std::any_cast<PaySource>(&answer)) chosen = *s;
    co_return chosen;
}

// Has two modes. With useSource the texts and icon come from the chosen source, with the explicit
// arguments as fallbacks; otherwise the caller's icon, label and name are used as given and no
// mark is shown.
PayMethodBar::PayMethodBar(PayMethodBarArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    namespace d = pay_method_sheet_detail;
    // Refers to the member, because the constructor argument has already been moved from.
    const PayMethodBarArgs& a = m_args;
    PayMethodKind icon = PayMethodKind::wallet();
    QString label;
    QString name;
    QWidget* mark = nullptr;
    if (a.useSource) {
        // The order of preference is the source's icon, then the given icon, then the wallet icon.
        icon = a.source ? a.source->iconKind() : (a.icon ? *a.icon : PayMethodKind::wallet());
        label = zk::tr(QStringLiteral("balance_paycode_source"));
        // A source's title wins over a given name. With neither, the text either invites a choice
        // or says there is none, depending on hasChoices.
        if (a.source)
            name = a.source->title();
        else if (a.name)
            name = *a.name;
        else
            name = zk::tr(a.hasChoices ? QStringLiteral("balance_pay_method_choose") : QStringLiteral("balance_pay_method_none"));
        // The source's token is preferred, and the separate token argument serves when the source
        // is missing or has none.
        mark = d::unreviewedMark(a.source && a.source->token ? a.source->token : a.token,
                                 a.keyPrefix + QStringLiteral("_unreviewed"));
    } else {
        icon = a.icon.value_or(PayMethodKind::wallet());
        label = a.label.value_or(QString());
        name = a.name.value_or(QString());
    }
    auto* lines = new QWidget;
    auto* lc = new QVBoxLayout(lines);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(2);
    lc->addWidget(d::label(label, a.keyPrefix + QStringLiteral("_label"), 12, true));
    // Kept as a member because shownName reads the text back from this label. It stays owned by
    // the widget tree.
    m_name = d::label(name, a.keyPrefix + QStringLiteral("_name"), 14, false, true);
    lc->addWidget(d::withMark(m_name, mark));
    AppRecordRowArgs rowArgs;
    rowArgs.leading = new PayMethodIcon(icon);
    rowArgs.title = lines;
    rowArgs.onTap = a.onTap;
    rowArgs.padding = QMargins(0, 4, 0, 4);
    auto* row = new AppRecordRow(std::move(rowArgs));
    row->setObjectName(a.keyPrefix);
    auto* card = new AppFormCard({row}, QMargins(16, 10, 16, 10));
    card->setObjectName(a.keyPrefix + QStringLiteral("_bar"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(a.framed ? QMargins(16, 8, 16, 16) : QMargins());
    col->addWidget(card);
}

QString PayMethodBar::shownName() const { return m_name->text(); }

// Turns one pay option into a row, with object names built from its pmid or asset. Bank and QR
// options pass the tap on; a balance option is shown only to explain why it cannot be used, so its
// handler is dropped and the row dimmed.
QWidget* makeBalancePayOptionTile(const BalancePayOption& o, std::function<void()> onTap, QWidget* parent) {
    namespace d = pay_method_sheet_detail;
    AppRecordRowArgs args;
    QString key;
    QList<QWidget*> badges;
    QString second;
    bool off = false;
    switch (o.kind) {
    case BalancePayOptionKind::bank:
        key = QStringLiteral("balance_pay_bank_") + o.pmid;
        args.leading = new PayMethodIcon(PayMethodKind::bank(o.bankLogo, o.bankName));
        args.titleText = o.bankName;
        // A number ending in 5678 is reduced to those four digits. One with fewer than four
        // characters gives no tail, and the row then has no second line.
        if (o.cardNo.size() >= 4)
            second = zk::tr(QStringLiteral("balance_pm_tail"), {{QStringLiteral("last4"), o.cardNo.right(4)}});
        args.onTap = std::move(onTap);
        break;
    case BalancePayOptionKind::qr:
        key = QStringLiteral("balance_pay_qr_") + o.pmid;
        args.leading = new PayMethodIcon(PayMethodKind::qr(saturatedInt(o.qrKind)));
        args.titleText = o.label;
        second = o.payee;
        // The mismatch is a warning, not a block: the badge is added and the row can still be
        // tapped.
        if (o.nameMismatch) {
            auto* b = new AppBadge(zk::tr(QStringLiteral("balance_pm_name_mismatch")), BadgeTone::critical);
            b->setObjectName(QStringLiteral("balance_pay_mismatch_") + o.pmid);
            badges.append(b);
        }
        args.onTap = std::move(onTap);
        break;
    case BalancePayOptionKind::balance: {
        key = QStringLiteral("balance_pay_balance_") + o.asset;
        args.leading = new PayMethodIcon(PayMethodKind::balance(o.asset));
        args.titleText = o.asset;
        // Two reasons have their own wording. An unfamiliar or empty reason is shown as not open,
        // so a new one still gets a readable badge.
        const QString reason = o.reason == QLatin1String("kyc_required") ? QStringLiteral("balance_kyc_badge")
                               : o.reason == QLatin1String("paused")     ? QStringLiteral("balance_paused")
                                                                         : QStringLiteral("balance_not_open");
        auto* b = new AppBadge(zk::tr(reason), BadgeTone::neutral);
        b->setObjectName(QStringLiteral("balance_pay_off_") + o.asset);
        badges.append(b);
        args.chevron = false;
        off = true;
        break;
    }
    }
    // The box is made only if it has content, so that a row without details does not reserve an
    // empty subtitle.
    if (!second.isEmpty() || !badges.isEmpty()) {
        auto* box = new QWidget;
        auto* c = new QVBoxLayout(box);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(4);
        if (!second.isEmpty()) c->addWidget(d::label(second, key + QStringLiteral("_second"), 12, true));
        // Passing a null mark returns the badge itself, and the left alignment keeps it at its
        // natural width in the column.
        for (QWidget* b : badges) c->addWidget(d::withMark(b, nullptr), 0, Qt::AlignLeft);
        args.subtitle = box;
    }
    auto* row = new AppRecordRow(std::move(args), parent);
    row->setObjectName(key);
    if (off) {
        auto* dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.45);
        row->setGraphicsEffect(dim);
    }
    return row;
}

QWidget* makeOffPlatformNotice(QWidget* parent) {
    AppNoticeArgs args;
    args.icon = AppIcon::warning;
    args.message = zk::tr(QStringLiteral("balance_off_platform"));
    args.warn = true;
    args.valueKey = QStringLiteral("balance_off_platform");
    return new AppNotice(std::move(args), parent);
}

}  // namespace zk
