/*
 * Hangs a filter sheet from the top of the window and keeps the user's place in it while its
 * content is rebuilt. present wraps an AppFilterSheetFrame in a SheetHolder that slides it into
 * view, pushes that onto the overlay host and has HeightWatch pass the entry's height to the
 * sheet. From that height arrange decides whether the body alone scrolls or the whole column does.
 * setComponents swaps the body's widgets; it finds focus and unfolded groups again by object name,
 * so names have to stay the same between rebuilds. AppFilterChoiceFrame refills its chip grid on
 * each fold or unfold.
 */
#include "widgets/ui/app_filter_sheet.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_filter_group.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_page_frame.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zk {

namespace app_filter_sheet_detail {

constexpr int kSlideMs = 250;
constexpr double kCorner = 16;

// The overlay's content: the sheet hung from its top edge, slid down from one
// sheet-height above its place while it opens (what lies above is clipped).
class SheetHolder : public QWidget {
public:
    SheetHolder(AppFilterSheetFrame* sheet, TimeSource time) : m_sheet(sheet) {
        setObjectName(sheet->keyPrefix() + QStringLiteral("_holder"));
        // From here on the holder owns the sheet. m_shown is still 0, so the first placement puts
        // the sheet fully above the top edge.
        sheet->setParent(this);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The animation supplies nothing but a progress from 0 to 1; place turns it into a
        // position, so a resize during the slide keeps the progress reached.
        m_slide = std::make_unique<KitAnimation>(std::move(time), kSlideMs, [this](double t) {
            m_shown = t;
            place();
        });
    }
    void open() {
        // With reduced motion the end value is set at once and nothing slides.
        if (KitMotion::reduced().get()) {
            m_slide->setValue(1);
        } else {
            m_slide->animateTo(1, kSlideMs, KitAnimation::Curve::easeOut);
        }
    }
    QSize sizeHint() const override {
        // The height depends on the width, so the present width is used once there is one, and the
        // sheet's preferred width before that.
        const int w = width() > 0 ? width() : m_sheet->sizeHint().width();
        return QSize(m_sheet->sizeHint().width(), m_sheet->heightForWidth(w));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    bool event(QEvent* e) override {
        // The holder has no layout of its own. When the sheet asks for another height, the request
        // arrives here and has to be passed on by hand.
        if (e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }

private:
    void place() {
        const int h = m_sheet->heightForWidth(width());
        // Changing the height triggers resizeEvent, which calls place again; the test ends that
        // round because the height then matches.
        if (height() != h) setFixedHeight(h);
        // With a height of 400 the sheet sits at -400 when closed, at -300 with a quarter of the
        // way done and at 0 when open.
        m_sheet->setGeometry(0, int(std::lround(-h * (1 - m_shown))), width(), h);
    }

    AppFilterSheetFrame* m_sheet;
    std::unique_ptr<KitAnimation> m_slide;
    double m_shown = 0;
};

// Follows the height of the window the entry fills. Watches the entry only;
// the entry's teardown passes its events through here once it is a bare
// QObject, so the watched object is never taken as an OverlayEntry.
class HeightWatch : public QObject {
public:
    HeightWatch(OverlayEntry* entry, AppFilterSheetFrame* sheet) : QObject(sheet), m_sheet(sheet) {
        entry->installEventFilter(this);
        // The filter reports later resizes only, so the present height is handed over once by
        // hand.
        sheet->setWindowHeight(entry->height());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Resize || !m_sheet) return false;
        if (auto* w = qobject_cast<QWidget*>(watched)) m_sheet->setWindowHeight(w->height());
        // The event is only observed; returning false lets the entry handle it as usual.
        return false;
    }

private:
    QPointer<AppFilterSheetFrame> m_sheet;
};

// Takes the sheet over in either case: without a host it is deleted and null is returned, so the
// caller has to test the result and must not use the sheet after a null.
OverlayEntry* present(QWidget* context, AppFilterSheetFrame* sheet, TimeSource time) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) {
        delete sheet;
        return nullptr;
    }
    auto* holder = new SheetHolder(sheet, std::move(time));
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::top;
    // Black at alpha 102 of 255, which is 40 %, in light and dark themes alike.
    options.barrierColor = AppFilterSheetFrame::barrier(presentThemeColor());
    OverlayEntry* entry = host->push(holder, options);
    // Not stored, as the watch is a child of the sheet and goes with it.
    new HeightWatch(entry, sheet);
    QPointer<OverlayEntry> e(entry);
    // The back arrow ends the entry without setting a result here. Reset and confirm are not
    // connected, so whoever opened the sheet has to answer those signals.
    QObject::connect(sheet, &AppFilterSheetFrame::closeClicked, entry, [e] {
        if (e) e->finish();
    });
    holder->open();
    return entry;
}

QCoro::Task<std::any> answer(OverlayEntry* entry) {
    // A named awaiter: g++ 12 destroys a temporary awaiter's members twice.
    OverlayResultAwaiter awaiter{entry->outcome()};
    // The entry is not touched after this wait, only the result it produced.
    std::any result = co_await awaiter;
    co_return result;
}

void onFinished(OverlayEntry* entry, std::function<void(const std::any&)> fn) {
    QPointer<OverlayEntry> e(entry);
    // The entry is also the context object, so the connection ends with it and the callback cannot
    // run for a deleted entry.
    QObject::connect(entry, &OverlayEntry::finished, entry, [e, fn = std::move(fn)] {
        if (e) fn(e->outcome()->result);
    });
}

// The focused control among the old components, found again among the new by
// its object name (a typed box keeps its caret).
struct FocusMark {
    // An empty name means there is no focus to restore.
    QString name;
    // Stays -1 when the focused control is not a line edit.
    int cursor = -1;
};

FocusMark focusIn(const QList<QPointer<QWidget>>& components) {
    QWidget* focused = QApplication::focusWidget();
    // A control without a name could not be found again among the new components, so its focus is
    // not remembered.
    if (!focused || focused->objectName().isEmpty()) return {};
    for (const QPointer<QWidget>& c : components) {
        // Focus outside the components, on a footer button for example, yields an empty mark: that
        // control survives the rebuild and keeps its focus by itself.
        if (c && (c == focused || c->isAncestorOf(focused))) {
            auto* edit = qobject_cast<QLineEdit*>(focused);
            return {focused->objectName(), edit ? edit->cursorPosition() : -1};
        }
    }
    return {};
}

void restoreFocus(const FocusMark& mark, const QList<QPointer<QWidget>>& components) {
    if (mark.name.isEmpty()) return;
    for (const QPointer<QWidget>& c : components) {
        if (!c) continue;
        // findChild looks at descendants only, so the component's own name is compared first. The
        // first match wins and ends the search.
        QWidget* found = c->objectName() == mark.name ? c.data() : c->findChild<QWidget*>(mark.name);
        if (!found) continue;
        found->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(found); edit && mark.cursor >= 0) edit->setCursorPosition(mark.cursor);
        return;
    }
}

QToolButton* closeButton(const QString& prefix, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(prefix + QStringLiteral("_close"));
    b->setAutoRaise(true);
    b->setFixedSize(48, 48);
    b->setIconSize(QSize(22, 22));
    b->setIcon(AppIcons::icon(AppIcon::back, parent->palette().color(QPalette::WindowText), 22));
    b->setToolTip(zk::tr(QStringLiteral("back")));
    b->setAccessibleName(zk::tr(QStringLiteral("back")));
    return b;
}

}  // namespace app_filter_sheet_detail

// ---- AppFilterSheetFrame

QColor AppFilterSheetFrame::barrier(const ThemeColor&) { return QColor(0, 0, 0, 102); }

AppFilterSheetFrame::AppFilterSheetFrame(const std::optional<QString>& title, QString keyPrefix, QWidget* parent)
    : QWidget(parent), m_prefix(std::move(keyPrefix)) {
    namespace d = app_filter_sheet_detail;
    setObjectName(m_prefix + QStringLiteral("_sheet"));
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells a surrounding layout to ask heightForWidth, since the body may wrap into more rows on
    // a narrow sheet.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The parts are built once here and only moved afterwards: arrange decides which layout holds
    // the header, lines, body and footer.
    m_header = new QWidget(this);
    auto* head = new QHBoxLayout(m_header);
    head->setContentsMargins(4, 4, 4, 4);
    head->setSpacing(0);
    QToolButton* close = d::closeButton(m_prefix, m_header);
    connect(close, &QToolButton::clicked, this, &AppFilterSheetFrame::closeClicked);
    head->addWidget(close);
    // The default title applies when none is given; an empty title that is given stays empty.
    auto* titleLabel = new ElidedLabel(title.value_or(zk::tr(QStringLiteral("filter_title"))), m_header);
    titleLabel->setObjectName(m_prefix + QStringLiteral("_title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont tf = titleLabel->font();
    tf.setPointSizeF(KitTextScale::points(16));
    tf.setWeight(QFont::Bold);
    titleLabel->setFont(tf);
    head->addWidget(titleLabel, 1);
    head->addSpacing(48);  // balances the back arrow

    m_topLine = new AppDivider(1, 0, 0, this);
    m_body = new QWidget(this);
    m_body->setObjectName(m_prefix + QStringLiteral("_body"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(16, 0, 16, 16);
    m_bodyLayout->setSpacing(0);
    m_bottomLine = new AppDivider(1, 0, 0, this);

    m_footer = new QWidget(this);
    auto* foot = new QHBoxLayout(m_footer);
    foot->setContentsMargins(16, 12, 16, 12);
    foot->setSpacing(12);
    auto* reset = new QPushButton(zk::tr(QStringLiteral("filter_reset")), m_footer);
    reset->setObjectName(m_prefix + QStringLiteral("_reset"));
    reset->setProperty("variant", QStringLiteral("outlined"));
    auto* confirm = new QPushButton(zk::tr(QStringLiteral("confirm")), m_footer);
    confirm->setObjectName(m_prefix + QStringLiteral("_confirm"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    foot->addWidget(reset, 1);
    foot->addWidget(confirm, 1);
    // The buttons do no more than emit signals; neither one closes the sheet or changes a
    // component.
    connect(reset, &QPushButton::clicked, this, &AppFilterSheetFrame::resetClicked);
    connect(confirm, &QPushButton::clicked, this, &AppFilterSheetFrame::confirmClicked);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(m_prefix + QStringLiteral("_scroll"));
    // The content follows the viewport's width, so it wraps instead of running out sideways, where
    // the scroll bar is switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scrollContent = new QWidget;
    m_scrollContent->setAutoFillBackground(false);
    m_scrollLayout = new QVBoxLayout(m_scrollContent);
    m_scrollLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollLayout->setSpacing(0);
    m_scroll->setWidget(m_scrollContent);

    // The content keeps to the app's content width; the surface spans the window.
    m_column = new QWidget;
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_columnLayout->setSpacing(0);
    // Placed by hand (resizeEvent): a layout of the sheet's own would answer
    // its layouts' height for the sheet's, not the content's.
    m_frame = new AppPageFrame(m_column, QMargins(), this);
    arrange();
}

AppFilterSheetFrame::~AppFilterSheetFrame() = default;

void AppFilterSheetFrame::setWindowHeight(int height) {
    // Rounded down to whole pixels, so the sheet does not exceed its share of the window.
    const int limit = int(std::floor(FilterSheetSizes::maxHeight(height, 0)));
    if (limit == m_maxHeight) return;
    m_maxHeight = limit;
    arrange();
}

void AppFilterSheetFrame::arrange() {
    // A desktop window has no status bar above the sheet.
    const bool fixed = m_maxHeight <= 0 || FilterSheetSizes::fixedFrame(m_maxHeight, 0, KitTextScale::of(this));
    // Same form as before, but the limit may have changed, and with it the height the sheet asks
    // for. m_arranged lets the very first call through whatever m_fixed holds.
    if (m_arranged && fixed == m_fixed) {
        updateGeometry();
        return;
    }
    m_arranged = true;
    m_fixed = fixed;
    // Both layouts are emptied before either is filled, because the header, lines, body and footer
    // change from one to the other between the two forms.
    for (QVBoxLayout* layout : {m_columnLayout, m_scrollLayout}) takeLayoutWidgets(layout);
    if (fixed) {
        // Only the body scrolls.
        m_columnLayout->addWidget(m_header);
        m_columnLayout->addWidget(m_topLine);
        // The scroll area takes the height left over by the header, lines and footer, so those
        // stay in view.
        m_columnLayout->addWidget(m_scroll, 1);
        m_columnLayout->addWidget(m_bottomLine);
        m_columnLayout->addWidget(m_footer);
        m_scrollLayout->addWidget(m_body);
    } else {
        // Too little room: header, body and buttons scroll as one column.
        m_columnLayout->addWidget(m_scroll, 1);
        for (QWidget* w : {m_header, m_topLine, m_body, m_bottomLine, m_footer}) m_scrollLayout->addWidget(w);
    }
    // Takes up spare height below the content, which would otherwise be spread among the widgets.
    m_scrollLayout->addStretch(1);
    updateGeometry();
}

void AppFilterSheetFrame::setComponents(const QList<QWidget*>& components) {
    namespace d = app_filter_sheet_detail;
    // Read before anything is removed, because hiding the old components takes the focus away from
    // them.
    const d::FocusMark mark = d::focusIn(m_components);
    // What the user unfolded stays unfolded, and the body stays where it was scrolled.
    QMap<QString, bool> unfolded;
    for (const QPointer<QWidget>& c : std::as_const(m_components)) {
        if (!c) continue;
        QList<AppFilterChoiceFrame*> choices = c->findChildren<AppFilterChoiceFrame*>();
        // findChildren does not include the component itself, which may be a choice group too.
        if (auto* self = qobject_cast<AppFilterChoiceFrame*>(c.data())) choices.prepend(self);
        // Groups are told apart by object name; of two with the same name the later state would
        // stand for both.
        for (AppFilterChoiceFrame* choice : choices) unfolded.insert(choice->objectName(), choice->isOpen());
    }
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Old components go on the next turn: the tap that changed the draft may
    // still be running in one of them.
    for (const QPointer<QWidget>& c : std::as_const(m_components)) {
        if (!c) continue;
        // Out of the layout at once, so an old component no longer adds to the body's height while
        // it waits for deletion.
        m_bodyLayout->removeWidget(c);
        c->hide();
        c->deleteLater();
    }
    m_components.clear();
    for (QWidget* c : components) {
        // Null entries are left out, so a page can pass a list with gaps for components it does
        // not show.
        if (!c) continue;
        m_bodyLayout->addWidget(c);
        c->show();  // now, so the focus can go back into it
        m_components.append(c);
    }
    for (const QPointer<QWidget>& c : std::as_const(m_components)) {
        QList<AppFilterChoiceFrame*> choices = c->findChildren<AppFilterChoiceFrame*>();
        if (auto* self = qobject_cast<AppFilterChoiceFrame*>(c.data())) choices.prepend(self);
        for (AppFilterChoiceFrame* choice : choices) {
            // The carried state also wins over the constructor's choice to open: a group the user
            // folded is folded again even if a chosen option lies beyond the limit. A group not
            // seen before keeps its own state.
            if (const auto it = unfolded.constFind(choice->objectName()); it != unfolded.constEnd()) choice->setOpen(*it);
        }
    }
    // After the unfolding, since setOpen rebuilds the chips: a focus set earlier could sit on a
    // chip about to be replaced, or look for one not made yet.
    d::restoreFocus(mark, m_components);
    updateGeometry();
    // The new body is laid out on the next turn; the position is put back then too.
    m_scroll->verticalScrollBar()->setValue(scrolled);
    QPointer<QScrollArea> scroll(m_scroll);
    QTimer::singleShot(0, m_scroll, [scroll, scrolled] {
        if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
    });
}

int AppFilterSheetFrame::naturalHeight(int width) const {
    const auto heightOf = [width](const QWidget* w) {
        return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    };
    // The two ones are the divider lines. A header of 56, a body of 300 and a footer of 60 give
    // 418.
    return heightOf(m_header) + 1 + heightOf(m_body) + 1 + heightOf(m_footer);
}

int AppFilterSheetFrame::heightForWidth(int width) const {
    // The content is no wider than the page frame allows, so on a wide window the height is worked
    // out for that width and not for the sheet's.
    const int natural = naturalHeight(std::min(width, int(AppPageFrame::maxWidthOf(this))));
    // A limit of 0 or less means none is known yet. With a limit of 600 a natural height of 900
    // becomes 600 and the rest scrolls.
    return m_maxHeight > 0 ? std::min(natural, m_maxHeight) : natural;
}

QSize AppFilterSheetFrame::sizeHint() const {
    const int w = std::max(minimumWidth(), 360);
    return QSize(w, heightForWidth(w));
}

// The width may shrink to nothing, but the height is held, so a layout does not press the sheet
// below what it asks for.
QSize AppFilterSheetFrame::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

bool AppFilterSheetFrame::event(QEvent* e) {
    // A new body (or a text scale) changes the height the sheet asks for.
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(e);
}

void AppFilterSheetFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_frame->setGeometry(rect());
    // The wanted height depends on the width alone. Asking again after a change of height would
    // start a new layout round for nothing.
    if (e->size().width() != e->oldSize().width()) updateGeometry();
}

void AppFilterSheetFrame::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    const double c = app_filter_sheet_detail::kCorner;
    // Square at the top edge, round at the two bottom corners.
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - c);
    // The curve's control point is the square corner itself. What lies outside the path stays
    // unpainted, so the barrier shows through at the rounded corners.
    path.quadTo(r.bottomRight(), QPointF(r.right() - c, r.bottom()));
    path.lineTo(r.left() + c, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - c));
    path.closeSubpath();
    p.fillPath(path, tc.surface());
}

// ---- AppFilterChoiceFrame

AppFilterChoiceFrame::AppFilterChoiceFrame(Args args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    // setComponents uses this name to carry the fold state over, so each group in a sheet needs a
    // prefix of its own.
    setObjectName(m_args.keyPrefix + QStringLiteral("group"));
    // Open from the start when a chosen option lies beyond the folded ones.
    for (int i = m_args.foldLimit; i < m_args.options.size(); ++i) {
        if (m_args.selected && m_args.selected(i)) {
            m_open = true;
            break;
        }
    }
    m_grid = new QWidget;
    m_gridBox = new QVBoxLayout(m_grid);
    m_gridBox->setContentsMargins(0, 0, 0, 0);
    // A group with nothing to fold gets no button, and syncFold returns early without one.
    if (foldable()) {
        m_fold = new QPushButton;
        m_fold->setObjectName(m_args.keyPrefix + QStringLiteral("fold"));
        m_fold->setProperty("variant", QStringLiteral("text"));
        m_fold->setProperty("compact", true);
        // The arrow after the label.
        m_fold->setLayoutDirection(Qt::RightToLeft);
        m_fold->setIconSize(QSize(18, 18));
        QFont f = m_fold->font();
        f.setPointSizeF(KitTextScale::points(12));
        m_fold->setFont(f);
        connect(m_fold, &QPushButton::clicked, this, [this] { toggleFold(); });
    }
    AppFilterGroupArgs group;
    group.title = m_args.title;
    group.summary = zk::tr(m_args.multiple ? QStringLiteral("filter_multi") : QStringLiteral("filter_single"));
    group.action = m_fold;
    group.child = m_grid;
    group.first = m_args.first;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new AppFilterGroup(std::move(group)));
    // Called directly, because setOpen returns early when the state does not change and would
    // leave the grid empty.
    syncFold();
    fillChips();
}

bool AppFilterChoiceFrame::foldable() const { return filterChoiceFoldable(int(m_args.options.size()), m_args.foldLimit); }

int AppFilterChoiceFrame::shownCount() const {
    // Uses the same option count and limit as foldable, so the button and the number of chips
    // follow the same inputs.
    return filterChoiceShown(int(m_args.options.size()), m_open, m_args.foldLimit);
}

void AppFilterChoiceFrame::toggleFold() { setOpen(!m_open); }

void AppFilterChoiceFrame::setOpen(bool open) {
    // A group that cannot be folded ignores the call, so setComponents may pass a state to any
    // group it finds.
    if (!foldable() || open == m_open) return;
    m_open = open;
    syncFold();
    fillChips();
}

void AppFilterChoiceFrame::syncFold() {
    if (!m_fold) return;
    m_fold->setText(zk::tr(m_open ? QStringLiteral("filter_collapse") : QStringLiteral("filter_expand")));
    QPixmap arrow = AppIcons::pixmap(AppIcon::arrowDownward, presentThemeColor().primary(), 18, devicePixelRatioF());
    // The same downward arrow turned by half a circle points up while the group is open.
    if (m_open) arrow = arrow.transformed(QTransform().rotate(180));
    m_fold->setIcon(QIcon(arrow));
}

void AppFilterChoiceFrame::fillChips() {
    // The chips are made anew each time, so a pointer to one must not be kept across a fold.
    clearLayoutLater(m_gridBox);
    QList<QWidget*> chips;
    const int shown = shownCount();
    for (int i = 0; i < shown; ++i) {
        const Option& o = m_args.options.at(i);
        // The selection is asked for while the chip is built. A tap does not change the chip's
        // look by itself; the new state shows once the chips are built again.
        const bool selected = m_args.selected && m_args.selected(i);
        // The index is copied into the handler. The chips shown are the first ones of the options,
        // so it is valid for the full list, folded or not.
        auto* chip = new AppFilterChip(o.label, selected, [this, i] {
            if (m_args.tap) m_args.tap(i);
        });
        chip->setObjectName(o.key);
        chips.append(chip);
    }
    m_gridBox->addWidget(new AppFilterChipGrid(chips, 3));
}

}  // namespace zk
