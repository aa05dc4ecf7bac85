// The audience picker's page logic: a contacts tab (optional) and a groups tab
// read from a source, a local search, serial numbers added by hand and the
// chosen entries in the order they were chosen. Contacts come in pages, at
// most 50 per opening, and a cursor seen before ends the paging, so a server
// that repeats itself cannot make the page loop. Single mode closes on the
// first tap; multi mode toggles up to 1000 contacts and 20 groups and closes
// with the confirm button.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "page_parts/shop/widgets/shop_audience.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopAudiencePickerArgs {
    ShopAudienceMode mode = ShopAudienceMode::multi;
    bool contacts = true;  // whether the contacts tab exists
    QList<ShopAudienceItem> initial;
    QString title;
    ShopAudienceSource* source = nullptr;  // must outlive the page
    int maxContacts = 1000;
    int maxGroups = 20;
};

struct ShopAudiencePickerPorts {
    // The question before dropping a changed selection; true: leave.
    std::function<QCoro::Task<bool>()> confirmLeave;
    std::function<void(const QString& text, MessageType type)> toast;
};

// What ends the list of the contacts tab.
enum class ShopAudienceMore { none, busy, manual, failed };

struct ShopAudienceKindState {
    std::optional<QList<ShopAudienceItem>> loaded;  // none while loading or before
    bool failed = false;
};

struct ShopAudiencePickerState {
    int tab = 0;
    QString search;  // trimmed, lower case
    QList<ShopAudienceItem> chosen;
    ShopAudienceKindState contacts;
    ShopAudienceKindState groups;
    QString next;  // the next contacts page's cursor; "" ends paging
    bool moreBusy = false;
    bool moreFailed = false;
    int pages = 0;  // contact pages asked for in this opening
};

class ShopAudiencePickerController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    ShopAudiencePickerController(ShopAudiencePickerArgs args, ShopAudiencePickerPorts ports, QObject* parent = nullptr);
    void onClose() override;

    const Rx<ShopAudiencePickerState>& state() const { return m_state; }
    const ShopAudiencePickerArgs& args() const { return m_args; }
    // The tabs' kinds in order: contacts (when offered), groups.
    QList<ShopAudienceKind> tabs() const;
    ShopAudienceKind kind() const;
    bool multi() const { return m_args.mode == ShopAudienceMode::multi; }
    bool chosen(const ShopAudienceItem& item) const;
    // The rows of the current tab after the search; for contacts the chosen ones
    // not among the loaded first, in the order chosen.
    QList<ShopAudienceItem> rows() const;
    // The extra row after the contacts.
    ShopAudienceMore more() const;
    bool changed() const;

    void start();
    void selectTab(int index);
    void setSearch(const QString& text);
    void retry() { launch(load(kind())); }
    // The next contacts page (also the retry of one that failed).
    void loadMore() { launch(fetchMore()); }
    void toggle(const ShopAudienceItem& item);
    // A serial number typed by hand; false (with a warning) when it is none.
    bool addSn(const QString& text);
    void confirm();
    // The window's back: leaves freely while unchanged, else asks first.
    void back() { launch(leave()); }

    QCoro::Task<> load(ShopAudienceKind kind);
    QCoro::Task<> fetchMore();
    QCoro::Task<> leave();

    // Merges a contacts page into the loaded contacts: removed ones out, the
    // page's in by id, sorted by display case-insensitively.
    static QList<ShopAudienceItem> merge(const QList<ShopAudienceItem>& loaded, const ShopAudiencePage& page);
    static bool matches(const ShopAudienceItem& item, const QString& search);

Q_SIGNALS:
    // The chosen entries, or none when the user left without choosing.
    void closeWith(std::optional<QList<ShopAudienceItem>> chosen);

private:
    // The cursor rule: counts the page and takes next only while it is new and under the cap.
    QString take(const QString& next);
    void toast(const QString& text, MessageType type) const;

    ShopAudiencePickerArgs m_args;
    ShopAudiencePickerPorts m_ports;
    Rx<ShopAudiencePickerState> m_state;
    QSet<QString> m_asked;  // contact cursors requested in this opening
    quint64 m_contactsGen = 0;
    bool m_started = false;
    bool m_closing = false;
};

}  // namespace zk
