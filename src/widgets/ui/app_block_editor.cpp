#include "widgets/ui/app_block_editor.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/plain_button_text.h"
#include "widgets/ui/text_scale.h"

#include "widgets/kit_ports.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/pull_refresh.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace app_block_editor_detail {

constexpr int kImageCap = 1080;

// The preview bytes decoded no larger than the cap.
QImage cappedPreview(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kImageCap || size.height() > kImageCap))
        reader.setScaledSize(size.scaled(kImageCap, kImageCap, Qt::KeepAspectRatio));
    return reader.read();
}

// A picture that covers its box.
class CoverPicture : public QWidget {
public:
    CoverPicture(QImage image, QWidget* parent) : QWidget(parent), m_image(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 30));
        if (m_image.isNull()) return;
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

QToolButton* compactButton(const QString& name, AppIcon icon, const QColor& color, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(AppIcons::icon(icon, color, 18));
    b->setIconSize(QSize(18, 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString key(const char* prefix, const AppEditBlockPtr& block) {
    return QString::fromLatin1(prefix) + QString::number(block->number);
}

}  // namespace app_block_editor_detail

// Progress.

AppBlockProgress::AppBlockProgress(AppEditBlockPtr block, QWidget* parent) : QWidget(parent), m_block(std::move(block)) {
    using app_block_editor_detail::key;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_ring = new QWidget(this);
    m_ring->setFixedSize(44, 44);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* ringBox = new QHBoxLayout(m_ring);
    ringBox->setContentsMargins(4, 4, 4, 4);
    m_percent = new QLabel(m_ring);
    m_percent->setObjectName(key("block-percent-", m_block));
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 10px;"));
    ringBox->addWidget(m_percent);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_stage = new QLabel(this);
    m_stage->setObjectName(key("block-stage-", m_block));
    m_stage->setTextFormat(Qt::PlainText);
    m_stage->setAlignment(Qt::AlignCenter);
    m_stage->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    column->addWidget(m_stage);
    m_block->progress().changes(this, [this](double) { sync(); });
    m_block->stage().changes(this, [this](const std::optional<VideoPrepStage>&) { sync(); });
    sync();
}

QString AppBlockProgress::percentText(double progress) {
    if (!(progress > 0)) return {};
    return QString::number(int(std::floor(progress * 100))) + QLatin1Char('%');
}

void AppBlockProgress::sync() {
    const double progress = m_block->progress().get();
    m_percent->setVisible(progress > 0);
    m_percent->setText(percentText(progress));
    const auto stage = m_block->stage().get();
    m_stage->setVisible(stage.has_value());
    if (stage) m_stage->setText(zk::tr(videoPrepStageKey(*stage)));
    update();
}

void AppBlockProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(m_ring->geometry()).adjusted(3, 3, -3, -3);
    p.setPen(QPen(QColor(255, 255, 255, 70), 3));
    p.drawEllipse(ring);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const double progress = std::clamp(m_block->progress().get(), 0.0, 1.0);
    // Indeterminate: a quarter arc.
    const int span = progress > 0 ? int(-360 * 16 * progress) : -90 * 16;
    p.drawArc(ring, 90 * 16, span);
}

// Media tile.

AppBlockMediaTile::AppBlockMediaTile(AppEditBlockPtr block, std::function<void()> onRemove,
                                     AppBlockMediaBuilder mediaBuilder, QString reuploadLabel, QWidget* parent)
    : QWidget(parent), m_block(std::move(block)), m_reupload(std::move(reuploadLabel)) {
    using namespace app_block_editor_detail;
    setObjectName(key("block-media-", m_block));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (m_block->preview) {
        m_picture = new CoverPicture(cappedPreview(*m_block->preview), this);
    } else {
        const QString k = m_block->isVideo() ? m_block->cover : m_block->thumb;
        m_picture = mediaBuilder ? mediaBuilder(this, m_block, k) : nullptr;
        if (!m_picture) m_picture = new CoverPicture(QImage(), this);
        m_picture->setParent(this);
    }
    if (m_block->isVideo()) {
        m_duration = new QLabel(formatDuration(m_block->sec), this);
        m_duration->setObjectName(key("block-duration-", m_block));
        m_duration->setTextFormat(Qt::PlainText);
        m_duration->setStyleSheet(
            QStringLiteral("color: white; background: rgba(0,0,0,150); border-radius: 4px; padding: 1px 5px; font-size: 11px;"));
    }
    m_dim = new QWidget(this);
    m_dim->setAutoFillBackground(true);
    QPalette pal = m_dim->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 110));
    m_dim->setPalette(pal);
    new QVBoxLayout(m_dim);
    m_close = compactButton(key("block-delete-", m_block), AppIcon::close, Qt::white, this);
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,140); border-radius: 14px; }"));
    m_close->setFixedSize(28, 28);
    connect(m_close, &QToolButton::clicked, this, [onRemove] {
        if (onRemove) onRemove();
    });
    m_block->state().subscribe(this, [this](AppMediaState) { syncState(); });
}

double AppBlockMediaTile::aspectOf(int w, int h) {
    if (w >= 1 && h >= 1) return std::clamp(double(w) / double(h), 0.5, 2.4);
    return 16.0 / 9.0;
}

int AppBlockMediaTile::heightForWidth(int w) const { return int(std::lround(w / aspect())); }

QSize AppBlockMediaTile::sizeHint() const { return {320, heightForWidth(320)}; }

void AppBlockMediaTile::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_picture->setGeometry(rect());
    m_dim->setGeometry(rect());
    m_close->move(width() - m_close->width() - 6, 6);
    if (m_duration) {
        m_duration->adjustSize();
        m_duration->move(width() - m_duration->width() - 8, height() - m_duration->height() - 8);
    }
}

void AppBlockMediaTile::syncState() {
    using namespace app_block_editor_detail;
    const AppMediaState state = m_block->state().get();
    // Replace what the overlay held.
    QLayout* box = m_dim->layout();
    clearLayoutLater(box);
    m_dim->setVisible(state != AppMediaState::done);
    if (state == AppMediaState::failed) {
        auto* retry = new QToolButton(m_dim);
        retry->setObjectName(key("block-retry-", m_block));
        retry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        retry->setIcon(AppIcons::icon(AppIcon::refresh, Qt::white, 18));
        retry->setText(m_block->prepFailed ? zk::tr(QStringLiteral("retry")) : zk::tr(m_reupload));
        retry->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"));
        retry->setCursor(Qt::PointingHandCursor);
        std::weak_ptr<AppEditBlock> weak = m_block;
        connect(retry, &QToolButton::clicked, retry, [weak] {
            if (auto b = weak.lock(); b && b->retry) b->retry();
        });
        box->addWidget(retry);
        box->setAlignment(retry, Qt::AlignCenter);
    } else if (state != AppMediaState::done) {
        auto* progress = new AppBlockProgress(m_block, m_dim);
        box->addWidget(progress);
        box->setAlignment(progress, Qt::AlignCenter);
    }
    m_close->setToolTip(zk::tr(state == AppMediaState::transcoding ? QStringLiteral("cancel") : QStringLiteral("delete")));
    m_close->raise();
    if (m_duration) m_duration->raise();
}

// Rows.

AppBlockTile::AppBlockTile(AppBlockEditing& editing, AppEditBlockPtr block, int index, int count,
                           AppBlockMediaBuilder mediaBuilder, QWidget* parent)
    : QFrame(parent), m_editing(editing), m_block(std::move(block)), m_index(index), m_count(count) {
    using namespace app_block_editor_detail;
    setObjectName(key("block-frame-", m_block));
    const ThemeColor& tc = presentThemeColor();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const AppBlockSetup setup = m_editing.setup();
    QPointer<AppBlockEditing> editingGuard = &m_editing;
    const AppEditBlockPtr self = m_block;
    const auto removeSelf = [editingGuard, weak = std::weak_ptr<AppEditBlock>(self)] {
        if (auto b = weak.lock(); b && editingGuard) editingGuard->remove(b);
    };
    if (m_block->textCtrl) {
        const QString& kind = m_block->kind;
        AppTextFieldArgs args;
        args.controller = m_block->textCtrl.get();
        args.label = zk::tr(kind == QLatin1String("h")       ? setup.texts.hHint
                            : kind == QLatin1String("quote") ? setup.texts.quoteHint
                                                             : setup.texts.pHint);
        args.maxLines = kind == QLatin1String("h") ? std::optional<int>(4) : std::nullopt;
        args.minLines = 1;
        args.fieldKey = key("block-field-", m_block);
        const QString dragLabel = zk::tr(setup.texts.drag);
        args.iconBuilder = [this, dragLabel](const QIcon& icon) -> QWidget* {
            auto* handle = new QLabel;
            handle->setObjectName(QStringLiteral("block-drag-") + QString::number(m_block->number));
            handle->setPixmap(icon.pixmap(20, 20));
            handle->setCursor(Qt::OpenHandCursor);
            handle->setAccessibleName(dragLabel);
            m_handle = handle;
            return handle;
        };
        args.icon = AppIcons::icon(AppIcon::dropDown, tc.muted(), 20);
        m_delete = compactButton(key("block-delete-", m_block), AppIcon::trash, tc.muted(), nullptr);
        m_delete->setToolTip(zk::tr(QStringLiteral("delete")));
        connect(m_delete, &QToolButton::clicked, this, removeSelf);
        args.suffix = m_delete;
        auto* field = new AppTextField(args, this);
        if (kind == QLatin1String("h")) {
            QFont f = field->font();
            f.setPixelSize(KitTextScale::pixels(20));
            f.setBold(true);
            field->input()->setFont(f);
        } else if (kind == QLatin1String("quote")) {
            QFont f = field->font();
            f.setPixelSize(KitTextScale::pixels(14));
            field->input()->setFont(f);
        } else {
            QFont f = field->font();
            f.setPixelSize(KitTextScale::pixels(16));
            field->input()->setFont(f);
        }
        m_body = field;
        m_block->textCtrl->text().changes(this, [this](const QString&) { syncDelete(); });
    } else if (m_block->isExtra) {
        auto* row = new QWidget(this);
        auto* box = new QHBoxLayout(row);
        box->setContentsMargins(0, 0, 0, 0);
        const AppBlockEditorBuilder builder = kitPorts().blockEditorExtras.of(m_block->kind);
        if (builder && setup.extras.contains(m_block->kind)) {
            if (QWidget* card = builder(row, m_block)) box->addWidget(card, 1);
            m_delete = compactButton(key("block-delete-", m_block), AppIcon::trash, tc.muted(), row);
            m_delete->setToolTip(zk::tr(QStringLiteral("delete")));
            connect(m_delete, &QToolButton::clicked, this, removeSelf);
            box->addWidget(m_delete);
        }
        m_body = row;
    } else {
        m_body = new AppBlockMediaTile(m_block, removeSelf, std::move(mediaBuilder), setup.texts.retry, this);
    }
    column->addWidget(m_body);
    m_error = new QLabel(this);
    m_error->setObjectName(key("block-error-", m_block));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(theme_colors::css(tc.dangerAction().rgba())));
    column->addWidget(m_error);
    m_block->error().subscribe(this, [this](const std::optional<QString>&) { syncError(); });
    syncDelete();
}

void AppBlockTile::setPosition(int index, int count) {
    m_index = index;
    m_count = count;
    syncDelete();
}

void AppBlockTile::syncDelete() {
    // A text block with text is removed by clearing it first.
    if (m_block->textCtrl && m_delete) m_delete->setVisible(m_block->textCtrl->value().isEmpty() && m_count >= 2);
}

void AppBlockTile::syncError() {
    const auto error = m_block->error().get();
    m_error->setVisible(error.has_value());
    m_error->setText(error ? zk::tr(*error) : QString());
    const ThemeColor& tc = presentThemeColor();
    setStyleSheet(error ? QStringLiteral("QFrame#%1 { border: 1.5px solid %2; border-radius: 8px; }")
                              .arg(objectName(), theme_colors::css(tc.dangerAction().rgba()))
                        : QString());
}

// The list.

AppBlockEditor::AppBlockEditor(AppBlockEditing& editing, AppBlockEditorArgs args, QWidget* parent)
    : QWidget(parent), m_editing(editing), m_args(std::move(args)) {
    setObjectName(QStringLiteral("block-editor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, kBottomGap);
    column->setSpacing(12);
    if (m_args.header) column->addWidget(m_args.header);
    auto* rows = new QWidget(body);
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    column->addWidget(rows);
    if (m_args.footer) column->addWidget(m_args.footer);
    column->addStretch(1);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll);
    m_editing.blocks().subscribe(this, [this](const QList<AppEditBlockPtr>& blocks) { rebuild(blocks); });
}

QList<AppBlockTile*> AppBlockEditor::tiles() const {
    QList<AppBlockTile*> out;
    for (int i = 0; i < m_column->count(); ++i)
        if (auto* t = qobject_cast<AppBlockTile*>(m_column->itemAt(i)->widget())) out << t;
    return out;
}

void AppBlockEditor::rebuild(const QList<AppEditBlockPtr>& blocks) {
    // Rows are kept by block number, so a field keeps its focus across moves.
    QMap<int, QPointer<AppBlockTile>> kept;
    takeLayoutWidgets(m_column);
    const int count = int(blocks.size());
    for (int i = 0; i < count; ++i) {
        const AppEditBlockPtr& b = blocks[i];
        QPointer<AppBlockTile> tile = m_tiles.take(b->number);
        if (!tile) tile = m_spare.take(b->number);
        if (!tile) {
            tile = new AppBlockTile(m_editing, b, i, count, m_args.mediaBuilder, m_column->parentWidget());
            tile->dragHandle()->setProperty(PullRefresh::kTakesDrag, true);
            tile->dragHandle()->installEventFilter(this);
        } else {
            tile->setPosition(i, count);
        }
        m_column->addWidget(tile);
        tile->show();
        kept.insert(b->number, tile);
    }
    // A move arrives as a removal and then an insertion: a row that left the
    // list waits for the next turn before it goes, so a moved row is reused.
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        if (!it.value()) continue;
        it.value()->hide();
        m_spare.insert(it.key(), it.value());
    }
    m_tiles = kept;
    if (!m_spare.isEmpty()) QTimer::singleShot(0, this, [this] { purge(); });
}

void AppBlockEditor::purge() {
    for (const auto& gone : std::as_const(m_spare))
        if (gone) gone->deleteLater();
    m_spare.clear();
}

int AppBlockEditor::dropIndex(int from, int y) const {
    int to = 0;
    const auto rows = tiles();
    for (int i = 0; i < rows.size(); ++i) {
        if (i == from) continue;
        const QRect g(rows[i]->mapTo(this, QPoint(0, 0)), rows[i]->size());
        if (g.center().y() < y) ++to;
    }
    return to;
}

bool AppBlockEditor::eventFilter(QObject* watched, QEvent* e) {
    auto* handle = qobject_cast<QWidget*>(watched);
    if (!handle) return false;
    AppBlockTile* tile = nullptr;
    for (QWidget* w = handle; w && !tile; w = w->parentWidget()) tile = qobject_cast<AppBlockTile*>(w);
    if (!tile) return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        m_dragTile = tile;
        m_pressAt = mapFromGlobal(me->globalPosition().toPoint());
        m_dragging = false;
        return false;
    }
    case QEvent::MouseMove: {
        if (!m_pressAt || m_dragTile != tile) return false;
        const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        if (!m_dragging && std::abs(at.y() - m_pressAt->y()) > kDragSlop) {
            m_dragging = true;
            handle->setCursor(Qt::ClosedHandCursor);
        }
        return m_dragging;
    }
    case QEvent::MouseButtonRelease: {
        const bool dragged = std::exchange(m_dragging, false);
        m_pressAt.reset();
        if (!dragged || m_dragTile != tile) return false;
        handle->unsetCursor();
        const int from = tiles().indexOf(tile);
        const int to = dropIndex(from, mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()).y());
        m_dragTile = nullptr;
        if (from >= 0 && to != from) m_editing.reorder(from, to);
        return true;
    }
    default: return false;
    }
}

// The toolbar.

AppBlockToolbar::AppBlockToolbar(AppBlockEditing& editing, bool media, QWidget* parent)
    : QFrame(parent), m_editing(editing), m_media(media) {
    setObjectName(QStringLiteral("block-toolbar"));
    const ThemeColor& tc = presentThemeColor();
    setStyleSheet(QStringLiteral("QFrame#block-toolbar { border-top: 1px solid %1; }")
                      .arg(theme_colors::css(tc.divider().rgba())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 12, 4);
    const AppBlockTexts texts = m_editing.setup().texts;
    const auto textButton = [this, row](const char* name, const QString& glyph, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(plainButtonText(glyph));
        b->setToolTip(zk::tr(tip));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b);
        return b;
    };
    QPointer<AppBlockEditing> guard = &m_editing;
    connect(textButton("block-add-p", QStringLiteral("\u00b6"), texts.p), &QToolButton::clicked, this,
            [guard] { if (guard) guard->addText(QStringLiteral("p")); });
    connect(textButton("block-add-h", QStringLiteral("H"), texts.h), &QToolButton::clicked, this,
            [guard] { if (guard) guard->addText(QStringLiteral("h")); });
    connect(textButton("block-add-quote", QStringLiteral("\u201c"), texts.quote), &QToolButton::clicked, this,
            [guard] { if (guard) guard->addText(QStringLiteral("quote")); });
    if (m_media) {
        m_image = textButton("block-add-img", QStringLiteral("\u25a3"), texts.img);
        m_imageBadge = new QLabel(m_image);
        m_imageBadge->setObjectName(QStringLiteral("block-image-count"));
        m_imageBadge->setTextFormat(Qt::PlainText);
        m_imageBadge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 7px; font-size: 9px; padding: 0 3px;")
                                        .arg(theme_colors::css(tc.primary().rgba())));
        m_imageBadge->move(16, 0);
        connect(m_image, &QToolButton::clicked, this,
                [guard] { if (guard) runDetached(guard->addImages(), QStringLiteral("block images")); });
        m_video = textButton("block-add-video", QStringLiteral("\u25b6"), texts.video);
        connect(m_video, &QToolButton::clicked, this,
                [guard] { if (guard) runDetached(guard->addVideo(), QStringLiteral("block video")); });
    }
    row->addStretch(1);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("block-counter"));
    m_counter->setTextFormat(Qt::PlainText);
    // 11 pixels at the base text size, growing with it.
    QFont counterFont = m_counter->font();
    counterFont.setPointSizeF(KitTextScale::points(8.25));
    m_counter->setFont(counterFont);
    row->addWidget(m_counter);
    m_editing.blocks().changes(this, [this](const QList<AppEditBlockPtr>&) { sync(); });
    m_editing.textRevision().changes(this, [this](int) { sync(); });
    sync();
}

QString AppBlockToolbar::counterText(int length, int max) {
    if (max < 1) return QString::number(length);
    return QString::number(length) + QStringLiteral(" / ") + QString::number(max);
}

void AppBlockToolbar::sync() {
    const int length = m_editing.textLength();
    const int max = m_editing.setup().maxChars;
    m_over = max > 0 && length > max;
    const ThemeColor& tc = presentThemeColor();
    m_counter->setText(counterText(length, max));
    m_counter->setStyleSheet(QStringLiteral("color: %1;")
                                 .arg(theme_colors::css((m_over ? tc.dangerAction() : tc.onSurfaceFaint()).rgba())));
    if (m_image) {
        const int images = m_editing.imageCount();
        m_imageBadge->setText(QString::number(images));
        m_imageBadge->adjustSize();
        m_imageBadge->setVisible(images > 0);
    }
    if (m_video) m_video->setVisible(m_editing.canVideo());
}

}  // namespace zk
