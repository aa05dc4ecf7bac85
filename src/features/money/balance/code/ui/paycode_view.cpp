/*
 * Shows a pay code and its countdown, or whatever state has taken the code's place. Two update
 * paths run side by side: most controller changes replace the whole body through rebuild(),
 * codeBody() and codeCard(), while a tick of the remaining time goes to updateRing(), which
 * touches just the ring and its number. codeCard() leaves the ring and label in guarded pointers,
 * and these are what the tick path uses. Taps call the controller and do not change the page
 * directly.
 */
#include "features/money/balance/code/ui/paycode_view.h"

#include "core/translator.h"
#include "models/money/balance/balance_values.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

// The countdown: a thin circle drawn for the share of the code's life left.
class PaycodeRing : public QWidget {
public:
    explicit PaycodeRing(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(38, 38); }
    // Values outside 0 to 1 are clamped, so the arc cannot pass a full turn or run backwards.
    // update() schedules the repaint.
    void setShare(double share) {
        m_share = std::clamp(share, 0.0, 1.0);
        update();
    }
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 3-wide pen is centred on its path and reaches 1.5 beyond it. Insetting the 38-wide
        // square by 2 leaves a circle 34 wide, so the stroke is not cut off at the edge.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        const ThemeColor theme = presentThemeColor();
        p.setPen(QPen(theme.divider(), 3));
        p.drawEllipse(r);
        p.setPen(QPen(theme.primary(), 3, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and counterclockwise.
        // The start of 90 * 16 is the top, and the negative span runs clockwise: a share of 0.25
        // gives -1440, a quarter turn.
        p.drawArc(r, 90 * 16, int(-360 * 16 * m_share));
    }

private:
    double m_share = 0;
};

namespace paycode_view_detail {

QLabel* label(const QString& text, const QString& key, double points, bool faint = false) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    // Plain text keeps anything that looks like markup from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (faint) l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(KitTextScale::sized(l->font(), points));
    return l;
}

// A circular entry under the code.
QWidget* entry(AppIcon icon, const QString& textKey, const QString& key, bool enabled, std::function<void()> onTap) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(AppIcons::themed(icon));
    b->setIconSize(QSize(24, 24));
    b->setText(zk::tr(textKey));
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    // onTap is called without a test, so an entry has to be given a real function.
    QObject::connect(b, &QToolButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

}  // namespace paycode_view_detail

// The controller is held by reference and must outlive the page, as the subscriptions and button
// handlers use it.
PaycodeView::PaycodeView(PaycodeController& controller, PaycodeViewParts parts, QWidget* parent)
    : QWidget(parent), m_c(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("balance_paycode_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    const auto again = [this](const auto&) { rebuild(); };
    m_c.phase().changes(this, again);
    m_c.sources().changes(this, again);
    m_c.chosenId().changes(this, again);
    m_c.code().changes(this, again);
    m_c.failed().changes(this, again);
    m_c.generating().changes(this, again);
    m_c.shownAmount().changes(this, again);
    m_c.result().changes(this, again);
    m_c.handedOver().changes(this, again);
    // The countdown bypasses rebuild(), so a tick does not recreate the QR image or reset the
    // scroll position. The lifetime has no subscription of its own; it is read again at each tick
    // and rebuild.
    m_c.remaining().changes(this, [this](int) { updateRing(); });
    rebuild();
}

PaycodeView::~PaycodeView() = default;

// Copies the remaining time into the ring and its number. Both pointers are null when no code card
// has been drawn or its widgets are gone, and the call then does nothing.
void PaycodeView::updateRing() {
    const int life = m_c.lifetime().get();
    // With 15 left of 60 the share is 0.25; without the cast, integer division would give 0. A
    // lifetime of zero or less gives an empty ring and avoids dividing by zero.
    if (m_ring) m_ring->setShare(life > 0 ? double(m_c.remaining().get()) / life : 0.0);
    if (m_left) m_left->setText(QString::number(m_c.remaining().get()));
}

void PaycodeView::rebuild() {
    namespace d = paycode_view_detail;
    // The click that led here may come from a button in the old body, so deletion waits for the
    // event loop. Until then the old body is still in the layout, and hiding it frees its space.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    PaycodeController* c = &m_c;
    QWidget* body = nullptr;
    // The order is the priority: a result wins over a hand-over, and both win over the phase, so a
    // later loading or error phase does not cover an outcome.
    if (const auto& r = m_c.result().get()) {
        // Without a panel part an empty widget stands in, because the lines below need a body to
        // name and add.
        body = m_parts.balance.resultPanel
                   ? m_parts.balance.resultPanel(*r, m_c.resultPayee, m_c.resultAsset, [c] { c->leaveNow(); })
                   : new QWidget;
        body->setObjectName(QStringLiteral("balance_paycode_result"));
    } else if (m_c.handedOver().get()) {
        auto* done = new QPushButton(zk::tr(QStringLiteral("balance_transfer_finish")));
        done->setObjectName(QStringLiteral("balance_paycode_handed_done"));
        done->setProperty("variant", QStringLiteral("filled"));
        connect(done, &QPushButton::clicked, this, [c] { c->leaveNow(); });
        AppStatusPanelArgs args;
        args.icon = AppIcons::icon(AppIcon::toll, presentThemeColor().warnText());
        args.iconColor = presentThemeColor().warnText();
        args.title = zk::tr(QStringLiteral("balance_pending_crypto_title"));
        args.description = zk::tr(QStringLiteral("balance_paycode_handed_desc"));
        args.actions = {done};
        args.valueKey = QStringLiteral("balance_paycode_handed");
        body = new AppStatusPanel(std::move(args));
        body->setObjectName(QStringLiteral("balance_paycode_handed"));
    } else if (m_c.phase().get() == BalancePagePhase::ready) {
        body = codeBody();
    } else if (m_c.phase().get() == BalancePagePhase::error) {
        AppErrorStateArgs args;
        args.onRetry = [c] { c->launch(c->load()); };
        body = new AppErrorState(std::move(args));
        body->setObjectName(QStringLiteral("balance_paycode_error"));
    } else {
        AppLogoBusyArgs args;
        args.caption = zk::tr(QStringLiteral("loading"));
        body = new AppLogoBusy(std::move(args));
        body->setObjectName(QStringLiteral("balance_paycode_loading"));
    }
    m_body = body;
    m_column->addWidget(body, 1);
    // A new ring starts at share 0 with an empty label, so it is filled now and would otherwise
    // stay blank until the next tick. If this body has no ring, the pointers may still lead to the
    // old hidden one until it is deleted.
    updateRing();
}

// Gives the card one of three contents: the error with a retry, the busy logo, or the code with
// its countdown. The first two return early and leave m_ring and m_left as they were.
QWidget* PaycodeView::codeCard() {
    namespace d = paycode_view_detail;
    PaycodeController* c = &m_c;
    auto* card = new AppFormCard({}, QMargins(16, 20, 16, 20));
    card->setObjectName(QStringLiteral("balance_paycode_card"));
    const auto& code = m_c.code().get();
    if (!code) {
        // No code and no failure counts as waiting, whether or not generation has been reported as
        // started.
        if (m_c.failed().get()) {
            AppErrorStateArgs args;
            args.onRetry = [c] { c->launch(c->regenerate()); };
            args.messageKey = QStringLiteral("balance_paycode_code_error");
            args.retryKey = QStringLiteral("balance_paycode_retry");
            card->addChild(new AppErrorState(std::move(args)));
        } else {
            AppLogoBusyArgs args;
            args.delayMs = 0;
            card->addChild(new AppLogoBusy(std::move(args)));
        }
        return card;
    }
    auto* qr = new AppQrImage(code->content, 236);
    qr->setObjectName(QStringLiteral("balance_paycode_qr"));
    card->column()->addWidget(qr, 0, Qt::AlignHCenter);
    const auto s = m_c.source();
    // The amount needs a balance source with an asset to format it in; for a crypto source, or
    // with no amount set, the QR code is followed directly by the ring.
    if (s && s->kind == PaySourceKind::balance && s->asset && m_c.shownAmount().get()) {
        const BalanceAsset& a = *s->asset;
        AmountTextStyle style;
        style.fontSize = 20;
        style.fontWeight = QFont::Bold;
        style.textAlign = Qt::AlignCenter;
        style.key = QStringLiteral("balance_paycode_amount_shown");
        card->column()->addWidget(new AppAmountText(balanceAssetText(*m_c.shownAmount().get(), a), style), 0,
                                  Qt::AlignHCenter);
    }
    auto* ring = new PaycodeRing;
    ring->setObjectName(QStringLiteral("balance_paycode_ring"));
    auto* left = new QLabel(ring);
    left->setTextFormat(Qt::PlainText);
    left->setObjectName(QStringLiteral("balance_paycode_left"));
    left->setAlignment(Qt::AlignCenter);
    // The label is a child of the ring and covers it, which puts the number in the middle. The
    // ring's constructor has already fixed its size, so rect() is valid before the page is shown,
    // and no layout is needed to follow a resize.
    left->setGeometry(ring->rect());
    QFont f = KitTextScale::sized(left->font(), 12);
    f.setWeight(QFont::DemiBold);
    left->setFont(f);
    // From here on ticks reach the new widgets. The guarded pointers turn null by themselves when
    // the card is deleted.
    m_ring = ring;
    m_left = left;
    card->column()->addWidget(ring, 0, Qt::AlignHCenter);
    card->addChild(d::label(zk::tr(QStringLiteral("balance_paycode_refresh_hint")), QStringLiteral("balance_paycode_hint"),
                            12, true));
    return card;
}

QWidget* PaycodeView::codeBody() {
    namespace d = paycode_view_detail;
    PaycodeController* c = &m_c;
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("balance_paycode_page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget;
    auto* fc = new QVBoxLayout(form);
    fc->setContentsMargins(16, 16, 16, 16);
    fc->setSpacing(16);
    // This test and the next are independent: the first asks whether the list is empty, the second
    // whether a source is chosen. With sources but none chosen, only the bar below is left to act
    // on.
    if (m_c.sources().get().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::creditCard, zk::tr(QStringLiteral("balance_paycode_no_source")));
        empty->setObjectName(QStringLiteral("balance_paycode_no_source"));
        fc->addWidget(empty);
    }
    if (const auto s = m_c.source()) {
        if (s->kind == PaySourceKind::crypto) {
            AppNoticeArgs note;
            note.message = zk::tr(QStringLiteral("balance_paycode_crypto_amount"));
            note.valueKey = QStringLiteral("balance_paycode_crypto_note");
            auto* n = new AppNotice(std::move(note));
            n->setObjectName(QStringLiteral("balance_paycode_crypto_note"));
            fc->addWidget(n);
        }
        fc->addWidget(codeCard());
        if (m_c.showAmount()) {
            // The entries are disabled while a code is being made; generating() is subscribed to,
            // so its end rebuilds them as enabled.
            const bool idle = !m_c.generating().get();
            auto* row = new QHBoxLayout;
            row->addStretch();
            // One place serves both actions: without an amount it opens the amount entry, with one
            // it clears it. A change of shownAmount() rebuilds the page and swaps them.
            if (!m_c.shownAmount().get())
                row->addWidget(d::entry(AppIcon::localOffer, QStringLiteral("balance_paycode_set_amount"),
                                        QStringLiteral("balance_paycode_set"), idle, [c] { c->openAmount(); }));
            else
                row->addWidget(d::entry(AppIcon::close, QStringLiteral("balance_paycode_clear_amount"),
                                        QStringLiteral("balance_paycode_clear"), idle,
                                        [c] { c->launch(c->clearAmount()); }));
            row->addSpacing(32);
            row->addWidget(d::entry(AppIcon::refresh, QStringLiteral("balance_paycode_apply"),
                                    QStringLiteral("balance_paycode_apply"), idle,
                                    [c] { c->launch(c->regenerate()); }));
            row->addStretch();
            fc->addLayout(row);
        }
    }
    fc->addStretch();
    scroll->setWidget(form);
    col->addWidget(scroll, 1);
    // Added to the outer column and not to the scrolled form, so the bar stays in view at the
    // bottom.
    if (m_parts.sourceBar) col->addWidget(m_parts.sourceBar(m_c.source(), m_c.hasChoices(), [c] { c->openPicker(); }));
    return body;
}

}  // namespace zk
