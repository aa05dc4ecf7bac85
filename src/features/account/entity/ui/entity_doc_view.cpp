/*
 * Builds the whole document form from the controller's state and builds it again when that state
 * changes. The constructor makes the scroll area once and ties the controller's values to
 * rebuild(), which stacks the section cards in a new column and swaps it in for the old one. Input
 * goes the other way, through callbacks into the controller, whose changed values then bring the
 * next rebuild. Typed text is held by the controller's text objects and so outlives the editors;
 * its changes refresh the error of their own field.
 */
#include "features/account/entity/ui/entity_doc_view.h"

#include "core/controller/ui/view_scope.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/account/entity/entity_doc_controller.h"
#include "features/account/entity/ui/entity_view_parts.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_notice.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/focus_handoff.h"
#include "widgets/ui/wrap_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace entity_doc_view_detail {

// Passes every tap on the control it wraps to the page.
class LockedWrap : public QWidget {
public:
    LockedWrap(QWidget* control, std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(control);
        // The control and its children no longer receive mouse events, so a tap lands on this wrap
        // and reaches mouseReleaseEvent().
        control->setAttribute(Qt::WA_TransparentForMouseEvents);
        control->setFocusPolicy(Qt::NoFocus);
        // Blocking the mouse is not enough: an inner editor that still took focus could be reached
        // with the Tab key and changed from the keyboard. The loop covers the children that exist
        // now, so the control must be fully built before it is wrapped.
        for (QWidget* w : control->findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ForbiddenCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release has to fall inside the wrap, so a press that is dragged off it does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The expiry field: opens the date wheel when tapped.
class ExpireField : public AppPickField {
public:
    ExpireField(AppPickFieldArgs args, std::function<void()> onOpen) : AppPickField(std::move(args)), m_onOpen(std::move(onOpen)) {}
    // No date is chosen or stored here. The callback goes to the controller's onPickExpire(), and
    // a new date comes back to the field through the rebuild that a change of expire() sets off.
    void open() override {
        if (m_onOpen) m_onOpen();
    }

private:
    std::function<void()> m_onOpen;
};

// An 80 by 80 tile of a picked image, covered and rounded; a failed one has a
// danger border and mark.
class ImageTile : public QWidget {
public:
    ImageTile(const QByteArray& bytes, bool failed) : m_failed(failed) {
        setFixedSize(80, 80);
        const QImage image = cappedImage(bytes, 1600);
        // Bytes that give no image leave m_pixmap null, and the tile then shows just its fill,
        // with the border if it failed.
        if (!image.isNull())
            m_pixmap = QPixmap::fromImage(image.scaled(QSize(80, 80) * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                                                       Qt::SmoothTransformation));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        // The border is 2 wide and drawn centred on this path, so the inset of 1 lets it cover 0
        // to 2 from the edge and keeps its outer half inside the widget.
        clip.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        const ThemeColor& theme = presentThemeColor();
        p.fillPath(clip, theme.fieldFill());
        if (!m_pixmap.isNull()) {
            // The clip applies to the image alone. Were it still set below, it would cut off the
            // outer half of the border, which runs along the same path.
            p.save();
            p.setClipPath(clip);
            const QSizeF size = QSizeF(m_pixmap.size()) / m_pixmap.devicePixelRatio();
            const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
            p.drawPixmap(QRectF(at, size), m_pixmap, QRectF(m_pixmap.rect()));
            p.restore();
        }
        if (m_failed) {
            p.setPen(QPen(theme.dangerAction(), 2));
            p.drawPath(clip);
        }
    }

private:
    QPixmap m_pixmap;
    bool m_failed;
};

QLabel* danger(const QString& text, const QString& key) {
    QLabel* l = entityText(text, 12, false, key);
    l->setProperty("textRole", QStringLiteral("danger"));
    return l;
}

}  // namespace entity_doc_view_detail

namespace edv = entity_doc_view_detail;

EntityDocView::EntityDocView(EntityDocController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("entity_doc_view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    box->addWidget(m_scroll);
    outer->addWidget(new ViewScope(&controller, content, this));
    EntityDocController& c = controller;
    auto again = [this](const auto&) { rebuild(); };
    // The text fields are not tied to rebuild(): a rebuild on each keystroke would replace the
    // editor under the user's hands. infoCard() listens to them one by one instead.
    c.etype().changes(this, again);
    c.doctype().changes(this, again);
    c.country().changes(this, again);
    c.repSelf().changes(this, again);
    c.expire().changes(this, again);
    c.noExpire().changes(this, again);
    c.files(false).changes(this, again);
    c.files(true).changes(this, again);
    c.picking().changes(this, again);
    c.saving().changes(this, again);
    c.showErrors().changes(this, again);
    c.error().changes(this, again);
    // The dictionary tree is not watched itself. These two flags are what makes kindGroup() look
    // at tree() again when loading ends or fails.
    c.dictLoading().changes(this, again);
    c.dictFailed().changes(this, again);
    rebuild();
}

void EntityDocView::rebuild() {
    // The callbacks here and in the card builders capture c by reference. That binds them to the
    // controller and not to this local name, so they stay usable after the function returns, for
    // as long as the controller lives.
    EntityDocController& c = m_controller;
    handFocusOff(this, nullptr);
    // Taken from the old body and put back at the end, so that a switch or a picked image far down
    // the form does not throw the user back to the top.
    const int at = m_scroll->verticalScrollBar()->value();
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 8, 16, 32);
    col->setSpacing(0);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_doc_group_kind")), true, true));
    col->addWidget(kindGroup());
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_doc_group_info"))));
    col->addWidget(infoCard());
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_doc_group_expire"))));
    col->addWidget(expireCard());
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_files"))));
    col->addWidget(imagesCard(false));
    // Authorisation images belong to a representative other than the user. A change of repSelf()
    // rebuilds the form, which adds or drops this section.
    if (!c.repSelf().get()) {
        col->addWidget(new AppFormSection(zk::tr(QStringLiteral("entity_auth_files"))));
        col->addWidget(imagesCard(true));
    }
    if (!c.error().get().isEmpty()) {
        col->addSpacing(24);
        AppNoticeArgs n;
        n.icon = AppIcon::error;
        n.danger = true;
        n.message = c.error().get();
        n.valueKey = QStringLiteral("entity_doc_error");
        auto* notice = new AppNotice(std::move(n));
        notice->setObjectName(QStringLiteral("entity_doc_error"));
        col->addWidget(notice);
    }
    col->addSpacing(24);
    QPushButton* save = entityButton(zk::tr(QStringLiteral("entity_doc_save")), QStringLiteral("entity_doc_save"),
                                     QStringLiteral("filled"), true, c.saving().get(), [&c] { c.onSave(); });
    save->setMinimumHeight(46);
    col->addWidget(save);
    col->addStretch(1);
    // The control that changed the state may still be on the stack: the old body goes later.
    if (QWidget* old = m_scroll->takeWidget()) {
        // takeWidget() hands ownership back, so the old body has to be deleted here. Calling
        // setWidget() with the old body still in place would delete it at once. It is hidden
        // because it stays alive until the event loop runs the delete. The first rebuild finds no
        // old body.
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(new AppFormBody({column}, QMargins(0, 0, 0, 0)));
    // The scroll bar bounds the value by its range, so a form that has become shorter ends up at
    // its bottom and not beyond it.
    m_scroll->verticalScrollBar()->setValue(at);
}

QWidget* EntityDocView::locked(QWidget* control, const QString& key) {
    EntityDocController* c = &m_controller;
    // The wrap takes over the control through its layout, so callers add the wrap to the card and
    // not the control. The key names the wrap, and the control keeps its own object name inside
    // it.
    auto* wrap = new edv::LockedWrap(control, [c] { c->onLockedTap(); });
    wrap->setObjectName(key);
    return wrap;
}

QWidget* EntityDocView::kindGroup() {
    EntityDocController& c = m_controller;
    // Holding the shared pointer keeps the tree alive while the card is built, since the raw node
    // pointers used below point into it.
    const std::shared_ptr<const DictTree> tree = c.tree();
    if (!tree) {
        // With no tree, the failed flag alone decides between the error with its retry and the
        // spinner. The spinner therefore also covers the time before loading has started.
        if (c.dictFailed().get()) {
            AppErrorStateArgs err;
            err.message = zk::tr(QStringLiteral("entity_dict_failed"));
            err.onRetry = [&c] { c.loadDict(); };
            err.messageKey = QStringLiteral("entity_dict_error");
            err.retryKey = QStringLiteral("entity_dict_retry");
            err.compact = true;
            return new AppErrorState(std::move(err));
        }
        auto* busy = new QWidget;
        busy->setObjectName(QStringLiteral("entity_doc_kind_busy"));
        auto* h = new QHBoxLayout(busy);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignCenter);
        return busy;
    }
    const bool saving = c.saving().get();
    const bool hasApp = c.args().app.has_value();
    auto* card = new AppFormCard;
    card->column()->setSpacing(16);

    AppSelectFieldArgs<int> kind;
    for (const auto& [n, item] : entityKindNodes(tree.get())) kind.options.push_back({n, item->name});
    // Real kinds start at 2. With 0 or 1 the value stays unset and the field shows no choice.
    if (c.etype().get() > 1) kind.value = c.etype().get();
    kind.onChanged = [&c](const int& k) { c.onPickKind(k); };
    kind.label = zk::tr(QStringLiteral("entity_kind"));
    kind.icon = AppIcon::business;
    // A locked kind and a running save both switch the field off, but only the lock adds the wrap
    // that answers a tap. During a save a tap has no effect.
    kind.enabled = !c.kindLocked() && !saving;
    kind.errorText = c.fieldError(QStringLiteral("etype"));
    kind.keyPrefix = QStringLiteral("entity_etype_");
    kind.key = QStringLiteral("entity_doc_etype_field");
    QWidget* kindField = new AppSelectField<int>(std::move(kind));
    card->addChild(c.kindLocked() ? locked(kindField, QStringLiteral("entity_doc_etype_locked")) : kindField);

    AppDictFieldArgs doc;
    doc.dictName = QStringLiteral("entity_doc");
    doc.value = c.doctype().get();
    doc.onChanged = [&c](const QString& code) { c.onPickDocType(code); };
    doc.label = zk::tr(QStringLiteral("entity_doctype"));
    doc.icon = AppIcon::article;
    const DictItem* kindNode = c.kindNode(tree.get());
    // There are three cases: below 2 no kind is chosen yet; a chosen kind with a node uses that
    // node's id as the root; a chosen kind that this tree does not hold gets "-", which keeps it
    // apart from the first case.
    doc.root = c.etype().get() < 2 ? QString() : kindNode ? kindNode->id : QStringLiteral("-");
    // The document type is locked by an existing application alone, while kind and country follow
    // kindLocked(). A form with a locked kind but no application therefore still lets the type be
    // chosen.
    doc.enabled = !hasApp && c.etype().get() >= 2 && !saving;
    // This hint does not wait for fieldError(): it explains from the start why the field is off.
    // Once a kind is picked, or when an application exists, the controller's own error is shown.
    if (c.etype().get() < 2 && !hasApp) doc.errorText = zk::tr(QStringLiteral("entity_pick_kind_first"));
    else doc.errorText = c.fieldError(QStringLiteral("doctype"));
    doc.errorKey = QStringLiteral("entity_doc_doctype_hint");
    doc.key = QStringLiteral("entity_doc_doctype_field");
    QWidget* docField = new AppDictField(std::move(doc));
    card->addChild(hasApp ? locked(docField, QStringLiteral("entity_doc_doctype_locked")) : docField);

    AppCountryFieldArgs country;
    country.value = c.country().get();
    country.onChanged = [&c](const QString& code) { c.onPickCountry(code); };
    country.label = zk::tr(QStringLiteral("entity_country"));
    country.enabled = !c.kindLocked() && !saving;
    country.errorText = c.fieldError(QStringLiteral("country"));
    auto* countryField = new AppCountryField(std::move(country));
    countryField->setObjectName(QStringLiteral("entity_doc_country"));
    card->addChild(c.kindLocked() ? locked(countryField, QStringLiteral("entity_doc_country_locked")) : countryField);

    if (c.kindLocked()) {
        // A lock without an application comes from a renewal and gets its own wording.
        QLabel* note = entityText(zk::tr(hasApp ? QStringLiteral("entity_doc_locked_tip") : QStringLiteral("entity_doc_renew_locked_tip")),
                                  12, true, QStringLiteral("entity_doc_locked_note"));
        card->addChild(note);
    }
    return card;
}

QWidget* EntityDocView::infoCard() {
    EntityDocController& c = m_controller;
    const bool saving = c.saving().get();
    const std::optional<EntityApp>& app = c.args().app;
    auto* card = new AppFormCard;
    card->column()->setSpacing(16);
    // An application gives this view masked values, so a mask goes into the helper text and not
    // into the editor, where it could be taken for input. Without an application, or with an empty
    // mask, there is no help text.
    auto keep = [&](const QString& mask) {
        return app && !mask.isEmpty() ? zk::tr(QStringLiteral("entity_keep_hint"), {{QStringLiteral("v"), mask}}) : QString();
    };
    // label is a translation key, while help is text that is already translated. formKey names the
    // field in the controller's errors, and key names the widget.
    auto field = [&](EntityDocText t, const QString& formKey, const QString& label, AppIcon icon, int maxLength,
                     const QString& help, const QString& key, int lines) {
        AppTextFieldArgs a;
        a.controller = &c.text(t);
        a.label = zk::tr(label);
        a.icon = AppIcons::themed(icon);
        a.maxLength = maxLength;
        a.helperText = help;
        a.errorText = c.fieldError(formKey).value_or(QString());
        a.enabled = !saving;
        a.fieldKey = key;
        a.maxLines = lines;
        a.minLines = 1;
        auto* f = new AppTextField(std::move(a));
        f->setObjectName(key);
        // The listener outlives this call, so it copies the controller pointer and formKey. A
        // captured reference to formKey would point to a string that is gone once the card is
        // built.
        EntityDocController* ctl = &c;
        // The error is worked out again on each edit and set on the existing editor, so the cursor
        // and focus stay where they are. The listener is registered under f because each rebuild
        // makes a new editor for the same text object.
        c.text(t).text().changes(f, [f, ctl, formKey](const QString&) {
            f->setErrorText(ctl->fieldError(formKey).value_or(QString()));
        });
        return f;
    };
    card->addChild(field(EntityDocText::name, QStringLiteral("name"), QStringLiteral("entity_name"), AppIcon::business, 128,
                         keep(app ? app->nameMask : QString()), QStringLiteral("entity_doc_name"), 1));
    if (!app) {
        card->addChild(field(EntityDocText::regno, QStringLiteral("regno"), QStringLiteral("entity_regno"), AppIcon::pushPin, 64,
                             zk::tr(c.args().line ? QStringLiteral("entity_regno_renew_hint") : QStringLiteral("entity_regno_hint")),
                             QStringLiteral("entity_doc_regno"), 1));
    } else {
        // The number of an existing application cannot be edited. Its mask has a text object of
        // its own, so it does not mix with the number typed for a new application.
        AppTextFieldArgs a;
        a.controller = &c.regnoMaskText();
        a.label = zk::tr(QStringLiteral("entity_regno"));
        a.icon = AppIcons::themed(AppIcon::pushPin);
        a.enabled = false;
        a.fieldKey = QStringLiteral("entity_doc_regno");
        auto* f = new AppTextField(std::move(a));
        f->setObjectName(QStringLiteral("entity_doc_regno"));
        card->addChild(locked(f, QStringLiteral("entity_doc_regno_locked")));
    }
    card->addChild(field(EntityDocText::rep, QStringLiteral("rep"), QStringLiteral("entity_rep"), AppIcon::person, 64,
                         keep(app ? app->repMask : QString()), QStringLiteral("entity_doc_rep"), 1));

    auto* repRow = new QWidget;
    repRow->setObjectName(QStringLiteral("entity_doc_rep_self_row"));
    auto* h = new QHBoxLayout(repRow);
    h->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(entityText(zk::tr(QStringLiteral("entity_rep_self")), 14));
    texts->addWidget(entityText(zk::tr(QStringLiteral("entity_rep_self_hint")), 12, true));
    h->addLayout(texts, 1);
    // The state goes in through the constructor, before the signal is connected, so building the
    // row does not call onRepSelf().
    auto* repSwitch = new AppSwitch(c.repSelf().get());
    repSwitch->setObjectName(QStringLiteral("entity_doc_rep_self"));
    repSwitch->setEnabled(!saving);
    QObject::connect(repSwitch, &AppSwitch::toggled, repRow, [&c](bool on) { c.onRepSelf(on); });
    h->addWidget(repSwitch, 0, Qt::AlignVCenter);
    card->addChild(repRow);

    // The address may take up to 3 lines, the other fields stay on one.
    card->addChild(field(EntityDocText::addr, QStringLiteral("addr"), QStringLiteral("entity_addr"), AppIcon::home, 256,
                         keep(app ? app->addrMask : QString()), QStringLiteral("entity_doc_addr"), 3));
    return card;
}

QWidget* EntityDocView::expireCard() {
    EntityDocController& c = m_controller;
    const bool saving = c.saving().get();
    // The field and the switch both read longTerm() and not the raw noExpire() value, so they
    // cannot disagree within one build.
    const bool longTerm = c.longTerm();
    auto* card = new AppFormCard;
    card->column()->setSpacing(16);
    AppPickFieldArgs a;
    a.key = QStringLiteral("entity_doc_expire");
    a.label = zk::tr(QStringLiteral("entity_expire"));
    a.icon = AppIcon::history;
    a.errorText = c.fieldError(QStringLiteral("expire"));
    auto* field = new edv::ExpireField(std::move(a), [&c] { c.onPickExpire(); });
    field->setObjectName(QStringLiteral("entity_doc_expire"));
    // A long-term document only hides the date: this view does not clear expire(), and the field
    // shows what it holds when the switch goes off.
    field->setText(longTerm ? QString() : c.expire().get());
    field->setTappable(!longTerm && !saving);
    card->addChild(field);
    // Where a document has to expire, the switch is left out altogether and not just turned off.
    if (c.canNoExpire()) {
        auto* row = new QWidget;
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(entityText(zk::tr(QStringLiteral("entity_long_term")), 14), 1);
        auto* sw = new AppSwitch(longTerm);
        sw->setObjectName(QStringLiteral("entity_doc_noexp"));
        sw->setEnabled(!saving);
        QObject::connect(sw, &AppSwitch::toggled, row, [&c](bool on) { c.onNoExpire(on); });
        h->addWidget(sw, 0, Qt::AlignVCenter);
        card->addChild(row);
    }
    return card;
}

QWidget* EntityDocView::imagesCard(bool auth) {
    EntityDocController& c = m_controller;
    const QString p = auth ? QStringLiteral("entity_auth_") : QStringLiteral("entity_");
    const QList<EntityImage> images = c.files(auth).get();
    const bool saving = c.saving().get();
    const int stored = c.storedOf(auth);
    const int max = c.maxOf(auth);
    auto* card = new AppFormCard;
    card->column()->setSpacing(12);
    QString note;
    // Take 2 stored images. While they are kept, the note says so and counts 2. Once new images
    // are picked and the stored ones are no longer kept, it says that the 2 will be replaced. In
    // the remaining cases, such as nothing stored, it gives the hint with the maximum.
    if (auth ? c.keepAuth() : c.keepFiles())
        note = zk::tr(QStringLiteral("entity_files_keep"), {{QStringLiteral("n"), QString::number(stored)}});
    else if (stored > 0 && !images.isEmpty())
        note = zk::trCount(QStringLiteral("entity_files_replace"), stored);
    else
        note = zk::trCount(auth ? QStringLiteral("entity_auth_hint") : QStringLiteral("entity_files_hint"), max);
    card->addChild(entityText(note, 12, true, p + QStringLiteral("files_note")));
    if (!images.isEmpty()) {
        auto* tiles = new QWidget;
        auto* wrap = new WrapLayout(tiles, 8, 8);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (qsizetype i = 0; i < images.size(); ++i) {
            const EntityImage& image = images[i];
            const QString n = QString::number(i);
            auto* tile = new edv::ImageTile(image.bytes, image.failed);
            tile->setObjectName(p + QStringLiteral("img_") + n);
            if (image.failed) {
                auto* mark = new QLabel(tile);
                mark->setObjectName(p + QStringLiteral("img_failed_") + n);
                mark->setPixmap(AppIcons::pixmap(AppIcon::error, presentThemeColor().dangerAction(), 20, tile->devicePixelRatioF()));
                // The mark is 20 high, so it ends at 76 in the tile of 80 and leaves 4 below, the
                // same as on its left.
                mark->move(4, 56);
            }
            auto* del = new QToolButton(tile);
            del->setObjectName(p + QStringLiteral("img_del_") + n);
            del->setIcon(AppIcons::icon(AppIcon::close, presentThemeColor().muted(), 16));
            del->setAutoRaise(true);
            del->setToolTip(zk::tr(QStringLiteral("delete")));
            del->setEnabled(!saving);
            del->move(56, 0);
            // Removal goes by id, because the index in the object names shifts. With ids 7 and 9,
            // removing the first turns the tile of 9 from "img_1" into "img_0", while its id still
            // finds the right image.
            const int id = image.id;
            QObject::connect(del, &QToolButton::clicked, tile, [&c, id, auth] { c.onRemoveImage(id, auth); });
            wrap->addWidget(tile);
        }
        card->addChild(tiles);
    }
    auto* add = new QPushButton(zk::tr(QStringLiteral("entity_add_img")));
    add->setObjectName(p + QStringLiteral("add_img"));
    add->setProperty("variant", QStringLiteral("outlined"));
    add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // There is one picking() flag for both cards, so while images are being picked for one, the
    // buttons of both show the spinner and are off.
    if (c.picking().get()) {
        auto* h = new QHBoxLayout(add);
        h->setContentsMargins(12, 0, 0, 0);
        h->addWidget(new AppInlineSpinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        add->setIcon(AppIcons::themed(AppIcon::plus));
    }
    // Only newly picked images count towards the limit, not the stored ones: with a maximum of 3,
    // the button goes off at the third picked image.
    add->setEnabled(!saving && !c.picking().get() && images.size() < max);
    QObject::connect(add, &QPushButton::clicked, add, [&c, auth] { c.onAddImage(auth); });
    card->addChild(add);
    if (const std::optional<QString> err = c.fieldError(auth ? QStringLiteral("auth") : QStringLiteral("files")))
        card->addChild(edv::danger(*err, p + QStringLiteral("files_err")));
    return card;
}

}  // namespace zk
