// Faults that a behaviour hook can hit. The engine catches them around every hook, logs one
// error line naming the object, behaviour and hook, and carries on with the frame.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace hr {

struct MissingReference : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct IndexOutOfRange : std::out_of_range {
    using std::out_of_range::out_of_range;
};
struct MissingComponent : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A list field of a behaviour: a vector whose indexing is checked, so that an index out of
// range in game content is a contained fault instead of undefined behaviour.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    List() = default;
    List(const std::vector<T>& v) : std::vector<T>(v) {}
    List(std::vector<T>&& v) : std::vector<T>(std::move(v)) {}

    T& operator[](long long i) { return std::vector<T>::at(check(i)); }
    const T& operator[](long long i) const { return std::vector<T>::at(check(i)); }
    int count() const { return static_cast<int>(this->size()); }

private:
    std::size_t check(long long i) const
    {
        if (i < 0 || static_cast<std::size_t>(i) >= this->size())
            throw IndexOutOfRange("index " + std::to_string(i) + " out of range (count " +
                                  std::to_string(this->size()) + ")");
        return static_cast<std::size_t>(i);
    }
};

} // namespace hr
