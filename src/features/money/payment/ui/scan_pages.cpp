/*
 * Builds the widgets around a scan and runs the pick of a single value. ScanBarPage stacks a fixed
 * bar over a ScanView, while ScanResultView lays out its controller's text once, at construction.
 * ScanPickService makes a controller and a ScanBarPage for each request, pushes the page and
 * returns the task pushPickPage gives. A read code, the manual button and back all end a pick
 * through one shared flag, so these handlers pop the page once at most.
 */
#include "features/money/payment/ui/scan_pages.h"

#include "core/registry.h"
#include "core/translator.h"
#include "features/money/payment/scan_result_controller.h"
#include "features/money/payment/ui/scan_view.h"
#include "routing/pick_routes.h"
#include "routing/root_navigator.h"
#include "routing/ui/pick_page.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

ScanBarPage::ScanBarPage(ScanController& controller, std::function<void()> onBack, QString manualLabel,
                         std::function<void()> onManual, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scan_bar_page"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("scan_back"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::themed(AppIcon::back));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(zk::tr(QStringLiteral("back")));
    connect(back, &QToolButton::clicked, this, [onBack] {
        if (onBack) onBack();
    });
    row->addWidget(back);
    auto* title = new QLabel(bar);
    title->setObjectName(QStringLiteral("scan_title"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(KitTextScale::sized(f, 17));
    // An empty page title shows the translated "scan" instead.
    controller.pageTitle().subscribe(title, [title](const QString& t) {
        title->setText(t.isEmpty() ? zk::tr(QStringLiteral("scan")) : t);
    });
    row->addWidget(title, 1);
    // Without a label there is no manual button at all, whatever onManual holds.
    if (!manualLabel.isEmpty()) {
        auto* manual = new QPushButton(plainButtonText(manualLabel), bar);
        manual->setObjectName(QStringLiteral("scan_pick_manual"));
        manual->setFlat(true);
        manual->setMaximumWidth(120);
        connect(manual, &QPushButton::clicked, this, [onManual] {
            if (onManual) onManual();
        });
        row->addWidget(manual);
    }
    col->addWidget(bar);
    // Stretch 1 gives the scanner all the height below the 56-pixel bar.
    col->addWidget(new ScanView(controller, this), 1);
}

ScanResultView::ScanResultView(ScanResultController& controller, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("scan_result_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);
    auto* scroll = new QScrollArea(this);
    // The inner widget follows the viewport's width, so the label wraps and no horizontal bar is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* inner = new QWidget(scroll);
    auto* innerCol = new QVBoxLayout(inner);
    innerCol->setContentsMargins(0, 0, 0, 0);
    innerCol->setSpacing(12);
    AppNoticeArgs hint;
    hint.message = zk::tr(QStringLiteral("scan_result_hint"));
    auto* notice = new AppNotice(std::move(hint), inner);
    notice->setObjectName(QStringLiteral("scan_result_hint"));
    innerCol->addWidget(notice);
    auto* card = new QFrame(inner);
    card->setProperty("variant", QStringLiteral("card"));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(16, 16, 16, 16);
    auto* text = new QLabel(card);
    // A scanned text may hold anything; the label's default format would render HTML-like content
    // as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    if (controller.text().isEmpty()) {
        text->setObjectName(QStringLiteral("scan_result_empty"));
        text->setText(zk::tr(QStringLiteral("scan_result_empty")));
        text->setProperty("textRole", QStringLiteral("muted"));
    } else {
        text->setObjectName(QStringLiteral("scan_result_text"));
        text->setText(controller.text());
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFont(KitTextScale::sized(text->font(), 14));
    }
    cardCol->addWidget(text);
    innerCol->addWidget(card);
    // Takes up spare height, so a short text keeps its card at the top.
    innerCol->addStretch();
    scroll->setWidget(inner);
    col->addWidget(scroll, 1);
    auto* copy = new QPushButton(AppIcons::themed(AppIcon::copy), zk::tr(QStringLiteral("copy")), this);
    copy->setObjectName(QStringLiteral("scan_result_copy"));
    copy->setProperty("variant", QStringLiteral("filled"));
    copy->setEnabled(controller.canCopy());
    // The handler calls the controller directly, so the controller has to outlive this view.
    ScanResultController* c = &controller;
    connect(copy, &QPushButton::clicked, this, [c] { c->copy(); });
    col->addWidget(copy);
}

// scopes is kept as a pointer and must outlive the service; an empty deps gives each pick a
// default ScanDeps.
ScanPickService::ScanPickService(Registry& scopes, std::function<ScanDeps()> deps)
    : m_scopes(&scopes), m_deps(std::move(deps)) {}

QCoro::Task<std::optional<QString>> ScanPickService::pickScanValue(bool barcodes, QString manualLabel) {
    // Several pick pages never share a controller.
    const QString base = QStringLiteral("scan_pick_") + QString::number(++m_count);
    // Shared by the close and back handlers, which live on after this scope: whichever runs first
    // sets it and later ones return. A code read just as the user taps back thus cannot pop a
    // second page.
    auto done = std::make_shared<bool>(false);
    // Closes on the next turn: the controller that reported the code goes with the page.
    auto close = [done](const QString& value) {
        if (*done) return;
        *done = true;
        // value is copied into the queued call, and the navigator is looked up only when that
        // runs, as there may be none by then.
        QMetaObject::invokeMethod(
            qApp,
            [value] {
                if (RootNavigator* nav = rootNavigator()) nav->pop(value);
            },
            Qt::QueuedConnection);
    };
    ScanOptions options;
    options.onPicked = close;
    options.pickBarcodes = barcodes;
    ScanDeps deps = m_deps ? m_deps() : ScanDeps{};
    // A pick must hand the text back, not act on it, so rules the factory may have set are
    // dropped.
    deps.rules = nullptr;
    QString tag;
    // The controller goes into the registry before the page is built on it; tag starts empty and
    // is used again by pushPickPage.
    auto* controller =
        putPickController(*m_scopes, std::make_unique<ScanController>(std::move(deps), std::move(options)), base, tag);
    auto* page = new ScanBarPage(
        *controller,
        [done] {
            if (*done) return;
            *done = true;
            // Back pops at once and carries no value; a read code pops its text and the manual
            // button pops scanPickManual(), both queued.
            if (RootNavigator* nav = rootNavigator()) nav->pop();
        },
        manualLabel, [close] { close(ScanPicker::scanPickManual()); });
    return pushPickPage<QString>(*m_scopes, controller, page, tag);
}

}  // namespace zk
