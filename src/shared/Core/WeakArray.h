#pragma once
// A box that holds an object weakly, and a list of such boxes. A released object leaves its box in place (reading
// absent) until `compact()` removes the dead boxes; count and iteration include them until then.
#include <cstddef>
#include <memory>
#include <vector>

namespace orvio {

template <class T>
class WeakBox {
public:
    WeakBox() = default;
    explicit WeakBox(const std::shared_ptr<T>& object) : object_(object) {}
    /// The object, or null once it is gone.
    std::shared_ptr<T> unbox() const { return object_.lock(); }

private:
    std::weak_ptr<T> object_;
};

template <class T>
class WeakArray {
public:
    WeakArray() = default;
    explicit WeakArray(const std::vector<std::shared_ptr<T>>& objects) {
        for (const auto& object : objects) items_.emplace_back(object);
    }

    /// Appends a box for `object`; dead boxes stay.
    void add(const std::shared_ptr<T>& object) { items_.emplace_back(object); }
    /// Removes every box whose object is gone, keeping the order of the others.
    void compact() {
        std::erase_if(items_, [](const WeakBox<T>& box) { return box.unbox() == nullptr; });
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// The object at `position` (below `size()`), null when it is gone.
    std::shared_ptr<T> operator[](std::size_t position) const { return items_.at(position).unbox(); }

    /// Iterates the boxes' objects (null for the gone ones).
    class const_iterator {
    public:
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const WeakArray* array, std::size_t position) : array_(array), position_(position) {}
        std::shared_ptr<T> operator*() const { return (*array_)[position_]; }
        const_iterator& operator++() {
            ++position_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++position_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const WeakArray* array_ = nullptr;
        std::size_t position_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, items_.size()}; }

private:
    std::vector<WeakBox<T>> items_;
};

}  // namespace orvio
