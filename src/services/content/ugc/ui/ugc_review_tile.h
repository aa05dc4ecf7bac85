// One review as a tile: author, badges, stars, time and edited mark, the
// dimension scores, the product spec, the text (four lines, then folded),
// tags, media, the author's follow-up, the owner's reply and the like button.
//
// Three forms share one layout: UgcReviewPainter measures and draws a review
// at a width (a list's delegate paints rows with it, UgcReviewDelegate); the
// widget UgcReviewTile draws the same and adds what needs a real control: the
// more and like buttons, the edited mark that opens the history, the media
// strip (taps, voice playback) and the owner's reply field.
//
// Object names (widget): "ugc-review-" and the post id; "ugc-more-",
// "ugc-like-", "ugc-edited-", "ugc-spec-" (a property of the tile),
// "ugc-followup-", "ugc-owner-reply-" with the id.
#pragma once

#include "models/content/ugc/ugc_area.h"
#include "models/content/ugc/ugc_post.h"
#include "services/content/ugc/ui/ugc_media_strip.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace zk {

class UgcEditedMark;
class UgcOwnerReplyField;
class UgcRepository;
class UgcTypes;

struct UgcReviewPaintPorts {
    const UgcTypes* types = nullptr;  // the owner badge of the target's type
    // A picture by address, as far as it is in memory; a null image draws the placeholder.
    std::function<QImage(const QString& address)> picture;
    // The author's account picture, as far as it is in memory; a null image draws the initial.
    std::function<QImage(const UgcAuthor& author)> avatar;
    // Repaints receiver whenever a picture asked for above arrives; empty: nothing arrives later.
    std::function<void(QObject* receiver, std::function<void()> repaint)> onArrived;
};

// What a point of the tile falls on.
enum class UgcReviewPart { none, more, like, edited, fold, media, followupMedia };

struct UgcReviewHit {
    UgcReviewPart part = UgcReviewPart::none;
    int index = -1;  // the medium's place among the visual media
};

// Where the parts of one review sit at one width (tile coordinates).
struct UgcReviewLayout {
    int height = 0;
    QRect avatar, name, more, badges, stars, time, edited, dims, spec, text, fold, tags, media, followup, followupMedia,
        ownerReply, replyField, like;
    QList<QRect> cells;          // the visual media (when the painter draws them)
    QList<QRect> followupCells;  // the follow-up's
    int textLines = 0;           // lines drawn of the text
    bool folded = false;         // the text runs past its four lines and is cut
};

struct UgcReviewOptions {
    bool unfolded = false;
    int mediaHeight = -1;      // the widget's own strip height; -1: the painter draws the media
    int replyFieldHeight = 0;  // room for the widget's reply field
    bool controls = true;      // the painter draws the more and like buttons and the edited mark
};

class UgcReviewPainter {
public:
    static constexpr int kPad = 12;
    static constexpr int kGap = 6;
    static constexpr int kAvatar = 32;
    static constexpr int kMaxLines = 4;

    UgcReviewPainter(UgcPost post, UgcAreaData area, UgcReviewPaintPorts ports, QFont font);

    const UgcPost& post() const { return m_post; }
    const UgcAreaData& area() const { return m_area; }
    UgcReviewLayout layout(int width, const UgcReviewOptions& options = {}) const;
    int heightFor(int width, const UgcReviewOptions& options = {}) const { return layout(width, options).height; }
    // Draws the tile into rect (its width decides the layout).
    void paint(QPainter& p, const QRect& rect, const UgcReviewOptions& options = {}) const;
    UgcReviewHit hit(const QPoint& point, int width, const UgcReviewOptions& options = {}) const;

    // The texts the tile shows (tests and accessibility).
    QString likeText() const;
    QString badgeText() const;   // the pinned and featured badges, "" for none
    QString editedText() const;  // "" without an edit
    QString dimLine() const;
    QString specText() const;
    QString tagLine() const;
    bool showsLike() const;
    bool showsReplyField() const;

private:
    QFont sized(double points, bool bold = false) const;

    UgcPost m_post;
    UgcAreaData m_area;
    UgcReviewPaintPorts m_ports;
    QFont m_font;
};

struct UgcReviewTileArgs {
    UgcPost post;
    UgcAreaData area;
    std::function<void()> onLike;
    std::function<void()> onMenu;
    std::function<void(const UgcPost& reply)> onOwnerReply;
    UgcReviewPaintPorts paint;
    UgcMediaStripPorts media;
    UgcRepository* repo = nullptr;  // the owner's reply and the history; without it neither is offered
    // Opens the history of an own edited review; the mark is plain text without it.
    std::function<void(const UgcPost& post)> openHistory;
};

class UgcReviewTile : public QWidget {
    Q_OBJECT
public:
    explicit UgcReviewTile(UgcReviewTileArgs args, QWidget* parent = nullptr);

    const UgcReviewPainter& painter() const { return m_painter; }
    QToolButton* moreButton() const { return m_more; }
    QPushButton* likeButton() const { return m_like; }
    UgcEditedMark* editedMark() const { return m_edited; }
    UgcMediaStrip* mediaStrip() const { return m_strip; }
    UgcOwnerReplyField* replyField() const { return m_field; }
    bool unfolded() const { return m_options.unfolded; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    UgcReviewOptions optionsAt(int width) const;
    void place();

    UgcReviewTileArgs m_args;
    UgcReviewPainter m_painter;
    UgcReviewOptions m_options;
    QToolButton* m_more = nullptr;
    QPushButton* m_like = nullptr;
    UgcEditedMark* m_edited = nullptr;
    UgcMediaStrip* m_strip = nullptr;
    UgcOwnerReplyField* m_field = nullptr;
};

// Reviews as rows of a RowListView: each row's post and the area come from
// the host; a tap on a part reaches the host's callbacks. Whether a row's
// text is unfolded is the host's too.
class UgcReviewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Source {
        std::function<const UgcPost*(const QModelIndex&)> post;
        std::function<const UgcAreaData*()> area;
        std::function<bool(const QModelIndex&)> unfolded;
    };
    struct Taps {
        std::function<void(const QModelIndex&, UgcReviewHit)> onTap;
    };

    UgcReviewDelegate(Source source, Taps taps, UgcReviewPaintPorts ports, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::optional<UgcReviewPainter> painterOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    UgcReviewOptions optionsOf(const QModelIndex& index) const;

    Source m_source;
    Taps m_taps;
    UgcReviewPaintPorts m_ports;
};

}  // namespace zk
