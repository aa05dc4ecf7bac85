/*
 * Builds the label, page frame and loading state that the moderation pages share. frame() and
 * busy() work on the same column: the first returns its layout, the second fills it while nothing
 * is loaded.
 */
#include "features/staff/shop_moderation/ui/shop_mod_view_parts.h"

#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"

#include <QLabel>
#include <QMargins>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk::shop_mod_view_parts {

QLabel* plain(const QString& text, QWidget* parent, const QString& style, int maxLines) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(maxLines != 1);
    if (!style.isEmpty()) l->setStyleSheet(style);
    // Caps the height instead of shortening the text: 3 lines at a spacing of 17 give 17 * 3 + 2 =
    // 53 pixels, and what lies below is clipped.
    if (maxLines > 1) l->setMaximumHeight(l->fontMetrics().lineSpacing() * maxLines + 2);
    return l;
}

QVBoxLayout* frame(QWidget* self, BaseController* controller, const QString& scrollKey, QWidget* top,
                   QWidget* barTrailing, std::function<QCoro::Task<>()> refresh) {
    QScrollArea* scroll = nullptr;
    StaffPageFrameArgs a;
    a.self = self;
    a.controller = controller;
    a.scrollKey = scrollKey;
    a.barTrailing = barTrailing;
    a.top = top;
    a.margins = QMargins(0, 0, 0, 32);
    a.spacing = 0;
    a.scrollOut = &scroll;
    QVBoxLayout* body = staffPageFrame(a);
    // An empty function leaves the page without pull to refresh.
    if (refresh) new PullRefresh(scroll, std::move(refresh));
    return body;
}

void busy(QVBoxLayout* body) {
    AppLogoBusyArgs args;
    args.captionKey = QStringLiteral("loading");
    // The layout's parent widget serves as parent, so body must already be installed on a widget.
    body->addWidget(new AppLogoBusy(std::move(args), body->parentWidget()), 0, Qt::AlignCenter);
    body->addStretch(1);
}

}  // namespace zk::shop_mod_view_parts
