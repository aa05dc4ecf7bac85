/*
 * Builds the document form's widgets from the controller's values and paints its photo tiles. A
 * change of country, type, saving state, picture or upload state replaces the whole body through
 * rebuild(), which carries focus and scroll position over. An error change only refills its slot
 * through syncError(). Typed text lives in the controller's text controllers, so it survives a
 * rebuild, and input goes back through the controller's intents.
 */
#include "features/account/kyc/ui/kyc_doc_view.h"

#include "core/controller/ui/form_scope.h"
#include "core/text/date_input_formatter.h"
#include "core/translator.h"
#include "features/account/kyc/kyc_doc_controller.h"
#include "features/account/kyc/ui/kyc_page_parts.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayoutItem>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace kyc_doc_view_detail {

constexpr int kTileHeight = 120;

// DateInputFormatter works with a selection of two ends, while the field knows one cursor. The
// cursor is passed as both ends, and the extent comes back as the new cursor.
TextInputFormatter dateFormatter() {
    return [](const TextEditValue& before, const TextEditValue& after) {
        const TextEditingValue out = DateInputFormatter::formatEditUpdate({before.text, before.cursor, before.cursor},
                                                                          {after.text, after.cursor, after.cursor});
        return TextEditValue{out.text, out.selectionExtent};
    };
}

// label is a translation key. key serves as both field key and object name, and dateKey names the
// calendar button, so it is read only when date is true.
struct FieldRow {
    KycDocField field;
    const char* label;
    AppIcon icon;
    const char* key;
    bool date;
    const char* dateKey;
};

// The order here is the order on the page. The names need their "kyc_" prefix, since rebuild()
// finds the focused field again by it.
constexpr FieldRow kFields[] = {
    {KycDocField::realname, "kyc_realname", AppIcon::person, "kyc_doc_name", false, ""},
    {KycDocField::idno, "kyc_idno", AppIcon::pushPin, "kyc_doc_idno", false, ""},
    {KycDocField::birthday, "kyc_birthday", AppIcon::calendar, "kyc_doc_birthday", true, "kyc_date_birthday"},
    {KycDocField::expire, "kyc_expire", AppIcon::hourglass, "kyc_doc_expire", true, "kyc_date_expire"},
};

}  // namespace kyc_doc_view_detail

KycPhotoTile::KycPhotoTile(State state, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_state(std::move(state)), m_onTap(std::move(onTap)) {
    setFixedHeight(kyc_doc_view_detail::kTileHeight);
    setMinimumWidth(96);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_state.label);
    // enabled is left out on purpose of this test: it changes only the colours. A tile drawn as
    // disabled still reports its tap, and the controller then tells the user to pick a country
    // first.
    const bool reacts = m_state.tappable && !m_state.busy;
    setFocusPolicy(reacts ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(reacts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_state.busy) {
        auto* line = new QHBoxLayout(this);
        // While busy the spinner stands alone, as paintEvent() then draws neither picture nor
        // label.
        line->addWidget(new AppInlineSpinner({}, this), 0, Qt::AlignCenter);
    }
}

void KycPhotoTile::paintEvent(QPaintEvent*) {
    const ThemeColor& theme = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the one pixel border, centred on the path, fills whole
    // pixels and is not cut at the edge: a 200 wide tile gives a box from 0.5 to 199.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.fillPath(clip, theme.fieldFill());
    if (!m_state.busy && !m_state.picture.isNull()) {
        // Covers the tile: scaled to fill, the overhang cut evenly.
        p.save();
        p.setClipPath(clip);
        // A 200 by 120 tile has a 199 by 119 box. A 1600 by 1200 picture is scaled to 199 by
        // 149.25, and the clip takes 15.125 from the top and from the bottom.
        const QSizeF shown = QSizeF(m_state.picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2, shown.width(),
                            shown.height());
        p.drawImage(target, m_state.picture);
        // Ends the clip before the border is drawn, or the outer half of its stroke would be lost.
        p.restore();
    } else if (!m_state.busy) {
        const QColor ink = m_state.enabled ? theme.primary() : theme.muted();
        const int glyph = 32;
        const QPixmap icon = AppIcons::pixmap(AppIcon::addCircle, ink, glyph, devicePixelRatioF());
        QFont f = KitTextScale::sized(font(), 13);
        const int textHeight = QFontMetrics(f).height();
        // Centres icon, gap and text as one block: with a text height of 16 in the 120 high tile,
        // the icon starts at 33 and the text at 71.
        const int top = (height() - glyph - 6 - textHeight) / 2;
        p.drawPixmap((width() - glyph) / 2, top, icon);
        p.setFont(f);
        p.setPen(m_state.enabled ? theme.soft() : theme.muted());
        p.drawText(QRect(0, top + glyph + 6, width(), textHeight), Qt::AlignCenter, m_state.label);
    }
    QPen border(m_state.enabled ? theme.divider() : theme.muted());
    border.setWidthF(hasFocus() ? 2.0 : 1.0);
    // Focus wins over the enabled state, so a keyboard user sees where they are on a greyed tile
    // too.
    if (hasFocus()) border.setColor(theme.primary());
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    p.drawPath(clip);
}

void KycPhotoTile::mouseReleaseEvent(QMouseEvent* event) {
    // The tap counts on release inside the tile, so dragging off it before letting go cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_state.tappable &&
        !m_state.busy && m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

void KycPhotoTile::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_state.tappable && !m_state.busy && m_onTap) {
        m_onTap();
        // A handled key stops here; the base class would ignore the event and so pass it on to the
        // parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

KycDocView::KycDocView(KycDocController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("kyc_doc_view"));
    m_column = kycPageColumn(this, [this, &controller](QWidget* content) { return new FormScope(&controller, content, this); });
    // The texts are bound to their inputs: typing rebuilds nothing.
    auto changed = [this](const auto&) { rebuild(); };
    // These are the values form() reads while it builds, so each change needs a new form to show.
    controller.country().changes(this, changed);
    controller.doctype().changes(this, changed);
    controller.saving().changes(this, changed);
    // The error has a slot of its own, so showing one leaves inputs, focus and scroll position
    // alone.
    controller.error().changes(this, [this](const QString&) { syncError(); });
    for (bool front : {true, false}) {
        controller.preview(front).changes(this, changed);
        controller.sideBusy(front).changes(this, changed);
    }
    rebuild();
}

KycDocView::~KycDocView() = default;

// Focus and scroll position must be read from the old body before it is swapped out. On the first
// call there is no old body, so both keep their defaults.
void KycDocView::rebuild() {
    QWidget* focused = QApplication::focusWidget();
    QString focusedName;
    int scrolled = 0;
    if (m_body) {
        if (focused && m_body->isAncestorOf(focused)) {
            // The focused widget may be an unnamed input inside a field. Climbing to the nearest
            // "kyc_" name gives one that the new form will carry as well.
            for (QWidget* w = focused; w && w != m_body; w = w->parentWidget())
                if (w->objectName().startsWith(QLatin1String("kyc_"))) {
                    focusedName = w->objectName();
                    break;
                }
        }
        if (auto* scroll = m_body->findChild<AppFormBody*>()) scrolled = scroll->verticalScrollBar()->value();
    }
    auto* holder = new QWidget;
    auto* col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 0);
    auto* body = new AppFormBody({form(holder)}, QMargins(16, 12, 16, 32), holder);
    col->addWidget(body, 1);
    kycSwapBody(m_column, m_body, holder);
    m_body = holder;
    // form() has just made a new, empty error slot, so an error already present has to be put in
    // again.
    syncError();
    // setValue() limits the position to the range the bar has at that moment, so this comes after
    // the body and its error notice are in place.
    body->verticalScrollBar()->setValue(scrolled);
    if (!focusedName.isEmpty())
        if (auto* again = holder->findChild<QWidget*>(focusedName)) {
            // A named field is only the frame around its line edit, which must get the focus for
            // typing to go on; a tile takes it itself. A name missing from the new form, such as a
            // calendar button during a save, restores nothing.
            if (auto* input = again->findChild<QLineEdit*>()) input->setFocus();
            else again->setFocus();
        }
}

// Reads each value once, with no updates of its own: enabled states and the country hint stay
// right because rebuild() runs this again. The callbacks capture the controller and not the view.
QWidget* KycDocView::form(QWidget* owner) {
    namespace d = kyc_doc_view_detail;
    KycDocController* c = &m_controller;
    const bool saving = c->saving().get();
    auto* w = new QWidget(owner);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("kyc_country")), true, true, w));
    AppCountryFieldArgs country;
    country.value = c->country().get();
    country.label = zk::tr(QStringLiteral("kyc_country"));
    country.enabled = !saving;
    country.onChanged = [c](const QString& code) { c->onPickCountry(code); };
    auto* countryField = new AppCountryField(std::move(country));
    countryField->setObjectName(QStringLiteral("kyc_country_field"));

    AppSelectFieldArgs<int> type;
    for (int t = 1; t <= 4; ++t) type.options.push_back(AppSelectOption<int>{t, zk::tr(kycDocTypeKey(t)), std::nullopt, {}, {}});
    // Type 0 stands for none chosen, as after a change of country, and leaves the select without a
    // value.
    if (c->doctype().get() > 0) type.value = c->doctype().get();
    type.onChanged = [c](const int& v) { c->onPickDocType(v); };
    type.label = zk::tr(QStringLiteral("kyc_doctype"));
    type.icon = AppIcon::creditCard;
    // The same condition under which onPickDocType() accepts a choice.
    type.enabled = !c->country().get().isEmpty() && !saving;
    type.keyPrefix = QStringLiteral("kyc_doctype_");
    type.key = QStringLiteral("kyc_doctype_field");
    auto* typeField = new AppSelectField<int>(std::move(type));
    auto* card = new AppFormCard({countryField, typeField}, QMargins(16, 12, 16, 12), w);
    card->column()->setSpacing(12);
    if (c->country().get().isEmpty()) {
        auto* hint = new QLabel(zk::tr(QStringLiteral("kyc_pick_country_hint")), card);
        hint->setObjectName(QStringLiteral("kyc_doctype_hint"));
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setProperty("textRole", QStringLiteral("secondary"));
        hint->setFont(KitTextScale::sized(hint->font(), 12));
        card->addChild(hint);
    }
    col->addWidget(card);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("kyc_photos")), true, false, w));
    auto* tiles = new QWidget(w);
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    for (bool front : {true, false}) {
        KycPhotoTile::State s;
        s.label = zk::tr(front ? QStringLiteral("kyc_front") : QStringLiteral("kyc_back"));
        s.picture = c->preview(front).get();
        s.busy = c->sideBusy(front).get();
        s.enabled = c->canCapture();
        // Only a save blocks the tap; a side that is uploading is blocked by the tile through its
        // busy state.
        s.tappable = !saving;
        auto* tile = new KycPhotoTile(std::move(s), [c, front] { c->onCapture(front); }, tiles);
        tile->setObjectName(front ? QStringLiteral("kyc_photo_front") : QStringLiteral("kyc_photo_back"));
        row->addWidget(tile, 1);
    }
    col->addWidget(tiles);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("kyc_fields")), true, false, w));
    auto* fields = new AppFormCard({}, QMargins(16, 16, 16, 16), w);
    fields->column()->setSpacing(16);
    const QColor ink = presentThemeColor().primary();
    for (const d::FieldRow& f : d::kFields) {
        AppTextFieldArgs a;
        // The field edits the controller's own text object, which is why a rebuild loses no
        // typing.
        a.controller = &c->field(f.field);
        a.label = zk::tr(QString::fromLatin1(f.label));
        a.icon = AppIcons::icon(f.icon, ink, 20);
        a.enabled = !saving;
        a.fieldKey = QString::fromLatin1(f.key);
        const KycDocField which = f.field;
        a.validator = [which](const QString& text) -> std::optional<QString> {
            // The same rule that saveTask() applies, so the message under a field and the refusal
            // to save agree.
            const std::optional<QString> key = KycDocController::fieldMessage(which, text);
            if (!key) return std::nullopt;
            return zk::tr(*key);
        };
        if (f.date) {
            a.hint = QStringLiteral("YYYY-MM-DD");
            a.inputFormatters = {d::dateFormatter()};
            // Left out during a save, when pickDate() would do nothing.
            if (!saving) {
                auto* pick = new QToolButton;
                pick->setObjectName(QString::fromLatin1(f.dateKey));
                pick->setAutoRaise(true);
                pick->setIcon(AppIcons::icon(AppIcon::calendar, ink, 20));
                pick->setAccessibleName(a.label);
                QObject::connect(pick, &QToolButton::clicked, pick, [c, which] { c->pickDate(which); });
                a.suffix = pick;
            }
        }
        auto* field = new AppTextField(std::move(a), fields);
        field->setObjectName(QString::fromLatin1(f.key));
        // Only a hint to on-screen keyboards; it does not filter what is typed.
        if (f.date)
            if (auto* input = field->findChild<QLineEdit*>()) input->setInputMethodHints(Qt::ImhDigitsOnly);
        fields->addChild(field);
    }
    col->addWidget(fields);

    auto* errorSlot = new QWidget(w);
    // Points into the newest form and is replaced with each build, so syncError() fills the slot
    // now being shown.
    m_errorBox = new QVBoxLayout(errorSlot);
    m_errorBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(errorSlot);
    col->addSpacing(24);
    auto* save = kycFilledButton(zk::tr(QStringLiteral("kyc_doc_save")), QStringLiteral("kyc_doc_save"), saving,
                                 [c] { c->onSave(); }, w);
    col->addWidget(save);
    return w;
}

void KycDocView::syncError() {
    // There is no slot until the first form has been built.
    if (!m_errorBox) return;
    clearLayoutLater(m_errorBox);
    const QString text = m_controller.error().get();
    if (text.isEmpty()) return;
    QWidget* slot = m_errorBox->parentWidget();
    // The gap belongs to the slot's content, so without an error the form shows no empty space
    // here.
    m_errorBox->addSpacing(24);
    AppNoticeArgs n;
    n.icon = AppIcon::error;
    n.danger = true;
    n.message = text;
    n.valueKey = QStringLiteral("kyc_doc_error");
    auto* notice = new AppNotice(std::move(n), slot);
    notice->setObjectName(QStringLiteral("kyc_doc_error"));
    m_errorBox->addWidget(notice);
}

}  // namespace zk
