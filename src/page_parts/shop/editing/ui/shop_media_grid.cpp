/*
 * Draws a horizontal strip of media tiles from the editor's block list and keeps it in step with
 * that list. The model answers the counts and limits and carries out adding and removing; this
 * widget only reads it and rebuilds the whole strip. A tap changes the blocks through the model,
 * the block list reports the change, and that report leads to the rebuild and then to the owner's
 * callback. Upload states are watched separately and reach the owner without a rebuild.
 */
#include "page_parts/shop/editing/ui/shop_media_grid.h"

#include "core/translator.h"
#include "services/shop/kit/ui/shop_form_rows.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/plain_tool_tip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace shop_media_grid_detail {

// Gives the button no parent, as the layout it is added to places it under the strip. The click
// handler owns the moved callback, which is called unchecked and so must not be empty.
QToolButton* addTile(const QString& key, const QString& tip, AppIcon icon, std::function<void()> onTap) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    setPlainToolTip(b, tip);
    b->setFixedSize(88, 88);
    b->setIcon(AppIcons::icon(icon, presentThemeColor().muted(), 28));
    b->setIconSize(QSize(28, 28));
    b->setProperty("variant", QStringLiteral("card"));
    QObject::connect(b, &QToolButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

}  // namespace shop_media_grid_detail

namespace mvd = shop_media_grid_detail;

ShopMediaGrid::ShopMediaGrid(AppBlockEditing& editing, AppBlockMediaBuilder imageOf, std::optional<QString> error,
                             std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_imageOf(std::move(imageOf)), m_changed(std::move(changed)) {
    m_model = new ShopMediaGridModel(editing, this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(shopFormLine(zk::tr(QStringLiteral("shopp_media_title")), "faint", 1), 1);
    m_count = shopFormLine(QString(), "faint", 1);
    m_count->setObjectName(QStringLiteral("shop_media_count"));
    head->addWidget(m_count);
    col->addLayout(head);
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("shop_media_grid"));
    // 104 in all: the 88 of a tile plus 16 spare. The vertical scroll bar is off, so taller tiles
    // need a larger sum here.
    area->setFixedHeight(88 + 16);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget;
    m_strip = new QHBoxLayout(strip);
    m_strip->setContentsMargins(0, 0, 0, 0);
    m_strip->setSpacing(8);
    area->setWidget(strip);
    col->addWidget(area);
    if (error) col->addWidget(shopFormError(*error, QStringLiteral("shop_media_error")));
    // The strip is rebuilt before the owner is told, so a callback that looks at the grid finds
    // the new tiles.
    editing.blocks().changes(this, [this](const QList<AppEditBlockPtr>&) {
        rebuild();
        if (m_changed) m_changed();
    });
    rebuild();
}

void ShopMediaGrid::rebuild() {
    shopFormClear(m_strip);
    // Deleted at once rather than later, so the old tiles' state subscriptions end before new ones
    // are made. On the first run the pointer is null, which delete accepts.
    delete m_watch;
    // The upload states watched until the next rebuild.
    m_watch = new QWidget(this);
    m_watch->hide();
    // Three images with a limit of nine read "3 / 9".
    m_count->setText(QString::number(m_model->images()) + QStringLiteral(" / ") + QString::number(m_model->maxImages()));
    const AppBlockSetup setup = m_model->editing().setup();
    for (const AppEditBlockPtr& b : m_model->editing().blocks().get()) {
        if (b->kind != QLatin1String("img") && b->kind != QLatin1String("video")) continue;
        // The remove callback copies the block pointer, because the loop's reference ends with its
        // iteration while the tile lives on.
        auto* tile = new AppBlockMediaTile(b, [this, b] { m_model->remove(b); }, m_imageOf, setup.texts.retry);
        tile->setObjectName(QStringLiteral("shop_media_") + QString::number(b->number));
        tile->setFixedSize(88, 88);
        m_strip->addWidget(tile);
        // Tied to the watch widget and not to the grid; otherwise each rebuild would add one more
        // subscription per block and the owner would be called several times for one change.
        b->state().changes(m_watch, [this](const AppMediaState&) {
            if (m_changed) m_changed();
        });
    }
    if (m_model->canAddImage())
        m_strip->addWidget(mvd::addTile(QStringLiteral("shop_media_add_img"), zk::tr(QStringLiteral("shopp_media_add_img")),
                                        AppIcon::plus, [this] { m_model->addImages(); }));
    if (m_model->canAddVideo())
        m_strip->addWidget(mvd::addTile(QStringLiteral("shop_media_add_video"),
                                        zk::tr(QStringLiteral("shopp_media_add_video")), AppIcon::play,
                                        [this] { m_model->addVideo(); }));
    // Takes the spare width, so a few tiles stay together at the start of the strip.
    m_strip->addStretch(1);
}

}  // namespace zk
