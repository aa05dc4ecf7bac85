/*
 * Puts form sheets on the window's overlay and implements the verdict sheet. open() creates the
 * sheet, gives it the controller, presents it and returns a task that ends when the overlay entry
 * closes. A pick in the field goes to the controller, whose revision change brings a queued redraw
 * of the fields and both buttons. The submit button also just calls the controller, and the sheet
 * finishes when the controller signals done.
 */
#include "features/staff/shop_ops/ui/shop_ops_claim_sheets.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "features/staff/shop_ops/shop_ops_claim_verdict.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Takes the sheet over. After a null return the sheet and its children are gone, so a caller may
// use neither.
OverlayEntry* shopOpsPresentSheet(AppFormSheet* sheet) {
    OverlayHost* host = OverlayHost::of(sheet);
    if (!host) {
        delete sheet;
        return nullptr;
    }
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::bottom;
    // A sheet that posts is closed by its own button, which waits for the call.
    o.barrierDismissible = false;
    o.backClosable = false;
    return host->push(sheet, o);
}

namespace shop_ops_claim_sheets_detail {

QPushButton* submitButton(const char* key) {
    auto* ok = new QPushButton;
    ok->setObjectName(QString::fromLatin1(key));
    ok->setProperty("variant", QStringLiteral("filled"));
    ok->setMinimumHeight(44);
    // busyButton() works on ok->layout() without a check, so the layout has to be there from the
    // start.
    new QHBoxLayout(ok);
    ok->layout()->setContentsMargins(0, 0, 0, 0);
    return ok;
}

// Can be called again and again: the former spinner is cleared before a new one may be added, so
// they do not pile up.
void busyButton(QPushButton* ok, const QString& label, bool busy) {
    clearLayoutLater(ok->layout());
    ok->setText(busy ? QString() : label);
    if (busy) ok->layout()->addWidget(new AppInlineSpinner);
    ok->layout()->setAlignment(Qt::AlignCenter);
    ok->setEnabled(!busy);
}

// Finds the base sheet's close button by its object name. When there is none by that name, nothing
// happens.
void closable(AppFormSheet* sheet, bool on) {
    if (auto* close = sheet->findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))) close->setEnabled(on);
}

}  // namespace shop_ops_claim_sheets_detail

// The base class needs the fields widget and the button in its arguments, before any member of
// this class exists. They are therefore made here and passed to the private constructor, which
// gives them to the base and keeps the button.
ShopOpsVerdictSheet::ShopOpsVerdictSheet(ShopOpsVerdictController& controller, QWidget* parent)
    : ShopOpsVerdictSheet(controller, new QWidget, shop_ops_claim_sheets_detail::submitButton("shopops_qr_verdict_submit"),
                          parent) {}

ShopOpsVerdictSheet::ShopOpsVerdictSheet(ShopOpsVerdictController& controller, QWidget* fields, QPushButton* ok,
                                         QWidget* parent)
    : AppFormSheet(AppFormSheetArgs{zk::tr(QStringLiteral("shopops_qr_verdict")), {}, {fields}, ok}, parent),
      m_c(controller),
      m_ok(ok) {
    setObjectName(QStringLiteral("shopops_verdict_sheet"));
    m_column = new QVBoxLayout(fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    ShopOpsVerdictController* c = &controller;
    QObject::connect(m_ok, &QPushButton::clicked, this, [c] { c->submitNow(); });
    QObject::connect(&controller, &ShopOpsVerdictController::done, this, [this] { finish(std::any(true)); });
    // Redrawn on the next turn: a change may come from inside the field being replaced.
    controller.revision().changes(this, [this](const int&) {
        // Merges the changes of one turn: of three in a row, the first sets the flag and queues a
        // redraw, and the other two return here. The queued call is bound to the sheet, so it is
        // dropped when the sheet goes first.
        if (std::exchange(m_pending, true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the redraw, so that a change made while drawing queues another
                // one instead of being lost.
                m_pending = false;
                redraw();
            },
            Qt::QueuedConnection);
    });
    // The first draw is direct, so the rows exist by the time open() fits the sheet to them.
    redraw();
}

QCoro::Task<> ShopOpsVerdictSheet::open(ShopOpsVerdictController* controller) {
    auto* sheet = new ShopOpsVerdictSheet(*controller);
    // Must come before the sheet is presented: if there is no overlay, the sheet is deleted at
    // once and takes the controller along, so the early return leaks nothing.
    controller->setParent(sheet);
    OverlayEntry* entry = shopOpsPresentSheet(sheet);
    if (!entry) return readyTask();
    AppFormSheet::fitToRows(sheet, entry);
    return overlayClosed(overlayEntryAnswer(entry));
}

// Rebuilds the fields from the controller's state alone. Whatever must survive a redraw, such as
// the picked result or its error, has to be kept in the controller.
void ShopOpsVerdictSheet::redraw() {
    namespace d = shop_ops_claim_sheets_detail;
    clearLayoutLater(m_column);
    if (!m_c.proofShown()) {
        AppNoticeArgs n;
        n.icon = AppIcon::warning;
        n.warn = true;
        n.message = zk::tr(QStringLiteral("shopops_qr_need_proof"));
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("shopops_qr_need_proof"));
        m_column->addWidget(notice);
    }
    {
        AppSelectFieldArgs<qint64> a;
        for (qint64 r : m_c.options()) a.options.push_back({r, adminShopQrResultText(r)});
        a.value = m_c.picked();
        a.label = zk::tr(QStringLiteral("shopops_qr_result"));
        a.icon = AppIcon::gavel;
        a.key = QStringLiteral("shopops_qr_result");
        a.keyPrefix = QStringLiteral("shopops_qr_result_");
        // Locked while the verdict is sent, so the shown result stays the one that was submitted.
        a.enabled = !m_c.inFlight();
        if (m_c.pickError()) a.errorText = zk::tr(QStringLiteral("shopops_err_pick"));
        ShopOpsVerdictController* c = &m_c;
        a.onChanged = [c](const qint64& r) { c->pick(r); };
        m_column->addWidget(new AppSelectField<qint64>(std::move(a)));
    }
    // Nothing is picked at first, and the effect notice is left out until then. For a picked 2 it
    // is named "shopops_qr_effect_2".
    if (m_c.picked()) {
        AppNoticeArgs n;
        n.icon = AppIcon::info;
        n.message = zk::tr(adminShopQrResultEffectKey(*m_c.picked()));
        auto* effect = new AppNotice(std::move(n));
        effect->setObjectName(QStringLiteral("shopops_qr_effect_") + QString::number(*m_c.picked()));
        m_column->addWidget(effect);
    }
    // Both buttons follow inFlight(), so when sending ends without done, the next redraw lets the
    // user submit again or close.
    d::busyButton(m_ok, zk::tr(QStringLiteral("shopops_qr_confirm_verb")), m_c.inFlight());
    d::closable(this, !m_c.inFlight());
}

}  // namespace zk
