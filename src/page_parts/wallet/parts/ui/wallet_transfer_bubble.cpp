/*
 * Shows a transfer card in two forms: a compact bubble drawn straight with a QPainter, and a
 * detail sheet made of widgets. For the bubble, size reserves the room and paint fills it; both
 * use the same fonts and gaps, so they must change together. The detail view reads a
 * WalletCardDetail that it doesn't own and builds its whole column anew when the registered
 * addresses or the config revision change. showWalletTransferDetail puts both under one body
 * widget, so they go when the sheet's content goes.
 */
#include "page_parts/wallet/parts/ui/wallet_transfer_bubble.h"

#include "core/translator.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_page_frame.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace wallet_transfer_bubble_detail {

constexpr int kPad = 12;
constexpr int kWidth = 260;

// This font and the ones below are derived from the caller's base font in one place, so that the
// line heights measured in size are those drawn in paint.
QFont titleFont(const QFont& base) {
    QFont f = KitTextScale::sized(base, 14);
    f.setWeight(QFont::DemiBold);
    return f;
}
QFont amountFont(const QFont& base) {
    QFont f = KitTextScale::sized(base, 16);
    f.setBold(true);
    return f;
}
QFont smallFont(const QFont& base) { return KitTextScale::sized(base, 12); }
QFont badgeFont(const QFont& base) { return KitTextScale::sized(base, 10); }

// The family's glyph: a ring in the accent colour around its initial.
void paintFamily(QPainter* p, const QRect& box, const QString& chain, const QFont& base, const QColor& accent) {
    p->setPen(QPen(accent, 1.5));
    p->setBrush(Qt::NoBrush);
    // The inset is half the pen's width, which keeps the ring inside the box: 18 across gives an
    // ellipse of 16.5. An empty chain leaves the ring without a letter.
    p->drawEllipse(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75));
    QFont f = KitTextScale::sized(base, 8);
    f.setBold(true);
    p->setFont(f);
    p->drawText(box, Qt::AlignCenter, chain.left(1).toUpper());
}

// warn leaves the switch for the shared return, so a value outside the enum is shown as a warning
// too.
BadgeTone toneOf(WalletCardTone tone) {
    switch (tone) {
        case WalletCardTone::critical: return BadgeTone::critical;
        case WalletCardTone::neutral: return BadgeTone::neutral;
        case WalletCardTone::warn: break;
    }
    return BadgeTone::warn;
}

// Proper names, hence not translated. The match is exact and in lower case; an unknown chain is
// shown under its own id.
QString familyName(const QString& chain) {
    if (chain == QLatin1String("evm")) return QStringLiteral("EVM");
    if (chain == QLatin1String("tron")) return QStringLiteral("Tron");
    if (chain == QLatin1String("btc")) return QStringLiteral("Bitcoin");
    if (chain == QLatin1String("sol")) return QStringLiteral("Solana");
    return chain;
}

// Mind the order: walletText takes the role before the name, while this helper takes the name
// first so that the role can be left out.
QLabel* label(const QString& text, const QString& name, const QString& role = {}) { return walletText(text, role, name); }

// A faint label above its value.
QWidget* field(const QString& labelKey, QWidget* value) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    QLabel* title = label(zk::tr(labelKey), {}, QStringLiteral("secondary"));
    QFont small = title->font();
    small.setPointSizeF(small.pointSizeF() * 0.86);  // a step below the value, whatever the text size
    title->setFont(small);
    col->addWidget(title);
    col->addWidget(value);
    return box;
}

QWidget* badge(const QString& text, BadgeTone tone, const QString& name) {
    auto* b = new AppBadge(text, tone);
    b->setObjectName(name);
    return b;
}

}  // namespace wallet_transfer_bubble_detail

namespace wallet_transfer_bubble {

QSize size(bool valid, const QFont& font, int maxWidth) {
    namespace d = wallet_transfer_bubble_detail;
    // At most 260 wide, less when the caller has less room: a maxWidth of 200 gives 200.
    const int width = std::min(maxWidth, d::kWidth);
    // An invalid card is two lines of plain text in the caller's font, with no frame or padding.
    if (!valid) return {width, QFontMetrics(font).lineSpacing() * 2};
    const int title = std::max(18, QFontMetrics(d::titleFont(font)).lineSpacing());
    const int amount = QFontMetrics(d::amountFont(font)).lineSpacing();
    const int small = QFontMetrics(d::smallFont(font)).lineSpacing();
    // Top to bottom: title, amount, network and note, with gaps of 6, 4 and 2 inside the padding.
    // With line heights of 20, 23 and 17 that makes 24 + 20 + 6 + 23 + 4 + 17 + 2 + 17 = 113.
    return {width, 2 * d::kPad + title + 6 + amount + 4 + small + 2 + small};
}

// Expects a box that size returned for the same font and the same validity. The painter's state is
// saved here, and both ways out restore it, so the clip, pen and font don't reach the caller's
// next drawing.
void paint(QPainter* p, const QRect& box, const WalletCardLook& look, const QFont& font, const Colors& colors) {
    namespace d = wallet_transfer_bubble_detail;
    p->save();
    if (!look.valid) {
        p->setPen(colors.muted);
        p->setFont(font);
        const QFontMetrics fm(font);
        // Elided to about two lines' worth of text, less one average character for what word
        // wrapping leaves unused: a width of 260 with 7 pixel characters allows 513.
        const QString shown = fm.elidedText(look.invalidText, Qt::ElideRight, box.width() * 2 - fm.averageCharWidth());
        p->drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
        p->restore();
        return;
    }
    const ThemeColor& theme = presentThemeColor();
    QPainterPath frame;
    frame.addRoundedRect(box, 12, 12);
    p->fillPath(frame, theme.fieldFill());
    // Holds for everything that follows, so nothing is drawn past the rounded corners.
    p->setClipPath(frame);
    const QColor text = QGuiApplication::palette().color(QPalette::Text);  // the card's own fill, whichever side
    const QColor muted = theme.onSurfaceFaint();
    const QRect inner = box.adjusted(d::kPad, d::kPad, -d::kPad, -d::kPad);
    int y = inner.top();
    const QFont title = d::titleFont(font);
    // The same floor of 18 as in size; it is the glyph's height, so a small font can't make the
    // row lower than the glyph.
    const int titleH = std::max(18, QFontMetrics(title).lineSpacing());
    d::paintFamily(p, QRect(inner.left(), y + (titleH - 18) / 2, 18, 18), look.chain, font, colors.accent);
    // The badges take their width from the right; the title the rest.
    const QFont badgeFont = d::badgeFont(font);
    const QFontMetrics bm(badgeFont);
    int right = inner.right();
    const int minTitle = inner.width() / 3;
    // Goes from the last badge to the first, because they are placed from the right; on screen
    // they keep the list's order. When room runs out, it is the front of the list that is dropped.
    for (auto it = look.badges.crbegin(); it != look.badges.crend(); ++it) {
        // Keeps 24 for the glyph and a third of the width for the title. In a 260 box at 0 the
        // inner part runs from 12 to 247 and minTitle is 78, so the first badge has 247 - 114 =
        // 133. With text 50 wide it takes 62, starts at 186 and leaves right at 182, so the next
        // one has 68.
        const int room = right - (inner.left() + 24 + minTitle);
        // Below 24 a badge would have less than 12 for text beside its own 12 of padding. The loop
        // ends here, even if an earlier badge is shorter.
        if (room < 24) break;
        const QString shown = bm.elidedText(it->text, Qt::ElideRight, std::min(room - 12, bm.horizontalAdvance(it->text)));
        const int w = bm.horizontalAdvance(shown) + 12;
        // QRect's right edge is the last pixel inside it, hence the + 1.
        const QRect b(right - w + 1, y + (titleH - bm.height() - 4) / 2, w, bm.height() + 4);
        const BadgeColors bc = badgeColors(theme, d::toneOf(it->tone));
        QPainterPath pill;
        pill.addRoundedRect(b, 6, 6);
        p->fillPath(pill, bc.background);
        p->setPen(bc.foreground);
        p->setFont(badgeFont);
        p->drawText(b, Qt::AlignCenter, shown);
        right = b.left() - 4;
    }
    // The title gets what the badges left over: 146 after the one badge in the example above, 211
    // with none.
    const QRect titleBox(inner.left() + 24, y, right - inner.left() - 24, titleH);
    p->setPen(text);
    p->setFont(title);
    p->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(title).elidedText(look.title, Qt::ElideRight, titleBox.width()));
    // This step and the two below repeat the gaps summed up in size; if they differ, the note runs
    // into the bottom padding or leaves a hole.
    y += titleH + 6;
    const QFont amount = d::amountFont(font);
    const int amountH = QFontMetrics(amount).lineSpacing();
    p->setFont(amount);
    p->drawText(QRect(inner.left(), y, inner.width(), amountH), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(amount).elidedText(look.amount, Qt::ElideRight, inner.width()));
    y += amountH + 4;
    const QFont small = d::smallFont(font);
    const QFontMetrics sm(small);
    p->setFont(small);
    p->setPen(muted);
    p->drawText(QRect(inner.left(), y, inner.width(), sm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(look.networkName, Qt::ElideRight, inner.width()));
    y += sm.lineSpacing() + 2;
    p->drawText(QRect(inner.left(), y, inner.width(), sm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                sm.elidedText(look.note, Qt::ElideRight, inner.width()));
    p->restore();
}

}  // namespace wallet_transfer_bubble

// Keeps a reference, so detail has to outlive the view. configs is used without a check here;
// showWalletTransferDetail opens nothing when it is null.
WalletCardDetailView::WalletCardDetailView(WalletCardDetail& detail, QWidget* parent)
    : QWidget(parent), m_detail(detail) {
    setObjectName(QStringLiteral("wallet_card_detail_body"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    rebuild();
    m_detail.registered().changes(this, [this](const auto&) { rebuild(); });
    m_detail.deps().configs->revision().changes(this, [this](int) { rebuild(); });
}

// Starts from an empty column every time, so no pointer to a widget in it may be kept between
// calls. The judge is taken once per round, and all notices and marks rest on that one result.
void WalletCardDetailView::rebuild() {
    namespace d = wallet_transfer_bubble_detail;
    clearLayoutLater(m_column);
    const WalletTransferCard& card = m_detail.card();
    const WalletCardJudge judge = m_detail.judge();
    // The notices come before the amount, so the reader meets the warnings first. This one is for
    // cards that aren't the user's own.
    if (!m_detail.mine())
        m_column->addWidget(appNotice(QStringLiteral("wallet_card_peer_warning"),
                                      zk::tr(QStringLiteral("wallet_card_peer_warning")), NoticeTone::warn)
                                .icon(AppIcon::shield)
                                .make());
    if (judge.netMismatch())
        m_column->addWidget(appNotice(QStringLiteral("wallet_card_net_mismatch_detail"),
                                      zk::tr(QStringLiteral("wallet_card_net_mismatch_detail")), NoticeTone::danger)
                                .icon(AppIcon::warning)
                                .make());
    // The answer has three states. Only a definite false raises the alarm; an empty one means no
    // verdict and shows nothing, which a plain negation would mix up.
    if (judge.tokenMatch() == std::optional<bool>(false))
        m_column->addWidget(appNotice(QStringLiteral("wallet_card_mismatch"),
                                      zk::tr(QStringLiteral("wallet_card_token_mismatch")), NoticeTone::danger)
                                .make());
    const bool testnet = judge.testnet();
    // The row is made only when it is needed, as even an empty widget would add the column's
    // spacing of 12.
    if (judge.unverified() || testnet) {
        auto* marks = new QWidget;
        auto* row = new QHBoxLayout(marks);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        if (judge.unverified())
            row->addWidget(d::badge(zk::tr(QStringLiteral("wallet_card_unverified")), BadgeTone::warn,
                                    QStringLiteral("wallet_card_unverified_detail")));
        if (judge.unreviewed())
            row->addWidget(d::badge(zk::tr(QStringLiteral("wallet_token_unreviewed")), BadgeTone::warn,
                                    QStringLiteral("wallet_card_unreviewed_detail")));
        if (testnet)
            row->addWidget(d::badge(zk::tr(QStringLiteral("wallet_testnet")), BadgeTone::warn,
                                    QStringLiteral("wallet_card_testnet_detail")));
        // Takes up the spare width, so the badges stay at the left in their own size.
        row->addStretch(1);
        m_column->addWidget(marks);
    }
    QLabel* amount = d::label(walletCardAmountText(card), QStringLiteral("wallet_card_detail_amount"));
    QFont big = KitTextScale::sized(amount->font(), 20);
    big.setBold(true);
    amount->setFont(big);
    amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_column->addWidget(d::field(QStringLiteral("wallet_send_amount"), amount));
    m_column->addWidget(d::field(QStringLiteral("wallet_send_network"),
                                 d::label(judge.networkName(), QStringLiteral("wallet_card_network"))));
    auto* addrCard = new AppFormCard;
    addrCard->setObjectName(QStringLiteral("wallet_card_addr_card"));
    addrCard->column()->setSpacing(8);  // the recipient and the hash apart
    // Both wrap in the sheet rather than running out of it.
    WalletAddressTextArgs to;
    to.text = card.to;
    to.pointSize = 12;
    to.selectable = true;
    to.key = QStringLiteral("wallet_card_to");
    addrCard->addChild(d::field(QStringLiteral("wallet_send_to"), new WalletAddressText(to)));
    // An empty key adds no line. The two known keys give a quiet note, and any other key falls
    // into the red "not mine" line, so a new key needs its own branch before that one.
    const QString ownership = m_detail.ownershipKey();
    if (ownership == QLatin1String("wallet_ext_card_mine")) {
        addrCard->addChild(d::label(zk::tr(QStringLiteral("wallet_ext_card_mine")), QStringLiteral("wallet_card_to_ext_mine"), QStringLiteral("secondary")));
    } else if (ownership == QLatin1String("wallet_card_to_mine")) {
        // The text names the chain family in readable form: "btc" is filled in as "Bitcoin".
        addrCard->addChild(d::label(zk::tr(QStringLiteral("wallet_card_to_mine"), {{QStringLiteral("family"), d::familyName(card.chain)}}),
                                    QStringLiteral("wallet_card_to_mine"), QStringLiteral("secondary")));
    } else if (!ownership.isEmpty()) {
        QLabel* notMine = d::label(zk::tr(QStringLiteral("wallet_card_to_not_mine")), QStringLiteral("wallet_card_to_not_mine"), QStringLiteral("danger"));
        QFont semi = notMine->font();
        semi.setWeight(QFont::DemiBold);
        notMine->setFont(semi);
        addrCard->addChild(notMine);
    }
    WalletAddressTextArgs txid;
    txid.text = card.txid;
    // Marks the value as a hash; the recipient above keeps the default kind.
    txid.kind = WalletAddressKind::hash;
    txid.pointSize = 12;
    txid.selectable = true;
    txid.key = QStringLiteral("wallet_card_txid");
    addrCard->addChild(d::field(QStringLiteral("wallet_send_txid"), new WalletAddressText(txid)));
    m_column->addWidget(addrCard);
    // The link only decides whether the button appears. The click goes through the detail object,
    // since judge is gone once this method returns.
    if (judge.url()) {
        auto* explorer = new QPushButton(zk::tr(QStringLiteral("wallet_send_explorer")));
        explorer->setObjectName(QStringLiteral("wallet_card_explorer"));
        explorer->setProperty("variant", QStringLiteral("outlined"));
        explorer->setMinimumHeight(44);
        WalletCardDetail* detail = &m_detail;
        connect(explorer, &QPushButton::clicked, this, [detail] { detail->openExplorer(); });
        m_column->addWidget(explorer);
    }
}

QCoro::Task<> showWalletTransferDetail(QWidget* anchor, WalletTransferCard card, bool mine, WalletCardDeps deps) {
    OverlayHost* host = OverlayHost::of(anchor);
    // Checked before deps is moved away below. Without a host or configs nothing is built, and the
    // caller gets a task with no answer.
    if (!host || !deps.configs) return overlayNoAnswer();
    auto* body = new QWidget;
    // Given body as its parent, so it stays alive for the view that refers to it and is freed
    // along with the sheet's content.
    auto* detail = new WalletCardDetail(std::move(card), mine, std::move(deps), body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new WalletCardDetailView(*detail, body));
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("wallet_card_detail_title"));
    args.children = {body};
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("wallet_card_detail"));
    // Started after the view has subscribed, so the loaded addresses lead to a rebuild; until then
    // the sheet shows what is known already.
    detail->startLoadRegistered();
    // The returned task is about the closing only and carries no value.
    return overlayClosed(AppFormSheet::open(sheet, host));
}

}  // namespace zk
