// The catalogue hits of one home search keystroke: positions into the apps
// service's search index rather than copies of its entries. A short query hits
// most of a large catalogue, and copying tens of thousands of entries (and
// dropping the previous keystroke's) cost more than the scan itself. The index
// is held by a copy of its (implicitly shared) lists: the service replaces its
// index, never edits it, so these hits stay valid after a newer index lands.
#pragma once

#include "models/home/apps/service_entry.h"
#include "services/home/apps/apps_service.h"

#include <QList>

#include <iterator>

namespace zk {

class HomeSearchHits {
public:
    using Index = AppsService::SearchIndex;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ServiceEntry;
        using difference_type = qsizetype;
        using pointer = const ServiceEntry*;
        using reference = const ServiceEntry&;

        const_iterator() = default;
        const_iterator(const Index* index, QList<qsizetype>::const_iterator at) : m_index(index), m_at(at) {}
        reference operator*() const { return m_index->entries[*m_at]; }
        pointer operator->() const { return &m_index->entries[*m_at]; }
        const_iterator& operator++() {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const Index* m_index = nullptr;
        QList<qsizetype>::const_iterator m_at;
    };

    HomeSearchHits() = default;
    // at: positions into index, in the order shown.
    HomeSearchHits(Index index, QList<qsizetype> at) : m_index(std::move(index)), m_at(std::move(at)) {}

    qsizetype size() const { return m_at.size(); }
    bool isEmpty() const { return m_at.isEmpty(); }
    const ServiceEntry& operator[](qsizetype i) const { return m_index.entries[m_at[i]]; }
    const ServiceEntry& first() const { return (*this)[0]; }
    const ServiceEntry& front() const { return first(); }
    const_iterator begin() const { return const_iterator(&m_index, m_at.cbegin()); }
    const_iterator end() const { return const_iterator(&m_index, m_at.cend()); }
    QList<ServiceEntry> toList() const {
        QList<ServiceEntry> out;
        out.reserve(size());
        for (const ServiceEntry& e : *this) out.append(e);
        return out;
    }

private:
    Index m_index;
    QList<qsizetype> m_at;
};

}  // namespace zk
