/*
 * Builds tappable rows and a reject button from the caller's arguments. AppTapRow turns a left
 * click or a key press into the caller's action, and the record and action rows add their contents
 * on top of it. AppRecordRow also keeps the measures its resizeEvent() needs to cap the value
 * column, so the gaps used in its constructor and there must agree.
 */
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/ui/elided_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace app_record_row_detail {
void colour(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// parent must not be null, as its pixel ratio is read for the pixmap. Scaled contents fit that
// pixmap into the fixed square of size.
QLabel* glyph(AppIcon icon, const QColor& c, int size, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(AppIcons::pixmap(icon, c, size, parent->devicePixelRatioF()));
    l->setFixedSize(size, size);
    l->setScaledContents(true);
    return l;
}
}  // namespace app_record_row_detail

AppTapRow::AppTapRow(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    // Without an action the row shows no hand cursor and is no tab stop. TabFocus lets the
    // keyboard reach it while a click leaves the focus where it was.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
}

void AppTapRow::tap() {
    // The copy keeps the function alive while it runs, even if the row is deleted meanwhile; no
    // member may be used after the call.
    auto fn = m_onTap;  // what the tap starts may rebuild the row
    if (fn) fn();
}

void AppTapRow::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the row and released outside starts nothing.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppTapRow::keyPressEvent(QKeyEvent* event) {
    if (m_onTap && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

AppRecordRow::AppRecordRow(AppRecordRowArgs args, QWidget* parent)
    : AppTapRow(args.onTap, parent), m_leadingGap(args.leadingGap), m_fraction(args.trailingFraction),
      m_padding(args.padding) {
    namespace d = app_record_row_detail;
    const ThemeColor& tc = presentThemeColor();
    const Qt::Alignment align = args.topAlign ? Qt::AlignTop : Qt::AlignVCenter;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(args.padding);
    row->setSpacing(0);
    if (args.leading) {
        m_leading = args.leading;
        m_leading->setParent(this);
        row->addWidget(m_leading, 0, align);
        row->addSpacing(args.leadingGap);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A widget from the caller wins over titleText, and an object name it already has is kept. The
    // subtitle follows the same rule.
    QWidget* title = args.title;
    if (!title) {
        auto* label = new ElidedLabel(args.titleText, this);
        QFont f = label->font();
        f.setPointSizeF(KitTextScale::points(14));
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        title = label;
    }
    title->setParent(this);
    if (title->objectName().isEmpty()) title->setObjectName(QStringLiteral("app_record_title"));
    texts->addWidget(title);
    QWidget* subtitle = args.subtitle;
    if (!subtitle && !args.subtitleText.isEmpty()) {
        QLabel* label = nullptr;
        if (args.subtitleLines <= 1) {
            label = new ElidedLabel(args.subtitleText, this);
        } else {
            label = new QLabel(args.subtitleText, this);
            // Plain text, so that a value containing markup is shown as written.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
        }
        QFont f = label->font();
        f.setPointSizeF(KitTextScale::points(12));
        label->setFont(f);
        // Wrapped text past the allowed lines is cut off by height: two lines at a spacing of 16
        // give a maximum of 34.
        if (args.subtitleLines > 1) label->setMaximumHeight(QFontMetrics(f).lineSpacing() * args.subtitleLines + 2);
        d::colour(label, tc.muted());
        subtitle = label;
    }
    if (subtitle) {
        subtitle->setParent(this);
        if (subtitle->objectName().isEmpty()) subtitle->setObjectName(QStringLiteral("app_record_subtitle"));
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    if (args.trailing || args.trailingSecond) {
        m_trailing = new QWidget(this);
        if (!args.trailingKey.isEmpty()) m_trailing->setObjectName(args.trailingKey);
        auto* value = new QVBoxLayout(m_trailing);
        value->setContentsMargins(0, 0, 0, 0);
        value->setSpacing(2);
        for (QWidget* w : {args.trailing, args.trailingSecond}) {
            if (!w) continue;
            w->setParent(m_trailing);
            if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->addWidget(w, 0, Qt::AlignRight);
        }
        // Maximum keeps the column from growing past its size hint, so spare width goes to the
        // texts, which have the stretch.
        m_trailing->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // A set minimum overrides the labels' own, so a long value cannot push
        // the row wider than its place; resizeEvent caps it to its share.
        m_trailing->setMinimumWidth(1);
        row->addSpacing(args.trailingGap);
        row->addWidget(m_trailing, 0, align);
    }
    // A value set by the caller decides even without an action; only an absent one follows onTap.
    const bool chevron = args.chevron.value_or(static_cast<bool>(args.onTap));
    if (chevron) {
        m_chevron = d::glyph(AppIcon::chevronRight, tc.muted(), 18, this);
        m_chevron->setObjectName(QStringLiteral("app_row_chevron"));
        row->addSpacing(4);
        row->addWidget(m_chevron, 0, align);
    }
}

void AppRecordRow::resizeEvent(QResizeEvent* event) {
    AppTapRow::resizeEvent(event);
    if (!m_trailing) return;
    // The share is taken from what padding, leading widget and chevron leave. At a width of 360
    // with no side padding, a leading widget of 40 with its gap of 12 and a chevron of 18 + 4,
    // room is 286 and a fraction of 0.5 caps the column at 143.
    int room = width() - m_padding.left() - m_padding.right();
    if (m_leading) room -= m_leading->width() + m_leadingGap;
    if (m_chevron) room -= m_chevron->width() + 4;
    // In a very narrow row room can fall below zero, which is no valid maximum width.
    m_trailing->setMaximumWidth(std::max(0, static_cast<int>(std::floor(room * m_fraction))));
}

AppActionRow::AppActionRow(AppActionRowArgs args, QWidget* parent) : AppTapRow(args.onTap, parent) {
    namespace d = app_record_row_detail;
    const ThemeColor& tc = presentThemeColor();
    // The row itself takes the focus, not the label inside it, so it carries the name.
    setAccessibleName(args.label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(args.padding);
    row->setSpacing(16);
    if (args.icon) row->addWidget(d::glyph(*args.icon, tc.primary(), 24, this));
    auto* label = new ElidedLabel(args.label, this);
    label->setObjectName(QStringLiteral("app_action_label"));
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(14));
    label->setFont(f);
    if (args.tone == AppActionTone::primary) d::colour(label, tc.primary());
    row->addWidget(label, 1);
    // Here a chevron needs both the flag and an action, unlike in AppRecordRow.
    m_chevron = args.chevron && args.onTap;
    if (m_chevron) {
        QLabel* chevron = d::glyph(AppIcon::chevronRight, tc.muted(), 18, this);
        chevron->setObjectName(QStringLiteral("app_row_chevron"));
        row->addWidget(chevron);
    }
}

AppRejectButton::AppRejectButton(const QString& label, std::function<void()> onPressed, QWidget* parent)
    : QPushButton(plainButtonText(label), parent) {
    setProperty("variant", QStringLiteral("dangerOutlined"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read before onPressed is moved into the connection below, after which its content can no
    // longer be relied on.
    setEnabled(static_cast<bool>(onPressed));
    if (onPressed) connect(this, &QPushButton::clicked, this, [fn = std::move(onPressed)] { fn(); });
}

}  // namespace zk
