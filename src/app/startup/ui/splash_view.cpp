/*
 * Shows one of three pages in a stacked layout, chosen afresh from the controller's state. A
 * change of the boot error or of the lock flag calls rebuild, which makes the new page, drops the
 * old one and shows the new. The view also tells the controller when it attaches and when it is
 * destroyed.
 */
#include "app/startup/ui/splash_view.h"

#include "app/startup/platform_service.h"
#include "app/startup/splash_controller.h"
#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/loading_widget.h"

#include <QLabel>
#include <QStackedLayout>

namespace zk {

SplashView::SplashView(SplashController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("splash_view"));
    if (controller) {
        controller->attachView();
        controller->bootError.changes(this, [this](const QString&) { rebuild(); });
        controller->lockUnavailable.changes(this, [this](const bool&) { rebuild(); });
        // destroyed is emitted from the QObject destructor, when the SplashView part is already
        // gone, so the lambda captures the controller and not this.
        connect(this, &QObject::destroyed, controller, [c = QPointer<SplashController>(controller)] {
            if (c) c->detachView();
        });
    }
    rebuild();
}

void SplashView::rebuild() {
    QWidget* next = nullptr;
    // No error and storage already registered means start-up is done: a blank page. No error
    // without storage means it still runs: the loading page.
    if (!m_controller || (isRegistered<StorageService>() && m_controller->bootError.get().isEmpty())) {
        next = new QWidget(this);
    } else if (m_controller->bootError.get().isEmpty()) {
        next = new LoadingWidget(QString(), this);
    } else {
        const bool lock = m_controller->lockUnavailable.get();
        AppErrorStateArgs args;
        // For an unavailable lock the error text is itself the message. Otherwise a general
        // message stands on top and the error text goes into the smaller detail label.
        args.message = lock ? m_controller->bootError.get() : zk::tr(QStringLiteral("startup_failed"));
        QPointer<SplashController> c = m_controller;
        args.onRetry = [c] {
            if (c) c->boot();
        };
        args.messageKey = QStringLiteral("startup_error_text");
        args.retryKey = QStringLiteral("startup_retry");
        if (!lock) {
            auto* detail = new QLabel(m_controller->bootError.get());
            detail->setObjectName(QStringLiteral("startup_error_detail"));
            detail->setTextFormat(Qt::PlainText);
            detail->setAlignment(Qt::AlignCenter);
            detail->setWordWrap(true);
            detail->setProperty("textRole", QStringLiteral("secondary"));
            // At most four lines.
            detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 4);
            args.extras << detail;
        }
        next = new AppErrorState(std::move(args), this);
    }
    if (m_current) {
        m_stack->removeWidget(m_current);
        // Deleted later, not at once: a retry click on this very page can lead back here while its
        // handler is still running.
        m_current->deleteLater();
    }
    m_current = next;
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
}

}  // namespace zk
