#pragma once
// What a text in a font measures or shapes to, remembered: a caption measures and draws the same
// words on every repaint, and working them out costs far more than looking them up. For platform
// sources only.

#include <QHash>
#include <utility>

namespace platform {

// Every table forgets all whenever the installed fonts change and when the application ends:
// what was worked out from the fonts, and the fonts it holds, must not outlive them.
class FontTableBase {
public:
    FontTableBase(const FontTableBase&) = delete;
    FontTableBase& operator=(const FontTableBase&) = delete;
    virtual void Forget() = 0;

protected:
    FontTableBase();
    virtual ~FontTableBase();
    // Has the running application tell of its fonts' changes and of its end, once.
    static void WatchFonts();
};

template <typename Key, typename Value> class FontTable : public FontTableBase {
public:
    // Holds at most `limit` values, forgetting all when it is full.
    explicit FontTable(qsizetype limit) : m_limit(limit) {}

    void Forget() override { m_values.clear(); }

    // The value remembered for `key`, else the one `make` works out, remembered from now on.
    template <typename Make> Value Find(Key key, Make make) {
        WatchFonts();
        if (const auto known = m_values.constFind(key); known != m_values.cend())
            return *known;
        if (m_values.size() >= m_limit)
            m_values.clear();
        Value value = make();
        m_values.insert(std::move(key), value);
        return value;
    }

private:
    QHash<Key, Value> m_values;
    qsizetype m_limit;
};

} // namespace platform
