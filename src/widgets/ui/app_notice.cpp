/*
 * Builds a rounded notice box with an icon, an optional title, a message or a custom widget, and
 * an optional row of actions. Three static functions turn the warn and danger flags into theme
 * colours; the constructor uses them for the icon and text, and paintEvent for the box behind. The
 * builder collects the args step by step, derives flags and icon from one tone, and creates the
 * widget only in make. The layout is fixed at construction, so different content or a change to
 * busy takes a new notice.
 */
#include "widgets/ui/app_notice.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/row_bands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

namespace zk {

namespace app_notice_detail {
// The band height, in rows, that paintEvent hands to paintInRowBands for an unscaled painter.
constexpr int kFillBand = 24;
// Changes only the text role on a copy of the widget's palette, so its other colours stay as they
// were.
void colour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}
}  // namespace app_notice_detail

// Danger is tested first here and in the two functions below, so args with both flags set look
// like a danger notice throughout.
QColor AppNotice::background(const ThemeColor& theme, bool warn, bool danger) {
    if (danger) return theme.dangerBg();
    return warn ? theme.warnBg() : theme.fieldFill();
}

QColor AppNotice::accent(const ThemeColor& theme, bool warn, bool danger) {
    if (danger) return theme.dangerAction();
    return warn ? theme.warnText() : theme.primary();
}

// Differs from accent only in the plain case, where the message is muted while the icon and title
// take the primary colour.
QColor AppNotice::foreground(const ThemeColor& theme, bool warn, bool danger) {
    if (danger) return theme.dangerAction();
    return warn ? theme.warnText() : theme.muted();
}

AppNotice::AppNotice(AppNoticeArgs args, QWidget* parent)
    : QWidget(parent), m_warn(args.warn), m_danger(args.danger) {
    namespace d = app_notice_detail;
    setObjectName(args.valueKey.isEmpty() ? QStringLiteral("app_notice") : args.valueKey);
    const ThemeColor& tc = presentThemeColor();
    const QColor accentColour = accent(tc, m_warn, m_danger);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("app_notice_icon"));
    // Rendered for the screen's pixel ratio; the fixed size and scaled contents then hold the
    // label to 20 by 20 points whatever the pixmap's pixel size.
    icon->setPixmap(AppIcons::pixmap(args.icon, accentColour, 20, devicePixelRatioF()));
    icon->setFixedSize(20, 20);
    icon->setScaledContents(true);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* content = new QVBoxLayout;
    content->setSpacing(2);
    if (!args.title.isEmpty()) {
        auto* title = new ElidedLabel(args.title, this);
        title->setObjectName(QStringLiteral("app_notice_title"));
        QFont f = title->font();
        f.setPointSizeF(KitTextScale::points(13));
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        d::colour(title, accentColour);
        content->addWidget(title);
    }
    // A given child takes the message's place, and args.message is then not shown. The notice
    // becomes its parent and deletes it with itself.
    if (args.child) {
        args.child->setParent(this);
        content->addWidget(args.child);
    } else {
        auto* message = new QLabel(args.message, this);
        message->setObjectName(QStringLiteral("app_notice_message"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        QFont f = message->font();
        f.setPointSizeF(KitTextScale::points(12));
        message->setFont(f);
        d::colour(message, foreground(tc, m_warn, m_danger));
        content->addWidget(message);
    }
    row->addLayout(content, 1);
    col->addLayout(row);

    // The whole row hangs on the main action's label: when that is empty, neither the spinner nor
    // the other action appears, even if they are set.
    if (!args.actionLabel.isEmpty()) {
        auto* actionRow = new QHBoxLayout;
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->addStretch(1);
        // While busy, the spinner stands in for both buttons, so the action cannot be clicked a
        // second time.
        if (args.busy) {
            auto* spinner = new AppInlineSpinner({}, this);
            actionRow->addWidget(spinner, 0, Qt::AlignVCenter);
            actionRow->addSpacing(8);
        } else {
            // Used only within this constructor, which is why the raw layout pointer can be
            // captured.
            const auto button = [this, actionRow](const QString& label, const QString& key, std::function<void()> fn) {
                auto* action = new QPushButton(plainButtonText(label), this);
                action->setObjectName(key);
                action->setProperty("variant", QStringLiteral("text"));
                action->setProperty("compact", true);
                action->setCursor(Qt::PointingHandCursor);
                // An empty function is left unconnected, since calling an empty std::function
                // throws. The button is still shown but does nothing.
                if (fn) connect(action, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
                actionRow->addWidget(action);
            };
            // Added before the main action, which therefore always sits at the right end after the
            // leading stretch.
            if (!args.otherActionLabel.isEmpty()) button(args.otherActionLabel, args.otherActionKey, args.onOtherAction);
            button(args.actionLabel, args.actionKey, args.onAction);
        }
        col->addLayout(actionRow);
    }
}

namespace app_notice_detail {
// The icon a tone shows unless one is given.
AppIcon toneIcon(NoticeTone tone) {
    // The info tone leaves the switch and shares the final return with a value outside the enum.
    switch (tone) {
        case NoticeTone::warn:
            return AppIcon::warning;
        case NoticeTone::danger:
            return AppIcon::error;
        case NoticeTone::info:
            break;
    }
    return AppIcon::info;
}
}  // namespace app_notice_detail

// Deriving both flags from one tone means a builder never sets warn and danger together.
AppNoticeBuilder::AppNoticeBuilder(const QString& key, const QString& message, NoticeTone tone) {
    m_args.valueKey = key;
    m_args.message = message;
    m_args.warn = tone == NoticeTone::warn;
    m_args.danger = tone == NoticeTone::danger;
    m_args.icon = app_notice_detail::toneIcon(tone);
}

// Replaces the icon picked from the tone; the colours still follow the tone.
AppNoticeBuilder& AppNoticeBuilder::icon(AppIcon icon) {
    m_args.icon = icon;
    return *this;
}

AppNoticeBuilder& AppNoticeBuilder::title(const QString& title) {
    m_args.title = title;
    return *this;
}

AppNoticeBuilder& AppNoticeBuilder::action(const QString& label, const QString& key, std::function<void()> onAction) {
    m_args.actionLabel = label;
    m_args.actionKey = key;
    m_args.onAction = std::move(onAction);
    return *this;
}

// Only the pointer is kept. The widget has no owner through the builder until make hands it to a
// notice.
AppNoticeBuilder& AppNoticeBuilder::child(QWidget* child) {
    m_args.child = child;
    return *this;
}

// Copies the args, so the notice does not depend on the builder afterwards. With a child set, call
// it once: a second notice would take the same widget away from the first.
AppNotice* AppNoticeBuilder::make(QWidget* parent) const {
    return new AppNotice(m_args, parent);
}

void AppNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 12, 12);
    // Worked out at each paint, so a repaint uses the theme of that moment.
    const QColor fill = background(presentThemeColor(), m_warn, m_danger);
    // Qt fills a path of many rows in parts on its thread pool, the drawing thread waiting for
    // them: filled in bands of rows too few to split (a corner row is a few spans), the same
    // pixels. Scaled, a band's edge may fall inside a pixel: filled whole.
    const bool unscaled = p.deviceTransform().type() <= QTransform::TxTranslate;
    // The callback ignores its band and fills the whole path each time, relying on paintInRowBands
    // to confine the drawing to the band. A painter scaled for a pixel ratio of 2 is beyond
    // TxTranslate and passes 0.
    paintInRowBands(p, rect(), unscaled ? app_notice_detail::kFillBand : 0, [&](const QRect&) { p.fillPath(box, fill); });
}

}  // namespace zk
