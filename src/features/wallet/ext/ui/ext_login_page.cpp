/*
 * Runs the connect flow as an overlay page and turns its end into a single ExtLoginOutcome.
 * openExtLoginPage builds the controller, moves it into a LoginPage, pushes the page and only then
 * starts the flow. Two paths finish the overlay entry: a proof reported by the controller, or the
 * back button, whose outcome is read from the controller's state at that moment. Both paths test
 * isFinished first, so whichever comes first decides the answer.
 */
#include "features/wallet/ext/ui/ext_login_page.h"

#include "core/translator.h"
#include "features/wallet/ext/ui/ext_connect_view.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace ext_login_page_detail {

// The page's widget: a bar with back and the title over the connect view; it owns its controller.
class LoginPage : public QWidget {
public:
    // Takes over the controller before the body runs, so the connect view built at the end can be
    // given a reference to it.
    LoginPage(std::unique_ptr<ExtConnectController> controller, std::function<void()> onBack)
        : m_controller(std::move(controller)) {
        setObjectName(QStringLiteral("ext_login_page"));
        setAutoFillBackground(true);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        // The same bar as the shell's pages: the back arrow, the title in the middle.
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("ext_login_bar"));
        bar->setFixedHeight(56);
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setProperty("kit", QStringLiteral("appbar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(4, 0, 12, 0);
        auto* back = new QPushButton;
        back->setObjectName(QStringLiteral("ext_login_back"));
        back->setProperty("variant", QStringLiteral("text"));
        back->setIcon(AppIcons::icon(AppIcon::back, presentThemeColor().primary()));
        back->setIconSize(QSize(24, 24));
        back->setToolTip(zk::tr(QStringLiteral("back")));
        back->setAccessibleName(zk::tr(QStringLiteral("back")));
        back->setCursor(Qt::PointingHandCursor);
        connect(back, &QPushButton::clicked, this, [onBack] { onBack(); });
        row->addWidget(back);
        auto* title = new QLabel;
        title->setObjectName(QStringLiteral("ext_login_title"));
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        title->setFont(KitTextScale::sized(title->font(), 16));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        const QString text = zk::tr(QStringLiteral("wallet_ext_connect"));
        // Elided once, at build time, with the metrics of the bold font set above; a title wider
        // than 480 pixels ends in an ellipsis and is not measured again on resize.
        title->setText(title->fontMetrics().elidedText(text, Qt::ElideRight, 480));
        row->addWidget(title, 1);
        // Blank space as wide as the back button balances the row, so the title sits near the
        // middle of the bar and not of what is left beside the button.
        row->addSpacing(back->sizeHint().width());
        col->addWidget(bar);
        col->addWidget(new ExtConnectView(*m_controller), 1);
    }
    // The body runs before the members are destroyed, so the controller still exists here; the
    // isClosed test avoids a second onClose.
    ~LoginPage() override {
        if (!m_controller->isClosed()) m_controller->onClose();
    }
    ExtConnectController& controller() const { return *m_controller; }

private:
    std::unique_ptr<ExtConnectController> m_controller;
};

}  // namespace ext_login_page_detail

ExtLoginOutcome extLoginOutcomeOnClose(const ExtConnectController& controller) {
    ExtLoginOutcome out;
    const ExtConnectState& s = controller.state().get();
    // A time-out wins over an error: with both present only timedOut is set. An error text or a QR
    // failure counts as failed even when the state itself is not ExtCError.
    if (std::holds_alternative<ExtCTimeout>(s)) out.timedOut = true;
    else if (std::holds_alternative<ExtCError>(s) || controller.errorText().get() || controller.qrFailed().get())
        out.failed = true;
    return out;
}

QCoro::Task<ExtLoginOutcome> openExtLoginPage(std::shared_ptr<ExtLoginSink> sink, ExtConnectDeps deps, OverlayHost* host) {
    namespace d = ext_login_page_detail;
    if (!host) host = OverlayHost::of();
    // Ends before a controller or page is created, so there is nothing to clean up on this path.
    if (!host || !sink) return overlayNoAnswer<ExtLoginOutcome>();
    deps.shell = nullptr;  // the shell's title stays the route page's
    ExtConnectArgs args;
    args.sink = sink;
    auto controller = std::make_unique<ExtConnectController>(std::move(deps), args);
    // Taken before the move below, which leaves the unique_ptr empty; the page owns the controller
    // from then on.
    ExtConnectController* c = controller.get();
    // The back callback is needed to build the page, but the entry exists only after the page is
    // pushed. The shared slot closes that gap, and its QPointer reads null once the entry is
    // deleted.
    auto entrySlot = std::make_shared<QPointer<OverlayEntry>>();
    auto* page = new d::LoginPage(std::move(controller), [entrySlot] {
        OverlayEntry* entry = *entrySlot;
        if (!entry || entry->isFinished()) return;
        // The cast relies on this entry's content being the LoginPage pushed below.
        const auto* p = static_cast<const d::LoginPage*>(entry->content());
        entry->finish(extLoginOutcomeOnClose(p->controller()));
    });
    OverlayOptions options;
    options.placement = OverlayOptions::Placement::fill;
    options.barrierDismissible = false;
    options.backClosable = false;  // back closes it through the page, with what it showed
    OverlayEntry* entry = host->push(page, options);
    *entrySlot = entry;
    // The flow starts after the slot is filled, so a back click already finds its entry.
    c->onInit();
    c->whenProofed([entry = QPointer<OverlayEntry>(entry)](QString proof) {

        // A proof that arrives after back has finished the entry, or after the entry is gone, is
        // dropped.
        if (entry && !entry->isFinished()) entry->finish(ExtLoginOutcome{proof, false, false});
    });
    return overlayAnswerOr<ExtLoginOutcome>(overlayEntryAnswer(entry));
}

}  // namespace zk
