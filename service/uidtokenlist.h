#pragma once

#include "uidtoken.h"

#include <QHash>
#include <QVector>

// An ordered list of keys, each at most once, that finds a key's row in
// constant time on average: nearly every incoming signal asks for a row in
// a list as long as the class. Keys are only appended or replaced in place,
// so a key's row can only go down as others are removed; the row last seen
// is kept as a hint and the search goes back from there.
class UidTokenList
{
public:
    int size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool contains(const UidToken &key) const { return m_hints.contains(key); }
    // (-1, -1) out of range.
    UidToken value(int row) const { return m_keys.value(row); }
    const UidToken &at(int row) const { return m_keys.at(row); }
    // -1 when missing.
    int indexOf(const UidToken &key) const;

    // Appends a key that is not in the list yet.
    void append(const UidToken &key);
    void removeAt(int row);
    // Puts a key that is not in the list yet in place of the one at `row`.
    void replace(int row, const UidToken &key);
    void clear();

    QVector<UidToken>::const_iterator begin() const { return m_keys.cbegin(); }
    QVector<UidToken>::const_iterator end() const { return m_keys.cend(); }

private:
    QVector<UidToken> m_keys;
    mutable QHash<UidToken, int> m_hints;
};
