/*
 * Draws the checkout page from its controller: app bar, one content area and a bottom bar.
 * rebuild() asks body() for the content, which is a notice, a busy or failure state, or a
 * scrolling list filled by fillList(). For a logged-in buyer the list first gets blank holders,
 * and buildStores() swaps in real cards near the view and then the others one by one. The cards
 * keep no checkout state of their own: taps and edits go to the controller by store key, and its
 * change signal asks for a redraw. The list pointers and slots live and die with the scroll area.
 */
#include "features/shop/cart/ui/shop_checkout_view.h"

#include "core/text/code_key.h"
#include "core/translator.h"
#include "features/shop/cart/shop_checkout_controller.h"
#include "layout/ui/appbar_widget.h"
#include "models/shop/cart/shop_coupon_choice.h"
#include "page_parts/shop/promo/ui/shop_promo_marks.h"
#include "routing/app_pages.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_checkout_view_detail {

// Builds the label used all over the page. The format is plain text, so markup in a store, product
// or buyer's text is shown as typed. The size of the text passed here settles wrapping: 32
// characters stay on one line, 33 may wrap.
QLabel* text(const QString& t, double points, QWidget* parent, const QString& key = {}, bool semibold = false,
             const QString& role = {}) {
    auto* l = new KeptHeightLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), points);
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    // Only the long texts wrap: a wrapping label asks its height for every width, which a page of many stores feels.
    l->setWordWrap(t.size() > 32);
    if (!key.isEmpty()) l->setObjectName(key);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

// An icon's picture at a size, drawn once per icon, size and skin: a page of many stores repeats them.
QPixmap iconPixmap(QHash<QString, QPixmap>& drawn, AppIcon icon, int size) {
    // The key carries the text colour because a themed icon looks different on another skin. An
    // icon numbered 7 at size 16 with opaque black text gives "7:16:4278190080"; after a skin
    // change the colour part differs, so a new picture is drawn instead of reusing the old one.
    const QString key = QString::number(int(icon)) + QLatin1Char(':') + QString::number(size) + QLatin1Char(':') +
                        QString::number(qApp->palette().color(QPalette::WindowText).rgba());
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.insert(key, AppIcons::themed(icon).pixmap(size, size));
    return *it;
}

QLabel* faint(const QString& t, QWidget* parent, const QString& key = {}) {
    return text(t, 12, parent, key, false, QStringLiteral("faint"));
}

// A row that answers a tap while enabled.
class TapRow : public QWidget {
public:
    // The callback is moved in and may be empty; the release handler tests for that before
    // calling.
    TapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Qt sends the release to the widget that got the press even when the pointer has left it,
        // so the rect test lets the user cancel a tap by sliding off the row.
        if (isEnabled() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// A labelled value that opens a sheet: label above, value and a chevron.
QWidget* selectRow(QHash<QString, QPixmap>& icons, const QString& label, const QString& value, const QString& key, bool enabled,
                   std::function<void()> onTap, QWidget* parent) {
    // The row carries the key itself and its value label gets key + "_value", so both can be found
    // by name. Disabling the row blocks the tap while a submit is running.
    auto* row = new TapRow(std::move(onTap), parent);
    row->setObjectName(key);
    row->setEnabled(enabled);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 12, 16, 0);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(faint(label, row));
    // An empty value is drawn as "-", which is what callers rely on when no coupon, delivery or
    // pay option text exists.
    col->addWidget(text(value.isEmpty() ? QStringLiteral("-") : value, 14, row, key + QStringLiteral("_value")));
    h->addLayout(col, 1);
    auto* chevron = new QLabel(row);
    chevron->setPixmap(iconPixmap(icons, AppIcon::chevronRight, 16));
    h->addWidget(chevron);
    return row;
}

// The slot of the totals card among the stores' (no store key starts with a control character).
const QString kTotalsSlot = QStringLiteral("\x01totals");

// A store without a name is shown by its merchant id, so the heading has something to tell it by.
QString storeName(const ShopCheckoutStore& s) { return s.store.name.isEmpty() ? s.merchantid : s.store.name; }

bool above0(const std::optional<ShopAmount>& a) {
    // Two things can be missing here: the amount itself, and a number from value(). Either one
    // counts as not above zero, as do zero and negative amounts, so callers may dereference the
    // amount once this returns true.
    const auto v = a ? a->value() : std::nullopt;
    return v && v->sign() > 0;
}

}  // namespace shop_checkout_view_detail

QString shopDistText(qint64 metres) {
    // Below 1000 the metres are shown whole, from there kilometres with one decimal, cut off and
    // not rounded: 999 gives "999 m", 1000 gives "1.0 km" and 1999 gives "1.9 km".
    if (metres < 1000) return QString::number(metres) + QStringLiteral(" m");
    return QString::number(metres / 1000) + QLatin1Char('.') + QString::number((metres % 1000) / 100) + QStringLiteral(" km");
}

QString shopBpsText(qint64 bps) {
    // A hundred basis points make one percent. The remainder is padded to two digits so that 1205
    // reads "12.05%" and not "12.5%"; 1250 gives "12.50%", and 1200 has no remainder and gives
    // "12%".
    QString out = QString::number(bps / 100);
    if (bps % 100 != 0) out += QLatin1Char('.') + QStringLiteral("%1").arg(bps % 100, 2, 10, QLatin1Char('0'));
    return out + QLatin1Char('%');
}

ShopCheckoutView::ShopCheckoutView(ShopCheckoutController& page, ShopCheckoutViewParts parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("shop_checkout_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    // The bar gets the address of the controller's title, not a copy, so the controller has to
    // outlive this view; m_page is held by reference and needs the same.
    bar.title = &m_page.title();
    // Home means the cart for a logged-in buyer and the shop's front page for a guest.
    bar.homeRoute = routePath(m_page.loggedIn() ? RouteId::shopCart : RouteId::shopHome);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    appbar->setObjectName(QStringLiteral("shop_checkout_back"));
    m_column->addWidget(appbar);
    m_page.updateTitle(zk::tr(QStringLiteral("shopc_checkout_title")));
    // Subscribed after updateTitle, so setting the title doesn't ask for a redraw during
    // construction. Later changes go through m_redraw; only the first build is called directly
    // below.
    m_page.changes().changes(this, [this](int) { m_redraw.request(); });
    rebuild();
}

QWidget* ShopCheckoutView::amountOf(const ShopAmount& amount, double size, bool bold, const QColor& color,
                                    QWidget* parent) const {
    // The parts' own amount drawing wins when it is set. The fallback is a plain label that uses
    // size and weight but not the colour, so a deduction is then told apart by its sign alone.
    if (m_parts.amount) return m_parts.amount(amount, size, bold, color, parent);
    return shop_checkout_view_detail::text(shopAmountString(amount), size, parent, {}, bold);
}

QWidget* ShopCheckoutView::payIconOf(const ShopPayOption& option, QWidget* parent) const {
    // The result may be null, when no icon drawing is set or it has none for this option; callers
    // must test it before adding it to a layout.
    return m_parts.payIcon ? m_parts.payIcon(option, parent) : nullptr;
}

void ShopCheckoutView::rebuild() {
    // The bar is made anew on each rebuild, so its text and enabled state follow the controller.
    // deleteLater keeps the old one alive until control is back in the event loop, so a rebuild
    // reached from its button's click doesn't destroy the sender.
    if (m_bar) m_bar->deleteLater();
    QWidget* next = body();
    // body() hands back the same scroll area as long as there is data to list, and then the
    // content stays where it is in the column. In the other states it returns a new widget, which
    // replaces the old one here.
    if (next != m_content) {
        if (m_content) m_content->deleteLater();
        // When the list gives way to another state, its pointers and slots must be dropped at
        // once: the scroll area itself lives on until the event loop deletes it. With m_list null,
        // a late scroll signal or fill step makes buildStores return early, and body() knows to
        // make a new list.
        if (m_content && m_content == m_scroll) {
            m_scroll = nullptr;
            m_list = nullptr;
            m_stores.clear();
        }
        m_content = next;
        m_column->addWidget(m_content, 1);
    }
    // Assigned even when null, so m_bar never keeps pointing at the bar handed to deleteLater
    // above. Being added last keeps the bar below the content.
    m_bar = bottomBar();
    if (m_bar) m_column->addWidget(m_bar);
}

bool ShopCheckoutView::eventFilter(QObject* watched, QEvent* event) {
    // A taller viewport brings more holders into view, and a new width changes card heights, so
    // the range is checked again. The event is only watched, not consumed.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize) buildStores(false);
    return QWidget::eventFilter(watched, event);
}

// Swaps holders for real cards and returns whether some are still waiting. With all false it
// builds each waiting slot near the view; with all true it ignores position and builds just the
// next waiting one, which is how the background fill moves on in small steps. It returns false at
// once without a list or preview, which also ends a running fill.
bool ShopCheckoutView::buildStores(bool all) {
    if (!m_list || !m_page.preview()) return false;
    const QMargins margins = m_list->contentsMargins();
    const int reach = 200;  // built a little ahead of the scroll
    const int from = m_scroll->verticalScrollBar()->value() - reach;
    // The view's own height takes part because a new viewport may not have its final size yet. At
    // scroll 0 with 600 as the larger height, the range runs from -200 to 800: a slot starting at
    // 700 is built, one starting at 900 waits.
    const int to = m_scroll->verticalScrollBar()->value() + std::max(m_scroll->viewport()->height(), height()) + reach;
    int top = margins.top();
    int known = 0;
    // A card's height at the list's width: what the layout asks next (its item keeps it), where
    // a size hint would first try the card's wrapped texts at widths the list never has.
    const int width = m_list->parentWidget()->width() - margins.left() - margins.right();
    const auto heightOf = [width](QLayoutItem* item) {
        return width > 0 && item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    };
    for (int i = 0; i < m_list->count(); ++i) {
        QLayoutItem* item = m_list->itemAt(i);
        QWidget* w = item->widget();
        // Slots are matched by widget, so the address card, notices and the platform card only add
        // their height. The stretch at the end has no widget, and the null test keeps it from
        // matching a slot.
        auto slot = std::find_if(m_stores.begin(), m_stores.end(), [w](const StoreSlot& s) { return w && s.widget == w; });
        int h = heightOf(item);
        if (slot != m_stores.end() && !slot->built) {
            // An unsized holder measures 0, and without a guess all the slots would seem to fit in
            // the view and be built together. The last built card's height is the better guess, so
            // 400 serves only until one is known.
            if (h == 0) h = known ? known : 400;  // a first guess until one card is laid out
            if (all || (top < to && top + h > from)) {
                QWidget* card = nullptr;
                if (slot->key == shop_checkout_view_detail::kTotalsSlot) {
                    card = totalsCard(m_list->parentWidget());
                } else {
                    const auto& stores = m_page.preview()->stores;
                    // The store is looked up by key in the current preview, not remembered in the
                    // slot, so the card is drawn from the data held now.
                    const auto store = std::find_if(stores.begin(), stores.end(), [&](const ShopCheckoutStore& s) { return s.key() == slot->key; });
                    if (store != stores.end()) card = storeCard(*store, m_list->parentWidget());
                }
                if (card) {
                    replaceInLayout(m_list, w, card);
                    slot->widget = card;
                    slot->built = true;
                    // Qt shows a widget added to a visible parent's layout only on a later turn,
                    // and an item with a hidden widget measures as empty. Showing the card now
                    // lets the next line read its real height, which the positions of the slots
                    // after it depend on.
                    if (m_list->parentWidget()->isVisible()) card->show();
                    h = heightOf(m_list->itemAt(i));
                    // One card per call in this mode; the remaining ones wait for the next step.
                    if (all) break;
                }
            }
        }
        if (slot != m_stores.end() && slot->built) known = h;
        top += h + m_list->spacing();
    }
    const bool waiting = std::any_of(m_stores.begin(), m_stores.end(), [](const StoreSlot& s) { return !s.built; });
    // The rest on later turns, a card a part, so taps and scrolls keep their pace.
    if (waiting && !m_fill.running()) m_fill.startWhile([this] { return buildStores(true); });
    return waiting;
}

// The order of the tests matters: feature off and empty come before the data test, as either can
// hold with no data loaded. Every path but the last returns a new widget, so only the list
// survives from one rebuild to the next.
QWidget* ShopCheckoutView::body() {
    namespace d = shop_checkout_view_detail;
    const ShopCheckoutController& p = m_page;
    if (p.featureOff()) return shopFeatureOffPanel(QStringLiteral("shop_feature_off"), this);
    if (p.empty()) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(16, 16, 16, 32);
        v->addStretch(1);
        auto* icon = new QLabel(box);
        icon->setPixmap(d::iconPixmap(m_icons, AppIcon::cart, 48));
        icon->setAlignment(Qt::AlignCenter);
        v->addWidget(icon);
        auto* t = d::text(zk::tr(QStringLiteral("shopc_checkout_empty")), 15, box, QStringLiteral("shop_checkout_empty"));
        t->setAlignment(Qt::AlignCenter);
        v->addWidget(t);
        v->addStretch(2);
        return box;
    }
    // A logged-in buyer's page is drawn from the preview, a guest's from the guest list. Once that
    // data is there, loading and failure no longer replace the page; fillList shows them above the
    // cards instead.
    const bool hasData = p.loggedIn() ? p.preview().has_value() : p.guestList().has_value();
    if (!hasData) {
        if (p.isLoading()) {
            AppLogoBusyArgs args;
            args.caption = zk::tr(QStringLiteral("loading"));
            return new AppLogoBusy(args, this);
        }
        AppLoadFailStateArgs args;
        args.onRetry = [this] { m_page.retry(); };
        auto* failed = new AppLoadFailState(args, this);
        failed->setObjectName(QStringLiteral("shop_checkout_error"));
        return failed;
    }
    // The scroll area is made once and then refilled, so the buyer's scroll position outlives the
    // redraws that follow each change. rebuild() resets the pointer when the page leaves this
    // state.
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("shop_checkout_list"));
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(m_scroll);
        m_list = new QVBoxLayout(inner);
        m_list->setContentsMargins(16, 12, 16, 24);
        m_list->setSpacing(12);
        m_scroll->setWidget(inner);
        // The viewport is watched for resizes and the scroll bar for movement; between them they
        // cover the ways a waiting holder can come into view.
        m_scroll->viewport()->installEventFilter(this);
        QObject::connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildStores(false); });
    }
    fillList();
    return m_scroll;
}

// Refills the existing list from the controller. body() calls it only after checking that the
// preview or guest list is there, which is why both are dereferenced here without a test.
void ShopCheckoutView::fillList() {
    namespace d = shop_checkout_view_detail;
    const ShopCheckoutController& p = m_page;
    // A card waiting for its rebuild keeps its old height, so the list keeps its place.
    QHash<QString, int> heights;
    // Read before the slots are cleared and the widgets go. A slot still waiting has its holder
    // measured, so a height set on it earlier is carried on through several quick refills.
    for (const StoreSlot& slot : m_stores)
        if (slot.widget) heights.insert(slot.key, slot.widget->height());
    m_stores.clear();
    clearLayoutLater(m_list);
    QVBoxLayout* v = m_list;
    QWidget* inner = m_list->parentWidget();
    if (p.loadFailed()) {
        AppLoadFailStateArgs args;
        args.compact = true;
        args.onRetry = [this] { m_page.retry(); };
        v->addWidget(new AppLoadFailState(args, inner));
    }
    if (p.isLoading()) {
        auto* busy = new AppInlineSpinner({}, inner);
        busy->setObjectName(QStringLiteral("shop_checkout_busy"));
        v->addWidget(busy, 0, Qt::AlignHCenter);
    }
    if (p.loggedIn()) {
        v->addWidget(addressCard(inner));
        for (const ShopCheckoutStore& s : p.preview()->stores) {
            auto* holder = new QWidget(inner);
            // Without the old height the holders would collapse, the scroll range would shrink and
            // the bar would jump up. A store seen for the first time has no stored height and
            // buildStores guesses one.
            if (heights.contains(s.key())) holder->setFixedHeight(heights.value(s.key()));
            v->addWidget(holder);
            m_stores.push_back({s.key(), holder, false});
        }
        const ShopCkPlatform platform = ShopCkPlatform::fromJson(p.preview()->platform);
        // The card also stays when the offers are gone but the buyer's choice isn't automatic, so
        // that choice remains visible and can be changed.
        if ((platform.enabled && !platform.offers.isEmpty()) || !p.platform().isAuto()) v->addWidget(platformCard(inner));
        // The totals (a row per store) come like the store cards, once near the view.
        auto* totals = new QWidget(inner);
        if (heights.contains(d::kTotalsSlot)) totals->setFixedHeight(heights.value(d::kTotalsSlot));
        v->addWidget(totals);
        m_stores.push_back({d::kTotalsSlot, totals, false});
    } else {
        AppNoticeArgs hint;
        hint.icon = AppIcon::person;
        hint.message = zk::tr(QStringLiteral("shopc_guest_login_hint"));
        hint.valueKey = QStringLiteral("shop_checkout_guest_hint");
        v->addWidget(new AppNotice(hint, inner));
        for (const ShopCartGroup& g : p.guestList()->groups) v->addWidget(guestGroup(g, inner));
    }
    v->addStretch(1);
    // Cards near the view are built before returning, so the page doesn't first appear with blank
    // holders; this call also starts the fill for the rest.
    buildStores(false);
}

QWidget* ShopCheckoutView::bottomBar() {
    const ShopCheckoutController& p = m_page;
    // These two tests mirror the states in which body() shows no list, so there is no submit or
    // login button without something to order.
    if (p.featureOff() || p.empty()) return nullptr;
    if (p.loggedIn() ? !p.preview() : !p.guestList()) return nullptr;
    auto* bar = new QFrame(this);
    bar->setProperty("variant", QStringLiteral("bar"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(16, 8, 16, 8);
    auto* button = new QPushButton(bar);
    button->setProperty("variant", QStringLiteral("filled"));
    button->setMinimumHeight(44);
    if (p.loggedIn()) {
        button->setObjectName(QStringLiteral("shop_checkout_submit"));
        button->setText(p.submitting() ? QStringLiteral("…") : zk::tr(QStringLiteral("shopc_submit")));
        // Blocked during a submit, so an order can't be sent twice, and during loading, when the
        // amounts on the page may be about to change.
        button->setEnabled(!p.submitting() && !p.isLoading());
        QObject::connect(button, &QPushButton::clicked, this, [this] { m_page.submit(); });
    } else {
        button->setObjectName(QStringLiteral("shop_checkout_login"));
        button->setText(zk::tr(QStringLiteral("shopc_login_submit")));
        QObject::connect(button, &QPushButton::clicked, this, [this] { m_page.login(); });
    }
    h->addWidget(button);
    return bar;
}

QWidget* ShopCheckoutView::addressCard(QWidget* parent) {
    namespace d = shop_checkout_view_detail;
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 12), parent);
    card->setObjectName(QStringLiteral("shop_checkout_addr"));
    auto* row = new d::TapRow([this] { m_page.pickAddress(); }, card);
    row->setObjectName(QStringLiteral("shop_checkout_addr_pick"));
    row->setEnabled(!m_page.submitting());
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 16, 0);
    auto* icon = new QLabel(row);
    icon->setPixmap(d::iconPixmap(m_icons, AppIcon::place, 20));
    h->addWidget(icon, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    if (const std::optional<ShopCheckoutAddr>& a = m_page.address()) {
        QStringList head;
        // Empty parts are left out before joining, so an address without a phone shows just the
        // name, with no dangling dot.
        for (const QString& part : {a->name, a->phone})
            if (!part.isEmpty()) head << part;
        col->addWidget(d::text(head.join(QStringLiteral(" · ")), 14, row, QStringLiteral("shop_checkout_addr_name"), true));
        col->addWidget(d::faint(a->line, row));
    } else {
        col->addWidget(d::text(zk::tr(QStringLiteral("shopc_pick_address")), 14, row, {}, true));
    }
    h->addLayout(col, 1);
    auto* chevron = new QLabel(row);
    chevron->setPixmap(d::iconPixmap(m_icons, AppIcon::chevronRight, 16));
    h->addWidget(chevron);
    card->addChild(row);
    return card;
}

QWidget* ShopCheckoutView::storeCard(const ShopCheckoutStore& s, QWidget* parent) {
    namespace d = shop_checkout_view_detail;
    // The handlers below capture the key by value, because they run long after this call and the
    // preview that s belongs to may have been replaced by then.
    const QString key = s.key();
    const bool busy = m_page.submitting();
    const std::optional<ShopStoreChoice> choice = m_page.choiceOf(key);
    const std::optional<ShopPayOption> selected = s.selected();
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), parent);
    card->setObjectName(QStringLiteral("shop_checkout_store_") + key);
    // Adds padding by wrapping the widget in a box. The box is made under the widget's parent, so
    // w must already have one; adding it to the layout then moves w into the box.
    const auto inset = [](QWidget* w, int l, int t, int r, int b) {
        auto* box = new QWidget(w->parentWidget());
        auto* lay = new QVBoxLayout(box);
        lay->setContentsMargins(l, t, r, b);
        lay->addWidget(w);
        return box;
    };

    // 1. A warning for pay methods that go without escrow.
    if (selected && selected->noEscrow && (selected->method == 3 || selected->method == 4 || selected->method == 5)) {
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.message = zk::tr(selected->method == 5 ? QStringLiteral("shopc_warn_qr")
                           : selected->method == 3 ? QStringLiteral("shopc_warn_crypto")
                                                   : QStringLiteral("shopc_warn_offline"));
        n.valueKey = QStringLiteral("shop_checkout_warn_") + key;
        card->addChild(inset(new AppNotice(n, card), 16, 8, 16, 0));
    }
    // 2. The store head.
    card->addChild(inset(d::text(d::storeName(s), 14, card, {}, true), 16, 8, 16, 4));

    // 3. Lines, with their warnings; others are the store's.
    QSet<QString> ids;
    // Ids are gathered first so a warning can be matched to a line. Empty ids are left out, or a
    // warning for the whole store would attach to a line without one. With lines "a" and "", a
    // warning on "a" goes to its line, while those on "" or on an unknown "z" go to the store.
    for (const ShopCheckoutLine& l : s.lines)
        if (!l.itemid.isEmpty()) ids.insert(l.itemid);
    QHash<QString, ShopCheckoutWarn> lineWarn;
    QList<ShopCheckoutWarn> storeWarn;
    for (const ShopCheckoutWarn& w : s.warnings) {
        // A later warning on the same item replaces the earlier one, so a line shows at most one
        // badge.
        if (ids.contains(w.itemid)) lineWarn.insert(w.itemid, w);
        else storeWarn << w;
    }
    for (const ShopCheckoutLine& l : s.lines) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("shop_checkout_line_") + (l.itemid.isEmpty() ? l.productid : l.itemid));
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(16, 6, 16, 6);
        col->setSpacing(2);
        col->addWidget(d::text(l.title.isEmpty() ? zk::tr(QStringLiteral("shop_card_gone")) : l.title, 14, row));
        if (!l.spec.isEmpty()) col->addWidget(d::faint(l.spec, row));
        col->addWidget(d::faint(zk::tr(QStringLiteral("shopc_qty_x"), {{QStringLiteral("n"), l.qty}}), row));
        if (l.line) col->addWidget(amountOf(*l.line, 14, true, {}, row));
        // The server's own split of the store's discount and subsidy over its lines.
        for (QWidget* bit : shopLinePromoBits(row, l.allocDisc, l.allocSub, l.gift,
                                              l.itemid.isEmpty() ? l.productid : l.itemid, QStringLiteral("shop_checkout_")))
            col->addWidget(bit, 0, bit->inherits("zk::AppBadge") ? Qt::AlignLeft : Qt::Alignment());
        if (lineWarn.contains(l.itemid)) {
            const ShopCheckoutWarn& w = lineWarn[l.itemid];
            col->addWidget(new AppBadge(m_page.warnText(w), w.key == QLatin1String("price_changed") ? BadgeTone::warn : BadgeTone::critical, std::nullopt, row),
                           0, Qt::AlignLeft);
        }
        card->addChild(row);
    }
    // 4. Promotions and the coupon select.
    const QList<ShopCkPromo> promos = ShopCkPromo::listOf(s.promos);
    const QList<ShopCkCoupon> coupons = ShopCkCoupon::listOf(s.coupons);
    // A store with no choice recorded counts as automatic, so it doesn't open the promotions block
    // by itself.
    const ShopCouponChoice couponChoice = choice ? choice->coupons : ShopCouponChoice::automatic();
    if (!promos.isEmpty() || !coupons.isEmpty() || !couponChoice.isAuto()) {
        card->addChild(inset(d::faint(zk::tr(QStringLiteral("spromo_ck_promos")), card), 16, 12, 16, 0));
        for (qsizetype i = 0; i < promos.size(); ++i) {
            const ShopCkPromo& pr = promos[i];
            auto* row = new QWidget(card);
            row->setObjectName(QStringLiteral("shop_checkout_promo_") + key + QLatin1Char('_') + QString::number(i));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(16, 2, 16, 2);
            const bool platformPaid = pr.payer == 2;
            // The name sent with the promotion comes first. Without one the label comes from its
            // kind, and the key depends on the payer because platform and store promotions number
            // their kinds separately.
            const QString name = !pr.name.isEmpty() ? pr.name
                                 : platformPaid ? zk::tr(codeKey(QLatin1String("spromo_pkind_"), pr.kind, 1, 2))
                                                : zk::tr(ShopPromoKind::labelKey(pr.kind));
            // The name gives way (cut short) before the badge and the amount do.
            auto* title = new ElidedLabel(name, row);
            title->setFont(KitTextScale::sized(title->font(), 13));
            h->addWidget(title, 1);
            if (platformPaid) {
                auto* badge = new AppBadge(zk::tr(QStringLiteral("spromo_platform")), BadgeTone::primary, std::nullopt, row);
                badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);  // the name gives way first
                h->addWidget(badge);
            }
            // An amount needs a positive value, and kind 5 paid by the store is shown as a gift
            // even when it carries one. What fails the test gets the green gift text instead of a
            // minus amount.
            if ((platformPaid || pr.kind != 5) && shopPos(pr.amount)) {
                h->addWidget(shopPromoMinusRow(row, *pr.amount, 13,
                                               QStringLiteral("shop_checkout_promo_amt_") + key + QLatin1Char('_') + QString::number(i)));
            } else {
                auto* sent = d::text(zk::tr(QStringLiteral("spromo_ck_gift_sent")), 13, row);
                QPalette pal = sent->palette();
                pal.setColor(QPalette::WindowText, shopSavingGreen());
                sent->setPalette(pal);
                h->addWidget(sent);
            }
            card->addChild(row);
        }
        // The select stays with an empty coupon list if the buyer's choice isn't automatic;
        // otherwise there would be no way to change it.
        if (!coupons.isEmpty() || !couponChoice.isAuto()) {
            card->addChild(d::selectRow(m_icons, zk::tr(QStringLiteral("spromo_ck_coupon")), m_page.couponLabel(s), QStringLiteral("shop_checkout_coupon_") + key,
                                        !busy, [this, key] { m_page.chooseCoupon(key); }, card));
        }
    }
    // 5. The store's own warnings.
    for (const ShopCheckoutWarn& w : storeWarn) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.warn = true;
        n.message = m_page.warnText(w);
        card->addChild(inset(new AppNotice(n, card), 16, 4, 16, 0));
    }
    // 6. Delivery.
    QString dlvText;
    // The choice holds a number and the rows hold text, so it is compared as text. With no choice
    // or no matching row the label stays empty and the select shows "-".
    for (const ShopCheckoutPickRow& r : m_page.deliveryRows(s))
        if (choice && r.value == QString::number(choice->delivery)) dlvText = r.label;
    card->addChild(d::selectRow(m_icons, zk::tr(QStringLiteral("shopc_delivery")), dlvText, QStringLiteral("shop_checkout_dlv_") + key, !busy,
                                [this, key] { m_page.chooseDelivery(key); }, card));
    // 7. Distance for city delivery.
    if (choice && choice->delivery == 2 && (s.distanceM || s.inRange)) {
        QStringList parts;
        if (s.distanceM) parts << zk::tr(QStringLiteral("shopc_distance"), {{QStringLiteral("d"), shopDistText(*s.distanceM)}});
        if (s.inRange) parts << zk::tr(*s.inRange ? QStringLiteral("shopc_in_range") : QStringLiteral("shopc_out_range"));
        auto* range = d::text(parts.join(QStringLiteral(" · ")), 12, card, QStringLiteral("shop_checkout_range_") + key, false,
                              s.inRange && !*s.inRange ? QStringLiteral("danger") : QStringLiteral("faint"));
        card->addChild(inset(range, 16, 6, 16, 0));
    }
    // 8. Pay option, 9. its price.
    card->addChild(d::selectRow(m_icons, zk::tr(QStringLiteral("shopc_pay_method")), selected ? zk::tr(shopPayMethodLabelKey(selected->method)) : QString(),
                                QStringLiteral("shop_checkout_pay_") + key, !busy, [this, key] { m_page.choosePayOption(key); }, card));
    if (selected) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("shop_checkout_pay_row_") + key);
        // The row has to exist first, since the icon needs it as parent. If there is neither icon
        // nor price it is deleted below; it was never added to the card, so nothing else refers to
        // it.
        QWidget* icon = payIconOf(*selected, row);
        if (icon || selected->price) {
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(16, 6, 16, 0);
            h->setSpacing(8);
            if (icon) h->addWidget(icon);
            if (selected->price) {
                auto* price = amountOf(*selected->price, 14, false, {}, row);
                price->setObjectName(QStringLiteral("shop_checkout_price_") + key);
                h->addWidget(price);
            }
            h->addStretch(1);
            card->addChild(row);
        } else {
            delete row;
        }
    }
    // 10. Points.
    if (s.pointsOffset.allow && selected && selected->method != 2) {
        auto* box = new QWidget(card);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(16, 8, 16, 0);
        auto* h = new QHBoxLayout;
        // An option with just its method filled in, used only to ask for the points icon.
        ShopPayOption points;
        points.method = 2;
        if (QWidget* icon = payIconOf(points, box)) {
            h->addWidget(icon);
            h->addSpacing(8);
        }
        auto* col = new QVBoxLayout;
        col->addWidget(d::text(zk::tr(QStringLiteral("shopc_points_offset")), 14, box));
        const QString cap = s.pointsOffset.max ? shopAmountString(*s.pointsOffset.max) : QString();
        col->addWidget(d::faint(zk::tr(QStringLiteral("shopc_points_offset_cap"),
                                       {{QStringLiteral("pct"), shopBpsText(s.pointsOffset.bps)},
                                        {QStringLiteral("max"), cap.isEmpty() ? QStringLiteral("-") : cap}}),
                                box, QStringLiteral("shop_checkout_pts_cap_") + key));
        h->addLayout(col, 1);
        auto* sw = new AppSwitch(m_page.pointsOn(key), box);
        sw->setObjectName(QStringLiteral("shop_checkout_pts_") + key);
        sw->setEnabled(!busy);
        QObject::connect(sw, &AppSwitch::toggled, this, [this, key](bool on) { m_page.setPointsOn(key, on); });
        h->addWidget(sw);
        v->addLayout(h);
        // The field exists only while points are on. The switch above just tells the controller,
        // so the field comes or goes with the next rebuild.
        if (m_page.pointsOn(key)) {
            auto* field = new QLineEdit(m_page.pointsText(key), box);
            field->setObjectName(QStringLiteral("shop_checkout_pts_input_") + key);
            field->setPlaceholderText(zk::tr(QStringLiteral("shopc_points_amount")));
            field->setEnabled(!busy);
            auto* err = d::text(m_page.pointsError(s), 12, box, QStringLiteral("shop_checkout_pts_err_") + key, false, QStringLiteral("danger"));
            err->setVisible(!err->text().isEmpty());
            // The handler needs the store for its error text and outlives this call, so it keeps a
            // copy; a reference into the preview could dangle.
            const ShopCheckoutStore copy = s;
            // textEdited fires for the buyer's typing, not for text set by code. The error label
            // is updated in place, so it follows each keystroke without waiting for the card to be
            // rebuilt. Capturing err is sound because it has the same parent as the field and goes
            // with it.
            QObject::connect(field, &QLineEdit::textEdited, this, [this, key, err, copy](const QString& t) {
                m_page.setPointsText(key, t);
                err->setText(m_page.pointsError(copy));
                err->setVisible(!err->text().isEmpty());
            });
            QObject::connect(field, &QLineEdit::returnPressed, this, [this, key] { m_page.submitPoints(key); });
            v->addSpacing(8);
            v->addWidget(field);
            v->addWidget(err);
        }
        card->addChild(box);
    }
    // 11. Note.
    auto* note = new QLineEdit(m_page.noteText(key), card);
    note->setObjectName(QStringLiteral("shop_checkout_note_") + key);
    note->setPlaceholderText(zk::tr(QStringLiteral("shopc_note")));
    note->setMaxLength(200);
    note->setEnabled(!busy);
    QObject::connect(note, &QLineEdit::textEdited, this, [this, key](const QString& t) { m_page.setNote(key, t); });
    card->addChild(inset(note, 16, 12, 16, 0));
    // 12. Amounts.
    auto* amounts = new QWidget(card);
    auto* av = new QVBoxLayout(amounts);
    av->setContentsMargins(16, 4, 16, 8);
    // Adds one row of label and amount. The references it captures are good only inside this call,
    // so it must not be stored or handed to a signal.
    const auto record = [&](const char* label, const ShopAmount& a, const QString& prefix, bool negative, bool strong) {
        auto* row = new QWidget(amounts);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->addWidget(d::text(zk::tr(QString::fromLatin1(label)), 13, row, {}, strong), 1);
        // A deduction is one signed amount, as every amount taken off is drawn.
        auto* amt = amountOf(negative ? shopTakenOff(a) : a, 14, strong, negative ? shopSavingGreen() : QColor(), row);
        amt->setObjectName(prefix + key);
        h->addWidget(amt);
        av->addWidget(row);
    };
    // Goods, shipping and payable appear whenever the server sent them, even at zero, while the
    // deductions below appear only above zero.
    if (s.goods) record("shopc_goods", *s.goods, QStringLiteral("shop_checkout_goods_"), false, false);
    if (s.ship) record("shopc_ship", *s.ship, QStringLiteral("shop_checkout_ship_"), false, false);
    if (d::above0(s.discount)) record("shopc_discount", *s.discount, QStringLiteral("shop_checkout_discount_"), true, false);
    if (d::above0(s.subsidy)) record("spromo_ck_subsidy", *s.subsidy, QStringLiteral("shop_checkout_subsidy_"), true, false);
    if (d::above0(s.pointsOffset.used))
        record("shopc_points_used", *s.pointsOffset.used, QStringLiteral("shop_checkout_pts_used_"), true, false);
    if (s.payable) record("shopc_payable", *s.payable, QStringLiteral("shop_checkout_payable_"), false, true);
    card->addChild(amounts);
    return card;
}

QWidget* ShopCheckoutView::platformCard(QWidget* parent) {
    namespace d = shop_checkout_view_detail;
    const ShopCkPlatform platform = ShopCkPlatform::fromJson(m_page.preview()->platform);
    auto* card = new AppFormCard({}, QMargins(0, 18, 0, 18), parent);
    card->setObjectName(QStringLiteral("shop_checkout_platform"));
    auto* title = new AppFormSection(zk::tr(QStringLiteral("spromo_ck_platform")), false, true, card);
    // The card has no side padding of its own (its rows inset themselves): the title lines up with them.
    title->setContentsMargins(16, 0, 16, 0);
    card->addChild(title);
    card->addChild(d::selectRow(m_icons, zk::tr(QStringLiteral("spromo_ck_platform_pick")), m_page.platformLabel(), QStringLiteral("shop_checkout_plat"),
                                !m_page.submitting(), [this] { m_page.choosePlatform(); }, card));
    // The applied offer's amount as the server computed it.
    if (platform.applied && shopPos(platform.applied->amount)) {
        auto* row = new QWidget(card);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(16, 8, 16, 0);
        h->addWidget(d::text(platform.applied->name, 13, row), 1);
        h->addWidget(shopPromoMinusRow(row, *platform.applied->amount, 13, QStringLiteral("shop_checkout_plat_amount")));
        card->addChild(row);
    }
    return card;
}

QWidget* ShopCheckoutView::totalsCard(QWidget* parent) {
    namespace d = shop_checkout_view_detail;
    const ShopCheckoutPreview& preview = *m_page.preview();
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18), parent);
    card->setObjectName(QStringLiteral("shop_checkout_totals"));
    card->addChild(new AppFormSection(zk::tr(QStringLiteral("shopc_totals")), false, true, card));
    // Each call appends a row to the card, so the order of the calls is the order on the page.
    const auto row = [&](const ShopPayOption& pay, const QString& label, const QString& sub, const ShopAmount& a, const QString& key) {
        auto* r = new QWidget(card);
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 4, 0, 4);
        if (QWidget* icon = payIconOf(pay, r)) {
            h->addWidget(icon);
            h->addSpacing(8);
        }
        auto* col = new QVBoxLayout;
        col->addWidget(d::text(label, 14, r));
        if (!sub.isEmpty()) col->addWidget(d::faint(sub, r));
        h->addLayout(col, 1);
        auto* amt = amountOf(a, 14, true, {}, r);
        amt->setObjectName(key);
        h->addWidget(amt);
        card->addChild(r);
    };
    // Points are summed into one row for all stores. Those stores are then skipped in the loop
    // below, or they would be counted twice.
    if (d::above0(preview.ptsTotal)) {
        ShopPayOption points;
        points.method = 2;
        row(points, zk::tr(QStringLiteral("shopc_total_points")), {}, *preview.ptsTotal, QStringLiteral("shop_checkout_total_points"));
    }
    for (const ShopCheckoutStore& s : preview.stores) {
        const std::optional<ShopPayOption> o = s.selected();
        if (!o || o->method == 2) continue;
        // The option's own price comes first, as it may be in another unit than the store's
        // payable. With neither the store has no row. If A pays 500 in points, B has a price and C
        // has no option, the card lists the points and B.
        const std::optional<ShopAmount> shown = o->price ? o->price : s.payable;
        if (!shown) continue;
        row(*o, d::storeName(s), zk::tr(o->method == 3 ? QStringLiteral("shopc_total_crypto_ref") : shopPayMethodLabelKey(o->method)), *shown,
            QStringLiteral("shop_checkout_total_") + s.key());
    }
    return card;
}

// The guest's version of a store card: it only shows what the cart holds, with no selects or
// fields. It uses the same object names for stores and lines as storeCard, and fillList builds it
// at once, without a holder.
QWidget* ShopCheckoutView::guestGroup(const ShopCartGroup& g, QWidget* parent) {
    namespace d = shop_checkout_view_detail;
    auto* card = new AppFormCard({}, QMargins(0, 4, 0, 4), parent);
    card->setObjectName(QStringLiteral("shop_checkout_store_") + g.key());
    auto* head = d::text(g.store.name.isEmpty() ? g.merchantid : g.store.name, 14, card, {}, true);
    head->setContentsMargins(16, 8, 16, 4);
    card->addChild(head);
    for (const ShopCartItem& i : g.items) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("shop_checkout_line_") + i.itemid);
        auto* col = new QVBoxLayout(row);
        col->setContentsMargins(16, 6, 16, 6);
        col->setSpacing(2);
        // An item whose product card is missing gets an empty title and so the same "gone" text as
        // one with a blank title.
        const QString title = i.card ? i.card->title : QString();
        col->addWidget(d::text(title.isEmpty() ? zk::tr(QStringLiteral("shop_card_gone")) : title, 14, row));
        if (!i.picksView.isEmpty()) col->addWidget(d::faint(i.picksView, row));
        col->addWidget(d::faint(zk::tr(QStringLiteral("shopc_qty_x"), {{QStringLiteral("n"), i.qty}}), row));
        // Both the quote and its line amount may be missing; the row then simply ends with the
        // quantity.
        if (i.quote && i.quote->line) col->addWidget(amountOf(*i.quote->line, 14, true, {}, row));
        card->addChild(row);
    }
    return card;
}

}  // namespace zk
