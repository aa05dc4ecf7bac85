// The state of the two edit sheets of the user's catalogue: the list sheet
// (reorder and trim the user's list) and the app sheet (create or change one
// of the user's own web apps). Both only collect input and answer it; the
// caller saves the answer. Each lives exactly as long as its sheet.
#pragma once

#include "core/rx.h"
#include "features/home/apps/apps_actions.h"
#include "models/home/apps/service_entry.h"
#include "widgets/text_controller.h"

#include <QObject>

#include <functional>
#include <optional>

namespace zk {

// One row of the list sheet: an entry of the user's list.
struct EditMineRow {
    qint64 id = 0;
    QString name;
    QString icon{};  // the service's icon name, or the app's icon URL
    bool app = false;
    bool operator==(const EditMineRow&) const = default;
};

class EditMineState {
public:
    explicit EditMineState(QList<EditMineRow> rows) : m_rows(std::move(rows)) {}

    const Rx<QList<EditMineRow>>& rows() const { return m_rows; }
    void remove(qint64 id);
    // Moves the row at from to the drop position to (both indexes of the list).
    void move(int from, int to);
    // The ids of the remaining rows, in order.
    QList<qint64> done() const;

private:
    Rx<QList<EditMineRow>> m_rows;
};

// What the app sheet answers.
using AppEditAnswer = AppSheetValues;

class EditAppState : public QObject {
    Q_OBJECT
public:
    static constexpr int kIconSide = 256;
    static constexpr qint64 kIconMaxBytes = 1048576;
    static constexpr int kNameMax = 64;
    static constexpr int kRemarkMax = 128;

    // Picks one image (fitted to kIconSide, at most kIconMaxBytes); none when nothing was picked.
    using PickIcon = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    // app: the app being changed, none for a new one; pick: the actions' picker when empty.
    EditAppState(std::optional<MiniApp> app, AppsActions actions, PickIcon pick, QObject* parent = nullptr);

    bool isNew() const { return !m_app; }
    TextController& url() { return m_url; }
    TextController& name() { return m_name; }
    TextController& remark() { return m_remark; }
    const QString& icon() const { return m_icon; }
    const Rx<QString>& displayUrl() const { return m_displayUrl; }
    const Rx<bool>& uploading() const { return m_uploading; }

    void pickIcon();
    QCoro::Task<> runPickIcon();
    // The answer, or none while the URL or the name is blank (the sheet stays open).
    std::optional<AppEditAnswer> save() const;

private:
    std::optional<MiniApp> m_app;
    AppsActions m_actions;
    PickIcon m_pick;
    TextController m_url;
    TextController m_name;
    TextController m_remark;
    QString m_icon;
    Rx<QString> m_displayUrl;
    Rx<bool> m_uploading{false};
};

}  // namespace zk
