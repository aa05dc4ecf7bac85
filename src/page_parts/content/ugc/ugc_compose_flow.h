// What the composer and the compose page do beyond painting: picking a
// mention, and the page's submit and leave steps with their busy state. The
// views send these intents; the waiting happens here.
#pragma once

#include "page_parts/content/ugc/ugc_compose_rules.h"

#include "services/content/ugc/ugc_compose_draft.h"

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class RootNavigator;

// Opens the mention picker; none when it was dismissed.
using UgcMentionPick = std::function<QCoro::Task<std::optional<UgcMentionCandidate>>()>;

// Picks a person and inserts the mention at the caret (after a typed "@" when
// afterTypedAt); at the maximum it toasts "ugc_mention_max" instead. True when
// a mention was inserted.
QCoro::Task<bool> ugcPickMention(UgcComposeDraft* draft, UgcCaps caps, UgcMentionPick pick, bool afterTypedAt = false);
// The same, started for a button or a typed "@" that waits for nothing.
void ugcStartPickMention(UgcComposeDraft* draft, const UgcCaps& caps, UgcMentionPick pick, bool afterTypedAt = false);

// What the page sends: the trimmed text, its mention segments and the media;
// answers true when the post was taken.
using UgcComposeSubmit = std::function<QCoro::Task<bool>(QString text, QList<UgcRichSeg> rich, QList<UgcMedia> media)>;

struct UgcComposePageFlowDeps {
    UgcComposeDraft* draft = nullptr;
    int minChars = 1;
    std::function<UgcComposeMediaState()> media;  // none: no media
    std::function<QList<UgcMedia>()> toMedia;
    UgcComposeSubmit onSubmit;
    // The leave question; true to drop what was written.
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(bool)> close;
};

class UgcComposePageFlow : public QObject {
    Q_OBJECT
public:
    explicit UgcComposePageFlow(UgcComposePageFlowDeps deps, QObject* parent = nullptr);
    ~UgcComposePageFlow() override;

    bool busy() const { return m_busy; }
    bool ready() const;
    bool dirty() const;
    // The back request: closes at once when nothing would be lost, asks first
    // when something would, and is ignored while sending or asking.
    void back();
    // Sends when ready; whatever ends the call, the page is not busy after it.
    void submit();

Q_SIGNALS:
    void changed();

private:
    UgcComposeMediaState mediaState() const;
    QCoro::Task<> send();
    QCoro::Task<> leave();

    UgcComposePageFlowDeps m_deps;
    bool m_busy = false;
    bool m_leaving = false;
};

// Pushes page above the caller's navigator and answers whether it closed with
// true; false when it was left or could not be shown.
QCoro::Task<bool> ugcPushComposePage(RootNavigator* nav, QWidget* page);

}  // namespace zk
