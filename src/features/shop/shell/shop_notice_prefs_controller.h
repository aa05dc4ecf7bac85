// The buyer's notice preferences: one switch per category the server lets the
// user mute and the client knows; a change shows at once, is written as the
// whole muted list, and is replaced by the server's answer or rolled back when
// the write fails. One write at a time.
#pragma once

#include "core/async_util.h"
#include "features/shop/shell/shop_notice_deps.h"
#include "models/shop/common/shop_notice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>

namespace zk {

struct ShopNoticePrefRow {
    QString cat;
    QString titleKey;
    QString descKey;
};

// The rows for the categories of mutable, in its order, that the client knows.
QList<ShopNoticePrefRow> shopNoticePrefRows(const QStringList& mutableCats);
// The muted list after a category's switch turned on (received) or off.
QStringList shopNoticeMuteAfter(const QStringList& mute, const QString& cat, bool on);

struct ShopNoticePrefsState {
    std::optional<ShopNoticePrefs> prefs;
    bool loading = true;
    bool failed = false;
    bool saving = false;
    std::exception_ptr error;
};

class ShopNoticePrefsController : public QObject {
    Q_OBJECT
public:
    explicit ShopNoticePrefsController(ShopNoticePagesDeps deps, QObject* parent = nullptr);
    ~ShopNoticePrefsController() override;

    const ShopNoticePrefsState& state() const { return m_state; }
    void close();
    QCoro::Task<> load();
    QCoro::Task<> toggle(QString cat, bool on);
    // The page's intents: the first load, a retry, a switch.
    void retry();
    void tapToggle(const QString& cat, bool on);

Q_SIGNALS:
    void changed();

private:
    ShopNoticePagesDeps m_deps;
    ShopNoticePrefsState m_state;
    LoadGeneration m_gen;
    bool m_closed = false;
};

}  // namespace zk
