/*
 * Lays out one day's segments as rows and reports each change as a new list. The constructor
 * builds the rows once; taps lead through editRow() or add() to pickInto(), which waits for the
 * picker and passes an altered copy to onChanged. The default picker asks two time wheels and
 * joins their answers with shopSegFrom(). Times are minutes from the day's midnight, and an end
 * above 1440 lies in the next day. The list held here is not altered, so the indexes the rows
 * capture stay valid as long as the widget lives.
 */
#include "services/shop/places/ui/shop_time_segments.h"

#include "core/ready_task.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/date_time_wheel.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/date_time_wheel_sheet.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace shop_time_segments_detail {

void paint(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

void sized(QLabel* label, double points) {
    QFont f = label->font();
    f.setPointSizeF(KitTextScale::points(points));
    label->setFont(f);
}

// One line whose type shrinks until the text fits its width, never above the
// size it was given, so a narrow row still shows the whole time range.
class FitLine : public QLabel {
public:
    FitLine(const QString& text, double points, QWidget* parent) : QLabel(text, parent) {
        sized(this, points);
        // The size to start from at every fit, so a line that shrank can grow again when the row
        // widens.
        m_full = font();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // A plain setFont() would not last: the font change would make fit() go back to the old
    // m_full.
    void setFullFont(const QFont& f) {
        m_full = f;
        fit();
    }
    // A minimum width of 0 lets the layout squeeze the label below its text; otherwise the text's
    // width would hold the row open and nothing would shrink.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
    QSize sizeHint() const override {
        // Measured with the full font, not the shrunk one, or a narrowed line would go on asking
        // for its small width. The 2 extra pixels are those fit() takes off again.
        const QFontMetrics m(m_full);
        return QSize(m.horizontalAdvance(text()) + 2, m.height());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }
    // A style sheet's repolish (after a move to another parent) puts back the
    // font of the first polish: fit again.
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (!m_fitting && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) fit();
    }

private:
    // Takes 8% off per step, 15 to 13.8 to about 12.7 points, until the text fits. The limit is
    // tested before each step, so the last size can end slightly below 4 points, and a text still
    // too wide is then cut.
    void fit() {
        QFont f = m_full;
        const int room = std::max(1, width() - 2);
        while (QFontMetrics(f).horizontalAdvance(text()) > room && f.pointSizeF() > 4) f.setPointSizeF(f.pointSizeF() * 0.92);
        if (f == font()) return;
        // setFont() sends a FontChange back into changeEvent(), which would call fit() again
        // without this mark.
        m_fitting = true;
        setFont(f);
        m_fitting = false;
    }
    QFont m_full;
    bool m_fitting = false;
};

// A minute of the day on one wheel; none when the sheet closes without confirming.
QCoro::Task<std::optional<qint64>> wheelMinute(QString titleKey, qint64 minute) {
    // Shared with the confirm callback, so the result stays alive whichever of the sheet and this
    // coroutine ends last.
    auto picked = std::make_shared<std::optional<qint64>>();
    WheelSheetArgs args;
    args.title = zk::tr(titleKey);
    args.mode = WheelMode::time;
    // The double modulo folds any minute into one day: 1560 opens at 02:00 and -60 at 23:00. The
    // date is just a carrier, as the confirm callback reads the time alone.
    args.initial = QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(((minute % 1440) + 1440) % 1440 * 60);
    args.onConfirm = [picked](WheelValue v) {
        if (v.dateTime) *picked = v.dateTime->time().hour() * 60 + v.dateTime->time().minute();
        return readyTask(true);
    };
    co_await showDateTimeWheel(std::move(args));
    const std::optional<qint64> minuteOut = *picked;
    co_return minuteOut;
}

}  // namespace shop_time_segments_detail

namespace segs_detail = shop_time_segments_detail;

ShopSeg shopSegFrom(qint64 start, qint64 end) {
    // 540 and 1020 stay as they are; 1320 and 120 become 1320 to 1560. Equal times give a full 24
    // hours, 540 to 1980, not an empty segment.
    return end > start ? ShopSeg{start, end} : ShopSeg{start, end + 1440};
}

QCoro::Task<std::optional<ShopSeg>> shopPickSeg(std::optional<ShopSeg> current) {
    // A new segment starts from 09:00.
    const qint64 startAt = current ? current->s : 540;
    const auto start = co_await segs_detail::wheelMinute(QStringLiteral("shopm_seg_start"), startAt);
    if (!start) co_return std::nullopt;
    // The suggested end is eight hours after the start, so 540 offers 17:00. A value past midnight
    // is folded by the wheel and restored by shopSegFrom(): 1320 to 1560 shows 02:00, and
    // confirming it gives 1560 again.
    const qint64 endAt = current ? current->e : *start + 480;
    const auto end = co_await segs_detail::wheelMinute(QStringLiteral("shopm_seg_end"), endAt);
    // Backing out of the second wheel drops the start picked in the first as well.
    if (!end) co_return std::nullopt;
    co_return shopSegFrom(*start, *end);
}

ShopTimeSegments::ShopTimeSegments(ShopTimeSegmentsArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    if (!m_args.pick) m_args.pick = shopPickSeg;
    const ThemeColor& tc = presentThemeColor();
    const QString& k = m_args.keyPrefix;
    // The previous day is passed along because its last segment can run past midnight into this
    // one.
    const QSet<int> flagged = shopSegClashes(m_args.segments, m_args.previousDay);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (int i = 0; i < m_args.segments.size(); ++i) {
        const ShopSeg& seg = m_args.segments[i];
        const bool bad = flagged.contains(i);
        auto* row = new AppTapRow(m_args.enabled ? std::function<void()>([this, i] { editRow(i); }) : nullptr, this);
        row->setObjectName(k + QStringLiteral("_row_") + QString::number(i));
        auto* rowCol = new QVBoxLayout(row);
        rowCol->setContentsMargins(0, 8, 0, 8);
        auto* line = new QHBoxLayout;
        auto* text = new segs_detail::FitLine(shopSegText(seg), 15, row);
        text->setObjectName(k + QStringLiteral("_text_") + QString::number(i));
        QFont figures = text->font();
        figures.setStyleHint(QFont::Monospace);  // tabular figures
        text->setFullFont(figures);
        if (bad) segs_detail::paint(text, tc.dangerAction());
        line->addWidget(text, 0);
        // An end of exactly 1440 is midnight itself and gets no next-day mark.
        if (seg.e > 1440) {
            auto* next = new QLabel(zk::tr(QStringLiteral("shopm_next_day")), row);
            next->setTextFormat(Qt::PlainText);
            next->setObjectName(k + QStringLiteral("_next_") + QString::number(i));
            segs_detail::sized(next, 12);
            segs_detail::paint(next, bad ? tc.dangerAction() : tc.soft());
            line->addWidget(next);
        }
        line->addStretch(1);
        auto* del = new QToolButton(row);
        del->setObjectName(k + QStringLiteral("_del_") + QString::number(i));
        del->setIcon(AppIcons::icon(AppIcon::close, tc.muted()));
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        del->setAutoRaise(true);
        del->setEnabled(m_args.enabled);
        connect(del, &QToolButton::clicked, this, [this, i] { deleteRow(i); });
        line->addWidget(del);
        rowCol->addLayout(line);
        if (bad) {
            auto* err = new QLabel(zk::tr(QStringLiteral("shopm_seg_overlap")), row);
            err->setTextFormat(Qt::PlainText);
            err->setObjectName(k + QStringLiteral("_err_") + QString::number(i));
            segs_detail::sized(err, 12);
            segs_detail::paint(err, tc.dangerAction());
            rowCol->addWidget(err);
        }
        col->addWidget(row);
        col->addWidget(new AppDivider(1, 0, 0, this));
    }
    if (m_args.segments.size() < ShopHours::kMaxSegs) {
        auto* addRow = new AppActionRow(
            AppActionRowArgs{.label = zk::tr(QStringLiteral("shopm_seg_add")),
                             .onTap = m_args.enabled ? std::function<void()>([this] { add(); }) : nullptr,
                             .icon = AppIcon::plus,
                             .tone = AppActionTone::primary},
            this);
        addRow->setObjectName(k + QStringLiteral("_add"));
        addRow->setEnabled(m_args.enabled);
        col->addWidget(addRow);
    } else {
        auto* full = new QLabel(
            zk::trCount(QStringLiteral("shopm_seg_full"), ShopHours::kMaxSegs),
            this);
        full->setTextFormat(Qt::PlainText);
        full->setObjectName(k + QStringLiteral("_full"));
        segs_detail::sized(full, 12);
        segs_detail::paint(full, tc.soft());
        col->addWidget(full);
    }
}

void ShopTimeSegments::editRow(int i) {
    // Checked here too, since this can be called directly and not just from a row that is enabled
    // and exists.
    if (!m_args.enabled || i < 0 || i >= m_args.segments.size()) return;
    runDetached(pickInto(i), QStringLiteral("shop segments"));
}

void ShopTimeSegments::deleteRow(int i) {
    if (!m_args.enabled || i < 0 || i >= m_args.segments.size()) return;
    QList<ShopSeg> next = m_args.segments;
    next.removeAt(i);
    // The last step on purpose: the owner may replace this editor inside the call, so no member is
    // touched after it.
    m_args.onChanged(next);
}

void ShopTimeSegments::add() {
    if (!m_args.enabled || m_args.segments.size() >= ShopHours::kMaxSegs) return;
    runDetached(pickInto(std::nullopt), QStringLiteral("shop segments"));
}

QCoro::Task<> ShopTimeSegments::pickInto(std::optional<int> row) {
    // The owner may rebuild the editor while the picker is open; m_args is gone then, so the guard
    // is tested before the list is read again.
    QPointer<ShopTimeSegments> guard = this;
    const std::optional<ShopSeg> from = row ? std::optional<ShopSeg>(m_args.segments[*row]) : std::nullopt;
    const std::optional<ShopSeg> picked = co_await m_args.pick(from);
    if (!guard || !picked) co_return;
    QList<ShopSeg> next = m_args.segments;
    if (row) {
        next[*row] = *picked;  // an edit keeps its place
    } else {
        next.append(*picked);
        // Sorted by start; being stable, the sort puts a new segment after an existing one with
        // the same start.
        std::stable_sort(next.begin(), next.end(), [](const ShopSeg& a, const ShopSeg& b) { return a.s < b.s; });
    }
    m_args.onChanged(next);
}

}  // namespace zk
