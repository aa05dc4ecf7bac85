#include "app/startup/ui/splash_view.h"

#include "app/startup/splash_controller.h"
#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/loading_widget.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zk {

SplashView::SplashView(SplashController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("splash_view"));
    auto* content = new QWidget;
    m_stack = new QStackedLayout(content);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));
    controller.phase().changes(this, [this](SplashController::Phase) { rebuild(); });
    controller.bootError().changes(this, [this](const QString&) { rebuild(); });
    controller.lockUnavailable().changes(this, [this](const bool&) { rebuild(); });
    rebuild();
}

void SplashView::rebuild() {
    QWidget* next = nullptr;
    switch (m_controller.phase().get()) {
        case SplashController::Phase::ready:
            next = new QWidget;
            break;
        case SplashController::Phase::loading:
            next = new LoadingWidget(QString());
            break;
        case SplashController::Phase::failed: {
            const bool lock = m_controller.lockUnavailable().get();
            AppErrorStateArgs args;
            args.message = lock ? m_controller.bootError().get() : zk::tr(QStringLiteral("startup_failed"));
            SplashController* c = &m_controller;
            args.onRetry = [c] { c->retry(); };
            args.messageKey = QStringLiteral("startup_error_text");
            args.retryKey = QStringLiteral("startup_retry");
            if (!lock) {
                auto* detail = new QLabel(m_controller.bootError().get());
                detail->setObjectName(QStringLiteral("startup_error_detail"));
                detail->setTextFormat(Qt::PlainText);
                detail->setAlignment(Qt::AlignCenter);
                detail->setWordWrap(true);
                detail->setProperty("textRole", QStringLiteral("secondary"));
                // At most four lines.
                detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 4);
                args.extras << detail;
            }
            next = new AppErrorState(std::move(args));
            break;
        }
    }
    if (m_current) {
        m_stack->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_current = next;
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
}

}  // namespace zk
