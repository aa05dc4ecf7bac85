/*
 * Lets the user search for a person to mention and answers with the one clicked. Typing goes to
 * UgcMentionSearch, whose changed signal makes showState() rebuild the area below the field from
 * the search's current state. A click on a row emits picked() and closes the overlay with the same
 * candidate, which pickUgcMention() returns to its caller as a task. ugcMentionPickerOver()
 * supplies arguments that search through a repository.
 */
#include "page_parts/content/ugc/ui/ugc_mention_picker.h"

#include "services/content/ugc/ui/ugc_author_view.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_search_field.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/clamped_label.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/text_scale.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "themes/themes.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace zk {

namespace ugc_mention_picker_detail {

// One candidate row; a click picks it.
class Row : public QWidget {
public:
    Row(const UgcMentionCandidate& who, const ImAvatarPorts& avatars, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("ugc_mention_opt-") + who.userid);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(12);
        row->addWidget(new UgcAuthorAvatar(who.author(), 16, avatars, this));
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        auto* name = new ElidedLabel(who.name, this);
        name->setFont(KitTextScale::sized(font(), 14));
        col->addWidget(name);
        // A candidate without this value gets a row with the name alone, not an empty second line.
        if (!who.sn.isEmpty()) {
            auto* sn = new ElidedLabel(zk::tr(QStringLiteral("ugc_account_n"), {{QStringLiteral("n"), who.sn}}), this);
            sn->setFont(KitTextScale::sized(font(), 12));
            QPalette pal = sn->palette();
            pal.setColor(QPalette::WindowText, presentThemeColor().soft());
            sn->setPalette(pal);
            col->addWidget(sn);
        }
        row->addLayout(col, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Picks on release and within the row, so sliding off before letting go cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace ugc_mention_picker_detail

UgcMentionPicker::UgcMentionPicker(UgcMentionPickerArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(QStringLiteral("ugc_mention_picker"));
    // Created before the field, whose callback uses it, and before the first showState(), which
    // reads it.
    m_search = new UgcMentionSearch(m_args.search, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    AppSheetTitleArgs title;
    title.title = zk::tr(QStringLiteral("ugc_mention_title"));
    title.topSpace = 4;
    col->addWidget(new AppSheetTitle(title, this));
    AppSearchFieldArgs field;
    field.hint = zk::tr(QStringLiteral("ugc_mention_search"));
    field.autofocus = true;
    field.fieldKey = QStringLiteral("ugc_mention_search");
    field.onChanged = [this](const QString& text) { m_search->onChanged(text); };
    m_field = new AppSearchField(field, this);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(16, 0, 16, 0);
    fieldRow->addWidget(m_field);
    col->addLayout(fieldRow);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    col->addLayout(m_body);
    col->addStretch(1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Limits the picker to 70% of the usable screen height, 700 of 1000 for instance; without a
    // screen there is no limit.
    if (screen) setMaximumHeight(int(screen->availableGeometry().height() * 0.7));
    connect(m_search, &UgcMentionSearch::changed, this, &UgcMentionPicker::showState);
    // No change has been signalled yet, so the first state is drawn by hand.
    showState();
}

UgcMentionPicker::~UgcMentionPicker() = default;

void UgcMentionPicker::showState() {
    namespace d = ugc_mention_picker_detail;
    // The old content goes first because each branch below adds its own and returns. The order of
    // the tests matters: failure wins over loading, and loading over results, so items left from
    // an earlier query are not shown meanwhile.
    clearLayoutLater(m_body);
    const UgcMentionSearch& s = *m_search;
    if (s.failed()) {
        AppErrorStateArgs err;
        err.compact = true;
        // Runs the search again through the same object; the outcome comes back through its
        // changed signal.
        err.onRetry = [this] { m_search->retry(); };
        auto* failed = new AppErrorState(err, this);
        failed->setObjectName(QStringLiteral("ugc_mention_failed"));
        m_body->addWidget(failed);
        return;
    }
    if (s.loading()) {
        QWidget* spin = appSpinnerRow(QStringLiteral("ugc_mention_loading"), this);
        m_body->addWidget(spin);
        return;
    }
    // An empty list counts as "none found" only with a query; without one the hint at the end is
    // shown.
    if (!s.query().isEmpty() && s.items().isEmpty()) {
        auto* empty = new AppEmptyState(AppIcon::person, zk::tr(QStringLiteral("ugc_mention_none")), this);
        empty->setObjectName(QStringLiteral("ugc_mention_empty"));
        m_body->addWidget(empty);
        return;
    }
    if (!s.query().isEmpty()) {
        for (const UgcMentionCandidate& who : s.items()) {
            m_body->addWidget(new d::Row(
                who, m_args.avatars,
                [this, who] {
                    // Emitted before closing, so listeners hear the pick while the picker is still
                    // open.
                    Q_EMIT picked(who);
                    closeOverlay(this, who);
                },
                this));
        }
        return;
    }
    auto* idle = new ClampedLabel(zk::tr(QStringLiteral("ugc_mention_hint")), 3, this);
    idle->setObjectName(QStringLiteral("ugc_mention_idle"));
    idle->setAlignment(Qt::AlignHCenter);
    idle->setFont(KitTextScale::sized(font(), 13));
    idle->setColor(presentThemeColor().soft());
    idle->setContentsMargins(24, 16, 24, 16);
    m_body->addWidget(idle);
}

QCoro::Task<std::optional<UgcMentionCandidate>> pickUgcMention(UgcMentionPickerArgs args) {
    // The optional result leaves room for a sheet that ends without a pick.
    return sheetAnswer<UgcMentionCandidate>(new UgcMentionPicker(std::move(args)));
}

UgcMentionPickerArgs ugcMentionPickerOver(UgcRepository* repository, ImAvatarPorts avatars) {
    UgcMentionPickerArgs args;
    args.avatars = std::move(avatars);
    // The lambda keeps the bare pointer, so the repository must live as long as searches can be
    // started.
    args.search.search = [repository](QString q) -> QCoro::Task<QList<UgcMentionCandidate>> {
        // Without a repository each search finishes at once with no candidates, which the picker
        // shows as none found, not as a failure.
        if (!repository) return readyTask(QList<UgcMentionCandidate>{});
        return repository->mentionSearch(std::move(q));
    };
    return args;
}

}  // namespace zk
