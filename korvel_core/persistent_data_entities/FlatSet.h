#pragma once

// The ordered set of the data model: values kept ascending by T's operator< and without
// duplicates in one contiguous list. FlatSet<qint64> is the id set passed between storage, engine
// and protocol; small sets of enumeration values use it as well.
// A plain value: copies share their list until one is changed (QList's copy on write), so copies
// may be read from several threads at once; a set that is changed belongs to one thread.
// Invariant: after every public operation the values are strictly ascending.

#include <QList>
#include <QString>

#include <algorithm>
#include <concepts>
#include <initializer_list>
#include <iterator>

template <typename T>
class FlatSet
{
public:
    using value_type = T;
    using const_iterator = typename QList<T>::const_iterator;

    FlatSet() = default;
    // Any order, repeats allowed.
    explicit FlatSet(const QList<T>& values) : m_values(values) { normalize(); }
    FlatSet(std::initializer_list<T> values) : m_values(values) { normalize(); }
    template <std::input_iterator InputIterator>
    FlatSet(InputIterator first, InputIterator last) : m_values(first, last) { normalize(); }

    // Appending a value greater than all others, the usual case for fresh ids, needs no search.
    void insert(const T& value)
    {
        if (m_values.isEmpty() || m_values.constLast() < value) {
            m_values.append(value);
            return;
        }
        if (!(value < m_values.constLast()))
            return;
        const auto it = lowerBound(value);
        if (!(value < *it))
            return;
        m_values.insert(it - m_values.cbegin(), value);
    }

    // True when the value was present.
    bool remove(const T& value)
    {
        const auto it = lowerBound(value);
        if (it == m_values.cend() || value < *it)
            return false;
        m_values.removeAt(it - m_values.cbegin());
        return true;
    }

    bool contains(const T& value) const
    {
        const auto it = lowerBound(value);
        return it != m_values.cend() && !(value < *it);
    }

    // "3,17,42" for base 10: ascending, no blanks; empty for an empty set. Only integer values
    // come out this way, which is what lets callers build SQL "IN" lists from it.
    QString joinToString(int base) const
        requires std::integral<T>
    {
        QString text;
        for (const T& value : m_values) {
            if (!text.isEmpty())
                text += QLatin1Char(',');
            text += QString::number(value, base);
        }
        return text;
    }

    qsizetype size() const { return m_values.size(); }
    qsizetype count() const { return m_values.size(); }
    bool isEmpty() const { return m_values.isEmpty(); }
    const QList<T>& values() const { return m_values; }

    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }
    const_iterator cbegin() const { return m_values.cbegin(); }
    const_iterator cend() const { return m_values.cend(); }

    friend bool operator==(const FlatSet& a, const FlatSet& b) { return a.m_values == b.m_values; }
    friend bool operator!=(const FlatSet& a, const FlatSet& b) { return !(a == b); }

private:
    const_iterator lowerBound(const T& value) const
    {
        return std::lower_bound(m_values.cbegin(), m_values.cend(), value);
    }

    // Restores the invariant after a bulk fill.
    void normalize()
    {
        // Lists that arrive sorted (ids from storage, type sets from the wire) are kept as they are,
        // without the sort or the copy that writing to a shared list would make.
        if (std::adjacent_find(m_values.cbegin(), m_values.cend(), [](const T& a, const T& b) { return !(a < b); })
            == m_values.cend())
            return;
        std::sort(m_values.begin(), m_values.end());
        const auto last = std::unique(m_values.begin(), m_values.end(),
                                      [](const T& a, const T& b) { return !(a < b) && !(b < a); });
        m_values.erase(last, m_values.end());
    }

    QList<T> m_values;
};

extern template class FlatSet<qint64>;

// Whether two ascending ranges (FlatSets, or lists kept sorted) share a value: one merge walk.
template <typename A, typename B>
bool ascendingRangesIntersect(const A& a, const B& b)
{
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i < *j)
            ++i;
        else if (*j < *i)
            ++j;
        else
            return true;
    }
    return false;
}
