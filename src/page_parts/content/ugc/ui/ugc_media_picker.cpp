/*
 * Shows a media draft as tiles and buttons and sends each user action back to it. The draft holds
 * the data: adding, removing or moving goes through it, and its items() change makes
 * UgcMediaPicker::rebuild() create new tiles. A tile therefore keeps one index and one enabled
 * flag for life, and listens just to its own block's state and progress. The buttons follow the
 * draft's counts and the recorder's open state through syncButtons(). Picker and tiles hold the
 * draft by reference, so it must outlive them.
 */
#include "page_parts/content/ugc/ui/ugc_media_picker.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "services/content/ugc/ui/ugc_media_glyphs.h"
#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/app_voice_recorder.h"
#include "widgets/ui/layout_clear.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"
#include "widgets/ui/wrap_layout.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace ugc_media_picker_detail {

// Upper bound passed to cappedImage() for the picture a tile keeps.
constexpr int kFaceCap = 1080;

// The veil over a tile while its upload runs or after it failed.
class Veil : public QWidget {
public:
    explicit Veil(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents, false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), UgcMediaTile::kRadius, UgcMediaTile::kRadius);
        p.fillPath(clip, QColor(0, 0, 0, 115));
    }
};

}  // namespace ugc_media_picker_detail

QString UgcMediaTile::percentText(double progress) {
    // Clamps before scaling, so progress outside 0 to 1 still reads as 0% to 100%: 0.456 becomes
    // 45.6 and then "46%", 1.2 becomes "100%".
    return QString::number(int(std::lround(std::clamp(progress, 0.0, 1.0) * 100))) + QLatin1Char('%');
}

UgcMediaTile::UgcMediaTile(AppEditBlockPtr block, int index, UgcMediaDraft& draft, bool enabled, QWidget* parent,
                           TimeSource time)
    : QWidget(parent),
      m_block(std::move(block)),
      m_index(index),
      m_draft(draft),
      m_enabled(enabled),
      m_time(std::move(time)) {
    namespace d = ugc_media_picker_detail;
    setFixedSize(kSide, kSide);
    setProperty(PullRefresh::kTakesDrag, true);  // held, it is dragged to its new place
    // A voice block gets no face even if it has a preview, since paintEvent() draws a wave and the
    // clip length for it.
    if (m_block->preview && m_block->kind != QLatin1String("voice"))
        m_face = cappedImage(*m_block->preview, d::kFaceCap);
    m_veil = new d::Veil(this);
    m_spinner = new AppInlineSpinner(m_time, m_veil);
    m_spinner->setColor(Qt::white);
    m_percent = new QLabel(m_veil);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setFont(KitTextScale::sized(m_percent->font(), 11));
    m_percent->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The object names use the block's number rather than its position in the row.
    const QString n = QString::number(m_block->number);
    m_retry = new QToolButton(m_veil);
    m_retry->setObjectName(QStringLiteral("ugc-media-retry-") + n);
    m_retry->setToolTip(zk::tr(QStringLiteral("ugc_media_retry")));
    m_retry->setAccessibleName(zk::tr(QStringLiteral("ugc_media_retry")));
    m_retry->setIcon(AppIcons::icon(AppIcon::refresh, Qt::white, 22));
    m_retry->setIconSize(QSize(22, 22));
    m_retry->setAutoRaise(true);
    m_retry->setEnabled(m_enabled);
    // Both the block's retry callback and the draft are reached through members, with the tile as
    // context, so the connection ends with the tile.
    connect(m_retry, &QToolButton::clicked, this, [this] {
        if (m_block->retry) m_block->retry();
    });
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("ugc-media-remove-") + n);
    m_remove->setAccessibleName(zk::tr(QStringLiteral("ugc_media_remove")));
    m_remove->setToolTip(zk::tr(QStringLiteral("ugc_media_remove")));
    m_remove->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 12));
    m_remove->setIconSize(QSize(12, 12));
    m_remove->setFixedSize(20, 20);
    m_remove->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0,0,0,160); border-radius: 10px; border: none; }"));
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (m_enabled) m_draft.remove(m_block);
    });
    m_remove->setEnabled(m_enabled);
    // A disabled tile takes no drops and does not announce dragging; the mouse and drop handlers
    // test the flag again themselves.
    if (m_enabled) {
        setAcceptDrops(true);
        setAccessibleDescription(zk::tr(QStringLiteral("ugc_media_drag")));
    }
    // State and progress come in separately, and either one refreshes the whole veil. The
    // subscriptions are made after the children exist because sync() uses them all.
    m_block->state().changes(this, [this](const AppMediaState&) { sync(); });
    m_block->progress().changes(this, [this](const double&) { sync(); });
    sync();
}

UgcMediaTile::~UgcMediaTile() = default;

void UgcMediaTile::sync() {
    const AppMediaState s = m_block->state().get();
    const bool failed = s == AppMediaState::failed;
    // Transcoding counts as working just like uploading. In any state besides these two and
    // failed, the veil is hidden and with it the spinner, the percentage and the retry button.
    const bool working = s == AppMediaState::uploading || s == AppMediaState::transcoding;
    m_veil->setVisible(failed || working);
    m_retry->setVisible(failed);
    m_spinner->setVisible(working);
    m_percent->setVisible(working);
    m_percent->setText(percentText(m_block->progress().get()));
    update();
}

void UgcMediaTile::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The children have no layout and are placed by hand: spinner above the middle, percentage
    // below it, retry button centred. They belong to the veil, whose origin is the same as the
    // tile's.
    m_veil->setGeometry(rect());
    m_spinner->move((width() - AppInlineSpinner::kSize) / 2, height() / 2 - AppInlineSpinner::kSize - 2);
    m_percent->setGeometry(0, height() / 2 + 2, width(), m_percent->sizeHint().height());
    m_retry->adjustSize();
    m_retry->move((width() - m_retry->width()) / 2, (height() - m_retry->height()) / 2);
    m_remove->move(width() - m_remove->width() - 3, 3);
    // Keeps the remove button above the veil, so a block can still be removed while it uploads or
    // after it failed. On a tile of 72 the button of 20 sits at x = 49, y = 3.
    m_remove->raise();
}

void UgcMediaTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // While the tile is being dragged, its old place stays visible but faint.
    if (m_dragging) p.setOpacity(0.3);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // Everything painted after this is cut to the rounded corners, including the parts of a
    // picture that reach beyond the tile.
    p.setClipPath(clip);
    const ThemeColor& c = presentThemeColor();
    p.fillRect(rect(), c.fieldFill());
    if (m_block->kind == QLatin1String("voice")) {
        paintUgcGlyph(p, UgcGlyph::wave, QRectF(0, 8, width(), 36), 26, c.primary());
        QFont f = KitTextScale::sized(font(), 12);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRect(0, 44, width(), 20), Qt::AlignCenter, formatDuration(m_block->sec));
        return;
    }
    if (!m_face.isNull()) {
        // Fills the square without distortion: a picture of 1000 by 500 scales to 144 by 72 and is
        // centred, so 36 pixels are cut off at each side.
        const QSize scaled = m_face.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), scaled);
        target.moveCenter(rect().center());
        p.drawImage(target, m_face);
    }
    if (m_block->isVideo()) paintUgcPlayMark(p, QRectF(rect()), 28);
}

void UgcMediaTile::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    if (!m_enabled || e->button() != Qt::LeftButton) return;
    m_armed = false;
    QPointer<UgcMediaTile> self(this);
    // The press arms the tile after 500 ms; until then moves do nothing, and a release drops the
    // timer. The guarded pointer covers a callback that arrives after the tile is gone.
    m_press = m_time.oneShot(kLongPressMs, [self] {
        if (self) self->m_armed = true;
    });
}

void UgcMediaTile::mouseMoveEvent(QMouseEvent* e) {
    QWidget::mouseMoveEvent(e);
    // The long press itself starts nothing: the drag begins with the first move after the tile was
    // armed.
    if (m_armed && (e->buttons() & Qt::LeftButton)) startDrag();
}

void UgcMediaTile::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    m_press.reset();
    m_armed = false;
}

void UgcMediaTile::startDrag() {
    // Cleared before the drag, because the release that ends it goes to the drag and not to
    // mouseReleaseEvent().
    m_armed = false;
    m_press.reset();
    auto* mime = new QMimeData;
    // The payload is this tile's index as decimal text, which dragEnterEvent() and dropEvent() of
    // the target read back.
    mime->setData(QString::fromLatin1(kMime), QByteArray::number(m_index));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Taken before m_dragging is set; otherwise the picture under the pointer would be painted at
    // the faint opacity of the old place.
    QPixmap face = grab();
    QPixmap faded(face.size());
    faded.fill(Qt::transparent);
    {
        QPainter p(&faded);
        p.setOpacity(0.8);
        p.drawPixmap(0, 0, face);
    }
    drag->setPixmap(faded);
    m_dragging = true;
    update();
    // exec() runs its own event loop until the drag ends. A drop can change the draft and make the
    // picker rebuild, which deletes this tile, so members are touched afterwards only if it still
    // exists.
    QPointer<UgcMediaTile> self(this);
    drag->exec(Qt::MoveAction);
    if (self) {
        m_dragging = false;
        update();
    }
}

void UgcMediaTile::dragEnterEvent(QDragEnterEvent* e) {
    if (!m_enabled || !e->mimeData()->hasFormat(QString::fromLatin1(kMime))) return;
    bool ok = false;
    const int from = e->mimeData()->data(QString::fromLatin1(kMime)).toInt(&ok);
    // Not accepting refuses the drag, so a tile takes neither foreign data nor an index equal to
    // its own.
    if (ok && from != m_index) e->acceptProposedAction();
}

void UgcMediaTile::dropEvent(QDropEvent* e) {
    bool ok = false;
    const int from = e->mimeData()->data(QString::fromLatin1(kMime)).toInt(&ok);
    if (!ok) return;
    // Accepted as soon as the index parses; dropFrom() then decides whether anything moves.
    e->acceptProposedAction();
    dropFrom(from);
}

void UgcMediaTile::dropFrom(int from) {
    // Tested again because this method is public and can be called without a drag. Dropping tile 2
    // on tile 0 ends in move(2, 0).
    if (!m_enabled || from == m_index) return;
    m_draft.move(from, m_index);
}

QStringList UgcMediaPicker::kindsOf(const UgcMediaDraft& draft) {
    // A kind needs a maximum above 0, and video and voice also need support from the editor or
    // recorder. Maximums of 9, 0 and 1 with a working recorder give "image" and "voice".
    const UgcCaps caps = draft.caps();
    QStringList out;
    if (UgcMediaDraft::limitOf(caps, QStringLiteral("image")).maxCount > 0) out << QStringLiteral("image");
    if (UgcMediaDraft::limitOf(caps, QStringLiteral("video")).maxCount > 0 && draft.editing().canVideo())
        out << QStringLiteral("video");
    if (UgcMediaDraft::limitOf(caps, QStringLiteral("voice")).maxCount > 0 && draft.voiceSupported())
        out << QStringLiteral("voice");
    return out;
}

UgcMediaPicker::UgcMediaPicker(UgcMediaDraft& draft, UgcMediaPickerArgs args, QWidget* parent)
    : QWidget(parent), m_draft(draft), m_args(std::move(args)) {
    setObjectName(m_args.keyPrefix);
    // Settled once here: later capability changes alter the maximums in the labels, but not which
    // buttons exist.
    m_kinds = kindsOf(m_draft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // With nothing to add, the picker folds to no height and leaves m_tileLayout null, which
    // rebuild() checks, as setPickerEnabled() can still be called.
    if (m_kinds.isEmpty()) {
        setFixedHeight(0);
        hide();
        return;
    }
    m_tileRow = new QWidget(this);
    m_tileLayout = new WrapLayout(m_tileRow, 8, 8);
    m_tileLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tileRow);
    auto* buttons = new QWidget(this);
    auto* wrap = new WrapLayout(buttons, 8, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    const ThemeColor& c = presentThemeColor();
    for (const QString& kind : std::as_const(m_kinds)) {
        auto* b = new QPushButton(buttons);
        b->setObjectName(m_args.keyPrefix + QStringLiteral("-add-") + kind);
        b->setProperty("variant", QStringLiteral("outlined"));
        const AppIcon icon = kind == QLatin1String("voice")   ? AppIcon::mic
                             : kind == QLatin1String("video") ? AppIcon::play
                                                              : AppIcon::plus;
        b->setIcon(AppIcons::icon(icon, c.primary(), 18));
        connect(b, &QPushButton::clicked, this, [this, kind] { press(kind); });
        wrap->addWidget(b);
        m_buttons.insert(kind, b);
    }
    column->addWidget(buttons);
    m_draft.items().changes(this, [this](const QList<AppEditBlockPtr>&) { rebuild(); });
    rebuild();
}

QList<UgcMediaTile*> UgcMediaPicker::tiles() const {
    QList<UgcMediaTile*> out;
    // Tiles are held by guarded pointers, so one that was already deleted is skipped.
    for (const auto& t : m_tiles)
        if (t) out << t.data();
    return out;
}

void UgcMediaPicker::setPickerEnabled(bool enabled) {
    if (m_args.enabled == enabled) return;
    m_args.enabled = enabled;
    if (m_recorder) m_recorder->setRecordEnabled(enabled);
    // Tiles take the enabled flag in their constructor, so a change needs new ones; the recorder
    // is kept open and told directly.
    rebuild();
}

void UgcMediaPicker::rebuild() {
    if (!m_tileLayout) return;
    for (const auto& t : std::as_const(m_tiles))
        if (t) {
            // Hidden at once but deleted later, since the change may have been caused by a click
            // or a drop that this very tile is still handling.
            t->hide();
            t->deleteLater();
        }
    m_tiles.clear();
    takeLayoutWidgets(m_tileLayout);
    const QList<AppEditBlockPtr> blocks = m_draft.items().get();
    if (m_args.showTiles) {
        for (int i = 0; i < blocks.size(); ++i) {
            // The position in the list becomes the tile's index, which is why every change of
            // order has to come through here.
            auto* tile = new UgcMediaTile(blocks[i], i, m_draft, m_args.enabled, m_tileRow, m_args.time);
            tile->setObjectName(m_args.keyPrefix + QStringLiteral("-tile-") + QString::number(blocks[i]->number));
            m_tileLayout->addWidget(tile);
            m_tiles << tile;
        }
    }
    // An empty row is hidden so that it takes no space above the buttons.
    m_tileRow->setVisible(m_args.showTiles && !blocks.isEmpty());
    syncButtons();
}

void UgcMediaPicker::syncButtons() {
    const UgcCaps caps = m_draft.caps();
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        const QString& kind = it.key();
        const QString label = QStringLiteral("ugc_media_") + kind;
        // Gives a label such as the translated "ugc_media_image" followed by " 3/9".
        it.value()->setText(zk::tr(label) + QLatin1Char(' ') + QString::number(m_draft.countOf(kind)) +
                            QLatin1Char('/') + QString::number(UgcMediaDraft::limitOf(caps, kind).maxCount));
        // The voice button also closes the recorder, so it must stay enabled while that is open,
        // even with no clips left to add.
        const bool voiceOpen = kind == QLatin1String("voice") && m_recording;
        it.value()->setEnabled(m_args.enabled && (m_draft.leftOf(kind) > 0 || voiceOpen));
    }
}

void UgcMediaPicker::press(const QString& kind) {
    // A kind without a button is ignored, so the last branch is reached for voice alone.
    if (!m_kinds.contains(kind)) return;
    if (kind == QLatin1String("image")) {
        m_draft.pickImages();
    } else if (kind == QLatin1String("video")) {
        m_draft.pickVideo();
    } else {
        setRecording(!m_recording);
    }
}

void UgcMediaPicker::setRecording(bool on) {
    if (on == m_recording) return;
    m_recording = on;
    if (!on) {
        if (m_recorder) {
            m_recorder->hide();
            layout()->removeWidget(m_recorder);
            // Deletion is deferred because this can run inside the recorder's own done callback.
            m_recorder->deleteLater();
        }
        // The guarded pointer would clear itself at deletion; clearing it now makes recorder()
        // return null as soon as recording ends.
        m_recorder = nullptr;
    } else {
        QPointer<UgcMediaPicker> self(this);
        auto onDone = [self](AppVoiceDraft clip) {
            if (!self) return;
            // Closes the recorder before the clip goes to the draft, so the rebuild that a new
            // item causes already sees recording as off.
            self->setRecording(false);
            self->m_draft.takeVoice(std::move(clip));
        };
        m_recorder = new AppVoiceRecorder(std::move(onDone), UgcMediaDraft::voiceSecondsOf(m_draft.caps()), this,
                                          m_args.time, m_args.engines);
        m_recorder->setObjectName(m_args.keyPrefix + QStringLiteral("-recorder"));
        // The recorder may be opened by press() while the picker is disabled, so it is given the
        // current flag.
        m_recorder->setRecordEnabled(m_args.enabled);
        static_cast<QVBoxLayout*>(layout())->addWidget(m_recorder);
    }
    syncButtons();
}

}  // namespace zk
