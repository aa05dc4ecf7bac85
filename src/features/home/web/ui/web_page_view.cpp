/*
 * Shows a web page's place inside the window and the bottom sheet of actions for it. The view
 * draws no web content itself: it tells its controller which rectangle of the window the content
 * may fill, and passes on when that area is hidden or shown. While the live content is not
 * visible, a still picture from the controller fills the same area. A request for more actions
 * captures that picture, builds the sheet and pushes it onto the window's overlay, and the
 * controller's open state then switches a layer that closes the sheet on a tap. Sheet callbacks
 * hold guarded pointers, because the sheet sits in the overlay and not under the page.
 */
#include "features/home/web/ui/web_page_view.h"
#include "widgets/ui/text_scale.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/home/web/web_page_controller.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_divider.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/favicon_widget.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/visibility_gate.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zk {

namespace web_page_view_detail {

// Looked up when the sheet is built, so a theme change does not recolour a sheet that is already
// open.
const ThemeColor& colors() { return presentThemeColor(); }

// Takes every press and release over the page while the sheet is open.
class TapCatcher : public QWidget {
public:
    explicit TapCatcher(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("web_tap_catcher"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    // Accepting the press keeps it from travelling on to the parent widget.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    // The tap counts on release, with no check of the position: a press that starts here and is
    // let go elsewhere still fires.
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Builds one icon-over-text button. The key is translated once, here, and the action must not be
// empty, since the click calls it unchecked.
QWidget* sheetItem(const QString& name, const QString& key, AppIcon icon, std::function<void()> action,
                   QWidget* parent) {
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setIcon(AppIcons::icon(icon, text, 26));
    b->setIconSize(QSize(26, 26));
    b->setText(zk::tr(key));
    b->setMinimumSize(76, 84);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QToolButton::clicked, b, std::move(action));
    return b;
}

}  // namespace web_page_view_detail

QWidget* buildWebMoreSheet(const QString& url, const QString& title,
                           const std::function<QWidget*(QWidget* parent)>& header, std::function<void()> reload,
                           std::function<void()> closeSheet, std::function<void()> openInBrowser) {
    namespace d = web_page_view_detail;
    // The origin is scheme plus host, without port, path or query. An address like "//host/path"
    // has a host but no scheme and gets "https"; one without a host, such as "about:blank", is
    // shown whole.
    const QUrl parsed(url);
    const QString host = parsed.isValid() ? parsed.host() : QString();
    const QString scheme = parsed.isValid() && !parsed.scheme().isEmpty() ? parsed.scheme() : QStringLiteral("https");
    const QString origin = host.isEmpty() ? url : scheme + QStringLiteral("://") + host;

    // Created without a parent, so the caller must hand it to an owner. The closeSheet and reload
    // callbacks must be set; header and openInBrowser may be empty, and a header that returns null
    // also falls back to the title and origin below.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("web_more_sheet"));
    sheet->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(20, 20, 20, 0);
    col->setSpacing(0);

    // The card of a public app open in the host stands in for the page header.
    if (QWidget* card = header ? header(sheet) : nullptr) {
        col->addWidget(card);
    } else {
        auto* pageHeader = new QHBoxLayout;
        pageHeader->setSpacing(14);
        pageHeader->addWidget(new FaviconWidget(host, scheme, nullptr, sheet));
        auto* texts = new QVBoxLayout;
        auto* titleLabel = new QLabel(sheet);
        titleLabel->setObjectName(QStringLiteral("web_more_title"));
        // The title is supplied from outside, so plain text keeps any markup in it from being
        // rendered.
        titleLabel->setTextFormat(Qt::PlainText);
        QFont tf = titleLabel->font();
        tf.setPointSizeF(KitTextScale::points(14));
        tf.setWeight(QFont::DemiBold);
        titleLabel->setFont(tf);
        // Elided only after the font is set, because the 520 pixel limit is measured with the
        // label's current metrics.
        titleLabel->setText(titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, 520));
        auto* originLabel = new QLabel(sheet);
        originLabel->setObjectName(QStringLiteral("web_more_origin"));
        originLabel->setTextFormat(Qt::PlainText);
        QFont of = originLabel->font();
        of.setPointSizeF(KitTextScale::points(12));
        originLabel->setFont(of);
        QPalette op = originLabel->palette();
        op.setColor(QPalette::WindowText, d::colors().muted());
        originLabel->setPalette(op);
        originLabel->setText(originLabel->fontMetrics().elidedText(origin, Qt::ElideRight, 520));
        texts->addWidget(titleLabel);
        texts->addWidget(originLabel);
        pageHeader->addLayout(texts, 1);
        col->addLayout(pageHeader);
    }
    col->addSpacing(20);
    col->addWidget(new AppDivider(1, 0, 0, sheet));

    auto* block = new QWidget(sheet);
    block->setObjectName(QStringLiteral("web_more_block"));
    auto* blockCol = new QVBoxLayout(block);
    blockCol->setContentsMargins(0, 0, 0, 0);
    auto* items = new QHBoxLayout;
    items->setContentsMargins(8, 12, 8, 12);
    // Wraps an item's action so that the sheet is told to close first and the action runs after
    // it. Cancel uses closeSheet alone.
    auto then = [closeSheet](std::function<void()> action) {
        return [closeSheet, action = std::move(action)] {
            closeSheet();
            action();
        };
    };
    // No share sheet on the desktop: sharing hands over the link.
    auto copy = [url] {
        if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(url);
    };
    items->addStretch();
    items->addWidget(d::sheetItem(QStringLiteral("web_more_share"), QStringLiteral("share"), AppIcon::share,
                                  then([copy] {
                                      copy();
                                      SnackbarUtil::show(Result::fromSuccess(zk::tr(QStringLiteral("copied"))));
                                  }),
                                  block));
    items->addStretch();
    items->addWidget(
        d::sheetItem(QStringLiteral("web_more_copy_link"), QStringLiteral("copy_link"), AppIcon::copy, then(copy), block));
    items->addStretch();
    items->addWidget(d::sheetItem(QStringLiteral("web_more_open_in_browser"), QStringLiteral("open_in_browser"),
                                  AppIcon::globe,
                                  then([open = std::move(openInBrowser)] {
                                      // Without a browser callback the item still closes the sheet
                                      // and does nothing more.
                                      if (open) open();
                                  }),
                                  block));
    items->addStretch();
    items->addWidget(d::sheetItem(QStringLiteral("web_more_refresh"), QStringLiteral("refresh"), AppIcon::refresh,
                                  then(std::move(reload)), block));
    items->addStretch();
    blockCol->addLayout(items);
    blockCol->addWidget(new AppDivider(1, 0, 0, block));
    auto* cancel = new QPushButton(zk::tr(QStringLiteral("cancel")), block);
    cancel->setObjectName(QStringLiteral("web_more_cancel"));
    cancel->setFlat(true);
    QFont cf = cancel->font();
    cf.setPointSizeF(KitTextScale::points(16));
    cf.setBold(true);
    cancel->setFont(cf);
    cancel->setMinimumHeight(56);
    QObject::connect(cancel, &QPushButton::clicked, cancel, closeSheet);
    blockCol->addWidget(cancel);
    col->addWidget(block);
    return sheet;
}

WebPageView::WebPageView(std::unique_ptr<WebPageController> controller, WebPageViewParts parts, QWidget* parent)
    : QWidget(parent), m_ctrl(std::move(controller)), m_parts(std::move(parts)) {
    namespace d = web_page_view_detail;
    setObjectName(QStringLiteral("web_page"));
    QPointer<WebPageView> self(this);
    connect(m_ctrl.get(), &WebPageController::moreAsked, this, &WebPageView::showMore);

    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("web_area"));
    auto* stack = new QStackedLayout(m_area);
    // StackAll lets the picture and the tap layer be visible together; the default mode would show
    // one at a time.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_snapshot = new QLabel(m_area);
    m_snapshot->setObjectName(QStringLiteral("web_snapshot"));
    m_snapshot->setAlignment(Qt::AlignCenter);
    // The pixmap is already cut to the area's size, so the label must not stretch it.
    m_snapshot->setScaledContents(false);
    QPointer<OverlayHost> overlay(m_parts.overlay);
    m_catcher = new d::TapCatcher(
        [overlay] {
            if (overlay) overlay->closeTop();
        },
        m_area);
    stack->addWidget(m_snapshot);
    stack->addWidget(m_catcher);
    // Hidden until a sheet opens, otherwise it would swallow the clicks meant for the page.
    m_catcher->hide();
    m_area->installEventFilter(this);

    auto* gate = new VisibilityGate(
        m_area,
        [self] {
            if (self) self->m_ctrl->hidden();
        },
        [self] {
            if (self) self->m_ctrl->shown();
        },
        this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(gate);

    m_ctrl->liveVisible().changes(this, [this](const bool&) { syncSnapshot(); });
    m_ctrl->shot().changes(this, [this](const QByteArray&) { syncSnapshot(); });
    m_ctrl->sheetOpen().subscribe(this, [this](const bool& open) {
        m_catcher->setVisible(open);
        // The stacked layout keeps its current widget on top, here the picture that was added
        // first, so the tap layer has to be raised.
        if (open) m_catcher->raise();
    });
    // Sets the starting picture without waiting for either value to change.
    syncSnapshot();
}

// Defined here because destroying the owned controller needs its complete type, which this file
// includes.
WebPageView::~WebPageView() = default;

// Watches the area without consuming its events. A resize also redraws the picture, whose crop
// depends on the area's size.
bool WebPageView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                              event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)) {
        report();
        if (event->type() == QEvent::Resize) syncSnapshot();
    }
    return QWidget::eventFilter(watched, event);
}

// Sends the area's rectangle in window coordinates: an 800x600 area that starts 56 pixels below
// the window's top goes out as (0, 56, 800, 600). A hidden area reports nothing.
void WebPageView::report() {
    QWidget* w = m_area->window();
    if (!w || !m_area->isVisible()) return;
    m_ctrl->placeContent(QRect(m_area->mapTo(w, QPoint(0, 0)), m_area->size()));
}

// Shows the still picture only while the live content is not visible and a shot exists; otherwise
// the label is emptied.
void WebPageView::syncSnapshot() {
    const QByteArray& shot = m_ctrl->shot().get();
    if (m_ctrl->liveVisible().get() || shot.isEmpty()) {
        m_snapshot->clear();
        return;
    }
    QImage picture;
    picture.loadFromData(shot);
    // Caps the longer side at 1080 with the proportions kept: 2160x1440 becomes 1080x720.
    if (picture.width() > 1080 || picture.height() > 1080) picture = picture.scaled(1080, 1080, Qt::KeepAspectRatio);
    // The area can have no size before its first layout; at least 1x1 keeps the scaling and
    // cropping valid.
    const QSize size = m_area->size().expandedTo(QSize(1, 1));
    // Scales until the area is covered, then cuts the overhang evenly from both sides. For an
    // 800x600 area, 1080x720 becomes 900x600 and the copy starts at x = 50, y = 0, so there are no
    // bars and no distortion.
    const QImage cover = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_snapshot->setPixmap(QPixmap::fromImage(cover.copy((cover.width() - size.width()) / 2,
                                                        (cover.height() - size.height()) / 2, size.width(),
                                                        size.height())));
}

void WebPageView::showMore() {
    // Address and title are taken once: copying and opening in the browser use the address from
    // the moment the sheet was asked for, while refresh acts on whatever the controller holds when
    // it is clicked.
    const QString url = m_ctrl->url();
    const QString title = m_ctrl->title();
    // The snapshot stands in for the live view while the sheet covers it.
    m_ctrl->captureShot();
    OverlayHost* overlay = m_parts.overlay;
    if (!overlay) return;
    QPointer<WebPageController> c(m_ctrl.get());
    QPointer<OverlayHost> o(overlay);
    QWidget* sheet = buildWebMoreSheet(
        url, title, m_parts.moreHeader,
        [c] {
            if (c) c->reload();
        },
        [o] {
            if (o) o->closeTop();
        },
        [c, url] {
            if (c) c->openInBrowser(url);
        });
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::bottom;
    // Black at alpha 102 of 255, a 40 percent dim.
    options.barrierColor = QColor(0, 0, 0, 102);
    const std::function<void()> closed = m_ctrl->sheetOpened();
    OverlayEntry* entry = overlay->push(sheet, options);
    // The callback is tied to both the end of the entry and its destruction, so an entry that is
    // deleted without finishing still reports the sheet as closed. An entry that finishes and is
    // then deleted runs it twice.
    connect(entry, &OverlayEntry::finished, entry, closed);
    connect(entry, &QObject::destroyed, closed);
}

}  // namespace zk
