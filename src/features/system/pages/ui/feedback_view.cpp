/*
 * Builds the form once and then keeps it in step with the controller, which holds the state. Field
 * callbacks push edits into the controller; its images and revision come back as change notices
 * that redraw the thumbnails, refresh the submit button and arm the leave guard. The bar's back
 * and a system back both end in requestLeave, so the decision to leave is made in one place.
 */
#include "features/system/pages/ui/feedback_view.h"
#include "core/text/count_text.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include "core/controller/ui/view_scope.h"
#include "core/translator.h"
#include "features/system/pages/feedback_controller.h"
#include "features/system/pages/ui/system_views.h"
#include "layout/ui/shell_outlet.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_body.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/picked_image_thumb.h"
#include "widgets/ui/user_name_widget.h"
#include "widgets/ui/wrap_layout.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

FeedbackView::FeedbackView(FeedbackController& controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("feedback_view"));
    setAutoFillBackground(true);
    // The callbacks below capture this pointer by value, so the controller has to outlive the
    // fields that hold them.
    FeedbackController* c = &controller;
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The bar's back asks like a system back does: entries are never lost silently.
    col->addWidget(systemPageBar(QStringLiteral("feedback_title"), [c] { c->requestLeave(); }, content));

    AppSelectFieldArgs<int> kind;
    kind.options = {AppSelectOption<int>{2, zk::tr(QStringLiteral("feedback_kind_bug")), std::nullopt, {}, {}},
                    AppSelectOption<int>{1, zk::tr(QStringLiteral("feedback_kind_idea")), std::nullopt, {}, {}}};
    // Read once as the starting choice; from then on the field reports changes through onChanged.
    // The option values 2 and 1 are what setKind receives, so they must stay in step with the
    // controller.
    kind.value = controller.kind().get();
    kind.onChanged = [c](const int& k) { c->setKind(k); };
    kind.label = zk::tr(QStringLiteral("feedback_kind"));
    kind.icon = AppIcon::chatBubble;
    kind.keyPrefix = QStringLiteral("feedback_kind_");
    kind.key = QStringLiteral("feedback_kind");
    auto* kindField = new AppSelectField<int>(std::move(kind));

    AppTextFieldArgs text;
    text.label = zk::tr(QStringLiteral("feedback_content_hint"));
    text.maxLength = FeedbackController::kMaxContent;
    text.minLines = 6;
    text.maxLines = 12;
    text.fieldKey = QStringLiteral("feedback_content");
    text.onChanged = [c](const QString& t) { c->setContent(t); };
    auto* textField = new AppTextField(std::move(text));

    m_images = new QWidget;
    m_images->setObjectName(QStringLiteral("feedback_images"));
    m_wrap = new WrapLayout(m_images, 8, 8);
    // Room for the remove control that overhangs a thumbnail's top-right corner.
    m_wrap->setContentsMargins(0, PickedImageThumb::kOverhang, PickedImageThumb::kOverhang, 0);
    // The 3 and the 2 MB are literals for the hint's text, while the add button follows
    // kMaxImages; a change of limits concerns both places.
    auto* imagesHint = new QLabel(zk::trCountOf(QStringLiteral("feedback_images_hint"),
                                         {{QStringLiteral("n"), QStringLiteral("3")}, {QStringLiteral("s"), QStringLiteral("2 MB")}}));
    imagesHint->setTextFormat(Qt::PlainText);
    imagesHint->setWordWrap(true);
    imagesHint->setProperty("textRole", QStringLiteral("secondary"));
    QFont hf = imagesHint->font();
    hf.setPointSizeF(KitTextScale::points(11));
    imagesHint->setFont(hf);
    auto* imagesBlock = new QWidget;
    auto* ib = new QVBoxLayout(imagesBlock);
    ib->setContentsMargins(0, 0, 0, 0);
    ib->setSpacing(6);
    ib->addWidget(m_images);
    ib->addWidget(imagesHint);

    UserNameWidgetArgs contact;
    contact.fieldKey = QStringLiteral("feedback_contact");
    contact.maxLength = FeedbackController::kMaxContact;
    contact.width = std::nullopt;
    // The text is ignored here because the field edits through contactCtl(), which the controller
    // owns; the callback just tells it that something changed.
    contact.onChanged = [c](const QString&) { c->syncContact(); };
    auto* contactField = new UserNameWidget(controller.contactCtl(), std::move(contact));

    m_submit = new QPushButton(zk::tr(QStringLiteral("feedback_submit")));
    m_submit->setObjectName(QStringLiteral("feedback_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setMinimumHeight(44);
    // With the controller as context, Qt drops the connection when the controller is destroyed.
    connect(m_submit, &QPushButton::clicked, c, [c] { c->submitAndLeave(); });

    auto* gap = new QWidget;
    gap->setFixedHeight(24);
    auto* body = new AppFormBody({new AppFormCard({kindField}), new AppFormSection(zk::tr(QStringLiteral("feedback_content"))),
                                  new AppFormCard({textField}), new AppFormSection(zk::tr(QStringLiteral("feedback_images"))),
                                  imagesBlock, new AppFormSection(zk::tr(QStringLiteral("feedback_contact_label"))),
                                  new AppFormCard({contactField}), gap, m_submit},
                                 QMargins(16, 16, 16, 32));
    col->addWidget(body, 1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new ViewScope(&controller, content, this));

    // A change of images redraws the thumbnails, while a new revision affects the button and the
    // guard, so typing does not rebuild the row of pictures.
    controller.images().changes(this, [this](const auto&) { rebuildImages(); });
    controller.revision().changes(this, [this](const int&) {
        syncButton();
        armGuard();
    });
    // The first fill is done by hand, after the widgets these methods write to have been made.
    rebuildImages();
    syncButton();
}

void FeedbackView::rebuildImages() {
    // A rebuild can start inside a thumbnail's own remove callback, so the old widgets must not be
    // deleted during this call.
    clearLayoutLater(m_wrap);
    FeedbackController* c = &m_controller;
    const QList<FeedbackImage> images = c->images().get();
    for (int i = 0; i < images.size(); ++i) {
        // The callback holds a position, which stays right because a change of the list rebuilds
        // the whole row. With three pictures, removing 0 turns the former 1 and 2 into new
        // thumbnails for 0 and 1.
        auto* thumb = new PickedImageThumb(images.at(i).bytes, [c, i] { c->removeImage(i); }, m_images);
        thumb->setObjectName(QStringLiteral("feedback_thumb"));
        m_wrap->addWidget(thumb);
    }
    // At the limit the add button is left out altogether; removing a picture brings it back
    // through the next rebuild.
    if (images.size() < FeedbackController::kMaxImages) {
        auto* add = new QToolButton(m_images);
        add->setObjectName(QStringLiteral("feedback_add"));
        add->setFixedSize(PickedImageThumb::kEdge, PickedImageThumb::kEdge);
        add->setIcon(AppIcons::icon(AppIcon::plus, presentThemeColor().soft(), 28));
        add->setIconSize(QSize(28, 28));
        add->setToolTip(zk::tr(QStringLiteral("feedback_images")));
        connect(add, &QToolButton::clicked, c, [c] { c->pickImages(); });
        m_wrap->addWidget(add);
    }
}

void FeedbackView::syncButton() {
    // Whether sending is allowed is left to canSubmit(); the caption follows sending() separately,
    // so a button can be disabled and still read as the plain submit.
    m_submit->setEnabled(m_controller.canSubmit());
    m_submit->setText(m_controller.sending().get() ? zk::tr(QStringLiteral("feedback_submitting"))
                                                   : zk::tr(QStringLiteral("feedback_submit")));
}

void FeedbackView::armGuard() {
    // Revisions arrive repeatedly while the user edits. The flag keeps them from stacking up
    // history entries, which would take several backs to use up.
    if (m_guardArmed || !m_controller.dirty()) return;
    m_guardArmed = true;
    // The entry is used up by one back, so the flag is cleared before armGuard runs again and adds
    // a new entry if the form is still dirty. An entry is not withdrawn when the user empties the
    // form, which is why the callback must also cope with a clean one.
    ShellOutlet::addLocalHistory(this, [this] {
        m_guardArmed = false;
        // A clean form leaves at once; otherwise the user decides.
        m_controller.requestLeave();
        armGuard();
    });
}

}  // namespace zk
