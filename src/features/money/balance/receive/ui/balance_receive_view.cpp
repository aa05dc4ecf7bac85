/*
 * Draws the receive page and its two sheets from the controller's current values. A change in a
 * watched value queues one rebuild, which replaces the page's content with the body for the chosen
 * kind and puts the method bar below it. Taps go back to the controller, whose changed values then
 * bring the next redraw. The method sheet closes before it acts, whereas the amount sheet stays
 * open until the controller reports that the code was issued. The regions a code is saved from are
 * handed to the controller on each redraw, so they must be withdrawn before their widgets go.
 */
#include "features/money/balance/receive/ui/balance_receive_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/money/balance/receive/balance_receive_controller.h"
#include "features/money/balance/receive/receive_names.h"
#include "models/money/balance/balance_values.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_circle_entry.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/visibility_gate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace balance_receive_view_detail {

// Builds the text labels of the page and sheets. Zero points keeps the default size, and bold
// works with or without a size.
QLabel* label(const QString& text, const QString& key, const QString& role = {}, double points = 0, bool bold = false) {
    auto* l = new QLabel(text);
    l->setObjectName(key);
    // Names, remarks and payees come from data; the default auto format would render text that
    // looks like HTML as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!role.isEmpty()) l->setProperty("textRole", role);
    if (points > 0 || bold) {
        QFont f = points > 0 ? KitTextScale::sized(l->font(), points) : l->font();
        f.setBold(bold);
        l->setFont(f);
    }
    return l;
}

QFont mono(QFont base, bool bold) {
    base.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                      QStringLiteral("Roboto Mono")});
    // Lets the platform pick a fixed-width font when none of the named families is installed.
    base.setStyleHint(QFont::Monospace);
    base.setBold(bold);
    return KitTextScale::sized(base, 16);
}

// An empty onTap gives a disabled button, which is how callers switch off an action that is not
// available yet.
QPushButton* button(const QString& textKey, const QString& key, std::function<void()> onTap,
                    const QString& variant = QStringLiteral("outlined")) {
    auto* b = new QPushButton(zk::tr(textKey));
    b->setObjectName(key);
    b->setProperty("variant", variant);
    // Must come before the connect below, which moves onTap away and leaves nothing reliable to
    // test.
    b->setEnabled(static_cast<bool>(onTap));
    if (onTap) QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// A missing factory, or one that returns null, yields an empty 40 by 40 widget, so the text beside
// it keeps its place.
QWidget* kindIcon(const ReceiveViewParts& parts, const PayMethodKind& kind) {
    QWidget* icon = parts.kindIcon ? parts.kindIcon(kind) : nullptr;
    if (!icon) {
        icon = new QWidget;
        icon->setFixedSize(40, 40);
    }
    return icon;
}

// The method bodies' head: the kind's icon and the name, with a subtitle.
QWidget* head(const ReceiveViewParts& parts, const PayMethodKind& kind, const QString& name, const QString& subtitle) {
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(kindIcon(parts, kind));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    QLabel* n = label(name, QStringLiteral("balance_receive_pm_name"), {}, 16, true);
    // The name stays on one line; label() turns wrapping on by default.
    n->setWordWrap(false);
    col->addWidget(n);
    // An empty subtitle adds no label and so no gap. qrBody and bankBody both pass an empty one.
    if (!subtitle.isEmpty()) col->addWidget(label(subtitle, QStringLiteral("balance_receive_pm_sub"), QStringLiteral("secondary")));
    row->addLayout(col, 1);
    return w;
}

// A caption over its value.
QWidget* field(const QString& captionKey, QWidget* value, QWidget* trailing = nullptr) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    // The object name is built from the translation key, so renaming a key also renames the
    // widget.
    QLabel* caption = label(zk::tr(captionKey), QStringLiteral("field_") + captionKey, QStringLiteral("secondary"), 12);
    caption->setWordWrap(false);
    col->addWidget(caption);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The value takes the spare width, which pushes a badge or copy button to the right edge.
    row->addWidget(value, 1);
    if (trailing) row->addWidget(trailing);
    col->addLayout(row);
    return w;
}

// The solid square a code is drawn on and saved from.
QWidget* codeRegion(const QList<QWidget*>& children, const QString& key) {
    auto* region = new QFrame;
    region->setObjectName(key);
    region->setProperty("variant", QStringLiteral("codeRegion"));
    // A plain child widget does not paint its own background; without this the white set below
    // would not be filled in.
    region->setAutoFillBackground(true);
    // A code reads only dark on light, whatever the theme.
    QPalette p = region->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    region->setPalette(p);
    auto* col = new QVBoxLayout(region);
    // The margin leaves a white border around the code, which scanners need to find its edges.
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    for (QWidget* c : children) col->addWidget(c, 0, Qt::AlignHCenter);
    return region;
}

// onTap must be set here: unlike button(), this connects it without a check, and calling an empty
// std::function throws.
QWidget* copyButton(const QString& tipKey, const QString& key, std::function<void()> onTap) {
    auto* b = new QPushButton(AppIcons::themed(AppIcon::copy), QString());
    b->setObjectName(key);
    b->setToolTip(zk::tr(tipKey));
    // The button has an icon and no text, so the tooltip's words also serve as its name for screen
    // readers.
    b->setAccessibleName(zk::tr(tipKey));
    b->setProperty("variant", QStringLiteral("text"));
    QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// Placed at the top of both qrBody and bankBody, the two bodies that show a user's own payment
// method.
QWidget* offNotice() {
    AppNoticeArgs args;
    args.icon = AppIcon::warning;
    args.warn = true;
    args.message = zk::tr(QStringLiteral("balance_off_platform"));
    auto* n = new AppNotice(std::move(args));
    n->setObjectName(QStringLiteral("balance_receive_off_notice"));
    return n;
}

}  // namespace balance_receive_view_detail

// Lays out a fixed frame once, then leaves all later drawing to rebuild(), which touches nothing
// but m_content.
BalanceReceiveView::BalanceReceiveView(BalanceReceiveController& controller, ReceiveViewParts parts, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_parts(std::move(parts)) {
    setObjectName(QStringLiteral("balance_receive_view"));
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    BalanceReceiveController* c = &controller;
    // Reports to the controller when the page is covered or uncovered. It has no height, and it
    // sits outside m_content so that a rebuild does not destroy it.
    auto* gate = new VisibilityGate(new QWidget, [c] { c->onCovered(); }, [c] { c->onUncovered(); });
    gate->setFixedHeight(0);
    col->addWidget(gate);
    m_content = new QWidget;
    auto* contentCol = new QVBoxLayout(m_content);
    contentCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_content, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, page, this));

    // Generic because the watched values have different types; the new value is ignored, since
    // rebuild() reads everything afresh. A body that starts reading another value needs a line
    // here, unless that value changes together with a watched one.
    auto again = [this](const auto&) { rebuildSoon(); };
    controller.phase().changes(this, again);
    controller.staticCode().changes(this, again);
    controller.amountCode().changes(this, again);
    controller.secondsLeft().changes(this, again);
    controller.resetting().changes(this, again);
    controller.choice().changes(this, again);
    controller.cryptoPane().changes(this, again);
    controller.qrPhase().changes(this, again);
    controller.cardNo().changes(this, again);
    controller.cardLoading().changes(this, again);
    // The first drawing is done at once, so the page is not empty until something changes.
    rebuild();
}

BalanceReceiveView::~BalanceReceiveView() = default;

// Merges several changes in one turn of the event loop into a single rebuild. The delay also
// matters for taps: a button's handler may change a watched value, and the button should not be
// replaced while its own click is still running.
void BalanceReceiveView::rebuildSoon() {
    if (m_queued) return;
    m_queued = true;
    // With this as context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before rebuilding, so a change made during the rebuild queues another one
        // instead of being lost.
        m_queued = false;
        rebuild();
    });
}

// Replaces the whole content from the controller's values. Order matters: the old widgets are
// cleared and both regions withdrawn first, then a body may register its new region, then the
// method bar is added underneath.
void BalanceReceiveView::rebuild() {
    namespace d = balance_receive_view_detail;
    QLayout* col = m_content->layout();
    clearLayoutLater(col);
    // The controller would otherwise keep pointing at widgets that are being removed.
    // platformCard() and qrBody() set their own region again; the other bodies leave both null.
    m_controller.setCodeRegion(nullptr);
    m_controller.setMethodQrRegion(nullptr);
    if (m_controller.phase().get() == BalancePagePhase::loading) {
        AppLogoBusyArgs busy;
        busy.caption = zk::tr(QStringLiteral("loading"));
        auto* logo = new AppLogoBusy(std::move(busy));
        logo->setObjectName(QStringLiteral("balance_receive_loading"));
        col->addWidget(logo);
        // While loading there is no method bar either, so the method cannot be changed from the
        // page yet.
        return;
    }
    QWidget* body = nullptr;
    const ReceiveChoice& choice = m_controller.choice().get();
    switch (choice.kind) {
    case ReceiveKind::crypto: {
        const auto& account = m_controller.cryptoPane().get();
        // Without an account or a pane factory the body is an empty widget, so body is not null
        // when it is named and added.
        body = account && m_parts.cryptoPane ? m_parts.cryptoPane(*account) : new QWidget;
        body->setObjectName(QStringLiteral("balance_receive_crypto"));
        break;
    }
    // bankBody() and qrBody() dereference choice.method without a test, so a choice of either kind
    // must carry a method.
    case ReceiveKind::bank: body = bankBody(); break;
    case ReceiveKind::qr: body = qrBody(); break;
    case ReceiveKind::platform:
        // The error phase matters to the platform code alone; the other kinds are drawn as usual,
        // and the method bar stays so the user can switch to them.
        if (m_controller.phase().get() == BalancePagePhase::error) {
            BalanceReceiveController* c = &m_controller;
            AppErrorStateArgs args;
            args.onRetry = [c] { c->retryStatic(); };
            body = new AppErrorState(std::move(args));
            body->setObjectName(QStringLiteral("balance_receive_error"));
        } else {
            body = platformCard();
        }
        break;
    }
    col->addWidget(body);
    // The cast holds because the constructor gave m_content a QVBoxLayout. The stretch gives the
    // body the free height and keeps the method bar at the bottom.
    static_cast<QVBoxLayout*>(col)->setStretchFactor(body, 1);
    col->addWidget(methodBar());
}

// Draws the user's own code, either the open one or one with a fixed amount. The same layout
// serves both: the amount, the line under the code and the first action differ.
QWidget* BalanceReceiveView::platformCard() {
    namespace d = balance_receive_view_detail;
    BalanceReceiveController* c = &m_controller;
    const BalancePeer& me = m_controller.me();
    auto* who = new QWidget;
    auto* whoRow = new QHBoxLayout(who);
    whoRow->setContentsMargins(0, 0, 0, 0);
    // Optional: without an avatar factory the name stands alone.
    if (m_parts.avatar) whoRow->addWidget(m_parts.avatar(me));
    // A user without a name is shown by sn.
    QLabel* name = d::label(me.name.isEmpty() ? me.sn : me.name, QStringLiteral("balance_receive_name"), {}, 16, true);
    whoRow->addWidget(name);
    QList<QWidget*> inRegion{who};
    auto* qr = new AppQrImage(m_controller.content(), 236);
    qr->setObjectName(QStringLiteral("balance_receive_qr"));
    inRegion << qr;
    const auto& amountCode = m_controller.amountCode().get();
    const auto& amount = m_controller.amount().get();
    // Both the issued code and its amount are needed; with one missing the card is drawn as the
    // open code, which also keeps the dereferences of amount below valid.
    const bool active = amountCode && amount;
    if (active) {
        QLabel* a = d::label(balanceAssetText(amount->amount, amount->asset), QStringLiteral("balance_receive_amount"),
                             {}, 20, true);
        // Amount and remark go inside the region, not below it, so they belong to the picture that
        // is saved.
        inRegion << a;
        if (!amount->remark.isEmpty()) inRegion << d::label(amount->remark, QStringLiteral("balance_receive_remark"));
    }
    QWidget* region = d::codeRegion(inRegion, QStringLiteral("balance_receive_code_region"));
    m_controller.setCodeRegion(region);
    // The countdown is redrawn through secondsLeft, which is watched, so no timer is needed here.
    // It stays outside the region and thus out of the saved picture.
    QLabel* line = active ? d::label(zk::tr(QStringLiteral("balance_receive_expire_in"),
                                            {{QStringLiteral("s"), QString::number(m_controller.secondsLeft().get())}}),
                                     QStringLiteral("balance_receive_left"), QStringLiteral("secondary"))
                          : d::label(zk::tr(QStringLiteral("balance_receive_hint")), QStringLiteral("balance_receive_hint"),
                                     QStringLiteral("secondary"));
    line->setAlignment(Qt::AlignHCenter);
    auto* card = new AppFormCard({region, line});
    card->setObjectName(QStringLiteral("balance_receive_card"));

    QList<QWidget*> entries;
    AppCircleEntryArgs first;
    // The first entry changes with the state: clear when an amount is set, otherwise open the
    // amount sheet.
    if (active) {
        first.icon = AppIcon::removeCircle;
        first.label = zk::tr(QStringLiteral("balance_receive_clear_amount"));
        first.key = QStringLiteral("balance_receive_clear");
        first.onTap = [c] { c->clearAmount(); };
    } else {
        first.icon = AppIcon::edit;
        first.label = zk::tr(QStringLiteral("balance_receive_set_amount"));
        first.key = QStringLiteral("balance_receive_set");
        first.onTap = [this] { setAmount(); };
    }
    entries << new AppCircleEntry(std::move(first));
    AppCircleEntryArgs save;
    save.icon = AppIcon::download;
    save.label = zk::tr(QStringLiteral("balance_receive_save"));
    save.key = QStringLiteral("balance_receive_save");
    save.onTap = [c] { c->save(); };
    entries << new AppCircleEntry(std::move(save));
    AppCircleEntryArgs reset;
    reset.icon = AppIcon::refresh;
    reset.label = zk::tr(QStringLiteral("balance_receive_reset"));
    reset.key = QStringLiteral("balance_receive_reset");
    // During a reset onTap stays empty and the entry shows as busy, so a second tap has nothing to
    // run.
    if (!m_controller.resetting().get()) reset.onTap = [c] { c->reset(); };
    reset.busy = m_controller.resetting().get();
    entries << new AppCircleEntry(std::move(reset));
    auto* body = new AppFormBody({card, new AppCircleEntryRow(entries)});
    body->setObjectName(QStringLiteral("balance_receive_page"));
    return body;
}

// Draws a saved QR payment method. The phase picks what fills the code region, while the head,
// payee and save button are laid out the same way each time.
QWidget* BalanceReceiveView::qrBody() {
    namespace d = balance_receive_view_detail;
    BalanceReceiveController* c = &m_controller;
    // Refers into the controller's current choice, so it is used while building and not captured
    // by any tap handler.
    const BalancePayMethod& m = *m_controller.choice().get().method;
    QWidget* area = nullptr;
    const QString content = m_controller.qrContent().get();
    // Draws a new code from the text content, with a note saying so. It captures by reference,
    // which is fine because it runs before this function returns.
    auto redrawn = [&] {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        auto* code = new AppQrImage(content, 236);
        code->setObjectName(QStringLiteral("balance_receive_pm_qr_redraw"));
        col->addWidget(code, 0, Qt::AlignHCenter);
        QLabel* note = d::label(zk::tr(QStringLiteral("balance_receive_qr_redrawn")),
                                QStringLiteral("balance_receive_pm_qr_redrawn_note"), QStringLiteral("secondary"));
        col->addWidget(note);
        w->setObjectName(QStringLiteral("balance_receive_pm_qr_redrawn"));
        return w;
    };
    auto error = [&](const QString& key) {
        AppErrorStateArgs args;
        args.compact = true;
        args.message = zk::tr(QStringLiteral("balance_receive_qr_none"));
        // This closure outlives the function, so it holds a copy of the controller pointer and not
        // a reference to the local.
        args.onRetry = [c] { c->retryQr(); };
        auto* e = new AppErrorState(std::move(args));
        e->setObjectName(key);
        return e;
    };
    switch (m_controller.qrPhase().get()) {
    case ReceiveQrPhase::none:
        // An empty placeholder, so the region below still has a child to lay out.
        area = new QWidget;
        area->setObjectName(QStringLiteral("balance_receive_pm_qr_none"));
        break;
    case ReceiveQrPhase::loading:
        area = new AppInlineSpinner;
        area->setObjectName(QStringLiteral("balance_receive_pm_qr_loading"));
        // Holds some height for the spinner, so the card is not flat while the picture loads.
        area->setMinimumHeight(160);
        break;
    case ReceiveQrPhase::error: area = error(QStringLiteral("balance_receive_pm_qr_error")); break;
    case ReceiveQrPhase::ready: {
        const QImage& image = m_controller.qrImage();
        // Ready without a usable picture: the code is drawn from its text if there is any,
        // otherwise the error with retry is shown.
        if (image.isNull()) {
            area = content.isEmpty() ? static_cast<QWidget*>(error(QStringLiteral("balance_receive_pm_qr_bad"))) : redrawn();
            break;
        }
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("balance_receive_pm_qr_ready"));
        // Scales down to 360 high and keeps the proportions: 900 by 1200 becomes 270 by 360. A
        // smaller picture is left as it is, since enlarging would blur it.
        picture->setPixmap(QPixmap::fromImage(image.height() > 360 ? image.scaledToHeight(360, Qt::SmoothTransformation) : image));
        area = picture;
        break;
    }
    case ReceiveQrPhase::redrawn: area = redrawn(); break;
    }
    QWidget* region = d::codeRegion({area}, QStringLiteral("balance_receive_pm_qr"));
    // Registered in each phase, even around a spinner or an error; the save button's state below
    // depends on the phase instead.
    m_controller.setMethodQrRegion(region);
    QList<QWidget*> rows{d::head(m_parts, receiveMethodKind(m), receivePmName(m), {}), region};
    // Without a payee the whole row is left out, and the mismatch badge with it; bankBody() shows
    // its holder row in any case.
    if (!m.payee.isEmpty()) {
        QWidget* badge = nullptr;
        if (m.nameMismatch) {
            badge = new AppBadge(zk::tr(QStringLiteral("balance_pm_name_mismatch")), BadgeTone::critical);
            badge->setObjectName(QStringLiteral("balance_receive_pm_mismatch"));
        }
        rows << d::field(QStringLiteral("balance_pm_payee"), d::label(m.payee, QStringLiteral("balance_receive_pm_payee")), badge);
    }
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("balance_receive_pm_card"));
    const ReceiveQrPhase phase = m_controller.qrPhase().get();
    // In the other phases the save button gets a null function, which button() turns into a
    // disabled button.
    const bool savable = phase == ReceiveQrPhase::ready || phase == ReceiveQrPhase::redrawn;
    QPushButton* save = d::button(QStringLiteral("balance_receive_save"), QStringLiteral("balance_receive_pm_save"),
                                  savable ? std::function<void()>([c] { c->saveMethodQr(); }) : nullptr,
                                  QStringLiteral("filled"));
    save->setMinimumHeight(46);
    auto* body = new AppFormBody({d::offNotice(), card, save});
    // The pmid in the name tells one method's body from another's.
    body->setObjectName(QStringLiteral("balance_receive_qr_") + m.pmid);
    return body;
}

// Draws a bank card. Whether the controller's cardNo is empty decides the lower half: masked
// number with a show button, or full number with copy and hide.
QWidget* BalanceReceiveView::bankBody() {
    namespace d = balance_receive_view_detail;
    BalanceReceiveController* c = &m_controller;
    const BalancePayMethod& m = *m_controller.choice().get().method;
    QList<QWidget*> rows{d::head(m_parts, receiveMethodKind(m), receivePmName(m), {})};
    QWidget* mismatch = nullptr;
    if (m.nameMismatch) {
        mismatch = new AppBadge(zk::tr(QStringLiteral("balance_pm_name_mismatch")), BadgeTone::critical);
        mismatch->setObjectName(QStringLiteral("balance_receive_bank_mismatch"));
    }
    rows << d::field(QStringLiteral("balance_pm_holder"), d::label(m.payee, QStringLiteral("balance_receive_holder")), mismatch);
    if (!m.bankcode.isEmpty()) {
        QLabel* code = d::label(m.bankcode, QStringLiteral("balance_receive_swift"));
        code->setFont(d::mono(code->font(), false));
        // The copy handler runs after this function has returned, so it takes its own copy of the
        // text and not the reference m.
        const QString text = m.bankcode;
        rows << d::field(QStringLiteral("balance_pm_swift"), code,
                         d::copyButton(QStringLiteral("balance_copy_swift"), QStringLiteral("balance_receive_swift_copy"),
                                       [c, text] { c->copyBankCode(text); }));
    }
    // Empty means the full number is not revealed. showCardNo() and hideCardNo() act on the
    // controller, and the change of cardNo brings the rebuild that swaps the two states.
    const QString full = m_controller.cardNo().get();
    QLabel* number = full.isEmpty() ? d::label(receiveCardMask(m.cardLast4), QStringLiteral("balance_receive_card_masked"))
                                    : d::label(receiveCardGrouped(full), QStringLiteral("balance_receive_card_full"));
    number->setFont(d::mono(number->font(), true));
    // Selecting by hand also picks up the spaces put in by receiveCardGrouped(); the copy button
    // goes through the controller and does not read this label.
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows << d::field(QStringLiteral("balance_pm_card_no"), number);
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    if (full.isEmpty()) {
        const bool loading = m_controller.cardLoading().get();
        QPushButton* show = d::button(QStringLiteral("balance_receive_card_show"), QStringLiteral("balance_receive_card_show"),
                                      loading ? std::function<void()>() : [c] { c->showCardNo(); });
        show->setIcon(AppIcons::themed(AppIcon::eye));
        show->setAccessibleName(zk::tr(QStringLiteral("balance_receive_card_show")));
        row->addWidget(show);
    } else {
        // The 30 is just the number shown in the text. No timer runs in this view, so a change to
        // the actual hiding delay has to be repeated here.
        rows << d::label(zk::trCountOf(QStringLiteral("balance_receive_card_auto_hide"), {{QStringLiteral("s"), QStringLiteral("30")}}, QStringLiteral("s")),
                         QStringLiteral("balance_receive_card_hint"), QStringLiteral("secondary"));
        QPushButton* copy = d::button(QStringLiteral("balance_copy_card"), QStringLiteral("balance_receive_card_copy"),
                                      [c] { c->copyCardNo(); });
        copy->setIcon(AppIcons::themed(AppIcon::copy));
        QPushButton* hide = d::button(QStringLiteral("balance_receive_card_hide"), QStringLiteral("balance_receive_card_hide"),
                                      [c] { c->hideCardNo(); });
        hide->setIcon(AppIcons::themed(AppIcon::eyeOff));
        row->addWidget(copy);
        row->addWidget(hide);
    }
    // Added last, after the hint that the revealed state puts into rows, so the buttons close the
    // card.
    rows << buttons;
    auto* card = new AppFormCard(rows);
    card->setObjectName(QStringLiteral("balance_receive_bank_card"));
    auto* body = new AppFormBody({d::offNotice(), card});
    body->setObjectName(QStringLiteral("balance_receive_bank_") + m.pmid);
    return body;
}

// The bar at the bottom that names the current method and opens the method sheet. It is one large
// button with labels laid out inside it.
QWidget* BalanceReceiveView::methodBar() {
    namespace d = balance_receive_view_detail;
    BalanceReceiveController* c = &m_controller;
    auto* bar = new QPushButton;
    bar->setObjectName(QStringLiteral("balance_receive_method"));
    bar->setProperty("variant", QStringLiteral("bar"));
    bar->setMinimumHeight(64);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    row->addWidget(d::kindIcon(m_parts, receiveMethodIcon(m_controller.choice().get())));
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    col->addWidget(d::label(zk::tr(QStringLiteral("balance_receive_method")), QStringLiteral("balance_receive_method_label"),
                            QStringLiteral("secondary"), 12));
    col->addWidget(d::label(receiveMethodName(m_controller.choice().get()), QStringLiteral("balance_receive_method_name"), {}, 15, true));
    row->addLayout(col, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(AppIcons::themed(AppIcon::chevronRight).pixmap(20, 20));
    row->addWidget(chevron);
    // The labels would otherwise be the widgets under the pointer; this sends mouse events to the
    // bar itself. It must follow the layout code, because findChildren sees just the labels
    // already placed.
    for (QLabel* l : bar->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(bar, &QPushButton::clicked, bar, [this, c] { showReceiveMethodSheet(*c, m_parts); });
    return bar;
}

// Passes the wish to the controller; the view does not open the amount sheet itself.
void BalanceReceiveView::setAmount() { m_controller.requestAmountSheet(); }

// The method sheet.

namespace balance_receive_view_detail {

// One row of the method sheet. Dimmed and disabled are separate: dimmed changes the look, while an
// empty onTap blocks the tap. The identity check rows are dimmed yet lead somewhere; a cooling
// method is dimmed and cannot be tapped.
QWidget* tile(const ReceiveViewParts& parts, const QString& key, const PayMethodKind& kind, const QString& title, QWidget* subtitle, bool selected,
              bool dimmed, std::function<void()> onTap) {
    auto* b = new QPushButton;
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("tile"));
    b->setCheckable(false);
    b->setMinimumHeight(56);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    QWidget* icon = kindIcon(parts, kind);
    // A disabled icon is drawn greyed where the widget supports it, to match the secondary title.
    if (dimmed) icon->setEnabled(false);
    row->addWidget(icon);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    QLabel* t = label(title, key + QStringLiteral("_title"), dimmed ? QStringLiteral("secondary") : QString(), 15);
    col->addWidget(t);
    if (subtitle) col->addWidget(subtitle);
    row->addLayout(col, 1);
    if (selected) {
        auto* check = new QLabel;
        check->setObjectName(key + QStringLiteral("_check"));
        check->setPixmap(AppIcons::themed(AppIcon::check).pixmap(20, 20));
        row->addWidget(check);
    }
    // Done after title, subtitle and check mark are in place, so that all of them let clicks
    // through to the tile.
    for (QLabel* l : b->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setEnabled(static_cast<bool>(onTap));
    if (onTap) QObject::connect(b, &QPushButton::clicked, b, std::move(onTap));
    return b;
}

// A one-line subtitle; without a key it is named "rm_sub", so several rows may share that name.
QLabel* sub(const QString& text, const QString& key = {}, bool warn = false) {
    QLabel* l = label(text, key.isEmpty() ? QStringLiteral("rm_sub") : key, warn ? QStringLiteral("warning") : QStringLiteral("secondary"), 12);
    l->setWordWrap(false);
    return l;
}

}  // namespace balance_receive_view_detail

// Builds the sheet from the controller's values at the time of the call: the platform row, then
// the user's methods or their loading state, then the wallet and the link to manage methods.
AppFormSheet* makeReceiveMethodSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts) {
    namespace d = balance_receive_view_detail;
    BalanceReceiveController* c = &controller;
    // The rows are built before the sheet exists, so their handlers share this pointer, which is
    // filled in at the end and read when a tap comes. As a QPointer it turns null if the sheet is
    // destroyed earlier.
    auto holder = std::make_shared<QPointer<AppFormSheet>>();
    // Close the sheet, then act.
    auto then = [holder](std::function<void()> action) {
        return [holder, action] {
            if (*holder) (*holder)->finish();
            action();
        };
    };
    QList<QWidget*> rows;
    const ReceiveChoice& current = controller.choice().get();
    rows << d::tile(parts, QStringLiteral("rm_platform"), PayMethodKind::platformCode(), zk::tr(QStringLiteral("balance_receive_platform")),
                    d::sub(zk::tr(QStringLiteral("balance_receive_platform_desc"))), current.kind == ReceiveKind::platform, false,
                    then([c] { c->select(ReceiveChoice::platform()); }));
    const auto& list = controller.methods().get();
    // Until the identity check is passed, two dimmed rows show what could be added, and both open
    // that check. Without a list the state is unknown, and neither is shown.
    if (list && !list->kyc) {
        rows << d::tile(parts, QStringLiteral("rm_kyc_qr"), PayMethodKind::qr(0), zk::tr(QStringLiteral("balance_pm_qr_group")),
                        d::sub(zk::tr(QStringLiteral("balance_receive_kyc_add"))), false, true, then([c] { c->openKyc(); }));
        rows << d::tile(parts, QStringLiteral("rm_kyc_bank"), PayMethodKind::bank({}, {}), zk::tr(QStringLiteral("balance_cards")),
                        d::sub(zk::tr(QStringLiteral("balance_receive_kyc_add"))), false, true, then([c] { c->openKyc(); }));
    }
    if (!list) {
        if (controller.methodsFailed().get()) {
            AppErrorStateArgs args;
            args.compact = true;
            // Not wrapped in then(), so the sheet stays open on a retry.
            args.onRetry = [c] { c->retryMethods(); };
            auto* e = new AppErrorState(std::move(args));
            e->setObjectName(QStringLiteral("rm_methods_error"));
            rows << e;
        } else {
            auto* spin = new AppInlineSpinner;
            spin->setObjectName(QStringLiteral("rm_methods_loading"));
            rows << spin;
        }
    } else {
        // Read once, so all cooling rows count from the same moment.
        const qint64 now = controller.nowSec();
        for (const BalancePayMethod& m : receiveSortedMethods(list->items)) {
            QLabel* subtitle = nullptr;
            const bool cooling = !controller.usable(m);
            // The order of the tests sets which note wins: a method that is both cooling and
            // invalid shows the remaining hours. With 5400 seconds left that is 2 hours.
            if (cooling) {
                subtitle = d::sub(zk::tr(QStringLiteral("balance_receive_cool_hours"),
                                         {{QStringLiteral("h"), QString::number(receiveCoolHours(m.coolUntil, now))}}),
                                  QStringLiteral("rm_cool_") + m.pmid, true);
            } else if (m.invalid) {
                subtitle = d::sub(zk::tr(QStringLiteral("balance_pm_format_invalid")), QStringLiteral("rm_invalid_") + m.pmid, true);
            } else if (m.bank()) {
                subtitle = d::sub(zk::tr(QStringLiteral("balance_pm_tail"), {{QStringLiteral("last4"), m.cardLast4}}));
            } else {
                subtitle = d::sub(zk::tr(QStringLiteral("balance_pm_qr_one")));
            }
            // Compared by pmid, since the list's entry and the chosen method are separate objects.
            const bool selected = current.method && current.method->pmid == m.pmid;
            std::function<void()> tap;
            // Copies m, because the list from receiveSortedMethods() may be gone when the tap
            // comes. A cooling method keeps an empty tap, which disables its tile.
            if (!cooling) tap = then([c, m] { c->select(ReceiveChoice::of(m)); });
            rows << d::tile(parts, QStringLiteral("rm_pm_") + m.pmid, receiveMethodKind(m), receivePmName(m), subtitle, selected,
                            cooling, std::move(tap));
        }
    }
    if (controller.walletOn()) {
        // Without a wallet the row is dimmed but still works: it opens the wallet instead of
        // choosing crypto. Both handlers come from then(), so they have one type and fit the
        // conditional expression.
        const bool none = controller.hasCrypto().get() == false;
        rows << d::tile(parts, QStringLiteral("rm_crypto"), PayMethodKind::wallet(), zk::tr(QStringLiteral("balance_receive_crypto")),
                        none ? d::sub(zk::tr(QStringLiteral("balance_receive_no_wallet")), QStringLiteral("rm_no_wallet")) : nullptr,
                        current.kind == ReceiveKind::crypto, none,
                        none ? then([c] { c->openWallet(); }) : then([c] { c->select(ReceiveChoice::crypto()); }));
    }
    QPushButton* manage = d::button(QStringLiteral("balance_receive_manage"), QStringLiteral("rm_manage"),
                                    then([c] { c->openManage(); }), QStringLiteral("text"));
    rows << manage;
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("balance_receive_pick_method"));
    args.children = rows;
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("rm_sheet"));
    *holder = sheet;
    return sheet;
}

// The controller is told first, so whatever it changes right away is already in the rows when the
// sheet is built.
void showReceiveMethodSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts) {
    controller.onSheetOpen();
    AppFormSheet::present(makeReceiveMethodSheet(controller, parts));
}

// The amount sheet: asset, amount and remark, then the code is issued.

namespace balance_receive_view_detail {

// The form inside the amount sheet. Typed text and errors live in members, not in the widgets, so
// rebuild() can throw the fields away and lose nothing. Submitting hands the request to the
// controller; issuingAmount then locks the form, and amountIssued closes the sheet.
class AmountSheetBody : public QWidget {
public:
    AmountSheetBody(BalanceReceiveController& controller, ReceiveViewParts parts, QPointer<AppFormSheet>* sheet)
        : m_c(controller), m_parts(std::move(parts)), m_sheet(sheet) {
        setObjectName(QStringLiteral("balance_receive_amount_body"));
        const QList<BalanceAsset> assets = controller.assets().get();
        // Starts with the first asset open for receiving. If none is open the first one is taken,
        // so the form can show why it is closed.
        for (const BalanceAsset& a : assets)
            if (a.caps.receive.ok) {
                m_asset = a.asset;
                break;
            }
        if (m_asset.isEmpty() && !assets.isEmpty()) m_asset = assets.first().asset;
        // The remark starts out as the user's sn and can be edited.
        m_remark.setText(controller.me().sn);
        new QVBoxLayout(this);
        layout()->setContentsMargins(0, 0, 0, 0);
        m_busy = controller.issuingAmount().get();
        // Fields and asset buttons take their enabled state when built, so a change of busy needs
        // a rebuild.
        controller.issuingAmount().changes(this, [this](bool busy) {
            m_busy = busy;
            rebuild();
        });
        // The page issued the code: the sheet's work is done.
        controller.amountIssued().changes(this, [this](int) {
            // Null until makeReceiveAmountSheet() has stored the sheet, and again once the sheet
            // is gone.
            if (*m_sheet) (*m_sheet)->finish();
        });
        rebuild();
    }

    // Makes the button for the sheet's footer, outside this widget's own layout. The pointer is
    // kept so that later rebuilds can update it.
    QPushButton* makeButton() {
        m_make = new QPushButton(zk::tr(QStringLiteral("balance_receive_make")));
        m_make->setObjectName(QStringLiteral("balance_receive_make"));
        m_make->setProperty("variant", QStringLiteral("filled"));
        QObject::connect(m_make, &QPushButton::clicked, this, [this] { submit(); });
        refreshButton();
        return m_make;
    }

private:
    // Looks the asset up in the controller's current list each time, so changed limits or a closed
    // capability count at once. Gives nothing if the asset has left the list.
    std::optional<BalanceAsset> cur() const {
        for (const BalanceAsset& a : m_c.assets().get())
            if (a.asset == m_asset) return a;
        return std::nullopt;
    }

    void refreshButton() {
        // The constructor's rebuild() gets here before makeButton() has been called.
        if (!m_make) return;
        const auto a = cur();
        m_make->setEnabled(!m_busy && a && a->caps.receive.ok);
        m_make->setText(m_busy ? QStringLiteral("…") : zk::tr(QStringLiteral("balance_receive_make")));
    }

    // Redraws asset buttons, badge and fields. showErrors() and refreshButton() cover the changes
    // that must not disturb the fields.
    void rebuild() {
        // Set to null by hand: a QPointer clears itself only on deletion, and until then
        // showErrors() could write into fields already taken off the form.
        m_amountField = nullptr;
        m_remarkField = nullptr;
        QLayout* col = layout();
        clearLayoutLater(col);
        const QList<BalanceAsset> assets = m_c.assets().get();
        if (assets.isEmpty()) {
            auto* empty = new AppEmptyState(AppIcon::wallet, zk::tr(QStringLiteral("balance_receive_no_asset")));
            empty->setObjectName(QStringLiteral("balance_receive_no_asset"));
            col->addWidget(empty);
            // Without assets cur() finds nothing, so this disables the button.
            refreshButton();
            return;
        }
        auto* picks = new QWidget;
        picks->setObjectName(QStringLiteral("balance_receive_asset"));
        auto* row = new QHBoxLayout(picks);
        row->setContentsMargins(0, 0, 0, 0);
        for (const BalanceAsset& a : assets) {
            auto* b = new QPushButton(a.kind == 2 ? zk::tr(QStringLiteral("balance_points")) : plainButtonText(a.asset));
            b->setObjectName(QStringLiteral("balance_receive_asset_") + a.asset);
            b->setProperty("variant", a.asset == m_asset ? QStringLiteral("filled") : QStringLiteral("outlined"));
            b->setEnabled(!m_busy);
            // Copied for the handler, because the list being walked is local to this call.
            const QString code = a.asset;
            const int decimals = a.decimals;
            QObject::connect(b, &QPushButton::clicked, this, [this, code, decimals] {
                m_asset = code;
                m_amountError.clear();
                // Keeps what was typed if it is also a valid entry with the new asset's decimals,
                // and clears it otherwise.
                if (!receiveAmountTyping(m_amount.value(), decimals)) m_amount.clear();
                // Deferred, since the rebuild removes the very button whose click is being
                // handled.
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
            row->addWidget(b);
        }
        row->addStretch(1);
        col->addWidget(field(QStringLiteral("balance_transfer_asset"), picks));
        const auto a = cur();
        // A closed asset can still be picked; the badge gives the reason and refreshButton() keeps
        // the button off.
        if (a && !a->caps.receive.ok) {
            auto* badge = new AppBadge(zk::tr(receiveOffReasonKey(a->caps.receive.reason)), BadgeTone::neutral);
            badge->setObjectName(QStringLiteral("balance_receive_asset_off"));
            col->addWidget(badge);
        }
        if (a) {
            BalanceAmountFieldArgs in;
            in.controller = &m_amount;
            in.decimals = a->decimals;
            in.label = zk::tr(QStringLiteral("balance_transfer_amount"));
            in.error = m_amountError;
            in.enabled = !m_busy;
            // Typing clears this field's own error and leaves the remark's in place; the remark
            // field does the reverse.
            in.onChanged = [this](const QString&) { showErrors(QString(), m_remarkError); };
            in.key = QStringLiteral("balance_receive_amount_input");
            if (m_parts.amountField) {
                QWidget* amount = m_parts.amountField(std::move(in));
                // If the factory returns another kind of widget the cast gives null, and
                // showErrors() then skips the amount field.
                m_amountField = qobject_cast<AppTextField*>(amount);
                col->addWidget(amount);
            }
        }
        AppTextFieldArgs remark;
        remark.controller = &m_remark;
        remark.label = zk::tr(QStringLiteral("balance_remark"));
        remark.hint = zk::tr(QStringLiteral("balance_remark_hint"));
        remark.errorText = m_remarkError;
        // The same limit as in receiveAmountCheck(), which tests the trimmed text; change the two
        // together.
        remark.maxLength = 50;
        remark.enabled = !m_busy;
        remark.onChanged = [this](const QString&) { showErrors(m_amountError, QString()); };
        remark.fieldKey = QStringLiteral("balance_receive_remark_input");
        auto* remarkField = new AppTextField(std::move(remark));
        remarkField->setObjectName(QStringLiteral("balance_receive_remark_input"));
        m_remarkField = remarkField;
        col->addWidget(remarkField);
        refreshButton();
    }

    // Written into the fields in place: a rebuild would take the focus from the one typed in.
    void showErrors(const QString& amount, const QString& remark) {
        m_amountError = amount;
        m_remarkError = remark;
        if (m_amountField) m_amountField->setErrorText(amount);
        if (m_remarkField) m_remarkField->setErrorText(remark);
    }

    // Checks and sends the request. The sheet is not closed here, so a failed request leaves the
    // form and its text in place.
    void submit() {
        const auto a = cur();
        // Tested again although the button is disabled in these cases: the asset list may have
        // changed since the button was last refreshed.
        if (!a || m_busy || !a->caps.receive.ok) return;
        const ReceiveAmountCheck check = receiveAmountCheck(m_amount.value(), m_remark.value(), *a);
        // Also called when both pass, which clears errors left from an earlier try.
        showErrors(check.amountError, check.remarkError);
        if (!check.amount) return;
        // The amount is set just when both fields passed. The remark is trimmed as in the check,
        // so what is sent is what was measured.
        m_c.requestAmountCode(*a, *check.amount, m_remark.value().trimmed());
    }

    BalanceReceiveController& m_c;
    ReceiveViewParts m_parts;
    // Points to the holder made by makeReceiveAmountSheet(), which frees it; this class must not
    // delete it.
    QPointer<AppFormSheet>* m_sheet;
    // The asset code of the current pick, empty when the list was empty at construction.
    QString m_asset;
    TextController m_amount;
    TextController m_remark;
    // Kept here so that a rebuild can give the new fields their error texts again.
    QString m_amountError;
    QString m_remarkError;
    QPointer<AppTextField> m_amountField;
    QPointer<AppTextField> m_remarkField;
    bool m_busy = false;
    QPushButton* m_make = nullptr;
};

}  // namespace balance_receive_view_detail

// Body and sheet need each other: the sheet takes the body as a child, and the body must be able
// to close the sheet. The body therefore gets an empty holder first, and the sheet is stored in it
// once made.
AppFormSheet* makeReceiveAmountSheet(BalanceReceiveController& controller, const ReceiveViewParts& parts) {
    namespace d = balance_receive_view_detail;
    auto* holder = new QPointer<AppFormSheet>();
    auto* body = new d::AmountSheetBody(controller, parts, holder);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("balance_receive_set_amount"));
    args.children = {body};
    // Called after the body's constructor, so the button starts with the right state for the asset
    // already picked.
    args.footer = body->makeButton();
    auto* sheet = new AppFormSheet(std::move(args));
    sheet->setObjectName(QStringLiteral("balance_receive_sheet"));
    *holder = sheet;
    // The holder is a plain heap object without a parent, so its life is tied to the sheet here.
    QObject::connect(sheet, &QObject::destroyed, [holder] { delete holder; });
    return sheet;
}

}  // namespace zk
