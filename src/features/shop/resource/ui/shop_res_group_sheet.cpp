/*
 * Draws the group sheet from its controller's state and passes input back to it. A state change
 * queues one redraw, which rebuilds the field rows and refreshes the save button; the button
 * itself is made once and stays. The controller's closeWith finishes the sheet, and that value
 * becomes the answer open() waits for.
 */
#include "features/shop/resource/ui/shop_res_group_sheet.h"

#include "core/translator.h"
#include "features/shop/resource/shop_res_group_sheet_controller.h"
#include "features/shop/resource/shop_res_texts.h"
#include "page_parts/shop/resource/ui/shop_res_switch_row.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "services/shop/kit/ui/shop_lang_fields.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Runs before the base class exists, because AppFormSheet takes its title, children and footer as
// constructor arguments. Parts keeps fields and ok apart from args, so both pointers are still at
// hand after args has been moved into the base.
ShopResGroupSheet::Parts ShopResGroupSheet::frame(ShopResGroupSheetController& c) {
    Parts p;
    p.args.title = zk::tr(c.isNew() ? QStringLiteral("shopres_group_add") : QStringLiteral("shopres_group_edit"));
    p.args.subtitle = c.kindLabel();
    p.fields = new QWidget;
    p.args.children = {p.fields};
    p.ok = new QPushButton;
    p.ok->setObjectName(QStringLiteral("shopres_gs_ok"));
    p.ok->setProperty("variant", QStringLiteral("filled"));
    p.ok->setMinimumHeight(44);
    p.args.footer = p.ok;
    return p;
}

ShopResGroupSheet::ShopResGroupSheet(ShopResGroupSheetController& controller, QWidget* parent)
    : ShopResGroupSheet(controller, frame(controller), parent) {}

ShopResGroupSheet::ShopResGroupSheet(ShopResGroupSheetController& controller, Parts parts, QWidget* parent)
    : AppFormSheet(std::move(parts.args), parent), m_c(controller), m_fields(parts.fields), m_ok(parts.ok) {
    m_column = new QVBoxLayout(m_fields);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    new QHBoxLayout(m_ok);
    m_ok->layout()->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { m_c.saveNow(); });
    QPointer<ShopResGroupSheet> self = this;
    QObject::connect(&m_c, &ShopResGroupSheetController::closeWith, this, [self](bool result) {
        // The answer has to be wrapped as a bool, the type open() reads it back as.
        if (self) self->finish(std::any(result));
    });
    m_c.state().changes(this, [this](const ShopResGroupSheetState&) { schedule(); });
    redraw();
}

QCoro::Task<std::optional<bool>> ShopResGroupSheet::open(ShopResGroupSheetController* controller, OverlayHost* host) {
    auto* sheet = new ShopResGroupSheet(*controller);
    // The sheet holds the controller by reference, so it becomes the parent and both end together.
    // The caller must not delete the controller afterwards.
    controller->setParent(sheet);
    return overlayAnswerAs<bool>(AppFormSheet::open(sheet, host));
}

// Several state changes before the event loop runs again give one redraw. Drawing is put off
// because a change often comes from a row's own handler, and redraw() clears that row from the
// column.
void ShopResGroupSheet::schedule() {
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before drawing, so a change made during redraw() queues another pass and is
            // not lost.
            m_pending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void ShopResGroupSheet::fillFooter() {
    const ShopResGroupSheetState& s = m_c.state().get();
    shopFormClear(m_ok->layout());
    m_ok->setText(s.busy ? QString() : zk::tr(QStringLiteral("save")));
    if (s.busy) {
        m_ok->layout()->addWidget(new AppInlineSpinner);
        m_ok->layout()->setAlignment(Qt::AlignCenter);
    }
    // Disabled while busy, so a second click cannot start another save.
    m_ok->setEnabled(!s.busy && m_c.canEdit());
}

void ShopResGroupSheet::redraw() {
    redrawFormKeepingPlace(this, [this] {
        shopFormClear(m_column);
        const ShopResGroupSheetState& s = m_c.state().get();
        const bool edit = m_c.canEdit();
        QList<QWidget*> rows;
        {
            ShopLangFieldsArgs a;
            // The input controllers belong to m_c and not to the row, so they outlast the widgets
            // rebuilt here.
            a.controllers = &m_c.nameInputs();
            a.mainLang = m_c.store().lang;
            a.label = zk::tr(QStringLiteral("shopres_group_name"));
            a.icon = AppIcons::themed(AppIcon::apps);
            a.maxLength = ShopResGroupSheetController::kNameMax;
            // Held back until tried is set, so a new group's empty name is not marked as a fault
            // from the start.
            if (s.tried) a.error = shopResNameErrorText(m_c.nameErr());
            a.key = QStringLiteral("shopres_gs_name");
            a.enabled = edit;
            rows << new ShopLangFields(std::move(a));
        }
        {
            AppSelectFieldArgs<qint64> a;
            a.options = m_c.allocOptions();
            a.value = s.alloc;
            a.label = zk::tr(QStringLiteral("shopres_alloc"));
            a.icon = AppIcon::verifiedUser;
            a.key = QStringLiteral("shopres_gs_alloc");
            a.keyPrefix = QStringLiteral("shopres_gs_alloc_");
            a.enabled = edit;
            a.onChanged = [this](const qint64& mode) { m_c.setAlloc(mode); };
            rows << new AppSelectField<qint64>(std::move(a));
        }
        {
            ShopResSwitchRowArgs on;
            on.key = QStringLiteral("shopres_gs_on");
            on.title = zk::tr(QStringLiteral("shopres_enabled"));
            on.hint = zk::tr(QStringLiteral("shopres_off_effect"));
            on.on = s.on;
            on.enabled = edit;
            on.onToggle = [this](bool v) { m_c.setOn(v); };
            rows << shopResSwitchRow(std::move(on));
        }
        if (!m_c.isNew() && edit) {
            std::function<void()> del;
            // While a save or removal runs, the button gets an empty function and so cannot start
            // a removal.
            if (!s.busy) del = [this] { m_c.removeNow(); };
            auto* b = new AppRejectButton(zk::tr(QStringLiteral("shopres_group_delete")), std::move(del));
            b->setObjectName(QStringLiteral("shopres_gs_delete"));
            rows << b;
        }
        for (int i = 0; i < rows.size(); ++i) {
            // The gap goes between rows only: three rows get two gaps, and none stands above the
            // first.
            if (i > 0) m_column->addSpacing(16);
            m_column->addWidget(rows[i]);
        }
        fillFooter();
    });
}

}  // namespace zk
