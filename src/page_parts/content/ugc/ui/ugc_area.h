// The block a host page puts under a target for one kind of content: a
// header with the title and count and the entry to the full list, the closed
// notice, the rating summary of reviews, the hint why the account cannot
// post, the three latest posts (review tiles, note cards or one-line
// comments) and the writers (the comment sheet, the note sheet). It draws
// nothing before the first answer or while the kind is hidden; a failed
// load shows a retry over whatever was loaded.
//
// Object names: "ugc-area-" and the kind (the block), "ugc-area-failed",
// "ugc-area-all-" and the kind, "ugc-area-closed-" and the kind,
// "ugc-area-hint", "ugc-area-empty", "ugc-area-comment-" and the post id,
// "ugc-area-write", "ugc-area-write-note".
#pragma once

#include "page_parts/content/ugc/ugc_area_controller.h"
#include "services/chat/im/ui/im_avatar.h"
#include "services/content/ugc/ui/ugc_media_strip.h"
#include "services/content/ugc/ui/ugc_review_tile.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class UrlMediaCaches;
struct UgcServices;

// What the block draws with besides its controller.
struct UgcAreaParts {
    UgcReviewPaintPorts paint;  // the owner badge's type registry, pictures in memory
    UgcMediaStripPorts media;   // the media strips' caches and the host's gallery and video hooks
    ImAvatarPorts avatars;      // the comment lines' account pictures; empty: initials
    // Opens an https address outside the app (a note's source); plain text without it.
    std::function<void(const QString& url)> openUrl;
};

struct UgcAreaArgs {
    int type = 0;
    QString target;
    QString kind;  // "review", "comment" or "note"
    int refresh = 0;
    std::function<void()> onChanged;
    std::function<void(const UgcAreaData&)> onArea;
};

// The app's reach for areas: the one client, the shape record, the post
// menu, the openers registered so far, the note sheet and the toasts.
UgcAreaDeps ugcAreaDepsOf(UgcServices& ugc);
UgcAreaParts ugcAreaPartsOf(UgcServices& ugc, UrlMediaCaches* caches);

class UgcArea : public QWidget {
    Q_OBJECT
public:
    UgcArea(UgcAreaArgs args, UgcAreaDeps deps, UgcAreaParts parts, QWidget* parent = nullptr);
    ~UgcArea() override;

    UgcAreaController& controller() const { return *m_controller; }
    // The host's settings again (see UgcAreaController::update).
    void setArgs(int type, const QString& target, const QString& kind, int refresh);
    // The shown post rows, in order (tiles, cards or lines).
    QList<QWidget*> rows() const { return m_rows; }

private:
    void rebuild();
    QWidget* rowOf(const UgcPost& post, const UgcAreaData& data);

    UgcAreaParts m_parts;
    UgcRepository* m_repo = nullptr;
    UgcAreaController* m_controller;
    QVBoxLayout* m_col;
    QPointer<QWidget> m_body;
    QList<QWidget*> m_rows;
};

}  // namespace zk
