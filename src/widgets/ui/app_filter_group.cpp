/*
 * Draws and lays out the controls of a filter sheet, with the caller holding the real filter
 * values. A chip paints itself from its label and selected flag; the grid and the choice row
 * arrange such chips and work out their own height for a width. The range input runs in one of two
 * modes fixed at construction: typed boxes bound to the text controllers in m_texts, or buttons
 * that hand taps to callbacks. User input goes out through callbacks, and new values come back
 * through setters such as setValue and setBounds.
 */
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/plain_tool_tip.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zk {

namespace app_filter_group_detail {

constexpr double kChipRadius = 8;

// Mixes each channel by opacity and rounds to the nearest whole: a channel of 0 at 0.12 over 255
// gives 224. The alpha of both colours is ignored, so the result is opaque.
QColor blend(const QColor& over, double opacity, const QColor& under) {
    const auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

}  // namespace app_filter_group_detail

// ---- AppFilterChip ----

AppFilterChip::AppFilterChip(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), m_label(label), m_selected(selected) {
    setObjectName(QStringLiteral("app_filter_chip"));
    setText(plainButtonText(label));
    setPlainToolTip(this, label);
    setCursor(Qt::PointingHandCursor);
    setCheckable(false);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without a callback the chip still reacts to the mouse, but a click has no effect.
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void AppFilterChip::setLabel(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    setText(plainButtonText(label));
    setPlainToolTip(this, label);
    setAccessibleName(label);
    // sizeHint measures the label, so the parent layout has to ask for the size again, not just
    // repaint.
    updateGeometry();
    update();
}

QColor AppFilterChip::selectedFill(const ThemeColor& tc) {
    const QColor under = tc.isDark() ? QColor(0xFF2C2C2C) : QColor(Qt::white);
    return app_filter_group_detail::blend(tc.primary(), tc.isDark() ? 0.22 : 0.12, under);
}

void AppFilterChip::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    updateGeometry();
    update();
}

QFont AppFilterChip::labelFont() const {
    QFont f = font();
    // The scale is read from this widget on each call, so measuring and painting agree as long as
    // both go through this method.
    f.setPointSizeF(13 * KitTextScale::of(this));
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

QString AppFilterChip::shownLabel() const {
    // The 16 pixels are the 8 left free on each side in paintEvent. A chip narrower than that
    // elides against a width of 0 instead of a negative one.
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, std::max(0, width() - 16));
}

QSize AppFilterChip::sizeHint() const {
    // Sized for the semi-bold label either way: selecting a chip does not widen
    // it and push the chips beside it.
    QFont bold = labelFont();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(bold);
    // Adds the side padding and 2 spare pixels to the label. A font 16 high asks for 28 and gets
    // the minimum of 36; one 30 high gets 42.
    return QSize(fm.horizontalAdvance(m_label) + 16 + 2, std::max(kMinHeight, fm.height() + 12));
}

// A layout may squeeze the chip down to its padding, as the label is elided to fit; the height is
// not given up.
QSize AppFilterChip::minimumSizeHint() const { return QSize(16, sizeHint().height()); }

void AppFilterChip::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    // Inset by half a pixel so that the 1 pixel outline falls wholly inside the widget and is not
    // cut at its edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, app_filter_group_detail::kChipRadius, app_filter_group_detail::kChipRadius);
    p.fillPath(path, m_selected ? selectedFill(tc) : tc.fieldFill());
    if (m_selected) {
        p.setPen(QPen(tc.primary(), 1));
        p.drawPath(path);
    }
    p.setFont(labelFont());
    p.setPen(m_selected ? tc.primary() : palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(8, 6, -8, -6), Qt::AlignCenter | Qt::TextSingleLine, shownLabel());
}

// ---- AppFilterChipGrid ----

AppFilterChipGrid::AppFilterChipGrid(const QList<QWidget*>& chips, int perRow, QWidget* parent)
    : QWidget(parent), m_chips(chips), m_perRow(std::max(1, perRow)), m_columns(std::max(1, perRow)) {
    setObjectName(QStringLiteral("app_filter_chip_grid"));
    m_wrap = new WrapLayout(this, 8, 8);
    for (QWidget* c : m_chips) m_wrap->addWidget(c);
}

int AppFilterChipGrid::heightForWidth(int w) const {
    // The columns are worked out for the width asked about, not taken from m_columns, because a
    // layout may ask about widths the grid does not have yet.
    const int columns = filterChipColumns(w, m_perRow, KitTextScale::of(this));
    // Rounds up to whole rows: 7 chips in 3 columns make 3 rows, which at 36 each with two gaps of
    // 8 are 124 high. An empty grid has 0 rows and height 0.
    int rows = (int(m_chips.size()) + columns - 1) / columns;
    int chipH = AppFilterChip::kMinHeight;
    for (QWidget* c : m_chips) chipH = std::max(chipH, c->sizeHint().height());
    return rows > 0 ? rows * chipH + (rows - 1) * 8 : 0;
}

void AppFilterChipGrid::resizeEvent(QResizeEvent* e) {
    // The chips get their new widths before the base class handles the event, so the wrapping
    // works with the cells of the new width.
    fit(e->size().width());
    QWidget::resizeEvent(e);
}

void AppFilterChipGrid::fit(int width) {
    m_columns = filterChipColumns(width, m_perRow, KitTextScale::of(this));
    // Rounded down, because cells rounded up could together be wider than the grid and push the
    // last chip of a row onto the next line.
    const int cell = int(std::floor(filterChipWidth(width, m_columns)));
    for (QWidget* c : m_chips) c->setFixedWidth(cell);
}

// ---- AppFilterGroup ----

AppFilterGroup::AppFilterGroup(AppFilterGroupArgs args, QWidget* parent) : QWidget(parent), m_action(args.action) {
    setObjectName(QStringLiteral("app_filter_group"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, args.first ? 16 : 20, 0, 0);
    col->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    auto* title = new QLabel(args.title, this);
    title->setObjectName(QStringLiteral("app_filter_group_title"));
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPointSizeF(KitTextScale::points(14));
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    head->addWidget(title);
    if (!args.summary.isEmpty()) {
        auto* summary = new ElidedLabel(args.summary, this);
        summary->setObjectName(QStringLiteral("app_filter_group_summary"));
        QFont sf = summary->font();
        sf.setPointSizeF(KitTextScale::points(12));
        summary->setFont(sf);
        QPalette pal = summary->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().muted());
        summary->setPalette(pal);
        // The gap is two spaces in the summary's own font, so it grows with the text scale.
        head->addSpacing(QFontMetrics(sf).horizontalAdvance(QStringLiteral("  ")));
        head->addWidget(summary, 1, Qt::AlignBaseline);
    } else {
        // Without a summary the stretch takes its place and keeps the title at the left and the
        // action at the right.
        head->addStretch(1);
    }
    if (m_action) head->addWidget(m_action, 0, Qt::AlignRight | Qt::AlignVCenter);
    col->addLayout(head);
    if (args.child) col->addWidget(args.child);
}

void AppFilterGroup::resizeEvent(QResizeEvent* e) {
    // The action keeps to 40 % of the window's width.
    if (m_action) m_action->setMaximumWidth(std::max(0, int(window()->width() * 0.4)));
    QWidget::resizeEvent(e);
}

// ---- AppChoiceChips ----

AppChoiceChips::AppChoiceChips(QList<std::pair<QString, QString>> options, QString value,
                               std::function<void(const QString&)> onChanged, QString keyPrefix, QWidget* parent)
    : QWidget(parent), m_value(std::move(value)), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("app_choice_chips"));
    auto* wrap = new WrapLayout(this, 8, 8);
    for (const auto& [v, label] : options) {
        // The loop's names refer into options, which is gone once the constructor returns, so the
        // handler keeps a copy of its own.
        const QString chipValue = v;
        auto* chip = new AppFilterChip(label, v == m_value, [this, chipValue] {
            // The chosen chip stays chosen: a choice is never cleared.
            if (chipValue == m_value || !m_onChanged) return;
            // m_value is not touched here. The chips keep showing the old choice until the owner
            // calls setValue, so an owner that refuses the change has nothing to undo.
            m_onChanged(chipValue);
        });
        chip->setObjectName(keyPrefix + v);
        chip->setEnabled(static_cast<bool>(m_onChanged));
        wrap->addWidget(chip);
        m_chips.append({v, chip});
    }
}

void AppChoiceChips::setValue(const QString& value) {
    m_value = value;
    // Chips whose state stays the same return early from setSelected. A value that matches no
    // option leaves the row without a selected chip.
    for (auto& [v, chip] : m_chips) chip->setSelected(v == value);
}

int AppChoiceChips::heightForWidth(int w) const { return layout()->heightForWidth(w); }

// ---- AppFilterRange ----

AppFilterRange::AppFilterRange(AppFilterRangeArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("app_filter_range"));
    const QString minHint = m_args.minHint.value_or(zk::tr(QStringLiteral("filter_min")));
    const QString maxHint = m_args.maxHint.value_or(zk::tr(QStringLiteral("filter_max")));
    m_box = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(8);
    QWidget* low = nullptr;
    QWidget* high = nullptr;
    // In tap mode m_texts stays null, and setBounds and report use that to tell the modes apart.
    if (m_args.tapMode) {
        low = tapBox(m_minTap, minHint, m_args.minKey, m_args.onTapMin, m_args.onClearMin);
        high = tapBox(m_maxTap, maxHint, m_args.maxKey, m_args.onTapMax, m_args.onClearMax);
        showTap(m_minTap, m_args.min);
        showTap(m_maxTap, m_args.max);
    } else {
        // The controllers have to exist before the boxes, which read their first text from them
        // and bind to them.
        m_texts = std::make_unique<FilterRangeTexts>(m_args.min, m_args.max);
        low = typedBox(m_texts->low(), minHint, m_args.minKey);
        high = typedBox(m_texts->high(), maxHint, m_args.maxKey);
    }
    m_box->addWidget(low, 1);
    auto* dash = new QLabel(QStringLiteral("–"), this);
    dash->setTextFormat(Qt::PlainText);
    dash->setAlignment(Qt::AlignCenter);
    m_box->addWidget(dash);
    m_box->addWidget(high, 1);
}

AppFilterRange::~AppFilterRange() {
    // The members, m_texts among them, are destroyed before the base class deletes the child
    // edits, so the listeners between them are cut first.
    for (const auto& c : m_listeners) disconnect(c);
}

// Binds an edit and a controller both ways. textEdited fires for the user's typing and not for
// setText, so a text coming from the controller is not reported back as input.
QWidget* AppFilterRange::typedBox(TextController& text, const QString& hint, const QString& key) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(key);
    edit->setPlaceholderText(hint);
    edit->setText(text.value());
    TextController* t = &text;
    connect(edit, &QLineEdit::textEdited, this, [this, t](const QString& typed) {
        // Stored before reporting, because report reads both ends from the controllers and would
        // otherwise send the old text.
        t->setText(typed);
        report();
    });
    m_listeners.append(text.text().changes(edit, [edit](const QString& v) {
        // setText moves the caret to the end. While the user types, the controller's text comes
        // back equal, and skipping it leaves the caret where it is.
        if (edit->text() != v) edit->setText(v);
    }));
    return edit;
}

QWidget* AppFilterRange::tapBox(TapBox& box, const QString& hint, const QString& key, std::function<void()> onTap,
                                std::function<void()> onClear) {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Kept in the box because showTap needs the hint again whenever the value is cleared.
    box.hint = hint;
    box.button = new QPushButton(holder);
    box.button->setObjectName(key);
    box.button->setProperty("variant", QStringLiteral("outlined"));
    if (onTap) connect(box.button, &QPushButton::clicked, this, [onTap] { onTap(); });
    row->addWidget(box.button, 1);
    box.clear = new QToolButton(holder);
    box.clear->setObjectName(key + QStringLiteral("_clear"));
    box.clear->setAutoRaise(true);
    box.clear->setIcon(AppIcons::icon(AppIcon::cancel, presentThemeColor().muted(), 16));
    box.clear->setToolTip(zk::tr(QStringLiteral("clear")));
    if (onClear) connect(box.clear, &QToolButton::clicked, this, [onClear] { onClear(); });
    row->addWidget(box.clear);
    return holder;
}

void AppFilterRange::showTap(TapBox& box, const std::optional<QString>& value) {
    // An empty string counts as no value: the hint shows and the clear button is hidden. A real
    // value has its "&" doubled, so the button does not take it for an Alt key.
    const bool has = value && !value->isEmpty();
    box.button->setText(has ? plainButtonText(*value) : box.hint);
    box.clear->setVisible(has);
}

void AppFilterRange::setBounds(const std::optional<QString>& min, const std::optional<QString>& max) {
    m_args.min = min;
    m_args.max = max;
    if (m_texts) {
        m_texts->follow(min, max);
    } else {
        showTap(m_minTap, min);
        showTap(m_maxTap, max);
    }
}

void AppFilterRange::report() {
    // Both ends are sent even when one box changed, so the receiver gets the whole range each
    // time.
    if (m_args.onChanged && m_texts) m_args.onChanged(m_texts->low().value(), m_texts->high().value());
}

void AppFilterRange::resizeEvent(QResizeEvent* e) {
    const bool side = filterRangeSideBySide(e->size().width(), KitTextScale::of(this), m_args.tapMode);
    // The direction is set only when it changes, not on each resize. m_sideBySide starts as true
    // to match the LeftToRight box made in the constructor.
    if (side != m_sideBySide) {
        m_sideBySide = side;
        m_box->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    QWidget::resizeEvent(e);
}

}  // namespace zk
