/*
 * Limits page content to a maximum width and centres it, in two ways. The frame widget holds its
 * child in an inner box that it places by hand, while a watcher object works out side insets for a
 * body that keeps the full width and passes them to a callback. Both look up the tree for the
 * nearest width scope, connect to its change signal, and look again when they are shown or get a
 * new parent, since the scope above them may then be another one.
 */
#include "widgets/ui/app_page_frame.h"

#include "widgets/ui/app_content_width.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace app_page_frame_detail {

AppContentWidth* nearestScope(const QWidget* w) {
    // The search starts at the parent, so a scope passed in as w does not count as its own.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* scope = qobject_cast<AppContentWidth*>(p)) return scope;
    }
    return nullptr;
}

// Watches a scrolling body: its size, its place in the tree and the content
// width above it; reports the insets when they change.
class InsetWatch : public QObject {
public:
    InsetWatch(QWidget* body, std::function<void(QMargins)> apply, double inner, bool safeVertical)
        : QObject(body), m_body(body), m_apply(std::move(apply)), m_inner(inner), m_safeVertical(safeVertical) {
        body->installEventFilter(this);
        follow();
        // Forced, so that apply runs once even when the insets are zero and equal the initial
        // m_last.
        update(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_body) {
            if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) follow();
            if (e->type() == QEvent::Resize || e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
                update(false);
        }
        // The watcher just listens; the event goes on to the body.
        return false;
    }

private:
    void follow() {
        AppContentWidth* scope = nearestScope(m_body);
        // The QPointer turns null when the scope is destroyed, so a new scope at the same address
        // is not taken for the old one.
        if (scope == m_scope) return;
        QObject::disconnect(m_watch);
        m_scope = scope;
        if (scope) m_watch = QObject::connect(scope, &AppContentWidth::widthChanged, this, [this] { update(false); });
    }
    void update(bool force) {
        // A body 1300 wide with a limit of 960 and an inner inset of 16 gets (1300 - 960) / 2 + 16
        // = 186 on both sides.
        const int side = int(std::round(AppPageFrame::sideInset(m_body, m_body->width(), m_inner)));
        // No safe area on a desktop window; safeVertical changes nothing here.
        const QMargins insets(side, 0, side, 0);
        if (!force && insets == m_last) return;
        // Stored before the call: if apply makes the body resize, the nested update finds the same
        // insets and stops there.
        m_last = insets;
        m_apply(insets);
    }

    QWidget* m_body;
    std::function<void(QMargins)> m_apply;
    double m_inner;
    bool m_safeVertical;
    QPointer<AppContentWidth> m_scope;
    QMetaObject::Connection m_watch;
    QMargins m_last;
};

}  // namespace app_page_frame_detail

AppPageFrame::AppPageFrame(QWidget* child, QMargins padding, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("app_page_frame"));
    // The box is placed by hand at the top centre: a layout would give it its
    // preferred width instead of the whole width up to the limit.
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("app_page_frame_box"));
    auto* inner = new QVBoxLayout(m_box);
    inner->setContentsMargins(padding);
    inner->setSpacing(0);
    if (child) inner->addWidget(child);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Needs m_box in place. With a limit equal to the default nothing is moved here; the first
    // resizeEvent then places the box.
    apply(maxWidthOf(this));
}

int AppPageFrame::boxWidth(int available) const {
    // A limit that is infinite, zero or negative means no limit.
    return std::isfinite(m_maxWidth) && m_maxWidth > 0 ? std::min(available, int(m_maxWidth)) : available;
}

QSize AppPageFrame::sizeHint() const { return m_box->sizeHint(); }
// A minimum width of 0 lets a narrow window squeeze the frame below its content's own minimum.
QSize AppPageFrame::minimumSizeHint() const { return QSize(0, m_box->minimumSizeHint().height()); }
bool AppPageFrame::hasHeightForWidth() const { return true; }

int AppPageFrame::heightForWidth(int w) const {
    // The height is measured at the width the box will get: offered 1400 with a limit of 960, text
    // wraps at 960.
    const int inner = boxWidth(w);
    return m_box->hasHeightForWidth() ? m_box->heightForWidth(inner) : m_box->sizeHint().height();
}

void AppPageFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = boxWidth(width());
    m_box->setGeometry((width() - w) / 2, 0, w, height());
}

double AppPageFrame::maxWidthOf(const QWidget* w) {
    if (const auto width = AppContentWidth::maybeOf(w)) return *width;
    return kDefaultMaxWidth;
}

double AppPageFrame::sideInsetFor(double maxWidth, double available, double inner) {
    const double side = std::isfinite(maxWidth) && available > maxWidth ? (available - maxWidth) / 2 : 0;
    return side + inner;
}

double AppPageFrame::sideInset(const QWidget* w, double available, double inner) {
    return sideInsetFor(maxWidthOf(w), available, inner);
}

void AppPageFrame::scroll(QWidget* body, std::function<void(QMargins)> apply, ScrollOptions options) {
    // The watcher makes itself a child of body, which deletes it. It calls apply before this
    // returns, and what apply captures must stay valid as long as body lives.
    new app_page_frame_detail::InsetWatch(body, std::move(apply), options.inner, options.safeVertical);
}

void AppPageFrame::sliver(QWidget* list, std::function<void(QMargins)> apply, double inner) {
    new app_page_frame_detail::InsetWatch(list, std::move(apply), inner, false);
}

QWidget* AppPageFrame::appBarBottom(QWidget* tabBar, QWidget* parent) {
    auto* frame = new AppPageFrame(tabBar, QMargins(), parent);
    frame->setObjectName(QStringLiteral("app_page_frame_app_bar_bottom"));
    return frame;
}

bool AppPageFrame::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) follow();
    return QWidget::event(e);
}

void AppPageFrame::follow() {
    AppContentWidth* scope = app_page_frame_detail::nearestScope(this);
    // Dropped before connecting again, or each show would add another connection to the same
    // scope.
    QObject::disconnect(m_watch);
    if (scope) m_watch = connect(scope, &AppContentWidth::widthChanged, this, [this] { apply(maxWidthOf(this)); });
    apply(maxWidthOf(this));
}

void AppPageFrame::apply(double maxWidth) {
    const bool changed = !(maxWidth == m_maxWidth);
    m_maxWidth = maxWidth;
    if (!changed) return;
    // Tells the parent layout that the height for a given width may differ now. The box is also
    // placed here, because the frame's own size may stay the same and then no resizeEvent comes.
    updateGeometry();
    const int w = boxWidth(width());
    m_box->setGeometry((width() - w) / 2, 0, w, height());
}

}  // namespace zk
