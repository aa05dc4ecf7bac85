/*
 * Shows the form that starts a store transfer: the receiver's number, a switch and a warning. Its
 * fields are made once in the constructor, and state changes only update the error text and the
 * start button, so typed text and focus stay in place. Input goes straight to the controller,
 * which ends the sheet through closeWith.
 */
#include "features/shop/manage/ui/shop_transfer_sheet.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_answer.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

// Static, because the base class takes these widgets as arguments before the sheet itself exists;
// the private constructor then fills the fields.
ShopTransferSheet::Parts ShopTransferSheet::frame() {
    Parts p;
    p.args.title = zk::tr(QStringLiteral("shopm_transfer"));
    p.fields = new QWidget;
    p.args.children = {p.fields};
    p.start = new QPushButton(zk::tr(QStringLiteral("shopm_transfer_start")));
    p.start->setObjectName(QStringLiteral("shop_transfer_start"));
    p.start->setProperty("variant", QStringLiteral("filled"));
    p.start->setMinimumHeight(44);
    p.args.footer = p.start;
    return p;
}

ShopTransferSheet::ShopTransferSheet(ShopTransferController& controller, QWidget* parent)
    : ShopTransferSheet(controller, frame(), parent) {}

ShopTransferSheet::ShopTransferSheet(ShopTransferController& controller, Parts parts, QWidget* parent)
    : AppFormSheet(std::move(parts.args), parent), m_c(controller), m_start(parts.start) {
    setObjectName(QStringLiteral("shop_transfer_sheet"));
    auto* column = new QVBoxLayout(parts.fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    ShopTransferController* c = &controller;
    AppTextFieldArgs sn;
    sn.label = zk::tr(QStringLiteral("shopm_transfer_to"));
    sn.icon = AppIcons::themed(AppIcon::person);
    sn.fieldKey = QStringLiteral("shop_transfer_sn");
    sn.onChanged = [c](const QString& text) { c->setSn(text); };
    m_sn = new AppTextField(std::move(sn));
    // The hint asks an on-screen keyboard for digits; it doesn't filter the text, which reaches
    // setSn() as entered.
    if (QLineEdit* edit = m_sn->lineEdit()) edit->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(m_sn);
    // keepMe is read once to set the switch. From then on changes run from the switch to the
    // controller, and refresh() doesn't write it back.
    column->addWidget(shopFormSwitchRow(
        QStringLiteral("shop_transfer_keep"), zk::tr(QStringLiteral("shopm_transfer_keep")),
        controller.state().get().keepMe, [c](bool on) { c->setKeepMe(on); }, 2));
    column->addWidget(appNotice(QStringLiteral("shop_transfer_notice"),
                                controller.noticeLines().join(QLatin1Char('\n')), NoticeTone::warn)
                          .make());
    QObject::connect(m_start, &QPushButton::clicked, this, [c] { c->startNow(); });
    QPointer<ShopTransferSheet> self = this;
    QObject::connect(&controller, &ShopTransferController::closeWith, this, [self](bool started) {
        if (self) self->finish(std::any(started));
    });
    controller.state().changes(this, [this](const ShopTransferState&) { refresh(); });
    // The first call sets the error and the button from the starting state; it needs m_sn, so it
    // comes after the fields.
    refresh();
}

void ShopTransferSheet::refresh() {
    const ShopTransferState& s = m_c.state().get();
    m_sn->setErrorText(m_c.snError());
    m_start->setEnabled(!s.busy);
}

QCoro::Task<bool> ShopTransferSheet::open(ShopTransferController* controller, OverlayHost* host) {
    auto* sheet = new ShopTransferSheet(*controller);
    // The sheet's handlers hold a plain pointer to the controller, so it becomes the sheet's child
    // and lives as long as they do.
    controller->setParent(sheet);
    return overlayAnsweredTrue(AppFormSheet::open(sheet, host));
}

}  // namespace zk
