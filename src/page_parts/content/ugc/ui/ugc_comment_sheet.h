// The comment sheet of one target: a side panel at the window's right edge
// over its overlay, with the title row (sort words, close), the rows of the
// thread (loading, failed, gone, empty or the list) and the composer for
// comments, replies and edits. While media are attached and not sent, every
// way out (the close button, Escape, a click outside) asks first.
//
// Object names: "ugc_comment_sheet", "ugc_comment_close", "ugc_comment_loading",
// "ugc_comment_failed", "ugc_comment_hidden", "ugc_comment_empty",
// "ugc_comment_closed", "ugc_comment_list", "ugc_comment_hint",
// "ugc_comment_input", "ugc_comment_send", "ugc_comment_edit_cancel",
// "ugc_comment_reply_cancel".
#pragma once

#include "page_parts/content/ugc/ugc_comment_thread.h"
#include "page_parts/content/ugc/ugc_compose_flow.h"
#include "page_parts/content/ugc/ui/ugc_composer.h"
#include "services/content/ugc/ui/ugc_review_tile.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace zk {

class AppSortToggle;
class FileService;
class RowListView;
class UgcCommentDelegate;
class UgcCommentRows;
class UgcSheetMedia;
struct UgcServices;

struct UgcCommentSheetDeps {
    UgcCommentThreadDeps thread;
    UgcMentionPick pick;  // empty: no mention picker
    // The translated badge of a post by the target's owner; empty: no badge.
    std::function<QString(const UgcPost&)> ownerBadge;
    // The rows' avatars and media previews; empty: initials and placeholders.
    UgcReviewPaintPorts pictures;
};

// The question before attached media are dropped; true only when confirmed.
QCoro::Task<bool> ugcConfirmDropMedia();

// What the app's user-content services give a sheet of a target type; files
// carry voice clips (none: clips fail to go up); the owner badge is the registered type's.
UgcCommentSheetDeps ugcCommentSheetDeps(const UgcServices& ugc, int type, FileService* files = nullptr);

class UgcCommentSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreloadPx = 400;

    // deps.thread.confirmDropMedia empty: ugcConfirmDropMedia.
    UgcCommentSheet(int type, QString target, UgcCommentSheetDeps deps, std::function<void(int)> onChanged = {},
                    QWidget* parent = nullptr);
    ~UgcCommentSheet() override;

    UgcCommentThread& thread() const { return *m_thread; }
    RowListView* list() const { return m_list; }
    UgcCommentRows* rows() const { return m_rows; }
    UgcCommentDelegate* delegate() const { return m_delegate; }
    UgcComposer* composer() const { return m_composer; }

    // Every way out: closes the overlay entry, after asking while media are attached.
    void requestClose();
    bool asking() const { return m_thread->asking(); }
    // A click at a point of the list's viewport, and a long press (the post menu).
    void clickAt(const QPoint& at);
    void pressLong(const QPoint& at);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void syncComposer();
    void syncSort();
    void onScroll();
    // An expanded thread's replies not yet in the rows join while its control is within reach of the view.
    void joinNearReplies();

    UgcCommentSheetDeps m_deps;
    UgcCommentThread* m_thread = nullptr;
    UgcCommentRows* m_rows = nullptr;
    UgcCommentDelegate* m_delegate = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_busy = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_hidden = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_emptyClosed = nullptr;
    RowListView* m_list = nullptr;
    QWidget* m_sortSlot = nullptr;
    AppSortToggle* m_sort = nullptr;
    QString m_sortShown;
    QVBoxLayout* m_bottom = nullptr;
    QPointer<UgcComposer> m_composer;
    QLabel* m_hint = nullptr;
    QString m_mode;
    std::unique_ptr<UgcSheetMedia> m_media;
    std::vector<std::unique_ptr<UgcSheetMedia>> m_oldMedia;
    QTimer* m_press = nullptr;
    QPoint m_pressAt;
    bool m_longFired = false;
    bool m_joining = false;
};

// The frame over the window's overlay: the sheet at its right edge, the rest
// a click that asks to close.
class UgcCommentFrame : public QWidget {
    Q_OBJECT
public:
    explicit UgcCommentFrame(UgcCommentSheet* sheet, QWidget* parent = nullptr);
    UgcCommentSheet* sheet() const { return m_sheet; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UgcCommentSheet* m_sheet;
    QPointer<QObject> m_watched;
};

// Lays the comment sheet of a target over the window of context; completes
// when it closed. onChanged gets +1 for each comment the server took and -1
// for each one deleted.
QCoro::Task<> openUgcCommentSheet(QWidget* context, int type, QString target, UgcCommentSheetDeps deps,
                                  std::function<void(int)> onChanged = {});

}  // namespace zk
