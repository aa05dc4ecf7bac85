/*
 * Draws the fee rules page from what the controller holds, with one card per rule and each version
 * inside it painted by a single widget. A change of the controller's revision asks for a redraw,
 * and rebuild() then picks the denied, failed, loading or loaded state and fills the body anew.
 * The loaded state keeps a copy of the groups and one clock reading, builds a first batch of cards
 * and leaves the rest to moreIfNear(), which the scroll bar's signals drive. A version block
 * settles its texts and state once in its constructor, while its fonts and heights are worked out
 * again when the font or style changes.
 */
#include "features/staff/shop_ops/ui/shop_ops_fee_view.h"

#include "core/ready_task.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_fee_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_parts.h"
#include "layout/ui/appbar_widget.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_row_column.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_ops_fee_view_detail {

// Used by both heightForWidth() and paintEvent(), which have to add up the same distances.
constexpr int kLineGap = 4;
constexpr int kBadgeGap = 8;
constexpr int kBadgeHPad = 8;
constexpr int kBadgeVPad = 2;

// A past version leaves the switch and gets the neutral tone. There is no default label, so a
// compiler that checks switches can point out an enumerator added later.
BadgeTone toneOf(AdminShopFeeRuleLive live) {
    switch (live) {
        case AdminShopFeeRuleLive::live: return BadgeTone::success;
        case AdminShopFeeRuleLive::future: return BadgeTone::primary;
        case AdminShopFeeRuleLive::past: break;
    }
    return BadgeTone::neutral;
}

// Rule id and version, for example "r7_3" for version 3 of rule r7. It ends the object names that
// belong to one version, so those names stay distinct within a card.
QString idPair(const AdminShopFeeRule& r) { return r.ruleid + QLatin1Char('_') + QString::number(r.ver); }

// The line of conditions a version applies to. A category id or credit tier of 0 is shown as
// "all", not as a number.
QString dimsText(const AdminShopFeeRule& r, const ShopOpsFeeCategoryName& name) {
    QString cat;
    if (r.catid == 0) {
        cat = zk::tr(QStringLiteral("shopops_all"));
    } else {
        // The lookup may be unset or may give no name for this id. Both cases end as the id
        // itself, so category 42 reads "#42".
        cat = name ? name(r.catid) : QString();
        if (cat.isEmpty()) cat = QStringLiteral("#") + QString::number(r.catid);
    }
    const QString tier = r.creditTier == 0 ? zk::tr(QStringLiteral("shopops_all")) : QString::number(r.creditTier);
    return zk::tr(QStringLiteral("shopops_fr_dims"), {{QStringLiteral("cat"), cat},
                                                      {QStringLiteral("kind"), shopOpsStoreKindText(r.storeKind)},
                                                      {QStringLiteral("tier"), tier},
                                                      {QStringLiteral("method"), shopOpsMethodText(r.method)}});
}

// A time below 1 counts as not set: a missing start is shown as "-", a missing end as the
// "forever" text.
QString windowText(const AdminShopFeeRule& r) {
    const QString from = r.fromMs < 1 ? QStringLiteral("-") : localTimeText(r.fromMs);
    const QString to = r.toMs < 1 ? zk::tr(QStringLiteral("shopops_fr_forever")) : localTimeText(r.toMs);
    return zk::tr(QStringLiteral("shopops_fr_window"), {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
}

// A key the tests and automation read the drawn text under.
void keyed(QObject* owner, const QString& key, const QString& text) {
    // The owner is the parent, so the object goes with the block it describes.
    auto* o = new QObject(owner);
    o->setObjectName(key);
    o->setProperty("text", text);
}

}  // namespace shop_ops_fee_view_detail

// ---- a version ----

ShopOpsFeeVersionBlock::ShopOpsFeeVersionBlock(const AdminShopFeeRule& rule, bool head, qint64 nowMs,
                                               const ShopOpsFeeCategoryName& name, QWidget* parent)
    : QWidget(parent), m_head(head) {
    namespace d = shop_ops_fee_view_detail;
    setObjectName(QStringLiteral("shopops_fr_") + d::idPair(rule));
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // Worked out once from the page's clock reading. The block has no timer, so it keeps this
    // state until a rebuild replaces it.
    m_live = adminShopFeeRuleLive(rule, nowMs);
    m_badge = zk::tr(adminShopFeeRuleStateKey(m_live));
    // The rate is 64 bits wide and is capped before it is narrowed to int: 5,000,000,000 becomes
    // 1,000,000 instead of a wrapped value.
    const QString rate = zk::tr(QStringLiteral("shopops_fr_rate"), {{QStringLiteral("rate"), shopOpsBpsText(int(qMin<qint64>(rule.rateBps, 1'000'000)))}});
    // The rate has to be the first line, because setFonts(), heightForWidth() and paintEvent()
    // treat index 0 as the row that also carries the badge. The number in each entry is maxLines:
    // 1 is cut with an ellipsis, a higher number wraps up to that many lines.
    m_lines.append({rate, {}, 1, false});
    m_lines.append({zk::tr(QStringLiteral("shopops_fr_ver"), {{QStringLiteral("v"), QString::number(rule.ver)}}), {}, 1, true});
    m_lines.append({d::dimsText(rule, name), {}, 4, true});
    // An empty bound adds no line at all. The maxLines of 0 given to both fee lines does two jobs:
    // it lifts the cap on wrapped lines, and it is the mark by which setFonts() picks the mono
    // font.
    if (!rule.minFee.isEmpty())
        m_lines.append({zk::tr(QStringLiteral("shopops_fr_min"), {{QStringLiteral("v"), adminShopFeeText(rule.minFee)}}), {}, 0, true});
    if (!rule.maxFee.isEmpty())
        m_lines.append({zk::tr(QStringLiteral("shopops_fr_max"), {{QStringLiteral("v"), adminShopFeeText(rule.maxFee)}}), {}, 0, true});
    m_lines.append({d::windowText(rule), {}, 3, true});
    for (const Line& l : m_lines) m_texts << l.text;
    d::keyed(this, QStringLiteral("shopops_fr_rate_") + d::idPair(rule), rate);
    d::keyed(this, QStringLiteral("shopops_fr_state_") + d::idPair(rule), m_badge);
    // Has to come after the last append, since the lines are added with default fonts.
    setFonts();
}

// Gives each line its font by position and kind: the rate is larger and is bold only in the head
// version, fee amounts are mono, the rest are small. The cached heights are dropped because they
// were measured with the fonts before.
void ShopOpsFeeVersionBlock::setFonts() {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line& l = m_lines[i];
        const bool fee = l.maxLines == 0;
        if (i == 0)
            l.font = KitTextScale::sized(this, 15, m_head ? QFont::Bold : QFont::Normal);
        else if (fee)
            l.font = KitTextScale::sized(monoStyle(12), 12);
        else
            l.font = KitTextScale::sized(this, 12);
    }
    m_heights.clear();
}

// The lines hold their own copies of fonts derived from the widget's, so a change does not reach
// them by itself. updateGeometry() then makes the layout ask for the new height.
void ShopOpsFeeVersionBlock::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        setFonts();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// The height a line takes at this width. The text is wrapped in a very tall box and its height
// rounded up to whole lines: with a font 16 high, a text 40 high gives (40 + 15) / 16 = 3 lines,
// so 48. With 80 it would be 5 lines, cut to 3 when maxLines is 3. The width is kept at 1 or more,
// and one-line texts skip the measuring since they are elided.
int ShopOpsFeeVersionBlock::lineHeight(const Line& line, int width) const {
    const QFontMetrics fm(line.font);
    if (line.maxLines == 1) return fm.height();
    const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, width), 100000), Qt::TextWordWrap, line.text);
    const int lines = qMax(1, (r.height() + fm.height() - 1) / fm.height());
    return fm.height() * (line.maxLines > 0 ? qMin(lines, line.maxLines) : lines);
}

// Adds up the rows as paintEvent() draws them; a change in one needs the same change in the other,
// or the last line is cut off. The first row is as high as the taller of rate and padded badge: a
// rate of 20 against a badge of 14 + 2 * 2 = 18 gives 20.
int ShopOpsFeeVersionBlock::heightForWidth(int width) const {
    namespace d = shop_ops_fee_view_detail;
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd()) return *known;
    int h = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0) h += d::kLineGap;
        h += i == 0 ? qMax(lineHeight(m_lines[0], width), QFontMetrics(KitTextScale::sized(this, 11)).height() + 2 * d::kBadgeVPad)
                    : lineHeight(m_lines[i], width);
    }
    m_heights.insert(width, h);
    return h;
}

QSize ShopOpsFeeVersionBlock::sizeHint() const { return {320, heightForWidth(320)}; }
// Takes the height at the width the block has now, but never for less than 120, so a wide block
// does not claim the height of a narrow one.
QSize ShopOpsFeeVersionBlock::minimumSizeHint() const { return {120, heightForWidth(qMax(120, width()))}; }

void ShopOpsFeeVersionBlock::paintEvent(QPaintEvent*) {
    namespace d = shop_ops_fee_view_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColor& theme = presentThemeColor();
    const QColor text = palette().color(QPalette::WindowText);
    QColor caption = text;
    // Caption lines use the text colour made partly transparent, less so on a dark theme.
    caption.setAlpha(theme.isDark() ? 200 : 160);
    const int w = width();
    int y = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (i > 0) y += d::kLineGap;
        p.setFont(l.font);
        const QFontMetrics fm(l.font);
        if (i == 0) {
            const QFont badgeFont = KitTextScale::sized(this, 11);
            const QFontMetrics bm(badgeFont);
            const int badgeW = bm.horizontalAdvance(m_badge) + 2 * d::kBadgeHPad;
            const int rowH = qMax(fm.height(), bm.height() + 2 * d::kBadgeVPad);
            // The badge keeps its full width and the rate gives way: in a block 300 wide with a
            // badge of 50, the rate gets 300 - 50 - 8 = 242 before it is elided. The lower bound
            // of 0 covers a block narrower than the badge.
            const QString rate = fm.elidedText(l.text, Qt::ElideRight, qMax(0, w - badgeW - d::kBadgeGap));
            const int rateW = fm.horizontalAdvance(rate);
            p.setPen(text);
            p.drawText(QRect(0, y, rateW + 1, rowH), Qt::AlignLeft | Qt::AlignVCenter, rate);
            const BadgeColors c = badgeColors(theme, d::toneOf(m_live));
            // The badge follows the drawn rate and does not stick to the right edge. It is centred
            // in the row, and the division by 2.0 keeps half pixels.
            const QRectF badge(rateW + d::kBadgeGap, y + (rowH - bm.height() - 2 * d::kBadgeVPad) / 2.0, badgeW,
                               bm.height() + 2 * d::kBadgeVPad);
            p.setPen(Qt::NoPen);
            p.setBrush(c.background);
            p.drawRoundedRect(badge, 6, 6);
            p.setPen(c.foreground);
            p.setFont(badgeFont);
            p.drawText(badge, Qt::AlignCenter, m_badge);
            y += rowH;
            continue;
        }
        // The rectangle has the capped height and QPainter clips to it, so a wrapped text longer
        // than its maxLines ends without an ellipsis.
        const int h = lineHeight(l, w);
        p.setPen(caption);
        if (l.maxLines == 1)
            p.drawText(QRect(0, y, w, h), Qt::AlignLeft | Qt::AlignTop, fm.elidedText(l.text, Qt::ElideRight, w));
        else
            p.drawText(QRect(0, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.text);
        y += h;
    }
}

// ---- the page ----

ShopOpsFeeView::ShopOpsFeeView(ShopOpsFeeController& controller, ShopOpsFeeCategoryName categoryName, QWidget* parent)
    : QWidget(parent), m_c(controller), m_name(std::move(categoryName)) {
    setObjectName(QStringLiteral("shopops_fee_page"));
    // The callbacks below check this pointer before use, so one that fires after the controller is
    // gone does nothing.
    QPointer<ShopOpsFeeController> c = &controller;
    m_newHolder = new QWidget;
    auto* box = new QHBoxLayout(m_newHolder);
    box->setContentsMargins(0, 0, 0, 0);
    m_new = AppbarWidget::iconButton(AppIcons::themed(AppIcon::plus), zk::tr(QStringLiteral("shopops_fr_new")), m_newHolder);
    m_new->setObjectName(QStringLiteral("shopops_fr_new"));
    box->addWidget(m_new);
    // A child of the button, so it lies on top of it. No layout places it; rebuild() moves it to
    // the middle.
    m_spinner = new AppInlineSpinner({}, m_new);
    m_spinner->hide();
    QWidget* self = this;
    connect(m_new, &QToolButton::clicked, this, [c, self] {
        if (c) c->launchNew(self);
    });
    ShopOpsPageFrame f = shopOpsPageFrame(&controller, this, QStringLiteral("shopops_fr_list"),
                                          [c] { return c ? c->load() : readyTask(); }, m_newHolder);
    m_body = f.body;
    m_body->setContentsMargins(16, 12, 16, 24);
    m_list = f.list;
    QScrollBar* bar = m_list->verticalScrollBar();
    // Both signals are needed: scrolling moves the value, while a new batch or a resized window
    // changes the range. Either can bring the end of the built cards near.
    connect(bar, &QScrollBar::valueChanged, this, [this] { moreIfNear(); });
    // Queued: the range changes inside the list's own layout pass.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { moreIfNear(); }, Qt::QueuedConnection);
    controller.revision().changes(this, [this](const int&) { m_redraw.request(); });
    // The first build runs at once, without m_redraw, so the page has content before it is first
    // shown.
    rebuild();
}

// Updates the bar first, then fills the body by the first state that applies: denied, failed with
// no rules, still loading, loaded. The first three return early and leave m_cards null and
// m_groups empty, so a late scroll signal finds nothing to build.
void ShopOpsFeeView::rebuild() {
    m_newHolder->setVisible(m_c.newOffered());
    m_new->setEnabled(!m_c.launching());
    // The plus is taken off while launching, or it would show behind the spinner.
    m_new->setIcon(m_c.launching() ? QIcon() : AppIcons::themed(AppIcon::plus));
    m_spinner->move((m_new->width() - AppInlineSpinner::kSize) / 2, (m_new->height() - AppInlineSpinner::kSize) / 2);
    m_spinner->setVisible(m_c.launching());
    // Drawn again (a history opened, a launch, a reload): as many cards as before, so the place holds.
    const qsizetype built = m_cards ? m_cards->count() : 0;
    // The column is about to be cleared with the layout. A queued moreIfNear() must not append to
    // it, and the count above has to be read before this line.
    m_cards = nullptr;
    // The versions drawn before are let go on the turn after: freed here, a
    // thousand of them held up the page's drawing.
    m_drawn = std::move(m_groups);
    // A moved-from list has no promised content, so it is emptied explicitly.
    m_groups.clear();
    m_letGo.request();
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopOpsFeeController* c = &m_c;
    if (m_c.denied()) {
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.deniedKey = QStringLiteral("admin_shop_ops_denied_rules");
        a.onRetry = [c] { c->reload(); };
        m_body->addWidget(new AppLoadFailState(std::move(a), host), 1);
        return;
    }
    // Only when there are no rules to show. A reload that fails with rules already held falls
    // through and keeps the cards.
    if (m_c.errorText() && !m_c.rules()) {
        AppLoadFailStateArgs a;
        a.error = m_c.error();
        a.message = *m_c.errorText();
        a.onRetry = [c] { c->reload(); };
        auto* error = new AppLoadFailState(std::move(a), host);
        error->setObjectName(QStringLiteral("shopops_fr_error"));
        m_body->addWidget(error, 1);
        return;
    }
    if (!m_c.rules()) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(std::move(busy), host), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (m_c.startableUnknown()) {
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("shopops_startable_unknown"));
        n.valueKey = QStringLiteral("shopops_startable_warn");
        m_body->addWidget(new AppNotice(std::move(n), host));
    }
    const QList<QList<AdminShopFeeRule>> groups = m_c.groups();
    if (groups.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::toll, zk::tr(QStringLiteral("shopops_fr_empty")), host);
        empty->setObjectName(QStringLiteral("shopops_fr_empty"));
        m_body->addWidget(empty);
    }
    // One reading of the clock per build: a badge moves on only when the page is drawn again.
    m_now = m_c.nowMs();
    // Cards are built from this copy long after this call, so their indexes stay right even if the
    // controller's list changes before the next redraw.
    m_groups = groups;
    if (!m_groups.isEmpty()) {
        m_cards = new AppRowColumn(host);
        m_cards->setObjectName(QStringLiteral("shopops_fr_cards"));
        m_cards->setSpacing(m_body->spacing());
        m_cards->addTo(m_body, appFormCardShadowRoom());
        // The first build makes 4 cards; a redraw of a page that had 12 makes 12 again.
        // buildCards() stops at the number of groups.
        buildCards(std::max<qsizetype>(kCardBatch, built));
    }
    m_body->addStretch(1);
}

// upTo is a total, not an amount to add: with 4 cards built and upTo 8, groups 4 to 7 are built
// and appended together.
void ShopOpsFeeView::buildCards(qsizetype upTo) {
    if (!m_cards) return;
    QList<QWidget*> cards;
    for (qsizetype i = m_cards->count(); i < std::min(upTo, m_groups.size()); ++i) cards << groupCard(m_groups.at(i), m_now);
    m_cards->appendRows(cards);
}

void ShopOpsFeeView::moreIfNear() {
    // Not laid out yet: the range it gives is not the cards'.
    if (!m_cards || m_cards->count() >= m_groups.size() || m_cards->height() == 0) return;
    const QScrollBar* bar = m_list->verticalScrollBar();
    // Builds when what is left below is at most one viewport: maximum 2000 and value 1500 leave
    // 500, which is within a viewport of 600.
    if (bar->maximum() - bar->value() > m_list->viewport()->height()) return;
    buildCards(m_cards->count() + kCardBatch);
}

// The group must not be empty and must have its newest version first, since first() is read
// unchecked and becomes the head.
QWidget* ShopOpsFeeView::groupCard(const QList<AdminShopFeeRule>& group, qint64 nowMs) {
    const AdminShopFeeRule& newest = group.first();
    const QString id = newest.ruleid;
    auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
    card->setObjectName(QStringLiteral("shopops_fr_group_") + id);
    QPointer<ShopOpsFeeController> c = &m_c;
    auto addVersion = [this, card, c, nowMs](const AdminShopFeeRule& r, bool head) {
        card->addChild(new ShopOpsFeeVersionBlock(r, head, nowMs, m_name));
        if (r.instid.isEmpty() || !m_c.opensInstances()) return;
        AppActionRowArgs a;
        a.label = zk::tr(QStringLiteral("shopops_hold_ref"), {{QStringLiteral("id"), r.instid}});
        a.icon = AppIcon::accountTree;
        a.chevron = true;
        a.padding = QMargins(0, 6, 0, 0);
        // A copy, because the tap comes long after the reference to the version may have gone.
        const QString instid = r.instid;
        a.onTap = [c, instid] {
            if (c) c->openInstance(instid);
        };
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(QStringLiteral("shopops_fr_inst_") + r.ruleid + QLatin1Char('_') + QString::number(r.ver));
        card->addChild(row);
    };
    addVersion(newest, true);
    if (group.size() > 1) {
        const bool open = m_c.expanded(id);
        AppActionRowArgs a;
        // Counts only the older versions: a rule with 3 versions shows 2.
        a.label = zk::tr(QStringLiteral("shopops_fr_history"), {{QStringLiteral("n"), QString::number(group.size() - 1)}});
        a.icon = open ? AppIcon::dropDown : AppIcon::chevronRight;
        a.padding = QMargins(0, 8, 0, 0);
        // The tap only tells the controller. This card is not changed; the older versions appear
        // when the page is built again.
        a.onTap = [c, id] {
            if (c) c->toggle(id);
        };
        auto* row = new AppActionRow(std::move(a));
        row->setObjectName(QStringLiteral("shopops_fr_hist_") + id);
        card->addChild(row);
        if (open) {
            for (qsizetype i = 1; i < group.size(); ++i) {
                card->addChild(new AppDivider(20));
                addVersion(group.at(i), false);
            }
        }
    }
    // Asked for the newest version only, so older versions in the history have no edit of their
    // own.
    if (m_c.editOffered(newest)) {
        auto* edit = new QPushButton(zk::tr(QStringLiteral("shopops_fr_edit")));
        edit->setObjectName(QStringLiteral("shopops_fr_edit_") + id);
        edit->setProperty("variant", QStringLiteral("text"));
        edit->setEnabled(!m_c.launching());
        QWidget* self = this;
        // Capturing newest copies the whole rule although it is a reference here, so the click
        // still has its data after m_groups is replaced.
        connect(edit, &QPushButton::clicked, this, [c, self, newest] {
            if (c) c->launchEdit(self, newest);
        });
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 8, 0, 0);
        h->addStretch(1);
        h->addWidget(edit);
        card->addChild(row);
    }
    return card;
}

}  // namespace zk
