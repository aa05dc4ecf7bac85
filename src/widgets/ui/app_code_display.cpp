/*
 * Shows one verification code with its countdown, and copies it while it is still valid. Arguments
 * come in through the constructor and setArgs(); both work out m_expired, then start or stop the
 * timer, then call refresh(), which writes the state into the child widgets. Ticks, from the
 * owner's notifier or the display's own timer, arrive in onTick(), which also reports the expiry.
 * copy() reads the clock again instead of relying on the last tick. The ring, the expiry and the
 * copy check all take the time from nowMs(), so they follow one clock.
 */
#include "widgets/ui/app_code_display.h"
#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"

#include "core/net/time_service.h"
#include "core/registry.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "themes/themes.h"
#include "widgets/badge_tone.h"
#include "widgets/secure_clipboard.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace app_code_display_detail {

// Accepts ASCII digits only, unlike QChar::isDigit(), which also takes digits of other scripts. An
// empty string gives false, which keeps an empty code from being copied.
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

QColor amber(bool dark) { return dark ? QColor(0xFFFFB454) : QColor(0xFFA34A00); }
QColor copiedGreen(bool dark) { return dark ? QColor(0xFF6FD08C) : QColor(0xFF1E7A34); }

// The families are tried in order, and the style hint steers the fallback when none is installed.
// The spacing is a fixed number of pixels, whatever the font size.
QFont monospace(const QFont& base, double points, QFont::Weight weight, double spacing) {
    QFont f = base;
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

QFont sized(const QFont& base, double points, QFont::Weight weight = QFont::Normal) {
    QFont f = base;
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    return f;
}

struct SourceLook {
    QString labelKey;
    AppIcon icon;
};
SourceLook lookOf(CodeSource source) {
    switch (source) {
        case CodeSource::totp:
            return {QStringLiteral("authenticator"), AppIcon::shield};
        case CodeSource::email:
            return {QStringLiteral("emailcode"), AppIcon::mail};
        case CodeSource::sms:
            return {QStringLiteral("smscode"), AppIcon::sms};
        case CodeSource::device:
            return {QStringLiteral("channel_device"), AppIcon::phoneLock};
    }
    // Reached only by a value outside the enumerators; it is shown like totp.
    return {QStringLiteral("authenticator"), AppIcon::shield};
}

}  // namespace app_code_display_detail

// A small tag in the primary or neutral tone: icon and label on a rounded box.
class AppCodeDisplay::Badge : public QWidget {
public:
    // Maximum lets the layout shrink a badge below its hint, where the label is elided, but not
    // stretch it.
    explicit Badge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed); }
    void set(const QString& label, std::optional<AppIcon> icon, bool primary) {
        m_label = label;
        m_icon = icon;
        m_primary = primary;
        setAccessibleName(label);
        updateGeometry();
        update();
    }
    // Has to match paintEvent(): 8 in front, 12 + 3 for an icon, the text, 8 behind. A text
    // measured as 40 with an icon gives 8 + 15 + 44 + 8 = 75, and painting then has 44 left for
    // the text.
    QSize sizeHint() const override {
        const QFontMetricsF fm(labelFont());
        const int iconW = m_icon ? 12 + 3 : 0;
        // A little slack: the drawn extent of bold text can pass its advance.
        const double text = std::max(fm.horizontalAdvance(m_label), fm.boundingRect(m_label).width()) + 4;
        return QSize(8 + iconW + int(std::ceil(text)) + 8, int(std::ceil(std::max(fm.height(), 12.0))) + 6);
    }
    QSize minimumSizeHint() const override { return QSize(24, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        const BadgeColors colors = badgeColors(presentThemeColor(), m_primary ? BadgeTone::primary : BadgeTone::neutral);
        const QColor& fg = colors.foreground;
        const QColor& bg = colors.background;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        int x = 8;
        if (m_icon) {
            p.drawPixmap(x, (height() - 12) / 2, AppIcons::pixmap(*m_icon, fg, 12, devicePixelRatioF()));
            x += 12 + 3;
        }
        const QFont f = labelFont();
        p.setFont(f);
        p.setPen(fg);
        const QRect text(x, 0, width() - x - 8, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(f).elidedText(m_label, Qt::ElideRight, text.width()));
    }

private:
    QFont labelFont() const { return app_code_display_detail::sized(font(), 11, QFont::DemiBold); }
    QString m_label;
    std::optional<AppIcon> m_icon;
    bool m_primary = true;
};

// The countdown ring: the share of the period left as an arc, and the whole
// seconds left in the middle (none at zero).
class AppCodeDisplay::Ring : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("app_code_ring"));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(5, 5, 5, 5);
        m_seconds = new QLabel(this);
        m_seconds->setObjectName(QStringLiteral("app_code_seconds"));
        m_seconds->setTextFormat(Qt::PlainText);
        m_seconds->setAlignment(Qt::AlignCenter);
        box->addWidget(m_seconds);
    }
    // The order matters: the fixed size is set first because the room for the digits is taken from
    // width(), and the text is set before it is measured. A ring of 38 leaves 28, in line with the
    // layout margins of 5 on each side.
    void set(qint64 remainingMs, qint64 totalMs, const QColor& color, bool compact) {
        // 12 000 ms left of 30 000 give 0.4, drawn as an arc of 144 degrees. A total of zero or
        // less gives an empty ring instead of a division by zero.
        m_progress = totalMs > 0 ? std::clamp(double(remainingMs) / double(totalMs), 0.0, 1.0) : 0.0;
        m_color = color;
        setFixedSize(compact ? 30 : 38, compact ? 30 : 38);
        const auto secs = AppCodeDisplay::secondsLeft(remainingMs);
        m_seconds->setVisible(secs.has_value());
        m_seconds->setText(secs ? QString::number(*secs) : QString());
        // Scaled down to fit inside the ring: a code valid for an hour counts four digits.
        QFont f = app_code_display_detail::sized(font(), compact ? 11 : 12, QFont::DemiBold);
        const int room = width() - 10;
        const int wide = QFontMetrics(f).horizontalAdvance(m_seconds->text());
        if (wide > room && room > 0) {
            // Digits 32 wide in a room of 28 turn a size of 12 into 10.5. The loop below then goes
            // down in half points and stops at 1, so it ends even if the text never fits.
            f.setPointSizeF(std::max(1.0, f.pointSizeF() * room / wide));
            // Glyph widths do not scale exactly with the size.
            while (f.pointSizeF() > 1.0 && QFontMetrics(f).horizontalAdvance(m_seconds->text()) > room)
                f.setPointSizeF(std::max(1.0, f.pointSizeF() - 0.5));
        }
        m_seconds->setFont(f);
        QPalette pal = m_seconds->palette();
        pal.setColor(QPalette::WindowText, color);
        m_seconds->setPalette(pal);
        update();
    }
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Insets by half the pen width of 3, so the stroke is not cut off at the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QColor track = m_color;
        track.setAlphaF(0.15f * float(m_color.alphaF()));
        p.setPen(QPen(track, 3));
        p.drawEllipse(r);
        p.setPen(QPen(m_color, 3, Qt::SolidLine, Qt::FlatCap));
        // From twelve o'clock, clockwise.
        p.drawArc(r, 90 * 16, -int(std::round(m_progress * 360 * 16)));
    }

private:
    QLabel* m_seconds;
    double m_progress = 0;
    QColor m_color;
};

// Builds the widget tree once. Texts, fonts, colours and most visibility are left to refresh(), so
// setArgs() can change them without rebuilding anything.
AppCodeDisplay::AppCodeDisplay(AppCodeDisplayArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_code_display"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_inner = new QWidget(this);
    outer->addWidget(m_inner);
    auto* col = new QVBoxLayout(m_inner);
    col->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    auto* head = new QVBoxLayout;
    head->setSpacing(4);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(6);
    m_sourceBadge = new Badge(m_inner);
    m_sourceBadge->setObjectName(QStringLiteral("app_code_source"));
    m_expiredBadge = new Badge(m_inner);
    m_expiredBadge->setObjectName(QStringLiteral("app_code_expired"));
    badges->addWidget(m_sourceBadge);
    badges->addWidget(m_expiredBadge);
    badges->addStretch(1);
    head->addLayout(badges);
    m_label = new ElidedLabel(QString(), m_inner);
    m_label->setObjectName(QStringLiteral("app_code_label"));
    head->addWidget(m_label);
    top->addLayout(head, 1);
    m_ring = new Ring(m_inner);
    top->addSpacing(8);
    top->addWidget(m_ring, 0, Qt::AlignVCenter);
    top->addSpacing(4);
    m_copy = new QToolButton(m_inner);
    m_copy->setObjectName(QStringLiteral("app_code_copy"));
    m_copy->setAutoRaise(true);
    m_copy->setCursor(Qt::PointingHandCursor);
    connect(m_copy, &QToolButton::clicked, this, &AppCodeDisplay::copy);
    top->addWidget(m_copy, 0, Qt::AlignVCenter);
    col->addLayout(top);

    m_purpose = new QLabel(m_inner);
    m_purpose->setObjectName(QStringLiteral("app_code_purpose"));
    m_purpose->setTextFormat(Qt::PlainText);
    m_purpose->setWordWrap(true);
    m_purpose->setContentsMargins(0, 4, 0, 0);
    col->addWidget(m_purpose);

    m_value = new QLabel(m_inner);
    m_value->setObjectName(QStringLiteral("app_code_value"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    col->addWidget(m_value);

    m_reqLine = new QWidget(m_inner);
    m_reqLine->setObjectName(QStringLiteral("app_code_reqcode"));
    auto* req = new QHBoxLayout(m_reqLine);
    req->setContentsMargins(0, 4, 0, 0);
    req->setSpacing(6);
    m_reqTitle = new QLabel(m_reqLine);
    m_reqTitle->setTextFormat(Qt::PlainText);
    m_reqValue = new QLabel(m_reqLine);
    m_reqValue->setObjectName(QStringLiteral("app_code_reqcode_value"));
    m_reqValue->setTextFormat(Qt::PlainText);
    m_reqValue->setWordWrap(true);
    req->addWidget(m_reqTitle);
    req->addWidget(m_reqValue, 1);
    col->addWidget(m_reqLine);

    // A style-sheet repolish (a new parent, a new skin) puts back the palette
    // and font a label had when it was first polished: give the labels theirs again.
    for (QLabel* l : m_inner->findChildren<QLabel*>()) l->installEventFilter(this);

    // syncTimer() and refresh() both read m_expired, so it has to be worked out before them.
    listenTo(m_args.tick);
    m_expired = computeExpired();
    syncTimer();
    refresh();
}

// refresh() sets fonts and palettes itself, which can bring on further style changes; m_restyling
// stops it from being entered again. The event still reaches the label, since the base class
// filter returns false.
bool AppCodeDisplay::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::StyleChange && !m_restyling) {
        m_restyling = true;
        refresh();
        m_restyling = false;
    }
    return QWidget::eventFilter(watched, e);
}

AppCodeDisplay::~AppCodeDisplay() = default;

// 123456 becomes 123 456, and 12345678 becomes 1234 5678. The blank is for display alone: copy()
// takes the code from the arguments or the snapshot, not from the label.
QString AppCodeDisplay::groupCode(const QString& code) {
    // Placeholders and other codes with a non-digit show as they are.
    if ((code.size() != 6 && code.size() != 8) || !app_code_display_detail::allDigits(code)) return code;
    const qsizetype half = code.size() / 2;
    return code.left(half) + QLatin1Char(' ') + code.mid(half);
}

// Rounds up, so 1 ms left still shows 1 and 1001 ms show 2; the number disappears only when no
// time is left.
std::optional<qint64> AppCodeDisplay::secondsLeft(qint64 remainingMs) {
    if (remainingMs <= 0) return std::nullopt;
    return (remainingMs + 999) / 1000;
}

// The source is chosen anew on each call, so a time service that becomes available later is used
// from the next call on, unless the owner gave its own clock.
qint64 AppCodeDisplay::nowMs() const {
    if (m_args.now) return m_args.now();
    if (auto* time = kitPort(kitPorts().serverTime)) return time->nowMillis();
    return m_args.time.clock->nowMs();
}

// The moment of expiry itself already counts as expired. The result is not final: setArgs() works
// it out again, so a later expiry or a cleared expired flag makes the display valid again.
bool AppCodeDisplay::computeExpired() const {
    if (m_args.expired) return true;
    if (!m_args.expiresAt) return false;
    return nowMs() >= *m_args.expiresAt;
}

// Goes by the state of the last tick and by the shown code. A placeholder with a non-digit is not
// copyable.
bool AppCodeDisplay::isCopyable() const { return !m_expired && app_code_display_detail::allDigits(m_args.code); }

bool AppCodeDisplay::hasRing() const { return m_args.expiresAt && m_args.periodMs && *m_args.periodMs > 0; }

// hasRing() is tested first: it makes sure that both optionals hold a value and that the period is
// positive, as the bounds of std::clamp require. An expiry further away than the period counts as
// the full period, so the ring starts out full.
qint64 AppCodeDisplay::remainingMs() const {
    if (m_expired || !hasRing()) return 0;
    return std::clamp<qint64>(saturatedDistance(*m_args.expiresAt, nowMs()), 0, *m_args.periodMs);
}

// Cuts the old connection first, so a replaced notifier no longer drives this display. Null leaves
// no connection, and syncTimer() then decides whether the display needs its own timer.
void AppCodeDisplay::listenTo(const RxNotifier* tick) {
    QObject::disconnect(m_tickConnection);
    m_tickConnection = {};
    if (tick) m_tickConnection = connect(tick, &RxNotifier::changed, this, &AppCodeDisplay::onTick);
}

// The own timer runs only while there is something to wait for: no tick from the owner, an expiry
// set, and a code not yet expired. A running timer is kept, so repeated setArgs() calls do not
// keep pushing the next tick back.
void AppCodeDisplay::syncTimer() {
    const bool needed = !m_args.tick && m_args.expiresAt && !m_expired;
    if (needed && !m_timer) {
        QPointer<AppCodeDisplay> self = this;
        m_timer = m_args.time.periodic(kTickMs, [self] {
            if (self) self->onTick();
        });
    } else if (!needed) {
        m_timer.reset();
    }
}

// Updates m_expired and the widgets before telling the owner, so onExpired finds the display
// already in its expired state. An expiry that the owner declared itself is not reported back.
void AppCodeDisplay::onTick() {
    const bool expired = computeExpired();
    m_expired = expired;
    refresh();  // the ring follows every tick
    if (expired && !m_expiryReported && !m_args.expired && m_args.expiresAt) {
        // Set before the call, so a tick that arrives while the callback runs does not report
        // again.
        m_expiryReported = true;
        if (m_args.onExpired) {
            QPointer<AppCodeDisplay> self = this;
            // The callback may call setArgs(), which replaces m_args and with it the function
            // being run, so a copy is called. It may also delete the display, hence the check of
            // self afterwards.
            const auto onExpired = m_args.onExpired;
            onExpired();
            if (!self) return;
        }
    }
    // Comes last because onExpired may have set a fresh code: the timer then goes on, otherwise it
    // stops.
    syncTimer();
}

void AppCodeDisplay::setArgs(AppCodeDisplayArgs args) {
    // Old and new arguments have to be compared before m_args is overwritten below.
    if (args.tick != m_args.tick) listenTo(args.tick);
    // The same code with the same expiry keeps its check mark, and its expiry is not reported a
    // second time.
    if (args.code != m_args.code || args.expiresAt != m_args.expiresAt) {
        m_expiryReported = false;
        m_copied = false;
    }
    m_args = std::move(args);
    m_expired = computeExpired();
    syncTimer();
    refresh();
}

// Validity is tested twice, because isCopyable() goes by the last tick. With an expiry at 30 000,
// a tick at 29 400 and a click at 30 050 it still says yes, and the comparison with the current
// time further down refuses the copy.
void AppCodeDisplay::copy() {
    if (!isCopyable()) return;
    QString code = m_args.code;
    std::optional<qint64> expiry = m_args.expiresAt;
    // Each snapshot value replaces the shown one on its own; an empty one leaves the shown value
    // in place.
    if (m_args.snapshot) {
        auto [fresh, freshExpiry] = m_args.snapshot();
        if (fresh) code = *fresh;
        if (freshExpiry) expiry = freshExpiry;
    }
    const qint64 now = nowMs();
    if (!m_args.expired && (!expiry || now < *expiry) && app_code_display_detail::allDigits(code)) {
        auto* clipboard = kitPort(kitPorts().clipboard);
        if (!clipboard) {
            // Copying without the guard would leave the code on the clipboard.
            qWarning() << "code display: the kit has no secure clipboard; nothing copied";
            return;
        }
        // Passes on the same time that was just tested. The expiry is empty for a code that has
        // none.
        clipboard->copy(code, expiry, now);
        if (SnackbarUtil::inBanner(this)) {
            // In a banner the check mark on the button takes the place of the message. It stays
            // until setArgs() brings another code or expiry.
            m_copied = true;
            refresh();
        } else {
            SnackbarUtil::say(zk::tr(QStringLiteral("totp_code_copied")), MessageType::success);
        }
        // Hands over the code that was copied, which can be the snapshot's and not the shown one.
        if (m_args.onCopied) m_args.onCopied(code);
        return;
    }
    // The shown code was stale.
    if (!m_args.snapshot && !m_expired) {
        m_expired = true;
        syncTimer();
        refresh();
    }
}

void AppCodeDisplay::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || (!m_args.tapToCopy && !m_args.onLongPress)) return;
    // Has to follow the base class call, because QWidget ignores the press. Accepting it keeps it
    // from the parent and brings the release here; without a tap or long-press action it goes on
    // to the parent.
    e->accept();
    // Cleared on each press, or an earlier long press would swallow this tap.
    m_longPressed = false;
    if (m_args.onLongPress) {
        QPointer<AppCodeDisplay> self = this;
        m_longPress = m_args.time.oneShot(kLongPressMs, [self] {
            if (!self) return;
            self->m_longPressed = true;
            self->m_longPress.reset();
            if (self->m_args.onLongPress) self->m_args.onLongPress();
        });
    }
}

// Dropping the timer cancels a long press that has not yet reached kLongPressMs. One that did run
// uses up the gesture, so its release does not copy as well. Moving off the display before letting
// go cancels the tap.
void AppCodeDisplay::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    m_longPress.reset();
    if (m_longPressed) return;
    if (m_args.tapToCopy && rect().contains(e->position().toPoint())) copy();
}

// Sets everything from m_args, m_expired and m_copied, so it can be called after any change and as
// often as needed. Fonts start from the display's own font() and not from a label's current one,
// so the scaling does not build up from call to call.
void AppCodeDisplay::refresh() {
    namespace d = app_code_display_detail;
    const ThemeColor& tc = presentThemeColor();
    const bool compact = m_args.compact;
    const QColor muted = tc.soft();
    // Shared by the code and the ring, which fade together on expiry.
    const QColor text = m_expired ? muted : tc.primary();

    // Padding from the owner wins in both sizes; without it, compact has none.
    m_inner->layout()->setContentsMargins(m_args.padding ? *m_args.padding
                                                         : (compact ? QMargins() : QMargins(16, 14, 16, 14)));
    const bool tappable = m_args.tapToCopy || m_args.onLongPress;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);

    const auto look = d::lookOf(m_args.source);
    m_sourceBadge->set(zk::tr(look.labelKey), look.icon, true);
    m_expiredBadge->set(zk::tr(QStringLiteral("code_display_expired")), std::nullopt, false);
    m_expiredBadge->setVisible(m_expired);

    // A label of blanks only counts as empty and is hidden, so it takes no room in the layout.
    const QString label = m_args.label.trimmed();
    m_label->setFullText(label);
    m_label->setVisible(!label.isEmpty());
    m_label->setFont(d::sized(font(), compact ? 12 : 13));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, muted);
    m_label->setPalette(pal);

    m_ring->setVisible(hasRing());
    // The period is dereferenced here, which hasRing() allows.
    if (hasRing()) m_ring->set(remainingMs(), *m_args.periodMs, text, compact);

    const bool copyable = isCopyable();
    m_copy->setEnabled(copyable);
    // The copyable test comes first, so an expired code loses the green of an earlier copy.
    const QColor iconColor = !copyable ? tc.onSurfaceFaint() : (m_copied ? d::copiedGreen(tc.isDark()) : tc.primary());
    const int iconSize = compact ? 18 : 22;
    m_copy->setIconSize(QSize(iconSize, iconSize));
    m_copy->setIcon(AppIcons::icon(m_copied ? AppIcon::check : AppIcon::copy, iconColor, iconSize));
    m_copy->setToolTip(zk::tr(m_copied ? QStringLiteral("totp_code_copied") : QStringLiteral("copy")));
    m_copy->setAccessibleName(m_copy->toolTip());

    const QString purpose = m_args.purpose.trimmed();
    m_purpose->setText(purpose);
    m_purpose->setVisible(!purpose.isEmpty());
    m_purpose->setFont(d::sized(font(), compact ? 12 : 13, QFont::DemiBold));
    pal = m_purpose->palette();
    pal.setColor(QPalette::WindowText, d::amber(tc.isDark()));
    m_purpose->setPalette(pal);

    m_value->setContentsMargins(0, compact ? 2 : 6, 0, 0);
    m_value->setText(groupCode(m_args.code));
    m_value->setFont(d::monospace(font(), compact ? 18 : 28, QFont::Bold, 2));
    pal = m_value->palette();
    pal.setColor(QPalette::WindowText, text);
    m_value->setPalette(pal);

    const QString req = m_args.reqCode.trimmed();
    // Hiding the line also hides the title and value inside it.
    m_reqLine->setVisible(!req.isEmpty());
    m_reqTitle->setText(zk::tr(QStringLiteral("verify_reqcode")));
    m_reqTitle->setFont(d::sized(font(), 13, QFont::DemiBold));
    m_reqValue->setText(req);
    m_reqValue->setFont(d::monospace(font(), 13, QFont::Bold, 1));
    for (QLabel* l : {m_reqTitle, m_reqValue}) {
        pal = l->palette();
        pal.setColor(QPalette::WindowText, muted);
        l->setPalette(pal);
    }
}

}  // namespace zk
