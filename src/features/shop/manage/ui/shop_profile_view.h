// The store profile editor's page under its bar (the save button on the
// right): the logo and cover rows, the translate bar, names and introduction
// with their translated lines, the categories, language, currency, layout and
// time zone, the stock lock time, and the ways the store sells. Drawn again
// from the controller on every change, keeping the focused field and the
// scroll place.
//
// Object names: "shop_profile_page", "shop_profile_save", "shop_profile_logo", "shop_profile_cover",
// "shop_profile_logo_clear", "shop_profile_cover_clear", "shop_profile_translate", "shop_profile_name_<lang>",
// "shop_profile_intro_<lang>", "shop_profile_tr_name", "shop_profile_tr_intro", "shop_profile_tr_fill_name",
// "shop_profile_tr_fill_intro", "shop_profile_cat*", "shop_profile_lang", "shop_profile_currency",
// "shop_profile_currency_locked", "shop_profile_view_mode", "shop_profile_tz", "shop_profile_lock_minutes",
// "shop_profile_lock_hint", "shop_profile_online", "shop_profile_offline", "shop_profile_modes_error".
#pragma once

#include "models/shop/common/shop_media.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace zk {

class ShopProfileController;

// What an image row previews: the store's own signed picture while the slot
// holds the stored key, else the picture at the image base and the key, else
// a letter tile of the name.
struct ShopProfilePreview {
    QString name;
    std::optional<ShopMedia> media;
    QString imageBase;
    QString key;
    QString merchantid;
    int size = 40;
};

struct ShopProfileViewParts {
    std::function<QString(const QString& id)> categoryName;
    // The store logo component of a preview; none: no preview.
    std::function<QWidget*(const ShopProfilePreview& preview)> preview;
};

class ShopProfileView : public QWidget {
    Q_OBJECT
public:
    ShopProfileView(ShopProfileController& controller, ShopProfileViewParts parts = {}, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QList<QWidget*> imageSection();
    QList<QWidget*> basicSection();
    QList<QWidget*> orderSection();
    QList<QWidget*> modesSection();
    QWidget* imageRow(const QString& slot);
    QWidget* translatedLine(const QString& field);

    ShopProfileController& m_c;
    ShopProfileViewParts m_parts;
    QPushButton* m_save = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
