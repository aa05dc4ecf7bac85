/*
 * Builds the article editor's page around a controller, and the guidelines sheet that yields the
 * user's consent. The page's constructor creates the fields through header() and footer() first,
 * because the handlers it subscribes afterwards write to them. Input goes from the fields into the
 * controller; its busy state, title length and broken rule come back through syncSubmit,
 * syncCounter and showIssue, and a stopped submit makes revealIssue scroll to the field concerned.
 * The sheet keeps its own two-step state, read and then agreed, and showCommunityGuidelines turns
 * its closing answer into a bool.
 */
#include "features/content/news/publish/ui/news_publish_view.h"

#include "core/translator.h"
#include "core/ready_task.h"
#include "features/content/news/publish/news_publish_controller.h"
#include "layout/ui/appbar_widget.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "themes/themes.h"
#include "widgets/ui/app_block_editor.h"
#include "widgets/ui/app_dict_field.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_lang_field.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

namespace news_publish_view_detail {

// Plain text format keeps markup in a translation from being interpreted. A positive maxLines caps
// the height from the font's line spacing: 2 lines at 16 pixels give 34. Text beyond the cap is
// cut off without an ellipsis; 0 means no cap.
QLabel* label(const QString& text, qreal points, bool muted, QWidget* parent, int maxLines = 0) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(KitTextScale::points(points));
    l->setFont(f);
    if (muted) l->setProperty("textRole", QStringLiteral("muted"));
    if (maxLines > 0) l->setMaximumHeight(QFontMetrics(f).lineSpacing() * maxLines + 2);
    return l;
}

// The colour is read once, when the line is built.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(presentThemeColor().divider().name()));
    return line;
}

// A stored picture cropped to fill its box, loaded once by the controller.
class Picture : public QWidget {
public:
    Picture(NewsPublishController& c, const QString& url, QWidget* parent) : QWidget(parent) {
        // Passing this as the context is what lets the callback capture the widget: the controller
        // runs it only while the context lives.
        c.loadPicture(url, this, [this](std::optional<QByteArray> bytes) {
            // Without bytes m_image stays null, and paintEvent then shows just the soft
            // background. Bytes that QImage can't decode end the same way.
            if (!bytes) return;
            // Decoding happens at full size; the limit applies to the image that is kept. 4000 by
            // 3000 becomes 1080 by 810, and a smaller picture is never enlarged.
            QImage img = QImage::fromData(*bytes);
            // A picture is never decoded above 1080 points on its long side.
            if (img.width() > 1080 || img.height() > 1080) img = img.scaled(1080, 1080, Qt::KeepAspectRatio);
            m_image = std::move(img);
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), presentThemeColor().soft());
        if (m_image.isNull()) return;
        // Expanding makes the scaled picture cover the widget on both sides, and the offsets
        // centre it, so one of them can be negative. A 1080 by 810 image in a 300 by 200 widget
        // scales to 300 by 225 and is drawn from y = -12, losing a strip at the top and bottom.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                           scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipRect(rect());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

}  // namespace news_publish_view_detail

// m_c is set in the initialiser list because header() and footer() already read it. Handlers that
// reach the controller later test m_c first, since the controller may be gone by then.
NewsPublishView::NewsPublishView(NewsPublishController& controller, QWidget* parent)
    : QWidget(parent), m_c(&controller) {
    using namespace news_publish_view_detail;
    setObjectName(QStringLiteral("news_publish_view"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* trailing = new QWidget;
    auto* trow = new QHBoxLayout(trailing);
    trow->setContentsMargins(0, 0, 8, 0);
    m_submit = new QPushButton(trailing);
    m_submit->setObjectName(QStringLiteral("news_publish_submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setMaximumWidth(72);
    m_spinner = new AppInlineSpinner({}, m_submit);
    m_spinner->setObjectName(QStringLiteral("news_publish_spinner"));
    // The spinner sits in a layout inside the button itself, centred where the text would be;
    // syncSubmit shows one or the other.
    auto* sl = new QHBoxLayout(m_submit);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(m_spinner, 0, Qt::AlignCenter);
    trow->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Focus is dropped before the submit starts, so whatever a field does on losing focus has
        // happened by the time the article is read.
        if (QWidget* focus = window() ? window()->focusWidget() : nullptr) focus->clearFocus();
        if (m_c) m_c->submitNow();
    });

    AppbarArgs bar;
    bar.title = &controller.title();
    bar.backAction = [] { safeBack(routePath(RouteId::home)); };
    bar.trailing = trailing;
    col->addWidget(new AppbarWidget(std::move(bar), this));

    AppBlockEditorArgs ea;
    // These calls also fill m_title, m_sort, m_lang, m_bodyError, m_url and m_counter, so they
    // must stay ahead of the subscriptions below.
    ea.header = header();
    ea.footer = footer();
    // The key is turned into an address with the settings present when the widget is built, and
    // the Picture starts loading at once.
    ea.mediaBuilder = [this](QWidget* parent, const AppEditBlockPtr&, const QString& key) -> QWidget* {
        if (!m_c) return nullptr;
        return new Picture(*m_c, m_c->cfg().url(key), parent);
    };
    auto* editor = new AppBlockEditor(controller.editor(), std::move(ea), this);
    // Looked up by type, so the first QScrollArea found below the editor is used. If there is
    // none, revealIssue does nothing.
    m_scroll = editor->findChild<QScrollArea*>();
    col->addWidget(editor, 1);
    col->addWidget(new AppBlockToolbar(controller.editor(), true, this));

    // The constructor itself gives the button no text and the counter no value; both come only
    // from these handlers.
    controller.busy().subscribe(this, [this](bool) { syncSubmit(); });
    controller.titleLength().subscribe(this, [this](int) { syncCounter(); });
    controller.issue().subscribe(this, [this](const std::optional<NewsPublishIssue>& issue) { showIssue(issue); });
    // Scrolling hangs on this signal and not on issue(), which is also checked again while the
    // user edits; otherwise the page could jump during typing.
    connect(&controller, &NewsPublishController::refused, this, &NewsPublishView::revealIssue);
    // The counter shows a limit taken from the settings, so it must be rewritten when they change
    // even if the title does not. The pointer is null without a news service.
    if (const Rx<NewsConfig>* config = controller.configChanges())
        config->changes(this, [this](const NewsConfig&) { syncCounter(); });
}

NewsPublishController* NewsPublishView::controller() const {
    return m_c.data();
}

// Uses m_c without a test, so it belongs to construction, while the controller is certain to
// exist.
QWidget* NewsPublishView::header() {
    using namespace news_publish_view_detail;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(8);

    AppTextFieldArgs ta;
    ta.controller = &m_c->titleInput();
    ta.label = zk::tr(QStringLiteral("news_title_hint"));
    ta.icon = AppIcons::themed(AppIcon::article);
    ta.minLines = 1;
    // No length limit is set on this field: the limit comes from the news settings, and
    // syncCounter marks a title that exceeds it.
    ta.maxLines = 3;
    ta.fieldKey = QStringLiteral("news_title_field");
    auto* title = new AppTextField(std::move(ta), box);
    m_title = title;
    QFont tf = title->input()->font();
    tf.setPointSizeF(KitTextScale::points(20));
    tf.setBold(true);
    title->input()->setFont(tf);
    col->addWidget(title);
    m_counter = label(QString(), 12, true, box);
    m_counter->setObjectName(QStringLiteral("news_title_counter"));
    m_counter->setAlignment(Qt::AlignRight);
    col->addWidget(m_counter);

    AppDictFieldArgs da;
    da.dictName = QStringLiteral("news_sort");
    da.value = m_c->sort().get();
    da.label = zk::tr(QStringLiteral("news_sort_label"));
    da.icon = AppIcon::category;
    da.key = QStringLiteral("news_sort_field");
    // The field callbacks capture this guarded pointer, so a choice made after the controller is
    // gone is ignored.
    QPointer<NewsPublishController> c = m_c;
    da.onChanged = [c](const QString& id) {
        if (c) c->selectSort(id);
    };
    auto* sort = new AppDictField(da, box);
    m_sort = sort;
    col->addWidget(sort);
    // Carries a sort set by the controller back into the field. It starts from the field's present
    // arguments, because showIssue stores the error text there and a copy of da would lose it.
    m_c->sort().changes(sort, [sort](const QString& id) {
        AppDictFieldArgs next = sort->dictArgs();
        next.value = id;
        sort->setDictArgs(std::move(next));
    });

    AppLangFieldArgs la;
    la.value = m_c->lang().get();
    la.label = zk::tr(QStringLiteral("news_lang"));
    la.onChanged = [c](const QString& tag) {
        if (c) c->selectLang(tag);
    };
    auto* lang = new AppLangField(la, box);
    m_lang = lang;
    lang->setObjectName(QStringLiteral("news_lang_field"));
    col->addWidget(lang);
    // Each change starts again from the captured la and replaces only the value. An argument the
    // field should keep must therefore be set in la before this capture.
    m_c->lang().changes(lang, [lang, la](const QString& tag) {
        AppLangFieldArgs next = la;
        next.value = tag;
        lang->setArgs(std::move(next));
    });

    col->addWidget(divider(box));
    col->addWidget(label(zk::tr(QStringLiteral("news_block_drag_hint")), 12, true, box, 2));
    // The body is a list of blocks with no single field to carry an error, so its message gets
    // this line above them. It also serves as the scroll target for a body issue.
    m_bodyError = label(QString(), 12, false, box);
    m_bodyError->setObjectName(QStringLiteral("news_body_error"));
    m_bodyError->setProperty("textRole", QStringLiteral("error"));
    m_bodyError->setStyleSheet(QStringLiteral("color: %1;").arg(presentThemeColor().dangerAction().name()));
    m_bodyError->hide();
    col->addWidget(m_bodyError);
    return box;
}

// Like header(), this runs during construction; it sets m_url, which showIssue uses without a
// test.
QWidget* NewsPublishView::footer() {
    using namespace news_publish_view_detail;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(16);
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("news_source_section")), true, false, box));

    AppTextFieldArgs na;
    na.controller = &m_c->sourceInput();
    na.label = zk::tr(QStringLiteral("news_source_name_hint"));
    na.icon = AppIcons::themed(AppIcon::libraryBooks);
    // NewsPublishField has no value for the source name, so showIssue could not place an error
    // about it; the limit is put on the input instead.
    na.maxLength = 64;
    na.fieldKey = QStringLiteral("news_source_name");
    col->addWidget(new AppTextField(std::move(na), box));

    AppTextFieldArgs ua;
    ua.controller = &m_c->sourceUrlInput();
    ua.label = zk::tr(QStringLiteral("news_source_url_hint"));
    ua.icon = AppIcons::themed(AppIcon::globe);
    ua.fieldKey = QStringLiteral("news_source_url");
    auto* url = new AppTextField(std::move(ua), box);
    m_url = url;
    // The hint only advises on-screen keyboards and validates nothing. A bad address is reported
    // through the sourceUrl issue.
    if (QLineEdit* edit = url->lineEdit()) edit->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    col->addWidget(url);

    col->addWidget(label(zk::tr(QStringLiteral("news_publish_footer")), 12, true, box));
    return box;
}

// Disabling the button while busy stops a second click from starting another submit. The text is
// emptied so that it does not show behind the spinner.
void NewsPublishView::syncSubmit() {
    if (!m_c) return;
    const bool busy = m_c->busy().get();
    m_submit->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_submit->setText(
        busy ? QString()
             : zk::tr(m_c->official() ? QStringLiteral("news_publish_now") : QStringLiteral("news_submit")));
}

// Writes all five places on each call, so an error vanishes from its old field when the issue
// moves. With a body issue the other four are cleared; with none, all five are.
void NewsPublishView::showIssue(const std::optional<NewsPublishIssue>& issue) {
    const auto at = [&issue](NewsPublishField field) -> std::optional<QString> {
        if (issue && issue->field == field) return issue->text;
        return std::nullopt;
    };
    m_title->setErrorText(at(NewsPublishField::title).value_or(QString()));
    // The field keeps its error in its arguments: a dictionary arriving later rebuilds it from them.
    AppDictFieldArgs sortArgs = m_sort->dictArgs();
    // Compared first so that an issue elsewhere, such as in the title, does not make the sort
    // field take its arguments again for nothing.
    if (sortArgs.errorText != at(NewsPublishField::sort)) {
        sortArgs.errorText = at(NewsPublishField::sort);
        m_sort->setDictArgs(std::move(sortArgs));
    }
    m_lang->setErrorText(at(NewsPublishField::lang));
    m_bodyError->setText(at(NewsPublishField::body).value_or(QString()));
    m_bodyError->setVisible(!m_bodyError->text().isEmpty());
    m_url->setErrorText(at(NewsPublishField::sourceUrl).value_or(QString()));
}

// Takes the issue from the controller, as the signal carries none, so issue() must be set before
// refused() is emitted. The error line should also be showing by then, since a hidden m_bodyError
// has no place to scroll to.
void NewsPublishView::revealIssue() {
    const std::optional<NewsPublishIssue> issue = m_c ? m_c->issue().get() : std::nullopt;
    if (!issue || !m_scroll) return;
    QWidget* target = nullptr;
    switch (issue->field) {
        case NewsPublishField::title:
            target = m_title;
            break;
        case NewsPublishField::sort:
            target = m_sort;
            break;
        case NewsPublishField::lang:
            target = m_lang;
            break;
        case NewsPublishField::body:
            target = m_bodyError;
            break;
        case NewsPublishField::sourceUrl:
            target = m_url;
            break;
    }
    // After the error lines are laid out: the field with its error is what must show.
    QPointer<QScrollArea> scroll = m_scroll;
    // The call is queued, so both widgets may be destroyed before it runs; the guarded pointers
    // turn it into a no-op then.
    QPointer<QWidget> field = target;
    QMetaObject::invokeMethod(
        m_scroll,
        [scroll, field] {
            if (!scroll || !field) return;
            // Showing an error line only posts a layout request. Delivering those requests now
            // gives the field its final position; without this the scroll would aim at the old
            // geometry.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            scroll->ensureWidgetVisible(field, 0, 16);
        },
        Qt::QueuedConnection);
}

// The limit itself is allowed: with titlemax 60, a length of 60 stays muted, while 61 shows "61 /
// 60" in the danger colour. An empty style sheet brings the normal look back.
void NewsPublishView::syncCounter() {
    if (!m_c || !m_counter) return;
    const NewsConfig cfg = m_c->cfg();
    const int n = m_c->titleLength().get();
    m_counter->setText(QString::number(n) + QStringLiteral(" / ") + QString::number(cfg.titlemax));
    const bool over = n > cfg.titlemax;
    m_counter->setProperty("over", over);
    m_counter->setStyleSheet(over ? QStringLiteral("color: %1;").arg(presentThemeColor().dangerAction().name())
                                  : QString());
}

// The sheet moves one way from unread to read, and only then can the box be ticked, which in turn
// enables the continue button.
NewsGuidelinesSheet::NewsGuidelinesSheet(int height, QWidget* parent) : QWidget(parent) {
    using namespace news_publish_view_detail;
    setObjectName(QStringLiteral("news_guidelines"));
    setFixedHeight(height);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(0);
    AppSheetTitleArgs ta;
    ta.title = zk::tr(QStringLiteral("news_community_title"));
    col->addWidget(new AppSheetTitle(std::move(ta), this));
    col->addWidget(divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("news_guidelines_scroll"));
    // Resizing the label to the viewport's width makes its text wrap, so long guidelines scroll
    // vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Created without a parent because setWidget hands its ownership to the scroll area.
    auto* text = label(zk::tr(QStringLiteral("news_community_body")), 14, false, nullptr);
    text->setObjectName(QStringLiteral("news_guidelines_text"));
    text->setContentsMargins(20, 12, 20, 12);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scroll->setWidget(text);
    col->addWidget(m_scroll, 1);
    col->addWidget(divider(this));

    auto* foot = new QWidget(this);
    auto* fcol = new QVBoxLayout(foot);
    fcol->setContentsMargins(20, 8, 20, 0);
    fcol->setSpacing(8);
    auto* agreeRow = new QHBoxLayout;
    agreeRow->setSpacing(8);
    // QCheckBox does not wrap its own text, so the sentence stands in a label beside it, and the
    // accessible name gives the bare box its meaning for screen readers.
    m_agree = new QCheckBox(foot);
    m_agree->setObjectName(QStringLiteral("news_guidelines_agree"));
    m_agree->setAccessibleName(zk::tr(QStringLiteral("news_community_agree")));
    agreeRow->addWidget(m_agree, 0, Qt::AlignTop);
    m_agreeText = label(zk::tr(QStringLiteral("news_community_agree")), 14, false, foot, 2);
    m_agreeText->setObjectName(QStringLiteral("news_guidelines_agree_text"));
    agreeRow->addWidget(m_agreeText, 1);
    fcol->addLayout(agreeRow);
    m_readFirst = label(zk::tr(QStringLiteral("news_community_read_first")), 12, true, foot);
    m_readFirst->setObjectName(QStringLiteral("news_guidelines_read_first"));
    fcol->addWidget(m_readFirst);
    m_continue = new QPushButton(zk::tr(QStringLiteral("news_community_continue")), foot);
    m_continue->setObjectName(QStringLiteral("news_guidelines_continue"));
    m_continue->setProperty("variant", QStringLiteral("filled"));
    fcol->addWidget(m_continue);
    col->addWidget(foot);

    connect(m_agree, &QCheckBox::toggled, this, [this](bool on) {
        m_agreed = on;
        sync();
    });
    connect(m_continue, &QPushButton::clicked, this, [this] {
        // The one place where the sheet closes itself, and the answer is always true; declining
        // has no answer of its own here.
        if (m_agreed) closeOverlay(this, std::any(true));
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { check(); });
    // The range changes when the text is laid out or the sheet is resized. A resize can bring the
    // end into view without any scrolling, so valueChanged alone would not be enough.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int) { check(); });
    // Sets the starting state: box and button disabled, the read-first hint shown.
    sync();
}

// The check is deferred because the scroll bar's maximum can still be 0 before layout, which would
// make a long text look finished.
void NewsGuidelinesSheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // After the first frame: a text that fits counts as read.
    QTimer::singleShot(0, this, [this] { check(); });
}

// m_read is never reset, so scrolling back up does not lock the box again. Calls made while the
// sheet is hidden are ignored, as the range means nothing yet.
void NewsGuidelinesSheet::check() {
    if (m_read || !isVisible()) return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // A text that fits has value 0 and maximum 0 and passes at once. With a maximum of 900, the
    // end counts as reached from 900 minus kReadSlack onwards.
    if (bar->value() >= bar->maximum() - kReadSlack) {
        m_read = true;
        sync();
    }
}

// Derives every enabled and visible state from m_read and m_agreed, so any code that changes
// either flag must call it afterwards.
void NewsGuidelinesSheet::sync() {
    m_agree->setEnabled(m_read);
    m_agreeText->setEnabled(m_read);
    m_readFirst->setVisible(!m_read);
    m_continue->setEnabled(m_agreed);
}

// The window is used only to size the sheet: 80 percent of its height, so 640 for a window of 800,
// or a fixed 560 when no window is found.
QCoro::Task<bool> showCommunityGuidelines(QWidget* context) {
    QWidget* top = context ? context->window() : QApplication::activeWindow();
    // Without a context or an active window, the tallest visible top-level window is taken, so
    // that small popups do not decide the height.
    if (!top) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!top || w->height() > top->height())) top = w;
    }
    auto* sheet = new NewsGuidelinesSheet(top ? int(top->height() * 0.8) : 560);
    // The sheet's answer arrives as std::any, and mapTask reduces it to the bool that the caller
    // awaits.
    return mapTask(showSheet(sheet), [](const std::any& answer) { return overlayResultIsTrue(answer); });
}

}  // namespace zk
