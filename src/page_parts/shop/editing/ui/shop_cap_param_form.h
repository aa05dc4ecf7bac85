// The form section that edits one capability's parameter values: one input per
// declaration chosen by its type, a read-only line for store-only and list
// parameters, a muted line for types without an input. It holds no values: each
// change goes to onChanged as the whole new map, and the caller hands the form
// the new map (setArgs), which updates the inputs in place so a number being
// typed keeps its text and focus. It does not check values; the caller passes
// the messages of shopParamError by key.
//
// Object names (each after keyPrefix + the parameter's key, "k" below): a number
// field "k" (its input "k_input"), a choice field "k" (sheet keys "k_"), a set's
// clear row "k_clear", a list's line "k", "k_store_only", "k_unsupported".
#pragma once

#include "page_parts/shop/editing/shop_cap_param_form_model.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

struct ShopCapParamFormArgs {
    QList<ShopParamDecl> decls;
    Json values = Json::object();  // key to value; a missing key is unset
    std::function<void(Json values)> onChanged;
    bool enabled = true;
    QMap<QString, QString> errors;  // key to message
    QString keyPrefix;
};

class ShopCapParamField;

class ShopCapParamForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;

    explicit ShopCapParamForm(ShopCapParamFormArgs args, QWidget* parent = nullptr);
    ~ShopCapParamForm() override;

    const ShopCapParamFormArgs& args() const { return m_args; }
    // New values, errors or enabled flag: the inputs follow in place; other
    // declarations build the form anew.
    void setArgs(ShopCapParamFormArgs args);

private:
    void build();
    ShopParamFieldCtx ctxOf(const ShopParamDecl& decl);
    void set(const QString& key, const std::optional<Json>& value);

    ShopCapParamFormArgs m_args;
    QVBoxLayout* m_col = nullptr;
    QList<ShopCapParamField*> m_fields;
};

}  // namespace zk
