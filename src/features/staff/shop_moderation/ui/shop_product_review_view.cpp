/*
 * Draws the page on which staff compare a product's submitted revision with the live one, and
 * builds the black full-size viewer for a single picture. The view owns its controller and keeps
 * no load state of its own: when the controller's shown value changes, the body is emptied and
 * drawn again from what the controller holds at that moment. Results flow back through callbacks,
 * as pictures report whether they were shown, a tap asks the controller to zoom, and the failure
 * state asks it to retry. The controller is initialised before the first draw, started on show and
 * closed before it is destroyed.
 */
#include "features/staff/shop_moderation/ui/shop_product_review_view.h"

#include "core/translator.h"
#include "features/staff/shop_moderation/shop_product_review_controller.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zk {

namespace shop_product_review_view_detail {

// Plain text format keeps product and merchant text from being read as markup. A maxLines of 0
// leaves the height free; otherwise the label is cut off at that many lines, so 6 lines with a
// spacing of 17 give a limit of 104 pixels, and longer text is clipped without an ellipsis.
QLabel* plain(const QString& text, QWidget* parent, const QString& style, int maxLines = 0) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    if (maxLines > 0) l->setMaximumHeight(l->fontMetrics().lineSpacing() * maxLines + 2);
    return l;
}

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

// Drag to pan, wheel to zoom, around one picture: a square the smaller side of
// the area less 32 points, never below 48, times the zoom.
class ZoomArea : public QScrollArea {
public:
    // The scroll area takes ownership of the image through setWidget. The scroll bars are hidden
    // but still hold the offsets that dragging changes.
    ZoomArea(QWidget* image, QWidget* parent) : QScrollArea(parent), m_image(image) {
        setFrameShape(QFrame::NoFrame);
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral("background:black"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setProperty(PullRefresh::kTakesDrag, true);  // dragged, the picture pans
        setWidget(image);
        fit();
    }

protected:
    // A new viewport size changes the base side, so the picture is fitted again at the zoom
    // already reached.
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        fit();
    }
    // A step in multiplies by 1.25 and a step out by 0.8, so one of each cancels out except at the
    // limits of 1 and 5. From 1.0, seven steps in give about 4.77 and the eighth is held at 5.0; a
    // step out from there gives 4.0. The base handler is not called, so the wheel doesn't scroll
    // as well.
    void wheelEvent(QWheelEvent* e) override {
        m_scale = std::clamp(m_scale * (e->angleDelta().y() > 0 ? 1.25 : 0.8), 1.0, 5.0);
        fit();
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override { m_drag = e->position().toPoint(); }
    // Moving the pointer 10 pixels right lowers the horizontal offset by 10, which makes the
    // picture follow the pointer. The scroll bars hold the offset within their range, so a drag
    // stops at the picture's edge and does nothing while the picture fits the viewport.
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (at.x() - m_drag.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (at.y() - m_drag.y()));
        // Each move is measured from the one before; without this the whole distance since the
        // press would be added again on every event.
        m_drag = at;
    }

private:
    // A 400 by 700 viewport gives a side of 368, and 460 at a zoom of 1.25. A viewport 60 wide
    // would give 28, which is raised to 48.
    void fit() {
        const int side = std::max(48, std::min(viewport()->width(), viewport()->height()) - 32);
        m_image->setFixedSize(int(side * m_scale), int(side * m_scale));
    }

    QWidget* m_image;
    double m_scale = 1.0;
    QPoint m_drag;
};

}  // namespace shop_product_review_view_detail

// Reparenting ties the controller's life to the view. The layout must exist before the change
// handler can run, since rebuild works on m_body, and the direct call to rebuild draws the current
// state without waiting for a change.
ShopProductReviewView::ShopProductReviewView(ShopProductReviewController* controller, ShopMediaPorts ports, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_ports(std::move(ports)) {
    setObjectName(QStringLiteral("shopadm_review"));
    controller->setParent(this);
    controller->onInit();
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 20, 0, 0);
    m_body->setSpacing(0);
    controller->shown().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

// Runs before QWidget's destructor deletes the children, so the controller still exists when it is
// closed.
ShopProductReviewView::~ShopProductReviewView() { m_controller->onClose(); }

// Called each time the page is shown, so the controller's start has to cope with being called
// again.
void ShopProductReviewView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_controller->start();
}

// The order of the checks decides which state wins: closed, then loading, then the comparison, and
// failure for whatever is left.
void ShopProductReviewView::rebuild() {
    namespace d = shop_product_review_view_detail;
    clearLayoutLater(m_body);
    ShopProductReviewController* c = m_controller;
    if (!c->running()) {
        m_body->addWidget(
            appNotice(QStringLiteral("shopadm_review_closed"), zk::tr(QStringLiteral("shopadm_review_closed")))
                .icon(AppIcon::lock)
                .make(this));
        return;
    }
    if (c->loading()) {
        auto* spin = new QProgressBar(this);
        spin->setObjectName(QStringLiteral("shopadm_review_loading"));
        // An equal minimum and maximum of 0 turns the bar into Qt's busy indicator.
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setFixedSize(48, 6);
        m_body->addWidget(spin, 0, Qt::AlignCenter);
        return;
    }
    // content() dereferences the submitted product, so it may be called only behind this check. An
    // error wins over a product already held, and the failure state is then drawn instead of the
    // comparison.
    if (c->submitted() && c->errorText().isEmpty()) {
        m_body->addWidget(appNotice(QStringLiteral("shopadm_review_logged"), zk::tr(QStringLiteral("shopadm_logged")),
                                    NoticeTone::warn)
                              .icon(AppIcon::eye)
                              .make(this));
        m_body->addWidget(content(this));
        return;
    }
    AppLoadFailStateArgs fail;
    // Also reached with neither a product nor an error text, in which case the general load
    // message is shown.
    fail.message = c->errorText().isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : c->errorText();
    fail.compact = true;
    fail.messageKey = QStringLiteral("shopadm_review_error");
    fail.retryKey = QStringLiteral("shopadm_review_retry");
    fail.onRetry = [c] { c->retry(); };
    auto* w = new AppLoadFailState(std::move(fail), this);
    w->setObjectName(QStringLiteral("shopadm_review_error"));
    m_body->addWidget(w);
}

// Needs a submitted product. A null live means there is no live revision: the notice is added, the
// heading shows a dash in its place, and the comparison helpers are given the null.
QWidget* ShopProductReviewView::content(QWidget* parent) {
    namespace d = shop_product_review_view_detail;
    namespace rd = shop_admin_read;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    ShopProductReviewController* c = m_controller;
    const AdminProductDetail& sub = *c->submitted();
    const AdminProductDetail* live = c->live() ? &*c->live() : nullptr;
    if (!live) {
        col->addSpacing(12);
        col->addWidget(appNotice(QStringLiteral("shopadm_review_first"), zk::tr(QStringLiteral("shopadm_review_first")))
                           .make(box));
    }
    QLabel* heading = d::plain(zk::tr(QStringLiteral("shopadm_review_compare"),
                                      {{QStringLiteral("rev"), QString::number(sub.rev())},
                                       {QStringLiteral("live"), live ? QString::number(live->rev()) : QStringLiteral("—")}}),
                               box, QStringLiteral("font-size:13px;font-weight:600;color:gray"));
    heading->setObjectName(QStringLiteral("shopadm_review_compare"));
    heading->setContentsMargins(0, 16, 0, 6);
    col->addWidget(heading);

    auto* diffs = new QFrame(box);
    diffs->setObjectName(QStringLiteral("shopadm_review_diffs"));
    diffs->setFrameShape(QFrame::StyledPanel);
    auto* dc = new QVBoxLayout(diffs);
    dc->setContentsMargins(12, 12, 12, 12);
    dc->setSpacing(12);
    const Json merchant = sub.merchant();
    dc->addWidget(d::plain(rd::text(rd::at(merchant, "name")) + QStringLiteral(" · ") + zk::tr(QStringLiteral("sn")) +
                               QLatin1Char(' ') + rd::text(rd::at(merchant, "owner_sn")),
                           diffs, QStringLiteral("font-size:12px;color:gray")));
    for (const ShopReviewDiff& f : shopReviewDiffs(sub, live)) {
        auto* row = new QWidget(diffs);
        row->setObjectName(QStringLiteral("shopadm_review_f_") + f.key);
        auto* rc = new QVBoxLayout(row);
        rc->setContentsMargins(0, 0, 0, 0);
        rc->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->addWidget(d::plain(f.label, row, QStringLiteral("font-size:12px;color:gray"), 1), 1);
        if (f.changed()) {
            auto* badge = new AppBadge(zk::tr(QStringLiteral("shopadm_review_changed")), BadgeTone::warn, std::nullopt, row);
            badge->setObjectName(QStringLiteral("shopadm_review_changed_") + f.key);
            head->addWidget(badge);
        }
        rc->addLayout(head);
        QLabel* value = d::plain(d::orDash(f.value), row, QStringLiteral("font-size:14px"), 6);
        value->setObjectName(QStringLiteral("shopadm_review_v_") + f.key);
        rc->addWidget(value);
        // The former value is read only for a changed field, and one that was empty is shown as a
        // dash.
        if (f.changed()) {
            QLabel* was = d::plain(zk::tr(QStringLiteral("shopadm_review_was"), {{QStringLiteral("v"), d::orDash(*f.was)}}), row,
                                   QStringLiteral("font-size:12px;color:gray"), 4);
            was->setObjectName(QStringLiteral("shopadm_review_was_") + f.key);
            rc->addWidget(was);
        }
        dc->addWidget(row);
    }
    col->addWidget(diffs);

    auto* mediaHead = new QHBoxLayout;
    QLabel* mediaTitle = d::plain(zk::tr(QStringLiteral("shopadm_review_media")), box,
                                  QStringLiteral("font-size:13px;font-weight:600;color:gray"));
    mediaTitle->setContentsMargins(0, 16, 0, 6);
    mediaHead->addWidget(mediaTitle, 1);
    if (shopReviewMediaChanged(sub, live)) {
        auto* badge = new AppBadge(zk::tr(QStringLiteral("shopadm_review_changed")), BadgeTone::warn, std::nullopt, box);
        badge->setObjectName(QStringLiteral("shopadm_review_media_changed"));
        mediaHead->addWidget(badge);
    }
    col->addLayout(mediaHead);
    auto* media = new QFrame(box);
    media->setObjectName(QStringLiteral("shopadm_review_media"));
    media->setFrameShape(QFrame::StyledPanel);
    auto* mc = new QVBoxLayout(media);
    mc->setContentsMargins(12, 12, 12, 12);
    // Description media follow the product's own in one list, and the index in the object names
    // runs across both: with three and two items, the first description item is number 3.
    QList<ShopMedia> items = sub.media();
    items.append(sub.descMedia());
    if (items.isEmpty()) mc->addWidget(d::plain(zk::tr(QStringLiteral("shoppay_none")), media, QStringLiteral("font-size:14px;color:gray")));
    auto* wrap = new QWidget(media);
    auto* flow = new WrapLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The callbacks below can outlive the controller, so they hold a guarded pointer that turns
    // null when it is deleted. They also capture copies of the media item and its key, not
    // references into the list.
    QPointer<ShopProductReviewController> self = c;
    for (int j = 0; j < items.size(); ++j) {
        const ShopMedia m = items[j];
        auto* tap = new TapTarget(wrap);
        tap->setObjectName(QStringLiteral("shopadm_review_media_") + QString::number(j));
        tap->setAccessibleName(zk::tr(QStringLiteral("shopadm_review_view_media")));
        auto* tc = new QVBoxLayout(tap);
        tc->setContentsMargins(0, 0, 0, 0);
        ShopMediaImageArgs a;
        a.media = m;
        a.name = sub.text("title");
        a.merchantid = c->ref().merchantid;
        a.productid = c->ref().productid;
        a.admin = true;
        a.size = 96;
        a.radius = 6;
        a.ports = m_ports;
        const QString key = m.k;
        a.onResult = [self, key](bool shown) {
            if (self) self->onMedia(key, shown);
        };
        tc->addWidget(new ShopMediaImage(std::move(a), tap));
        tap->setOnTap([self, m] {
            if (self) self->launch(self->zoom(m));
        });
        flow->addWidget(tap);
    }
    mc->addWidget(wrap);
    col->addWidget(media);
    return box;
}

// The page is made without a parent, so the caller has to place or delete it. The close button
// only calls onClose and does nothing if that is empty; the page doesn't remove itself.
QWidget* makeShopReviewViewer(const ShopMedia& media, const QString& title, const QString& merchantid,
                              const QString& productid, ShopMediaPorts ports, std::function<void()> onClose) {
    namespace d = shop_product_review_view_detail;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopadm_review_viewer"));
    page->setAutoFillBackground(true);
    // The selector matches the object name set above, so the two must change together; it also
    // keeps this rule from applying to the child widgets.
    page->setStyleSheet(QStringLiteral("#shopadm_review_viewer{background:black}"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* close = new QPushButton(QStringLiteral("✕"), page);
    close->setObjectName(QStringLiteral("shopadm_review_viewer_close"));
    close->setAccessibleName(zk::tr(QStringLiteral("close")));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color:white;font-size:22px;padding:8px"));
    QObject::connect(close, &QPushButton::clicked, page, [onClose] {
        if (onClose) onClose();
    });
    col->addWidget(close, 0, Qt::AlignLeft | Qt::AlignTop);
    ShopMediaImageArgs a;
    a.media = media;
    a.name = title;
    a.merchantid = merchantid;
    a.productid = productid;
    a.admin = true;
    a.full = true;
    a.ports = ports;
    // Made without a parent because ZoomArea takes ownership, and without a size because ZoomArea
    // sets one.
    auto* image = new ShopMediaImage(std::move(a));
    col->addWidget(new d::ZoomArea(image, page), 1);
    return page;
}

}  // namespace zk
