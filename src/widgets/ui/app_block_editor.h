// The block editor's components over an AppBlockEditing: the reorderable list
// of block rows, a row per block (text field, extra card or media tile), the
// media tile with its state overlay and close button, the progress ring, and
// the toolbar that inserts blocks and counts characters. They keep no state of
// their own; everything shown is read from the editing state.
#pragma once

#include "widgets/app_block_editing.h"

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class AppTextField;

// (parent, block, stored media key) -> the picture of that key.
using AppBlockMediaBuilder = std::function<QWidget*(QWidget* parent, const AppEditBlockPtr& block, const QString& key)>;

// The progress ring of a media block, with the percentage and the stage.
class AppBlockProgress : public QWidget {
    Q_OBJECT
public:
    explicit AppBlockProgress(AppEditBlockPtr block, QWidget* parent = nullptr);
    // floor(progress × 100) + "%"; empty while the ring is indeterminate.
    static QString percentText(double progress);
    bool determinate() const { return m_block->progress().get() > 0; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void sync();
    AppEditBlockPtr m_block;
    QWidget* m_ring = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_stage = nullptr;
};

// The tile of a picture or video.
class AppBlockMediaTile : public QWidget {
    Q_OBJECT
public:
    AppBlockMediaTile(AppEditBlockPtr block, std::function<void()> onRemove, AppBlockMediaBuilder mediaBuilder,
                      QString reuploadLabel, QWidget* parent = nullptr);
    // w / h within 0.5 .. 2.4 when both are at least 1, else 16:9.
    static double aspectOf(int w, int h);
    double aspect() const { return aspectOf(m_block->w, m_block->h); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void syncState();
    AppEditBlockPtr m_block;
    QString m_reupload;
    QWidget* m_picture = nullptr;
    QLabel* m_duration = nullptr;
    QWidget* m_dim = nullptr;
    QToolButton* m_close = nullptr;
};

// One row of the editor.
class AppBlockTile : public QFrame {
    Q_OBJECT
public:
    AppBlockTile(AppBlockEditing& editing, AppEditBlockPtr block, int index, int count, AppBlockMediaBuilder mediaBuilder,
                 QWidget* parent = nullptr);
    const AppEditBlockPtr& block() const { return m_block; }
    int index() const { return m_index; }
    void setPosition(int index, int count);
    // Where a drag starts: the text block's icon, else the whole row.
    QWidget* dragHandle() const { return m_handle ? m_handle : const_cast<AppBlockTile*>(this); }

private:
    void syncDelete();
    void syncError();

    AppBlockEditing& m_editing;
    AppEditBlockPtr m_block;
    int m_index;
    int m_count;
    QWidget* m_body = nullptr;
    QWidget* m_handle = nullptr;
    QToolButton* m_delete = nullptr;
    QLabel* m_error = nullptr;
};

struct AppBlockEditorArgs {
    AppBlockMediaBuilder mediaBuilder;
    QWidget* header = nullptr;
    QWidget* footer = nullptr;
};

// The reorderable list of rows, between the header and the footer.
class AppBlockEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBottomGap = 24;
    static constexpr int kDragSlop = 8;
    AppBlockEditor(AppBlockEditing& editing, AppBlockEditorArgs args, QWidget* parent = nullptr);

    // Shown rows in block order.
    QList<AppBlockTile*> tiles() const;
    // The final index of a row dropped at y (in this widget), counted without the dragged row.
    int dropIndex(int from, int y) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void rebuild(const QList<AppEditBlockPtr>& blocks);
    void purge();

    AppBlockEditing& m_editing;
    AppBlockEditorArgs m_args;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QMap<int, QPointer<AppBlockTile>> m_tiles;  // by block number
    QMap<int, QPointer<AppBlockTile>> m_spare;  // left the list this turn
    QPointer<AppBlockTile> m_dragTile;
    std::optional<QPoint> m_pressAt;
    bool m_dragging = false;
};

// The bar under the page: insert buttons on the left, the character count on the right.
class AppBlockToolbar : public QFrame {
    Q_OBJECT
public:
    AppBlockToolbar(AppBlockEditing& editing, bool media, QWidget* parent = nullptr);
    // length alone when max is below 1, else "length / max".
    static QString counterText(int length, int max);
    bool counterOver() const { return m_over; }

private:
    void sync();
    AppBlockEditing& m_editing;
    bool m_media;
    QToolButton* m_image = nullptr;
    QLabel* m_imageBadge = nullptr;
    QToolButton* m_video = nullptr;
    QLabel* m_counter = nullptr;
    bool m_over = false;
};

}  // namespace zk
