// The entity document form: the kind, document type and country (locked by
// the situation), the entity's details, the expiry date, the document and
// authorisation images, the error notice and the save button.
//
// Object names: "entity_doc_view", "entity_doc_kind_busy", "entity_dict_error",
// "entity_dict_retry", "entity_doc_etype_field", "entity_doc_etype_locked",
// "entity_doc_doctype_field", "entity_doc_doctype_locked", "entity_doc_doctype_hint",
// "entity_doc_country", "entity_doc_country_locked", "entity_doc_locked_note",
// "entity_doc_name", "entity_doc_regno", "entity_doc_regno_locked", "entity_doc_rep",
// "entity_doc_rep_self", "entity_doc_addr", "entity_doc_expire", "entity_doc_noexp",
// for P "entity_" (documents) and "entity_auth_" (authorisation): P + "files_note",
// P + "img_<i>", P + "img_failed_<i>", P + "img_del_<i>", P + "add_img", P + "files_err";
// "entity_doc_error", "entity_doc_save".
#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class EntityDocController;

class EntityDocView : public QWidget {
    Q_OBJECT
public:
    explicit EntityDocView(EntityDocController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* kindGroup();
    QWidget* infoCard();
    QWidget* expireCard();
    QWidget* imagesCard(bool auth);
    // A locked control: it does not react, a tap on it tells why.
    QWidget* locked(QWidget* control, const QString& key);

    EntityDocController& m_controller;
    QScrollArea* m_scroll = nullptr;
};

}  // namespace zk
