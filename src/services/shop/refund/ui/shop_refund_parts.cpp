/*
 * Builds the small widgets that refund, dispute and credit pages share: amounts, refund tiles,
 * timelines, private picture strips and cards for verdicts, credit and evidence. Each constructor
 * reads its record once and adds rows only for the values that are present, so a changed record
 * needs a new widget. Text goes through one label helper, rows through one row helper, and private
 * pictures through one loader wrapper. Object names end in record ids or list positions, which
 * lets repeated parts be told apart. Colours are taken from the present theme while building.
 */
#include "services/shop/refund/ui/shop_refund_parts.h"

#include "core/keep_captures.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "themes/themes.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/first_screen.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_refund_parts_detail {

// Zero points and a weight of -1 keep the label's default font. More than one line turns on
// wrapping and caps the height: at a line spacing of 16 pixels, two lines give 16 * 2 + 2 = 34.
// Callers that want wrapping without the cap lift the maximum height afterwards.
QLabel* label(const QString& text, const QString& key = {}, int lines = 1, std::optional<QColor> color = std::nullopt,
              double points = 0, int weight = -1) {
    auto* l = new QLabel(text);
    // Notes and chat messages are shown through this label; without plain text Qt could take
    // markup in them as rich text.
    l->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setWordWrap(lines > 1);
    QFont f = l->font();
    if (points > 0) f.setPointSizeF(KitTextScale::points(points));
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    // Must follow setFont, because the cap is measured with the label's final font metrics.
    if (lines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    if (color) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, *color);
        l->setPalette(p);
    }
    return l;
}

// This is the theme's faint surface colour, a different call from the theme's own muted() that
// most of the labels here use.
QColor muted() { return presentThemeColor().onSurfaceFaint(); }

// A null item becomes a stretchable gap. Other items take their stretch factor from the dynamic
// property "stretch", which reads as 0 when it was not set.
QWidget* row(const QList<QWidget*>& items, int gap = 8) {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(gap);
    for (QWidget* item : items) {
        if (item) {
            h->addWidget(item, item->property("stretch").toInt());
        } else {
            h->addStretch(1);
        }
    }
    return w;
}

// Only marks the widget; row() reads the mark while adding it, so this has to be called before the
// widget is passed to row().
QWidget* stretched(QWidget* w) {
    w->setProperty("stretch", 1);
    return w;
}

// A private picture of 64 points that loads key through loader.
QWidget* picture(const ShopRefundFileLoader& loader, const QString& fileKey, const QString& title, const QString& keyBase,
                 const QString& valueKey) {
    ShopPrivateImageArgs a;
    a.size = 64;
    a.label = title;
    a.keyPrefix = keyBase;
    // The loader and key are copied into the closure, since the picture may ask for its bytes
    // after the constructor's references are gone. An empty loader gives no bytes instead of
    // calling an empty std::function, which would throw.
    a.loader = keepCaptures([loader, fileKey]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!loader) co_return std::nullopt;
        co_return co_await loader(fileKey);
    });
    auto* image = new ShopPrivateImage(std::move(a));
    image->setObjectName(valueKey);
    return image;
}

// A step whose args are not a JSON object yields an empty string, so callers comparing ids must
// allow for empty values.
QString stepArg(const ShopOrderStep& step, const char* key) {
    return step.args.is_object() ? shop_read::str(shop_read::at(step.args, key)) : QString();
}

}  // namespace shop_refund_parts_detail

// The unit supplies the currency and minor the digits. When the two do not combine into an amount,
// a dash in the same size and weight takes its place, and the key is set either way so the field
// can still be found.
QWidget* shopMoney(const std::optional<ShopAmount>& unit, const QString& minor, double fontSize, const QString& key,
                   std::optional<QFont::Weight> weight, QWidget* parent) {
    const std::optional<ShopAmount> amount = shopAmountWith(unit, minor);
    QWidget* shown = nullptr;
    if (!amount) {
        shown = shop_refund_parts_detail::label(QStringLiteral("—"), {}, 1, std::nullopt, fontSize,
                                                weight ? int(*weight) : -1);
        shown->setParent(parent);
    } else {
        ShopAmountTextArgs a;
        a.size = fontSize;
        a.weight = weight;
        shown = new ShopAmountText(*amount, a, parent);
    }
    if (!key.isEmpty()) shown->setObjectName(key);
    return shown;
}

// States not listed here fall through to the primary tone, so a new state still gets a badge but
// needs a case for any other colour.
BadgeTone shopRefundTone(int state) {
    switch (state) {
    case 50: return BadgeTone::success;
    case 60:
    case 70: return BadgeTone::warn;
    case 90:
    case 91: return BadgeTone::neutral;
    default: return BadgeTone::primary;
    }
}

// Lighter orange on a dark theme and darker on a light one. The label copies the colour into its
// palette, so a tile already built keeps the one it got.
QColor shopRefundDueColor() { return presentThemeColor().isDark() ? QColor(0xFFFFB454u) : QColor(0xFFA34A00u); }

ShopRefundTile::ShopRefundTile(const ShopRefund& refund, bool merchant, std::function<void()> onTap, QWidget* parent)
    : AppFormCard({}, QMargins(16, 16, 16, 16), parent), m_onTap(std::move(onTap)) {
    namespace d = shop_refund_parts_detail;
    const QString id = refund.refundid;
    setObjectName(QStringLiteral("shopr_card_") + id);
    setCursor(Qt::PointingHandCursor);
    // Without keyboard focus the tile would not receive the Return, Enter and Space keys that
    // keyPressEvent treats as a tap.
    setFocusPolicy(Qt::StrongFocus);
    auto* no = d::label(zk::tr(QStringLiteral("shopr_no"), {{QStringLiteral("no"), id}}), {}, 1, presentThemeColor().muted());
    // Replaces the font the label helper set. The label has a single line, so no height cap
    // measured from the old font is left behind.
    no->setFont(monoStyle(12));
    auto* badge = new AppBadge(shopRefundStateText(refund.state), shopRefundTone(refund.state));
    badge->setObjectName(QStringLiteral("shopr_card_state_") + id);
    addChild(d::row({d::stretched(no), badge}));
    addChild(d::label(shopRefundKindText(refund.kind) + QStringLiteral(" · ") + shopRefundReasonText(refund.reason), {}, 1,
                      std::nullopt, 0, QFont::DemiBold));
    // Refunds of kind 3 get no amount row at all, not even the dash.
    if (refund.kind != 3) {
        std::optional<ShopAmount> unit;
        // The zero amount serves only as a carrier of the currency; shopMoney puts refund.amount
        // into it. With an empty currency the unit stays unset and shopMoney decides what to show.
        if (!refund.currency.isEmpty()) unit = ShopAmount::ofFiat(QStringLiteral("0"), refund.currency);
        addChild(shopMoney(unit, refund.amount, 14, QStringLiteral("shopr_card_amount_") + id));
    }
    const QString due = shopRefundDeadlineText(refund.state, refund.deadlineMs, merchant);
    // An empty text means there is no deadline to show for this state and side, and the row is
    // left out so that it takes no space.
    if (!due.isEmpty()) addChild(d::label(due, QStringLiteral("shopr_card_due_") + id, 2, shopRefundDueColor()));
    column()->setSpacing(6);
}

void ShopRefundTile::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the tile, so pressing and then dragging off cancels the tap. Both the
    // event position and rect() are in the tile's own coordinates.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    AppFormCard::mouseReleaseEvent(event);
}

// A handled key returns without reaching the base class. Other keys, and these keys when no
// callback was given, go on to it.
void ShopRefundTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onTap) {
        m_onTap();
        return;
    }
    AppFormCard::keyPressEvent(event);
}

// Keeps the steps that name this refund, plus the opening step of the given dispute, in their
// original order. Other steps that name only the dispute are left out.
QList<ShopOrderStep> ShopRefundTimeline::pick(const QList<ShopOrderStep>& steps, const QString& refundId,
                                              const QString& disputeId) {
    namespace d = shop_refund_parts_detail;
    QList<ShopOrderStep> out;
    for (const ShopOrderStep& step : steps) {
        const bool ofRefund = d::stepArg(step, "refundid") == refundId;
        // The empty check is needed because stepArg can return an empty string, which would
        // otherwise equal an empty disputeId and pull in a foreign dispute.
        const bool ofDispute = step.step == QLatin1String("dispute_opened") && !disputeId.isEmpty() &&
                               d::stepArg(step, "disputeid") == disputeId;
        if (ofRefund || ofDispute) out.append(step);
    }
    return out;
}

ShopRefundTimeline::ShopRefundTimeline(const QList<ShopOrderStep>& steps, const QString& refundId,
                                       const QString& disputeId, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const QList<ShopOrderStep> picked = pick(steps, refundId, disputeId);
    if (picked.isEmpty()) return;
    QList<AppStepEntry> entries;
    // The system zone once for the whole list: each look-up reads the zone's file.
    const TimeBasis basis = TimeBasis::system();
    // Walks backwards, so the last step of the input stands at the top.
    for (auto it = picked.crbegin(); it != picked.crend(); ++it) {
        AppStepEntry e;
        e.title = shopRefundStepText(*it);
        e.subtitle = shopRefundActorText(it->actor);
        e.time = localTimeText(it->atMs, basis);
        e.icon = AppIcon::dot;
        e.tone = it->step == QLatin1String("dispute_opened") ? BadgeTone::warn : BadgeTone::primary;
        // The size is read before the entry is appended, so names count from the top: of three
        // picked steps the last becomes "shopr_step_0" and the first "shopr_step_2".
        e.key = QStringLiteral("shopr_step_") + QString::number(entries.size());
        entries << e;
    }
    // The callbacks below read the entries by index after this constructor may have returned, so
    // they are kept in a member and must not change while steps are still being added.
    m_left = entries;
    // Created before the filling starts, because the height callback and the append callback both
    // use it.
    m_shown = new AppStepTimeline({});
    col->addWidget(m_shown);
    // The steps that fill a screen at once, the rest over the next turns.
    m_later.fillScreen({firstScreenOf(this), [this] { return m_shown->sizeHint().height(); }});
    // The first callback collects entries into m_turn and the second hands the batch over in one
    // append. std::exchange leaves m_turn empty, so the next batch does not repeat steps already
    // shown.
    m_later.start(int(m_left.size()), [this](int i) { m_turn << m_left.at(i); },
                  [this] { m_shown->append(std::exchange(m_turn, {})); });
}

ShopProofStrip::ShopProofStrip(const QStringList& keys, ShopRefundFileLoader loader, const QString& prefix,
                               QWidget* parent)
    : QWidget(parent) {
    namespace d = shop_refund_parts_detail;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // Without keys the strip stays an empty widget, with neither a count line nor pictures.
    if (keys.isEmpty()) return;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::icon(AppIcon::article, presentThemeColor().muted(), 16).pixmap(16, 16));
    // Counts all keys, while the pictures below stop at kShown, so the number can be larger than
    // what is visible.
    auto* count = d::label(zk::tr(QStringLiteral("shopr_proofs_count"), {{QStringLiteral("n"), QString::number(keys.size())}}),
                           prefix + QStringLiteral("_count"), 1, presentThemeColor().muted());
    col->addWidget(d::row({icon, d::stretched(count)}, 6));
    auto* pics = new QWidget;
    auto* wrap = new WrapLayout(pics, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    const int shown = std::min<int>(kShown, int(keys.size()));
    for (int i = 0; i < shown; ++i) {
        const QString n = QString::number(i);
        // The title counts from 1 and the names from 0: the first picture is titled with 1 and
        // named prefix + "_0_" + its key. The index keeps the names distinct even if a key occurs
        // twice.
        wrap->addWidget(d::picture(loader, keys[i], zk::tr(QStringLiteral("shopr_proof_n"), {{QStringLiteral("n"), QString::number(i + 1)}}),
                                   prefix + QLatin1Char('_') + n, prefix + QLatin1Char('_') + n + QLatin1Char('_') + keys[i]));
    }
    col->addWidget(pics);
}

ShopLegFileShot::ShopLegFileShot(const ShopRefundLeg& leg, ShopRefundFileLoader loader, const QString& prefix,
                                 QWidget* parent)
    : QWidget(parent) {
    namespace d = shop_refund_parts_detail;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const QString title = zk::tr(QStringLiteral("shopr_leg_file"));
    col->addWidget(d::label(title, {}, 1, presentThemeColor().muted()));
    // The execid sets this picture's name apart from those of other legs built with the same
    // prefix.
    const QString key = prefix + QLatin1Char('_') + leg.execid;
    // Left alignment keeps the picture at its own size instead of letting the column stretch it to
    // full width.
    col->addWidget(d::picture(loader, leg.file, title, key, key), 0, Qt::AlignLeft);
}

// Result and liable party are shown for every verdict. Amount, penalty, note and time appear only
// when set, so a verdict with just a result gives a card of two lines.
ShopVerdictCard::ShopVerdictCard(const ShopVerdict& verdict, const std::optional<ShopAmount>& unit, QWidget* parent)
    : AppFormCard({}, QMargins(16, 16, 16, 16), parent) {
    namespace d = shop_refund_parts_detail;
    setObjectName(QStringLiteral("shopd_verdict"));
    column()->setSpacing(6);
    addChild(d::label(shopVerdictResultText(verdict.result), QStringLiteral("shopd_verdict_result"), 2, std::nullopt, 0,
                      QFont::DemiBold));
    if (!verdict.refundAmount.isEmpty()) addChild(shopMoney(unit, verdict.refundAmount, 14, QStringLiteral("shopd_verdict_amount")));
    addChild(d::label(zk::tr(QStringLiteral("shopd_liable"), {{QStringLiteral("who"), shopVerdictLiableText(verdict.liable)}}),
                      QStringLiteral("shopd_verdict_liable"), 1, presentThemeColor().muted()));
    if (verdict.penaltyCode > 0)
        addChild(d::label(shopPenaltyText(verdict.penaltyCode), QStringLiteral("shopd_verdict_penalty"), 2,
                          presentThemeColor().muted()));
    if (!verdict.note.isEmpty()) {
        QLabel* note = d::label(verdict.note, QStringLiteral("shopd_verdict_note"), 2);
        // The 2 passed above serves to switch wrapping on; lifting the cap then lets a long note
        // show in full. The evidence texts further down do the same.
        note->setMaximumHeight(QWIDGETSIZE_MAX);
        addChild(note);
    }
    // Zero stands for no time here; formatting it would show a date at the start of the epoch.
    if (verdict.at > 0)
        addChild(d::label(localTimeText(verdict.at), QStringLiteral("shopd_verdict_at"), 1, presentThemeColor().muted()));
}

// Tiers below 2 are success, 2 and 3 are warnings, and 4 and above are critical.
BadgeTone ShopCreditCard::tierTone(qint64 tier) {
    if (tier < 2) return BadgeTone::success;
    return tier <= 3 ? BadgeTone::warn : BadgeTone::critical;
}

// Only positive values need a sign added, since QString::number already writes the minus: 5 gives
// "+5", 0 gives "0" and -3 gives "-3".
QString ShopCreditCard::deltaText(qint64 delta) {
    return delta >= 1 ? QStringLiteral("+") + QString::number(delta) : QString::number(delta);
}

// An empty onLift makes the card read-only. busy disables the lift buttons but leaves them
// visible, so the rows do not change shape during a request.
ShopCreditCard::ShopCreditCard(const ShopCredit& credit, std::function<void(const ShopPenalty&)> onLift, bool busy,
                               QWidget* parent)
    : AppFormCard({}, QMargins(16, 16, 16, 16), parent) {
    namespace d = shop_refund_parts_detail;
    setObjectName(QStringLiteral("shopc_card"));
    column()->setSpacing(8);
    const ThemeColor theme = presentThemeColor();
    auto* score = d::label(zk::tr(QStringLiteral("shopc_score"), {{QStringLiteral("n"), QString::number(credit.score)}}),
                           QStringLiteral("shopc_score"), 1, std::nullopt, 16, QFont::Bold);
    auto* tier = new AppBadge(zk::tr(QStringLiteral("shopc_tier"), {{QStringLiteral("n"), QString::number(credit.tier)}}),
                              tierTone(credit.tier));
    tier->setObjectName(QStringLiteral("shopc_tier"));
    addChild(d::row({d::stretched(score), tier}));
    for (const ShopPenalty& p : credit.penalties) {
        QString text = shopPenaltyText(p.kind);
        // A penalty without a positive end time is shown without the "until" part.
        if (p.endMs > 0)
            text += QStringLiteral(" · ") + zk::tr(QStringLiteral("shopc_until"), {{QStringLiteral("time"), localTimeText(p.endMs)}});
        QList<QWidget*> items{d::stretched(d::label(text, QStringLiteral("shopc_penalty_") + QString::number(p.kind), 2,
                                                    theme.dangerAction()))};
        // A penalty without an id gets no button, as the callback would have nothing to identify
        // it by.
        if (onLift && !p.penaltyid.isEmpty()) {
            auto* lift = new QPushButton(zk::tr(QStringLiteral("shopc_lift")));
            lift->setProperty("variant", QStringLiteral("text"));
            lift->setObjectName(QStringLiteral("shopc_lift_") + p.penaltyid);
            lift->setEnabled(!busy);
            // The callback and penalty are copied because the credit record may be gone by the
            // time of the click. With the button as context object the connection ends together
            // with it.
            QObject::connect(lift, &QPushButton::clicked, lift, [onLift, p] { onLift(p); });
            items << lift;
        }
        addChild(d::row(items));
    }
    // Stops before the heading, so an empty log does not leave a title with nothing under it.
    if (credit.log.isEmpty()) return;
    addChild(d::label(zk::tr(QStringLiteral("shopc_log")), QStringLiteral("shopc_log"), 1, theme.muted()));
    const QColor good = theme.isDark() ? QColor(0xFF6FD08Cu) : QColor(0xFF1E7A34u);
    // Takes entries from the front of the log and in its order; nothing is sorted here.
    const int shown = std::min<int>(kLogShown, int(credit.log.size()));
    for (int i = 0; i < shown; ++i) {
        const ShopCreditLog& e = credit.log[i];
        auto* what = d::label(shopCreditCodeText(e.code) + QStringLiteral(" · ") + localTimeText(e.createMs), {}, 1, theme.muted());
        // Only negative changes use the danger colour, so a change of 0 is drawn in the good one.
        auto* delta = d::label(deltaText(e.delta), QStringLiteral("shopc_log_delta_") + QString::number(i), 1,
                               e.delta < 0 ? theme.dangerAction() : good, 0, QFont::DemiBold);
        QWidget* line = d::row({d::stretched(what), delta});
        line->setObjectName(QStringLiteral("shopc_log_") + QString::number(i));
        addChild(line);
    }
}

// Returns the heading and then one card per piece of evidence, or an empty list when there is
// none. The widgets have no parent yet, so the caller must place them in a layout or delete them.
QList<QWidget*> shopDisputeEvidenceSections(const ShopDispute& dispute, const ShopRefundFileLoader& loader) {
    namespace d = shop_refund_parts_detail;
    QList<QWidget*> out;
    if (dispute.evidence.isEmpty()) return out;
    out << new AppFormSection(zk::tr(QStringLiteral("shopd_evidence")));
    const QColor faint = d::muted();
    for (const ShopDisputeEv& ev : dispute.evidence) {
        // Any party other than 1 or 2 is labelled as the platform.
        const QString who = zk::tr(ev.party == 1   ? QStringLiteral("shopr_actor_buyer")
                                   : ev.party == 2 ? QStringLiteral("shopr_actor_store")
                                                   : QStringLiteral("shopr_actor_platform"));
        auto* card = new AppFormCard({}, QMargins(16, 18, 16, 18));
        card->setObjectName(QStringLiteral("shopd_ev_") + ev.evid);
        // The column adds no spacing of its own; each optional part puts its gap in front of
        // itself, so an absent part leaves no hole.
        card->column()->setSpacing(0);
        // Rounds count from 1; with a lower value the head names the party alone, without a
        // number.
        const QString head = ev.round >= 1 ? zk::tr(QStringLiteral("shopd_ev_head"),
                                                    {{QStringLiteral("who"), who}, {QStringLiteral("n"), QString::number(ev.round)}})
                                           : who;
        QList<QWidget*> top{d::stretched(d::label(head, QStringLiteral("shopd_ev_head_") + ev.evid, 1, std::nullopt, 0, QFont::DemiBold))};
        if (ev.createMs > 0) top << d::label(localTimeText(ev.createMs), {}, 1, faint, 12);
        card->addChild(d::row(top));
        if (!ev.text.isEmpty()) {
            card->column()->addSpacing(6);
            QLabel* text = d::label(ev.text, QStringLiteral("shopd_ev_text_") + ev.evid, 2);
            text->setMaximumHeight(QWIDGETSIZE_MAX);
            card->addChild(text);
        }
        if (!ev.files.isEmpty()) {
            card->column()->addSpacing(6);
            card->addChild(new ShopProofStrip(ev.files, loader, QStringLiteral("shopd_ev_img_") + ev.evid));
        }
        // Chat messages are shown for kind 2 only, below a notice that names the party. The notice
        // appears even when the message list is empty.
        if (ev.kind == 2) {
            card->column()->addSpacing(8);
            AppNoticeArgs n;
            n.message = zk::tr(QStringLiteral("shopd_ev_im_scope"), {{QStringLiteral("who"), who}});
            n.valueKey = QStringLiteral("shopd_ev_im_scope_") + ev.evid;
            auto* notice = new AppNotice(std::move(n));
            card->addChild(notice);
            int i = 0;
            for (const ShopImMsg& m : ev.msgs) {
                card->column()->addSpacing(8);
                card->addChild(d::label(zk::tr(QStringLiteral("shopd_ev_im_from"),
                                               {{QStringLiteral("sn"), m.fromSn}, {QStringLiteral("time"), localTimeText(m.sentMs)}}),
                                        {}, 1, faint, 12));
                // Messages are named by position, so the first one of evidence E is
                // "shopd_ev_msg_E_0". The counter starts again for each card, and the evid keeps
                // names apart between cards.
                QLabel* text = d::label(m.text, QStringLiteral("shopd_ev_msg_") + ev.evid + QLatin1Char('_') + QString::number(i++), 2);
                text->setMaximumHeight(QWIDGETSIZE_MAX);
                card->addChild(text);
            }
        }
        out << card;
    }
    return out;
}

}  // namespace zk
