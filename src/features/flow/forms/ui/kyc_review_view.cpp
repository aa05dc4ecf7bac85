/*
 * Shows one identity review and follows its model. The constructor wires the model's changes to
 * changed(), starts the model, then builds the first body and posts the gate. After that changed()
 * decides how much to redo: the picture cells alone if the body still fits the model's state, or
 * the whole body through rebuild(). m_shown, m_cells and m_tiles carry what that choice needs from
 * one build to the next.
 */
#include "features/flow/forms/ui/kyc_review_view.h"

#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_wiring.h"

#include "core/translator.h"
#include "features/flow/forms/ui/form_parts.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "widgets/country_picker.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace kyc_review_view_detail {

constexpr int kPhotoWidth = 320;


// rebuild() and gate() both take their keys from here, so the body and the approve gate speak from
// one set of texts.
DocReviewKeys keys() {
    DocReviewKeys k;
    k.closedKey = QStringLiteral("admin_kyc_closed");
    k.watchKey = QStringLiteral("admin_kyc_watch_notice");
    k.loadingKey = QStringLiteral("admin_kyc_loading");
    k.errorKey = QStringLiteral("admin_kyc_error");
    k.retryKey = QStringLiteral("admin_kyc_retry");
    k.staleKey = QStringLiteral("admin_kyc_approve_stale");
    k.missingKey = QStringLiteral("admin_kyc_approve_missing");
    k.compactError = false;
    return k;
}

// A slot's picture, as the tiles and the cells ask for it.
inline auto imageOf(const KycReviewModel* model) {
    // The lambda holds the bare model pointer, so it must not outlive the model. The optional is
    // filled for each slot, even one whose state is None.
    return [model](KycFileSlot slot) { return std::optional<ReviewImage>(model->image(slot)); };
}

}  // namespace kyc_review_view_detail

KycReviewView::KycReviewView(KycReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold, QWidget* parent)
    : QWidget(parent), m_model(model), m_host(host) {
    setObjectName(QStringLiteral("admin_kyc_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 20, 0, 0);
    m_column->setSpacing(0);
    // Wired before start(), so a change reported during the start already reaches changed(), which
    // m_starting then makes return early.
    m_release = wireDocReview(this, m_model, host, hold, QStringLiteral("admin_kyc_detail"), [this] { changed(); });
    // The first load's changes (its start, and a reply at once) make one body.
    m_starting = true;
    m_model->start();
    m_starting = false;
    rebuild();
    if (!m_model->open()) return;  // a closed instance sets no gate
    gate();
}

KycReviewView::~KycReviewView() {
    // The tiles go with the view and zero their buffers; the secure mode ends after them.
    m_tiles.clear();
    // Calling an empty std::function throws, which must not happen in a destructor, hence the
    // test.
    if (m_release) m_release();
}

ShopPrivateImage* KycReviewView::tile(KycFileSlot slot) const { return m_tiles.at(slot); }

// Posted after a cell update as well as after a rebuild, so the page's gate follows the model even
// when the body stays.
void KycReviewView::gate() {
    postDocReviewGate(this, m_host, docReviewGate(m_model->gate(), kyc_review_view_detail::keys(), kycApproveGateWait()));
}

void KycReviewView::changed() {
    if (m_starting) return;
    const DocReviewBodyState now = docReviewBodyState(*m_model);
    // The order matters: the cells are updated only if there is a body and it still fits the new
    // state. If update() then returns false, the body is made again after all.
    const bool stands = m_body && docReviewBodyStands(m_shown, now) &&
                        m_cells.update(kyc_review_view_detail::imageOf(m_model), m_tiles);
    if (!stands) rebuild();
    gate();
}

void KycReviewView::rebuild() {
    // Comes before the old body is replaced: Qt deletes children with their parent, so a tile to
    // be used again must be dealt with while that body stands.
    m_tiles.keep(this, kyc_review_view_detail::imageOf(m_model));
    // The old body's cells are forgotten here, before content() registers new ones through
    // photo().
    m_cells.clear();
    // The next changed() compares the model against this state, so it must be taken anew with each
    // body.
    m_shown = docReviewBodyState(*m_model);
    QVBoxLayout* col = renewDocReviewBody(this, m_column, m_body);
    // The retry action stays with the body and may be run much later; the QPointer turns null if
    // the model is deleted first.
    QPointer<KycReviewModel> m(m_model);
    fillDocReviewBody(
        col, kyc_review_view_detail::keys(), docReviewBodyState(*m_model),
        [m] {
            if (m) m->retry();
        },
        [this] { return content(); });
}

// Needs a model whose detail() is set, as it is dereferenced at once. rebuild() passes this method
// on as a callback and leaves the call to fillDocReviewBody.
QWidget* KycReviewView::content() {
    namespace d = kyc_review_view_detail;
    const AdminKycDetail& det = *m_model->detail();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    const auto label = [](const char* key) { return zk::tr(QString::fromLatin1(key)); };
    QList<FlowField> rows;
    rows.append({label("admin_kyc_sn"), det.sn, true, true});
    rows.append({label("admin_kyc_attempt_label"),
                 zk::tr(QStringLiteral("admin_kyc_attempts"), {{QStringLiteral("n"), QString::number(det.attempts)}}), true});
    rows.append({label("admin_kyc_country"), countryNameWithCode(det.country), true});
    rows.append({label("admin_kyc_doc"), kycDocLabel(det.doctype), true});
    rows.append({label("admin_kyc_realname"), det.realname, true});
    rows.append({label("admin_kyc_idno"), det.idno, true, true});
    rows.append({label("admin_kyc_birthday"), det.birthday, true, true});
    rows.append({label("admin_kyc_expire"), det.expire, true, true});
    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("admin_kyc_group_doc"))));
    col->addWidget(formRowsCard(rows, QStringLiteral("admin_kyc_doc_card")));

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("admin_kyc_group_photo"))));
    auto* photos = new AppFormCard({photo(KycFileSlot::Front, QStringLiteral("admin_kyc_front"), 1.6),
                                    photo(KycFileSlot::Back, QStringLiteral("admin_kyc_back"), 1.6)});
    photos->column()->setSpacing(16);
    col->addWidget(photos);

    col->addWidget(new AppFormSection(zk::tr(QStringLiteral("admin_kyc_group_face"))));
    QList<QWidget*> face;
    face << docReviewLine(zk::tr(QStringLiteral("admin_kyc_face_actions")), 12, {}, true);
    for (int i = 0; i < det.faceactions.size(); ++i) {
        const QString& action = det.faceactions.at(i);
        // An action with no translation key is shown by its raw name, so the reviewer still sees
        // that it was asked for.
        const std::optional<QString> key = faceActionReviewKey(action);
        // The lines count from 1 and the object names from 0: the first action reads "1. ..." and
        // is named "admin_kyc_act_0". The action's text is filled in last, so a "%1" inside it is
        // not taken for a placeholder.
        face << docReviewLine(QStringLiteral("%1. %2").arg(i + 1).arg(key ? zk::tr(*key) : action), 14,
                        QStringLiteral("admin_kyc_act_%1").arg(i));
    }
    face << photo(KycFileSlot::Face, QStringLiteral("admin_kyc_face_strip"), 2.4);
    auto* faceCard = new AppFormCard(face);
    faceCard->column()->setSpacing(6);
    col->addWidget(faceCard);
    return w;
}

QWidget* KycReviewView::photo(KycFileSlot slot, const QString& labelKey, double ratio) {
    // The maker is kept for later use, so it captures labelKey by value; the reference may be to a
    // caller's temporary.
    return m_cells.made(slot, m_model->image(slot), [this, slot, labelKey, ratio] { return photoCell(slot, labelKey, ratio); });
}

// Makes one of three cells under the caption: a plain line for no file, a failure block with a
// retry, or the tile for the other states.
QWidget* KycReviewView::photoCell(KycFileSlot slot, const QString& labelKey, double ratio) {
    namespace d = kyc_review_view_detail;
    const QString name = kycSlotName(slot);
    const KycReviewModel::Image img = m_model->image(slot);
    auto* cell = new QWidget;
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const QString label = zk::tr(labelKey);
    col->addWidget(docReviewLine(label, 12, {}, true));
    if (img.state == ReviewImageState::None) {
        col->addWidget(docReviewLine(zk::tr(QStringLiteral("admin_kyc_file_none")), 14, QStringLiteral("admin_kyc_img_none_") + name, true));
        return cell;
    }
    if (img.state == ReviewImageState::Failed) {
        QPointer<KycReviewModel> m(m_model);
        col->addWidget(docReviewImageFailed(zk::tr(QStringLiteral("admin_kyc_file_failed")), QStringLiteral("admin_kyc"), name,
                                            [m] {
                                                // The retry names no slot: the model is asked to
                                                // retry its photos as a whole.
                                                if (m) m->retryPhotos();
                                            }));
        return cell;
    }
    // The ratio is width over height, and the cast drops the fraction: 320 / 1.6 gives a height of
    // 200 for front and back, 320 / 2.4 gives 133 for the face strip.
    m_tiles.place(col, this, m_model, slot, img, QSize(d::kPhotoWidth, static_cast<int>(d::kPhotoWidth / ratio)), label,
                  QStringLiteral("admin_kyc"), name, zk::tr(QStringLiteral("admin_kyc_view_photo")));
    return cell;
}

}  // namespace zk
