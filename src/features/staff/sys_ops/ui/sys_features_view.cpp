/*
 * Shows features as cards with a cell per platform, under a card of domains, and builds the sheet
 * that edits one platform's rule. A revision of the model or a fold rebuilds the page's content,
 * and further cards are added in batches as the scroll bar nears its end. A tapped cell goes to
 * the controller by feature key and platform. The sheet keeps no values of its own: its buttons
 * send requests to FeatureRuleSheetState, whose changes redraw the sheet, and attempts to close it
 * are passed to that state as well.
 */
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "features/staff/sys_ops/ui/sys_ops_page_bar.h"

#include "core/next_turn.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "page_parts/staff/kit/ui/staff_load_state.h"
#include "page_parts/staff/kit/ui/sys_info_row.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QPainter>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace zk {

namespace sys_features_view_detail {

// Plain text format shows names and remarks that contain markup as they are written. An empty key
// leaves the label without an object name. The px value is scaled by 0.75, so 14 becomes 10.5.
QLabel* text(const QString& t, const QString& key, int px, bool muted, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) l->setObjectName(key);
    // Fonts and palettes, not style sheets: a grid of many labels builds fast.
    l->setFont(KitTextScale::sized(l, px * 0.75));
    if (muted) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    return l;
}

AppFormCard* card(const QString& key, QWidget* parent) {
    auto* f = new AppFormCard({}, QMargins(14, 10, 14, 10), parent);
    f->setObjectName(key);
    f->column()->setSpacing(8);
    return f;
}

QWidget* divider(QWidget* parent) { return new AppDivider(1, 0, 0, parent); }

// The widget form, used in the rule sheet. cellChip gives the painted form for the grid with the
// same text and tones, so the two have to change together.
AppBadge* cellBadge(const SysFeature& f, const QString& platform, QWidget* parent) {
    const SysFeatureCellState s = f.state(platform);
    const BadgeTone tone = s == SysFeatureCellState::on ? BadgeTone::success : s == SysFeatureCellState::off ? BadgeTone::neutral : BadgeTone::primary;
    auto* b = new AppBadge(sysFeatureCellText(f, platform), tone, std::nullopt, parent);
    b->setObjectName(QStringLiteral("sys_feature_badge_") + f.fkey + QLatin1Char('_') + platform);
    return b;
}

sys_ops_painted::Chip cellChip(const SysFeature& f, const QString& platform) {
    const SysFeatureCellState s = f.state(platform);
    // On is success, off is neutral, and what remains, a cell gated by build, is primary.
    const BadgeTone tone = s == SysFeatureCellState::on ? BadgeTone::success : s == SysFeatureCellState::off ? BadgeTone::neutral : BadgeTone::primary;
    return {sysFeatureCellText(f, platform), tone, std::nullopt};
}

// Under a drawn row that acts: a faint fill while the pointer is over it, a
// ring while it has the keyboard's focus.
void paintRowMarks(QPainter& p, const QRect& rect, bool hovered, bool focused) {
    if (!hovered && !focused) return;
    const ThemeColor& tc = presentThemeColor();
    // Saved and restored because the callers go on painting their texts with the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(focused ? QPen(tc.primary(), 1.5) : QPen(Qt::NoPen));
    p.setBrush(hovered ? QBrush(tc.fieldFill()) : QBrush(Qt::NoBrush));
    // Moved in by half the pen's 1.5, so the ring is not clipped at the row's edge.
    p.drawRoundedRect(QRectF(rect).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    p.restore();
}

// A feature card's head, drawn by itself: the name and, below it, the key (or
// the folded card's summary), the fold's arrow at the end. A click, Return or
// Space folds.
class FeatureHead : public TapTarget {
public:
    // The fold state is fixed for the head's life. Folding rebuilds the page and so makes a new
    // head, which is why the measures need no reset for it.
    FeatureHead(QString name, QString second, bool folded, std::function<void()> onTap, QWidget* parent)
        : TapTarget(parent), m_name(std::move(name)), m_second(std::move(second)), m_folded(folded) {
        setOnTap(std::move(onTap));
        setAccessibleName(m_name);
        setAccessibleDescription(m_second);
    }

    // The second line alone sets the width. A name longer than that is cut, and does not widen the
    // card.
    QSize sizeHint() const override {
        const Measures& m = measures();
        return {m.secondSize.width() + m.gap + m.arrowSize.width(), m.height};
    }
    // The key's line is not cut; the name and a folded card's summary are.
    QSize minimumSizeHint() const override {
        const Measures& m = measures();
        return {(m_folded ? 0 : m.secondSize.width()) + m.gap + m.arrowSize.width(), m.height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        namespace pt = sys_ops_painted;
        const Measures& m = measures();
        QPainter p(this);
        paintRowMarks(p, rect(), hovered(), keyboardFocus());
        // The lines end one gap before the arrow; a head narrower than gap and arrow gives them no
        // width instead of a negative one.
        const int lines = std::max(0, width() - m.gap - m.arrowSize.width());
        // Centres the two lines as one block: in a head 50 high, lines of 40 start at 5.
        const int top = (height() - m.linesHeight) / 2;
        const QColor faint = presentThemeColor().onSurfaceFaint();
        pt::paintText(p, QRect(0, top, lines, m.nameHeight), m_name, m.name, palette().color(QPalette::WindowText));
        pt::paintText(p, QRect(0, top + m.nameHeight + 2, lines, m.secondSize.height()), m_second, m.second, faint);
        pt::paintText(p, QRect(width() - m.arrowSize.width(), 0, m.arrowSize.width(), height()), arrow(), m.arrow, faint);
    }
    void changeEvent(QEvent* e) override {
        TapTarget::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            // The fonts are stored with the sizes, so both would stay at the old scale without
            // this reset. updateGeometry then has the layout ask for the new size.
            m_measures.reset();
            updateGeometry();
            update();
        }
    }

private:
    struct Measures {
        QFont name, second, arrow;
        int nameHeight = 0, linesHeight = 0, height = 0, gap = 0;
        QSize secondSize, arrowSize;
    };
    // Points down while folded and up while open.
    QString arrow() const { return m_folded ? QStringLiteral("\u25BE") : QStringLiteral("\u25B4"); }
    const Measures& measures() const {
        namespace pt = sys_ops_painted;
        if (m_measures) return *m_measures;
        Measures m;
        m.name = KitTextScale::sized(this, 14 * 0.75, QFont::DemiBold);
        // The second line is the feature's key in monospace while open and a summary in the usual
        // font while folded, so its measure depends on the fold as well as on the text.
        m.second = m_folded ? KitTextScale::sized(this, 12 * 0.75) : monoStyle(12);
        m.arrow = KitTextScale::sized(this, 16 * 0.75);
        m.nameHeight = pt::labelSize(m.name, m_name).height();
        m.secondSize = pt::labelSize(m.second, m_second);
        m.arrowSize = pt::labelSize(m.arrow, arrow());
        m.gap = pt::boxGap(this);
        // The 2 is the space between the lines and has to match the one in paintEvent. A name 20
        // high over a key 16 high gives 38, and the head is that high unless the arrow is taller.
        m.linesHeight = m.nameHeight + 2 + m.secondSize.height();
        m.height = std::max(m.linesHeight, m.arrowSize.height());
        m_measures = m;
        return *m_measures;
    }

    QString m_name, m_second;
    bool m_folded;
    mutable std::optional<Measures> m_measures;
};

// A form card whose rows are parted by a line each, drawn in the middle of the
// gap between them where a divider widget stood.
class DividedCard : public AppFormCard {
public:
    static constexpr int kHalfGap = 8;  // the gap on either side of a line

    using AppFormCard::AppFormCard;

protected:
    // Draws a line above each row but the first. The place is worked out from the row's top, so it
    // is in the middle only if the column's spacing is 2 * kHalfGap + 1.
    void paintEvent(QPaintEvent* e) override {
        AppFormCard::paintEvent(e);
        QVBoxLayout* col = column();
        // A folded card holds its head alone and has nothing to part.
        if (col->count() < 2) return;
        QPainter p(this);
        const QColor line = presentThemeColor().divider();
        const QRect inner = col->contentsRect();
        for (int i = 1; i < col->count(); ++i)
            if (QWidget* w = col->itemAt(i)->widget()) p.fillRect(QRect(inner.x(), w->y() - kHalfGap - 1, inner.width(), 1), line);
    }
};

// Any unit not named in the tests above the last line gets the wallet label.
QString unitLabel(const QString& unit) {
    if (unit == QLatin1String("im")) return zk::tr(QStringLiteral("im_chats"));
    if (unit == QLatin1String("shop")) return zk::tr(QStringLiteral("shop_preview"));
    if (unit == QLatin1String("balance")) return zk::tr(QStringLiteral("balance"));
    if (unit == QLatin1String("ugc")) return zk::tr(QStringLiteral("admin_ugc"));
    return zk::tr(QStringLiteral("wallet"));
}

// Sends every close of the sheet (its button, Escape, a click outside) to the state, which holds
// it while a write runs and asks first when the field was edited.
class CloseGuard : public QObject {
public:
    // A child of the sheet, so it goes away with it and m_sheet stays valid for its whole life.
    CloseGuard(QWidget* sheet, std::function<void()> leave) : QObject(sheet), m_sheet(sheet), m_leave(std::move(leave)) {}

protected:
    // Watches the overlay entry and the close button. Returning true stops the event there, so the
    // usual closing does not happen and the state alone decides whether the sheet goes.
    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool closeButton = watched->objectName() == QLatin1String("app_form_sheet_close");
        const bool escape = e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
        const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease;
        bool outside = false;
        if (!closeButton && mouse) {
            auto* w = qobject_cast<QWidget*>(watched);
            // The entry lies around the sheet, so a mouse event seen on it counts as outside. The
            // sheet and the widgets within it are excluded.
            outside = w && w != m_sheet && !m_sheet->isAncestorOf(w);
        }
        if (!escape && !outside && !(closeButton && mouse)) return false;
        // One leave per gesture: on the key, or on the release of a click.
        if (escape || e->type() == QEvent::MouseButtonRelease) m_leave();
        return true;
    }

private:
    QWidget* m_sheet;
    std::function<void()> m_leave;
};

}  // namespace sys_features_view_detail

// On and off have fixed texts. A gated cell leaves the switch and shows its rule's lowest build,
// 120 as "120"; the pointer is not checked, so the gated state must go with an existing rule.
QString sysFeatureCellText(const SysFeature& f, const QString& platform) {
    switch (f.state(platform)) {
    case SysFeatureCellState::on: return zk::tr(QStringLiteral("sys_feature_on"));
    case SysFeatureCellState::off: return zk::tr(QStringLiteral("sys_feature_off"));
    case SysFeatureCellState::gated: break;
    }
    return zk::tr(QStringLiteral("sys_feature_gated"), {{QStringLiteral("n"), QString::number(f.rule(platform)->minBuild)}});
}

// Names the platforms that have a rule, in the order of sysFeaturePlatforms, joined by a middle
// dot. A platform without a rule is left out, and with no rule at all the text for everything on
// stands in.
QString sysFeatureSummary(const SysFeature& f) {
    QStringList items;
    for (const QString& p : sysFeaturePlatforms())
        if (f.rule(p))
            items << zk::tr(QStringLiteral("sys_feature_summary_item"),
                            {{QStringLiteral("p"), sysFeaturePlatformLabel(p)}, {QStringLiteral("s"), sysFeatureCellText(f, p)}});
    return items.isEmpty() ? zk::tr(QStringLiteral("sys_feature_all_on")) : items.join(QStringLiteral(" · "));
}

SysFeaturesView::SysFeaturesView(SysFeaturesController* controller, QWidget* parent)
    : QWidget(parent), m_c(controller), m_model(&controller->model()) {
    setObjectName(QStringLiteral("sys_features_page"));
    // Made before the first reload, since that call may already build the page, and showMore uses
    // it to queue the next check.
    m_moreTurn = std::make_unique<NextTurn>(this, [this] { moreIfNearEnd(); });
    // The view becomes the controller's owner; m_model points into it.
    controller->setParent(this);
    m_box = new QVBoxLayout(this);
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    m_box->addWidget(sysOpsPageBar(zk::tr(QStringLiteral("sys_feature_title")), this));
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { m_c->reload(); });
    // Connected before the reload so that a change made during the call is seen. If one came,
    // m_body is already set and the rebuild below is skipped.
    m_model->revision().changes(this, [this](quint64) { rebuild(); });
    m_c->reload();
    if (!m_body) rebuild();
}

// Defined here, where NextTurn is a complete type, which deleting m_moreTurn needs.
SysFeaturesView::~SysFeaturesView() = default;

// body() returns the scroll area already shown when it could refill it, and then the layout needs
// no change. m_body is set last, because body() compares it with m_scroll to decide whether the
// area can be kept.
void SysFeaturesView::rebuild() {
    QWidget* next = body();
    if (next == m_body) return;
    if (m_body) {
        replaceInLayout(m_box, m_body, next);
    } else {
        m_box->addWidget(next);
    }
    m_body = next;
}

// Adds the next batch to the content shown now. With 25 features, 20 shown and a batch of 10, it
// stops at 25. Does nothing without a snapshot or once each feature has its card.
void SysFeaturesView::showMore() {
    const std::optional<SysFeatureSnapshot>& snap = m_model->snapshot();
    if (!snap || !m_col || m_shown >= snap->features.size()) return;
    const int end = std::min<int>(m_shown + kBatch, snap->features.size());
    // Before the closing stretch.
    for (; m_shown < end; ++m_shown) {
        const SysFeature& f = snap->features[m_shown];
        m_col->insertWidget(m_col->count() - 1, featureCard(f, m_collapsed.contains(f.fkey), m_content));
    }
    // Remembers the largest number of cards reached, so a rebuild after a fold or a new snapshot
    // draws that many again at once instead of starting from the first batch.
    m_limit = std::max(m_limit, m_shown);
    if (m_shown < snap->features.size()) queueMoreIfNearEnd();
}

void SysFeaturesView::moreIfNearEnd() {
    // While body() prepares a new content, m_content is already the new one but the area still
    // holds the old. Signals that arrive then are ignored, or cards would be added to a half-built
    // column.
    if (!m_scroll || m_scroll->widget() != m_content) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Starts 400 pixels before the end: with a maximum of 2000, from 1600 on. Cards that do not
    // fill the view give a maximum of 0, which passes too.
    if (bar->value() >= bar->maximum() - 400) showMore();
}

void SysFeaturesView::queueMoreIfNearEnd() {
    // Once the cards just added are laid out: if they still do not fill the
    // view, the range may not change again, and a scroll is what brings the rest.
    m_moreTurn->request();
}

// remove() tells whether the key was there: if so the card unfolds, if not it is added and folds.
// The set is kept by key, so a fold outlasts a new snapshot.
void SysFeaturesView::toggle(const QString& fkey) {
    if (!m_collapsed.remove(fkey)) m_collapsed.insert(fkey);
    rebuild();
}

// Returns the widget the page should show: the load state without a snapshot, the grid with one.
// The snapshot is tested first, so while one is held a running or failed reload does not replace
// the grid.
QWidget* SysFeaturesView::body() {
    namespace d = sys_features_view_detail;
    const std::optional<SysFeatureSnapshot>& snap = m_model->snapshot();
    if (!snap) {
        StaffLoadStateArgs state;
        state.loading = m_model->loading();
        state.key = QStringLiteral("sys_feature");
        state.result = m_model->errorResult();
        state.errorText = m_model->errorText();
        state.retry = [this] { m_c->reload(); };
        return staffLoadStateBody(state, this);
    }
    // A grid drawn again keeps its scroll area and takes a new content: a new
    // area's bar, drawn the first time, waited on Qt's thread pool.
    QScrollArea* scroll = m_scroll && m_body == m_scroll ? m_scroll.data() : nullptr;
    if (!scroll) {
        scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QPointer<SysFeaturesView> self = this;
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [self] {
            if (self) self->moreIfNearEnd();
        });
        // As the page gets its height: cards that do not fill the view leave nothing to scroll.
        connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [self] {
            if (self) self->moreIfNearEnd();
        });
    }
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(16, 16, 16, 32);
    col->setSpacing(16);
    // These three change together: showMore inserts into m_col, parents to m_content and counts
    // from m_shown. A count left from the old content would skip cards in the new one.
    m_content = content;
    m_col = col;
    m_shown = 0;
    AppNoticeArgs note;
    note.message = zk::tr(QStringLiteral("sys_feature_note"));
    auto* n = new AppNotice(std::move(note), content);
    n->setObjectName(QStringLiteral("sys_feature_note"));
    col->addWidget(n);
    if (!snap->domains.isEmpty()) col->addWidget(domainCard(snap->domains, content));
    // As many cards as were reached before, but no more than there are: a limit of 30 with 12
    // features draws 12.
    const int first = std::min<int>(m_limit, snap->features.size());
    for (; m_shown < first; ++m_shown) {
        const SysFeature& f = snap->features[m_shown];
        col->addWidget(featureCard(f, m_collapsed.contains(f.fkey), content));
    }
    if (snap->features.isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::toggleOn, zk::tr(QStringLiteral("sys_feature_empty")), content);
        empty->setObjectName(QStringLiteral("sys_feature_empty"));
        col->addWidget(empty);
    }
    // Has to be the last item, since showMore inserts at count() - 1 to stay above it.
    col->addStretch(1);
    // The pointers are equal only when the area is being kept; a new one is not stored in m_scroll
    // yet. The old content is taken out first because setWidget would delete it on the spot.
    if (QWidget* old = scroll == m_scroll ? scroll->takeWidget() : nullptr) {
        // Later: the tap that folded a card runs inside the old content.
        old->hide();
        old->deleteLater();
    }
    // Stored before setWidget, which can change the scroll range and so run moreIfNearEnd; that
    // reads m_scroll and by now finds a finished column with its stretch.
    m_scroll = scroll;
    // From its top, as a new page starts.
    scroll->setWidget(content);
    scroll->verticalScrollBar()->setValue(0);
    return scroll;
}

// One row per domain, each below its own divider, so the description is parted from the first row
// too.
QWidget* SysFeaturesView::domainCard(const QList<SysDomain>& domains, QWidget* parent) {
    namespace d = sys_features_view_detail;
    AppFormCard* c = d::card(QStringLiteral("sys_domain_card"), parent);
    QLabel* title = d::text(zk::tr(QStringLiteral("sys_domain_title")), {}, 14, false, c);
    { QFont bf = title->font(); bf.setWeight(QFont::DemiBold); title->setFont(bf); }
    c->column()->addWidget(title);
    QLabel* desc = d::text(zk::tr(QStringLiteral("sys_domain_desc")), QStringLiteral("sys_domain_desc"), 12, true, c);
    desc->setWordWrap(true);
    c->column()->addWidget(desc);
    for (const SysDomain& dom : domains) {
        c->column()->addWidget(d::divider(c));
        // A state that is neither on nor closed is shown as none. Only on gets the success tone.
        const QString stateKey = dom.state == SysDomainState::on       ? QStringLiteral("sys_domain_on")
                                 : dom.state == SysDomainState::closed ? QStringLiteral("sys_domain_closed")
                                                                       : QStringLiteral("sys_domain_none");
        auto* badge = new AppBadge(zk::tr(stateKey), dom.state == SysDomainState::on ? BadgeTone::success : BadgeTone::neutral, std::nullopt, c);
        badge->setObjectName(QStringLiteral("sys_domain_badge_") + dom.unit);
        QWidget* row = sysTitleRow(QStringLiteral("sys_domain_title_") + dom.unit, d::unitLabel(dom.unit), {badge}, c);
        // Carries the row's object name, while the title inside has its own from sysTitleRow.
        // Without margins it adds no space.
        auto* holder = new QWidget(c);
        holder->setObjectName(QStringLiteral("sys_domain_row_") + dom.unit);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(0, 0, 0, 0);
        row->setParent(holder);
        h->addWidget(row);
        c->column()->addWidget(holder);
    }
    return c;
}

// Builds one card from the snapshot's feature. Folded, it has the head alone, with the summary in
// place of the key; open, a cell per platform follows.
QWidget* SysFeaturesView::featureCard(const SysFeature& f, bool collapsed, QWidget* parent) {
    namespace d = sys_features_view_detail;
    auto* c = new d::DividedCard({}, QMargins(14, 10, 14, 10), parent);
    c->setObjectName(QStringLiteral("sys_feature_card_") + f.fkey);
    // Each line sits in the middle of the gap between two rows.
    c->column()->setSpacing(2 * d::DividedCard::kHalfGap + 1);
    // Copied for the handlers, which outlive this call: f refers into the snapshot, and a reload
    // may replace that.
    const QString fkey = f.fkey;
    QPointer<SysFeaturesView> self = this;
    QPointer<SysFeaturesController> ctl = m_c;
    auto* head = new d::FeatureHead(f.name, collapsed ? sysFeatureSummary(f) : f.fkey, collapsed, [self, fkey] {
        if (self) self->toggle(fkey);
    }, c);
    head->setObjectName(QStringLiteral("sys_feature_head_") + f.fkey);
    c->column()->addWidget(head);
    if (collapsed) {
        // Found by its key, as the summary's label was.
        auto* summary = new QObject(head);
        summary->setObjectName(QStringLiteral("sys_feature_summary_") + f.fkey);
        summary->setProperty("text", sysFeatureSummary(f));
        return c;
    }
    for (const QString& p : sysFeaturePlatforms()) {
        // The cells share the page's m_texts, so one set of text measures serves the whole grid.
        auto* row = new SysFeatureCell(sysFeaturePlatformLabel(p), d::cellChip(f, p), [ctl, fkey, p] {
            if (ctl) ctl->open(fkey, p);
        }, m_texts, c);
        row->setObjectName(QStringLiteral("sys_feature_cell_") + f.fkey + QLatin1Char('_') + p);
        c->column()->addWidget(row);
    }
    return c;
}

// Without shared measures the cell makes its own, so m_texts is never null and measures() can use
// it unchecked.
SysFeatureCell::SysFeatureCell(const QString& title, sys_ops_painted::Chip badge, std::function<void()> onTap,
                               std::shared_ptr<sys_ops_painted::TextMeasures> texts, QWidget* parent)
    : TapTarget(parent), m_title(title), m_badge(std::move(badge)),
      m_texts(texts ? std::move(texts) : std::make_shared<sys_ops_painted::TextMeasures>()) {
    setOnTap(std::move(onTap));
    setAccessibleName(m_title);
    setAccessibleDescription(m_badge.text);
}

// Computed once and kept until the font or style changes. It holds the title's full width and both
// the chip's full and smallest widths, from which paintEvent divides the row without measuring
// again.
const SysFeatureCell::Measures& SysFeatureCell::measures() const {
    namespace pt = sys_ops_painted;
    if (m_measures) return *m_measures;
    Measures m;
    pt::TextMeasures& t = *m_texts;
    m.chip = pt::chipFont(font());
    m.chevron = KitTextScale::sized(this, 18 * 0.75);
    m.chipHint = t.chip(m.chip, m_badge);
    m.chipMinimum = t.chipMinimum(m.chip, m_badge);
    m.chevronSize = t.label(m.chevron, QStringLiteral("\u203A"));
    m.titleWidth = t.elidedLabelWidth(font(), m_title);
    m.gap = sys_ops_painted::boxGap(this);
    // The tallest of title, chip and chevron sets the row's height.
    m.height = std::max({t.label(font(), m_title).height(), m.chipHint.height(), m.chevronSize.height()});
    m_measures = m;
    return *m_measures;
}

QSize SysFeatureCell::sizeHint() const {
    const Measures& m = measures();
    // The 6 is the space between title and chip; the minimum below and paintEvent use the same
    // number, and the three have to agree.
    return {m.titleWidth + 6 + m.chipHint.width() + m.gap + m.chevronSize.width(), m.height};
}

QSize SysFeatureCell::minimumSizeHint() const {
    const Measures& m = measures();
    // The title may shrink to nothing, the chip only to its smallest width.
    return {6 + m.chipMinimum + m.gap + m.chevronSize.width(), m.height};
}

void SysFeatureCell::paintEvent(QPaintEvent*) {
    namespace pt = sys_ops_painted;
    const Measures& m = measures();
    // The title takes three parts of the room and the tag one, the tag never
    // more than its whole label nor less than its ellipsis.
    const int room = std::max(0, width() - m.gap - m.chevronSize.width() - 6);
    // Three quarters of the room, rounded to the nearest pixel in whole numbers, go to the title.
    // For a room of 101 that is (19392 + 128) / 256 = 76, which leaves 25 for the tag.
    int tag = room - (room * 3 * 256 / 4 + 128) / 256;
    // With a smallest width of 20 and a full width of 60, a room of 200 keeps its tag of 50, and a
    // room of 400 cuts 100 down to 60 and gives the rest to the title. In a room of 10 the tag
    // takes all 10. The outer max keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    tag = std::clamp(tag, std::min(m.chipMinimum, room), std::max(std::min(m.chipMinimum, room), m.chipHint.width()));
    const int title = room - tag;
    // Cutting the text again is needed only when the title's width changed, so a repaint for hover
    // or focus reuses the last result.
    if (m_elidedFor != title) {
        m_elided = title >= m.titleWidth ? m_title : fontMetrics().elidedText(m_title, Qt::ElideRight, title);
        m_elidedFor = title;
    }
    QPainter p(this);
    // First, so that the fill lies under the texts and the chip.
    sys_features_view_detail::paintRowMarks(p, rect(), hovered(), keyboardFocus());
    pt::paintText(p, QRect(0, 0, title, height()), m_elided, font(), palette().color(QPalette::WindowText));
    pt::paintChip(p, QRect(title + 6, (height() - m.chipHint.height()) / 2, tag, m.chipHint.height()), m_badge, m.chip, devicePixelRatioF());
    pt::paintText(p, QRect(width() - m.chevronSize.width(), 0, m.chevronSize.width(), height()), QStringLiteral("\u203A"), m.chevron,
                  presentThemeColor().onSurfaceFaint());
}

void SysFeatureCell::changeEvent(QEvent* e) {
    TapTarget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        m_measures.reset();
        // A title's width is never negative, so -1 makes the next paint cut the text again with
        // the new font, even at the same width.
        m_elidedFor = -1;
        updateGeometry();
        update();
    }
}

// Builds the widgets once, then lets draw set what depends on the state: texts, visibility and
// what is enabled. The returned task ends when the sheet has closed.
QCoro::Task<> showSysFeatureRuleSheet(std::shared_ptr<FeatureRuleSheetState> state) {
    namespace d = sys_features_view_detail;
    // The sheet's handlers hold this bare pointer. What keeps the state alive for them is the copy
    // in the task returned at the end.
    FeatureRuleSheetState* s = state.get();
    // May be null when the feature is not known; the title is then the platform's label alone and
    // the remarks are left out. It is used while building only: draw asks for the feature again,
    // as a reload may have replaced it.
    const SysFeature* known = s->feature();
    const QString label = sysFeaturePlatformLabel(s->platform());
    const QString title = known ? known->name + QStringLiteral(" · ") + label : label;

    QList<QWidget*> children;
    auto* current = new QWidget;
    current->setObjectName(QStringLiteral("sys_feature_current"));
    auto* currentRow = new QHBoxLayout(current);
    currentRow->setContentsMargins(0, 0, 0, 0);
    currentRow->addWidget(d::text(zk::tr(QStringLiteral("sys_feature_current")), {}, 13, true, current), 1);
    // A box of its own, so that draw can change the badge without touching the label beside it.
    auto* currentBox = new QWidget(current);
    auto* currentBoxRow = new QHBoxLayout(currentBox);
    currentBoxRow->setContentsMargins(0, 0, 0, 0);
    currentRow->addWidget(currentBox);
    children << current;

    AppNoticeArgs rel;
    rel.icon = AppIcon::storefront;
    // The highest and lowest released builds are named only if there is a release; otherwise a
    // text without numbers is used.
    rel.message = s->releasedCount() > 0 ? zk::tr(QStringLiteral("sys_feature_released"), {{QStringLiteral("max"), QString::number(s->releasedMax())},
                                                                                             {QStringLiteral("min"), QString::number(s->releasedMin())}})
                                         : zk::tr(QStringLiteral("sys_feature_released_none"));
    auto* released = new AppNotice(std::move(rel));
    released->setObjectName(QStringLiteral("sys_feature_released"));
    children << released;
    AppNoticeArgs warn;
    warn.icon = AppIcon::warning;
    warn.warn = true;
    warn.message = zk::tr(QStringLiteral("sys_feature_review_warn"));
    auto* review = new AppNotice(std::move(warn));
    review->setObjectName(QStringLiteral("sys_feature_review_warn"));
    children << review;
    if (known && !known->remarks.isEmpty()) {
        QLabel* remarks = d::text(known->remarks, QStringLiteral("sys_feature_remarks"), 12, true, nullptr);
        remarks->setWordWrap(true);
        children << remarks;
    }
    children << d::text(zk::tr(QStringLiteral("sys_feature_open_by_build")), {}, 13, true, nullptr);
    // The field gets a bare pointer to this node. The copy held by the notice's onAction below is
    // what keeps it alive after this function returns.
    auto focus = std::make_shared<FocusNode>();
    AppTextFieldArgs ma;
    // The typed text lives in the state's own controller, so the state reads it without asking the
    // field.
    ma.controller = &s->minBuild();
    ma.focusNode = focus.get();
    ma.label = zk::tr(QStringLiteral("sys_feature_min_build"));
    ma.icon = AppIcons::themed(AppIcon::localOffer);
    // Kept as typed: the build check refuses "12a" or an eleventh digit, never a shorter build.
    ma.helperText = s->releasedCount() > 0
                        ? zk::tr(QStringLiteral("sys_feature_min_build_hint"), {{QStringLiteral("x"), QString::number(s->releasedMax())}})
                        : zk::tr(QStringLiteral("sys_feature_min_build_hint_none"));
    ma.fieldKey = QStringLiteral("sys_feature_min_build");
    ma.onChanged = [s](const QString&) { s->edited(); };
    auto* field = new AppTextField(std::move(ma));
    field->setObjectName(QStringLiteral("sys_feature_min_build"));
    // A hint for on-screen keyboards. It filters nothing, so pasted letters still reach the build
    // check.
    if (QWidget* in = field->input()) in->setInputMethodHints(Qt::ImhDigitsOnly);
    children << field;
    auto* reload = new QPushButton(AppIcons::themed(AppIcon::refresh), zk::tr(QStringLiteral("sys_feature_reload")));
    reload->setObjectName(QStringLiteral("sys_feature_reload"));
    reload->setFlat(true);
    children << reload;
    AppNoticeArgs denied;
    denied.icon = AppIcon::block;
    denied.warn = true;
    denied.message = zk::tr(QStringLiteral("sys_feature_clear_denied"));
    denied.actionLabel = zk::tr(QStringLiteral("sys_feature_use_min_build"));
    denied.actionKey = QStringLiteral("sys_feature_use_min_build");
    // Fills in the field through the state, then moves the focus there so the user can go on from
    // that value.
    denied.onAction = [s, focus] {
        s->useMinBuild();
        focus->requestFocus();
    };
    auto* clearDenied = new AppNotice(std::move(denied));
    clearDenied->setObjectName(QStringLiteral("sys_feature_clear_denied"));
    children << clearDenied;

    auto* footer = new QWidget;
    auto* fcol = new QVBoxLayout(footer);
    fcol->setContentsMargins(0, 0, 0, 0);
    fcol->setSpacing(12);
    // Adds each button to the footer as it is made, so the order of the three calls below is the
    // order on the screen.
    const auto button = [footer, fcol](const QString& key, const QString& textKey, const char* variant) {
        auto* b = new QPushButton(zk::tr(textKey), footer);
        b->setObjectName(key);
        b->setProperty("variant", QString::fromLatin1(variant));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fcol->addWidget(b);
        return b;
    };
    QPushButton* on = button(QStringLiteral("sys_feature_on_btn"), QStringLiteral("sys_feature_turn_on"), "filled");
    QPushButton* off = button(QStringLiteral("sys_feature_off_btn"), QStringLiteral("sys_feature_turn_off"), "outlined");
    QPushButton* clear = button(QStringLiteral("sys_feature_clear_btn"), QStringLiteral("sys_feature_clear"), "text");

    auto* sheet = new AppFormSheet(AppFormSheetArgs{title, zk::tr(QStringLiteral("sys_feature_sheet_note")), children, footer});
    sheet->setObjectName(QStringLiteral("sys_feature_rule_sheet"));
    QPointer<AppFormSheet> guard = sheet;
    // Sets each changing part from the state on every call, whichever value changed, so the
    // handlers need not know what depends on what. It is safe to run repeatedly because it builds
    // nothing but the badge.
    const auto draw = [s, currentBox, currentBoxRow, field, reload, clearDenied, on, off, clear] {
        const bool busy = s->busy(), reloading = s->reloading().get();
        const SysFeature* f = s->feature();
        clearLayoutLater(currentBoxRow);
        if (f) currentBoxRow->addWidget(d::cellBadge(*f, s->platform(), currentBox));
        // Hides the whole row, label included, when there is no feature to show a state for.
        currentBox->parentWidget()->setVisible(f != nullptr);
        field->setErrorText(s->error().get());
        // Locked during a write or a reload, so the text cannot change under either.
        field->setEnabled(!busy && !reloading);
        reload->setVisible(s->lowStale().get());
        reload->setEnabled(!busy && !reloading);
        reload->setText(reloading ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("sys_feature_reload")));
        clearDenied->setVisible(s->clearDenied().get());
        const FeatureRuleOp op = s->op().get();
        // Turning on or off needs a known feature as well as no running write. Clear is shown only
        // when there is a rule, so it waits for the write alone.
        on->setEnabled(!busy && f);
        // The button whose write is running shows an ellipsis; the other two keep their labels and
        // are just disabled.
        on->setText(op == FeatureRuleOp::on ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_turn_on")));
        // Hidden for a cell that is already off.
        off->setVisible(s->cellState() != SysFeatureCellState::off);
        off->setEnabled(!busy && f);
        off->setText(op == FeatureRuleOp::off ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_turn_off")));
        clear->setVisible(s->hasRule());
        clear->setEnabled(!busy);
        clear->setText(op == FeatureRuleOp::clear ? QStringLiteral("\u2026") : zk::tr(QStringLiteral("sys_feature_clear")));
    };
    s->op().changes(sheet, [draw](FeatureRuleOp) { draw(); });
    for (const auto* rx : {&s->lowStale(), &s->reloading(), &s->clearDenied()}) rx->changes(sheet, [draw](bool) { draw(); });
    s->error().changes(sheet, [draw](const QString&) { draw(); });
    // The state may have no model, and then there is no revision to follow.
    if (s->model()) s->model()->revision().changes(sheet, [draw](quint64) { draw(); });
    // Gives the new widgets their first texts and visibility; until here the reload button and the
    // denied notice have not been hidden.
    draw();
    // Kept apart from draw: done closes the sheet and leaves nothing to redraw. The guard covers a
    // sheet that is already gone.
    s->done().changes(sheet, [guard](bool done) {
        if (done && guard) guard->finish();
    });
    QObject::connect(on, &QPushButton::clicked, sheet, [s] { s->requestTurnOn(); });
    QObject::connect(off, &QPushButton::clicked, sheet, [s] { s->requestTurnOff(); });
    QObject::connect(clear, &QPushButton::clicked, sheet, [s] { s->requestClear(); });
    QObject::connect(reload, &QPushButton::clicked, sheet, [s] { s->requestReload(); });

    QCoro::Task<std::any> opened = AppFormSheet::open(sheet);
    // Asked after opening, since the entry belongs to a sheet placed in the overlay. Without an
    // entry no guard is installed.
    if (OverlayEntry* entry = OverlayHost::entryOf(sheet)) {
        // Weak, so the guard, which lives as long as the sheet, does not keep the state alive by
        // itself. A close after the state is gone is swallowed and asks nothing.
        std::weak_ptr<FeatureRuleSheetState> weak = state;
        auto* closeGuard = new d::CloseGuard(sheet, [weak] {
            if (auto st = weak.lock()) st->requestLeave();
        });
        // The entry sees Escape and clicks beside the sheet. The close button gets its own filter
        // because its clicks go to the button and not to the entry.
        entry->installEventFilter(closeGuard);
        if (QWidget* close = sheet->findChild<QWidget*>(QStringLiteral("app_form_sheet_close"))) close->installEventFilter(closeGuard);
    }
    // The state lives as long as the sheet's answer is awaited.
    return mapTask(std::move(opened), [state](std::any) {});
}

}  // namespace zk
