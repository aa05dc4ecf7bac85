/*
 * Builds the form that adds a QR pay method in three cards: what the code takes, whose account it
 * is, and its picture with the decoded content. The view holds no form data: each build reads the
 * controller, and input goes back to it through callbacks. Changes in the controller go through
 * later(), which folds those of one moment into a single queued rebuild. Until the kinds are
 * loaded, the load state or its retry stands in place of the form. Typed text is kept by the
 * controller's text controllers, so new fields take over what the old ones held.
 */
#include "features/money/balance/paymethod/ui/pm_add_qr_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/translator.h"
#include "features/money/balance/paymethod/pm_list_controller.h"
#include "features/money/balance/ui/balance_page_frame.h"
#include "layout/ui/appbar_widget.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_status_panel.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zk {

namespace pm_add_qr_view_detail {

QLabel* line(const QString& text, const QString& key, int points, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(key);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), points));
    // color.name() writes #RRGGBB without alpha, so a half-transparent colour comes out opaque.
    l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

QLabel* notice(const QString& text, const QString& key, QWidget* parent) {
    const ThemeColor& t = presentThemeColor();
    auto* l = line(text, key, 13, t.dangerAction(), parent);
    l->setContentsMargins(12, 10, 12, 10);
    // setStyleSheet replaces the sheet that line() has set, so the text colour is repeated here
    // beside the background.
    l->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px;").arg(t.dangerAction().name(), t.dangerBg().name()));
    return l;
}

// The picture cropped to cover 56 × 56 with rounded corners; an empty box when it does not decode.
QLabel* thumb(const QByteArray& bytes, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("pm_qr_thumb"));
    l->setFixedSize(56, 56);
    QImage img = QImage::fromData(bytes);
    if (img.isNull()) return l;
    // A large picture is first fitted into 320 × 320, so 4000 × 1000 becomes 320 × 80, and the
    // crop below works on that small copy.
    if (img.width() > 320 || img.height() > 320) img = img.scaled(320, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const qreal dpr = l->devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in units of 56: with a ratio of 2 it is 112
    // × 112 and stays sharp. It starts with undefined contents, so the corners outside the clip
    // need the transparent fill.
    QPixmap out(QSize(56, 56) * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 56, 56), 8, 8);
    p.setClipPath(clip);
    // Expanding covers the square and the source rectangle cuts out the middle: 320 × 80 at ratio
    // 1 becomes 224 × 56, and the cut starts at (224 - 56) / 2 = 84.
    const QImage cover = img.scaled(QSize(56, 56) * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QRectF(0, 0, 56, 56), cover,
                QRectF((cover.width() - 56 * dpr) / 2, (cover.height() - 56 * dpr) / 2, 56 * dpr, 56 * dpr));
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    l->setPixmap(out);
    return l;
}

// The controller's picture and upload problems, named one by one.
QString problemText(const QString& key) {
    if (key == QLatin1String("balance_pm_image_type")) return zk::tr(QStringLiteral("balance_pm_image_type"));
    if (key == QLatin1String("balance_pm_image_too_big")) return zk::tr(QStringLiteral("balance_pm_image_too_big"));
    if (key == QLatin1String("balance_pm_no_qr")) return zk::tr(QStringLiteral("balance_pm_no_qr"));
    if (key == QLatin1String("balance_pm_upload_failed")) return zk::tr(QStringLiteral("balance_pm_upload_failed"));
    // An unknown key gives an empty text, so a new key of the controller needs its own line above.
    return {};
}

// The content check's answers, named one by one.
QString contentText(const QString& key) {
    if (key == QLatin1String("balance_pm_no_qr")) return zk::tr(QStringLiteral("balance_pm_no_qr"));
    if (key == QLatin1String("balance_pm_qr_self")) return zk::tr(QStringLiteral("balance_pm_qr_self"));
    if (key == QLatin1String("balance_pm_qr_content_bad")) return zk::tr(QStringLiteral("balance_pm_qr_content_bad"));
    if (key == QLatin1String("balance_pm_qr_kind_unavailable"))
        return zk::tr(QStringLiteral("balance_pm_qr_kind_unavailable"));
    // The last answer serves every other key, the mismatch among them, so unlike problemText()
    // this falls back to a message instead of an empty text.
    return zk::tr(QStringLiteral("balance_pm_qr_kind_mismatch"));
}

}  // namespace pm_add_qr_view_detail

PmAddQrView::PmAddQrView(PmAddQrController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("pm_add_qr_view"));
    PmAddQrController* c = &controller;
    m_body = balanceFormFrame(this, c, &controller.title(), [c] { c->leave(); });
    // The stretch stays last because rebuild() inserts the form at index 0, which keeps a short
    // form at the top.
    m_body->addStretch(1);

    // Rebuilt when what it shows changes; typing only re-checks its own field.
    auto again = [this](const auto&) { later(); };
    controller.phase().changes(this, again);
    controller.kinds().changes(this, again);
    controller.currencies().changes(this, again);
    controller.kind().changes(this, again);
    controller.other().changes(this, again);
    controller.image().changes(this, again);
    controller.content().changes(this, again);
    controller.contentError().changes(this, again);
    controller.checking().changes(this, again);
    controller.imageError().changes(this, again);
    controller.picking().changes(this, again);
    controller.tried().changes(this, again);
    controller.busy().changes(this, again);
    controller.submitError().changes(this, again);
    rebuild();
}

PmAddQrView::~PmAddQrView() = default;

void PmAddQrView::later() {
    // The first call sets the flag and queues a rebuild; further calls before it runs return here.
    // If tried(), busy() and submitError() change in one go, the form is built once, not three
    // times.
    if (std::exchange(m_pending, true)) return;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before rebuild(), so a change made while building queues another round instead
        // of being lost.
        m_pending = false;
        rebuild();
    }, Qt::QueuedConnection);
}

void PmAddQrView::rebuild() {
    namespace d = pm_add_qr_view_detail;
    PmAddQrController* c = &m_controller;
    const ThemeColor& theme = presentThemeColor();
    QWidget* focused = QApplication::focusWidget();
    const QString focusedName = focused && isAncestorOf(focused) ? focused->objectName() : QString();
    // deleteLater keeps the old form alive until the handlers running in it have returned.
    if (m_content) m_content->deleteLater();
    m_content = new QWidget;
    m_body->insertWidget(0, m_content);
    auto* form = new QVBoxLayout(m_content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);

    if (c->phase() == PmQrPhase::loading || c->phase() == PmQrPhase::error) {
        const bool failed = c->phase() == PmQrPhase::error;
        addAppLoadState(form, {.failed = failed,
                               .onRetry = [c] { c->loadKinds(); },
                               .key = failed ? QStringLiteral("pm_qr_error") : QStringLiteral("pm_qr_loading"),
                               .fill = false});
        return;
    }
    const bool busy = c->busy();
    const bool picking = c->picking();
    const bool tried = c->tried();

    // What the code takes.
    QList<QWidget*> take;
    AppFiatFieldArgs fiat;
    fiat.multi = true;
    fiat.label = zk::tr(QStringLiteral("balance_pm_currencies"));
    fiat.values = c->currencies();
    fiat.icon = AppIcon::payments;
    fiat.enabled = !busy;
    fiat.onChangedMulti = [c](const QStringList& list) { c->setCurrencies(list); };
    auto* fiatField = new AppFiatField(fiat);
    fiatField->setObjectName(QStringLiteral("pm_qr_currencies"));
    take << fiatField;
    if (tried && c->currencies().get().isEmpty())
        take << d::line(zk::tr(QStringLiteral("balance_pm_currencies_required")), QStringLiteral("pm_qr_currencies_error"),
                        12, theme.dangerAction(), nullptr);
    // Loaded but empty is not a load error: a line replaces the choice and the rest of the form is
    // still built.
    if (c->kinds().get().isEmpty()) {
        take << d::line(zk::tr(QStringLiteral("balance_pm_qr_kinds_empty")), QStringLiteral("pm_qr_kinds_empty"), 12,
                        theme.onSurfaceFaint(), nullptr);
    } else {
        auto* kind = new QComboBox;
        kind->setObjectName(QStringLiteral("pm_qr_kind"));
        kind->setAccessibleName(zk::tr(QStringLiteral("balance_pm_qr_kind")));
        // The empty data of this first entry stands for no choice; setKind() gets it when the user
        // goes back to this entry.
        kind->addItem(zk::tr(QStringLiteral("balance_pm_qr_kind")), QString());
        // Preferred codes come first, then the other kinds without repeats, then the chosen one if
        // neither has it, so the choice stays visible: preferred 2, kinds 1, 2, 3 and chosen 7
        // give 2, 1, 3, 7.
        QStringList codes = c->preferKinds();
        for (const BalanceQrKind& k : c->kinds().get())
            if (!codes.contains(QString::number(k.itemid))) codes << QString::number(k.itemid);
        if (!c->kind().get().isEmpty() && !codes.contains(c->kind().get())) codes << c->kind().get();
        for (const QString& code : codes) {
            // The name is empty while the dictionary has no such entry at hand, and the number
            // stands in for it.
            QString name = pmQrKindName(c->dict(), code.toLongLong());
            if (name.isEmpty()) name = code;
            kind->addItem(name, code);
        }
        // findData gives -1 for an unknown code, which max turns into the first entry.
        kind->setCurrentIndex(std::max(0, kind->findData(c->kind().get())));
        kind->setEnabled(!busy);
        // activated comes only from the user, not from setCurrentIndex above, so a rebuild doesn't
        // report a choice back to the controller.
        QObject::connect(kind, &QComboBox::activated, kind, [c, kind](int i) { c->setKind(kind->itemData(i).toString()); });
        take << kind;
        QString error;
        // A missing kind is named only once tried() is set, but a chosen kind without attr() is
        // reported at once. The two lines have different object names.
        if (tried && c->kind().get().isEmpty()) error = QStringLiteral("balance_pm_qr_kind_required");
        else if (!c->kind().get().isEmpty() && !c->attr()) error = QStringLiteral("balance_pm_qr_kind_unavailable");
        if (!error.isEmpty())
            take << d::line(zk::tr(error),
                            c->kind().get().isEmpty() ? QStringLiteral("pm_qr_kind_error")
                                                      : QStringLiteral("pm_qr_kind_unavailable"),
                            12, theme.dangerAction(), nullptr);
    }
    form->addWidget(new AppFormCard(take, QMargins(12, 8, 12, 8), m_content));

    // Whose account it is.
    QList<QWidget*> whose;
    // The button in either branch switches other(), which is observed, so the card is rebuilt with
    // the other set of fields.
    if (!c->other()) {
        AppTextFieldArgs self;
        self.label = zk::tr(QStringLiteral("balance_pm_payee"));
        self.enabled = false;
        self.fieldKey = QStringLiteral("pm_qr_holder");
        auto* field = new AppTextField(self);
        field->setObjectName(QStringLiteral("pm_qr_payee_self"));
        field->controller().setText(c->holder());
        whose << field;
        auto* other = new QPushButton(zk::tr(QStringLiteral("balance_pm_payee_other")));
        other->setObjectName(QStringLiteral("pm_qr_payee_other"));
        other->setProperty("variant", QStringLiteral("text"));
        other->setEnabled(!busy);
        QObject::connect(other, &QPushButton::clicked, other, [c] { c->setOther(true); });
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addStretch(1);
        rl->addWidget(other);
        whose << row;
    } else {
        whose << d::notice(zk::tr(QStringLiteral("balance_pm_payee_other_tip")), QStringLiteral("pm_qr_other_warn"), nullptr);
        AppTextFieldArgs payee;
        payee.controller = &c->payee();
        payee.label = zk::tr(QStringLiteral("balance_pm_payee_name"));
        payee.maxLength = 64;
        payee.enabled = !busy;
        payee.fieldKey = QStringLiteral("pm_qr_payee");
        payee.onChanged = [c](const QString& t) { c->onPayeeChanged(t); };
        if (tried && !c->payeeOk()) payee.errorText = zk::tr(QStringLiteral("balance_pm_payee_required"));
        whose << new AppTextField(payee);
        auto* self = new QPushButton(zk::tr(QStringLiteral("balance_pm_payee_self")));
        self->setObjectName(QStringLiteral("pm_qr_payee_self_btn"));
        self->setProperty("variant", QStringLiteral("text"));
        self->setEnabled(!busy);
        QObject::connect(self, &QPushButton::clicked, self, [c] { c->setOther(false); });
        auto* row = new QWidget;
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->addStretch(1);
        rl->addWidget(self);
        whose << row;
    }
    AppTextFieldArgs label;
    label.controller = &c->label();
    label.label = zk::tr(QStringLiteral("balance_pm_label"));
    label.hint = zk::tr(QStringLiteral("balance_pm_label_hint"));
    label.maxLength = 20;
    label.enabled = !busy;
    label.fieldKey = QStringLiteral("pm_qr_label");
    label.onChanged = [c](const QString& t) { c->onLabelChanged(t); };
    if (tried && !c->labelOk()) label.errorText = zk::tr(QStringLiteral("balance_pm_label_required"));
    whose << new AppTextField(label);
    form->addWidget(new AppFormCard(whose, QMargins(12, 8, 12, 8), m_content));

    // The picture.
    QList<QWidget*> pic;
    auto* row = new QWidget;
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    const std::optional<QByteArray> image = c->image();
    if (image) rl->addWidget(d::thumb(*image, row));
    auto* pick = new QPushButton(
        picking ? QString() : zk::tr(image ? QStringLiteral("balance_pm_repick") : QStringLiteral("balance_pm_pick_image")), row);
    pick->setObjectName(QStringLiteral("pm_qr_pick"));
    pick->setProperty("variant", QStringLiteral("outlined"));
    pick->setMinimumHeight(46);
    // Closed while a picture is being picked, so a second pick can't be started over the first;
    // submit is closed for the same time.
    pick->setEnabled(!busy && !picking);
    if (picking) {
        auto* l = new QHBoxLayout(pick);
        l->addWidget(new AppInlineSpinner({}, pick), 0, Qt::AlignCenter);
    }
    QObject::connect(pick, &QPushButton::clicked, pick, [c] { c->pickImage(); });
    rl->addWidget(pick, 1);
    pic << row;
    // While picking, the earlier content and its problem are left out, since they belong to the
    // picture that may be replaced.
    if (picking) {
        pic << d::line(zk::tr(QStringLiteral("balance_pm_decoding")), QStringLiteral("pm_qr_decoding"), 12,
                       theme.onSurfaceFaint(), nullptr);
    } else {
        if (!c->content().get().isEmpty()) {
            pic << d::line(zk::tr(QStringLiteral("balance_pm_decoded")), QStringLiteral("pm_qr_decoded"), 12,
                           theme.onSurfaceFaint(), nullptr);
            auto* text = new QLabel(c->preview());
            text->setObjectName(QStringLiteral("pm_qr_content"));
            // Shows the decoded content as it is written; as rich text, tags in it would vanish
            // from view.
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            QFont mono = text->font();
            mono.setFamily(QStringLiteral("monospace"));
            mono.setStyleHint(QFont::Monospace);
            text->setFont(KitTextScale::sized(mono, 13));
            pic << text;
        }
        QString problem;
        const QString imageKey = c->imageError();
        const QString contentKey = c->contentError();
        // One problem at a time: a picture that couldn't be used outranks a fault in its content,
        // and a missing picture is named only once tried() is set.
        if (!imageKey.isEmpty()) problem = d::problemText(imageKey);
        else if (!contentKey.isEmpty()) problem = d::contentText(contentKey);
        else if (tried && !image) problem = zk::tr(QStringLiteral("balance_pm_image_required"));
        if (!problem.isEmpty())
            pic << d::line(problem, QStringLiteral("pm_qr_image_error"), 12, theme.dangerAction(), nullptr);
    }
    form->addWidget(new AppFormCard(pic, QMargins(12, 8, 12, 8), m_content));

    // Uses the same texts as the picture problems, so a submit key has to be one that
    // problemText() knows.
    const QString submitKey = c->submitError();
    if (!submitKey.isEmpty())
        form->addWidget(d::notice(d::problemText(submitKey), QStringLiteral("pm_qr_submit_error"), m_content));
    form->addSpacing(12);
    auto* submit = new QPushButton(busy ? QString() : zk::tr(QStringLiteral("balance_pm_add_qr")), m_content);
    submit->setObjectName(QStringLiteral("pm_qr_submit"));
    submit->setProperty("variant", QStringLiteral("filled"));
    submit->setMinimumHeight(46);
    // Submitting waits for picking as well, since the picture and its content may still change.
    submit->setEnabled(!busy && !picking);
    if (busy) {
        auto* l = new QHBoxLayout(submit);
        l->addWidget(new AppInlineSpinner({}, submit), 0, Qt::AlignCenter);
    }
    QObject::connect(submit, &QPushButton::clicked, submit, [c] { c->submit(); });
    form->addWidget(submit);
    // Searches the new form alone, because the old field with this name still exists until the
    // event loop deletes it.
    if (!focusedName.isEmpty())
        if (auto* again = m_content->findChild<QWidget*>(focusedName)) again->setFocus();
}

}  // namespace zk
