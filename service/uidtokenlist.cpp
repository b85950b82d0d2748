/*
 * Keeps the keys in row order beside a hash of row hints, and every change updates both so that
 * they hold the same keys. Removing a key leaves later hints too high, which indexOf repairs when
 * it next looks those keys up.
 */
#include "uidtokenlist.h"

int UidTokenList::indexOf(const UidToken &key) const
{
    const auto hint = m_hints.find(key);
    if (hint == m_hints.end())
        return -1;
    // A hint may lie past the end: with hint 4 and two earlier rows removed from five, the search
    // starts at row 2.
    for (int row = qMin(hint.value(), m_keys.size() - 1); row >= 0; --row) {
        if (m_keys.at(row) == key) {
            hint.value() = row;
            return row;
        }
    }
    return -1; // a hinted key is always in the list
}

void UidTokenList::append(const UidToken &key)
{
    m_hints.insert(key, m_keys.size());
    m_keys.append(key);
}

void UidTokenList::removeAt(int row)
{
    m_hints.remove(m_keys.at(row));
    m_keys.remove(row);
}

void UidTokenList::replace(int row, const UidToken &key)
{
    // Must come before the overwrite, while the row still gives the old key.
    m_hints.remove(m_keys.at(row));
    m_keys[row] = key;
    m_hints.insert(key, row);
}

void UidTokenList::clear()
{
    m_keys.clear();
    m_hints.clear();
}
