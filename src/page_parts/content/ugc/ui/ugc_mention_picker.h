// The sheet in which a writer looks up a person to mention. pickUgcMention
// answers the tapped candidate, or none when the sheet is dismissed.
//
// Object names: the search input "ugc_mention_search"; bodies "ugc_mention_failed",
// "ugc_mention_empty", "ugc_mention_idle", the spinner "ugc_mention_loading";
// rows "ugc_mention_opt-" and the user id.
#pragma once

#include "page_parts/content/ugc/ugc_mention_search.h"

#include "services/chat/im/ui/im_avatar.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace zk {

class AppSearchField;
class UgcRepository;

struct UgcMentionPickerArgs {
    UgcMentionSearchDeps search;
    ImAvatarPorts avatars;
};

class UgcMentionPicker : public QWidget {
    Q_OBJECT
public:
    explicit UgcMentionPicker(UgcMentionPickerArgs args, QWidget* parent = nullptr);
    ~UgcMentionPicker() override;

    UgcMentionSearch& search() const { return *m_search; }
    AppSearchField* field() const { return m_field; }

Q_SIGNALS:
    void picked(const UgcMentionCandidate& candidate);

private:
    void showState();

    UgcMentionPickerArgs m_args;
    UgcMentionSearch* m_search = nullptr;
    AppSearchField* m_field = nullptr;
    QVBoxLayout* m_body = nullptr;
};

QCoro::Task<std::optional<UgcMentionCandidate>> pickUgcMention(UgcMentionPickerArgs args);

// The picker's search over the module's client (silent "/ugc/mention/search").
UgcMentionPickerArgs ugcMentionPickerOver(UgcRepository* repository, ImAvatarPorts avatars = {});

}  // namespace zk
