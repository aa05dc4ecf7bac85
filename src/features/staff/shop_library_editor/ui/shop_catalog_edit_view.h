// The catalogue entry editor's page: the app bar, then the cards of the
// controller in one scrolling column. Typing goes to the controller without
// drawing again; every other change redraws the column, the SKU changes only
// the SKU reference card.
#pragma once

#include "features/staff/shop_library_editor/shop_catalog_edit_controller.h"
#include "features/staff/shop_library_editor/ui/open_shop_catalog_editor.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace zk {

class TextController;

class ShopCatalogEditView : public QWidget {
    Q_OBJECT
public:
    ShopCatalogEditView(ShopCatalogEditController* controller, std::shared_ptr<const ShopCatalogEditorPorts> ports,
                        QWidget* parent = nullptr);
    ~ShopCatalogEditView() override;

private:
    void rebuild();
    void fillSkuRefs();
    QWidget* wrap(QWidget* card, const QString& key);
    QWidget* sourceCard();
    QWidget* contentCard();
    QWidget* mediaCard();
    QWidget* specsCard();
    QWidget* refsCard();
    QWidget* attrsCard();
    QWidget* descCard();
    QWidget* stateCard();
    QWidget* auditCard();
    QWidget* textField(const QString& key, const QString& label, const QString& text, std::function<void(QString)> typed,
                       std::optional<int> maxLength = std::nullopt);

    ShopCatalogEditController* m_controller;
    std::shared_ptr<const ShopCatalogEditorPorts> m_ports;
    QVBoxLayout* m_body = nullptr;
    QPointer<QVBoxLayout> m_skuRefs;
};

}  // namespace zk
