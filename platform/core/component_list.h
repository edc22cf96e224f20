// The live components of one type, in the order they entered the scene, so that a system can
// visit them without walking every object (the scene holds thousands of bullets and coins).
// Each engine keeps its own lists.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/context.h"

namespace hr {

template <class T>
class ComponentList {
public:
    static std::vector<T*>& items() { return engineState<Items>().list; }
    static void add(T* c)
    {
        auto& l = items();
        if (std::find(l.begin(), l.end(), c) == l.end())
            l.push_back(c);
    }
    static void remove(T* c)
    {
        auto& l = items();
        l.erase(std::remove(l.begin(), l.end(), c), l.end());
    }

private:
    struct Items {
        std::vector<T*> list;
    };
};

} // namespace hr
