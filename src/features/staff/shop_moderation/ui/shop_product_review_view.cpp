#include "features/staff/shop_moderation/ui/shop_product_review_view.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/staff/shop_admin/shop_admin_read.h"
#include "repositories/staff/shop_admin/shop_admin_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/flow_registries.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/tap_target.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zk {

namespace shop_product_review_view_detail {

QLabel* plain(const QString& text, QWidget* parent, const QString& style, int maxLines = 0) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    if (maxLines > 0) l->setMaximumHeight(l->fontMetrics().lineSpacing() * maxLines + 2);
    return l;
}

QWidget* notice(AppIcon icon, const QString& key, bool warn, QWidget* parent, const QString& textKey = {}) {
    AppNoticeArgs n;
    n.icon = icon;
    n.warn = warn;
    n.message = zk::tr(textKey.isEmpty() ? key : textKey);
    auto* w = new AppNotice(std::move(n), parent);
    w->setObjectName(key);
    return w;
}

QString orDash(const QString& text) { return text.isEmpty() ? QStringLiteral("—") : text; }

// Drag to pan, wheel to zoom, around one picture.
class ZoomArea : public QScrollArea {
public:
    explicit ZoomArea(QWidget* image, int side, QWidget* parent) : QScrollArea(parent), m_image(image), m_side(side) {
        setFrameShape(QFrame::NoFrame);
        setAlignment(Qt::AlignCenter);
        setStyleSheet(QStringLiteral("background:black"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        image->setFixedSize(side, side);
        setWidget(image);
    }
    double scale() const { return m_scale; }

protected:
    void wheelEvent(QWheelEvent* e) override {
        const double step = e->angleDelta().y() > 0 ? 1.25 : 0.8;
        m_scale = std::clamp(m_scale * step, 1.0, 5.0);
        const int side = int(m_side * m_scale);
        m_image->setFixedSize(side, side);
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override { m_drag = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (at.x() - m_drag.x()));
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (at.y() - m_drag.y()));
        m_drag = at;
    }

private:
    QWidget* m_image;
    int m_side;
    double m_scale = 1.0;
    QPoint m_drag;
};

}  // namespace shop_product_review_view_detail

ShopProductReviewView::ShopProductReviewView(ShopProductReviewArgs args, FlowDetailHost& host, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_host(host) {
    setObjectName(QStringLiteral("shopadm_review"));
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 20, 0, 0);
    m_body->setSpacing(0);
    QPointer<ShopProductReviewView> self = this;
    m_host.watchActFailures(this, [self](const QString& key) {
        if (!self || !self->m_args.running) return;
        if (key == QLatin1String("shop.review_self") || key == QLatin1String("shop.not_found"))
            runDetached(self->load(), QStringLiteral("product review reload"));
    });
    rebuild();
}

ShopProductReviewView::~ShopProductReviewView() { m_alive.reset(); }

void ShopProductReviewView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_started || !m_args.running) return;
    m_started = true;
    runDetached(load(), QStringLiteral("product review"));
}

void ShopProductReviewView::setStopped() {
    m_args.running = false;
    m_submitted.reset();
    m_live.reset();
    m_errorText.clear();
    m_loading = false;
    rebuild();
}

QCoro::Task<> ShopProductReviewView::load() {
    if (!m_args.running || !m_args.api) co_return;
    QPointer<ShopProductReviewView> self = this;
    m_loading = true;
    m_errorText.clear();
    rebuild();
    gate();
    std::shared_ptr<ShopProductAdminApi> api = m_args.api;
    const ShopProductReviewRef ref = m_args.ref;
    QString key, failText;
    try {
        AdminProductDetail submitted = co_await api->detail(ref.merchantid, ref.productid, ref.rev);
        std::optional<AdminProductDetail> live;
        if (submitted.liveRev() > 0 && submitted.liveRev() != submitted.rev())
            live = co_await api->detail(ref.merchantid, ref.productid, submitted.liveRev());
        if (!self || !m_args.running) co_return;
        m_submitted = std::move(submitted);
        m_live = std::move(live);
        m_self = false;
        m_loading = false;
        m_failed.clear();
        m_pending.clear();
        for (const QString& k : shopReviewMediaKeys(*m_submitted)) m_pending.insert(k);
        rebuild();
        gate();
        co_return;
    } catch (const ShopAdminError& e) {
        key = e.key();
        failText = e.text();
    } catch (const std::exception&) {
        failText = zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!self || !m_args.running) co_return;
    m_submitted.reset();
    m_live.reset();
    m_loading = false;
    m_self = key == QLatin1String("shop.review_self");
    m_errorText = m_self ? zk::tr(QStringLiteral("shopadm_review_self")) : failText;
    if (key == QLatin1String("shop.not_found")) runDetached(m_host.load(), QStringLiteral("product review: instance"));
    rebuild();
    gate();
}

void ShopProductReviewView::onMedia(const QString& key, bool shown) {
    if (!m_alive) return;
    const bool wasPending = m_pending.remove(key);
    bool failedChanged = false;
    if (shown) failedChanged = m_failed.remove(key);
    else if (!m_failed.contains(key)) {
        m_failed.insert(key);
        failedChanged = true;
    }
    if (!wasPending && !failedChanged) return;
    gate();
}

void ShopProductReviewView::gate() {
    ShopReviewGateState s;
    s.selfReview = m_self;
    s.loading = m_loading;
    s.loaded = m_submitted.has_value();
    s.failedMedia = int(m_failed.size());
    s.pendingMedia = int(m_pending.size());
    const std::optional<FlowApproveGate> g = shopReviewGate(s);
    QPointer<ShopProductReviewView> self = this;
    // Never while the engine's page is being built.
    QTimer::singleShot(0, this, [self, g] {
        if (self) self->m_host.setApproveGate(g);
    });
}

void ShopProductReviewView::rebuild() {
    namespace d = shop_product_review_view_detail;
    clearLayoutLater(m_body);
    if (!m_args.running) {
        m_body->addWidget(d::notice(AppIcon::lock, QStringLiteral("shopadm_review_closed"), false, this));
        return;
    }
    if (m_loading) {
        auto* spin = new QProgressBar(this);
        spin->setObjectName(QStringLiteral("shopadm_review_loading"));
        spin->setRange(0, 0);
        spin->setTextVisible(false);
        spin->setFixedSize(48, 6);
        m_body->addWidget(spin, 0, Qt::AlignCenter);
        return;
    }
    if (m_submitted && m_errorText.isEmpty()) {
        m_body->addWidget(d::notice(AppIcon::eye, QStringLiteral("shopadm_review_logged"), true, this, QStringLiteral("shopadm_logged")));
        m_body->addWidget(content(this));
        return;
    }
    AppLoadFailStateArgs fail;
    fail.message = m_errorText.isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : m_errorText;
    fail.compact = true;
    fail.messageKey = QStringLiteral("shopadm_review_error");
    fail.retryKey = QStringLiteral("shopadm_review_retry");
    QPointer<ShopProductReviewView> self = this;
    fail.onRetry = [self] {
        if (self) runDetached(self->load(), QStringLiteral("product review retry"));
    };
    auto* w = new AppLoadFailState(std::move(fail), this);
    w->setObjectName(QStringLiteral("shopadm_review_error"));
    m_body->addWidget(w);
}

QWidget* ShopProductReviewView::content(QWidget* parent) {
    namespace d = shop_product_review_view_detail;
    namespace rd = shop_admin_read;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const AdminProductDetail& sub = *m_submitted;
    const AdminProductDetail* live = m_live ? &*m_live : nullptr;
    if (!live) {
        col->addSpacing(12);
        col->addWidget(d::notice(AppIcon::info, QStringLiteral("shopadm_review_first"), false, box));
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
    QList<ShopMedia> items = sub.media();
    items.append(sub.descMedia());
    if (items.isEmpty()) mc->addWidget(d::plain(zk::tr(QStringLiteral("shoppay_none")), media, QStringLiteral("font-size:14px;color:gray")));
    auto* wrap = new QWidget(media);
    auto* flow = new WrapLayout(wrap, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QPointer<ShopProductReviewView> self = this;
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
        a.merchantid = m_args.ref.merchantid;
        a.productid = m_args.ref.productid;
        a.admin = true;
        a.size = 96;
        a.radius = 6;
        a.ports = m_args.ports;
        const QString key = m.k;
        a.onResult = [self, key](bool shown) {
            if (self) self->onMedia(key, shown);
        };
        tc->addWidget(new ShopMediaImage(std::move(a), tap));
        tap->setOnTap([self, m] {
            if (self) self->zoom(m);
        });
        flow->addWidget(tap);
    }
    mc->addWidget(wrap);
    col->addWidget(media);
    return box;
}

void ShopProductReviewView::zoom(const ShopMedia& media) {
    RootNavigator* nav = rootNavigator();
    if (!nav) return;
    QWidget* page = makeShopReviewViewer(media, m_submitted ? m_submitted->text("title") : QString(), m_args.ref,
                                         m_args.ports, [] {
                                             if (RootNavigator* n = rootNavigator()) n->pop();
                                         });
    runDetached(nav->pushPlain(QStringLiteral("shopadm_review_viewer"), {}, page, {}), QStringLiteral("product review viewer"));
}

QWidget* makeShopReviewViewer(const ShopMedia& media, const QString& title, const ShopProductReviewRef& ref,
                              ShopMediaPorts ports, std::function<void()> onClose) {
    namespace d = shop_product_review_view_detail;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopadm_review_viewer"));
    page->setAutoFillBackground(true);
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
    a.merchantid = ref.merchantid;
    a.productid = ref.productid;
    a.admin = true;
    a.full = true;
    a.ports = ports;
    auto* image = new ShopMediaImage(std::move(a));
    // The square fits the window less a margin, never below 48.
    const QSize avail = page->screen() ? page->screen()->availableSize() : QSize(480, 800);
    const int side = std::max(48, std::min(avail.width(), avail.height()) - 32);
    col->addWidget(new d::ZoomArea(image, side, page), 1);
    return page;
}

}  // namespace zk
