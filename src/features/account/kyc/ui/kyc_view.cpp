/*
 * Draws the identity verification page as a function of the controller's phase, info, busy flag
 * and error. A change in one of these makes rebuild() construct a new body for the current phase
 * and swap it for the one on screen; ready() fills that body once a record is loaded. The view
 * keeps no copy of the record, so a tap goes to the controller and its effect returns through the
 * observers as another rebuild. Widgets therefore last just until the next rebuild, and nothing
 * outside the current body may rely on them.
 */
#include "features/account/kyc/ui/kyc_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/account/kyc/kyc_controller.h"
#include "features/account/kyc/ui/kyc_page_parts.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_step_timeline.h"
#include "widgets/ui/text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zk {

namespace kyc_view_detail {

// The kit's glyph of each icon the verification rules name.
AppIcon appIconOf(VerifyIcon icon) {
    switch (icon) {
    case VerifyIcon::checkCircle: return AppIcon::checkCircle;
    case VerifyIcon::radioOff: return AppIcon::dot;
    case VerifyIcon::replay: return AppIcon::refresh;
    case VerifyIcon::hourglass: return AppIcon::hourglass;
    case VerifyIcon::verifiedUser: return AppIcon::verifiedUser;
    case VerifyIcon::eventBusy: return AppIcon::calendar;
    case VerifyIcon::lock: return AppIcon::lock;
    case VerifyIcon::warning: return AppIcon::warning;
    case VerifyIcon::eventRepeat: return AppIcon::history;
    case VerifyIcon::block: return AppIcon::block;
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumerators. With no default label, the compiler can warn when a new enumerator is left out.
    case VerifyIcon::info: break;
    }
    return AppIcon::info;
}

// Chooses the notice by record state: 2 is reviewing, 3 passed, 4 rejected. The reason and
// redoStep fill in the rejected text and are ignored otherwise. Any other state reads as expired,
// so call this just for a state that kycNoticeOf() gives a notice for.
QString noticeText(const KycInfo& info, const QString& reason, int redoStep) {
    switch (info.state()) {
    case 2: return zk::tr(QStringLiteral("kyc_notice_reviewing"));
    case 3: return zk::tr(QStringLiteral("kyc_notice_passed"));
    case 4:
        return zk::tr(QStringLiteral("kyc_notice_rejected"),
                      {{QStringLiteral("reason"), reason}, {QStringLiteral("n"), QString::number(redoStep)}});
    default: return zk::tr(QStringLiteral("kyc_notice_expired"));
    }
}

QWidget* gap(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

// A muted label over a one-line value, "-" when the value is empty.
QWidget* summaryRow(const QString& labelKey, const QString& value, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* label = new QLabel(zk::tr(labelKey), w);
    // Plain text is set on both labels because QLabel detects rich text by default, and a record
    // value containing markup would otherwise be rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setProperty("textRole", QStringLiteral("secondary"));
    label->setFont(KitTextScale::sized(label->font(), 12));
    auto* text = new QLabel(value.isEmpty() ? QStringLiteral("-") : value, w);
    // The name is built on the whole translation key, so "kyc_idno" gives "kyc_summary_kyc_idno".
    // Renaming a key renames the object too.
    text->setObjectName(QStringLiteral("kyc_summary_") + labelKey);
    text->setTextFormat(Qt::PlainText);
    text->setFont(KitTextScale::sized(text->font(), 14));
    col->addWidget(label);
    col->addWidget(text);
    return w;
}

// A code with no entry in the country list is shown as it stands, so the row still tells what the
// record holds.
QString countryText(const QString& code) {
    if (const std::optional<CountryLang> c = countryByCode(code)) return countryName(*c);
    return code;
}

// Joins what has been uploaded, front before back. With neither photo the result is empty, and
// summaryRow() turns that into "-".
QString photosText(const KycInfo& info) {
    QStringList parts;
    if (info.hasfront()) parts << zk::tr(QStringLiteral("kyc_front_uploaded"));
    if (info.hasback()) parts << zk::tr(QStringLiteral("kyc_back_uploaded"));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace kyc_view_detail

KycView::KycView(KycController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("kyc_view"));
    // m_column has to exist before the first rebuild(), which puts its body there.
    m_column = kycPageColumn(this, [this, &controller](QWidget* content) { return new ViewScope(&controller, content, this); });
    // The observers ignore the value they are handed and rebuild from the controller's current
    // ones, so it doesn't matter which of the four changes first.
    controller.phase().changes(this, [this](KycPhase) { rebuild(); });
    controller.info().changes(this, [this](const KycInfo&) { rebuild(); });
    controller.busy().changes(this, [this](bool) { rebuild(); });
    controller.error().changes(this, [this](const QString&) { rebuild(); });
    // Draws what the controller holds already, so the page has a body before the first change
    // arrives.
    rebuild();
}

KycView::~KycView() = default;

void KycView::rebuild() {
    KycController* c = &m_controller;
    // Made without a parent: adding it to the page's column in kycSwapBody() gives it one. It is
    // filled completely before that, so the old body stays up until the new one is ready.
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    switch (c->phase().get()) {
    case KycPhase::loading:
        addAppLoadState(col, {.failed = false, .onRetry = {}, .key = QStringLiteral("kyc_loading"), .captionKey = QStringLiteral("kyc_loading_caption")});
        break;
    case KycPhase::error: {
        AppErrorStateArgs args;
        args.message = c->error().get();
        // load() leads back here through the observers, so the retry has nothing to redraw itself.
        args.onRetry = [c] { c->load(); };
        args.messageKey = QStringLiteral("kyc_load_error");
        args.retryKey = QStringLiteral("kyc_load_retry");
        col->addWidget(new AppErrorState(std::move(args), holder), 1);
        break;
    }
    case KycPhase::ready: {
        auto* body = new AppFormBody({}, QMargins(16, 12, 16, 32), holder);
        ready(body);
        col->addWidget(body, 1);
        break;
    }
    }
    // m_body must still point at the old body here, as the swap hides and deletes it; it takes the
    // new one afterwards.
    kycSwapBody(m_column, m_body, holder);
    m_body = holder;
}

// Fills the body from top to bottom: notice, progress heading, timeline, document summary, primary
// action, discard. Values are read once at the start, and a later change shows up through a new
// rebuild, not by updating these widgets.
void KycView::ready(AppFormBody* body) {
    namespace d = kyc_view_detail;
    KycController* c = &m_controller;
    const KycInfo& info = c->info().get();
    const QList<KycStepView> steps = c->steps();
    const bool busy = c->busy().get();

    const std::optional<KycNoticeSpec> notice = kycNoticeOf(info.state());
    if (notice) {
        AppNoticeArgs n;
        n.icon = d::appIconOf(notice->icon);
        n.warn = notice->warn;
        n.message = d::noticeText(info, c->rejectReason(), kycRedoStepOf(info, steps));
        n.valueKey = QStringLiteral("kyc_notice");
        auto* w = new AppNotice(std::move(n));
        w->setObjectName(QStringLiteral("kyc_notice"));
        body->addChild(w);
    }
    // The last argument is true just when no notice was added, which makes this heading the first
    // item in the body.
    body->addChild(new AppFormSection(zk::tr(QStringLiteral("kyc_progress")), true, !notice));

    // Created ahead of the timeline although it is added after it, because the first step's tap
    // handler needs the pointer. It stays null until the document is done, and then the summary
    // card and its edit button are left out as well.
    auto* summaryHeading = c->docDone() ? new AppFormSection(zk::tr(QStringLiteral("kyc_summary"))) : nullptr;
    // Guarded pointers, since a rebuild deletes both widgets; a handler that runs late finds null
    // and does not scroll.
    QPointer<AppFormBody> scroll(body);
    QPointer<QWidget> heading(summaryHeading);
    QList<AppStepEntry> entries;
    for (const KycStepView& s : steps) {
        AppStepEntry e;
        e.title = zk::tr(kycStepTitleKey(s.step()));
        const QString sub = kycStepSubtitleKey(s);
        if (!sub.isEmpty()) e.subtitle = zk::tr(sub);
        e.time = localTimeOr(s.timeMs(), s.time());
        // The rejection reason is attached to step 3 alone. A rejected status on another step gets
        // its look from entityStepLook() but no note.
        if (s.step() == 3 && s.status() == QLatin1String("rejected")) e.note = c->rejectReason();
        const EntityStepLook look = entityStepLook(s.status());
        e.tone = look.tone;
        e.icon = d::appIconOf(look.icon);
        e.key = QStringLiteral("kyc_step_") + QString::number(s.step());
        if (kycStepTappable(s)) {
            // The number and the flag are copied into the handler because s refers to an element
            // of the local steps list, which is gone when ready() returns.
            const int n = s.step();
            const bool toSummary = n == 1 && s.status() == QLatin1String("done");
            e.onTap = [c, n, toSummary, scroll, heading] {
                // A done document scrolls to its summary; every other tap is the controller's.
                if (toSummary) {
                    if (scroll && heading) scroll->ensureWidgetVisible(heading, 0, 0);
                    return;
                }
                c->onStepTap(n);
            };
        }
        entries << e;
    }
    body->addChild(new AppFormCard({new AppStepTimeline(entries)}, QMargins(16, 12, 16, 12)));

    if (summaryHeading) {
        body->addChild(summaryHeading);
        auto* card = new AppFormCard({}, QMargins(16, 16, 16, 16));
        card->setObjectName(QStringLiteral("kyc_summary"));
        card->column()->setSpacing(12);
        card->addChild(d::summaryRow(QStringLiteral("kyc_country"), d::countryText(info.country()), card));
        card->addChild(d::summaryRow(QStringLiteral("kyc_doctype"), zk::tr(kycDocTypeKey(info.doctype())), card));
        card->addChild(d::summaryRow(QStringLiteral("kyc_realname"), info.realname(), card));
        card->addChild(d::summaryRow(QStringLiteral("kyc_idno"), info.idno(), card));
        card->addChild(d::summaryRow(QStringLiteral("kyc_photos"), d::photosText(info), card));
        body->addChild(card);
        if (c->showEditDoc()) {
            auto* edit = new QPushButton(zk::tr(QStringLiteral("kyc_edit_doc")));
            edit->setObjectName(QStringLiteral("kyc_edit_doc"));
            edit->setProperty("variant", QStringLiteral("text"));
            // Edit, the primary button and discard are all disabled while busy. The change of busy
            // back to false triggers the rebuild that enables them again.
            edit->setEnabled(!busy);
            QObject::connect(edit, &QPushButton::clicked, edit, [c] { c->onEditDoc(); });
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 4, 0, 0);
            line->addStretch(1);
            line->addWidget(edit);
            line->addStretch(1);
            body->addChild(row);
        }
    }

    const KycPrimary primary = c->primary();
    // With no primary action neither the gap nor a widget is added, and the discard button below
    // then supplies the wider gap itself.
    if (primary != KycPrimary::none) {
        body->addChild(d::gap(24));
        // Both face actions show a notice where the button would be, so onPrimary() is not reached
        // from this page for them.
        if (primary == KycPrimary::startFace || primary == KycPrimary::redoFace) {
            // This host captures no face: the step is done on the phone.
            AppNoticeArgs n;
            n.icon = AppIcon::smartphone;
            n.warn = true;
            n.message = zk::tr(QStringLiteral("kyc_face_on_phone"));
            n.valueKey = QStringLiteral("kyc_face_phone");
            auto* w = new AppNotice(std::move(n));
            w->setObjectName(QStringLiteral("kyc_face_phone"));
            body->addChild(w);
        } else {
            // Once none and the two face actions are ruled out, whatever is neither fillDoc nor
            // refillDoc is labelled as the commit.
            const QString label = primary == KycPrimary::fillDoc     ? QStringLiteral("kyc_go_doc")
                                  : primary == KycPrimary::refillDoc ? QStringLiteral("kyc_go_redoc")
                                                                     : QStringLiteral("kyc_commit");
            auto* button = kycFilledButton(zk::tr(label), QStringLiteral("kyc_primary"), busy, [c] { c->onPrimary(); });
            body->addChild(button);
        }
    }
    if (c->showDiscard()) {
        // The gap is 12 beneath a primary action or the phone notice, and 24 when discard directly
        // follows the card or the edit row.
        body->addChild(d::gap(primary == KycPrimary::none ? 24 : 12));
        auto* discard = new AppRejectButton(zk::tr(QStringLiteral("kyc_discard")), [c] { c->onDiscard(); });
        discard->setObjectName(QStringLiteral("kyc_discard"));
        discard->setEnabled(!busy);
        body->addChild(discard);
    }
}

}  // namespace zk
