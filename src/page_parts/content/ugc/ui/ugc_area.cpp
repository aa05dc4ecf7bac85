/*
 * Draws the block from the controller's view and hands each tap back to the controller. A change
 * of the view runs rebuild(), which drops the whole body and lays out a new one, with rowOf()
 * choosing the widget for each post by kind. The widgets keep no state of their own that must
 * survive: what is shown comes from view() and shows(). The two free functions at the top gather
 * what the controller and the rows need out of the app's services.
 */
#include "page_parts/content/ugc/ui/ugc_area.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/content/ugc/ugc_services.h"
#include "services/content/ugc/ugc_texts.h"
#include "services/content/ugc/ui/ugc_author_view.h"
#include "services/content/ugc/ui/ugc_notes.h"
#include "services/content/ugc/ui/ugc_review_parts.h"
#include "services/content/ugc/ui/ugc_rich_text.h"
#include "services/content/ugc/ui/ugc_row_pictures.h"
#include "themes/themes.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/text_scale.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace ugc_area_detail {

// One comment in two lines: avatar and name above the text; a tap opens the
// thread, a long press (or the context menu) the post's menu.
class CommentLine : public QWidget {
public:
    CommentLine(const UgcPost& post, const ImAvatarPorts& avatars, std::function<void()> onTap,
                std::function<void()> onMenu)
        : m_onTap(std::move(onTap)), m_onMenu(std::move(onMenu)) {
        setObjectName(QStringLiteral("ugc-area-comment-") + post.postid);
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 4, 0, 4);
        col->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        head->addWidget(new UgcAuthorAvatar(post.author, 12, avatars));
        head->addWidget(new UgcAuthorName(post.author, 12), 1);
        col->addLayout(head);
        UgcRichTextArgs a;
        a.text = post.content;
        a.rich = post.rich;
        a.fontSize = 13;
        a.maxLines = 2;
        auto* text = new UgcRichText(std::move(a));
        // Clicks on the text fall through to the line, whose mouseReleaseEvent handles the tap.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(text);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // A release outside the line is no tap: dragging off it before letting go cancels.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
    void contextMenuEvent(QContextMenuEvent*) override {
        if (m_onMenu) m_onMenu();
    }

private:
    std::function<void()> m_onTap;
    std::function<void()> m_onMenu;
};

// Soft-coloured plain text of at most maxLines lines: 1 turns wrapping off, 0 or less wraps
// without a height cap. With a line spacing of 17 and maxLines 2 the cap is 17 * 2 + 2 = 36
// pixels.
QLabel* dimmed(const QString& text, double size, int maxLines) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(maxLines != 1);
    l->setFont(KitTextScale::sized(l->font(), size));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, presentThemeColor().soft());
    l->setPalette(p);
    if (maxLines > 0) l->setMaximumHeight(QFontMetrics(l->font()).lineSpacing() * maxLines + 2);
    return l;
}

QPushButton* textButton(const QString& name, const QString& text, const QIcon& icon = {}) {
    auto* b = new QPushButton(icon, text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("variant", QStringLiteral("text"));
    return b;
}

}  // namespace ugc_area_detail

// The result holds plain pointers into ugc (repository, shape record), so ugc must outlive every
// area built from it.
UgcAreaDeps ugcAreaDepsOf(UgcServices& ugc) {
    UgcAreaDeps deps;
    deps.repo = ugc.repository.get();
    deps.shapeDiag = &ugc.shapeDiag;
    deps.actionPorts = ugc.actionPorts;
    deps.openers = ugc.areaOpeners;
    deps.pickNote = &pickUgcNote;
    deps.toastFailure = &ugcToastFailure;
    deps.toastDone = [](const QString& text) { SnackbarUtil::show(Result::fromSuccess(text)); };
    UgcRepository* repo = deps.repo;
    // post is a copy of the callback's own, so its strings can be moved out; the type is a
    // separate field and still readable.
    deps.showHistory = [repo](UgcPostRef post) {
        return showUgcHistory(repo, std::move(post.postid), std::move(post.target), post.type);
    };
    return deps;
}

// openUrl is not filled in here; a caller that wants a note's source to open sets it on the
// result.
UgcAreaParts ugcAreaPartsOf(UgcServices& ugc, UrlMediaCaches* caches) {
    UgcAreaParts parts;
    // Set first for the case without row pictures; with them ports() replaces the whole of paint
    // and gets the same registry.
    parts.paint.types = &ugc.types;
    if (ugc.rowPictures) {
        parts.paint = ugc.rowPictures->ports(&ugc.types);
        parts.avatars = ugc.rowPictures->avatarPorts();
    }
    parts.media = ugcMediaStripPorts(ugc.hooks, caches);
    // Must follow the line above, which replaces all of media.
    parts.media.time = ugc.time;
    return parts;
}

UgcArea::UgcArea(UgcAreaArgs args, UgcAreaDeps deps, UgcAreaParts parts, QWidget* parent)
    : QWidget(parent), m_parts(std::move(parts)), m_repo(deps.repo) {
    // m_repo was read from deps in the initializer list, before deps is moved away here.
    m_controller = new UgcAreaController(args.type, args.target, args.kind, std::move(deps), this);
    // The host's callbacks go in before update(), which can already start a load.
    m_controller->onArea = std::move(args.onArea);
    m_controller->onChanged = std::move(args.onChanged);
    m_controller->update(args.type, args.target, args.kind, args.refresh);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    // rebuild() is also called once directly, so that m_body exists before any change comes.
    m_controller->view().changes(this, [this](const UgcAreaView&) { rebuild(); });
    rebuild();
    // A refresh other than 0 has loaded already.
    if (args.refresh == 0) m_controller->reload();
}

UgcArea::~UgcArea() {
    // The controller is a child and is deleted by the base class only after this body, so it is
    // closed while the area is still whole.
    m_controller->onClose();
}

// Nothing is redrawn here; the block follows when the controller changes its view.
void UgcArea::setArgs(int type, const QString& target, const QString& kind, int refresh) {
    m_controller->update(type, target, kind, refresh);
}

// Builds the widget for one post: a tile for "review", a card for "note", and a comment line for
// any other kind. The callbacks hold their own copy of post, since the view's list can be replaced
// while the row is still on screen; like, vote and menu therefore act on the post as it was when
// the row was built.
QWidget* UgcArea::rowOf(const UgcPost& post, const UgcAreaData& data) {
    namespace d = ugc_area_detail;
    UgcAreaController* c = m_controller;
    // The menu needs the area as its widget, so the callbacks watch it with a QPointer and do
    // nothing once it is gone.
    QPointer<UgcArea> self(this);
    const QString kind = c->kind();
    if (kind == QLatin1String("review")) {
        UgcReviewTileArgs a;
        a.post = post;
        a.area = data;
        a.onLike = [c, post] { c->like(post); };
        a.onMenu = [c, self, post] {
            if (self) c->menu(self, post);
        };
        a.onOwnerReply = [c, post](const UgcPost& reply) { c->ownerReplied(post, reply); };
        a.paint = m_parts.paint;
        a.media = m_parts.media;
        a.repo = m_repo;
        // Left empty when the controller offers no history, so the tile has no callback to run.
        if (c->historyOffered()) a.openHistory = [c](const UgcPost& p) { c->openHistory(p); };
        return new UgcReviewTile(std::move(a));
    }
    if (kind == QLatin1String("note")) {
        UgcNoteCardArgs a;
        a.post = post;
        a.area = data;
        a.onVote = [c, post](int value) { c->vote(post, value); };
        a.onMenu = [c, self, post] {
            if (self) c->menu(self, post);
        };
        a.richText = [](const UgcPost& p) -> QWidget* {
            UgcRichTextArgs r;
            r.text = p.content;
            r.rich = p.rich;
            r.fontSize = 14;
            r.maxLines = 4;
            return new UgcRichText(std::move(r));
        };
        a.openUrl = m_parts.openUrl;
        return new UgcNoteCard(std::move(a));
    }
    // A tap opens the full list, not this one post; only the menu is given the post.
    return new d::CommentLine(
        post, m_parts.avatars,
        [c, self] {
            if (self) c->openAll(self);
        },
        [c, self, post] {
            if (self) c->menu(self, post);
        });
}

void UgcArea::rebuild() {
    namespace d = ugc_area_detail;
    deleteWidgetLater(m_body, this);  // a change may come from one of its own controls
    // The old rows go with the old body, so rows() must not hand them out any longer.
    m_rows.clear();
    const UgcAreaView& v = m_controller->view().get();
    const QString kind = m_controller->kind();
    auto* body = new QWidget(this);
    m_body = body;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    m_col->addWidget(body);
    UgcAreaController* c = m_controller;
    QPointer<UgcArea> self(this);
    // Tested before the data, so after a failed load the retry stands alone even when an earlier
    // answer is still held.
    if (v.failed) {
        AppErrorStateArgs a;
        a.compact = true;
        a.message = zk::tr(QStringLiteral("msg_load_failed"));
        a.onRetry = [c] { c->reload(); };
        auto* failed = new AppErrorState(std::move(a));
        failed->setObjectName(QStringLiteral("ugc-area-failed"));
        col->addWidget(failed);
        return;
    }
    const UgcAreaShows s = m_controller->shows();
    // The hidden body is kept rather than removed: it takes no room, and the next rebuild deletes
    // it like any other.
    if (!v.data || s.hidden) {
        body->hide();
        return;
    }
    const UgcAreaData& data = *v.data;
    body->setObjectName(QStringLiteral("ugc-area-") + kind);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel(s.title);
    title->setTextFormat(Qt::PlainText);
    title->setObjectName(QStringLiteral("ugc-area-title"));
    QFont tf = KitTextScale::sized(title->font(), 16);
    tf.setWeight(QFont::DemiBold);
    title->setFont(tf);
    head->addWidget(title, 1);
    if (s.viewAll) {
        auto* all = d::textButton(QStringLiteral("ugc-area-all-") + kind, zk::tr(QStringLiteral("ugc_view_all")));
        connect(all, &QPushButton::clicked, this, [c, self] {
            if (self) c->openAll(self);
        });
        head->addWidget(all);
    }
    col->addLayout(head);
    const ThemeColor& theme = presentThemeColor();
    if (s.closed) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("ugc-area-closed-") + kind);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* lock = new QLabel;
        lock->setPixmap(AppIcons::icon(AppIcon::lock, theme.soft(), 16).pixmap(16, 16));
        h->addWidget(lock);
        h->addWidget(d::dimmed(ugcClosedText(kind), 13, 2), 1);
        col->addWidget(row);
    }
    if (s.summary) {
        UgcRatingSummaryArgs a;
        // Dereferenced unchecked: shows() may set summary only when the area has a rating.
        a.rating = *data.rating;
        a.hotTags = data.hotTags(kind);
        // Without this callback the summary has no tap handler for its tags.
        if (s.tagsTappable)
            a.onTag = [c, self](const UgcTag& tag) {
                if (self) c->tagTap(self, tag);
            };
        col->addWidget(new UgcRatingSummary(std::move(a)));
    }
    if (!s.hint.isEmpty()) {
        auto* hint = d::dimmed(s.hint, 12, 2);
        hint->setObjectName(QStringLiteral("ugc-area-hint"));
        col->addWidget(hint);
    }
    if (!s.emptyKey.isEmpty()) {
        auto* empty = d::dimmed(zk::tr(s.emptyKey), 13, 2);
        empty->setObjectName(QStringLiteral("ugc-area-empty"));
        // The untranslated key stays readable on the widget, whatever language the label is in.
        empty->setProperty("key", s.emptyKey);
        col->addWidget(empty);
    }
    // m_rows and the layout are filled in the same pass, so rows() has the order of v.items.
    for (const UgcPost& post : v.items) {
        QWidget* row = rowOf(post, data);
        m_rows << row;
        col->addWidget(row);
    }
    if (s.writeComment) {
        auto* write = d::textButton(QStringLiteral("ugc-area-write"), zk::tr(QStringLiteral("ugc_write_comment")),
                                    AppIcons::icon(AppIcon::edit, theme.primary(), 18));
        connect(write, &QPushButton::clicked, this, [c, self] {
            if (self) c->openAll(self);
        });
        col->addWidget(write, 0, Qt::AlignLeft);
    }
    if (s.writeNote) {
        auto* note = d::textButton(QStringLiteral("ugc-area-write-note"), zk::tr(QStringLiteral("ugc_note_title")),
                                   v.noteBusy ? QIcon() : AppIcons::icon(AppIcon::note, theme.primary(), 18));
        // Disabled while the note is busy, so a second click cannot start another. When noteBusy
        // changes, the view changes and the button is built anew.
        note->setEnabled(!v.noteBusy);
        if (v.noteBusy) {
            // The spinner takes the place of the icon left out above; it sits at x 4, and the 26
            // pixel padding moves the text clear of it.
            auto* spin = new AppInlineSpinner({}, note);
            spin->move(4, 6);
            note->setStyleSheet(QStringLiteral("QPushButton{padding-left:26px;}"));
        }
        connect(note, &QPushButton::clicked, this, [c] { c->writeNote(); });
        col->addWidget(note, 0, Qt::AlignLeft);
    }
}

}  // namespace zk
