// The content moderators' console: the four tabs (built on first selection and
// kept), the queue panes, the types pane and a type's settings page, the post
// body the cards and the post page share, and the post review page. Server
// and user texts are plain text; a post's "source_url" stays text.
#pragma once

#include "core/text/time_format.h"
#include "features/staff/admin_ugc/admin_ugc_models.h"
#include "widgets/part_builder.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace zk {

class AppFilterButton;
class AppLazyRow;
class AppLazyRows;
class AppRowColumn;
class AppTabStrip;
struct AppLazyHeights;

struct AdminUgcViewParts {
    // A type's name by the registry, else the server's label and name, else "#n".
    std::function<QString(int code, const QString& name, const QString& label)> typeLabel;
    // The user-content module's pieces of a post: the author's avatar and name, the folding text,
    // the media strip (none: nothing when the post has no media it shows).
    std::function<QWidget*(const UgcAuthor& author)> author;
    std::function<QWidget*(const UgcPost& post, int lines)> richText;
    std::function<QWidget*(const QList<UgcMedia>& media, const QString& base)> mediaStrip;
    // The user reports pane of the reports tab; none leaves the tab empty.
    std::function<QWidget*(QWidget* parent)> reportsPane;
    // Pushes a type's settings page.
    std::function<void(AdminUgcType type)> openType;
    // A queue pane's model for the console's present filter and types.
    std::function<AdminUgcQueueModel*(bool sample, AdminUgcFilter filter, std::optional<QList<AdminUgcType>> types)>
        queueModel;
};

struct AdminUgcPostBodyArgs {
    bool flags = false;
    bool state = false;
    bool account = false;
    int lines = 4;
    // The moment and zone of the post's age; none: the system's, read for this body.
    const TimeBasis* basis = nullptr;
};

// A post as moderators read it: badges, author, stars, tags, text, source link, media.
QWidget* makeAdminUgcPostBody(const AdminUgcItem& item, const AdminUgcPostBodyArgs& args,
                              const AdminUgcViewParts& parts, QWidget* parent = nullptr);

class AdminUgcQueuePane : public QWidget {
    Q_OBJECT
public:
    // The pane owns the model.
    AdminUgcQueuePane(AdminUgcQueueModel* model, const AdminUgcViewParts& parts, QWidget* parent = nullptr);
    AdminUgcQueueModel* model() const { return m_model; }

private:
    // A row's holder per post (made only near the view); the state below them.
    // What a row shows: a post read again with other content, state or flags gets a new row.
    struct RowKey {
        QString postid;
        bool busy = false;  // a decision on it runs
        int state = 0;
        qint64 flags = 0;
        qsizetype media = 0;
        size_t content = 0;  // the text's hash
        bool operator==(const RowKey&) const = default;
    };
    struct Drawn {
        RowKey key;
        AppLazyRow* slot = nullptr;
    };
    void rebuild();
    // A first page places the rows that fill the view at once, the rest over the
    // next turns, so no turn measures a whole page; a page appended to rows shown
    // starts after the turn that read it.
    void syncRows();
    RowKey keyOf(const AdminUgcItem& item) const;
    // The next post's row made (and, in reach of the view, its widget too).
    void makeNext();
    // The rows made since the last call, into the column at once.
    void placeMade();
    void syncTail();
    AppLazyRow* slotFor(const AdminUgcItem& item, bool busy);
    QWidget* rowWidget(const AdminUgcItem& item);

    AdminUgcQueueModel* m_model;
    AdminUgcViewParts m_parts;
    QScrollArea* m_scroll = nullptr;
    AppRowColumn* m_column = nullptr;
    AppLazyRows* m_lazy = nullptr;
    std::shared_ptr<AppLazyHeights> m_heights;
    QVBoxLayout* m_tail = nullptr;
    QList<Drawn> m_drawn;
    QString m_tailShown;
    bool m_drawnOnce = false;
    QTimeZone m_zone;  // read once: asking the system for each row costs a file check
    QList<QWidget*> m_made;  // made and not yet in the column
    int m_madeHeight = 0;     // theirs, of those made with their widgets
    PartBuilder m_place{this};
};

class AdminUgcTypesPane : public QWidget {
    Q_OBJECT
public:
    AdminUgcTypesPane(AdminUgcConsoleController& console, const AdminUgcViewParts& parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<AdminUgcConsoleController> m_console;
    AdminUgcViewParts m_parts;
    QVBoxLayout* m_rows = nullptr;
};

// A type's identity and, per form, its ceiling and current settings side by side.
QWidget* makeAdminUgcTypeBody(const AdminUgcType& type, const AdminUgcViewParts& parts, QWidget* parent = nullptr);

class AdminUgcConsoleView : public QWidget {
    Q_OBJECT
public:
    AdminUgcConsoleView(AdminUgcConsoleController& console, AdminUgcViewParts parts, QWidget* parent = nullptr);
    // The pane of a tab, none while it was never selected.
    QWidget* pane(int tab) const;

private:
    void showTab();
    void rebuildQueues();
    QWidget* makePane(int tab);

    QPointer<AdminUgcConsoleController> m_console;
    AdminUgcViewParts m_parts;
    AppTabStrip* m_tabs = nullptr;
    AppFilterButton* m_filter = nullptr;  // the queue tabs' filter
    QStackedWidget* m_stack = nullptr;
    QList<QWidget*> m_panes;  // one slot per tab
};

class AdminUgcPostView : public QWidget {
    Q_OBJECT
public:
    // onEmergency: the takedown console for this post; none hides the entry.
    AdminUgcPostView(AdminUgcPostModel& model, AdminUgcViewParts parts, std::function<void()> onLeave,
                     std::function<void()> onEmergency, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<AdminUgcPostModel> m_model;
    AdminUgcViewParts m_parts;
    std::function<void()> m_onEmergency;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
