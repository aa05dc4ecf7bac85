/*
 * Draws the edit page of one shop category from its controller and sends each edit straight back
 * there. As the controller announces a change, the whole body is cleared and built again, so
 * values, errors and enabled states come from the controller and not from the old widgets. Typing
 * an age is handled apart: its handler refreshes the save button directly. Between redraws the
 * view keeps only what it needs for that and for scrolling: the current save button, the scroll
 * area and the number of refused saves it has already reacted to.
 */
#include "features/staff/shop_admin/ui/shop_category_meta_view.h"

#include "core/translator.h"
#include "features/staff/shop_admin/ui/shop_tpl_view_parts.h"
#include "page_parts/staff/kit/ui/staff_page_frame.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/form_error_reveal.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_category_meta_view_detail {

// Paths, names and codes are data, so the label is fixed to plain text before the text is set and
// Qt does not guess at markup in it.
QLabel* plain(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setWordWrap(true);
    if (!style.isEmpty()) l->setStyleSheet(style);
    return l;
}

AppNotice* notice(const QString& text, const QString& key, bool danger, AppIcon icon, QWidget* parent) {
    AppNoticeArgs args;
    args.icon = icon;
    args.message = text;
    args.danger = danger;
    auto* n = new AppNotice(std::move(args), parent);
    n->setObjectName(key);
    return n;
}

// The key names the switch itself, not the row around it. The starting state is passed in before
// the signal is connected, so building a row does not call the callback; the row is the
// connection's context, so the callback goes away with it.
QWidget* switchRow(const QString& key, const QString& title, const QString& hint, bool on, bool enabled,
                   std::function<void(bool)> changed, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 12, 8);
    auto* col = new QVBoxLayout;
    col->addWidget(plain(title, row));
    col->addWidget(plain(hint, row, QStringLiteral("font-size:12px;color:gray")));
    line->addLayout(col, 1);
    auto* sw = new AppSwitch(on, row);
    sw->setObjectName(key);
    sw->setEnabled(enabled);
    QObject::connect(sw, &AppSwitch::toggled, row, [changed = std::move(changed)](bool value) { changed(value); });
    line->addWidget(sw);
    return row;
}

// A choice of codes over the kit's select field; label may be empty under a section's title.
QWidget* select(const QString& key, const QString& label, const QList<std::pair<int, QString>>& options, int value, bool enabled,
                std::function<void(int)> changed, QWidget* parent) {
    // The select field works on strings, so the codes travel as decimal text: 2 is offered as "2"
    // and a pick comes back through toInt() as 2.
    AppSelectFieldArgs<QString> a;
    for (const auto& [code, text] : options) a.options.push_back({QString::number(code), text});
    a.value = QString::number(value);
    // A value that is not among the options is shown as the first one. With options 0 to 3 and a
    // value of 7 the field is given "0", but this function does not report that to the caller,
    // whose value is not changed here. An empty option list keeps the value's own text.
    bool known = false;
    for (const auto& [code, text] : options) known = known || code == value;
    if (!known && !options.isEmpty()) a.value = QString::number(options.first().first);
    a.label = label;
    a.enabled = enabled;
    a.key = key;
    a.keyPrefix = key + QLatin1Char('_');
    a.onChanged = [changed = std::move(changed)](const QString& code) { changed(code.toInt()); };
    return new AppSelectField<QString>(std::move(a), parent);
}

}  // namespace shop_category_meta_view_detail

ShopCategoryMetaView::ShopCategoryMetaView(ShopCategoryMetaController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("shop_meta_view"));
    // The frame hands back two things the view depends on: the body layout that rebuild() fills,
    // and through scrollOut the scroll area needed to bring an error into view. Both must be in
    // place before the first rebuild(). Going back runs the controller's leave(), so the
    // controller decides what happens on the way out.
    StaffPageFrameArgs frame;
    frame.self = this;
    frame.controller = controller;
    frame.scrollKey = QStringLiteral("shop_meta_form");
    frame.scrollOut = &m_scroll;
    frame.backAction = [controller] { controller->launch(controller->leave()); };
    m_body = staffPageFrame(frame);
    controller->changes().changes(this, [this](const int&) { rebuild(); });
    rebuild();
}

void ShopCategoryMetaView::rebuild() {
    namespace d = shop_category_meta_view_detail;
    // Everything below is appended in page order, so the body has to be emptied first. Pointers to
    // widgets of the previous pass must not be relied on past this point; m_save is set again near
    // the end.
    clearLayoutLater(m_body);
    QWidget* host = m_body->parentWidget();
    ShopCategoryMetaController* c = m_controller;
    // Read once, so the fields that depend on it agree with each other within one pass. The scope,
    // pack and template buttons do not use it and follow their own conditions.
    const bool editable = c->editable();
    if (!c->serverError().isEmpty())
        m_body->addWidget(d::notice(c->serverError(), QStringLiteral("shop_meta_notice"), true, AppIcon::shieldBad, host));
    m_body->addWidget(d::plain(c->node().path, host, QStringLiteral("color:gray")));

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_meta_status")), true, true, host));
    QList<std::pair<int, QString>> statuses;
    // The number is both the stored status and the argument for its label, so the loop bounds must
    // match the statuses that ShopCatStatus::label() covers.
    for (int s = 0; s <= 2; ++s) statuses.append({s, zk::tr(ShopCatStatus::label(s))});
    m_body->addWidget(d::select(QStringLiteral("shop_meta_status"), {}, statuses, c->status(), editable,
                                [c](int s) { c->setStatus(s); }, host));

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_meta_scope")), true, false, host));
    // The order matters: a category that is already a root says so even if its scope facts are
    // also blocked. Only one that is neither gets the button.
    if (c->isRoot()) {
        m_body->addWidget(d::plain(zk::tr(QStringLiteral("shop_scope_is_root")), host));
    } else if (c->scopeFacts().blocked) {
        m_body->addWidget(d::plain(zk::tr(QStringLiteral("shop_scope_blocked")), host, QStringLiteral("color:gray")));
    } else {
        auto* root = new QPushButton(zk::tr(QStringLiteral("shop_scope_set_root")), host);
        root->setObjectName(QStringLiteral("shop_meta_set_root"));
        // A scope change is a separate request from the form's save, so the button waits for both
        // a running scope change and a running save.
        root->setEnabled(!c->scopeBusy() && !c->saving());
        QObject::connect(root, &QPushButton::clicked, c, [c] { c->launch(c->setRoot()); });
        m_body->addWidget(root);
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_meta_image")), true, false, host));
    auto* imageRow = new QWidget(host);
    auto* imageLine = new QHBoxLayout(imageRow);
    imageLine->setContentsMargins(0, 0, 0, 0);
    auto* preview = new QLabel(imageRow);
    preview->setObjectName(QStringLiteral("shop_meta_preview"));
    preview->setTextFormat(Qt::PlainText);
    preview->setFixedSize(56, 56);
    preview->setAlignment(Qt::AlignCenter);
    preview->setStyleSheet(QStringLiteral("border:1px solid #ddd;border-radius:8px"));
    // Only bytes picked on this page are drawn as a picture. With none, or if they cannot be
    // decoded, the box shows the first letter of the category's name, also when an image is
    // stored. Scaling keeps the proportions: a 200 by 100 picture becomes 52 by 26, centred in the
    // 56 pixel box and clear of its border.
    QPixmap picked;
    if (!c->pickedBytes().isEmpty() && picked.loadFromData(c->pickedBytes()))
        preview->setPixmap(picked.scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        preview->setText(c->node().name.left(1));
    imageLine->addWidget(preview);
    auto* imageCol = new QVBoxLayout;
    // The empty test comes first, so a stored image that was cleared reads as "none" and not as a
    // new one. An image equal to the original reads as set, and a different one as new.
    const QString imageState = c->image().isEmpty() ? QStringLiteral("shop_meta_image_none")
                               : c->image() == c->orig().image ? QStringLiteral("shop_meta_image_set")
                                                               : QStringLiteral("shop_meta_image_new");
    QLabel* status = d::plain(zk::tr(imageState), imageRow);
    status->setObjectName(QStringLiteral("shop_meta_image_status"));
    imageCol->addWidget(status);
    imageCol->addWidget(d::plain(zk::tr(QStringLiteral("shop_meta_image_hint")), imageRow, QStringLiteral("font-size:12px;color:gray")));
    imageLine->addLayout(imageCol, 1);
    m_body->addWidget(imageRow);
    // In a widget of its own: the redraw clears the body's widgets, not a nested layout's.
    auto* actionsRow = new QWidget(host);
    auto* imageActions = new QHBoxLayout(actionsRow);
    imageActions->setContentsMargins(0, 0, 0, 0);
    // An upload in progress takes over the caption and disables the button, so a second pick
    // cannot start from it meanwhile. Otherwise the caption depends on whether there is an image
    // to replace.
    auto* pick = new QPushButton(c->uploading() ? zk::tr(QStringLiteral("loading"))
                                 : zk::tr(c->image().isEmpty() ? QStringLiteral("shop_meta_image_upload") : QStringLiteral("shop_meta_image_replace")),
                                 actionsRow);
    pick->setObjectName(QStringLiteral("shop_meta_image_pick"));
    pick->setEnabled(editable && !c->uploading());
    QObject::connect(pick, &QPushButton::clicked, c, [c] { c->launch(c->pickImage()); });
    imageActions->addWidget(pick);
    // Clearing is offered for a new image as well as for a stored one, since the test looks at the
    // current value and not at the original.
    if (!c->image().isEmpty()) {
        auto* clear = new QPushButton(zk::tr(QStringLiteral("shop_meta_image_clear")), actionsRow);
        clear->setObjectName(QStringLiteral("shop_meta_image_clear"));
        clear->setEnabled(editable);
        QObject::connect(clear, &QPushButton::clicked, c, [c] { c->clearImage(); });
        imageActions->addWidget(clear);
    }
    imageActions->addStretch(1);
    m_body->addWidget(actionsRow);

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_meta_rules")), true, false, host));
    m_body->addWidget(d::switchRow(QStringLiteral("shop_meta_sensitive"), zk::tr(QStringLiteral("shop_meta_sensitive")),
                                   zk::tr(QStringLiteral("shop_meta_sensitive_hint")), c->sensitive(), editable,
                                   [c](bool on) { c->setSensitive(on); }, host));
    m_body->addWidget(d::switchRow(QStringLiteral("shop_meta_banned"), zk::tr(QStringLiteral("shop_meta_banned")),
                                   zk::tr(QStringLiteral("shop_meta_banned_hint")), c->banned(), editable,
                                   [c](bool on) { c->setBanned(on); }, host));
    // The numbers are the values handed to setViewMode(), so they must stay tied to their texts if
    // the options are reordered. The 0 entry stands for inheriting and is also the fallback for an
    // unknown mode, being first in the list.
    m_body->addWidget(d::select(QStringLiteral("shop_meta_view_mode"), zk::tr(QStringLiteral("shop_meta_view_mode")),
                                {{0, zk::tr(QStringLiteral("shop_meta_view_inherit"))},
                                 {1, zk::tr(QStringLiteral("shop_view_text"))},
                                 {2, zk::tr(QStringLiteral("shop_view_thumb"))},
                                 {3, zk::tr(QStringLiteral("shop_view_large"))}},
                                c->viewMode(), editable, [c](int m) { c->setViewMode(m); }, host));

    {
        shop_tpl_view::TextArgs age;
        age.key = QStringLiteral("shop_meta_age");
        age.label = zk::tr(QStringLiteral("shop_meta_age"));
        age.hint = zk::tr(QStringLiteral("shop_meta_age_hint"));
        age.text = c->ageText();
        // Kept as typed: the age check refuses "200" with its error instead of the field cutting it to 20.
        age.inputHints = Qt::ImhDigitsOnly;
        age.enabled = editable;
        age.error = c->ageError();
        // A redraw would replace the very field being typed in, so this handler brings the save
        // button up to date by itself. The button is created further down in the same pass; that
        // works because m_save is read when the user types, not when the handler is made.
        age.edited = [this, c](const QString& text) {
            c->setAgeText(text, false);
            if (m_save) m_save->setEnabled(c->canSave());
        };
        m_body->addWidget(shop_tpl_view::text(std::move(age), host));
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_meta_forms")), true, false, host));
    // The code is used as it stands in the translation key, the object name and the call to
    // setForm(), so a new code also needs a text under "shop_form_" plus that code.
    for (const QString& code : ShopCategoryMetaController::formCodes()) {
        auto* box = new QCheckBox(zk::tr(QStringLiteral("shop_form_") + code), host);
        box->setObjectName(QStringLiteral("shop_meta_form_") + code);
        // Ticking the box before connecting it keeps the redraw from calling setForm() for a form
        // that is already chosen.
        box->setChecked(c->hasForm(code));
        box->setEnabled(editable);
        QObject::connect(box, &QCheckBox::toggled, c, [c, code](bool on) { c->setForm(code, on); });
        m_body->addWidget(box);
    }
    // Codes this page does not know stay as stored: shown ticked, never editable.
    for (const QString& code : c->otherForms()) {
        // Qt reads "&" in a button's text as a shortcut mark, so a raw code goes through
        // plainButtonText() first, unlike the translated captions above. No handler is connected,
        // so these boxes cannot alter the form list.
        auto* box = new QCheckBox(plainButtonText(code), host);
        box->setObjectName(QStringLiteral("shop_meta_form_") + code);
        box->setChecked(true);
        box->setEnabled(false);
        m_body->addWidget(box);
    }

    // Side 1 is the store and side 2 the buyer. The number goes to the controller, the word goes
    // into translation keys and object names, and both must stay paired. Removing a buyer country
    // "SG", for example, is the button "shop_ban_buyer_SG_remove" and calls removeCountry(2,
    // "SG").
    for (int side : {1, 2}) {
        const QString name = side == 1 ? QStringLiteral("store") : QStringLiteral("buyer");
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_ban_") + name), true, false, host));
        const QStringList& codes = c->countries(side);
        if (codes.isEmpty()) m_body->addWidget(d::plain(zk::tr(QStringLiteral("shop_ban_none")), host, QStringLiteral("color:gray")));
        for (const QString& code : codes) {
            // Each country gets a widget of its own, so that clearing the body also removes its
            // label and button.
            auto* row = new QWidget(host);
            row->setObjectName(QStringLiteral("shop_ban_") + name + QLatin1Char('_') + code);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(d::plain(countryFieldText(code), row), 1);
            auto* remove = new QPushButton(QStringLiteral("\u00d7"), row);
            remove->setObjectName(row->objectName() + QStringLiteral("_remove"));
            remove->setToolTip(zk::tr(QStringLiteral("shop_ban_remove")));
            remove->setEnabled(editable);
            // The side and the code are captured by value, because the handler runs long after the
            // loop and must not depend on the list it came from.
            QObject::connect(remove, &QPushButton::clicked, c, [c, side, code] { c->removeCountry(side, code); });
            line->addWidget(remove);
            m_body->addWidget(row);
        }
        auto* add = new QPushButton(zk::tr(QStringLiteral("shop_ban_add")), host);
        add->setObjectName(QStringLiteral("shop_ban_") + name + QStringLiteral("_add"));
        add->setEnabled(editable);
        QObject::connect(add, &QPushButton::clicked, c, [c, side] { c->launch(c->addCountry(side)); });
        m_body->addWidget(add);
    }

    m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shopadm_meta_pack")), true, false, host));
    auto* caps = new AppFormCard({}, QMargins(16, 12, 16, 12), host);
    caps->setObjectName(QStringLiteral("shopadm_meta_caps"));
    // The text goes by the original data, not by unsaved edits on this page.
    QLabel* packState = d::plain(zk::tr(c->orig().hasPack() ? QStringLiteral("shopadm_meta_pack_own") : QStringLiteral("shopadm_meta_pack_none")),
                                 caps);
    packState->setObjectName(QStringLiteral("shopadm_meta_pack_state"));
    caps->addChild(packState);
    // The capabilities load apart from the rest, so their spinner or error stays inside this card
    // and the other sections remain usable. Loading is tested before the error, so a retry shows
    // the spinner even if the earlier error is still held.
    if (c->capsLoading()) {
        caps->addChild(new AppInlineSpinner({}, caps));
    } else if (c->capsError()) {
        AppLoadFailStateArgs args;
        args.result = c->capsError()->result();
        args.message = zk::tr(QStringLiteral("sys_load_failed"));
        args.compact = true;
        args.onRetry = [c] { c->launch(c->loadCaps()); };
        auto* fail = new AppLoadFailState(std::move(args), caps);
        fail->setObjectName(QStringLiteral("shopadm_meta_caps_error"));
        caps->addChild(fail);
    } else {
        QLabel* deny = d::plain(c->denyText(), caps, QStringLiteral("color:gray"));
        deny->setObjectName(QStringLiteral("shopadm_meta_deny"));
        caps->addChild(deny);
    }
    auto* pack = new QPushButton(zk::tr(QStringLiteral("shopadm_meta_pack_open")), caps);
    pack->setObjectName(QStringLiteral("shopadm_meta_pack"));
    pack->setFlat(true);
    // Opening the pack is a way to another page and not an edit of this form, so it is held back
    // only while a save runs.
    pack->setEnabled(!c->saving());
    QObject::connect(pack, &QPushButton::clicked, c, [c] { c->launch(c->openPack()); });
    caps->addChild(pack);
    m_body->addWidget(caps);

    // Only a leaf category has a template section; for others no button is created. Its caption
    // tells from the original data whether a template is set.
    if (c->node().leaf) {
        m_body->addWidget(new AppFormSection(zk::tr(QStringLiteral("shop_admin_template")), true, false, host));
        auto* tpl = new QPushButton(zk::tr(c->orig().tmpl.isEmpty() ? QStringLiteral("shop_meta_tpl_none") : QStringLiteral("shop_meta_tpl_set")),
                                    host);
        tpl->setObjectName(QStringLiteral("shop_meta_template"));
        tpl->setFlat(true);
        QObject::connect(tpl, &QPushButton::clicked, c, [c] { c->launch(c->openTemplate()); });
        m_body->addWidget(tpl);
    }

    // The notice appears only if both the category's own data and its country bans have unsaved
    // changes. With changes to just one of them there is nothing to explain.
    if (c->metaDirty() && c->bansDirty())
        m_body->addWidget(d::notice(zk::tr(QStringLiteral("shop_meta_two_steps")), QStringLiteral("shop_meta_two_steps"), false,
                                    AppIcon::info, host));
    auto* save = new QPushButton(c->saving() ? zk::tr(QStringLiteral("loading")) : zk::tr(QStringLiteral("save")), host);
    save->setObjectName(QStringLiteral("shop_meta_save"));
    // This is the same canSave() test that the age handler repeats, so the button follows one rule
    // whether it is redrawn or updated while typing.
    save->setEnabled(c->canSave());
    // Stored anew in each pass, so the age handler always works on the button now on the page and
    // not on one from an earlier pass.
    m_save = save;
    QObject::connect(save, &QPushButton::clicked, c, [c] { c->launch(c->save()); });
    m_body->addWidget(save);
    m_body->addStretch(1);
    // Drawn again in place: the page keeps its height and the user's place.
    showLaidOutNow(m_body);
    // A refused save: its first error may sit a screen above the button.
    if (c->refusals() != m_refusalsShown) {
        // The count is remembered so that one refusal scrolls the page once. If 2 were handled and
        // the controller now reports 3, this pass stores 3 and scrolls; later redraws still at 3
        // leave the user's place alone. It has to follow the layout step above, as the new widgets
        // have no proper positions to scroll to before that.
        m_refusalsShown = c->refusals();
        revealFirstError(m_scroll);
    }
}

}  // namespace zk
