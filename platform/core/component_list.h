// The live components of one type, in the order they entered the scene, so that a system can
// visit them without walking every object (the scene holds thousands of bullets and coins).
#pragma once
#include <algorithm>
#include <vector>

namespace hr {

template <class T>
class ComponentList {
public:
    static std::vector<T*>& items()
    {
        // Never destroyed: stored templates' components leave it from static destructors.
        static std::vector<T*>* list = new std::vector<T*>;
        return *list;
    }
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
};

} // namespace hr
