/*
 * Draws the storage page from its controller: either a waiting page, or a column with the total, a
 * usage bar and legend, the category cards and the clear-all button. A change of categories, busy
 * or loading runs rebuild(), which makes the column's contents anew, so the helper functions read
 * the state once and do not update their widgets later. Clicks call the controller and show up
 * again as a busy change, which swaps a button for a spinner. The click handlers hold the
 * controller by reference, so it must outlive the view.
 */
#include "features/system/storage/ui/storage_view.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/system/storage/storage_controller.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/wrap_layout.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace storage_view_detail {

// Successive segments share the primary colour and differ by these opacities, from full to faint.
constexpr double kOpacities[] = {1.0, 0.78, 0.6, 0.45, 0.32, 0.22};

// Sets an absolute size from nominal points, so applying it twice with the same points does not
// scale twice.
QFont sized(QFont f, double points, QFont::Weight weight = QFont::Normal) {
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(weight);
    return f;
}

QLabel* label(const QString& text, double points, bool muted = false, QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    if (muted) l->setProperty("textRole", QStringLiteral("secondary"));
    l->setFont(sized(l->font(), points, weight));
    return l;
}

ElidedLabel* oneLine(const QString& text, double points, QFont::Weight weight = QFont::Normal) {
    auto* l = new ElidedLabel(text);
    l->setFont(sized(l->font(), points, weight));
    return l;
}

// The index counts the segments drawn so far, not the position in the category list.
QColor segmentColor(int index) {
    QColor c = presentThemeColor().primary();
    c.setAlphaF(StorageView::segmentOpacity(index));
    return c;
}

// An 8-point dot of the legend.
class LegendDot : public QWidget {
public:
    explicit LegendDot(QColor color) : m_color(std::move(color)) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// A card's text column with its clear button beside it, at its top end, while
// the button takes at most 35 % of the width; below it, at the end, otherwise.
class CardBody : public QWidget {
public:
    // The button may be null, in which case its width is passed as 0. The initial place(true)
    // fills the grid before the first resize arrives.
    CardBody(QWidget* text, QWidget* button, int buttonWidth) : m_text(text), m_button(button), m_buttonWidth(buttonWidth) {
        m_grid = new QGridLayout(this);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(12);
        m_grid->setVerticalSpacing(4);
        place(true);
    }
    bool beside() const { return m_beside; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // Compares the width given at construction, not the button's current one, so moving the
        // button cannot change the answer and flip the layout back. A button of 80 sits beside the
        // text from a width of 229 (0.35 * 229 = 80.15) and below it at 228 (79.8).
        place(m_buttonWidth <= 0.35 * e->size().width());
    }

private:
    void place(bool beside) {
        // m_placed tells the first call apart from a repeat: m_beside starts as true, so without
        // it place(true) in the constructor would return and leave the grid empty. Later calls
        // with the same answer leave the layout alone.
        if (m_placed && beside == m_beside) return;
        m_placed = true;
        m_beside = beside;
        // Both widgets leave the grid before they are added again, otherwise it would keep a
        // second entry for the same widget. On the first call there is nothing to remove and this
        // has no effect.
        m_grid->removeWidget(m_text);
        if (m_button) m_grid->removeWidget(m_button);
        m_grid->addWidget(m_text, 0, 0);
        m_grid->setColumnStretch(0, 1);
        if (!m_button) return;
        if (beside)
            m_grid->addWidget(m_button, 0, 1, Qt::AlignRight | Qt::AlignTop);
        else
            m_grid->addWidget(m_button, 1, 0, Qt::AlignRight);
    }

    QGridLayout* m_grid;
    QWidget* m_text;
    QWidget* m_button;
    int m_buttonWidth;
    bool m_beside = true;
    bool m_placed = false;
};

// The fixed height of 34 equals the clear button's minimum height, so a card keeps its shape when
// one replaces the other.
QWidget* spinnerBox(const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    box->setFixedSize(34, 34);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
    return box;
}

QWidget* clearButton(StorageController& c, const StorageCategory& category) {
    // Just the category being cleared shows a spinner. The other cards keep working buttons, and
    // the controller turns away a clear that is confirmed while another one runs.
    if (c.busy().get() == category.id) return spinnerBox(QStringLiteral("storage_busy_") + category.id);
    auto* b = new QPushButton(zk::tr(QStringLiteral("storage_clear")));
    b->setObjectName(QStringLiteral("storage_clear_") + category.id);
    b->setProperty("variant", category.signsOut ? QStringLiteral("dangerText") : QStringLiteral("text"));
    b->setProperty("compact", true);
    b->setFont(sized(b->font(), 14));
    b->setMinimumSize(StorageView::clearButtonNaturalWidth(b->font()), 34);
    b->setCursor(Qt::PointingHandCursor);
    const QString id = category.id;
    // The id is copied because the category is a reference into a list that may be replaced before
    // the click.
    QObject::connect(b, &QPushButton::clicked, b, [&c, id] { c.requestClear(id); });
    return b;
}

// The compact link to the chat media cap: its text, the cap in bold and a chevron.
QWidget* capLink(StorageController& c) {
    // The button has no text of its own: its caption, value and chevron are child widgets in a
    // layout, which lets the value be bold and be elided separately.
    auto* link = new QPushButton;
    link->setObjectName(QStringLiteral("storage_media_cap_link"));
    link->setProperty("variant", QStringLiteral("text"));
    link->setMinimumHeight(32);
    link->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(link);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(oneLine(zk::tr(QStringLiteral("storage_media_cap_link")), 12));
    ElidedLabel* value = oneLine(c.mediaCapLabel(), 12, QFont::Bold);
    value->setObjectName(QStringLiteral("storage_media_cap_value"));
    row->addWidget(value);
    auto* chevron = new QLabel;
    // Passing the device pixel ratio keeps the small chevron sharp on high-density screens.
    chevron->setPixmap(AppIcons::pixmap(AppIcon::chevronRight, presentThemeColor().primary(), 14, chevron->devicePixelRatioF()));
    row->addWidget(chevron);
    row->addStretch(1);
    QObject::connect(link, &QPushButton::clicked, link, [&c] { c.openMediaCap(); });
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 4, 0, 0);
    box->addWidget(link);
    return holder;
}

QWidget* categoryCard(StorageController& c, const StorageCategory& category) {
    auto* text = new QWidget;
    auto* col = new QVBoxLayout(text);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(oneLine(zk::tr(category.titleKey), 14));
    // A count of 1 or more takes precedence over the bytes: a count of 2 shows the accounts text
    // with n = 2, and a count of 0 shows the formatted size.
    const QString value = category.count >= 1
                              ? zk::tr(QStringLiteral("storage_n_accounts"), {{QStringLiteral("n"), QString::number(category.count)}})
                              : StorageUsageService::formatBytes(category.bytes);
    ElidedLabel* valueLabel = oneLine(value, 20, QFont::Bold);
    valueLabel->setObjectName(QStringLiteral("storage_value_") + category.id);
    col->addWidget(valueLabel);
    auto* desc = new ClampedLabel(zk::tr(category.descKey));
    desc->setFont(sized(desc->font(), 12));
    desc->setColor(presentThemeColor().soft());
    desc->setLineHeight(1.4);
    col->addWidget(desc);
    if (category.id == QLatin1String("media") && c.showMediaCapLink()) col->addWidget(capLink(c));

    QWidget* button = category.clearable ? clearButton(c, category) : nullptr;
    // Worked out from the button's text even while the spinner is shown, so a card does not switch
    // between beside and below when its clear starts or ends.
    const int width = category.clearable ? std::max(34, StorageView::clearButtonNaturalWidth(sized(QFont(), 14))) : 0;
    auto* card = new AppFormCard({new CardBody(text, button, width)});
    card->setObjectName(QStringLiteral("storage_card_") + category.id);
    return card;
}

QWidget* summaryCard(StorageController& c) {
    const qint64 total = c.total();
    auto* card = new AppFormCard;
    card->setObjectName(QStringLiteral("storage_summary"));
    card->column()->setSpacing(8);
    card->addChild(label(zk::tr(QStringLiteral("storage_used")), 14, true));
    ElidedLabel* totalLabel = oneLine(StorageUsageService::formatBytes(total), 28, QFont::Bold);
    totalLabel->setObjectName(QStringLiteral("storage_total"));
    card->addChild(totalLabel);

    QList<StorageUsageBar::Segment> segments;
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("storage_legend"));
    auto* wrap = new WrapLayout(legend, 14, 6);
    wrap->setContentsMargins(0, 0, 0, 0);
    // With nothing stored there are no segments, and the bar falls back to its empty colour.
    if (total > 0) {
        for (const StorageCategory& cat : c.categories().get()) {
            if (cat.bytes <= 0) continue;
            // The list size before the append is the new segment's index, so empty categories use
            // up no opacity: 500, 0 and 300 bytes give 1.0 and 0.78. The legend dot takes the same
            // colour, which ties it to its part of the bar.
            const QColor color = segmentColor(int(segments.size()));
            segments.append({cat.bytes, color});
            auto* entry = new QWidget;
            auto* row = new QHBoxLayout(entry);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            row->addWidget(new LegendDot(color), 0, Qt::AlignVCenter);
            row->addWidget(label(zk::tr(cat.titleKey), 12, true));
            wrap->addWidget(entry);
        }
    }
    QColor empty = presentThemeColor().primary();
    empty.setAlphaF(0.12);
    auto* bar = new StorageUsageBar(segments, empty);
    bar->setObjectName(QStringLiteral("storage_bar"));
    card->addChild(bar);
    // The legend has no parent until it joins the card, so an unused one must be deleted here; its
    // layout goes with it.
    if (!segments.isEmpty()) card->addChild(legend);
    else delete legend;
    return card;
}

QWidget* clearAllButton(StorageController& c) {
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("storage_clear_all"));
    b->setProperty("variant", QStringLiteral("dangerFilled"));
    // Disabled for a full clear alone. While a single category is being cleared the button stays
    // enabled, and clearAllTask returns without doing anything.
    const bool busy = c.busy().get() == QLatin1String("all");
    b->setEnabled(!busy);
    if (busy) {
        auto* lay = new QHBoxLayout(b);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new AppInlineSpinner;
        spinner->setObjectName(QStringLiteral("storage_clear_all_busy"));
        spinner->setColor(Qt::white);
        lay->addWidget(spinner, 0, Qt::AlignCenter);
    } else {
        b->setText(zk::tr(QStringLiteral("storage_clear_all")));
    }
    QObject::connect(b, &QPushButton::clicked, b, [&c] { c.requestClearAll(); });
    return b;
}

}  // namespace storage_view_detail

double StorageView::segmentOpacity(int index) {
    using storage_view_detail::kOpacities;
    constexpr int n = int(std::size(kOpacities));
    // Wraps in both directions. Index 7 gives 1, so 0.78; index -1 gives a remainder of -1 in C++,
    // and adding 6 makes it 5, so 0.22.
    return kOpacities[((index % n) + n) % n];
}

// Sets the size to 14 itself, so the font passed in supplies the family and not the size. A text
// 40 wide gives 64; one 30 wide would give 54 and is raised to 56.
int StorageView::clearButtonNaturalWidth(const QFont& font) {
    const QFontMetrics fm(storage_view_detail::sized(font, 14));
    return std::max(56, fm.horizontalAdvance(zk::tr(QStringLiteral("storage_clear"))) + 24);
}

StorageView::StorageView(StorageController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("storage_view"));
    auto* content = new QWidget;
    m_stack = new QStackedLayout(content);

    auto* loadingPage = new QWidget;
    auto* center = new QVBoxLayout(loadingPage);
    AppLogoBusyArgs busy;
    busy.caption = zk::tr(QStringLiteral("loading"));
    auto* logo = new AppLogoBusy(std::move(busy));
    logo->setObjectName(QStringLiteral("storage_loading"));
    center->addWidget(logo, 0, Qt::AlignCenter);
    m_loading = loadingPage;
    m_stack->addWidget(loadingPage);

    auto* column = new QWidget;
    // The rebuilt widgets get a column of their own, so clearing it leaves the stack and the form
    // body untouched.
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    auto* body = new AppFormBody({column}, QMargins(16, 16, 16, 32));
    body->setObjectName(QStringLiteral("storage_body"));
    m_bodyPage = body;
    m_stack->addWidget(body);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    // A finished scan sets categories and then loading, so it can cause two rebuilds in a row;
    // each one works from the state at that moment.
    controller.categories().changes(this, [this](const auto&) { rebuild(); });
    controller.busy().changes(this, [this](const auto&) { rebuild(); });
    controller.loading().changes(this, [this](const auto&) { rebuild(); });
    rebuild();
}

void StorageView::rebuild() {
    using namespace storage_view_detail;
    StorageController& c = m_controller;
    // The waiting page is for the time when nothing is known yet. A new scan over existing figures
    // keeps the cards on screen.
    const bool waiting = c.loading().get() && c.categories().get().isEmpty();
    m_stack->setCurrentWidget(waiting ? m_loading : m_bodyPage);
    // Clicking a clear button can change busy and so lead here while that button is still emitting
    // clicked; the old widgets have to survive until the signal is done. The column is emptied in
    // the waiting state too, so no outdated cards remain behind it.
    clearLayoutLater(m_column);
    if (waiting) return;
    m_column->addWidget(summaryCard(c));
    for (const StorageCategory& category : StorageController::shown(c.categories().get()))
        m_column->addWidget(categoryCard(c, category));
    m_column->addSpacing(8);  // 24 before the clear-all button with the column's 16
    m_column->addWidget(clearAllButton(c));
    m_column->addStretch(1);
}

StorageUsageBar::StorageUsageBar(QList<Segment> segments, QColor emptyColor, QWidget* parent)
    : QWidget(parent), m_segments(std::move(segments)), m_empty(std::move(emptyColor)) {
    setFixedHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StorageUsageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The radius is half the fixed height of 8, which makes the ends of the bar fully round; the
    // clip spares the segments any rounding of their own.
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    qint64 sum = 0;
    for (const Segment& s : m_segments) sum += s.bytes;
    // Covers an empty list and also keeps the division below away from zero.
    if (sum <= 0) {
        p.fillRect(rect(), m_empty);
        return;
    }
    // Edges on whole pixels: a boundary between two pixels would blend the
    // two colours into a third.
    qint64 before = 0;
    int x = 0;
    for (const Segment& s : m_segments) {
        before += s.bytes;
        // Each edge comes from the running total, not from a rounded width, so rounding errors do
        // not add up and the last edge falls on the full width. Three equal segments over 100
        // pixels end at 33, 67 and 100. A very small share can round to no width: 1 byte of 1000
        // over 100 pixels ends at 0 and draws nothing.
        const int end = int(std::llround(double(width()) * double(before) / double(sum)));
        p.fillRect(QRect(x, 0, end - x, height()), s.color);
        x = end;
    }
}

}  // namespace zk
