/*
 * Shows the form for adding or editing one token of a network and wires it to its editor. Typing,
 * selections and buttons call the editor, whose change signal makes the frame call build again, so
 * the widgets hold no state of their own. The body owns the editor, while the text controllers are
 * members that outlast each drawing. Opening the sheet creates the editor, then the body, then the
 * sheet, and a shared pointer lets the editor close a sheet that does not exist yet when it is
 * created.
 */
#include "features/staff/sys_chain/ui/sys_chain_token_sheet.h"

#include "core/translator.h"
#include "features/staff/sys_chain/ui/sys_chain_sheet_frame.h"
#include "models/staff/chain/sys_chain_rules.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {

namespace sys_chain_token_sheet_detail {

// The picked image at most 160 a side, cropped to fill 40 by 40 with rounded corners.
QPixmap preview(const QByteArray& bytes, qreal dpr) {
    QImage image = QImage::fromData(bytes);
    // Bytes that do not decode give a null pixmap, which makes build fall back to the placeholder
    // icon.
    if (image.isNull()) return {};
    // The longer side becomes 160 and the ratio is kept, so 800 by 400 turns into 160 by 80.
    // Smaller images are enlarged the same way.
    image = image.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The canvas is measured in device pixels: a ratio of 2 gives a side of 80, and 1.5 gives 60.
    const int side = int(40 * dpr);
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 8 * dpr, 8 * dpr);
    p.setClipPath(clip);
    // Expanding makes the shorter side match the canvas, and the offsets below centre the
    // overflow. With a side of 80, a 160 by 80 image keeps its size and is drawn at x = (80 - 160)
    // / 2 = -40, losing 40 pixels on the left and 40 on the right.
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawImage(QPoint((side - filled.width()) / 2, (side - filled.height()) / 2), filled);
    p.end();
    // Set after painting, so the drawing above works in raw pixels. The finished 80 pixel pixmap
    // then takes up 40 logical pixels at a ratio of 2, which fits the label in build.
    out.setDevicePixelRatio(dpr);
    return out;
}

}  // namespace sys_chain_token_sheet_detail

namespace scts = sys_chain_token_sheet_detail;

SysChainTokenSheetBody::SysChainTokenSheetBody(SysChainTokenEditor* editor, QWidget* parent)
    : SysChainSheetFrame(QStringLiteral("sys_chain_token_sheet"), editor->changes(), parent), m_editor(editor) {
    // The body owns the editor from here on, so the handlers in build may capture it as a raw
    // pointer: the widgets they belong to are the body's children.
    editor->setParent(this);
    // The first drawing has to happen here, as the base constructor cannot reach this class's
    // build and m_editor is not set until the base is done.
    redraw();
}

QList<QWidget*> SysChainTokenSheetBody::build(QWidget* host) {
    SysChainTokenEditor* e = m_editor;
    const bool editable = !e->busy();
    const bool tried = e->tried();
    QList<QWidget*> blocks;
    AppNoticeArgs verify;
    verify.icon = AppIcon::verifiedUser;
    verify.message = zk::tr(QStringLiteral("sys_chain_token_verify_note"));
    auto* notice = new AppNotice(std::move(verify), host);
    notice->setObjectName(QStringLiteral("sys_chain_token_verify"));
    blocks << notice;

    // One index ties together an editor text, its controller in m_texts and the first argument of
    // field below. Reordering this list means changing those calls too, or a field would show one
    // text and write another.
    QString* texts[] = {&e->symbol, &e->name, &e->contract, &e->decimals, &e->coingecko, &e->seq};
    // The editor's text is the source on each drawing, so a change made outside the fields also
    // reaches them.
    for (std::size_t i = 0; i < m_texts.size(); ++i) m_texts[i].setText(*texts[i]);
    const auto field = [&](std::size_t index, const QString& key, const QString& label, int max, bool digits, bool mono,
                           std::optional<QString> error) {
        AppTextFieldArgs a;
        a.controller = &m_texts[index];
        a.label = label;
        a.maxLength = max;
        // A number is kept as typed, past its counter too: its check refuses "1,5" or an extra digit.
        a.enforceMaxLength = !digits;
        a.fieldKey = key + QStringLiteral("_input");
        a.enabled = editable;
        // Errors are worked out on each drawing but held back until tried is set, so an untouched
        // new form does not open full of red. After that a valid field gets an empty text.
        if (tried) a.errorText = error.value_or(QString());
        // The pointer is copied out because the texts array is gone once build returns, while the
        // string it points to belongs to the editor and stays.
        QString* text = texts[index];
        a.onChanged = [e, text](const QString& typed) {
            *text = typed;
            // Called after the text is stored, so whatever reacts to the change reads the new
            // value.
            e->touch();
        };
        auto* f = new AppTextField(std::move(a), host);
        f->setObjectName(key);
        if (QLineEdit* edit = f->lineEdit()) {
            // The hints only steer an on-screen keyboard and do not filter input. The checks below
            // are what catch a wrong value.
            edit->setInputMethodHints(digits ? Qt::ImhDigitsOnly : Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
            if (mono) edit->setFont(monoStyle(14));
        }
        return f;
    };
    std::optional<QString> symbolError, nameError, contractError, decimalsError, coingeckoError, seqError;
    const std::optional<QString> symbolKey = sysChainSymbolError(e->symbol);
    if (symbolKey) symbolError = zk::tr(*symbolKey);
    if (sysChainTokenNameError(e->name)) nameError = zk::tr(QStringLiteral("sys_chain_token_name_invalid"));
    // The contract is checked against the editor's family, so the same text can pass for one
    // family and fail for another.
    const std::optional<QString> contractKey = sysChainContractError(e->contract, e->family());
    if (contractKey) contractError = zk::tr(*contractKey);
    // The limit used in the check is also the one named in the message, so the two cannot
    // disagree.
    if (!sysChainDecimals(e->decimals, e->decimalsMax()))
        decimalsError = zk::tr(QStringLiteral("sys_chain_decimals_invalid"), {{QStringLiteral("max"), QString::number(e->decimalsMax())}});
    const std::optional<QString> coingeckoKey = sysChainCoingeckoError(e->coingecko);
    if (coingeckoKey) coingeckoError = zk::tr(*coingeckoKey);
    if (!sysChainSeq(e->seq)) seqError = zk::tr(QStringLiteral("sys_chain_seq_invalid"));
    blocks << field(0, QStringLiteral("sys_chain_token_symbol"), zk::tr(QStringLiteral("sys_chain_symbol")), 16, false, false, symbolError);
    blocks << field(1, QStringLiteral("sys_chain_token_name"), zk::tr(QStringLiteral("sys_chain_token_name")), 64, false, false, nameError);
    blocks << field(2, QStringLiteral("sys_chain_token_contract"), zk::tr(QStringLiteral("sys_chain_contract")), 64, false, true,
                    contractError);
    blocks << field(3, QStringLiteral("sys_chain_token_decimals"), zk::tr(QStringLiteral("sys_chain_decimals")), 2, true, false,
                    decimalsError);
    blocks << field(4, QStringLiteral("sys_chain_token_coingecko"), zk::tr(QStringLiteral("sys_chain_coingecko")), 64, false, false,
                    coingeckoError);

    AppSelectFieldArgs<QString> bridge;
    for (const auto& [value, label] : e->bridgeOptions()) bridge.options.push_back({value, label});
    // An empty bridge has to match an entry of the select, so it is shown as _official. A choice
    // goes to pickBridge as the option's value, unchanged.
    bridge.value = e->bridge().isEmpty() ? QStringLiteral("_official") : e->bridge();
    bridge.label = zk::tr(QStringLiteral("sys_chain_bridge"));
    bridge.keyPrefix = QStringLiteral("sys_chain_token_bridge_");
    bridge.key = QStringLiteral("sys_chain_token_bridge");
    bridge.enabled = editable;
    bridge.onChanged = [e](const QString& v) { e->pickBridge(v); };
    blocks << new AppSelectField<QString>(std::move(bridge), host);
    AppSelectFieldArgs<std::int64_t> display;
    display.options = {{1, zk::tr(QStringLiteral("sys_chain_display_1"))}, {2, zk::tr(QStringLiteral("sys_chain_display_2"))}};
    display.value = e->display();
    display.label = zk::tr(QStringLiteral("sys_chain_display"));
    display.keyPrefix = QStringLiteral("sys_chain_token_display_");
    display.key = QStringLiteral("sys_chain_token_display");
    display.enabled = editable;
    display.onChanged = [e](const std::int64_t& v) { e->pickDisplay(v); };
    blocks << new AppSelectField<std::int64_t>(std::move(display), host);

    // The icon: a preview of a picked one, its state, and the pick and clear buttons.
    auto* iconBox = new QWidget(host);
    auto* icol = new QVBoxLayout(iconBox);
    icol->setContentsMargins(0, 0, 0, 0);
    icol->setSpacing(8);
    icol->addWidget(new AppFormSection(zk::tr(QStringLiteral("sys_chain_icon")), false, true, iconBox));
    auto* iconRow = new QWidget(iconBox);
    auto* irow = new QHBoxLayout(iconRow);
    irow->setContentsMargins(0, 0, 0, 0);
    auto* pic = new QLabel(iconRow);
    pic->setFixedSize(40, 40);
    // Decoding is skipped when nothing was picked. The preview is made again on each drawing at
    // the current pixel ratio, so it stays sharp after a move to another screen once the body is
    // redrawn.
    const QPixmap shown = e->iconBytes().isEmpty() ? QPixmap() : scts::preview(e->iconBytes(), devicePixelRatioF());
    if (!shown.isNull()) {
        pic->setPixmap(shown);
        pic->setObjectName(QStringLiteral("sys_chain_token_icon_preview"));
    } else {
        pic->setPixmap(AppIcons::pixmap(AppIcon::toll, palette().color(QPalette::PlaceholderText), 32, devicePixelRatioF()));
    }
    irow->addWidget(pic);
    auto* itexts = new QVBoxLayout;
    // A newly picked image takes precedence over a stored icon: with both present the status says
    // new, and set appears only when no picked bytes are waiting.
    QString status = QStringLiteral("sys_chain_icon_unset");
    if (!e->iconBytes().isEmpty()) status = QStringLiteral("sys_chain_icon_new");
    else if (!e->icon().isEmpty()) status = QStringLiteral("sys_chain_icon_set");
    auto* statusLabel = new QLabel(iconRow);
    statusLabel->setTextFormat(Qt::PlainText);
    statusLabel->setText(zk::tr(status));
    statusLabel->setObjectName(QStringLiteral("sys_chain_token_icon_status"));
    itexts->addWidget(statusLabel);
    itexts->addWidget(sysChainSmallText(zk::tr(QStringLiteral("sys_chain_icon_hint")), {}, false, iconRow));
    irow->addLayout(itexts, 1);
    icol->addWidget(iconRow);
    auto* buttons = new QWidget(iconBox);
    auto* brow = new QHBoxLayout(buttons);
    brow->setContentsMargins(0, 0, 0, 0);
    auto* pick = new QPushButton(buttons);
    pick->setObjectName(QStringLiteral("sys_chain_token_icon_pick"));
    pick->setProperty("variant", QStringLiteral("outlined"));
    sysChainBusyLabel(pick, zk::tr(QStringLiteral("sys_chain_icon_pick")), e->iconBusy());
    pick->setEnabled(editable && e->canPickIcon());
    // With host as the context, the connection ends when this drawing's host is destroyed; the
    // next drawing connects its own button.
    QObject::connect(pick, &QPushButton::clicked, host, [e] { e->startPickIcon(); });
    brow->addWidget(pick);
    if (!e->icon().isEmpty()) {
        auto* clear = new QPushButton(zk::tr(QStringLiteral("sys_chain_icon_clear")), buttons);
        clear->setObjectName(QStringLiteral("sys_chain_token_icon_clear"));
        clear->setFlat(true);
        clear->setEnabled(editable);
        QObject::connect(clear, &QPushButton::clicked, host, [e] { e->clearIcon(); });
        brow->addWidget(clear);
    }
    brow->addStretch(1);
    icol->addWidget(buttons);
    blocks << iconBox;
    // Index 5 is the place in texts, not on the page, so this field can follow the icon block
    // without shifting the others.
    blocks << field(5, QStringLiteral("sys_chain_token_seq"), zk::tr(QStringLiteral("sys_chain_seq")), 10, true, false, seqError);

    auto* save = new QPushButton(host);
    save->setObjectName(QStringLiteral("sys_chain_token_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    sysChainBusyLabel(save, zk::tr(QStringLiteral("save")), e->saving());
    // Field errors do not disable saving here; only a busy editor does.
    save->setEnabled(editable);
    QObject::connect(save, &QPushButton::clicked, host, [e] { e->startSave(); });
    blocks << save;
    if (!e->creating()) {
        // Switching the token on or off is offered only for an existing token without unsaved
        // edits, so the switch never runs beside a half-edited form.
        const bool free = editable && !e->dirty();
        if (e->enabled()) {
            // While the state change runs, an enabled token shows a bare spinner in place of the
            // reject button. A disabled one keeps its button and shows the spinner inside it.
            if (e->stateBusy()) {
                auto* spin = new AppInlineSpinner({}, host);
                spin->setObjectName(QStringLiteral("sys_chain_token_state_busy"));
                blocks << spin;
            } else {
                std::function<void()> off;
                // When the switch is not allowed, off stays empty and the button gets no action to
                // run.
                if (free) off = [e] { e->startEnable(false); };
                auto* b = new AppRejectButton(zk::tr(QStringLiteral("sys_chain_token_disable")), std::move(off), host);
                b->setObjectName(QStringLiteral("sys_chain_token_disable"));
                blocks << b;
            }
        } else {
            auto* on = new QPushButton(host);
            on->setObjectName(QStringLiteral("sys_chain_token_enable"));
            on->setProperty("variant", QStringLiteral("outlined"));
            sysChainBusyLabel(on, zk::tr(QStringLiteral("sys_chain_token_enable")), e->stateBusy());
            on->setEnabled(free);
            QObject::connect(on, &QPushButton::clicked, host, [e] { e->startEnable(true); });
            blocks << on;
        }
    }
    return blocks;
}

void showSysChainTokenSheet(QWidget* context, SysChainModel* model, QString networkid, std::optional<SysChainToken> token,
                            SysChainSheetDeps deps, SysChainIconDeps icon) {
    // Checked before anything is allocated, so an early return leaves no editor or body behind
    // without an owner.
    if (!model || !OverlayHost::of(context)) return;
    // Read before token is moved into the editor, since the sheet title below still depends on it.
    const bool creating = !token;
    auto sheetRef = std::make_shared<QPointer<AppFormSheet>>();
    // The editor needs its close callback before the sheet exists, so both share a holder that
    // presentSysChainSheet fills in later. The QPointer turns null when the sheet is destroyed,
    // which makes a late or repeated close do nothing.
    deps.close = [sheetRef] {
        if (*sheetRef) (*sheetRef)->finish();
    };
    auto* editor = new SysChainTokenEditor(model, std::move(networkid), std::move(token), std::move(deps), std::move(icon));
    // Takes ownership of the editor, which was created without a parent, so deleting the body also
    // deletes the editor.
    auto* body = new SysChainTokenSheetBody(editor);
    presentSysChainSheet(context, sheetRef,
                         zk::tr(creating ? QStringLiteral("sys_chain_token_add") : QStringLiteral("sys_chain_token_edit")), body,
                         [editor] { editor->startLeave(); });
}

}  // namespace zk
