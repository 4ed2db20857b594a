#pragma once

#include <map>
#include <memory>
#include <utility>

// Art made once per process for each key (a skin, a size, a display scale)
// and shared by every editor that draws it, so a second editor of the same
// size costs none of it again; it goes with the last holder. The art is
// immutable once made, or changes only in ways every holder may see (a
// strip decoded further). Message thread only.
template<typename Key, typename Art>
class SharedArt
{
public:
    // The art for `key`, made with `make` (returning an Art) if no holder
    // keeps one.
    template<typename Make>
    std::shared_ptr<const Art> get (const Key& key, Make&& make)
    {
        std::erase_if (held, [] (const auto& entry) { return entry.second.expired(); });
        if (auto found = held[key].lock())
            return found;
        std::shared_ptr<const Art> made = std::make_shared<const Art> (std::forward<Make> (make)());
        held[key] = made;
        return made;
    }

private:
    std::map<Key, std::weak_ptr<const Art>> held;
};
