/*
 * Draws the body of an entity review from its model and hands the page the approve gate. A model
 * change goes to changed(), which lets the document cells follow in place or has rebuild() replace
 * the body, and then sends the gate again. rebuild() passes content() on to make the details at
 * the top, and fillLower() adds identity, findings and documents below. The tiles are kept in
 * m_tiles, apart from the body, because their clearing has to come before the secure hold is given
 * back.
 */
#include "features/flow/forms/ui/entity_review_view.h"

#include "core/text/count_text.h"
#include "features/flow/forms/ui/doc_review_frame.h"
#include "features/flow/forms/ui/doc_review_wiring.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "features/flow/forms/entity_forms.h"
#include "features/flow/forms/ui/form_parts.h"
#include "features/flow/forms/ui/register_other_flow_forms.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "services/shop/media/ui/shop_private_image.h"
#include "widgets/country_picker.h"
#include "widgets/dict_options.h"
#include "widgets/dict_service.h"
#include "widgets/ui/app_form_card.h"
#include "widgets/ui/app_notice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zk {

namespace entity_review_view_detail {

// A document's tile is 320 by 200: the height is 320 / 1.6, cut to a whole number where it is
// used.
constexpr int kDocWidth = 320;
constexpr double kDocRatio = 1.6;


DocReviewKeys keys() {
    DocReviewKeys k;
    k.closedKey = QStringLiteral("entity_review_closed");
    k.watchKey = QStringLiteral("entity_watch_notice");
    k.loadingKey = QStringLiteral("entity_review_loading");
    k.errorKey = QStringLiteral("entity_review_error");
    k.retryKey = QStringLiteral("entity_review_retry");
    k.staleKey = QStringLiteral("entity_approve_stale");
    k.missingKey = QStringLiteral("entity_approve_missing");
    k.compactError = false;
    return k;
}

// The document type's name in "entity_doc"; the code itself without one.
QString docName(const QString& code, const DictService* dicts) {
    // The code is the fallback at every step: no dictionaries, no tree yet, a code the tree lacks.
    // When the tree arrives, the constructor's revision listener rebuilds and the name takes its
    // place.
    if (!dicts || code.isEmpty()) return code;
    const auto tree = dicts->tree(QStringLiteral("entity_doc"));
    if (!tree) return code;
    const std::optional<DictItem> item = dictFindItem(tree->items, code);
    return item ? item->name : code;
}

// The part after the first underscore is the number: "auth_2" gives n = 2 with the authorisation
// text, "lic_1" gives n = 1 with the licence text. Any prefix but "auth_" counts as a licence.
QString slotLabel(const QString& slot) {
    const bool auth = slot.startsWith(QLatin1String("auth_"));
    return zk::tr(auth ? QStringLiteral("entity_auth_n") : QStringLiteral("entity_lic_n"),
                  {{QStringLiteral("n"), slot.mid(slot.indexOf(QLatin1Char('_')) + 1)}});
}

}  // namespace entity_review_view_detail

EntityReviewView::EntityReviewView(EntityReviewModel* model, FlowDetailHost& host, const FlowSecureHold& hold, DictService* dicts,
                                   QWidget* parent)
    : QWidget(parent), m_model(model), m_host(host), m_dicts(dicts) {
    setObjectName(QStringLiteral("entity_review_view"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 20, 0, 0);
    m_column->setSpacing(0);
    // Wired before start(), so the model has its reload and its listener when the first load
    // begins. The reload holds host by reference, so host must outlive the model.
    m_release = wireDocReview(this, m_model, host, hold, QStringLiteral("admin_entity_detail"), [this] { changed(); });
    // Kind and document names appear once "entity_doc" has arrived.
    if (m_dicts && m_model->open()) {
        // The listener comes before the load, so the arrival is not missed. Without a detail the
        // body shows no names, and there is nothing to redraw.
        m_dicts->revision().changes(this, [this](quint64) {
            if (m_model->detail()) rebuild();
        });
        startDictLoad(QStringLiteral("entity_doc"));
    }
    // The first load's changes (its start, and a reply at once) make one body.
    m_starting = true;
    m_model->start();
    m_starting = false;
    // changed() returned early during start(), so the body and the gate are made by hand here.
    rebuild();
    if (!m_model->open()) return;  // a closed instance sets no gate
    gate();
}

EntityReviewView::~EntityReviewView() {
    // The tiles go with the view and zero their buffers; the secure mode ends after them.
    m_tiles.clear();
    // Members are destroyed only after this destructor's body, so without the clear above the
    // tiles would still be there at this call. m_release is empty when no hold was given.
    if (m_release) m_release();
}

ShopPrivateImage* EntityReviewView::tile(const QString& slot) const { return m_tiles.at(slot); }

void EntityReviewView::gate() {
    postDocReviewGate(this, m_host, docReviewGate(m_model->gate(), entity_review_view_detail::keys(), entityApproveGateWait()));
}

void EntityReviewView::changed() {
    if (m_starting) return;
    // The body stays only if one exists, its state still matches and the cells could follow. The
    // checks stop at the first no, so cells of a body about to go are not updated. The gate is
    // sent either way.
    const DocReviewBodyState now = docReviewBodyState(*m_model);
    // A lower part still to come is made from the model as it is then.
    const bool stands = m_body && docReviewBodyStands(m_shown, now) &&
                        m_cells.update([this](const QString& slot) { return m_model->image(slot); }, m_tiles);
    if (!stands) rebuild();
    gate();
}

void EntityReviewView::rebuild() {
    m_lower = nullptr;  // a part still to come belonged to the body that goes
    // The order counts: the tiles are seen to while the old body still stands, the cells are
    // forgotten because their widgets go with it, and m_shown takes the state that changed()
    // compares with later.
    m_tiles.keep(this, [this](const QString& slot) { return m_model->image(slot); });
    m_cells.clear();
    m_shown = docReviewBodyState(*m_model);
    QVBoxLayout* col = renewDocReviewBody(this, m_column, m_body);
    QPointer<EntityReviewModel> m(m_model);
    // content() reads the detail without a check, so it is passed as a function rather than called
    // here, where there may be none yet.
    fillDocReviewBody(
        col, entity_review_view_detail::keys(), docReviewBodyState(*m_model),
        [m] {
            if (m) m->retry();
        },
        [this] { return content(); });
    // Shown with all it holds now, not on the turn after as a layout shows what joins a shown view:
    // the old body is gone already, and a turn without one would draw none.
    m_body->show();
}

QWidget* EntityReviewView::content() {
    namespace d = entity_review_view_detail;
    const AdminEntityDetail& det = *m_model->detail();
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (det.dupRegAccounts > 0) {
        col->addWidget(formNotice(zk::trCount(QStringLiteral("entity_dup_notice"), det.dupRegAccounts),
                                  QStringLiteral("entity_dup_notice"), true, AppIcon::groups));
    }
    const auto label = [](const char* key) { return zk::tr(QString::fromLatin1(key)); };
    const auto n = [](qint64 v) { return QString::number(v); };
    QList<FlowField> info;
    info.append({label("entity_f_sn"), det.sn, true, true});
    info.append({label("entity_f_kind_apply"),
                 label(det.renew ? "entity_apply_renew" : "entity_apply_new") + QStringLiteral(" · ") +
                     zk::tr(QStringLiteral("entity_attempts"), {{QStringLiteral("n"), n(det.attempts)}}),
                 true});
    info.append({label("entity_f_etype"), entityKindName(det.etype, m_dicts), true});
    info.append({label("entity_f_doctype"), d::docName(det.doctype, m_dicts), true});
    info.append({label("entity_f_country"), countryNameWithCode(det.country), true});
    info.append({label("entity_f_name"), det.name, true});
    info.append({label("entity_f_regno"), det.regno, true, true});
    info.append({label("entity_f_rep"), det.rep, true});
    info.append({label("entity_f_rep_self"), label(det.repSelf == 1 ? "entity_rep_self_yes" : "entity_rep_self_no"), true});
    info.append({label("entity_f_addr"), det.addr, true});
    info.append({label("entity_f_expire"), det.expire.isEmpty() ? label("entity_long_term") : det.expire, true, !det.expire.isEmpty()});
    // Without a submit time the row is left out, as 0 would read as a date in 1970.
    if (det.submitMs > 0) info.append({label("entity_f_submit"), localTimeText(det.submitMs), true});
    col->addWidget(new AppFormSection(label("entity_grp_info")));
    col->addWidget(formRowsCard(info, QStringLiteral("entity_info_card")));

    // Below the first screen: the identity, the findings and the documents. The
    // first body of a view has them a turn later; a body made anew (a retry, the
    // names arriving) has them at once, so nothing on screen goes for a turn.
    auto* lower = new QWidget;
    auto* lowerCol = new QVBoxLayout(lower);
    lowerCol->setContentsMargins(0, 0, 0, 0);
    lowerCol->setSpacing(8);
    col->addWidget(lower);
    // The flag is used up by the first body with details, not by a loading or error body before
    // it. The empty widget keeps the late part's place below the details card.
    if (m_firstBody) {
        m_firstBody = false;
        m_lower = lower;
        m_lowerTurn.start(1, [this](int) { fillLowerNow(); });
    } else {
        fillLower(lowerCol);
    }
    return w;
}

// Taking m_lower out leaves it null, so a second call does nothing. It is also null when rebuild()
// ran before the turn came; a new body with details then has its lower part already. The part is
// built whole before it joins the layout.
void EntityReviewView::fillLowerNow() {
    QWidget* lower = std::exchange(m_lower, nullptr);
    if (!lower || !m_model->detail()) return;
    auto* part = new QWidget;
    auto* col = new QVBoxLayout(part);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    fillLower(col);
    lower->layout()->addWidget(part);
    // Shown now, not on the turn after, as a layout shows what joins a shown parent.
    if (lower->isVisible()) part->show();
}

void EntityReviewView::fillLower(QVBoxLayout* col) {
    const AdminEntityDetail& det = *m_model->detail();
    const auto label = [](const char* key) { return zk::tr(QString::fromLatin1(key)); };
    const auto n = [](qint64 v) { return QString::number(v); };
    col->addWidget(new AppFormSection(label("entity_grp_kyc")));
    col->addWidget(formRowsCard({{label("entity_f_kyc_name"), det.kycRealname, true},
                                 {label("entity_f_kyc_doc"), kycDocLabel(det.kycDoctype), true},
                                 {label("entity_f_kyc_country"), countryNameWithCode(det.kycCountry), true}},
                                QStringLiteral("entity_kyc_card")));

    col->addWidget(new AppFormSection(label("entity_grp_dup")));
    col->addWidget(formRowsCard({{label("entity_f_dup_reg"), n(det.dupRegAccounts), true},
                                 {label("entity_f_dup_lines"), n(det.dupPersonLines), true},
                                 {label("entity_f_dup_attempt"), n(det.dupAttemptNo), true}},
                                QStringLiteral("entity_dup_card")));

    QList<QWidget*> lic, auth;
    // Slots keep their order within each group: "lic_1", "auth_1", "lic_2" give two licence cells
    // and one authorisation cell. The licence section is made even when empty, the authorisation
    // section is not.
    for (const QString& slot : entityShownSlots(det)) (slot.startsWith(QLatin1String("auth_")) ? auth : lic) << document(slot);
    col->addWidget(new AppFormSection(label("entity_grp_lic")));
    auto* licCard = new AppFormCard(lic);
    licCard->column()->setSpacing(16);
    col->addWidget(licCard);
    if (!auth.isEmpty()) {
        col->addWidget(new AppFormSection(label("entity_grp_auth")));
        auto* authCard = new AppFormCard(auth);
        authCard->column()->setSpacing(16);
        col->addWidget(authCard);
    }
}

QWidget* EntityReviewView::document(const QString& slot) {
    // The slot's picture and a way to make its cell again are handed over together, so changed()
    // can renew one document alone. The slot is captured by value because that call can come
    // later.
    return m_cells.made(slot, m_model->image(slot), [this, slot] { return documentCell(slot); });
}

QWidget* EntityReviewView::documentCell(const QString& slot) {
    namespace d = entity_review_view_detail;
    const std::optional<EntityReviewModel::Image> img = m_model->image(slot);
    auto* cell = new QWidget;
    auto* col = new QVBoxLayout(cell);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    const QString label = d::slotLabel(slot);
    col->addWidget(docReviewLine(label, 12, {}, true));
    if (!img || img->state == ReviewImageState::None) {
        col->addWidget(docReviewLine(zk::tr(QStringLiteral("entity_file_none")), 14, QStringLiteral("entity_img_none_") + slot, true));
        return cell;
    }
    if (img->state == ReviewImageState::Failed) {
        QPointer<EntityReviewModel> m(m_model);
        col->addWidget(docReviewImageFailed(zk::tr(QStringLiteral("entity_file_failed")), QStringLiteral("entity"), slot, [m] {
            if (m) m->retryDocuments();
        }));
        return cell;
    }
    // Both returns above took the cases without a picture, so img has a value here. Placing the
    // tile through m_tiles lets the destructor clear it in time.
    m_tiles.place(col, this, m_model, slot, *img, QSize(d::kDocWidth, static_cast<int>(d::kDocWidth / d::kDocRatio)), label,
                  QStringLiteral("entity"), slot, zk::tr(QStringLiteral("entity_view_photo")));
    return cell;
}

}  // namespace zk
