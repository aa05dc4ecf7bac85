/*
 * Draws the form of one chain node, shows it in a sheet and opens a second sheet for choosing the
 * node's provider. Field callbacks write into the editor, and the form is built afresh from that
 * editor, so the widgets themselves hold nothing that must survive a redraw except the two text
 * controllers. Both sheets close through a shared, initially empty pointer, because the callbacks
 * that close a sheet have to exist before the sheet does. A picked provider travels back as an id
 * through a callback into the editor.
 */
#include "features/staff/sys_chain/ui/sys_chain_node_sheet.h"

#include "core/translator.h"
#include "features/staff/sys_chain/ui/sys_chain_sheet_frame.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "widgets/text_input_formatter.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/gap_between.h"
#include "widgets/ui/mono_style.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/tap_target.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zk {


// The base gets the editor's change signal, while m_editor keeps the editor itself for build().
// The callbacks made in build() hold the editor as a bare pointer, so it has to live as long as
// this body does.
SysChainNodeSheetBody::SysChainNodeSheetBody(SysChainNodeEditor* editor, QWidget* parent)
    : SysChainSheetFrame(QStringLiteral("sys_chain_node_sheet"), editor->changes(), parent), m_editor(editor) {
    editor->setParent(this);
    // The first draw belongs here and not in the base constructor: build() is virtual and reads
    // m_editor, and neither is ready while the base is still being constructed.
    redraw();
}

// Returns the blocks from top to bottom, made new under host on each call. Anything that must
// outlast a redraw belongs in the editor or in a member, not in a widget made here.
QList<QWidget*> SysChainNodeSheetBody::build(QWidget* host) {
    SysChainNodeEditor* e = m_editor;
    QList<QWidget*> blocks;
    const bool enabled = e->enabled();
    // Three cases: a node being created gets the new note, a stored and enabled one the probe
    // note, a stored but disabled one the candidate note.
    QString note = QStringLiteral("sys_chain_node_new_note");
    if (!e->creating()) note = enabled ? QStringLiteral("sys_chain_node_probe_note") : QStringLiteral("sys_chain_node_candidate_note");
    blocks << sysChainSmallText(zk::tr(note), QStringLiteral("sys_chain_node_note"), false, host);

    // The role numbers are the stored values: 1 is primary and 2 is backup. The checks on
    // live->role further down rely on the same two numbers.
    AppSelectFieldArgs<std::int64_t> role;
    role.options = {{1, zk::tr(QStringLiteral("sys_chain_role_primary"))}, {2, zk::tr(QStringLiteral("sys_chain_role_backup"))}};
    role.value = e->role();
    role.label = zk::tr(QStringLiteral("sys_chain_role"));
    role.keyPrefix = QStringLiteral("sys_chain_node_role_");
    role.key = QStringLiteral("sys_chain_node_role");
    role.enabled = !e->roleLocked();
    role.onChanged = [e](const std::int64_t& r) { e->pickRole(r); };
    blocks << new AppSelectField<std::int64_t>(std::move(role), host);

    // The provider row and its error.
    auto* providerBox = new QWidget(host);
    auto* pcol = new QVBoxLayout(providerBox);
    pcol->setContentsMargins(0, 0, 0, 0);
    pcol->setSpacing(4);
    pcol->addWidget(sysChainSmallText(zk::tr(QStringLiteral("sys_chain_provider")), {}, false, providerBox));
    // No provider may be chosen yet; the row then shows the prompt to pick one and leaves out the
    // line with kind and authentication.
    const auto provider = e->provider();
    auto* row = new TapTarget(providerBox);
    row->setObjectName(QStringLiteral("sys_chain_node_provider"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    auto* icon = new QLabel(row);
    icon->setPixmap(AppIcons::pixmap(AppIcon::computer, palette().color(QPalette::WindowText), 20, devicePixelRatioF()));
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(provider ? provider->name : zk::tr(QStringLiteral("sys_chain_provider_pick")), row);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("sys_chain_node_provider_name"));
    texts->addWidget(title);
    if (provider)
        texts->addWidget(sysChainSmallText(sys_chain_enum::kindLabel(provider->kind) + QStringLiteral(" \u00b7 ") +
                                         sys_chain_enum::authLabel(provider->auth),
                                     {}, false, row));
    line->addLayout(texts, 1);
    // While the editor is busy the row gets neither the arrow nor a tap handler, so the provider
    // can't be changed under a running write.
    if (!e->busy()) {
        line->addWidget(sysChainSmallText(QStringLiteral("\u203a"), {}, false, row));
        QPointer<QWidget> self = this;
        row->setOnTap([e, self] {
            const auto n = e->network();
            // Network, model and snapshot are looked up at the tap, not when the row is drawn,
            // since they can change in between. The family decides which providers suit, so
            // without a network there is nothing to offer.
            if (!self || !n || e->busy() || !e->model() || !e->model()->state().snapshot) return;
            showSysChainProviderPicker(self, n->family, e->model()->state().snapshot->providers, e->providerid(),
                                       [e, self](QString id) {
                                           // The picker is a sheet of its own and may answer after
                                           // this body has gone. The editor is a child of this
                                           // body, so testing self covers e as well.
                                           if (self) e->pickProvider(id);
                                       });
        });
    }
    pcol->addWidget(row);
    // This error is shown as soon as the editor gives one, whereas the address and sequence errors
    // below also wait for tried().
    const std::optional<QString> providerKey = e->providerError();
    if (providerKey) pcol->addWidget(sysChainSmallText(zk::tr(*providerKey), QStringLiteral("sys_chain_node_provider_error"), true, providerBox));
    blocks << providerBox;

    // Makes both text fields. The error comes in already translated, and a missing one becomes an
    // empty string. The key names the field as a whole and the inner input gets a suffix:
    // sys_chain_node_url holds sys_chain_node_url_input.
    const auto textField = [&](TextController* ctl, const QString& key, const QString& label, int max, bool digits,
                               std::optional<QString> error, std::function<void(const QString&)> onChanged) {
        AppTextFieldArgs a;
        a.controller = ctl;
        a.label = label;
        a.maxLength = max;
        // A number is kept as typed, past its counter too: its check refuses "1,5" or an extra digit.
        a.enforceMaxLength = !digits;
        a.fieldKey = key + QStringLiteral("_input");
        a.enabled = !e->busy();
        a.errorText = error.value_or(QString());
        a.onChanged = std::move(onChanged);
        auto* f = new AppTextField(std::move(a), host);
        f->setObjectName(key);
        // The hints steer an input method such as an on-screen keyboard. They don't filter what a
        // hardware keyboard types, so the editor's own checks are still needed.
        if (QLineEdit* edit = f->lineEdit())
            edit->setInputMethodHints(digits ? Qt::ImhDigitsOnly
                                             : Qt::ImhUrlCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        return f;
    };
    // The controllers outlive the fields, which are replaced on each draw. They are filled from
    // the editor before the fields are made, so the new fields start with the text the editor
    // holds.
    m_url.setText(e->url);
    m_seq.setText(e->seq);
    std::optional<QString> urlError, seqError;
    const std::optional<QString> urlKey = e->urlError();
    // Both errors are held back until tried() is true, so a form that was just opened doesn't
    // greet the user with complaints about empty fields.
    if (e->tried() && urlKey) urlError = zk::tr(*urlKey);
    if (e->tried() && e->seqError()) seqError = zk::tr(QStringLiteral("sys_chain_seq_invalid"));
    AppTextField* url = textField(&m_url, QStringLiteral("sys_chain_node_url"), zk::tr(QStringLiteral("sys_chain_url")), 512, false,
                                  urlError, [e](const QString& t) {
                                      // The text is stored before touch(), so whatever touch()
                                      // sets off already sees the new value.
                                      e->url = t;
                                      e->touch();
                                  });
    if (QLineEdit* edit = url->lineEdit()) edit->setFont(monoStyle(14));
    blocks << url;
    blocks << textField(&m_seq, QStringLiteral("sys_chain_node_seq"), zk::tr(QStringLiteral("sys_chain_seq")), 10, true, seqError,
                        [e](const QString& t) {
                            e->seq = t;
                            e->touch();
                        });
    // From here on the choices follow the role in live(), not the one picked in the select field
    // above, so a pick that isn't saved yet doesn't change which buttons appear.
    const auto live = e->live();
    if (enabled && live && live->role == 1)
        blocks << sysChainSmallText(zk::tr(QStringLiteral("sys_chain_node_primary_note")), QStringLiteral("sys_chain_node_primary_note"),
                              false, host);

    auto* save = new QPushButton(host);
    save->setObjectName(QStringLiteral("sys_chain_node_save"));
    save->setProperty("variant", QStringLiteral("filled"));
    sysChainBusyLabel(save, zk::tr(QStringLiteral("save")), e->saving());
    save->setEnabled(!e->busy());
    QObject::connect(save, &QPushButton::clicked, host, [e] { e->startSave(); });
    blocks << save;
    // Turning a node on or off waits until no write is running and no edit is unsaved; otherwise
    // the state could change while the form shows values that were not stored.
    const bool free = !e->busy() && !e->dirty();
    // A disabled node gets an enable button worded for its role, an enabled backup gets a disable
    // button, and an enabled primary gets neither, just the note above. A node still being created
    // has no live record and ends with the save button.
    if (live && !enabled) {
        auto* on = new QPushButton(host);
        on->setObjectName(QStringLiteral("sys_chain_node_enable"));
        on->setProperty("variant", QStringLiteral("outlined"));
        sysChainBusyLabel(on,
                        zk::tr(live->role == 1 ? QStringLiteral("sys_chain_node_set_primary") : QStringLiteral("sys_chain_node_set_backup")),
                        e->stateBusy());
        on->setEnabled(free);
        QObject::connect(on, &QPushButton::clicked, host, [e] { e->startEnable(true); });
        blocks << on;
    } else if (live && enabled && live->role == 2) {
        if (e->stateBusy()) {
            auto* spin = new AppInlineSpinner({}, host);
            spin->setObjectName(QStringLiteral("sys_chain_node_state_busy"));
            blocks << spin;
        } else {
            // The function stays empty unless the form is free, so the button is handed no action
            // while there are unsaved edits.
            std::function<void()> off;
            if (free) off = [e] { e->startEnable(false); };
            auto* b = new AppRejectButton(zk::tr(QStringLiteral("sys_chain_node_disable")), std::move(off), host);
            b->setObjectName(QStringLiteral("sys_chain_node_disable"));
            blocks << b;
        }
    }
    return blocks;
}

// A missing node means a new one is created with the given role. Without a model or an overlay
// host nothing is built and the call does nothing.
void showSysChainNodeSheet(QWidget* context, SysChainModel* model, QString networkid, std::optional<SysChainNode> node,
                           std::int64_t role, SysChainSheetDeps deps) {
    if (!model || !OverlayHost::of(context)) return;
    // Read before node is moved into the editor below; the title still needs the answer
    // afterwards.
    const bool creating = !node;
    // The editor needs its close callback before the sheet exists, so the callback looks the sheet
    // up through this slot. It is empty until the sheet is made and becomes null again when the
    // sheet is destroyed, and in both states closing does nothing. Any close function the caller
    // put into deps is replaced.
    auto sheetRef = std::make_shared<QPointer<AppFormSheet>>();
    deps.close = [sheetRef] {
        if (*sheetRef) (*sheetRef)->finish();
    };
    auto* editor = new SysChainNodeEditor(model, std::move(networkid), std::move(node), role, std::move(deps));
    auto* body = new SysChainNodeSheetBody(editor);
    presentSysChainSheet(context, sheetRef,
                         zk::tr(creating ? QStringLiteral("sys_chain_node_add") : QStringLiteral("sys_chain_node_edit")), body,
                         [editor] { editor->startLeave(); });
}

void showSysChainProviderPicker(QWidget* context, const QString& family, const QList<SysChainProvider>& providers,
                                const QString& chosen, std::function<void(QString)> onPick) {
    // The host is checked before any widget is made, so an early return leaves nothing behind to
    // free.
    OverlayHost* host = OverlayHost::of(context);
    if (!host) return;
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("sys_chain_provider_picker"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    auto sheetRef = std::make_shared<QPointer<AppFormSheet>>();
    QList<QWidget*> tiles;
    // Providers that can't be selected stay in the list as disabled tiles without a tap handler,
    // so the user sees that they exist.
    for (const SysChainProviderPick& pick : sysChainProviderPicks(providers, family)) {
        WalletChoiceTileArgs a;
        a.title = pick.provider.name;
        a.subtitle = sysChainSmallText(pick.subtitle, {}, false, nullptr);
        a.selected = pick.provider.providerid == chosen;
        a.disabled = !pick.selectable;
        a.key = QStringLiteral("sys_chain_pick_") + pick.provider.providerid;
        if (pick.selectable) {
            // Copied because pick refers to an element of a list that ends with the loop, while
            // the tap comes much later.
            const QString id = pick.provider.providerid;
            a.onTap = [sheetRef, id, onPick] {
                // The id is handed over while the sheet still stands, and the sheet closes
                // afterwards. An id equal to the current choice is passed on too.
                if (onPick) onPick(id);
                if (*sheetRef) (*sheetRef)->finish();
            };
        }
        tiles << new WalletChoiceTile(std::move(a), list);
    }
    addGapBetween(col, tiles, 8);
    AppFormSheetArgs args;
    args.title = zk::tr(QStringLiteral("sys_chain_provider_pick"));
    args.children = {list};
    // The slot is filled before the sheet is presented, so a tile tapped at once already finds its
    // sheet.
    auto* sheet = new AppFormSheet(std::move(args));
    *sheetRef = sheet;
    // Presenting may give no entry; sizing the sheet to its rows is then skipped.
    if (OverlayEntry* entry = AppFormSheet::present(sheet, host)) AppFormSheet::fitToRows(sheet, entry);
}

}  // namespace zk
