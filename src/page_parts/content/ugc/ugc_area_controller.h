// The state of one user-content area: one kind ("review", "comment", "note")
// under one target, with its latest posts. A load asks the kind's list with
// no reply previews and takes the area data it carries; loads are numbered
// and only the newest one's answer is applied (after the host changed the
// target, or a retry, a pin, a mute or a delete). "ugc.not_found" hides the
// area; any other failure shows the failed state over whatever was loaded;
// an answer of the wrong shape is recorded first. Every answered load hands
// its area data to the host.
#pragma once

#include "core/controller/base_controller.h"
#include "core/async_util.h"
#include "core/rx.h"
#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_filter.h"
#include "models/content/ugc/ugc_post.h"
#include "page_parts/content/ugc/ugc_area_rules.h"
#include "services/content/ugc/ugc_area_openers.h"
#include "services/content/ugc/ugc_note_rules.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_post_actions.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class UgcFailure;
class UgcRepository;
class UgcShapeDiag;

struct UgcAreaDeps {
    UgcRepository* repo = nullptr;
    UgcShapeDiag* shapeDiag = nullptr;
    std::shared_ptr<const UgcActionPorts> actionPorts;  // the post menu's reach
    UgcAreaOpeners openers;
    // The note sheet; none when dismissed. Empty: notes cannot be written here.
    std::function<QCoro::Task<std::optional<UgcNoteInput>>(UgcCaps caps)> pickNote;
    // Shows a silent failure by the transport's rule.
    std::function<void(const UgcFailure&)> toastFailure;
    // A success toast of a translated text.
    std::function<void(const QString&)> toastDone;
    // The earlier versions of a post; completes when closed. Empty: edits do not open.
    std::function<QCoro::Task<>(UgcPostRef post)> showHistory;
};

struct UgcAreaView {
    std::optional<UgcAreaData> data;  // none until the first load answers
    QList<UgcPost> items;
    bool failed = false;
    bool noteBusy = false;
};

class UgcAreaController : public BaseController {
    Q_OBJECT
public:
    // The number of latest posts every host shows.
    static constexpr int kLatest = 3;

    UgcAreaController(int type, QString target, QString kind, UgcAreaDeps deps, QObject* parent = nullptr);
    void onClose() override;

    int type() const { return m_type; }
    const QString& target() const { return m_target; }
    const QString& kind() const { return m_kind; }
    int refreshCount() const { return m_refresh; }
    const Rx<UgcAreaView>& view() const { return m_view; }
    const UgcPostActions& actions() const { return m_acts; }
    UgcAreaReach reach() const;
    // What the area shows now; hidden before the first answer.
    UgcAreaShows shows() const;

    // Told of every loaded area data.
    std::function<void(const UgcAreaData&)> onArea;
    // Told when content under the target changed from inside the area.
    std::function<void()> onChanged;

    // The host's settings again: a new identity clears what is shown and
    // loads; the same identity loads only when refresh differs.
    void update(int type, const QString& target, const QString& kind, int refresh);
    void reload() { launch(load()); }
    QCoro::Task<> load();

    // Puts post in place of every shown post with its id.
    void replace(const UgcPost& post);
    void like(const UgcPost& post);
    void vote(const UgcPost& post, int value);
    // The post's menu and what its action does.
    void menu(QObject* context, const UgcPost& post);
    QCoro::Task<> runMenu(QObject* context, UgcPost post);
    // The owner answered a review: the reply hangs on it at once.
    void ownerReplied(const UgcPost& review, const UgcPost& reply);
    // The history of an own edited post.
    void openHistory(const UgcPost& post);
    bool historyOffered() const { return static_cast<bool>(m_deps.showHistory); }
    void writeNote() { launch(sendNote()); }
    QCoro::Task<> sendNote();
    void tagTap(QObject* context, const UgcTag& tag);
    // The comment sheet for comments, else the full list; loads again afterwards.
    void openAll(QObject* context, UgcFilter filter = {});
    QCoro::Task<> runOpenAll(QObject* context, UgcFilter filter);

private:
    QCoro::Task<> runTagTap(QObject* context, UgcTag tag);
    QCoro::Task<> runComments(QObject* context);
    void changed();

    int m_type;
    QString m_target;
    QString m_kind;
    int m_refresh = 0;
    UgcAreaDeps m_deps;
    UgcPostActions m_acts;
    Rx<UgcAreaView> m_view;
    LoadGeneration m_gen;
};

}  // namespace zk
