// What a buyer fills in when ordering ("inputs"): the rows the section lists,
// the input sheet's working map, its limit fields by type and its confirm,
// and the add and change steps awaiting the sheet through a port.
#pragma once

#include "core/json.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace zk {

class ShopProductEdit;

// The keys a new input starts with.
Json shopInputDefaults();
// The sheet's working map: the defaults overlaid with input (null: a new one).
Json shopInputWorking(const Json& input);
// The texts of the two limit fields for the map's type (the second empty for text and image).
std::pair<QString, QString> shopInputLimits(const Json& x);
// The confirm: the finished map, or the error key ("shopp_err_price" before "shopp_input_err_label").
std::variant<Json, QString> shopInputAccept(const Json& x, const QString& lang, const QString& cur, const QString& label,
                                            const QString& hint, const QString& a, const QString& b,
                                            const QString& price);

QString shopInputTitle(const Json& input, const QString& lang);
QString shopInputSubtitle(const Json& input, const QString& cur);

class ShopInputsModel : public QObject {
    Q_OBJECT
public:
    // sheet: the input sheet for an input (null adds one); none when dismissed.
    ShopInputsModel(ShopProductEdit& product, QString lang, QString cur, qint64 max, std::function<void()> onChanged,
                    std::function<QCoro::Task<std::optional<Json>>(Json input)> sheet, QObject* parent = nullptr);

    const QString& lang() const { return m_lang; }
    const QString& cur() const { return m_cur; }
    const QList<Json>& inputs() const;
    bool canAdd() const;
    void remove(int i);
    // -1 adds an input.
    void edit(int i);
    QCoro::Task<> editTask(int i);

Q_SIGNALS:
    void rowsChanged();

private:
    void changed();

    ShopProductEdit& m_product;
    QString m_lang, m_cur;
    qint64 m_max;
    std::function<void()> m_onChanged;
    std::function<QCoro::Task<std::optional<Json>>(Json)> m_sheet;
};

}  // namespace zk
