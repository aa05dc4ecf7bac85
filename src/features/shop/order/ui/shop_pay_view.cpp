/*
 * Draws the payment page from the model its port hands out and keeps the two in step. A model
 * change requests a redraw; rebuild() first lets patch() swap single blocks and otherwise discards
 * the content and builds it again, from content() down to part(). m_shown is the model last drawn,
 * which patch() compares with the new one. Building also fills two registers: block widgets by
 * key, for patching and scrolling, and countdown labels with their deadlines, which tick()
 * rewrites when the clock changes. A full build needs both registers emptied first.
 */
#include "features/shop/order/ui/shop_pay_view.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_card.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/kept_height_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_pay_view_detail {

// The wrap is decided by length: 32 characters stay on one line, 33 may wrap. Callers that need
// wrapping for shorter texts must switch it on afterwards. The text is shown as plain text, so
// markup in it appears literally.
QLabel* label(const QString& t, double points, QWidget* parent, const QString& key = {}, bool bold = false,
              const QString& role = {}) {
    auto* l = new KeptHeightLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = KitTextScale::sized(l->font(), points);
    if (bold) f.setWeight(QFont::Bold);
    l->setFont(f);
    l->setWordWrap(t.size() > 32);
    if (!key.isEmpty()) l->setObjectName(key);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    return l;
}

// Long unbroken texts (addresses, hashes) may wrap anywhere, so they never widen the page.
QString breakable(const QString& text) {
    // Short texts fit a line anyway, and one with a space can already break there; both come back
    // unchanged.
    if (text.size() <= 16 || text.contains(QLatin1Char(' '))) return text;
    QString out;
    // Room for one break per four characters: a text of 20 gets 4 breaks, 24 characters in all,
    // and 25 are reserved.
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A zero-width space goes in before positions 4, 8, 12 and so on. The result is for
        // display: it is no longer equal to the source, so the copy button hands over the part's
        // value instead.
        if (i > 0 && i % 4 == 0) out += QChar(0x200B);
        out += text[i];
    }
    return out;
}

// There is no default case, so a compiler that checks enum switches can point out an icon added
// later; until it is mapped, it shows as info.
AppIcon iconOf(ShopPayPart::Icon icon) {
    switch (icon) {
    case ShopPayPart::Icon::warn: return AppIcon::warning;
    case ShopPayPart::Icon::hourglass: return AppIcon::hourglass;
    case ShopPayPart::Icon::lock: return AppIcon::lock;
    case ShopPayPart::Icon::block: return AppIcon::block;
    case ShopPayPart::Icon::error: return AppIcon::error;
    case ShopPayPart::Icon::support: return AppIcon::supportAgent;
    case ShopPayPart::Icon::send: return AppIcon::arrowForward;
    case ShopPayPart::Icon::check: return AppIcon::checkCircle;
    case ShopPayPart::Icon::info: break;
    }
    return AppIcon::info;
}

// Busy wins over the action: the button then has no text, is disabled and has no click connected.
// It comes alive again by being built anew, not by being changed in place.
QPushButton* button(const QString& text, const QString& key, bool primary, bool busy, std::function<void()> action,
                    QWidget* parent) {
    auto* b = new QPushButton(busy ? QString() : plainButtonText(text), parent);
    b->setObjectName(key);
    b->setProperty("variant", primary ? QStringLiteral("filled") : QStringLiteral("outlined"));
    // Must stay ahead of the connect below, which moves the action away and leaves nothing to
    // test. A button without an action is shown but disabled.
    b->setEnabled(!busy && bool(action));
    if (busy) {
        auto* h = new QHBoxLayout(b);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch();
        h->addWidget(new AppInlineSpinner({}, b));
        h->addStretch();
    } else if (action) {
        QObject::connect(b, &QPushButton::clicked, b, [action = std::move(action)] { action(); });
    }
    return b;
}

}  // namespace shop_pay_view_detail

// The port is kept by reference and has to outlive the view. The direct rebuild() at the end draws
// the first state, since the two subscriptions are there to react to later changes.
ShopPayView::ShopPayView(ShopPayViewPort& page, ShopPayViewParts parts, QWidget* parent)
    : QWidget(parent), m_page(page), m_parts(std::move(parts)), m_title(zk::tr(QStringLiteral("shopo_pay_title"))) {
    using namespace shop_pay_view_detail;
    setObjectName(QStringLiteral("shop_pay_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    AppbarArgs bar;
    bar.title = &m_title;
    bar.homeRoute = routePath(RouteId::shopOrders);
    auto* appbar = new AppbarWidget(std::move(bar), this);
    appbar->setObjectName(QStringLiteral("shop_pay_back"));
    m_column->addWidget(appbar);
    // The redraw is requested instead of done in the handler, because the change may come from a
    // button inside the very block that would be replaced.
    m_page.changes().changes(this, [this](int) { m_redraw.request(); });
    m_page.now().changes(this, [this](qint64) { tick(); });
    rebuild();
}

void ShopPayView::rebuild() {
    using namespace shop_pay_view_detail;
    const ShopPayPageModel& m = m_page.model();
    // m_shown must follow after a patch too. If a block went from A to B and back to A while
    // m_shown stayed at A, the last step would look like no change and B would stay on screen.
    if (patch(m)) {
        m_shown = m;
        return;
    }
    // Read before m_scroll is dropped; a page without a scroll area counts as being at the top.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Both registers are emptied before content() runs, as building fills them; clearing
    // afterwards would lose the new labels and blocks.
    m_countdowns.clear();
    m_blocks.clear();
    // Deleted later, since a button inside the old content may have led to this rebuild and still
    // be handling its click.
    if (m_content) m_content->deleteLater();
    // Bodies other than checkout leave these two null. That makes patch() refuse and
    // scrollToBlock() do nothing until a checkout page is built.
    m_scroll = nullptr;
    m_list = nullptr;
    m_content = content();
    m_column->addWidget(m_content, 1);
    m_shown = m;
    if (m_scroll) {
        // The scroll bar cuts a value to its current range, so the new content gets its size
        // before the old position is restored. If the new page is shorter, it ends up at its
        // lowest position.
        m_scroll->widget()->adjustSize();
        m_scroll->verticalScrollBar()->setValue(scrolled);
    }
}

// Returns false before touching a widget, so the caller can still build the whole page. It relies
// on m_shown describing what is on screen.
bool ShopPayView::patch(const ShopPayPageModel& m) {
    // Only the blocks that changed are built again when the rest of the page stays (a deadline passing, a row's
    // answer); anything else rebuilds the page.
    const ShopPayPageModel& was = m_shown;
    // Anything drawn outside the blocks has to be compared here; a field left out would change in
    // the model and keep its old look on the page.
    if (!m_list || m.body != ShopPayBody::checkout || was.body != ShopPayBody::checkout || m.loadFailed != was.loadFailed ||
        m.head != was.head || m.stateText != was.stateText || m.expireMs != was.expireMs || m.expireText != was.expireText ||
        m.timeline != was.timeline || m.refresh != was.refresh || m.blocks.size() != was.blocks.size())
        return false;
    // The keys must match position by position, so a mere change of order counts as a different
    // page. A block without a registered widget also forces the full build.
    for (qsizetype i = 0; i < m.blocks.size(); ++i)
        if (m.blocks[i].key != was.blocks[i].key || !m_blocks.value(m.blocks[i].key)) return false;
    // With three blocks of which the second differs, the first and third keep their widgets.
    for (qsizetype i = 0; i < m.blocks.size(); ++i) {
        if (m.blocks[i] == was.blocks[i]) continue;
        // Fetched before block() is called, because block() registers the fresh widget under the
        // same key and the old one could no longer be found.
        QWidget* old = m_blocks.value(m.blocks[i].key);
        QWidget* fresh = block(m.blocks[i], old->parentWidget());
        replaceInLayout(m_list, old, fresh, ReplacedWidget::deleteLater, fresh);  // its own button may have led here
    }
    // Drops the entries whose label is gone. Labels of a block replaced just now can live until
    // its delayed deletion, so their entries may stay until a later patch; writing to them does no
    // harm meanwhile.
    m_countdowns.removeIf([](const Countdown& c) { return !c.label; });
    // Countdown labels are built empty; without this call those in a fresh block would stay blank
    // until the clock changes.
    tick();
    return true;
}

void ShopPayView::tick() {
    using namespace shop_pay_view_detail;
    const qint64 now = m_page.now().get();
    for (const Countdown& c : std::as_const(m_countdowns)) {
        if (!c.label) continue;
        // Deadline and clock are both in milliseconds: a deadline of 90000 at 30000 leaves 60000.
        // Once the deadline has passed the number is negative, and leftText() decides what to show
        // for it.
        const QString left = m_page.leftText(c.deadlineMs - now);
        // Without a text key, as in the head card, the label is the bare time; otherwise the time
        // fills the named parameter of the translated sentence.
        c.label->setText(c.textKey.isEmpty() ? left : zk::tr(c.textKey, {{c.param, left}}));
    }
}

// The block is looked up at the time of the call. An unknown key, or a page without a scroll area,
// leaves everything as it is.
void ShopPayView::scrollToBlock(const QString& key) {
    using namespace shop_pay_view_detail;
    QWidget* target = m_blocks.value(key);
    if (!m_scroll || !target) return;
    const int top = target->mapTo(m_scroll->widget(), QPoint(0, 0)).y();
    // Leaves a twentieth of the visible height above the block: in a viewport of 600, a block at
    // 900 scrolls to 870. Near the page's ends the scroll bar limits the value.
    m_scroll->verticalScrollBar()->setValue(top - m_scroll->viewport()->height() / 20);
}

// Returns one widget that rebuild() puts under the bar. Checkout is the one body that leaves the
// switch, and the one that sets m_scroll.
QWidget* ShopPayView::content() {
    using namespace shop_pay_view_detail;
    const ShopPayPageModel& m = m_page.model();
    switch (m.body) {
    case ShopPayBody::featureOff: return shopFeatureOffPanel(QStringLiteral("shop_pay_off"), this);
    case ShopPayBody::notFound: {
        auto* empty = new AppEmptyState(AppIcon::bill, zk::tr(QStringLiteral("shopo_not_found")), this);
        empty->setObjectName(QStringLiteral("shop_pay_not_found"));
        return empty;
    }
    case ShopPayBody::loading: {
        auto* w = new QWidget(this);
        auto* col = new QVBoxLayout(w);
        AppLoadStateArgs args;
        args.key = QStringLiteral("shop_pay_busy");
        addAppLoadState(col, std::move(args));
        return w;
    }
    case ShopPayBody::error: {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        // This error fills the page and asks for the first load again; the compact one in
        // checkoutBody() calls reload() and stands above content that is still shown.
        err.onRetry = [this] { m_page.retryFirst(); };
        auto* e = new AppErrorState(std::move(err), this);
        e->setObjectName(QStringLiteral("shop_pay_error"));
        return e;
    }
    case ShopPayBody::checkout: break;
    }
    return checkoutBody();
}

QWidget* ShopPayView::checkoutBody() {
    using namespace shop_pay_view_detail;
    const ShopPayPageModel& m = m_page.model();
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shop_pay_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // With the bar always on, the width left for the content does not jump when a block grows or
    // shrinks. There is no sideways scrolling, so long unbroken texts have to be able to wrap.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(m_scroll);
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(16, 12, 16, 24);
    col->setSpacing(12);
    if (m.loadFailed) {
        AppErrorStateArgs err;
        err.message = zk::tr(QStringLiteral("sys_load_failed"));
        // reload() returns a task; nobody waits for it here, hence the cast.
        err.onRetry = [this] { (void)m_page.reload(); };
        err.compact = true;
        auto* e = new AppErrorState(std::move(err), inner);
        e->setObjectName(QStringLiteral("shop_pay_load_failed"));
        col->addWidget(e);
    }
    col->addWidget(head(inner));
    // Without blocks there is no timeline and m_list stays null, so the next change takes the full
    // build.
    if (!m.blocks.isEmpty()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopo_pay_steps")), true, false, inner));
        QList<AppStepEntry> entries;
        for (const ShopPayEntry& e : m.timeline) {
            AppStepEntry s;
            s.title = e.title;
            s.subtitle = e.status;
            s.tone = e.tone;
            s.icon = e.tone == BadgeTone::success ? AppIcon::checkCircle : AppIcon::dot;
            s.key = e.key;
            // Holds the block's key, not its widget, so the tap still finds the right place after
            // patch() has replaced that block.
            s.onTap = [this, key = e.blockKey] { scrollToBlock(key); };
            entries.append(s);
        }
        auto* card = new AppFormCard({new AppStepTimeline(entries)}, QMargins(16, 12, 16, 12), inner);
        card->setObjectName(QStringLiteral("shop_pay_timeline"));
        col->addWidget(card);
        for (const ShopPayBlock& b : m.blocks) col->addWidget(block(b, inner));
        // patch() swaps widgets inside this layout, so it must be the one the blocks were added
        // to.
        m_list = col;
    }
    if (m.refresh) {
        col->addSpacing(12);
        col->addWidget(button(zk::tr(QStringLiteral("shopo_pay_refresh")), QStringLiteral("shop_pay_refresh"), false,
                              false, [this] { m_page.refresh(); }, inner));
    }
    // Takes the spare height on a tall window, so the cards stay at the top and are not pulled
    // apart.
    col->addStretch();
    m_scroll->setWidget(inner);
    new PullRefresh(m_scroll, [this] { return m_page.reload(); });
    // Fills the countdown labels made by head() and block(), which are still empty at this point.
    tick();
    return m_scroll;
}

// A state other than head gives a status panel with a single button; whatever is not done is drawn
// as closed. The head state gives a card with the state text and, if there is a deadline, its
// countdown.
QWidget* ShopPayView::head(QWidget* parent) {
    using namespace shop_pay_view_detail;
    const ShopPayPageModel& m = m_page.model();
    if (m.head != ShopPayHead::head) {
        const bool done = m.head == ShopPayHead::done;
        AppStatusPanelArgs args;
        args.iconColor = done ? QColor(0xFF1E7A34) : palette().color(QPalette::PlaceholderText);
        args.icon = AppIcons::icon(done ? AppIcon::checkCircle : AppIcon::cancel, args.iconColor, AppStatusPanel::kIconSize);
        args.title = zk::tr(done ? QStringLiteral("shopo_pay_done_title") : QStringLiteral("shopo_pay_closed_title"));
        args.description = done ? zk::trCount(QStringLiteral("shopo_pay_done_desc"), m.stores)
                                : zk::tr(QStringLiteral("shopo_pay_closed_desc"));
        // The button has no parent yet; it goes to the panel with the other arguments.
        args.actions = {done ? button(zk::tr(QStringLiteral("shopo_view_orders")), QStringLiteral("shop_pay_view_orders"),
                                      true, false, [this] { m_page.viewOrders(); }, nullptr)
                             : button(zk::tr(QStringLiteral("shopo_back_cart")), QStringLiteral("shop_pay_back_cart"),
                                      true, false, [this] { m_page.backToCart(); }, nullptr)};
        args.valueKey = done ? QStringLiteral("shop_pay_done") : QStringLiteral("shop_pay_closed");
        return new AppStatusPanel(std::move(args), parent);
    }
    auto* card = new AppFormCard({}, QMargins(16, 14, 16, 14), parent);
    card->setObjectName(QStringLiteral("shop_pay_head"));
    auto* state = label(m.stateText, 16, card, QStringLiteral("shop_pay_state"));
    state->setFont([&] { QFont f = state->font(); f.setWeight(QFont::DemiBold); return f; }());
    card->addChild(state);
    // Zero or less means there is no deadline, and the row is left out.
    if (m.expireMs > 0) {
        auto* row = new QWidget(card);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 0);
        auto* when = label(m.expireText, 12, row, {}, false, QStringLiteral("faint"));
        // Set by hand, as label() would keep a text of up to 32 characters on one line, and this
        // one shares its row with the countdown.
        when->setWordWrap(true);
        h->addWidget(when, 1);
        auto* left = countdownLabel(QStringLiteral("shop_pay_countdown"), {}, {}, m.expireMs, row);
        // countdownLabel() makes its labels at 12 points; this one is enlarged here, while its
        // place in the register stays the same.
        QFont f = KitTextScale::sized(left->font(), 16);
        f.setWeight(QFont::Bold);
        left->setFont(f);
        left->setMaximumWidth(96);
        h->addWidget(left);
        card->addChild(row);
    }
    return card;
}

// Wraps the section title and the card in one widget, so patch() replaces both together and
// scrolling stops at the title. The object name goes to the card, not to this outer widget.
QWidget* ShopPayView::block(const ShopPayBlock& b, QWidget* parent) {
    using namespace shop_pay_view_detail;
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(b.title, true, false, w));
    auto* card = new AppFormCard({}, QMargins(16, 14, 16, 14), w);
    card->setObjectName(b.key);
    card->column()->setSpacing(12);
    for (const ShopPayPart& p : b.parts) card->addChild(part(p, card));
    col->addWidget(card);
    // Keys must be unique within a page: a second block with the same key would take over the
    // entry, and the first could be neither patched nor scrolled to.
    m_blocks.insert(b.key, w);
    return w;
}

// Returns an empty label and registers it; tick() writes the text. A caller outside checkoutBody()
// and patch() has to see to it that tick() runs after building.
QLabel* ShopPayView::countdownLabel(const QString& key, const QString& textKey, const QString& param, qint64 deadlineMs,
                                    QWidget* parent) {
    using namespace shop_pay_view_detail;
    auto* l = label(QString(), 12, parent, key);
    m_countdowns.append({l, textKey, param, deadlineMs});
    return l;
}

// Turns one part of the model into one widget. Which fields of the part count depends on its kind.
QWidget* ShopPayView::part(const ShopPayPart& p, QWidget* parent) {
    using namespace shop_pay_view_detail;
    using K = ShopPayPart::Kind;
    const bool faint = p.style == ShopPayPart::Style::faint;
    switch (p.kind) {
    case K::notice: {
        AppNoticeArgs a;
        a.icon = iconOf(p.icon);
        a.message = p.text;
        // Tones other than warn and critical give a plain notice.
        a.warn = p.tone == BadgeTone::warn;
        a.danger = p.tone == BadgeTone::critical;
        a.actionLabel = p.actionLabel;
        a.actionKey = p.actionKey;
        a.onAction = p.action;
        a.busy = p.busy;
        a.valueKey = p.key;
        return new AppNotice(std::move(a), parent);
    }
    case K::text: {
        const bool mono = p.style == ShopPayPart::Style::mono;
        auto* l = label(mono ? breakable(p.text) : p.text, p.points, parent, p.key, p.style == ShopPayPart::Style::strong,
                        faint ? QStringLiteral("faint") : QString());
        if (mono) {
            l->setFont(monoStyle(p.points));
            l->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Forced on, because the length rule of label() is not enough here: a hash of 20
            // characters becomes 24 with its breaks, still under the limit, and would not wrap.
            l->setWordWrap(true);
        }
        if (p.style == ShopPayPart::Style::danger) l->setProperty("textRole", QStringLiteral("danger"));
        return l;
    }
    case K::lineValue: {
        AppRecordRowArgs a;
        a.titleText = p.text;
        // An empty value leaves a row with just its title. A value is drawn bold unless the style
        // is faint.
        if (!p.value.isEmpty()) {
            auto* v = label(p.value, p.points, nullptr, {}, p.style != ShopPayPart::Style::faint,
                            faint ? QStringLiteral("faint") : QString());
            if (p.style == ShopPayPart::Style::danger) v->setProperty("textRole", QStringLiteral("danger"));
            a.trailing = v;
        }
        a.trailingKey = p.key;
        a.padding = QMargins(0, 0, 0, 0);
        return new AppRecordRow(std::move(a), parent);
    }
    case K::badge: {
        auto* b = new AppBadge(p.text, p.tone, std::nullopt, parent);
        b->setObjectName(p.key);
        auto* row = new QWidget(parent);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The badge moves into a row of its own, where the stretch after it keeps it at its
        // natural width on the left.
        b->setParent(row);
        h->addWidget(b);
        h->addStretch();
        return row;
    }
    case K::button: return button(p.text, p.key, p.primary, p.busy, p.action, parent);
    case K::doneLine: {
        auto* row = new QWidget(parent);
        row->setObjectName(p.key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        icon->setPixmap(AppIcons::icon(AppIcon::checkCircle, QColor(0xFF1E7A34), 20).pixmap(20, 20));
        h->addWidget(icon);
        h->addWidget(label(zk::tr(QStringLiteral("shopo_paid")), 14, row), 1);
        return row;
    }
    case K::copyRow: {
        auto* row = new QWidget(parent);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // A mono text gets break points and the fixed-width font, any other text is bold. Both are
        // made to wrap, so the copy button keeps its place.
        auto* l = p.style == ShopPayPart::Style::mono ? label(breakable(p.text), p.points, row, p.key)
                                                      : label(p.text, p.points, row, p.key, true);
        if (p.style == ShopPayPart::Style::mono) l->setFont(monoStyle(p.points));
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        h->addWidget(l, 1);
        auto* copy = new QToolButton(row);
        copy->setObjectName(p.actionKey);
        copy->setIcon(AppIcons::themed(AppIcon::copy));
        copy->setToolTip(zk::tr(QStringLiteral("copy")));
        copy->setAutoRaise(true);
        // Copies the part's value, not the label's text, which may hold the invisible breaks. It
        // is captured by value, as the model may have changed by the time of the press.
        connect(copy, &QToolButton::clicked, this, [this, text = p.value] { m_page.copy(text); });
        h->addWidget(copy);
        return row;
    }
    case K::countdown: {
        auto* l = countdownLabel(p.key, p.textKey, p.param, p.deadlineMs, parent);
        l->setProperty("textRole", QStringLiteral("faint"));
        return l;
    }
    case K::qrCard: {
        AppQrCardArgs a;
        a.data = p.value;
        a.title = p.text;
        a.caption = p.caption;
        if (m_parts.qrIcon) a.leading = m_parts.qrIcon(p.qrKind, nullptr);
        // The file name and prefix are copied into the closure, since the part belongs to the
        // model and may be gone when the card asks for its entries. Without the hook the card gets
        // none from here.
        if (m_parts.qrEntries)
            a.entries = [qrEntries = m_parts.qrEntries, file = p.fileName, prefix = p.sharePrefix](QWidget* region) {
                return qrEntries(region, file, prefix);
            };
        auto* card = new AppQrCard(std::move(a), parent);
        card->setObjectName(p.key);
        return card;
    }
    case K::actionRow: {
        AppActionRowArgs a;
        a.label = p.text;
        a.icon = AppIcon::localOffer;
        a.onTap = p.action;
        a.padding = QMargins(0, 8, 0, 8);
        auto* row = new AppActionRow(std::move(a), parent);
        row->setObjectName(p.key);
        // A row without an action stays visible but cannot be pressed.
        row->setEnabled(bool(p.action));
        return row;
    }
    }
    // A kind the switch does not handle gives an empty widget, so block() can add the result
    // without testing for null.
    return new QWidget(parent);
}

}  // namespace zk
