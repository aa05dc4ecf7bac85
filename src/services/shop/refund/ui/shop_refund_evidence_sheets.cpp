/*
 * Builds the buyer's payout address sheet, the dispute evidence sheet and the page that picks chat
 * messages as evidence. For each sheet, one overload binds a new form to the API through its Deps,
 * and the other lays out the widgets and ties them to the form. Changes in a form's observable
 * state lead to a rebuild of the variable rows, and the submit button runs the form's go(). When
 * the form signals done, the sheet finishes with true, which shopRefundSheetDone turns into its
 * answer. The picker follows the same rebuild pattern but reports its messages, or none, through a
 * callback that pops the page.
 */
#include "services/shop/refund/ui/shop_refund_evidence_sheets.h"

#include "core/keep_captures.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/shop/refund/shop_refund.h"
#include "platform/keys/key_bytes.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/shop/refund/shop_im_evidence.h"
#include "services/shop/refund/shop_refund_evidence_forms.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <any>

namespace zk {

namespace shop_refund_evidence_sheets_detail {

QString t(const char* key, const QMap<QString, QString>& params = {}) { return zk::trCountOf(QString::fromLatin1(key), params); }

// The key serves both as the notice's valueKey and as its object name, so one string finds it
// either way.
AppNotice* notice(const QString& key, AppIcon icon, const QString& message, bool warn) {
    AppNoticeArgs a;
    a.icon = icon;
    a.message = message;
    a.warn = warn;
    a.valueKey = key;
    auto* n = new AppNotice(a);
    n->setObjectName(key);
    return n;
}

// Plain text is forced because QLabel would otherwise guess the format and could render markup
// found in chat messages or names. maxLines only switches wrapping here: 1 keeps a single line and
// other values wrap, so a caller that needs a height limit sets it itself, as the picker does.
QLabel* line(const QString& text, int points, bool faint, int maxLines, const QString& key = {}) {
    auto* l = new QLabel(text);
    if (!key.isEmpty()) l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(maxLines != 1);
    l->setFont(KitTextScale::sized(l->font(), points));
    if (faint) l->setProperty("textRole", QStringLiteral("muted"));
    return l;
}

QLabel* errorLine(const QString& key, const QString& text) {
    QLabel* l = line(text, 12, false, 2, key);
    l->setProperty("textRole", QStringLiteral("danger"));
    return l;
}

QPushButton* submit(const QString& key, const QString& label) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setProperty("variant", QStringLiteral("filled"));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// A column whose rows are replaced on every change of the form.
QWidget* column(QVBoxLayout** layout) {
    // The layout goes back through the pointer and belongs to the new widget, so callers may keep
    // using it for as long as that widget lives.
    auto* w = new QWidget;
    *layout = new QVBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return w;
}

// One address on offer: its kind, the address and why it cannot sign; dimmed when unusable.
QPushButton* addrTile(const ShopRefundAddrChoice& c, bool selected) {
    QString body = (c.local ? t("shopr_addr_local") : t("shopr_addr_ext")) + QLatin1Char('\n') + c.address;
    if (!c.usable) {
        // The choice's own hint is a translation key and wins; without one, the text depends on
        // whether the address is local or external.
        const QString hint = !c.hint.isEmpty() ? zk::tr(c.hint) : c.local ? t("shopr_addr_local_off") : t("shopr_addr_ext_off");
        body += QLatin1Char('\n') + hint;
    }
    auto* b = new QPushButton(plainButtonText(body));
    b->setObjectName(QStringLiteral("shopr_addr_") + c.address);
    b->setCheckable(true);
    b->setChecked(selected);
    b->setEnabled(c.usable);
    b->setProperty("variant", QStringLiteral("tile"));
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px; }"
                                    "QPushButton:checked { border: 2px solid palette(highlight); }"));
    return b;
}

}  // namespace shop_refund_evidence_sheets_detail

namespace d = shop_refund_evidence_sheets_detail;

AppFormSheet* shopRefundAddrSheet(ShopRefundAddrForm* form) {
    const ShopRefundAddrTarget& target = form->target();
    QVBoxLayout* rows = nullptr;
    QWidget* body = d::column(&rows);
    QPushButton* ok = d::submit(QStringLiteral("shopr_addr_ok"), d::t("shopr_addr_sign"));
    AppFormSheetArgs a;
    a.title = target.change ? d::t("shopr_act_addr_change") : d::t("shopr_addr_title");
    a.children = {body};
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopr_addr_sheet"));
    // The sheet takes ownership here, so the form is deleted with it and the caller must not
    // delete it.
    form->setParent(sheet);
    // The result must be exactly a bool inside the std::any, because shopRefundSheetDone casts to
    // that type and reads anything else as not done.
    QObject::connect(form, &ShopRefundAddrForm::done, sheet, [sheet] { sheet->finish(std::any(true)); });
    QObject::connect(ok, &QPushButton::clicked, form, [form] { runDetached(form->go(), QStringLiteral("shopr_addr_go")); });

    // Redraws all rows from the form's current state. In form->failed()() the first call gets the
    // observable and the second reads its value.
    const auto rebuild = [form, rows, ok] {
        // This can run inside a tile's own clicked signal: the click calls choose(), a change of
        // chosen() calls rebuild, and the tile that is still emitting is among the rows removed.
        // That is why the rows go through clearLayoutLater instead of being deleted on the spot.
        clearLayoutLater(rows);
        const ShopRefundAddrTarget& t = form->target();
        ok->setEnabled(form->canSubmit());
        // Without a resolved network there is nothing to name or choose from, so the warning
        // stands alone and the remaining rows are left out.
        if (!t.net) {
            rows->addWidget(d::notice(QStringLiteral("shopr_addr_no_net"), AppIcon::warning, d::t("shopr_addr_no_net"), true));
            return;
        }
        rows->addWidget(d::line(d::t("shopr_addr_net", {{"net", t.net->name}, {"symbol", t.net->symbol}}), 13, true, 2));
        if (t.change) {
            rows->addSpacing(8);
            rows->addWidget(d::notice(QStringLiteral("shopr_addr_change_desc"), AppIcon::info,
                                      zk::trCount(QStringLiteral("shopr_addr_change_desc"), 5, {{"n", QString::number(t.historyCount)}}, QStringLiteral("max")),
                                      false));
        }
        rows->addSpacing(12);
        // The order of these branches matters. Failure is tested first, since a failed load may
        // leave no candidates and would otherwise show the busy logo for good. After that, no list
        // means still loading, an empty list means no address was found, and only a filled list
        // gives tiles.
        if (form->failed()()) {
            auto* n = d::notice(QStringLiteral("shopr_addr_failed"), AppIcon::warning, d::t("sys_load_failed"), true);
            rows->addWidget(n);
        } else if (!form->candidates()()) {
            rows->addWidget(new AppLogoBusy(AppLogoBusyArgs{}), 0, Qt::AlignHCenter);
        } else if (form->candidates()()->isEmpty()) {
            rows->addWidget(d::notice(QStringLiteral("shopr_addr_none"), AppIcon::wallet, d::t("shopr_addr_none"), true));
        } else {
            for (const ShopRefundAddrChoice& c : *form->candidates()()) {
                QPushButton* tile = d::addrTile(c, c.address == form->chosen()());
                // The click handler outlives this loop and the list that c refers to, so it
                // captures its own copy of the address.
                const QString address = c.address;
                QObject::connect(tile, &QPushButton::clicked, form, [form, address] { form->choose(address); });
                rows->addWidget(tile);
                rows->addSpacing(8);
            }
        }
        rows->addSpacing(12);
        rows->addWidget(d::line(d::t("shopr_addr_sign_desc"), 12, true, 3));
        if (form->waiting()()) {
            rows->addSpacing(8);
            rows->addWidget(d::notice(QStringLiteral("shopr_addr_wait_ext"), AppIcon::arrowForward,
                                      d::t("shopr_addr_wait_ext"), false));
        }
        if (!form->error()().isEmpty()) {
            rows->addSpacing(8);
            rows->addWidget(d::errorLine(QStringLiteral("shopr_addr_bad"), form->error()()));
        }
    };
    // Every observable the rows read needs a subscription here; one left out would leave the sheet
    // showing stale rows until another value changes.
    form->candidates().changes(sheet, [rebuild](const auto&) { rebuild(); });
    form->chosen().changes(sheet, [rebuild](const QString&) { rebuild(); });
    form->busy().changes(sheet, [rebuild](bool) { rebuild(); });
    form->failed().changes(sheet, [rebuild](bool) { rebuild(); });
    form->waiting().changes(sheet, [rebuild](bool) { rebuild(); });
    form->error().changes(sheet, [rebuild](const QString&) { rebuild(); });
    // The first drawing is done by hand. Loading starts only after that, because a QCoro task runs
    // at once up to its first suspension and may already change the form's state, which the
    // subscriptions above must be there to catch.
    rebuild();
    runDetached(form->load(), QStringLiteral("shopr_addr_load"));
    return sheet;
}

AppFormSheet* shopDisputeEvidenceSheet(ShopDisputeEvidenceForm* form, QWidget* pictures) {
    const ShopDisputeEvidenceForm::Params& p = form->params();
    AppTextFieldArgs ta;
    // The field edits the form's own controller and sits outside the rebuilt rows. Typing triggers
    // a rebuild on each change, and a field inside those rows would be replaced under the cursor.
    ta.controller = &form->text();
    ta.label = d::t("shopd_ev_text");
    ta.maxLength = ShopDisputeEvidenceForm::kTextMax;
    ta.minLines = 2;
    ta.maxLines = 5;
    auto* text = new AppTextField(std::move(ta));
    text->setObjectName(QStringLiteral("shopd_ev_text"));
    QVBoxLayout* rows = nullptr;
    QWidget* tail = d::column(&rows);
    QPushButton* ok = d::submit(QStringLiteral("shopd_ev_ok"), d::t("shopd_ev_submit"));
    AppFormSheetArgs a;
    a.title = d::t("shopd_ev_title");
    // A negative count means that no limit is shown: -1 gives no subtitle, while 0 still produces
    // one with n = 0.
    if (p.left >= 0) a.subtitle = d::t("shopd_ev_left", {{"n", QString::number(p.left)}});
    a.children = {text};
    if (pictures) a.children << pictures;
    a.children << tail;
    a.footer = ok;
    auto* sheet = new AppFormSheet(std::move(a));
    sheet->setObjectName(QStringLiteral("shopd_ev_sheet"));
    form->setParent(sheet);
    QObject::connect(form, &ShopDisputeEvidenceForm::done, sheet, [sheet] { sheet->finish(std::any(true)); });
    QObject::connect(ok, &QPushButton::clicked, form, [form] { runDetached(form->go(), QStringLiteral("shopd_ev_go")); });
    // The picture widget comes from the caller and may be null or be destroyed before the sheet,
    // so rebuild checks this guard before touching it.
    QPointer<QWidget> picturesGuard = pictures;

    // While the form is busy, the text, the pictures, the chat button and the submit button are
    // all disabled, so the input cannot change under a running submit.
    const auto rebuild = [form, rows, ok, text, picturesGuard] {
        clearLayoutLater(rows);
        const bool busy = form->busy()();
        ok->setEnabled(!busy);
        text->setEnabled(!busy);
        if (picturesGuard) picturesGuard->setEnabled(!busy);
        // The chat part has four outcomes: nothing when chat is not offered, the button when it is
        // ready, a line saying it is off when the probe ended without readiness, and nothing yet
        // while the probe is still running.
        if (form->chatOffered()) {
            if (form->imReady()()) {
                // With no messages picked the button has its plain label; with 3 picked it uses
                // the counted label with n = 3.
                const int n = int(form->messages()().size());
                auto* im = new QPushButton(n == 0 ? d::t("shopd_ev_im") : d::t("shopd_ev_im_n", {{"n", QString::number(n)}}));
                im->setObjectName(QStringLiteral("shopd_ev_im"));
                im->setProperty("variant", QStringLiteral("outlined"));
                im->setIcon(AppIcons::themed(AppIcon::forum));
                im->setEnabled(!busy);
                QObject::connect(im, &QPushButton::clicked, form,
                                 [form] { runDetached(form->pickIm(), QStringLiteral("shopd_ev_pick")); });
                rows->addSpacing(16);
                rows->addWidget(im);
            } else if (form->imProbed()()) {
                rows->addSpacing(16);
                rows->addWidget(d::line(d::t("shopd_ev_im_off"), 12, true, 3, QStringLiteral("shopd_ev_im_off")));
            }
        }
        // An untouched sheet shows no complaint: the message needs a tried submit as well as an
        // empty form. The subscription to the text below lets it disappear as soon as something is
        // typed.
        if (form->tried()() && form->empty()) {
            rows->addSpacing(8);
            rows->addWidget(d::errorLine(QStringLiteral("shopd_ev_err"), d::t("shopd_ev_empty")));
        }
        if (!form->error()().isEmpty()) {
            rows->addSpacing(8);
            rows->addWidget(d::errorLine(QStringLiteral("shopd_ev_bad"), form->error()()));
        }
    };
    form->text().text().changes(sheet, [rebuild](const QString&) { rebuild(); });
    form->messages().changes(sheet, [rebuild](const auto&) { rebuild(); });
    form->busy().changes(sheet, [rebuild](bool) { rebuild(); });
    form->tried().changes(sheet, [rebuild](bool) { rebuild(); });
    form->imReady().changes(sheet, [rebuild](bool) { rebuild(); });
    form->imProbed().changes(sheet, [rebuild](bool) { rebuild(); });
    form->error().changes(sheet, [rebuild](const QString&) { rebuild(); });
    rebuild();
    // The probe starts after the subscriptions and the first drawing, so even a result that
    // arrives without suspending redraws the chat part.
    runDetached(form->probe(), QStringLiteral("shopd_ev_probe"));
    return sheet;
}

AppFormSheet* shopRefundAddrSheet(ShopRefundApi& api, ShopRefundProofs& proofs, const ShopRefund& refund,
                                  const ShopRefundLeg& leg, std::optional<ShopCryptoInfo> info) {
    // The hooks keep the address of api, and the form gets a pointer to proofs, so both must
    // outlive the sheet.
    ShopRefundAddrForm::Deps deps;
    deps.proofs = &proofs;
    // A coroutine lambda reads its captures from the closure object and not from the coroutine
    // frame, so the closure has to stay alive while a call is suspended. The hook is wrapped in
    // keepCaptures for that reason; a bare coroutine lambda would lose api if the closure went
    // away during the wait.
    deps.post = keepCaptures([&api](QString merchantid, QString refundid, QString execid, QString address, qint64 issued,
                       QString sig) -> QCoro::Task<> {
        co_await api.addr(merchantid, refundid, execid, address, issued, sig);
    });
    deps.warn = [](QString text) { SnackbarUtil::say(text, MessageType::warn); };
    return shopRefundAddrSheet(new ShopRefundAddrForm(ShopRefundAddrTarget::of(refund, leg, std::move(info)), std::move(deps)));
}

AppFormSheet* shopDisputeEvidenceSheet(ShopRefundApi& api, ShopImEvidence& evidence, const ShopDispute& dispute,
                                       bool merchant, QString mySn, QString peerSn, QString peerName,
                                       std::shared_ptr<QList<ShopRefundShot>> shots, QWidget* pictures) {
    // The hooks below dereference the list without a check, so a missing one is replaced by an
    // empty list, which counts as 0 pictures.
    if (!shots) shots = std::make_shared<QList<ShopRefundShot>>();
    // This is an aggregate, so the values must follow the order of the Params fields. The
    // remaining count is asked for the caller's side, "s" for the merchant and "b" for the buyer,
    // and a chat number that fails shopImSnOk is passed on as blank.
    ShopDisputeEvidenceForm::Params p{dispute.merchantid, dispute.disputeid, merchant,
                                      int(dispute.leftOf(merchant ? QStringLiteral("s") : QStringLiteral("b"))),
                                      shopImSnOk(mySn) ? mySn : QString(), shopImSnOk(peerSn) ? peerSn : QString(),
                                      std::move(peerName)};
    ShopDisputeEvidenceForm::Deps deps;
    deps.evidence = &evidence;
    // The list is shared with the caller, not copied, so pictures added or removed after the sheet
    // opened are counted here and uploaded below.
    deps.pictures = [shots] { return int(shots->size()); };
    const QString orderid = dispute.orderid;
    // The ids are captured by value because dispute is only a reference and may be gone when the
    // upload runs. This lambda merely returns the API's task and is no coroutine itself, so it
    // does not need keepCaptures.
    deps.upload = [&api, shots, merchantid = dispute.merchantid, orderid]() {
        return api.uploadShots(merchantid, orderid, *shots);
    };
    deps.post = keepCaptures([&api](QString merchantid, QString disputeid, QStringList files, std::optional<ShopImBundle> bundle,
                       bool merchant, QString text) -> QCoro::Task<> {
        co_await api.evidence(merchantid, disputeid, files, bundle, merchant, text);
    });
    deps.pick = [&evidence](QString mySn, QString peerName, QString peerSn) {
        return openShopImEvidencePicker(&evidence, mySn, peerName, peerSn);
    };
    deps.warn = [](QString text) { SnackbarUtil::say(text, MessageType::warn); };
    // The pictures' bytes are zero-filled where they are, so no copy keeps them.
    deps.wipe = [shots] {
        for (ShopRefundShot& s : *shots) keybytes::wipe(s.bytes);
        shots->clear();
    };
    return shopDisputeEvidenceSheet(new ShopDisputeEvidenceForm(std::move(p), std::move(deps)), pictures);
}

QCoro::Task<bool> shopRefundSheetDone(AppFormSheet* sheet, OverlayHost* host) {
    auto shown = AppFormSheet::open(sheet, host);
    const std::any answer = co_await shown;
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, so a sheet closed without finishing counts as false.
    const bool* done = std::any_cast<bool>(&answer);
    co_return done && *done;
}

// -------------------------------------------------------------------- picker

ShopImEvidencePicker::ShopImEvidencePicker(ShopImEvidencePickerState* state,
                                           std::function<void(std::optional<QList<ShopImMsg>>)> onDone, QWidget* parent)
    : QWidget(parent), m_state(state), m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("shopd_im_page"));
    // The page becomes the owner of the state, which therefore lives exactly as long as the
    // widgets that read it.
    m_state->setParent(this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    auto* back = new QPushButton(AppIcons::themed(AppIcon::back), QString());
    back->setObjectName(QStringLiteral("shopd_im_back"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] {
        // Leaving by the back button reports none, which differs from a list and tells the opener
        // that nothing was chosen.
        if (m_onDone) m_onDone(std::nullopt);
    });
    header->addWidget(back);
    header->addWidget(d::line(d::t("shopd_im_title"), 17, false, 1), 1);
    v->addLayout(header);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    m_body = new QVBoxLayout(inner);
    m_body->setContentsMargins(16, 8, 16, 16);
    scroll->setWidget(inner);
    v->addWidget(scroll, 1);
    // The parameter is generic because the observables below carry different value types; the
    // value is ignored, as rebuild reads everything from the state.
    const auto again = [this](const auto&) { rebuild(); };
    m_state->messages().changes(this, again);
    m_state->selected().changes(this, again);
    m_state->loading().changes(this, again);
    m_state->loadingOlder().changes(this, again);
    m_state->exhausted().changes(this, again);
    m_state->failed().changes(this, again);
    rebuild();
    runDetached(m_state->load(), QStringLiteral("shopd_im_load"));
}

// Child objects are deleted by the base class destructors, after this body, so the state still
// exists when it is told to close.
ShopImEvidencePicker::~ShopImEvidencePicker() { m_state->close(); }

// Loading and failure each take over the whole page and return early, so the list and the confirm
// button appear only when neither holds.
void ShopImEvidencePicker::rebuild() {
    clearLayoutLater(m_body);
    ShopImEvidencePickerState& s = *m_state;
    if (s.loading()()) {
        AppLogoBusyArgs a;
        a.caption = d::t("loading");
        m_body->addStretch(1);
        m_body->addWidget(new AppLogoBusy(a), 0, Qt::AlignCenter);
        m_body->addStretch(1);
        return;
    }
    if (s.failed()()) {
        AppErrorStateArgs a;
        a.message = d::t("sys_load_failed");
        a.retryKey = QStringLiteral("shopd_im_error");
        a.onRetry = [this] { runDetached(m_state->retry(), QStringLiteral("shopd_im_retry")); };
        m_body->addWidget(new AppErrorState(a));
        return;
    }
    m_body->addWidget(d::notice(QStringLiteral("shopd_im_notice"), AppIcon::info, d::t("shopd_im_notice", {{"n", "50"}}), false));
    if (s.showOlder()) {
        auto* older = new QPushButton(d::t("shopd_im_older"));
        older->setObjectName(QStringLiteral("shopd_im_older"));
        older->setFlat(true);
        // The button is disabled while older messages load, which keeps a second click from
        // starting another load(true).
        older->setEnabled(!s.loadingOlder()());
        connect(older, &QPushButton::clicked, this, [this] { runDetached(m_state->load(true), QStringLiteral("shopd_im_older")); });
        m_body->addSpacing(8);
        m_body->addWidget(older, 0, Qt::AlignHCenter);
    }
    const QList<ChatMessage> usable = s.usable();
    m_body->addSpacing(8);
    if (usable.isEmpty()) {
        m_body->addWidget(d::notice(QStringLiteral("shopd_im_empty"), AppIcon::chatBubble, d::t("shopd_im_empty"), false));
    } else {
        for (const ChatMessage& m : usable) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("shopd_im_msg_") + m.id);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 6, 0, 6);
            auto* box = new QCheckBox;
            box->setChecked(s.selected()().contains(m.id));
            // The id is copied for the click handler, since m refers into a local list that is
            // gone once rebuild returns.
            const QString id = m.id;
            connect(box, &QCheckBox::clicked, this, [this, id] { m_state->toggle(id); });
            h->addWidget(box, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            QLabel* body = d::line(m.content, 14, false, 4);
            // Cuts long messages at about four lines: with a line spacing of 17 the limit is 17 *
            // 4 + 2 = 70 pixels. The metrics already reflect the 14-point font, because line()
            // sets it before returning.
            body->setMaximumHeight(body->fontMetrics().lineSpacing() * 4 + 2);
            texts->addWidget(body);
            const bool own = m.isOwn(s.mySn());
            const QString author = own ? d::t("shopd_im_me") : !s.peerName().isEmpty() ? s.peerName() : d::t("shopd_im_peer");
            // The time shown is derived from the message id through sentMsOf, so it depends on the
            // id's form and not on a separate time field.
            texts->addWidget(d::line(author + QStringLiteral(" · ") + localTimeText(ShopImEvidence::sentMsOf(m.id)), 12, true, 1));
            h->addLayout(texts, 1);
            m_body->addWidget(row);
        }
    }
    m_body->addSpacing(24);
    const int n = int(s.selected()().size());
    QPushButton* ok = d::submit(QStringLiteral("shopd_im_ok"), d::t("shopd_im_ok", {{"n", QString::number(n)}}));
    // At least one message must be selected, so confirming never hands over an empty choice. Each
    // change of the selection rebuilds the page and with it this state and the count in the label.
    ok->setEnabled(n > 0);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_onDone) m_onDone(m_state->done());
    });
    m_body->addWidget(ok);
    m_body->addStretch(1);
}

QCoro::Task<std::optional<QList<ShopImMsg>>> openShopImEvidencePicker(ShopImEvidence* evidence, QString mySn,
                                                                     QString peerName, QString peerSn) {
    RootNavigator* nav = rootNavigator();
    // This check comes before the state and page are created, so nothing is left without an owner
    // when there is no navigator.
    if (!nav) co_return std::nullopt;
    auto* state = new ShopImEvidencePickerState(evidence, mySn, peerSn, peerName);
    auto* page = new ShopImEvidencePicker(state, [nav](std::optional<QList<ShopImMsg>> chosen) {
        // None is popped as an empty std::any, and a choice as exactly QList<ShopImMsg>, the type
        // the cast at the end asks for. Changing one without the other would turn every choice
        // into none.
        nav->pop(chosen ? std::any(*chosen) : std::any());
    });
    std::any result;
    try {
        QCoro::Task<std::any> shown = nav->pushPlain(QStringLiteral("shopd_im_picker"), {}, page, {});
        // A standard exception from showing the page is treated like a cancelled choice, so the
        // caller has just one case without messages to handle.
        result = co_await shown;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (const auto* chosen = std::any_cast<QList<ShopImMsg>>(&result)) co_return QList<ShopImMsg>(*chosen);
    co_return std::nullopt;
}

}  // namespace zk
