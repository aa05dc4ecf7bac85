/*
 * Builds the after-sale sheets: each builder creates a form, binds input widgets to it, passes
 * them with a submit button to shopMSheetFrame and returns the sheet, which showShopRefundSheet
 * then shows. Input goes from the widgets into the form, and subscriptions to the form's values
 * bring errors and pictures back to the widgets. The picture picker works from its arguments
 * alone: adding or removing hands a complete new list to onChanged, and the tiles change only when
 * setArgs delivers a list back. Picking is asynchronous, so the picker may be gone, or its list
 * different, by the time the pictures arrive.
 */
#include "services/shop/refund/ui/shop_refund_sheets.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/shop/morder/ui/shop_morder_sheets.h"
#include "themes/themes.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

namespace shop_refund_sheets_detail {

QString t(const char* key) { return zk::tr(QString::fromLatin1(key)); }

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

// The sheets' error line: 12 points in the danger colour, three lines at most.
QLabel* errorLine(const QString& key, int lines = 3) {
    auto* l = new QLabel;
    l->setObjectName(key);
    // Plain text, so a message that happens to contain markup characters is shown literally
    // instead of being rendered.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(KitTextScale::sized(l->font(), 12));
    l->setProperty("textRole", QStringLiteral("danger"));
    // Measured with the font set above, so the font has to come first. At a line spacing of 15,
    // three lines give a cap of 47 pixels; a longer text is cut instead of pushing the submit
    // button down.
    l->setMaximumHeight(l->fontMetrics().lineSpacing() * lines + 2);
    l->setContentsMargins(0, 8, 0, 0);
    l->hide();
    return l;
}

// An empty text means no error: the line is then hidden and takes no room in the sheet.
void showError(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

using FieldCheck = std::function<std::optional<QString>(const QString&)>;

// What a field takes: past it, or with a character outside allowed, the text shows errorKey's error.
FieldCheck fieldCheck(int maxLength, const char* errorKey, const QString& allowed = {}) {
    // The closure keeps errorKey as a bare pointer and looks the message up each time it runs, so
    // the key must outlive the field, as a string literal does. Surrounding spaces are not
    // counted: with a maximum of 4 and "-" allowed, " AB-1 " is trimmed to 4 characters and
    // passes.
    return [maxLength, errorKey, allowed](const QString& typed) -> std::optional<QString> {
        const QString t = typed.trimmed();
        // An empty allowed string switches the character test off; it does not mean letters and
        // digits alone. With a non-empty one, ASCII letters and digits pass besides the characters
        // listed. An empty text passes both tests, so whether a field is required has to be
        // decided elsewhere.
        const bool chars = allowed.isEmpty() || std::all_of(t.cbegin(), t.cend(), [&](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || allowed.contains(c);
        });
        if (chars && t.size() <= maxLength) return std::nullopt;
        return zk::tr(QString::fromLatin1(errorKey));
    };
}

// With a check (an identifier's) the field keeps what was typed past maxLength,
// its counter shows it, and the check and the form refuse it; without one it
// stops at maxLength.
AppTextField* textField(const QString& key, const QString& label, TextController& text, int maxLength,
                        FieldCheck check = {}, int minLines = 1, int maxLines = 1) {
    // The field works on the caller's controller by address, so the form that holds the controller
    // has to live as long as the field.
    AppTextFieldArgs a;
    a.controller = &text;
    a.label = label;
    a.maxLength = maxLength;
    // Read before check is moved away on the next line; a moved-from function may test as empty,
    // which would turn enforcement on for an identifier field.
    a.enforceMaxLength = !check;
    a.validator = std::move(check);
    if (minLines > 1) a.minLines = minLines;
    a.maxLines = maxLines;
    auto* f = new AppTextField(std::move(a));
    f->setObjectName(key);
    return f;
}

void mono(AppTextField* field) {
    // A field that has no line edit keeps its usual font.
    if (!field->lineEdit()) return;
    QFont f = monoStyle(14);
    // Fallbacks in order of preference: Qt takes the first family that is installed. The size from
    // monoStyle stays.
    f.setFamilies({QStringLiteral("monospace"), QStringLiteral("Menlo"), QStringLiteral("Consolas"),
                   QStringLiteral("Roboto Mono")});
    field->lineEdit()->setFont(f);
}

// A picker over a form's pictures, following them and the form's busy flag.
ShopProofPicker* pickerOver(ShopRefundShotsForm* form, int max, const QString& keyPrefix, ShopRefundPickShots pick) {
    // The round trip of a change: the picker reports a new list, the form stores it, the form's
    // shots value notifies, and sync hands the stored list back to the picker, which redraws. The
    // picker therefore shows what the form accepted, not what was clicked.
    ShopProofPickerArgs a;
    a.shots = form->shots().get();
    a.onChanged = [form](QList<ShopRefundShot> shots) { form->setShots(std::move(shots)); };
    a.max = max;
    a.keyPrefix = keyPrefix;
    a.pick = std::move(pick);
    auto* picker = new ShopProofPicker(std::move(a));
    picker->setObjectName(keyPrefix);
    const auto sync = [form, picker] {
        // Starts from the picker's present arguments so that the callbacks, the limit and the key
        // prefix survive; only the pictures and the enabled flag are replaced.
        ShopProofPickerArgs next = picker->args();
        next.shots = form->shots().get();
        next.enabled = !form->busy().get();
        picker->setArgs(std::move(next));
    };
    form->shots().changes(picker, [sync](const auto&) { sync(); });
    form->busy().changes(picker, [sync](bool) { sync(); });
    return picker;
}

// A picture decoded at most kDecode pixels a side, cropped to a rounded square.
QPixmap thumbOf(const QByteArray& bytes, int edge, qreal dpr) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asks for the dimensions before decoding, so that a large photo can be scaled while it is
    // read instead of being held in memory at full size. When the size is not known in advance,
    // the picture is decoded unscaled.
    const QSize full = reader.size();
    if (full.isValid()) {
        const int cap = ShopProofPicker::kDecode;
        // Expanding brings the shorter side to the cap: with 96, a 4000 x 3000 photo is decoded at
        // 128 x 96, which still covers the square after cropping. The bound stops small pictures
        // from being enlarged here: 50 x 40 would become 120 x 96 and stays 50 x 40.
        reader.setScaledSize(full.scaled(cap, cap, Qt::KeepAspectRatioByExpanding).boundedTo(full));
    }
    const QImage image = reader.read();
    // Everything below is painted in device pixels: an edge of 64 at a ratio of 2 gives 128, and
    // the corner radius is multiplied to match.
    const int px = int(edge * dpr);
    QPixmap out(px, px);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, px, px), 8 * dpr, 8 * dpr);
    p.setClipPath(clip);
    // Bytes that cannot be decoded still give a tile, filled with the divider colour, so the
    // attachment stays visible and can be removed.
    if (image.isNull()) {
        p.fillRect(out.rect(), presentThemeColor().divider());
    } else {
        const QImage filled = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // The offset is zero or negative and centres the crop: a 192 x 96 picture scaled for 128
        // pixels becomes 256 x 128 and is drawn from x = -64, losing 64 pixels on each side.
        p.drawImage(QPoint((px - filled.width()) / 2, (px - filled.height()) / 2), filled);
    }
    p.end();
    // Set after painting. A ratio set earlier would make the painter scale its coordinates as
    // well, and the picture would be enlarged twice.
    out.setDevicePixelRatio(dpr);
    return out;
}

}  // namespace shop_refund_sheets_detail

ShopProofPicker::ShopProofPicker(ShopProofPickerArgs args, QWidget* parent) : QWidget(parent), m_args(std::move(args)) {
    // This outer layout stays for the life of the picker and must exist before rebuild(), which
    // puts each new body into it.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// A pick may still be waiting when the picker is destroyed; add() holds a weak reference to this
// flag and checks it before it touches any member.
ShopProofPicker::~ShopProofPicker() { *m_alive = false; }

// Redraws everything from the new arguments and does not call onChanged, so an owner may answer
// onChanged with setArgs without starting a loop.
void ShopProofPicker::setArgs(ShopProofPickerArgs args) {
    m_args = std::move(args);
    rebuild();
}

void ShopProofPicker::rebuild() {
    namespace d = shop_refund_sheets_detail;
    if (m_body) {
        // Its buttons may be in the middle of their own click.
        m_body->hide();
        // Detaching takes the old body out of the layout at once. While the deferred deletion
        // waits, it takes no room, and a search by object name below the picker finds only the new
        // tiles.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto* v = new QVBoxLayout(m_body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    const int n = int(m_args.shots.size());
    auto* count = new QLabel(zk::tr(QStringLiteral("shopr_proofs_n"),
                                    {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("max"), QString::number(m_args.max)}}));
    count->setObjectName(m_args.keyPrefix + QStringLiteral("_count"));
    count->setTextFormat(Qt::PlainText);
    count->setFont(KitTextScale::sized(count->font(), 13));
    count->setProperty("textRole", QStringLiteral("faint"));
    v->addWidget(count);
    auto* tiles = new QWidget;
    auto* wrap = new WrapLayout(tiles, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    const qreal dpr = devicePixelRatioF();
    for (int i = 0; i < n; ++i) {
        auto* tile = new QLabel;
        tile->setObjectName(m_args.keyPrefix + QLatin1Char('_') + QString::number(i));
        tile->setFixedSize(kThumb, kThumb);
        tile->setPixmap(d::thumbOf(m_args.shots.at(i).bytes, kThumb, dpr));
        auto* del = new QToolButton(tile);
        del->setObjectName(m_args.keyPrefix + QStringLiteral("_del_") + QString::number(i));
        del->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 16));
        del->setIconSize(QSize(16, 16));
        del->setAutoRaise(true);
        del->setStyleSheet(QStringLiteral("QToolButton { background: black; border-radius: 10px; padding: 2px; }"));
        del->setFixedSize(20, 20);
        // The button is a child of the tile and placed by hand: with a 64-point tile it starts at
        // x = 42 and, being 20 wide, ends 2 points short of the right edge.
        del->move(kThumb - 22, 2);
        del->setEnabled(m_args.enabled);
        del->setToolTip(zk::tr(QStringLiteral("delete")));
        // Works on a copy, so the picture stays on screen until the owner passes the shorter list
        // back. The index dates from the last rebuild and is checked against the list as it is at
        // the click.
        connect(del, &QToolButton::clicked, this, [this, i] {
            QList<ShopRefundShot> next = m_args.shots;
            if (i >= next.size()) return;
            next.removeAt(i);
            if (m_args.onChanged) m_args.onChanged(std::move(next));
        });
        wrap->addWidget(tile);
    }
    // The add tile disappears once the limit is reached; with a maximum of 1 it is gone after the
    // first picture and returns when that one is removed.
    if (n < m_args.max) {
        auto* addTile = new QToolButton;
        addTile->setObjectName(m_args.keyPrefix + QStringLiteral("_add"));
        addTile->setFixedSize(kThumb, kThumb);
        addTile->setIcon(AppIcons::themed(AppIcon::plus));
        addTile->setIconSize(QSize(28, 28));
        addTile->setAccessibleName(zk::tr(QStringLiteral("shopr_proofs_add")));
        addTile->setToolTip(zk::tr(QStringLiteral("shopr_proofs_add")));
        addTile->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; }")
                                   .arg(presentThemeColor().divider().name(QColor::HexArgb)));
        addTile->setEnabled(m_args.enabled);
        connect(addTile, &QToolButton::clicked, this, [this] { runDetached(add(), QStringLiteral("shop.refund.pick")); });
        wrap->addWidget(addTile);
    }
    v->addWidget(tiles);
    if (!m_args.error.isEmpty()) {
        QLabel* err = d::errorLine(m_args.keyPrefix + QStringLiteral("_err"), 2);
        // Replaces the line's own top margin of 8. The column spacing already adds 8, so -2 leaves
        // 6 pixels between the tiles and the error.
        err->setContentsMargins(0, 6 - 8, 0, 0);
        d::showError(err, m_args.error);
        v->addWidget(err);
    }
    layout()->addWidget(m_body);
}

QCoro::Task<> ShopProofPicker::add() {
    // The request is limited to the free places: with 7 of 9 attached, at most 2 are asked for. A
    // full picker, or one without a pick function, does nothing.
    const int room = m_args.max - int(m_args.shots.size());
    if (room < 1 || !m_args.pick) co_return;
    // Taken before the wait, because afterwards this object may no longer exist and even reading
    // m_alive would be invalid.
    const std::weak_ptr<bool> alive = m_alive;
    QList<ShopRefundShot> picked = co_await m_args.pick(room);
    const auto live = alive.lock();
    if (!live || !*live) {
        // Nobody is left to receive these pictures, so their bytes are wiped here and not merely
        // dropped.
        shopRefundWipeBytes(picked);
        co_return;
    }
    if (picked.isEmpty()) co_return;
    // Read again after the wait, since the list may have changed while the platform's picker was
    // open. If 7 of 9 were attached, 2 were picked and one more arrived meanwhile, the first
    // picked takes the ninth place and the second goes to extra and is wiped.
    QList<ShopRefundShot> next = m_args.shots;
    QList<ShopRefundShot> extra;
    for (ShopRefundShot& s : picked) {
        if (next.size() < m_args.max) {
            next << s;
        } else {
            extra << s;
        }
    }
    shopRefundWipeBytes(extra);
    if (m_args.onChanged) m_args.onChanged(std::move(next));
}

AppFormSheet* shopRefundShipSheet(ShopRefundShipForm::Send send, bool reship) {
    namespace d = shop_refund_sheets_detail;
    auto* form = new ShopRefundShipForm(std::move(send), reship);
    AppDictFieldArgs dict;
    dict.dictName = QStringLiteral("shop_carrier");
    dict.label = d::t("shopr_ship_carrier");
    // The field shows what it is given: a pick is written back to it.
    auto shown = std::make_shared<QPointer<AppDictField>>();
    // This callback is created before the field it has to update, so it reaches the field through
    // the shared pointer that is filled right after construction. A field that has since been
    // deleted reads as null and is skipped; the form gets the code either way.
    dict.onChanged = [form, shown](const QString& code) {
        form->setCarrier(code);
        if (AppDictField* field = *shown) {
            AppDictFieldArgs now = field->dictArgs();
            now.value = code;
            field->setDictArgs(std::move(now));
        }
    };
    auto* carrier = new AppDictField(std::move(dict));
    *shown = carrier;
    carrier->setObjectName(QStringLiteral("shopr_ship_carrier"));
    AppTextField* track = d::textField(QStringLiteral("shopr_ship_track"), d::t("shopr_ship_track"), form->trackNo(),
                                       ShopRefundShipForm::kTrackMax,
                                       d::fieldCheck(ShopRefundShipForm::kTrackMax, "shopr_ship_err_track", QStringLiteral("-")));
    d::mono(track);
    QLabel* err = d::errorLine(QStringLiteral("shopr_ship_err"));
    // The reship flag changes the texts and is given to the form; the object names are the same in
    // both cases.
    auto* submit = new ShopMSubmit(QStringLiteral("shopr_ship_ok"),
                                   reship ? d::t("shopmr_act_reship") : d::t("shopr_act_ship_back"), false);
    AppFormSheet* sheet = shopMSheetFrame(QStringLiteral("shopr_ship_sheet"),
                                   reship ? d::t("shopmr_reship_title") : d::t("shopr_ship_title"),
                                   {carrier, track, err}, submit, form, {carrier, track});
    // Asks the form afresh after a change of the carrier, the tried flag or the tracking number,
    // so the line disappears as soon as the form reports no error.
    const auto sync = [form, err] { d::showError(err, form->shownError()); };
    form->carrier().changes(sheet, [sync](const QString&) { sync(); });
    form->tried().changes(sheet, [sync](bool) { sync(); });
    form->trackNo().text().changes(sheet, [sync](const QString&) { sync(); });
    return sheet;
}

AppFormSheet* shopRefundNoteSheet(ShopRefundNoteConfig config, ShopRefundNoteForm::Send send, ShopRefundUpload upload,
                                  ShopRefundPickShots pick) {
    namespace d = shop_refund_sheets_detail;
    const QString prefix = config.keyPrefix;
    // The config is passed without a move because its notice, label, action and title are still
    // read below.
    auto* form = new ShopRefundNoteForm(config, std::move(send), std::move(upload));
    QList<QWidget*> children;
    if (!config.notice.isEmpty()) children << d::notice(prefix + QStringLiteral("_notice"), AppIcon::warning, config.notice, true);
    // Without a check the field itself stops typing at kNoteMax. It starts two lines high and
    // grows to five.
    AppTextField* note = d::textField(prefix + QStringLiteral("_text"), config.label, form->note(),
                                      ShopRefundNoteForm::kNoteMax, {}, 2, 5);
    children << note;
    if (config.withProofs)
        children << d::pickerOver(form, ShopRefundNoteForm::kMaxShots, prefix + QStringLiteral("_proof"), std::move(pick));
    auto* submit = new ShopMSubmit(prefix + QStringLiteral("_ok"), config.action, true);
    AppFormSheet* sheet = shopMSheetFrame(prefix + QStringLiteral("_sheet"), config.title, children, submit, form, {note});
    // The note's error appears in the field itself, so this sheet has no separate error line.
    const auto sync = [form, note] { note->setErrorText(form->noteError()); };
    form->tried().changes(sheet, [sync](bool) { sync(); });
    form->note().text().changes(sheet, [sync](const QString&) { sync(); });
    return sheet;
}

AppFormSheet* shopMRefundReceiveSheet(ShopMRefundReceiveForm::Send send) {
    namespace d = shop_refund_sheets_detail;
    auto* form = new ShopMRefundReceiveForm(std::move(send));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("shopmr_receive_restock"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(d::t("shopmr_restock"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    h->addWidget(label, 1);
    // The form supplies the starting position; from then on values go one way, from the switch to
    // the form. A restock value set on the form by other code would not move the switch.
    auto* sw = new AppSwitch(form->restock().get());
    sw->setObjectName(QStringLiteral("shopmr_receive_restock_switch"));
    QObject::connect(sw, &QAbstractButton::toggled, form, [form](bool on) { form->setRestock(on); });
    h->addWidget(sw);
    auto* submit = new ShopMSubmit(QStringLiteral("shopmr_receive_ok"), d::t("shopmr_act_receive"), false);
    return shopMSheetFrame(QStringLiteral("shopmr_receive_sheet"), d::t("shopmr_receive_title"),
                    {d::notice(QStringLiteral("shopmr_receive_desc"), AppIcon::info, d::t("shopmr_receive_desc"), false), row},
                    submit, form, {sw});
}

AppFormSheet* shopMRefundProofSheet(ShopRefundProofLeg leg, ShopMRefundProofForm::Send send, ShopRefundUpload upload,
                                    ShopRefundPickShots pick) {
    namespace d = shop_refund_sheets_detail;
    auto* form = new ShopMRefundProofForm(leg, std::move(send), std::move(upload));
    QList<QWidget*> children;
    QList<QWidget*> inputs;
    // Decides what can be entered. A crypto leg without an address shows a waiting notice and no
    // input; with an address it shows that address and asks for a hash; any other leg asks for a
    // reference and offers one picture.
    if (leg.crypto && leg.toAddr.isEmpty()) {
        children << d::notice(QStringLiteral("shopmr_proof_wait_addr"), AppIcon::hourglass, d::t("shopmr_proof_wait_addr"), true);
    } else if (leg.crypto) {
        auto* to = new QLabel(d::t("shopmr_proof_to"));
        to->setTextFormat(Qt::PlainText);
        to->setFont(KitTextScale::sized(to->font(), 13));
        to->setProperty("textRole", QStringLiteral("faint"));
        // Selectable and wrapped anywhere: an address has no spaces to break at.
        auto* addr = new QPlainTextEdit(leg.toAddr);
        addr->setObjectName(QStringLiteral("shopmr_proof_to_addr"));
        addr->setReadOnly(true);
        addr->setFrameShape(QFrame::NoFrame);
        addr->setFont(monoStyle(13));
        addr->setWordWrapMode(QTextOption::WrapAnywhere);
        addr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        addr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A fixed height of three lines plus 8 pixels, since the scroll bars are off and a text
        // edit does not size itself to its content. At a line spacing of 17 that is 59 pixels.
        addr->setFixedHeight(addr->fontMetrics().lineSpacing() * 3 + 8);
        // The width hint is ignored so that the edit takes the width the sheet has instead of
        // widening it.
        addr->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        children << new AppFormCard({to, addr});
        if (leg.addrChanged)
            children << d::notice(QStringLiteral("shopmr_proof_addr_changed"), AppIcon::warning,
                                  d::t("shopmr_proof_addr_changed"), true);
        // The "x" is already covered by the letters, but a non-empty string turns the character
        // test on, so a hash is limited to ASCII letters and digits.
        AppTextField* hash = d::textField(QStringLiteral("shopmr_proof_hash"), d::t("shopmr_proof_hash"), form->input(),
                                          ShopMRefundProofForm::kHashMax,
                                          d::fieldCheck(ShopMRefundProofForm::kHashMax, "shopmr_proof_err_hash", QStringLiteral("x")));
        d::mono(hash);
        hash->setSizePolicy(QSizePolicy::Ignored, hash->sizePolicy().verticalPolicy());
        children << hash;
        inputs << hash;
    } else {
        children << d::notice(QStringLiteral("shopmr_proof_offplat"), AppIcon::info, d::t("shopmr_proof_offplat"), false);
        AppTextField* ref = d::textField(QStringLiteral("shopmr_proof_ref"), d::t("shopmr_proof_ref"), form->input(),
                                         ShopMRefundProofForm::kRefMax,
                                         d::fieldCheck(ShopMRefundProofForm::kRefMax, "shopmr_proof_err_ref"));
        children << ref;
        inputs << ref;
        children << d::pickerOver(form, 1, QStringLiteral("shopmr_proof_shot"), std::move(pick));
    }
    // Two lines, because they have separate sources and may show together: the first carries the
    // form's shownError(), the second its rejection value.
    QLabel* err = d::errorLine(QStringLiteral("shopmr_proof_err"));
    QLabel* bad = d::errorLine(QStringLiteral("shopmr_proof_bad"));
    children << err << bad;
    auto* submit = new ShopMSubmit(QStringLiteral("shopmr_proof_ok"), d::t("shopmr_act_proof"), false);
    AppFormSheet* sheet =
        shopMSheetFrame(QStringLiteral("shopmr_proof_sheet"), d::t("shopmr_proof_title"), children, submit, form, inputs);
    // After the frame's own: a leg without its address keeps the submit off.
    form->busy().subscribe(sheet, [form, submit](bool busy) {
        // Nothing is changed while a call runs; once the form is idle, canSubmit() decides whether
        // the button comes back.
        if (!busy) submit->setEnabled(form->canSubmit());
    });
    const auto sync = [form, err, bad] {
        d::showError(err, form->shownError());
        d::showError(bad, form->rejection().get());
    };
    form->tried().changes(sheet, [sync](bool) { sync(); });
    form->input().text().changes(sheet, [sync](const QString&) { sync(); });
    form->rejection().changes(sheet, [sync](const QString&) { sync(); });
    return sheet;
}

// Takes a sheet from any of the builders above, as they all share the frame made by
// shopMSheetFrame.
QCoro::Task<bool> showShopRefundSheet(AppFormSheet* sheet, OverlayHost* host) { return shopMSheetDone(sheet, host); }

}  // namespace zk
