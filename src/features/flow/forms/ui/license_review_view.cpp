/*
 * Shows one shop licence review and keeps it in step with its model. The constructor wires the
 * change callback, starts the model, builds the body and, for an open instance, posts the approve
 * gate. Later changes arrive in changed(), which updates single image cells where it can and
 * otherwise calls rebuild(). The images are keyed by the slot number each file carries, and that
 * number ties together the model's picture, the cell and the tile.
 */
#include "features/flow/forms/ui/license_review_view.h"

#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_wiring.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/flow/forms/ui/form_parts.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace zk {

namespace license_review_view_detail {

constexpr int kPhotoWidth = 320;
// Width over height, the same for each licence image: 320 / 1.6 makes the tiles 200 high.
constexpr double kPhotoRatio = 1.6;


DocReviewKeys keys() {
    DocReviewKeys k;
    k.closedKey = QStringLiteral("shoplic_review_closed");
    k.watchKey = QStringLiteral("shoplic_watch_notice");
    k.loadingKey = QStringLiteral("shoplic_review_loading");
    k.errorKey = QStringLiteral("shoplic_review_error");
    k.retryKey = QStringLiteral("shoplic_review_retry");
    k.staleKey = QStringLiteral("shoplic_approve_stale");
    k.missingKey = QStringLiteral("shoplic_approve_missing");
    k.compactError = true;
    return k;
}

// A slot's picture, as the tiles and the cells ask for it.
inline auto imageOf(const LicenseReviewModel* model) {
    // Slots are plain ints here. The lambda keeps the bare model pointer and must not be used
    // after the model is gone.
    return [model](int slot) { return std::optional<ReviewImage>(model->image(slot)); };
}

}  // namespace license_review_view_detail

LicenseReviewView::LicenseReviewView(LicenseReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold,
                                     QWidget* parent)
    : QWidget(parent), m_model(model), m_host(host) {
    setObjectName(QStringLiteral("shoplic_review_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 20, 0, 0);
    m_column->setSpacing(0);
    // The change callback has to be in place before start(), or a reply that comes at once would
    // go unseen. The returned function is kept for the destructor to call.
    m_release = wireDocReview(this, m_model, host, hold, QStringLiteral("shop_license_review"), [this] { changed(); });
    // The first load's changes (its start, and a reply at once) make one body.
    m_starting = true;
    m_model->start();
    m_starting = false;
    rebuild();
    if (!m_model->open()) return;  // a closed instance sets no gate
    gate();
}

LicenseReviewView::~LicenseReviewView() {
    // The tiles go with the view and zero their buffers; the secure mode ends after them.
    m_tiles.clear();
    // Tested first because an empty std::function throws when called.
    if (m_release) m_release();
}

ShopPrivateImage* LicenseReviewView::tile(int slot) const { return m_tiles.at(slot); }

void LicenseReviewView::gate() {
    postDocReviewGate(this, m_host, docReviewGate(m_model->gate(), license_review_view_detail::keys(), shopLicenseApproveGateWait()));
}

// Ends by posting the gate whichever way the body was brought up to date, since the model's gate
// can change while the body stands.
void LicenseReviewView::changed() {
    if (m_starting) return;
    const DocReviewBodyState now = docReviewBodyState(*m_model);
    // Read from left to right, each test guards the next: with no body, or one made for another
    // state, update() is not run and rebuild() follows.
    const bool stands = m_body && docReviewBodyStands(m_shown, now) &&
                        m_cells.update(license_review_view_detail::imageOf(m_model), m_tiles);
    if (!stands) rebuild();
    gate();
}

void LicenseReviewView::rebuild() {
    // The tiles are sorted out while the old body still exists, since a tile left inside it would
    // be deleted along with it.
    m_tiles.keep(this, license_review_view_detail::imageOf(m_model));
    m_cells.clear();
    // Records what this body is made for; changed() measures the next state against it.
    m_shown = docReviewBodyState(*m_model);
    QVBoxLayout* col = renewDocReviewBody(this, m_column, m_body);
    QPointer<LicenseReviewModel> m(m_model);
    fillDocReviewBody(
        col, license_review_view_detail::keys(), docReviewBodyState(*m_model),
        [m] {
            // The callback may run after the model has been deleted, in which case it does
            // nothing.
            if (m) m->retry();
        },
        [this] { return content(); });
}

// Dereferences detail() without delay, so it may run only once the model has one;
// fillDocReviewBody makes the call.
QWidget* LicenseReviewView::content() {
    namespace d = license_review_view_detail;
    const AdminLicenseDetail& det = *m_model->detail();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const auto label = [](const char* key) { return zk::tr(QString::fromLatin1(key)); };
    QList<FlowField> rows;
    rows.append({label("shoplic_merchant"), det.merchantName, true});
    rows.append({label("shoplic_owner_sn"), det.ownerSn, true, true});
    // Falls back to the raw kind when the detail brings no name for it.
    rows.append({label("shoplic_kind"), det.kindName.isEmpty() ? det.kind : det.kindName, true});
    rows.append({label("shoplic_no"), det.licno, true, true});
    rows.append({label("shoplic_expire"), det.expireDate, true, true});
    // A time of zero or less counts as not given, and the row is left out instead of showing the
    // "-" of an empty value.
    if (det.submitMs > 0) rows.append({label("shoplic_submit_time"), localTimeText(det.submitMs), true});
    col->addWidget(new AppFormSection(label("shoplic_group_detail")));
    col->addWidget(formRowsCard(rows, QStringLiteral("shoplic_detail_card")));

    col->addWidget(new AppFormSection(label("shoplic_group_images")));
    QList<QWidget*> blocks;
    QSet<int> seen;
    int n = 0;
    for (const auto& file : det.files) {
        // Counted before the duplicate test, so a caption gives the file's place in the list. With
        // slots 3, 3, 5 the first file is captioned 1, the second is skipped and the third is
        // captioned 3.
        ++n;
        // A slot given twice shows its first file once.
        if (seen.contains(file.first)) continue;
        seen.insert(file.first);
        blocks << photo(n, file.first);
    }
    // Keeps the card from being empty when the detail lists no files.
    if (blocks.isEmpty()) blocks << docReviewLine(label("shoplic_file_none"), 14, QStringLiteral("shoplic_img_none"), true);
    auto* card = new AppFormCard(blocks);
    card->column()->setSpacing(16);
    col->addWidget(card);
    return w;
}

// The cell is registered under its slot, while n only feeds the caption. Both are captured by
// value, as the maker can be run again when the picture changes.
QWidget* LicenseReviewView::photo(int n, int slot) {
    return m_cells.made(slot, m_model->image(slot), [this, n, slot] { return photoCell(n, slot); });
}

QWidget* LicenseReviewView::photoCell(int n, int slot) {
    namespace d = license_review_view_detail;
    const LicenseReviewModel::Image img = m_model->image(slot);
    const QString name = QString::number(slot);
    auto* cell = new QWidget;
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const QString caption = zk::tr(QStringLiteral("shoplic_image_n"), {{QStringLiteral("n"), QString::number(n)}});
    col->addWidget(docReviewLine(caption, 12, {}, true));
    // A state of None is treated like a failure here: the slot comes from the detail's file list,
    // so a file was expected. Only a loading or shown image gets a tile.
    if (img.state != ReviewImageState::Loading && img.state != ReviewImageState::Shown) {
        QPointer<LicenseReviewModel> m(m_model);
        col->addWidget(docReviewImageFailed(zk::tr(QStringLiteral("shoplic_file_failed")), QStringLiteral("shoplic"), name, [m] {
            // Asks the model to retry without naming this slot.
            if (m) m->retryImages();
        }));
        return cell;
    }
    m_tiles.place(col, this, m_model, slot, img, QSize(d::kPhotoWidth, static_cast<int>(d::kPhotoWidth / d::kPhotoRatio)),
                  caption, QStringLiteral("shoplic"), name, zk::tr(QStringLiteral("shoplic_view_image")));
    return cell;
}

}  // namespace zk
