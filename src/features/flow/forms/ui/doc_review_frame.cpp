/*
 * Builds the widgets that stand around the content of a document review and passes its approve
 * gate on to the host. renewDocReviewBody() gives an empty column, which fillDocReviewBody() fills
 * according to a snapshot of the review's state, with the retry and the content supplied as
 * callbacks. docReviewGate() turns a gate state into what the host takes, and postDocReviewGate()
 * delivers it later. No state is kept here between calls; the body pointer belongs to the caller.
 */
#include "features/flow/forms/ui/doc_review_frame.h"

#include "core/translator.h"
#include "features/flow/forms/ui/form_parts.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

QLabel* docReviewLine(const QString& text, int px, const QString& key, bool faint) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    if (faint) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, presentThemeColor().onSurfaceFaint());
        l->setPalette(pal);
    }
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

std::optional<FlowApproveGate> docReviewGate(ReviewGate g, const DocReviewKeys& keys, std::optional<FlowApproveGate> wait) {
    switch (g) {
    case ReviewGate::Stale: return FlowApproveGate{zk::tr(keys.staleKey), true, keys.staleKey};
    case ReviewGate::Missing: return FlowApproveGate{zk::tr(keys.missingKey), true, keys.missingKey};
    // May itself be empty, in which case waiting sets no gate, just like Free.
    case ReviewGate::Wait: return wait;
    case ReviewGate::Free: return std::nullopt;
    }
    // Reached only for a value that no case names; it counts as no gate.
    return std::nullopt;
}

void postDocReviewGate(QWidget* owner, FlowDetailHost& host, std::optional<FlowApproveGate> gate) {
    QPointer<QWidget> self(owner);
    // With owner as context the call is dropped if owner dies first. host is captured by
    // reference, so it must still exist whenever owner does when the timer fires; gate is a copy.
    QTimer::singleShot(0, owner, [self, &host, gate] {
        if (self) host.setApproveGate(gate);
    });
}

void fillDocReviewBody(QVBoxLayout* col, const DocReviewKeys& keys, const DocReviewBodyState& state,
                       std::function<void()> retry, const std::function<QWidget*()>& content) {
    if (!state.open) {
        col->addWidget(formNotice(zk::tr(keys.closedKey), keys.closedKey, false, AppIcon::lock));
        col->addStretch(1);
        return;
    }
    col->addWidget(formNotice(zk::tr(keys.watchKey), keys.watchKey, true, AppIcon::shield));
    // Loading has to be tested before failed: docReviewBodyState() reports failed whenever there
    // is no detail, which is also true during a first load, and the spinner would otherwise give
    // way to an error.
    if (state.loading) {
        auto* spinner = new AppInlineSpinner();
        spinner->setObjectName(keys.loadingKey);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 24, 0, 24);
        row->addStretch(1);
        row->addWidget(spinner);
        row->addStretch(1);
        col->addLayout(row);
    } else if (state.failed) {
        AppLoadFailStateArgs a;
        a.error = state.error;
        // A body that failed merely for want of a detail has no error text, so the general message
        // stands in.
        a.message = state.errorText.value_or(zk::tr(QStringLiteral("msg_load_failed")));
        a.onRetry = std::move(retry);
        a.compact = keys.compactError;
        a.messageKey = keys.errorKey;
        a.retryKey = keys.retryKey;
        col->addWidget(new AppLoadFailState(std::move(a)));
    } else {
        // content() runs only for an open review that is neither loading nor failed, so with a
        // state from docReviewBodyState() it can count on a detail.
        col->addWidget(content());
    }
    col->addStretch(1);
}

QWidget* docReviewImageFailed(const QString& message, const QString& prefix, const QString& name,
                              std::function<void()> retry) {
    AppLoadFailStateArgs a;
    a.message = message;
    a.compact = true;
    a.onRetry = std::move(retry);
    a.messageKey = prefix + QStringLiteral("_img_failed_") + name;
    a.retryKey = prefix + QStringLiteral("_img_retry_") + name;
    return new AppLoadFailState(std::move(a));
}

namespace doc_review_frame_detail {

class WaitingBox : public QWidget {
public:
    WaitingBox(QSize size, const QString& key) {
        setObjectName(key);
        setFixedSize(size);
        auto* spinner = new AppInlineSpinner({}, this);
        // No layout places the spinner, so it is centred by hand once; that holds because the box
        // has a fixed size. A box 120 wide with a spinner 20 wide puts it at x = 50.
        spinner->move((size.width() - spinner->width()) / 2, (size.height() - spinner->height()) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(box, presentThemeColor().fieldFill());
    }
};

}  // namespace doc_review_frame_detail

QWidget* docReviewImageWaiting(QSize size, const QString& key) { return new doc_review_frame_detail::WaitingBox(size, key); }

// body is the caller's own pointer, changed in place, and must be null or point to a live widget.
// The old body's children die with it, so tiles to be kept must be moved out first, as
// DocReviewTiles::keep() does.
QVBoxLayout* renewDocReviewBody(QWidget* owner, QVBoxLayout* column, QWidget*& body) {
    if (body) {
        // Deletion waits because the call may come from a button inside the old body. Until then
        // it stays in column, but a hidden widget takes no room there.
        body->hide();
        body->deleteLater();
    }
    body = new QWidget(owner);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    column->addWidget(body);
    return col;
}

}  // namespace zk
