// The product's purchase codes: the list kept in its sale map under "codes",
// what each row says, and the add and change steps, which await the code sheet
// through a port. The editor never holds a code's text beyond the list; saved
// codes show by id and counters only.
#pragma once

#include "core/json.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

class ShopProductEdit;

// What the code sheet closes with: the trimmed code text (empty keeps the code) and the use limit.
using ShopCodeEntry = std::pair<QString, qint64>;

// The sheet's confirm: the entry, or none when the code text is refused ("shopp_code_err").
// Empty text passes only while editing; the limit is 0 when blank or not a number.
std::optional<ShopCodeEntry> shopCodeAccept(const QString& text, const QString& limit, bool editing);

// The sale map's "codes" as a list of maps, stored back when it was anything else:
// other entries dropped, saved codes without text marked "keep".
Json& shopSaleCodes(ShopProductEdit& product);

// The row's title and subtitle.
QString shopCodeTitle(const Json& code);
QString shopCodeSubtitle(const Json& code);

struct ShopCodesPorts {
    // The code sheet (use limit shown, editing a saved code); none when dismissed.
    std::function<QCoro::Task<std::optional<ShopCodeEntry>>(qint64, bool)> sheet;
};

class ShopCodesModel : public QObject {
    Q_OBJECT
public:
    ShopCodesModel(ShopProductEdit& product, qint64 max, std::function<void()> onChanged, ShopCodesPorts ports,
                   QObject* parent = nullptr);

    const Json& codes() const;
    bool canAdd() const;
    void remove(int i);
    // index -1 adds a code.
    void edit(int index);
    QCoro::Task<> editTask(int index);

Q_SIGNALS:
    void rowsChanged();

private:
    void changed();

    ShopProductEdit& m_product;
    qint64 m_max;
    std::function<void()> m_onChanged;
    ShopCodesPorts m_ports;
};

}  // namespace zk
